/*
 * Pins down calendar dates and spans counted in 100 ns ticks from 1 January of year 1: field
 * conversion, arithmetic that stops at the calendar ends, zone conversion, and exact parsing and
 * formatting. Values compare by ticks alone, so the tests check the kind label in separate
 * expectations. The device clock and the fixed UTC offset are shared by the whole process; the
 * fixture resets both around each test, and conversions read them at the time of the call.
 * Expected results come from literal tables, from the C library's calendar, or from sending a
 * value through the reverse operation.
 */
#include "platform/os/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sections: calendar fields | arithmetic | time zone and device clock |
// ParseExact | Format.

namespace {

using os::DateTime;
using os::DateTimeKind;
using os::TimeSpan;

// Every test starts and ends with the real clock and the process time zone.
class DateTimeTest : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown keeps a test independent of whatever other code in the
    // same process left set.
    void SetUp() override
    {
        // An empty function means the system clock, not a clock that returns nothing.
        os::SetDeviceClock({});
        // With no fixed offset, conversions follow the process time zone again.
        os::SetLocalUtcOffsetForTesting(std::nullopt);
    }
    // Runs even when a fatal assertion ends the test body early. A clock that captured a local of
    // the test by reference must not stay installed once that local is gone.
    void TearDown() override
    {
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
    }
};

// Members stand in the order of the DateTime constructor's arguments, so a table row reads like a
// constructor call. They are plain ints so that a row can also hold values no calendar has, such
// as month 13 or hour -1.
struct Fields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int millisecond;
};

// Uses non-fatal checks, so one wrong value reports all its wrong fields together. It sees neither
// the kind nor the ticks below a millisecond; callers that care about those check them themselves.
void ExpectFields(const DateTime& value, const Fields& f)
{
    EXPECT_EQ(value.Year(), f.year) << value;
    EXPECT_EQ(value.Month(), f.month) << value;
    EXPECT_EQ(value.Day(), f.day) << value;
    EXPECT_EQ(value.Hour(), f.hour) << value;
    EXPECT_EQ(value.Minute(), f.minute) << value;
    EXPECT_EQ(value.Second(), f.second) << value;
    EXPECT_EQ(value.Millisecond(), f.millisecond) << value;
}

// ---------------------------------------------------------------- calendar fields

TEST_F(DateTimeTest, KnownInstantsHaveTheCommonTickCounts)
{
    // A default value is indistinguishable from midnight on 1 January of year 1, so tick 0 cannot
    // serve as a separate "not set" mark.
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime().Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // The literal backs up the named constant, so a wrong constant and equally wrong arithmetic
    // cannot agree with each other: 719,162 days of 864,000,000,000 ticks each.
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630'822'816'000'000'000);
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(DateTime::MinValue().Kind(), DateTimeKind::Unspecified);
    ExpectFields(DateTime::MinValue(), {1, 1, 1, 0, 0, 0, 0});
    ExpectFields(DateTime::MaxValue(), {9999, 12, 31, 23, 59, 59, 999});
    // A millisecond holds 10,000 ticks, so the last tick of the calendar lies 9,999 after the
    // start of its last millisecond.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9'999);
}

TEST_F(DateTimeTest, FieldsRoundTripThroughTheConstructor)
{
    // The rows sit on both sides of the leap rules: 100 and 1900 are common years, 400, 1600 and
    // 2000 are leap years. The 1969 row lies before the Unix epoch, where seconds counted from
    // 1970 are negative.
    const Fields cases[] = {
        {1, 1, 1, 0, 0, 0, 0},          {1, 12, 31, 23, 59, 59, 999},  {4, 2, 29, 12, 0, 0, 0},
        {100, 2, 28, 1, 2, 3, 4},       {400, 2, 29, 0, 0, 0, 1},      {1600, 2, 29, 6, 30, 0, 0},
        {1900, 2, 28, 23, 59, 59, 999}, {1900, 3, 1, 0, 0, 0, 0},      {1969, 12, 31, 23, 59, 59, 999},
        {2000, 2, 29, 4, 0, 0, 0},      {2024, 2, 29, 3, 59, 59, 500}, {9999, 12, 31, 23, 59, 59, 999},
    };
    for (const Fields& f : cases) {
        // The Local kind is only a label here: the fields must come back as given, with no zone
        // offset applied.
        const DateTime value(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, DateTimeKind::Local);
        EXPECT_EQ(value.Kind(), DateTimeKind::Local);
        ExpectFields(value, f);
    }
}

