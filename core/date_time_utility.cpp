/*
 * Keeps an estimate of the server's clock and converts moments between unix seconds, os::DateTime,
 * text and digit-packed numbers. The clock is a pair of statics that SetServerTime writes
 * together; reading it adds the engine time passed since. Text goes through
 * StringToDateTimeKindOfUTC, and unix seconds through UnixTimeUTCToDateTimeUTC or
 * DateTimeUTCToUnixTime. Bad input is answered with 0, UNIX_EPOCH or the minimum date-time,
 * depending on the method. The debug clock is separate state that no conversion reads.
 */
#include "core/date_time_utility.h"

#include "platform/engine/time.h"

namespace QX::ZLUtil {

namespace {

constexpr std::string_view kDefaultFormat = "yyyy/MM/dd HH:mm:ss";
constexpr std::string_view kDigitsFormat = "yyyyMMddHHmmss";

} // namespace

int64_t DateTimeUtility::s_ServerTimeCache = 0;
float DateTimeUtility::s_ServerTimeCacheSaveTime = 0.0f;
os::DateTime DateTimeUtility::s_DebugDateTime = DateTimeUtility::UNIX_EPOCH;
bool DateTimeUtility::s_DebugMode = false;

void DateTimeUtility::SetServerTime(int64_t serverUnixTime)
{
    s_ServerTimeCache = serverUnixTime;
    s_ServerTimeCacheSaveTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
}

int64_t DateTimeUtility::GetServerTimeToUnixTime()
{
    // Single precision, as the stored moment is: after a day of uptime its
    // steps are still below 10 ms, far finer than the whole seconds kept.
    const float elapsed = static_cast<float>(engine::Time::RealtimeSinceStartup()) - s_ServerTimeCacheSaveTime;
    // With 1000 stored at 12.5 s and the engine now at 15.2 s, elapsed is 2.7 and the answer 1002.
    return s_ServerTimeCache + static_cast<int64_t>(elapsed);
}

int64_t DateTimeUtility::GetServerTimeYyyymmddhhmmss() { return GetTimeYyyymmddhhmmss(GetServerTimeToUnixTime()); }

int64_t DateTimeUtility::GetTimeYyyymmddhhmmss(int64_t unixTime)
{
    const os::DateTime dt = UnixTimeUTCToDateTimeUTC(unixTime);
    // Each large factor is widened first, since the year times 10^10 does not fit in 32 bits.
    // 2024-02-29 04:01:00 adds up as 20240000000000 + 200000000 + 29000000 + 40000 + 100 + 0. The
    // numbers sort by time, but their differences are not seconds.
    return int64_t{dt.Year()} * 10'000'000'000 + int64_t{dt.Month()} * 100'000'000 + int64_t{dt.Day()} * 1'000'000 +
        int64_t{dt.Hour()} * 10'000 + int64_t{dt.Minute()} * 100 + dt.Second();
}

os::DateTime DateTimeUtility::GetNowUTC() { return os::DateTime::UtcNow(); }

os::DateTime DateTimeUtility::UnixTimeUTCToDateTimeUTC(int64_t unix)
{
    // Seconds beyond the calendar (about ±2.5e11) would overflow the ticks;
    // they saturate like every other move past the ends.
    constexpr int64_t kLimit = os::DateTime::MaxTicks / os::TimeSpan::TicksPerSecond;
    // kLimit is the calendar's whole length, not the distance from 1970 to either end. It only
    // keeps the multiplication below in range; a value inside it can still pass an end and relies
    // on AddTicks saturating.
    if (unix > kLimit) {
        return os::DateTime::FromTicks(os::DateTime::MaxTicks, os::DateTimeKind::Utc);
    }
    if (unix < -kLimit) {
        return os::DateTime::FromTicks(os::DateTime::MinTicks, os::DateTimeKind::Utc);
    }
    return UNIX_EPOCH.AddTicks(unix * os::TimeSpan::TicksPerSecond);
}

os::DateTime DateTimeUtility::UnixTimeUTCToDateTimeLocal(int64_t unix)
{
    return UnixTimeUTCToDateTimeUTC(unix).ToLocalTime();
}

int64_t DateTimeUtility::DateTimeUTCToUnixTime(os::DateTime dtUtc)
{
    // A Local or Unspecified time is refused, not converted. The 0 cannot be told from the epoch
    // itself.
    if (dtUtc.Kind() != os::DateTimeKind::Utc) {
        return 0;
    }
    // Integer division truncates toward zero, before 1970 as after.
    return (dtUtc - UNIX_EPOCH).Ticks() / os::TimeSpan::TicksPerSecond;
}

os::DateTime DateTimeUtility::StringToDateTimeKindOfUTC(std::optional<std::string_view> text,
                                                        std::optional<std::string_view> format)
{
    if (!text) {
        return os::DateTime::MinValue();
    }
    const std::string_view useFormat = format && !format->empty() ? *format : kDefaultFormat;
    // Parsing comes first, so the special texts "0" and "" count only when the format rejects
    // them.
    if (const std::optional<os::DateTime> parsed = os::DateTime::ParseExact(*text, useFormat, os::DateTimeKind::Utc)) {
        // Whole seconds only: the fraction is dropped (a parsed time is never
        // before the calendar's start, so the remainder is the fraction).
        const int64_t ticks = parsed->Ticks();
        return os::DateTime::FromTicks(ticks - ticks % os::TimeSpan::TicksPerSecond, os::DateTimeKind::Utc);
    }
    if (*text == "0" || text->empty()) {
        return UNIX_EPOCH;
    }
    return os::DateTime::MinValue();
}

int64_t DateTimeUtility::UTCStringToUnixTime(std::optional<std::string_view> utcString,
                                             std::optional<std::string_view> format)
{
    const os::DateTime dt = StringToDateTimeKindOfUTC(utcString, format);
    if (dt == os::DateTime::MinValue()) {
        return 0;
    }
    return DateTimeUTCToUnixTime(dt);
}

os::DateTime DateTimeUtility::DateTimeToDateTimeKindOfUTC(os::DateTime time)
{
    // The digits carry no zone, so reading them back as Utc changes the label and not the hour.
    // Both directions must use the same format, or the parse would fail and give the minimum
    // date-time.
    return StringToDateTimeKindOfUTC(time.Format(kDigitsFormat), kDigitsFormat);
}

os::DateTime DateTimeUtility::JSTDateTimeFromUTC(os::DateTime utc) { return utc.AddHours(TIME_DIFF_JST_FROM_UTC); }

os::DateTime DateTimeUtility::UTCDateTimeFromJST(os::DateTime jst) { return jst.AddHours(-TIME_DIFF_JST_FROM_UTC); }

os::DateTime DateTimeUtility::SubtractTimeDiff(os::DateTime dt, int timeDiff)
{
    return dt.AddHours(-static_cast<double>(timeDiff));
}

os::DateTime DateTimeUtility::CreateUTCFromParam(int year, int month, int day, int hour, int minute, int seconds,
                                                 int diff)
{
    const std::optional<os::DateTime> utc = os::DateTime::TryCreate(year, month, day, hour, minute, seconds, 0,
                                                                    os::DateTimeKind::Utc);
    if (!utc) {
        return os::DateTime::MinValue();
    }
    // The fields are labelled Utc before the shift: 2024-01-01 05:00 with diff 9 becomes
    // 2023-12-31 20:00.
    return diff != 0 ? SubtractTimeDiff(*utc, diff) : *utc;
}

int DateTimeUtility::GetAge(os::DateTime birthDate, os::DateTime today)
{
    int age = today.Year() - birthDate.Year();
    // Born 2000-06-15, on 2024-06-14 the years differ by 24 but the birthday is still ahead, so
    // the age is 23. Only calendar fields count, so both dates must be in the same zone.
    if (today.Month() < birthDate.Month() || (today.Month() == birthDate.Month() && today.Day() < birthDate.Day())) {
        --age;
    }
    return age;
}

void DateTimeUtility::SetDebugTime(int year, int month, int day, int hour, int minute, int second, int diff)
{
    // The mode goes on even for invalid fields; the debug clock then holds the minimum date-time.
    s_DebugMode = true;
    s_DebugDateTime = CreateUTCFromParam(year, month, day, hour, minute, second, diff);
}

void DateTimeUtility::ReleaseDebugTime()
{
    s_DebugMode = false;
    s_DebugDateTime = UNIX_EPOCH;
}

bool DateTimeUtility::IsDebugMode() { return s_DebugMode; }

os::DateTime DateTimeUtility::GetDebugDateTime() { return s_DebugDateTime; }

void DateTimeUtility::Log(std::string_view /*text*/) {}

void DateTimeUtility::ResetForTesting()
{
    s_ServerTimeCache = 0;
    s_ServerTimeCacheSaveTime = 0.0f;
    s_DebugDateTime = UNIX_EPOCH;
    s_DebugMode = false;
}

} // namespace QX::ZLUtil
