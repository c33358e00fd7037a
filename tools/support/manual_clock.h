#pragma once

#include "core/clock.h"

#include <cstdint>

namespace tav {

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0);
    std::int64_t nowMs() const override;
    void setMs(std::int64_t ms);
    void advanceMs(std::int64_t deltaMs);

private:
    std::int64_t m_ms;
};

} // namespace tav
