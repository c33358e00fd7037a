/*
 * Carries the value 7 through data, reloading and failed in turn, to show that neither a new load
 * nor a failure drops what was already there.
 */
#include "core/async_value.h"

#include <gtest/gtest.h>

using tav::AsyncValue;

TEST(AsyncValue, ReloadingAndFailingKeepTheLastData)
{
    auto v = AsyncValue<int>::loading();
    EXPECT_TRUE(v.isLoading());
    EXPECT_FALSE(v.hasValue());

    v = AsyncValue<int>::data(7);
    auto reloading = v.reloading();
    EXPECT_TRUE(reloading.isLoading());
    ASSERT_TRUE(reloading.hasValue());
    EXPECT_EQ(reloading.value(), 7);

    auto failed = reloading.failed(QStringLiteral("offline"));
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(failed.errorText(), QStringLiteral("offline"));
    ASSERT_TRUE(failed.hasValue());
    EXPECT_EQ(failed.value(), 7);

    // With no earlier data to carry over, an error holds none.
    EXPECT_FALSE(AsyncValue<int>::error(QStringLiteral("x")).hasValue());
}
