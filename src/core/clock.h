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
    virtual std::int64_t nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0) : m_ms(startMs) {}
    std::int64_t nowMs() const override { return m_ms; }
    void setMs(std::int64_t ms) { m_ms = ms; }
    void advanceMs(std::int64_t deltaMs) { m_ms += deltaMs; }

private:
    std::int64_t m_ms;
};

std::shared_ptr<Clock> systemClock();

} // namespace tav
