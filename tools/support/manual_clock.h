#pragma once

#include "core/clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace tav {

// A clock that only moves when told to. Its timers fire only while it is
// advanced: each timer that comes due on the way fires in turn, in the order
// they come due (timers due at the same moment in the order they were
// started), with the clock reading the timer's due time while it fires.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0) : m_micros(startMs * 1000) {}
    std::int64_t nowMicros() const override { return m_micros; }

    // Set the time without firing anything; a timer already due fires on the
    // next advance.
    void setMs(std::int64_t ms) { m_micros = ms * 1000; }
    void setMicros(std::int64_t micros) { m_micros = micros; }

    void advanceMs(std::int64_t deltaMs) { advanceMicros(deltaMs * 1000); }
    void advanceMicros(std::int64_t deltaMicros)
    {
        const std::int64_t target = m_micros + deltaMicros;
        while (true) {
            auto next = m_timers->entries.end();
            for (auto it = m_timers->entries.begin(); it != m_timers->entries.end(); ++it)
                if (it->second.due <= target && (next == m_timers->entries.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_timers->entries.end())
                break;
            if (next->second.due > m_micros)
                m_micros = next->second.due;
            // A copy: the callback may cancel this timer or start others.
            const std::function<void()> onFire = next->second.onFire;
            if (next->second.interval > 0)
                next->second.due += next->second.interval;
            else
                m_timers->entries.erase(next);
            onFire();
        }
        if (target > m_micros)
            m_micros = target;
    }

    // Timers that have neither fired (one-shot) nor been cancelled.
    std::size_t activeTimers() const { return m_timers->entries.size(); }

protected:
    std::shared_ptr<ClockTimer> startTimer(std::chrono::microseconds interval, TimerKind kind,
                                           std::function<void()> onFire) override
    {
        const std::uint64_t id = m_timers->nextId++;
        const std::int64_t step = interval.count();
        m_timers->entries.emplace(id,
                                  Entry{m_micros + step, kind == TimerKind::periodic ? step : 0, std::move(onFire)});
        return std::make_shared<Timer>(m_timers, id);
    }

private:
    struct Entry {
        std::int64_t due;
        std::int64_t interval; // 0: one-shot
        std::function<void()> onFire;
    };
    // Ordered by id, which is the order of starting: the first of equal due
    // times found is the one started first.
    struct Timers {
        std::map<std::uint64_t, Entry> entries;
        std::uint64_t nextId = 1;
    };
    class Timer final : public ClockTimer {
    public:
        Timer(std::weak_ptr<Timers> timers, std::uint64_t id) : m_timers(std::move(timers)), m_id(id) {}
        void cancel() override
        {
            if (const auto timers = m_timers.lock())
                timers->entries.erase(m_id);
        }
        bool isActive() const override
        {
            const auto timers = m_timers.lock();
            return timers && timers->entries.count(m_id) != 0;
        }

    private:
        std::weak_ptr<Timers> m_timers;
        std::uint64_t m_id;
    };

    std::int64_t m_micros;
    std::shared_ptr<Timers> m_timers = std::make_shared<Timers>();
};

} // namespace tav
