// Timers started through a clock: the manual clock fires them as it is
// advanced, in the order they come due; the system clock on the event loop.
#include "core/clock.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <QtTest/QTest>

using namespace tav;
using namespace std::chrono_literals;

namespace {

// Records each firing as "<name>@<ms the clock read>".
struct FiringLog {
    ManualClock& clock;
    QStringList entries;
    std::function<void()> record(const char* name)
    {
        return [this, name] { entries.append(QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(clock.nowMs())); };
    }
};

} // namespace

TEST(ManualClockTimers, FireInDueOrderAtTheirDueTimeWhileAdvanced)
{
    ManualClock clock(1000);
    FiringLog log{clock, {}};
    clock.startSingleShot(300ms, log.record("late"));
    clock.startPeriodic(100ms, log.record("tick"));
    clock.startSingleShot(100ms, log.record("early")); // due with the first tick, started after it
    clock.startSingleShot(0ms, log.record("now"));
    clock.startSingleShot(-5ms, log.record("past"));

    clock.advanceMs(99);
    EXPECT_EQ(log.entries, (QStringList{"now@1000", "past@1000"}));
    log.entries.clear();

    clock.advanceMs(251);
    // At 1300 "late" goes first: it was started before the periodic timer.
    EXPECT_EQ(log.entries, (QStringList{"tick@1100", "early@1100", "tick@1200", "late@1300", "tick@1300"}));
    EXPECT_EQ(clock.nowMs(), 1350);
    EXPECT_EQ(clock.activeTimers(), 1u); // the periodic one

    // Setting the time fires nothing; the next advance fires what is due.
    log.entries.clear();
    clock.setMs(1500);
    EXPECT_TRUE(log.entries.isEmpty());
    clock.advanceMs(0);
    EXPECT_EQ(log.entries, (QStringList{"tick@1500", "tick@1500"}));
}

TEST(ManualClockTimers, CancelDroppedHandlesContextsAndTimersStartedWhileFiring)
{
    ManualClock clock;
    FiringLog log{clock, {}};

    // Dropping the handle keeps the timer; cancelling stops it, also from
    // another timer's callback at the same moment.
    clock.startSingleShot(10ms, log.record("dropped"));
    std::shared_ptr<ClockTimer> victim = clock.startSingleShot(20ms, log.record("victim"));
    clock.startSingleShot(20ms, [&] { victim->cancel(); }); // started after the victim: too late for it
    std::shared_ptr<ClockTimer> periodic = clock.startPeriodic(5ms, log.record("p"));
    clock.startSingleShot(20ms, [&] { periodic->cancel(); });
    std::shared_ptr<ClockTimer> cancelled = clock.startSingleShot(1ms, log.record("cancelled"));
    cancelled->cancel();
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isActive());

    // A timer started while another fires fires in the same advance once due.
    clock.startSingleShot(30ms, [&] { clock.startSingleShot(5ms, log.record("chained")); });

    // A timer with a context stops when the context goes.
    auto context = std::make_unique<QObject>();
    std::shared_ptr<ClockTimer> owned = clock.startPeriodic(10ms, log.record("owned"), context.get());
    clock.startPeriodic(10ms, log.record("ownedDropped"), context.get());
    clock.advanceMs(10);
    context.reset();
    EXPECT_FALSE(owned->isActive());

    clock.advanceMs(100);
    EXPECT_EQ(log.entries,
              (QStringList{"p@5", "dropped@10", "p@10", "owned@10", "ownedDropped@10", "p@15", "victim@20", "p@20",
                           "chained@35"}));
    EXPECT_FALSE(victim->isActive());
    EXPECT_FALSE(periodic->isActive());
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(SystemClockTimers, FireOnTheEventLoopUntilCancelled)
{
    SystemClock clock;
    int once = 0;
    int ticks = 0;
    int never = 0;
    clock.startSingleShot(5ms, [&] { ++once; }); // handle dropped at once
    std::shared_ptr<ClockTimer> periodic = clock.startPeriodic(5ms, [&] { ++ticks; });
    std::shared_ptr<ClockTimer> cancelled = clock.startSingleShot(5ms, [&] { ++never; });
    EXPECT_TRUE(cancelled->isActive());
    cancelled->cancel();

    EXPECT_TRUE(QTest::qWaitFor([&] { return once == 1 && ticks >= 3; }, 5000));
    periodic->cancel();
    const int ticksAtCancel = ticks;
    // A timer due after three more periods: by its firing, a tick still running would have come.
    bool later = false;
    const std::shared_ptr<ClockTimer> marker = clock.startSingleShot(15ms, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 5000));
    EXPECT_EQ(ticks, ticksAtCancel);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(never, 0);
    EXPECT_FALSE(periodic->isActive());
}
