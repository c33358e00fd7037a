#include "core/clock.h"

namespace tav {

std::int64_t SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

std::shared_ptr<Clock> systemClock() { return std::make_shared<SystemClock>(); }

} // namespace tav
