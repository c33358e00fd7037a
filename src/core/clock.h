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

std::shared_ptr<Clock> systemClock();

} // namespace tav
