#pragma once
// Calendar date-times to the 100 ns tick, spans between them, and the device's
// clock and time zone.
//
// A DateTime is a count of ticks (100 ns) since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar, from 0 (MinValue) to 9999-12-31 23:59:59.9999999
// (MaxValue), together with a kind that says whether the value is UTC, device
// local time or unspecified. The kind is a label: arithmetic keeps it and
// comparisons ignore it. Nothing here throws: values that would leave the
// range saturate at MinValue or MaxValue, and invalid calendar fields give
// MinValue (or an empty optional from the Try/Parse forms).
//
// Sections: TimeSpan | DateTime | device clock and time zone.
#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// ---------------------------------------------------------------- TimeSpan

// A signed duration in ticks (100 ns). Arithmetic saturates at the int64 range.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks)
        : m_ticks(ticks)
    {
    }

    // Durations from a count of units, rounded to the nearest tick (halves away
    // from zero); values beyond the int64 tick range saturate, NaN gives zero.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }

    constexpr int64_t Ticks() const { return m_ticks; }
    // Whole components, each truncated toward zero and carrying the sign of the
    // span (like a clock reading of the span): Days() any size, Hours() -23..23,
    // Minutes() and Seconds() -59..59, Milliseconds() -999..999.
    constexpr int64_t Days() const { return m_ticks / TicksPerDay; }
    constexpr int Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
    // The whole span in the unit, with the fraction.
    constexpr double TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(m_ticks) / TicksPerMillisecond; }

    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const;
    constexpr bool operator==(const TimeSpan&) const = default;
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t m_ticks = 0;
};

std::ostream& operator<<(std::ostream& out, TimeSpan span);

// ---------------------------------------------------------------- DateTime

enum class DateTimeKind {
    Unspecified = 0,
    Utc = 1,
    Local = 2
};

enum class DayOfWeek {
    Sunday = 0,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday
};

class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    // 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00, the start of unix time.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // MinValue: 0001-01-01 00:00:00, kind Unspecified.
    constexpr DateTime() = default;
    // The given calendar fields: year 1-9999, month 1-12, day 1-DaysInMonth,
    // hour 0-23, minute and second 0-59, millisecond 0-999. Any field out of
    // its range gives MinValue (kind Unspecified); use TryCreate to tell.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // The same fields as the constructors; empty when one is out of range.
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond, DateTimeKind kind);
    // Ticks since 0001-01-01 00:00:00, clamped to [MinTicks, MaxTicks].
    static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
    {
        return DateTime(ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks), kind);
    }
    static constexpr DateTime MinValue() { return DateTime(MinTicks, DateTimeKind::Unspecified); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified); }

    // The device clock's current time, kind Utc (see SetDeviceClock).
    static DateTime UtcNow();
    // The device clock's current time in the device time zone, kind Local.
    static DateTime Now();

    static bool IsLeapYear(int year);
    // Days of the month in the year (28-31); 0 when the year is outside 1-9999
    // or the month outside 1-12.
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // Qualified because the member's name is the enum's.
    os::DayOfWeek DayOfWeek() const;
    // 1-366.
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    // Time elapsed since midnight of the same day.
    TimeSpan TimeOfDay() const;
    // The same ticks with another kind; no conversion.
    constexpr DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }

    // Moves the value, keeping the kind; results saturate at MinValue/MaxValue.
    // The double forms round to the nearest tick (halves away from zero).
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    // Calendar months and years: the time of day is kept and the day is clamped
    // to the length of the target month (Jan 31 + 1 month = Feb 28 or 29,
    // Feb 29 + 1 year = Feb 28).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime operator-(TimeSpan span) const;
    // The span from `other` to this value; kinds are ignored.
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }

    // Comparisons look at the ticks only, whatever the kinds.
    constexpr bool operator==(const DateTime& other) const { return m_ticks == other.m_ticks; }
    constexpr std::strong_ordering operator<=>(const DateTime& other) const { return m_ticks <=> other.m_ticks; }

    // Local values as they are; Utc and Unspecified values are taken as UTC and
    // converted to the device time zone; kind Local.
    DateTime ToLocalTime() const;
    // Utc values as they are; Local and Unspecified values are taken as device
    // local time and converted to UTC; kind Utc.
    DateTime ToUniversalTime() const;

    // Exact parse in the invariant culture. Specifiers: yyyy (4 digits), MM, dd,
    // HH, mm, ss (2 digits), M, d, H, m, s (1 or 2 digits), f to fffffff (that
    // many digits of the second's fraction; fff is milliseconds). '/' and ':'
    // and every other character that is not a specifier letter match
    // themselves, as do texts in single or double quotes and a character after
    // a backslash; '%' before a lone specifier is allowed. Fields the format
    // lacks take their lowest values (year 1, month 1, day 1, time 0). The whole
    // text must be consumed; an impossible date (Feb 30), a field given twice
    // with different values, or a specifier outside the list above gives empty.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format, DateTimeKind kind);
    // The same specifiers written out (yyyy zero-padded to 4 digits, the
    // two-letter forms to 2, the one-letter forms unpadded, f..fffffff truncated
    // to their digits). A specifier outside the list is copied as written.
    std::string Format(std::string_view format) const;
    // "yyyy-MM-dd HH:mm:ss.fffffff" and the kind, for logs and test messages.
    std::string ToString() const;

private:
    constexpr DateTime(int64_t ticks, DateTimeKind kind)
        : m_ticks(ticks)
        , m_kind(kind)
    {
    }

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

std::ostream& operator<<(std::ostream& out, const DateTime& value);

// ---------------------------------------------------------------- device clock and time zone

// Replaces the device clock read by DateTime::UtcNow (and Now). The function
// gives the current UTC time; its kind is replaced by Utc. An empty function
// restores the system clock. Main thread only; meant for tests and replays.
void SetDeviceClock(std::function<DateTime()> utcNow);

// Fixes the device time zone at a constant offset from UTC, in minutes east of
// UTC (Japan: 540), for ToLocalTime, ToUniversalTime and Now. std::nullopt
// restores the process's own time zone (TZ, daylight saving included).
void SetLocalUtcOffsetForTesting(std::optional<int> minutes);

} // namespace os
