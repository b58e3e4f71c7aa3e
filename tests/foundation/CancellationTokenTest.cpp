#include "foundation/concurrency/CancellationToken.h"

#include <gtest/gtest.h>

TEST(CancellationTokenTest, CancelReachesEveryCopyAndLiveSubscriptionOnce)
{
    CancellationToken token;
    const CancellationToken copy = token;
    int live = 0;
    int dropped = 0;
    const auto subscription = copy.subscribe([&] { ++live; });
    {
        const auto gone = token.subscribe([&] { ++dropped; });
    }

    EXPECT_FALSE(copy.isCancelled());
    token.cancel();
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_EQ(live, 1);
    EXPECT_EQ(dropped, 0);

    // Subscribing to a cancelled token runs the callback at once.
    int late = 0;
    const auto lateSubscription = copy.subscribe([&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(CancellationToken().isCancelled());
}
