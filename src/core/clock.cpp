#include "core/clock.h"

#include <chrono>

namespace tav {

std::int64_t SystemClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Clock> systemClock() { return std::make_shared<SystemClock>(); }

} // namespace tav
