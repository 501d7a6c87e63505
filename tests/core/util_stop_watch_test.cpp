/*
 * Checks the stop watch against a clock that the tests move by hand, so elapsed times are exact
 * and nothing has to sleep. A watch reads the time through the function it is given; starting it,
 * moving the clock and stopping it records one measurement, which the average then draws on. Only
 * the last test uses the default clock, and it checks just the order of the readings.
 */
#include "core/util_stop_watch.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using QX::ZLUtil::UtilStopWatch;
using Duration = UtilStopWatch::Duration;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A clock the test moves by hand.
struct FakeClock {
    // Some tests begin at a time other than zero, which shows that only differences between
    // readings count.
    Duration now{0};
    UtilStopWatch::Clock AsClock()
    {
        // The function keeps a pointer to this clock, so the clock must outlive the watch and must
        // not be moved; the tests declare it first.
        return [this] { return now; };
    }
};

// Measures `length` on `watch` by starting it, moving the clock and stopping.
void Measure(UtilStopWatch& watch, FakeClock& clock, Duration length)
{
    watch.Start();
    clock.now += length;
    watch.Stop();
}

TEST(UtilStopWatchTest, AverageIsOverTheLastWindowOfMeasurements)
{
    FakeClock clock{seconds(100)};
    UtilStopWatch watch(2, clock.AsClock());
    EXPECT_EQ(watch.GetAve(), Duration(0)) << "no measurement yet";

    Measure(watch, clock, seconds(1));
    Measure(watch, clock, seconds(2));
    Measure(watch, clock, seconds(4));
    // (2 + 4) / 2 = 3; with the first measurement still in, it would be 7 / 3.
    EXPECT_EQ(watch.GetAve(), seconds(3)) << "the 1 s measurement fell out of the window of 2";
}

TEST(UtilStopWatchTest, DefaultWindowKeeps150Measurements)
{
    FakeClock clock;
    UtilStopWatch watch(UtilStopWatch::STOP_WATCH_AVE_MAX, clock.AsClock());
    Measure(watch, clock, seconds(1000));
    for (int i = 0; i < 149; ++i) {
        Measure(watch, clock, seconds(1));
    }
    // (1000 + 149) / 150 is about 7.7 s. One more measurement drops the 1000 s, leaving 150 / 150
    // = 1 s.
    EXPECT_GT(watch.GetAve(), seconds(1)) << "150 kept: the long one still counts";
    Measure(watch, clock, seconds(1));
    EXPECT_EQ(watch.GetAve(), seconds(1)) << "the 151st pushes the oldest out";
}

TEST(UtilStopWatchTest, AverageTruncatesToWholeTicks)
{
    FakeClock clock;
    UtilStopWatch watch(10, clock.AsClock());
    Measure(watch, clock, Duration(1));
    Measure(watch, clock, Duration(2));
    Measure(watch, clock, Duration(2));
    // The sum is divided by the three measurements held and not by the window of 10, which would
    // give 0.
    EXPECT_EQ(watch.GetAve(), Duration(1)) << "5 ticks / 3";
}

TEST(UtilStopWatchTest, EachMeasurementStartsFromZero)
{
    FakeClock clock{seconds(7)};
    UtilStopWatch watch(10, clock.AsClock());
    watch.Start();
    clock.now += milliseconds(250);
    EXPECT_EQ(watch.GetNow(), milliseconds(250)) << "running";
    watch.Stop();
    clock.now += seconds(5);
    EXPECT_EQ(watch.GetNow(), milliseconds(250)) << "stopped: frozen";

    watch.Start();
    EXPECT_EQ(watch.GetNow(), Duration(0)) << "Start begins again at zero, not at 250 ms";
    clock.now += milliseconds(40);
    watch.Stop();
    // (250 + 40) / 2 = 145. Had the second run carried on from 250 ms, it would count as 290 and
    // the average would be 270.
    EXPECT_EQ(watch.GetAve(), milliseconds(145));
}

TEST(UtilStopWatchTest, MillisecondsAreTruncated)
{
    FakeClock clock;
    UtilStopWatch watch(10, clock.AsClock());
    watch.Start();
    // A tick is 100 ns, so 10,000 ticks make a millisecond; one tick short of 2 ms still reads as
    // 1.
    clock.now += Duration(19'999); // 1.9999 ms
    EXPECT_EQ(watch.GetNowMSec(), 1);
    clock.now += Duration(1);
    EXPECT_EQ(watch.GetNowMSec(), 2);
}

TEST(UtilStopWatchTest, ResetForgetsEverything)
{
    FakeClock clock;
    UtilStopWatch watch(10, clock.AsClock());
    Measure(watch, clock, seconds(3));
    watch.Start();
    clock.now += seconds(1);
    // Reset is called on a running watch, so it must stop it as well as clear it, or the next
    // second would show up in GetNow.
    watch.Reset();
    clock.now += seconds(1);
    EXPECT_EQ(watch.GetNow(), Duration(0)) << "stopped at zero";
    EXPECT_EQ(watch.GetAve(), Duration(0)) << "measurements forgotten";
}

TEST(UtilStopWatchTest, StopWithoutStartRecordsTheStoppedTime)
{
    FakeClock clock;
    UtilStopWatch watch(10, clock.AsClock());
    Measure(watch, clock, seconds(4));
    watch.Stop();
    EXPECT_EQ(watch.GetAve(), seconds(4)) << "4 s recorded twice";
    watch.Reset();
    watch.Stop();
    watch.Stop();
    EXPECT_EQ(watch.GetAve(), Duration(0));
}

TEST(UtilStopWatchTest, AnEmptyWindowKeepsNothing)
{
    FakeClock clock;
    UtilStopWatch watch(0, clock.AsClock());
    Measure(watch, clock, seconds(2));
    // With nothing kept there is no count to divide by, so the average is zero, as before a first
    // measurement.
    EXPECT_EQ(watch.GetAve(), Duration(0));
    EXPECT_EQ(watch.GetNow(), seconds(2)) << "the measurement itself is still readable";
}

TEST(UtilStopWatchTest, TheDeviceClockNeverRunsBackwards)
{
    // The default clock, without timing anything: a started watch reads a
    // non-negative elapsed time that does not decrease.
    UtilStopWatch watch;
    watch.Start();
    const Duration first = watch.GetNow();
    const Duration second = watch.GetNow();
    EXPECT_GE(first, Duration(0));
    // Equal readings are allowed, since two calls can fall within one step of the clock.
    EXPECT_GE(second, first);
}

} // namespace
