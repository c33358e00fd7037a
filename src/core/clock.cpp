/*
 * Turns timer requests into Qt timers and hands out handles that can cancel them. A request passes
 * through a clamping entry point, then start(), which ties the callback to a context if one is
 * given, then the virtual startTimer(). SystemClock answers that with one shared QObject that maps
 * Qt timer ids to callbacks; expiry comes back through its timerEvent(), which looks the callback
 * up by id. The handles refer to that object weakly, so destroying the clock stops its timers even
 * while handles remain.
 */
#include "core/clock.h"

#include <QObject>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <unordered_map>

namespace tav {

std::shared_ptr<ClockTimer> Clock::startSingleShot(std::chrono::milliseconds delay, std::function<void()> onFire,
                                                   QObject* context)
{
    return start(std::max(delay, std::chrono::milliseconds(0)), TimerKind::singleShot, std::move(onFire), context);
}

std::shared_ptr<ClockTimer> Clock::startPeriodic(std::chrono::milliseconds interval, std::function<void()> onTick,
                                                 QObject* context)
{
    // The floor of 1 ms matters because Qt fires a zero-interval timer on every pass of the event
    // loop.
    return start(std::max(interval, std::chrono::milliseconds(1)), TimerKind::periodic, std::move(onTick), context);
}

std::shared_ptr<ClockTimer> Clock::start(std::chrono::microseconds interval, TimerKind kind,
                                         std::function<void()> onFire, QObject* context)
{
    if (!context)
        return startTimer(interval, kind, std::move(onFire));
    // Between the context's destruction and the cancel below nothing may run
    // the callback either.
    std::shared_ptr<ClockTimer> timer =
        startTimer(interval, kind, [guard = QPointer<QObject>(context), onFire = std::move(onFire)] {
            if (guard)
                onFire();
        });
    // The connection holds the handle: a caller that dropped it still has the
    // timer stopped with the context.
    QObject::connect(context, &QObject::destroyed, [timer] { timer->cancel(); });
    return timer;
}

// One object on the clock's thread receives the events of all its timers.
class SystemTimers final : public QObject {
public:
    int start(std::chrono::microseconds interval, bool periodic, std::function<void()> onFire)
    {
        // Rounded up so that the conversion never makes a timer early: 1,500 µs becomes 2 ms,
        // where a truncating cast would give 1 ms.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(interval);
        const int id = startTimer(ms, Qt::PreciseTimer);
        // Qt returns 0 when it cannot start a timer. No entry is stored then, so the handle
        // reports inactive and cancelling it does nothing.
        if (id != 0)
            m_entries.emplace(id, Entry{periodic, std::move(onFire)});
        return id;
    }
    void stop(int id)
    {
        if (m_entries.erase(id) != 0)
            killTimer(id);
    }
    bool isActive(int id) const { return m_entries.count(id) != 0; }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        const auto it = m_entries.find(event->timerId());
        if (it == m_entries.end())
            return;
        // A copy: the callback may cancel this timer or start others.
        const std::function<void()> onFire = it->second.onFire;
        // A one-shot timer is stopped before its callback runs: isActive() is already false inside
        // the callback, and a nested event loop there cannot fire it again.
        if (!it->second.periodic)
            stop(event->timerId());
        onFire();
    }

private:
    struct Entry {
        bool periodic = false;
        std::function<void()> onFire;
    };
    std::unordered_map<int, Entry> m_entries;
};

namespace {

class SystemTimer final : public ClockTimer {
public:
    SystemTimer(std::weak_ptr<SystemTimers> timers, int id) : m_timers(std::move(timers)), m_id(id) {}
    void cancel() override
    {
        // Once the clock is gone the lock gives null, and cancelling has nothing left to stop.
        if (const auto timers = m_timers.lock())
            timers->stop(m_id);
    }
    bool isActive() const override
    {
        const auto timers = m_timers.lock();
        return timers && timers->isActive(m_id);
    }

private:
    std::weak_ptr<SystemTimers> m_timers;
    int m_id;
};

} // namespace

SystemClock::SystemClock() = default;
SystemClock::~SystemClock() = default;

std::int64_t SystemClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<ClockTimer> SystemClock::startTimer(std::chrono::microseconds interval, TimerKind kind,
                                                    std::function<void()> onFire)
{
    // A QObject belongs to the thread that creates it, so the first timer started decides whose
    // event loop delivers all later ones.
    if (!m_timers)
        m_timers = std::make_shared<SystemTimers>();
    const int id = m_timers->start(interval, kind == TimerKind::periodic, std::move(onFire));
    return std::make_shared<SystemTimer>(m_timers, id);
}

std::shared_ptr<Clock> systemClock() { return std::make_shared<SystemClock>(); }

} // namespace tav
