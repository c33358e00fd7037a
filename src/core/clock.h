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

std::shared_ptr<Clock> systemClock();

} // namespace tav