// The C library's UTC calendar (proleptic Gregorian in glibc) is an
// independent oracle for the date arithmetic over the whole range.
TEST_F(DateTimeTest, CalendarFieldsAgreeWithTheCLibraryAcrossTheRange)
{
    // 97 days are 13 weeks and 6 days, so the weekday shifts from step to step, while the extra
    // 3,671 seconds move the time of day on by 1:01:11.
    const int64_t stepSeconds = 86'400LL * 97 + 3'671; // odd step: visits every time of day and weekday
    const int64_t firstSeconds = (DateTime::MinTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    // The division drops the fraction of the last second, so the loop's upper bound is still
    // inside the calendar.
    const int64_t lastSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    int checked = 0;
    for (int64_t unix = firstSeconds; unix <= lastSeconds; unix += stepSeconds) {
        const time_t t = static_cast<time_t>(unix);
        std::tm tm{};
        // The checks in this loop are fatal, because one arithmetic error would otherwise be
        // reported many thousands of times.
        ASSERT_NE(gmtime_r(&t, &tm), nullptr);
        const DateTime value = DateTime::FromTicks(DateTime::UnixEpochTicks + unix * TimeSpan::TicksPerSecond);
        // The C structure counts years from 1900 and months and days of the year from 0, hence the
        // corrections here and below.
        ASSERT_EQ(value.Year(), tm.tm_year + 1900) << unix;
        ASSERT_EQ(value.Month(), tm.tm_mon + 1) << unix;
        ASSERT_EQ(value.Day(), tm.tm_mday) << unix;
        ASSERT_EQ(value.Hour(), tm.tm_hour) << unix;
        ASSERT_EQ(value.Minute(), tm.tm_min) << unix;
        ASSERT_EQ(value.Second(), tm.tm_sec) << unix;
        // The C library numbers Sunday as 0, so this also fixes the numeric values of the
        // DayOfWeek enumeration.
        ASSERT_EQ(static_cast<int>(value.DayOfWeek()), tm.tm_wday) << unix;
        ASSERT_EQ(value.DayOfYear(), tm.tm_yday + 1) << unix;
        // Going back from fields to ticks catches an error that the field getters alone would not
        // show. Milliseconds can be left out because each probe is a whole second.
        const DateTime rebuilt(value.Year(), value.Month(), value.Day(), value.Hour(), value.Minute(), value.Second());
        ASSERT_EQ(rebuilt.Ticks(), value.Ticks()) << unix;
        ++checked;
    }
    // Guards against a loop that passes by hardly running. The range of about 315.5 billion
    // seconds divided by a step of 8,384,471 gives roughly 37,600 probes.
    EXPECT_GT(checked, 30'000);
}

TEST_F(DateTimeTest, InvalidFieldsGiveMinValueAndNoTryCreate)
{
    // Each row has a single field out of range, so a row that is accepted points straight at the
    // check that let it through.
    const Fields cases[] = {
        {2023, 2, 29, 0, 0, 0, 0},   {2024, 2, 30, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},       {10000, 1, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0},    {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0},
        {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Fields& f : cases) {
        // Bad fields raise no error: the value becomes tick 0 and even loses the requested Utc
        // kind. Code that must tell bad input from a real first day of year 1 has to use
        // TryCreate, which returns an empty optional.
        const DateTime value(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, DateTimeKind::Utc);
        EXPECT_EQ(value.Ticks(), 0) << f.year << "-" << f.month << "-" << f.day;
        EXPECT_EQ(value.Kind(), DateTimeKind::Unspecified);
        EXPECT_FALSE(
            DateTime::TryCreate(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, DateTimeKind::Utc));
    }
    const std::optional<DateTime> valid = DateTime::TryCreate(2024, 2, 29, 4, 1, 0, 0, DateTimeKind::Utc);
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->Kind(), DateTimeKind::Utc);
    ExpectFields(*valid, {2024, 2, 29, 4, 1, 0, 0});
}

TEST_F(DateTimeTest, LeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2100 divide by 100 but not by 400 and so are common years; 2000 and 400 divide by
    // 400 and are leap years.
    for (const Case c : {Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true}, Case{2100, false},
                         Case{400, true}, Case{4, true}, Case{1, false}}) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2024, 1), 31);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 12), 31);
    // An impossible month or year has 0 days. It is not clamped to a neighbouring month, so a day
    // check against this length rejects any day from 1 upwards.
    EXPECT_EQ(DateTime::DaysInMonth(2024, 0), 0);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);
}

