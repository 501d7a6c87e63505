#pragma once
// A stopwatch that also keeps a moving average of its recent measurements
// (frame and load timings in debug displays).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

namespace QX::ZLUtil {

class UtilStopWatch {
public:
    // Durations count ticks of 100 nanoseconds.
    using Duration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // A monotonic clock: any fixed origin, never going back. Tests pass their
    // own to step time by hand.
    using Clock = std::function<Duration()>;

    static constexpr int STOP_WATCH_AVE_MAX = 150;

    // Average window of STOP_WATCH_AVE_MAX measurements, on the device's
    // monotonic clock (os::SteadyClock).
    UtilStopWatch();
    // Keeps the last `aveMax` measurements for the average (none when
    // aveMax <= 0).
    explicit UtilStopWatch(int aveMax);
    // The same on `clock`; an empty clock means the device's.
    UtilStopWatch(int aveMax, Clock clock);

    // Stops, sets the elapsed time to zero and forgets every measurement.
    void Reset();
    // Sets the elapsed time to zero and starts; each measurement starts from
    // zero.
    void Start();
    // Stops and records the elapsed time as a measurement (also when the
    // stopwatch was not running); the oldest one is dropped once more than
    // the window are kept.
    void Stop();

    // The elapsed time of the current measurement, running or stopped.
    Duration GetNow() const;
    // GetNow in whole milliseconds (truncated).
    int64_t GetNowMSec() const;
    // The mean of the recorded measurements, truncated to whole ticks; zero
    // when none is recorded.
    Duration GetAve() const;

private:
    Duration Elapsed() const;

    int m_StopWatchAveMax = STOP_WATCH_AVE_MAX;
    // The stopwatch: elapsed time banked while stopped, and when running,
    // the clock reading it started from.
    Clock m_Clock;
    Duration m_Banked{0};
    Duration m_StartedAt{0};
    bool m_Running = false;
    // The recent measurements, oldest first.
    std::deque<Duration> m_AveList;
};

} // namespace QX::ZLUtil
