#pragma once

#include <QDateTime>
#include <cstdint>
#include <memory>

namespace tav {

// The time source of everything that measures or stores time, so that tests
// can move time instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicros() const = 0;
    std::int64_t nowMs() const { return floorDiv(nowMicros(), 1000); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

private:
    static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMicros() const override;
};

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

std::shared_ptr<Clock> systemClock();

} // namespace tav