TEST_F(DateTimeTest, DateAndTimeOfDaySplitAValue)
{
    const DateTime value(2024, 2, 29, 4, 1, 2, 345, DateTimeKind::Local);
    // This equality ignores the kind, so the next line is what proves that cutting off the time
    // keeps the Local label.
    EXPECT_EQ(value.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(value.Date().Kind(), DateTimeKind::Local);
    // The comparison is exact to the tick: 1 minute and 2.345 seconds are 62.345 seconds, which
    // FromSeconds must turn into 623,450,000 ticks despite the binary fraction.
    EXPECT_EQ(value.TimeOfDay(), TimeSpan::FromHours(4) + TimeSpan::FromSeconds(62.345));
    EXPECT_EQ(value.DayOfWeek(), os::DayOfWeek::Thursday);
    EXPECT_EQ(value.DayOfYear(), 60);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
}

// ---------------------------------------------------------------- arithmetic

TEST_F(DateTimeTest, AddMonthsClampsTheDayToTheTargetMonth)
{
    struct Case {
        DateTime from;
        int months;
        DateTime expected;
    };
    // The month moves first and the day is cut to fit afterwards. 31 January 2024 plus 13 months
    // lands in February 2025 and becomes the 28th; minus 25 months lands in December 2021, where
    // the 31st can stay.
    const Case cases[] = {
        {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},  {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
        {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)}, {DateTime(2024, 5, 31), 1, DateTime(2024, 6, 30)},
        {DateTime(2024, 12, 15), 1, DateTime(2025, 1, 15)}, {DateTime(2024, 1, 15), -1, DateTime(2023, 12, 15)},
        {DateTime(2024, 1, 31), 13, DateTime(2025, 2, 28)}, {DateTime(2024, 1, 31), -25, DateTime(2021, 12, 31)},
        {DateTime(2024, 2, 29), 0, DateTime(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.AddMonths(c.months), c.expected) << c.from << " + " << c.months;
    }
    const DateTime withTime(2024, 1, 31, 23, 59, 58, 7, DateTimeKind::Utc);
    const DateTime moved = withTime.AddMonths(1);
    ExpectFields(moved, {2024, 2, 29, 23, 59, 58, 7});
    EXPECT_EQ(moved.Kind(), DateTimeKind::Utc);
    // Month arithmetic rebuilds the date, so the ticks below a millisecond have to be carried over
    // separately; the single added tick must survive the move.
    EXPECT_EQ(withTime.AddTicks(1).AddMonths(1).Ticks(), moved.Ticks() + 1);
}

// The day is clamped by the target year alone: 2028 and 1924 have a 29 February, while 2025 and
// 2100 do not. The result never spills over into March.
TEST_F(DateTimeTest, AddYearsMovesTwentyNinthOfFebruaryToTheTwentyEighth)
{
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(-100), DateTime(1924, 2, 29));
    EXPECT_EQ(DateTime(2000, 2, 29).AddYears(100), DateTime(2100, 2, 28));
}

TEST_F(DateTimeTest, FractionalAddsRoundToTheNearestTickAndKeepTheKind)
{
    const DateTime start(2024, 2, 29, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(start.AddSeconds(1.5).Ticks() - start.Ticks(), 15'000'000);
    // 0.00005 ms times 10,000 ticks per millisecond is 0.5 tick, which becomes 1; the 0.4 tick two
    // lines below becomes 0.
    EXPECT_EQ(start.AddMilliseconds(0.00005).Ticks() - start.Ticks(), 1); // half a tick rounds away from zero
    EXPECT_EQ(start.AddMilliseconds(-0.00005).Ticks() - start.Ticks(), -1);
    EXPECT_EQ(start.AddMilliseconds(0.00004).Ticks() - start.Ticks(), 0);
    EXPECT_EQ(start.AddHours(-9), DateTime(2024, 2, 28, 15, 0, 0));
    EXPECT_EQ(start.AddMinutes(90), DateTime(2024, 2, 29, 1, 30, 0));
    // 1.25 days are 30 hours, so midnight on the leap day becomes 06:00 on 1 March.
    EXPECT_EQ(start.AddDays(1.25), DateTime(2024, 3, 1, 6, 0, 0));
    EXPECT_EQ(start.AddSeconds(1.5).Kind(), DateTimeKind::Local);
    EXPECT_EQ(start.AddDays(-1).Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, MovesPastTheCalendarEndsSaturate)
{
    const DateTime utcMax = DateTime::MaxValue().SpecifyKind(DateTimeKind::Utc);
    // Saturation limits the ticks only; the value keeps its own kind, as the next line shows.
    EXPECT_EQ(utcMax.AddTicks(1), DateTime::MaxValue());
    EXPECT_EQ(utcMax.AddTicks(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(INT64_MIN), DateTime::MinValue());
    // The plain sum would overflow a signed 64-bit integer, which is undefined behaviour, so the
    // limit has to be found without first forming that sum.
    EXPECT_EQ(DateTime::MaxValue().AddTicks(INT64_MAX), DateTime::MaxValue());
    // This many ticks does not fit an integer, and converting such a double is undefined in C++.
    // The range must be tested while the amount is still a double.
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(-1e300), DateTime::MinValue());
    // A month beyond the end gives the last tick of the calendar, not the first day of the last
    // valid month.
    EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime(1, 1, 31).AddMonths(-1), DateTime::MinValue());
    // Adding 2024 to the largest int already overflows an int, before any conversion from years to
    // months.
    EXPECT_EQ(DateTime(2024, 1, 1).AddYears(INT32_MAX), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddYears(INT32_MIN), DateTime::MinValue());
    // The smallest 64-bit value has no positive counterpart, so subtraction cannot simply negate
    // the span and add it. Taking away a hugely negative span must still move forwards.
    EXPECT_EQ(DateTime(2024, 1, 1) - TimeSpan(INT64_MIN), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
}

TEST_F(DateTimeTest, SubtractionGivesSpansAndSpansMoveValues)
{
    // The kinds differ on purpose: subtraction uses raw ticks and converts no zone. From 28
    // February to 1 March 06:00 passes the leap day, which gives 2 days and 6 hours.
    const DateTime a(2024, 3, 1, 6, 0, 0, DateTimeKind::Utc);
    const DateTime b(2024, 2, 28, 0, 0, 0, DateTimeKind::Local);
    const TimeSpan span = a - b;
    EXPECT_EQ(span.Ticks(), (2 * 24 + 6) * TimeSpan::TicksPerHour);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 2.25);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 54.0);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 3240.0);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 194'400.0);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 194'400'000.0);
    // Days and Hours return the parts of the span, 2 and 6, whereas the Total getters above
    // express the whole span in one unit, such as 54 hours.
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 6);
    EXPECT_EQ((b - a), -span);
    EXPECT_EQ(b + span, a);
    EXPECT_EQ(a - span, b);

    // 3,661.5 seconds are 1 h 1 min 1.5 s. In a negative span each part carries the sign, so the
    // parts still add up to the whole.
    const TimeSpan negative = -TimeSpan::FromSeconds(3661.5);
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Minutes(), -1);
    EXPECT_EQ(negative.Seconds(), -1);
    EXPECT_EQ(negative.Milliseconds(), -500);
    // Span arithmetic also stops at the 64-bit limits and does not wrap round to the opposite
    // sign.
    EXPECT_EQ(TimeSpan(INT64_MAX) + TimeSpan(1), TimeSpan(INT64_MAX));
    EXPECT_EQ(TimeSpan(INT64_MIN) - TimeSpan(1), TimeSpan(INT64_MIN));
}

