#pragma once
// The game clock: the server's time estimated from the last value the server
// sent and the engine's real time since, and conversions between unix
// seconds, date-times, 14-digit yyyyMMddHHmmss numbers, text dates and Japan
// time (UTC+9).
//
// Dated content (events, shop line-ups, mail, bonuses, power recovery) is
// judged by the server's clock, never by the device's; only GetNowUTC reads the
// device. Unix times are signed whole seconds since 1970-01-01 00:00:00 UTC.
// All members are static and main-thread only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/os/date_time.h"

namespace QX::ZLUtil {

class DateTimeUtility {
public:
    // Hours from UTC to Japan time.
    static constexpr int TIME_DIFF_JST_FROM_UTC = 9;
    // 1970-01-01 00:00:00, kind Utc.
    static constexpr os::DateTime UNIX_EPOCH = os::DateTime::FromTicks(os::DateTime::UnixEpochTicks,
                                                                       os::DateTimeKind::Utc);

    // Stores the server's time (unix seconds) with the engine's real time since
    // start-up at this moment. Each call replaces the last; nothing is smoothed.
    static void SetServerTime(int64_t serverUnixTime);
    // The estimated current server time in unix seconds: the stored server time
    // plus the whole seconds of real time since it was stored (truncated). Before
    // any SetServerTime this is the real time since start-up counted from 1970.
    static int64_t GetServerTimeToUnixTime();
    // The estimated server time in UTC as the number yyyyMMddHHmmss.
    static int64_t GetServerTimeYyyymmddhhmmss();
    // `unixTime` in UTC as the number yyyyMMddHHmmss (e.g. 20240229040100).
    static int64_t GetTimeYyyymmddhhmmss(int64_t unixTime);

    // The device clock's current time, kind Utc.
    static os::DateTime GetNowUTC();
    // UNIX_EPOCH plus `unix` seconds, kind Utc (saturating at the calendar's ends).
    static os::DateTime UnixTimeUTCToDateTimeUTC(int64_t unix);
    // The same moment in the device's time zone, kind Local.
    static os::DateTime UnixTimeUTCToDateTimeLocal(int64_t unix);
    // Whole seconds from UNIX_EPOCH to `dtUtc`, truncated toward zero; 0 when
    // `dtUtc` is not of kind Utc (so the default date-time gives 0).
    static int64_t DateTimeUTCToUnixTime(os::DateTime dtUtc);

    // Parses `text` exactly with `format` ("yyyy/MM/dd HH:mm:ss" when the
    // format is absent or empty) in the invariant culture; fields the format
    // lacks take their lowest values. Success gives the parsed fields to the
    // second, kind Utc. Failure gives UNIX_EPOCH for the texts "0" and "", and
    // the minimum date-time (0001-01-01 00:00:00, kind Unspecified) for any
    // other text and for an absent text (std::nullopt stands for a null text).
    static os::DateTime StringToDateTimeKindOfUTC(std::optional<std::string_view> text,
                                                  std::optional<std::string_view> format = std::nullopt);
    // StringToDateTimeKindOfUTC as unix seconds; the minimum date-time gives 0,
    // so 0 also means "no time" for unparsable text.
    static int64_t UTCStringToUnixTime(std::optional<std::string_view> utcString,
                                       std::optional<std::string_view> format = std::nullopt);
    // The same calendar fields to the second, relabelled kind Utc (no zone
    // conversion; the fraction of the second is dropped).
    static os::DateTime DateTimeToDateTimeKindOfUTC(os::DateTime time);

    // Plus 9 hours; the kind is kept.
    static os::DateTime JSTDateTimeFromUTC(os::DateTime utc);
    // Minus 9 hours; the kind is kept.
    static os::DateTime UTCDateTimeFromJST(os::DateTime jst);
    // `dt` minus `timeDiff` hours; the kind is kept.
    static os::DateTime SubtractTimeDiff(os::DateTime dt, int timeDiff);
    // The UTC date-time of the fields, minus `diff` hours (the fields' offset
    // from UTC: 9 for Japan-time fields). Invalid fields give the minimum
    // date-time, kind Unspecified.
    static os::DateTime CreateUTCFromParam(int year, int month, int day, int hour, int minute, int seconds, int diff);

    // Full years from `birthDate` to `today` (someone born on 29 February turns
    // a year older on 1 March in common years).
    static int GetAge(os::DateTime birthDate, os::DateTime today);

    // The debug clock, set and cleared by the debug tools; no game rule reads it.
    static void SetDebugTime(int year, int month, int day, int hour, int minute, int second, int diff);
    static void ReleaseDebugTime();
    static bool IsDebugMode();
    static os::DateTime GetDebugDateTime();

    // Kept for the callers' tracing; writes nothing.
    static void Log(std::string_view text);

    // Back to the start-up state: no server time, debug clock off.
    static void ResetForTesting();

private:
    static int64_t s_ServerTimeCache;
    // Engine real time since start-up (seconds) when s_ServerTimeCache arrived.
    static float s_ServerTimeCacheSaveTime;
    static os::DateTime s_DebugDateTime;
    static bool s_DebugMode;
};

} // namespace QX::ZLUtil
