/*
 * Measures time as a banked amount plus, while running, the clock's distance from the last start.
 * Start clears the bank, Stop fills it and adds it to the list that GetAve averages, and Reset
 * clears both.
 */
#include "core/util_stop_watch.h"

#include <cmath>
#include <utility>

#include "platform/os/clock.h"

namespace QX::ZLUtil {
namespace {

UtilStopWatch::Duration DeviceNow()
{
    // Seconds to 100 ns ticks, rounded to the nearest: 0.0025 s gives 25000.
    return UtilStopWatch::Duration(std::llround(os::SteadyClock::NowSeconds() * 1e7));
}

} // namespace

UtilStopWatch::UtilStopWatch()
    : UtilStopWatch(STOP_WATCH_AVE_MAX, Clock())
{
}

UtilStopWatch::UtilStopWatch(int aveMax)
    : UtilStopWatch(aveMax, Clock())
{
}

UtilStopWatch::UtilStopWatch(int aveMax, Clock clock)
    : m_StopWatchAveMax(aveMax)
    , m_Clock(clock ? std::move(clock) : Clock(&DeviceNow))
{
}

void UtilStopWatch::Reset()
{
    m_Running = false;
    m_Banked = Duration(0);
    m_AveList.clear();
}

void UtilStopWatch::Start()
{
    m_Banked = Duration(0);
    m_StartedAt = m_Clock();
    m_Running = true;
}

void UtilStopWatch::Stop()
{
    // Must come before m_Running is cleared, or Elapsed would return the old bank and lose the
    // running span.
    m_Banked = Elapsed();
    m_Running = false;
    m_AveList.push_back(m_Banked);
    // The signed comparison makes a window of zero or less drop the new entry at once.
    if (static_cast<int64_t>(m_AveList.size()) > m_StopWatchAveMax) {
        m_AveList.pop_front();
    }
}

UtilStopWatch::Duration UtilStopWatch::GetNow() const { return Elapsed(); }

int64_t UtilStopWatch::GetNowMSec() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

UtilStopWatch::Duration UtilStopWatch::GetAve() const
{
    if (m_AveList.empty()) {
        return Duration(0);
    }
    int64_t total = 0;
    for (const Duration& d : m_AveList) {
        total += d.count();
    }
    return Duration(total / static_cast<int64_t>(m_AveList.size()));
}

UtilStopWatch::Duration UtilStopWatch::Elapsed() const
{
    return m_Running ? m_Banked + (m_Clock() - m_StartedAt) : m_Banked;
}

} // namespace QX::ZLUtil