TEST_F(DateTimeTest, ComparisonsLookAtTicksOnly)
{
    const DateTime utc(2024, 1, 1, DateTimeKind::Utc);
    const DateTime local(2024, 1, 1, DateTimeKind::Local);
    // Equal ticks are equal values even when the labels mean different moments, so callers must
    // bring both sides to one kind before comparing real instants.
    EXPECT_EQ(utc, local);
    EXPECT_FALSE(utc != local);
    EXPECT_LT(utc, local.AddTicks(1));
    EXPECT_GT(utc.AddTicks(1), local);
    EXPECT_LE(utc, local);
    EXPECT_EQ(utc.SpecifyKind(DateTimeKind::Local).Kind(), DateTimeKind::Local);
    // SpecifyKind changes the label and leaves the ticks alone; ToLocalTime and ToUniversalTime
    // are the calls that shift them.
    EXPECT_EQ(utc.SpecifyKind(DateTimeKind::Local).Ticks(), utc.Ticks());
}

// ---------------------------------------------------------------- time zone and device clock

TEST_F(DateTimeTest, FixedOffsetConvertsBetweenUtcAndLocal)
{
    struct Case {
        int offsetMinutes;
        DateTime utc;
        DateTime local;
    };
    // Local time is UTC plus the offset. 540 minutes take 20:00 on 31 December to 05:00 in the
    // next year; -330 minutes take 02:00 on 1 March back to 20:30 on the leap day.
    const Case cases[] = {
        {540, DateTime(2024, 12, 31, 20, 0, 0), DateTime(2025, 1, 1, 5, 0, 0)},
        {-330, DateTime(2024, 3, 1, 2, 0, 0), DateTime(2024, 2, 29, 20, 30, 0)},
        {0, DateTime(2024, 6, 1, 12, 0, 0), DateTime(2024, 6, 1, 12, 0, 0)},
    };
    for (const Case& c : cases) {
        os::SetLocalUtcOffsetForTesting(c.offsetMinutes);
        // The table values carry no kind, so each is labelled before it is converted; the label
        // decides whether the offset applies.
        const DateTime local = c.utc.SpecifyKind(DateTimeKind::Utc).ToLocalTime();
        EXPECT_EQ(local, c.local) << c.offsetMinutes;
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        const DateTime utc = c.local.SpecifyKind(DateTimeKind::Local).ToUniversalTime();
        EXPECT_EQ(utc, c.utc) << c.offsetMinutes;
        EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    }
}

