#pragma once
// Game-day boundaries.
#include "platform/os/date_time.h"

class TrellDateUtil {
public:
    // True when the two moments fall on different game days, a game day
    // starting at `changeHour` o'clock (0-23) of the values' own clock: both are
    // moved back `changeHour` hours and their calendar dates compared. The
    // order of the arguments does not matter. The game passes Japan-time values
    // with the day change hour 4, or device-local values with 0.
    static bool CheckDay(os::DateTime preTime, os::DateTime nowTime, int changeHour);
};
