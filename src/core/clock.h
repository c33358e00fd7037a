#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace tav {

// A timer started through a Clock. It runs until it fires (a one-shot timer)
// or is cancelled: letting go of the handle does not stop it, so a caller that
// never needs to cancel may drop it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    // Stops the timer: it never fires after this returns. A second call, or a
    // call after a one-shot timer fired, does nothing.
    virtual void cancel() = 0;
    // True until a one-shot timer has fired or the timer was cancelled.
    virtual bool isActive() const = 0;
};

// The time source of everything that measures or stores time, and the one
// way to start a timer whose firing means something (a clear, a countdown, an
// autosave), so that tests can move time instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicros() const = 0;
    std::int64_t nowMs() const { return floorDiv(nowMicros(), 1000); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

    // Runs onFire once, `delay` from now (a negative delay counts as none).
    // Timers fire on the event loop of the thread that started them; start,
    // cancel and let them fire on one thread. With a context, the timer is
    // cancelled when the context is destroyed.
    std::shared_ptr<ClockTimer> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onFire,
                                                QObject* context = nullptr);
    // Runs onTick every `interval` (at least 1 ms) until cancelled.
    std::shared_ptr<ClockTimer> startPeriodic(std::chrono::milliseconds interval, std::function<void()> onTick,
                                              QObject* context = nullptr);

protected:
    enum class TimerKind { singleShot, periodic };
    // Starts a timer that first fires `interval` from now; a periodic one
    // fires again every `interval` after that.
    virtual std::shared_ptr<ClockTimer> startTimer(std::chrono::microseconds interval, TimerKind kind,
                                                   std::function<void()> onFire) = 0;

private:
    std::shared_ptr<ClockTimer> start(std::chrono::microseconds interval, TimerKind kind, std::function<void()> onFire,
                                      QObject* context);
    static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
};

class SystemTimers;

// The system's time; its timers run on the Qt event loop.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    std::int64_t nowMicros() const override;

protected:
    std::shared_ptr<ClockTimer> startTimer(std::chrono::microseconds interval, TimerKind kind,
                                           std::function<void()> onFire) override;

private:
    std::shared_ptr<SystemTimers> m_timers; // made on the first timer
};

std::shared_ptr<Clock> systemClock();

} // namespace tav