TEST_F(DateTimeTest, UnspecifiedCountsAsTheZoneBeingConvertedFrom)
{
    os::SetLocalUtcOffsetForTesting(540);
    const DateTime fields(2024, 2, 29, 12, 0, 0);
    // Already in the target kind: unchanged.
    EXPECT_EQ(fields.SpecifyKind(DateTimeKind::Local).ToLocalTime(), fields);
    EXPECT_EQ(fields.SpecifyKind(DateTimeKind::Utc).ToUniversalTime(), fields);
    // Unspecified counts as UTC on the way to local and as local on the way to UTC.
    EXPECT_EQ(fields.ToLocalTime(), fields.AddHours(9));
    EXPECT_EQ(fields.ToLocalTime().Kind(), DateTimeKind::Local);
    // The same unlabelled noon moves in opposite directions: to 21:00 on the way to local and to
    // 03:00 on the way to UTC. Converting it without knowing its zone can therefore shift it the
    // wrong way.
    EXPECT_EQ(fields.ToUniversalTime(), fields.AddHours(-9));
    EXPECT_EQ(fields.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // The fraction of a second travels along.
    EXPECT_EQ(fields.AddTicks(1234).SpecifyKind(DateTimeKind::Utc).ToLocalTime().Ticks(),
              fields.AddHours(9).AddTicks(1234).Ticks());
}

// Uses a POSIX TZ rule (no zone database needed) to exercise the process's
// own time zone, daylight saving included.
TEST_F(DateTimeTest, ProcessTimeZoneFollowsDaylightSaving)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. The empty optional
    // keeps "not set" apart from "set to an empty string".
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    // POSIX offsets count westwards, so the 5 means UTC minus 5 hours. Daylight saving, UTC minus
    // 4, runs from the second Sunday in March to the first Sunday in November.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // Makes the C library reread TZ; localtime_r is not required to do so by itself.
    tzset();

    const DateTime winterUtc(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    const DateTime summerUtc(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2024, 1, 15, 7, 0, 0));
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 1, 8, 0, 0));
    // The way back has to work out from the local time itself whether daylight saving applies: 5
    // hours are added in January and 4 in July.
    EXPECT_EQ(DateTime(2024, 1, 15, 7, 0, 0, DateTimeKind::Local).ToUniversalTime(), winterUtc);
    EXPECT_EQ(DateTime(2024, 7, 1, 8, 0, 0, DateTimeKind::Local).ToUniversalTime(), summerUtc);
    // A fixed offset wins over the process zone, and clearing it brings the zone back.
    os::SetLocalUtcOffsetForTesting(540);
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 1, 21, 0, 0));
    os::SetLocalUtcOffsetForTesting(std::nullopt);
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 1, 8, 0, 0));

    // The fixture does not restore TZ, so the test does. The checks above are non-fatal so that a
    // failure still reaches this point and later tests do not run in the wrong zone.
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(DateTimeTest, InjectedClockDrivesUtcNowAndNow)
{
    DateTime fixed(2024, 2, 29, 19, 1, 0, DateTimeKind::Unspecified);
    // Capturing by reference lets the test move the clock by assigning to the variable, without
    // installing a new function.
    os::SetDeviceClock([&fixed] { return fixed; });
    os::SetLocalUtcOffsetForTesting(540);

    EXPECT_EQ(DateTime::UtcNow(), fixed);
    // The injected value is Unspecified, so the Utc label must come from UtcNow itself.
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // 19:01 UTC on the leap day plus 9 hours is 04:01 on 1 March.
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 3, 1, 4, 1, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    fixed = fixed.AddSeconds(30);
    // The clock function is asked again on each call; a stored first reading would miss the 30
    // seconds.
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 2, 29, 19, 1, 30));
}

