#pragma once

#include "core/clock.h"

#include <cstdint>

namespace tav {

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0) : m_micros(startMs * 1000) {}
    std::int64_t nowMicros() const override { return m_micros; }
    void setMs(std::int64_t ms) { m_micros = ms * 1000; }
    void setMicros(std::int64_t micros) { m_micros = micros; }
    void advanceMs(std::int64_t deltaMs) { m_micros += deltaMs * 1000; }
    void advanceMicros(std::int64_t deltaMicros) { m_micros += deltaMicros; }

private:
    std::int64_t m_micros;
};

} // namespace tav
