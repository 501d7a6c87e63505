#include "platform/os/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(SteadyClockTest, CountsFromProcessStartAndNeverGoesBack)
{
    double previous = os::SteadyClock::NowSeconds();
    EXPECT_GE(previous, 0.0);
    // Since process start, not since some epoch: a test binary is young.
    EXPECT_LT(previous, 3600.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = os::SteadyClock::NowSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