TEST_F(DateTimeTest, EmptyClockRestoresTheSystemClock)
{
    // A clock far in the past goes in first, so a reset that does nothing would show up as a gap
    // of years.
    os::SetDeviceClock([] { return DateTime(2001, 1, 1); });
    os::SetDeviceClock({});
    const int64_t systemSeconds = static_cast<int64_t>(std::time(nullptr));
    const int64_t utcNowSeconds = (DateTime::UtcNow().Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    // The two clocks are read one after the other, so a minute of slack covers a slow machine
    // while still ruling out the clock from 2001.
    EXPECT_NEAR(static_cast<double>(utcNowSeconds), static_cast<double>(systemSeconds), 60.0);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
}

// ---------------------------------------------------------------- ParseExact

TEST_F(DateTimeTest, ParseExactReadsTheSupportedSpecifiers)
{
    struct Case {
        const char* text;
        const char* format;
        Fields expected;
        int64_t extraTicks;
    };
    // Fields missing from the format fall back to year 1, month 1, day 1 and midnight. A single
    // letter takes one or two digits, a repeated field is accepted if both readings agree, and the
    // T counts as plain text even without quotes.
    const Case cases[] = {
        {"2024/02/29 04:01:00", "yyyy/MM/dd HH:mm:ss", {2024, 2, 29, 4, 1, 0, 0}, 0},
        {"20240229040100", "yyyyMMddHHmmss", {2024, 2, 29, 4, 1, 0, 0}, 0},
        {"9999/12/31", "yyyy/MM/dd", {9999, 12, 31, 0, 0, 0, 0}, 0},
        {"3/7 4:5:6", "M/d H:m:s", {1, 3, 7, 4, 5, 6, 0}, 0},
        {"12/31 23:59:59", "M/d H:m:s", {1, 12, 31, 23, 59, 59, 0}, 0},
        {"12:34:56.789", "HH:mm:ss.fff", {1, 1, 1, 12, 34, 56, 789}, 0},
        {"56.1234567", "ss.fffffff", {1, 1, 1, 0, 0, 56, 123}, 4'567},
        {"56.5", "ss.f", {1, 1, 1, 0, 0, 56, 500}, 0},
        {"2024-01-02T03:04:05", "yyyy-MM-dd'T'HH:mm:ss", {2024, 1, 2, 3, 4, 5, 0}, 0},
        {"2024-01-02T03:04:05", "yyyy-MM-ddTHH:mm:ss", {2024, 1, 2, 3, 4, 5, 0}, 0},
        {"at 2024 year", "\"at\" yyyy 'year'", {2024, 1, 1, 0, 0, 0, 0}, 0},
        {"d2024", "\\dyyyy", {2024, 1, 1, 0, 0, 0, 0}, 0},
        {"7", "%d", {1, 1, 7, 0, 0, 0, 0}, 0},
        {"2024 2024", "yyyy yyyy", {2024, 1, 1, 0, 0, 0, 0}, 0},
        {"", "", {1, 1, 1, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> parsed = DateTime::ParseExact(c.text, c.format, DateTimeKind::Utc);
        ASSERT_TRUE(parsed) << '"' << c.text << "\" with \"" << c.format << '"';
        ExpectFields(*parsed, c.expected);
        // The expected fields stop at milliseconds, so the rest is checked here: .1234567 seconds
        // are 123 ms and 4,567 ticks.
        EXPECT_EQ(parsed->Ticks() % TimeSpan::TicksPerMillisecond, c.extraTicks) << c.text;
        EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
    }
}

// Formats of one length, taken in turns and then back the other way, more of
// them than a reader would keep at once: each reading follows its own format.
TEST_F(DateTimeTest, ParseExactFollowsEachFormatWhenFormatsAlternate)
{
    struct Case {
        const char* format;
        Fields expected;
    };
    // All six formats fit the same ten digits but give different dates, so a reading made with the
    // wrong format would succeed with wrong fields. For example, 0304050607 is year 304 under the
    // first format and 3 April 506 under the third.
    const Case cases[] = {
        {"yyyyMMddHH", {304, 5, 6, 7, 0, 0, 0}}, {"yyyyddMMHH", {304, 6, 5, 7, 0, 0, 0}},
        {"ddMMyyyyHH", {506, 4, 3, 7, 0, 0, 0}}, {"MMddyyyyHH", {506, 3, 4, 7, 0, 0, 0}},
        {"HHddMMyyyy", {607, 5, 4, 3, 0, 0, 0}}, {"yyyyMMddmm", {304, 5, 6, 0, 7, 0, 0}},
    };
    const std::string text = "0304050607";
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) {
            // The middle round runs backwards, so at each turn the format used last comes up again
            // at once, while the others come back after gaps of different lengths.
            const Case& c = cases[round == 1 ? 5 - i : i];
            const std::optional<DateTime> parsed = DateTime::ParseExact(text, c.format, DateTimeKind::Utc);
            ASSERT_TRUE(parsed) << c.format << " in round " << round;
            ExpectFields(*parsed, c.expected);
            EXPECT_EQ(parsed->Format(c.format), text) << c.format;
        }
    }
}

TEST_F(DateTimeTest, ParseExactLabelsTheResultWithTheGivenKind)
{
    // The kind is attached without any conversion, so the same text gives equal ticks for all
    // three kinds.
    for (const DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        const std::optional<DateTime> parsed = DateTime::ParseExact("20240229", "yyyyMMdd", kind);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->Kind(), kind);
        EXPECT_EQ(*parsed, DateTime(2024, 2, 29));
    }
}

TEST_F(DateTimeTest, ParseExactRefusesWhatDoesNotMatchExactly)
{
    struct Case {
        const char* text;
        const char* format;
        const char* why;
    };
    // Matching covers the whole text: spaces at either end, missing digits and leftovers all
    // refuse it. "123" with "M" fails because the field takes two digits at most, which leaves the
    // 3 over.
    const Case cases[] = {
        {"2024/02/30 00:00:00", "yyyy/MM/dd HH:mm:ss", "no 30 February"},
        {"2023/02/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "no 29 February in a common year"},
        {"2024/13/01 00:00:00", "yyyy/MM/dd HH:mm:ss", "month 13"},
        {"2024/01/01 24:00:00", "yyyy/MM/dd HH:mm:ss", "hour 24"},
        {"2024/01/01 00:60:00", "yyyy/MM/dd HH:mm:ss", "minute 60"},
        {"2024/01/01 00:00:60", "yyyy/MM/dd HH:mm:ss", "second 60"},
        {"0000/01/01 00:00:00", "yyyy/MM/dd HH:mm:ss", "year 0"},
        {"2024/2/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "MM needs two digits"},
        {"24/02/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "yyyy needs four digits"},
        {"20240/02/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "five-digit year"},
        {"2024/02/29 00:00:00 ", "yyyy/MM/dd HH:mm:ss", "trailing text"},
        {" 2024/02/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "leading space"},
        {"2024/02/29", "yyyy/MM/dd HH:mm:ss", "text ends early"},
        {"2024-02-29 00:00:00", "yyyy/MM/dd HH:mm:ss", "wrong separator"},
        {"2O24/02/29 00:00:00", "yyyy/MM/dd HH:mm:ss", "letter in a number"},
        {"123", "M", "M takes at most two digits"},
        {"56.12", "ss.fff", "fff needs three digits"},
        {"", "yyyy", "empty text"},
        {"0", "yyyy/MM/dd HH:mm:ss", "a lone zero"},
        {"2024 2025", "yyyy yyyy", "a field given twice disagrees"},
        {"24/02/29", "yy/MM/dd", "two-digit years are not supported"},
        {"Feb", "MMM", "month names are not supported"},
        {"04", "hh", "12-hour clock is not supported"},
        {"at", "'at", "unterminated quote"},
        {"x", "x\\", "backslash at the end"},
    };
    for (const Case& c : cases) {
        // A refusal is an empty optional, unlike the constructor, which turns bad fields into tick
        // 0.
        EXPECT_FALSE(DateTime::ParseExact(c.text, c.format, DateTimeKind::Utc)) << c.why;
    }
}

// ---------------------------------------------------------------- Format

TEST_F(DateTimeTest, FormatWritesTheSupportedSpecifiers)
{
    // 789 ms and 1,234 ticks make the fraction .7891234, a different digit in nearly every place,
    // so a shifted digit is visible.
    const DateTime value = DateTime(2024, 3, 7, 4, 5, 6, 789).AddTicks(1234);
    struct Case {
        const char* format;
        const char* expected;
    };
    // Fractions are cut, not rounded: "f" writes 7 for .789. A backslash makes the next letter
    // plain text, % introduces a one-letter specifier, and letters without a supported meaning, as
    // in "tt yy", are copied through.
    const Case cases[] = {
        {"yyyy/MM/dd HH:mm:ss", "2024/03/07 04:05:06"},
        {"yyyyMMddHHmmss", "20240307040506"},
        {"M/d H:m:s", "3/7 4:5:6"},
        {"fff", "789"},
        {"f", "7"},
        {"fffffff", "7891234"},
        {"'at' HH\"h\"", "at 04h"},
        {"\\d%d", "d7"},
        {"yyyy-MM-ddTHH", "2024-03-07T04"},
        {"tt yy", "tt yy"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value.Format(c.format), c.expected) << c.format;
    }
    // Four letters pad the year with zeros to four digits, which is also the width that ParseExact
    // demands.
    EXPECT_EQ(DateTime(5, 1, 2).Format("yyyy/M/d"), "0005/1/2");
    EXPECT_EQ(DateTime(2024, 12, 31, 23, 59, 59).Format("M/d H:m:s"), "12/31 23:59:59");
}

TEST_F(DateTimeTest, FormatThenParseGivesTheValueBack)
{
    // Seven fraction digits are needed to keep every tick. The second format can do without
    // separators because its fields have fixed widths; the third has fields of one or two digits
    // and relies on the spaces.
    const char* formats[] = {"yyyy/MM/dd HH:mm:ss.fffffff", "yyyyMMddHHmmssfffffff", "yyyy M d H m s fffffff"};
    // The 42 extra ticks must be written as 0000042, so losing the leading zeros would change the
    // value; the maximum exercises a fraction of all nines.
    const DateTime values[] = {DateTime::MinValue(), DateTime::MaxValue(), DateTime(2024, 2, 29, 4, 1, 0).AddTicks(42),
                               DateTime(1969, 12, 31, 23, 59, 59, 999)};
    for (const char* format : formats) {
        for (const DateTime& value : values) {
            const std::optional<DateTime> parsed = DateTime::ParseExact(value.Format(format), format,
                                                                        DateTimeKind::Utc);
            ASSERT_TRUE(parsed) << value << " with " << format;
            // Only ticks are compared, because the formatted text carries no kind and the parser
            // attaches the one it is given.
            EXPECT_EQ(parsed->Ticks(), value.Ticks()) << format;
        }
    }
}

} // namespace
