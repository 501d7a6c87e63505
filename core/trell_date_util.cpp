/*
 * Shifts both moments back before comparing dates: with changeHour 4, 03:59 still counts as the
 * previous day.
 */
#include "core/trell_date_util.h"

bool TrellDateUtil::CheckDay(os::DateTime preTime, os::DateTime nowTime, int changeHour)
{
    const os::DateTime pre = preTime.AddHours(-static_cast<double>(changeHour));
    const os::DateTime now = nowTime.AddHours(-static_cast<double>(changeHour));
    return pre.Year() != now.Year() || pre.Month() != now.Month() || pre.Day() != now.Day();
}
