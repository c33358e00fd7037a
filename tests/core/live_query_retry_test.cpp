// A live query that retries a failed query under the retry rule, on a manual
// clock: the waits, the last answer kept while retrying, events during a wait
// answered by the retry, and, for one that keeps following, the failure shown
// after the last retry until the next event.
#include "core/live_query.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tav;
using tav::test::drainEvents;

TEST(RetryRule, TenWaitsDoublingFrom200MsToAtMost6400Ms)
{
    const int expected[] = {200, 400, 800, 1600, 3200, 6400, 6400, 6400, 6400, 6400};
    for (int retry = 1; retry <= RetryRule::maxRetries; ++retry)
        EXPECT_EQ(RetryRule::waitBefore(retry).count(), expected[retry - 1]) << retry;
}

TEST(LiveQuery, OneThatKeepsFollowingRetriesThenShowsTheFailureUntilTheNextEvent)
{
    ManualClock clock;
    ChangeStream changes;
    LiveQuery<int> live;
    live.retryFailures(clock);
    int calls = 0;
    int failing = 0; // queries still to fail
    live.follow(
        [&]() -> QCoro::Task<int> {
            ++calls;
            if (failing > 0) {
                --failing;
                throw std::runtime_error("offline");
            }
            co_return calls;
        },
        &changes, LiveQuery<int>::OnFailure::KeepFollowing);
    drainEvents();
    ASSERT_TRUE(live.value().hasValue());
    EXPECT_EQ(live.value().value(), 1);

    // A failure: loading with the last answer kept; two events during the
    // wait are answered by the one retry.
    failing = 1;
    changes.send();
    drainEvents();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(live.retrying());
    EXPECT_TRUE(live.value().isLoading());
    EXPECT_EQ(live.value().value(), 1);
    changes.send();
    changes.send();
    drainEvents();
    EXPECT_EQ(calls, 2);
    clock.advanceMs(200);
    drainEvents();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(live.retrying());
    EXPECT_EQ(live.value().value(), 3);

    // Every retry fails: the failure shows after the tenth, and the next event
    // loads again (with retries of its own).
    failing = 11;
    changes.send();
    clock.advanceMs(60'000);
    drainEvents();
    EXPECT_EQ(calls, 3 + 11);
    EXPECT_TRUE(live.value().hasError());
    EXPECT_EQ(live.value().errorText(), QStringLiteral("offline"));
    EXPECT_FALSE(live.retrying());
    EXPECT_FALSE(live.ended());
    EXPECT_EQ(clock.activeTimers(), 0u);
    changes.send();
    drainEvents();
    EXPECT_EQ(calls, 15);
    EXPECT_EQ(live.value().value(), 15);
}
