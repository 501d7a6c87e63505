/*
 * Checks the date utilities from two sides: a server clock that runs on real time, and conversions
 * between Unix seconds, 14-digit numbers, text, Japan time and game days. The clock tests set the
 * engine's real time by hand, then hand over a server time, then move real time on, because the
 * estimate is the last server time plus the real seconds since it was given. The conversion tests
 * mostly walk a table of inputs and expected results. The clock, debug time, device clock and
 * local offset are process-wide, so the fixture puts them back before and after each test.
 */
#include "core/date_time_utility.h"
#include "core/trell_date_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/engine/time.h"

// Sections: server clock | unix seconds and 14-digit numbers | text parsing |
// Japan time and offsets | age | debug clock and reset | game days.

namespace {

using os::DateTime;
using os::DateTimeKind;
using QX::ZLUtil::DateTimeUtility;

// 2024-02-29 04:01:00 UTC.
constexpr int64_t kLeapDayUnix = 1'709'179'260;

// Builds expected values labelled as UTC. Comparing two date-times with == does not look at the
// kind, since a UTC and a Local result below both equal values built without one. That is why the
// kind gets its own check wherever it matters.
DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

// The utility keeps its state in statics, so a server time or debug time set by one test would
// leak into the next. Restoring on both sides protects these tests from earlier ones and later
// suites from these.
class DateTimeUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    // Undoes the state these tests change: the utility's cached times, the engine's real time, the
    // device clock and the local offset. A test that starts to change another global needs its
    // reset here.
    static void Restore()
    {
        DateTimeUtility::ResetForTesting();
        engine::MutableTimeState().realtime = 0.0;
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
    }
    // Sets the absolute number of seconds, not a step forward. Nothing waits for real time to
    // pass, so a test can jump by hours at once.
    static void SetRealtime(double seconds) { engine::MutableTimeState().realtime = seconds; }
};

// ---------------------------------------------------------------- server clock

TEST_F(DateTimeUtilityTest, ServerTimeAdvancesWithWholeSecondsOfRealTime)
{
    // Start moments with and without an exact float form.
    for (const double start : {0.0, 12.5, 1000.25, 86'400.5, 3'600.1}) {
        // Take 3'600.1: rounded to single precision it is about 3'600.100098. If the stamp were
        // rounded so while the clock stayed in double precision, 3.0 elapsed seconds would come
        // out as 2.9999 and be cut to 2.
        SetRealtime(start);
        DateTimeUtility::SetServerTime(kLeapDayUnix);
        EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix) << start;
        // The fraction is cut, not rounded: 2.9 elapsed seconds count as 2.
        SetRealtime(start + 2.9);
        EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix + 2) << start;
        SetRealtime(start + 3.0);
        EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix + 3) << start;
        SetRealtime(start + 3'600.0);
        EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix + 3'600) << start;
    }
}

TEST_F(DateTimeUtilityTest, EachServerTimeReplacesTheLastWithoutSmoothing)
{
    SetRealtime(10.0);
    DateTimeUtility::SetServerTime(kLeapDayUnix);
    SetRealtime(20.0);
    DateTimeUtility::SetServerTime(kLeapDayUnix - 100); // the server went back
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix - 100);
    // The second call replaced the stamp as well as the time: 25.5 - 20.0 is 5.5, so 5 seconds go
    // on top of -100. Counting from the first stamp at 10.0 would give -85.
    SetRealtime(25.5);
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix - 95);
}

TEST_F(DateTimeUtilityTest, WithoutServerTimeTheEstimateIsUptimeSince1970)
{
    // With no server time the base and the stamp are both zero, so the estimate is the real time
    // alone. 125 whole seconds are 2 minutes 5 seconds, which the 14-digit form shows as 00:02:05
    // on 1 January 1970.
    SetRealtime(125.7);
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), 125);
    EXPECT_EQ(DateTimeUtility::GetServerTimeYyyymmddhhmmss(), 19'700'101'000'205);
}

TEST_F(DateTimeUtilityTest, ServerTimeAsFourteenDigits)
{
    SetRealtime(50.0);
    DateTimeUtility::SetServerTime(kLeapDayUnix);
    EXPECT_EQ(DateTimeUtility::GetServerTimeYyyymmddhhmmss(), 20'240'229'040'100);
    // 04:01:00 plus 20 hours 59 minutes is 25:00:00, thus 01:00:00 on the next day. That day is 1
    // March because 29 February was the leap day, and the extra half second is dropped.
    SetRealtime(50.0 + 20 * 3'600 + 59 * 60 + 0.5); // past midnight into 1 March
    EXPECT_EQ(DateTimeUtility::GetServerTimeYyyymmddhhmmss(), 20'240'301'010'000);
}

TEST_F(DateTimeUtilityTest, ServerClockIgnoresTheDeviceClock)
{
    // The two clocks are set years apart, so a mix-up would show at once: GetNowUTC follows the
    // device clock, while the server estimate depends on the server time and the engine's real
    // time.
    os::SetDeviceClock([] { return Utc(2030, 1, 1); });
    DateTimeUtility::SetServerTime(kLeapDayUnix);
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix);
    EXPECT_EQ(DateTimeUtility::GetNowUTC(), Utc(2030, 1, 1));
    EXPECT_EQ(DateTimeUtility::GetNowUTC().Kind(), DateTimeKind::Utc);
}

// ---------------------------------------------------------------- unix seconds and 14-digit numbers

TEST_F(DateTimeUtilityTest, UnixEpochIsUtcMidnightOf1970)
{
    // The right side carries no UTC label, so this line proves the fields only and the next one
    // proves the kind.
    EXPECT_EQ(DateTimeUtility::UNIX_EPOCH, DateTime(1970, 1, 1));
    EXPECT_EQ(DateTimeUtility::UNIX_EPOCH.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeUtility::TIME_DIFF_JST_FROM_UTC, 9);
}

TEST_F(DateTimeUtilityTest, UnixSecondsAndDateTimesConvertBothWays)
{
    struct Case {
        int64_t unix;
        DateTime utc;
        int64_t digits;
    };
    // The rows cover the edges: one second before the epoch, the last and first seconds of the
    // calendar, and 2'147'483'648, one more than a signed 32-bit number can hold. Year 1 gives
    // 10'101'000'000 because a number cannot keep the leading zeros of 00010101000000.
    const Case cases[] = {
        {0, Utc(1970, 1, 1), 19'700'101'000'000},
        {kLeapDayUnix, Utc(2024, 2, 29, 4, 1, 0), 20'240'229'040'100},
        {-1, Utc(1969, 12, 31, 23, 59, 59), 19'691'231'235'959},
        {253'402'300'799, Utc(9999, 12, 31, 23, 59, 59), 99'991'231'235'959},
        {-62'135'596'800, Utc(1, 1, 1), 10'101'000'000},
        {2'147'483'648, Utc(2038, 1, 19, 3, 14, 8), 20'380'119'031'408},
    };
    for (const Case& c : cases) {
        const DateTime utc = DateTimeUtility::UnixTimeUTCToDateTimeUTC(c.unix);
        EXPECT_EQ(utc, c.utc) << c.unix;
        EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
        // Feeding the result straight back shows that no second is lost in either direction, even
        // at the calendar's ends.
        EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(utc), c.unix);
        EXPECT_EQ(DateTimeUtility::GetTimeYyyymmddhhmmss(c.unix), c.digits) << c.unix;
    }
}

TEST_F(DateTimeUtilityTest, UnixSecondsBeyondTheCalendarSaturate)
{
    // Scaling these seconds to a finer unit would overflow 64 bits, so the range has to be limited
    // before such a multiplication. Both ends clamp to the nearest valid date-time, and the
    // clamped maximum still carries the UTC label.
    EXPECT_EQ(DateTimeUtility::UnixTimeUTCToDateTimeUTC(INT64_MAX), DateTime::MaxValue());
    EXPECT_EQ(DateTimeUtility::UnixTimeUTCToDateTimeUTC(INT64_MIN), DateTime::MinValue());
    EXPECT_EQ(DateTimeUtility::UnixTimeUTCToDateTimeUTC(INT64_MAX).Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeUtilityTest, UnixSecondsToDeviceLocalTime)
{
    // The offset is in minutes: 540 is nine hours, which moves 04:01 to 13:01. The later -300 is
    // five hours back, so the epoch falls on the evening before.
    os::SetLocalUtcOffsetForTesting(540);
    const DateTime local = DateTimeUtility::UnixTimeUTCToDateTimeLocal(kLeapDayUnix);
    EXPECT_EQ(local, DateTime(2024, 2, 29, 13, 1, 0));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    os::SetLocalUtcOffsetForTesting(-300);
    EXPECT_EQ(DateTimeUtility::UnixTimeUTCToDateTimeLocal(0), DateTime(1969, 12, 31, 19, 0, 0));
}

TEST_F(DateTimeUtilityTest, OnlyUtcValuesHaveUnixSeconds)
{
    // The same fields are labelled in three ways, so the kind alone decides the result. Zero is
    // also the true answer for the epoch, so a caller cannot tell from it whether the value was
    // refused.
    const DateTime fields(2024, 2, 29, 4, 1, 0);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(fields.SpecifyKind(DateTimeKind::Utc)), kLeapDayUnix);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(fields.SpecifyKind(DateTimeKind::Local)), 0);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(fields.SpecifyKind(DateTimeKind::Unspecified)), 0);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(DateTime()), 0) << "the default date-time is not UTC";
}

TEST_F(DateTimeUtilityTest, UnixSecondsTruncateTowardZero)
{
    const DateTime epoch = DateTimeUtility::UNIX_EPOCH;
    // 1.9 seconds become 1 and -1.9 become -1, where rounding down would give -2. So 0 covers
    // moments just before the epoch as well as just after it, as the single tick shows.
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(epoch.AddMilliseconds(1'900)), 1);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(epoch.AddMilliseconds(-1'900)), -1);
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(epoch.AddTicks(-1)), 0);
}

// ---------------------------------------------------------------- text parsing

TEST_F(DateTimeUtilityTest, StringToDateTimeParsesOrFallsBack)
{
    struct Case {
        // An absent optional stands for null text, which is not the same as empty text: empty
        // gives the epoch, null gives the minimum date-time.
        std::optional<std::string_view> text;
        std::optional<std::string_view> format;
        DateTime expected;
        DateTimeKind kind;
        const char* why;
    };
    const DateTime leapDay = Utc(2024, 2, 29, 4, 1, 0);
    // There are three outcomes. Text that fits the format is labelled UTC, empty text or "0" gives
    // the epoch whatever the format, and the rest gives the minimum date-time with kind
    // Unspecified. That kind is how a caller can tell a failure from a real year 1 value. The row
    // with .789 expects exactly 12:34:56, so a parsed fraction is dropped.
    const Case cases[] = {
        {"2024/02/29 04:01:00", std::nullopt, leapDay, DateTimeKind::Utc, "default format"},
        {"2024/02/29 04:01:00", "", leapDay, DateTimeKind::Utc, "empty format means the default"},
        {"20240229040100", "yyyyMMddHHmmss", leapDay, DateTimeKind::Utc, "digits format"},
        {"12:34:56.789", "HH:mm:ss.fff", Utc(1, 1, 1, 12, 34, 56), DateTimeKind::Utc, "missing date fields are lowest"},
        {"0", std::nullopt, DateTimeUtility::UNIX_EPOCH, DateTimeKind::Utc, "\"0\" is the epoch"},
        {"", std::nullopt, DateTimeUtility::UNIX_EPOCH, DateTimeKind::Utc, "empty text is the epoch"},
        {"0", "yyyyMMdd", DateTimeUtility::UNIX_EPOCH, DateTimeKind::Utc, "\"0\" with any format"},
        {"20240229040100", std::nullopt, DateTime::MinValue(), DateTimeKind::Unspecified, "another format"},
        {"2024/02/30 00:00:00", std::nullopt, DateTime::MinValue(), DateTimeKind::Unspecified, "no such date"},
        {"00", std::nullopt, DateTime::MinValue(), DateTimeKind::Unspecified, "only exactly \"0\" is the epoch"},
        {std::nullopt, std::nullopt, DateTime::MinValue(), DateTimeKind::Unspecified, "null text"},
        {std::nullopt, "yyyyMMdd", DateTime::MinValue(), DateTimeKind::Unspecified, "null text with a format"},
    };
    for (const Case& c : cases) {
        const DateTime parsed = DateTimeUtility::StringToDateTimeKindOfUTC(c.text, c.format);
        // Ticks are compared so that a leftover fraction of a second would fail the row.
        EXPECT_EQ(parsed.Ticks(), c.expected.Ticks()) << c.why;
        EXPECT_EQ(parsed.Kind(), c.kind) << c.why;
    }
}

TEST_F(DateTimeUtilityTest, UtcStringToUnixTimeGivesZeroForNoTime)
{
    struct Case {
        std::optional<std::string_view> text;
        std::optional<std::string_view> format;
        int64_t expected;
    };
    // Text that cannot be parsed must give 0, not the -62'135'596'800 that the minimum date-time
    // stands for. Real times before 1970 still come through as negative numbers, as the row with
    // -1 shows.
    const Case cases[] = {
        {"2024/02/29 04:01:00", std::nullopt, kLeapDayUnix},
        {"20240229040100", "yyyyMMddHHmmss", kLeapDayUnix},
        {"1969/12/31 23:59:59", std::nullopt, -1},
        {"0", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"garbage", std::nullopt, 0},
        {std::nullopt, std::nullopt, 0},
        // The minimum date-time itself is read as "no time" as well.
        {"0001/01/01 00:00:00", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // Reading an empty optional is undefined behaviour, so null text is replaced by a marker
        // in the failure message.
        EXPECT_EQ(DateTimeUtility::UTCStringToUnixTime(c.text, c.format), c.expected)
            << (c.text ? std::string(*c.text) : std::string("(null)"));
    }
}

TEST_F(DateTimeUtilityTest, DateTimeToKindOfUtcRelabelsWithoutConverting)
{
    // The device offset is nine hours so that a real conversion would be visible: it would turn
    // 04:01 into 19:01 on the day before. The expected fields stay as they were and just the 345
    // milliseconds go.
    os::SetLocalUtcOffsetForTesting(540);
    const DateTime local = DateTime(2024, 2, 29, 4, 1, 2, 345, DateTimeKind::Local);
    const DateTime utc = DateTimeUtility::DateTimeToDateTimeKindOfUTC(local);
    EXPECT_EQ(utc, Utc(2024, 2, 29, 4, 1, 2)) << "same fields, fraction dropped";
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeUtility::DateTimeToDateTimeKindOfUTC(DateTime()), DateTime());
    EXPECT_EQ(DateTimeUtility::DateTimeToDateTimeKindOfUTC(DateTime()).Kind(), DateTimeKind::Utc);
}

// ---------------------------------------------------------------- Japan time and offsets

TEST_F(DateTimeUtilityTest, JapanTimeMovesTheValueAndKeepsTheKind)
{
    // 20:00 plus nine hours passes midnight into the leap day. The result holds Japan time but is
    // still labelled UTC, so the kind does not show that the shift was done. Shifting it again, or
    // taking its Unix seconds, would be nine hours off.
    const DateTime utc = Utc(2024, 2, 28, 20, 0, 0);
    const DateTime jst = DateTimeUtility::JSTDateTimeFromUTC(utc);
    EXPECT_EQ(jst, DateTime(2024, 2, 29, 5, 0, 0));
    EXPECT_EQ(jst.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeUtility::UTCDateTimeFromJST(jst), utc);

    // The way back does not look at the label either: a Local value also loses exactly nine hours
    // and stays Local.
    const DateTime localJst(2024, 3, 1, 3, 0, 0, DateTimeKind::Local);
    const DateTime back = DateTimeUtility::UTCDateTimeFromJST(localJst);
    EXPECT_EQ(back, DateTime(2024, 2, 29, 18, 0, 0));
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeUtilityTest, SubtractTimeDiffTakesHoursOff)
{
    // A positive number moves the time back and a negative one moves it forward: 02:00 less 9 is
    // 17:00 on the day before, and less -3 is 05:00.
    const DateTime start = Utc(2024, 3, 1, 2, 0, 0);
    EXPECT_EQ(DateTimeUtility::SubtractTimeDiff(start, 9), Utc(2024, 2, 29, 17, 0, 0));
    EXPECT_EQ(DateTimeUtility::SubtractTimeDiff(start, -3), Utc(2024, 3, 1, 5, 0, 0));
    EXPECT_EQ(DateTimeUtility::SubtractTimeDiff(start, 0), start);
    EXPECT_EQ(DateTimeUtility::SubtractTimeDiff(start, 9).Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeUtilityTest, CreateUtcFromParamAppliesTheFieldsOffset)
{
    const DateTime plain = DateTimeUtility::CreateUTCFromParam(2024, 2, 29, 4, 1, 0, 0);
    EXPECT_EQ(plain, Utc(2024, 2, 29, 4, 1, 0));
    EXPECT_EQ(plain.Kind(), DateTimeKind::Utc);
    // The last argument is the offset of the given fields in hours, and it is taken off to reach
    // UTC: 04:00 on 1 March less 9 is 19:00 on 29 February.
    const DateTime fromJst = DateTimeUtility::CreateUTCFromParam(2024, 3, 1, 4, 0, 0, 9);
    EXPECT_EQ(fromJst, Utc(2024, 2, 29, 19, 0, 0));
    EXPECT_EQ(fromJst.Kind(), DateTimeKind::Utc);
    // 2023 has no 29 February. The answer is exactly the minimum date-time even with an offset of
    // 9, which could not be taken off it without leaving the calendar.
    EXPECT_EQ(DateTimeUtility::CreateUTCFromParam(2023, 2, 29, 0, 0, 0, 9), DateTime::MinValue());
    EXPECT_EQ(DateTimeUtility::DateTimeUTCToUnixTime(DateTimeUtility::CreateUTCFromParam(2023, 2, 29, 0, 0, 0, 0)), 0)
        << "invalid fields read as no time";
}

// ---------------------------------------------------------------- age

TEST_F(DateTimeUtilityTest, AgeCountsFullYears)
{
    struct Case {
        DateTime birth;
        DateTime today;
        int age;
    };
    // Age is the difference in years, less one while this year's birthday is still ahead. The
    // month decides before the day: 30 April is before 10 May although 30 is larger, and 1
    // December is after it. Someone born on 29 February turns a year older on 1 March in a common
    // year. The last row shows that the time of day does not count.
    const Case cases[] = {
        {DateTime(2000, 2, 29), DateTime(2024, 2, 28), 23},
        {DateTime(2000, 2, 29), DateTime(2024, 2, 29), 24},
        {DateTime(2000, 2, 29), DateTime(2023, 2, 28), 22},
        {DateTime(2000, 2, 29), DateTime(2023, 3, 1), 23},
        {DateTime(2000, 5, 10), DateTime(2024, 5, 9), 23},
        {DateTime(2000, 5, 10), DateTime(2024, 5, 10), 24},
        {DateTime(2000, 5, 10), DateTime(2024, 4, 30), 23},
        {DateTime(2000, 5, 10), DateTime(2024, 12, 1), 24},
        {DateTime(2024, 5, 10), DateTime(2024, 5, 10), 0},
        {DateTime(2000, 5, 10, 23, 0, 0), DateTime(2024, 5, 10, 1, 0, 0), 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeUtility::GetAge(c.birth, c.today), c.age) << c.birth << " to " << c.today;
    }
}

// ---------------------------------------------------------------- debug clock and reset

TEST_F(DateTimeUtilityTest, DebugClockSwitchesOnAndOff)
{
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), DateTimeUtility::UNIX_EPOCH);
    // The arguments follow the same offset rule as CreateUTCFromParam, so 04:00 at offset 9 is
    // stored as 19:00 UTC on the day before.
    DateTimeUtility::SetDebugTime(2024, 3, 1, 4, 0, 0, 9);
    EXPECT_TRUE(DateTimeUtility::IsDebugMode());
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), Utc(2024, 2, 29, 19, 0, 0));
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime().Kind(), DateTimeKind::Utc);
    DateTimeUtility::ReleaseDebugTime();
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    // Releasing also forgets the value: the debug time reads as the epoch again, not as the last
    // time set.
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), DateTimeUtility::UNIX_EPOCH);
}

TEST_F(DateTimeUtilityTest, DebugClockDoesNotMoveTheServerClock)
{
    DateTimeUtility::SetServerTime(kLeapDayUnix);
    // The debug time is years ahead, so the server estimate would jump to 2030 if it took any
    // notice of it.
    DateTimeUtility::SetDebugTime(2030, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), kLeapDayUnix);
}

TEST_F(DateTimeUtilityTest, ResetRestoresTheStartUpState)
{
    SetRealtime(40.0);
    DateTimeUtility::SetServerTime(kLeapDayUnix);
    DateTimeUtility::SetDebugTime(2030, 1, 1, 0, 0, 0, 0);
    DateTimeUtility::ResetForTesting();
    // The number tells which part was cleared. With the old stamp of 40 left behind the result
    // would be 0, and with the old server time left behind it would be close to kLeapDayUnix.
    EXPECT_EQ(DateTimeUtility::GetServerTimeToUnixTime(), 40) << "cache and its real-time stamp both cleared";
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), DateTimeUtility::UNIX_EPOCH);
}

// ---------------------------------------------------------------- game days

TEST_F(DateTimeUtilityTest, GameDayTurnsAtTheChangeHour)
{
    // CheckDay answers true when the two moments lie on different game days, so differentDay is
    // true where a daily change has happened between them.
    struct Case {
        DateTime pre;
        DateTime now;
        int changeHour;
        bool differentDay;
        const char* why;
    };
    // A row can be checked by taking the change hour off both moments and comparing the dates.
    // 03:59 less four hours is 23:59 on 28 February and 04:01 becomes 00:01 on 29 February, so
    // they differ. The rows a year and a month apart make sure that the whole date counts, not
    // just the day number.
    const Case cases[] = {
        {Utc(2024, 2, 29, 3, 59), Utc(2024, 2, 29, 4, 1), 4, true, "across 04:00 on one date"},
        {Utc(2024, 2, 29, 4, 1), Utc(2024, 3, 1, 3, 59), 4, false, "one game day over midnight"},
        {Utc(2024, 2, 29, 4, 0), Utc(2024, 3, 1, 4, 0), 4, true, "04:00 starts the next game day"},
        {Utc(2024, 2, 29, 4, 0), DateTime(2024, 3, 1, 3, 59, 59, DateTimeKind::Utc), 4, false, "last second"},
        {Utc(2024, 12, 31, 23, 0), Utc(2025, 1, 1, 3, 0), 4, false, "new year's night is one game day"},
        {Utc(2024, 12, 31, 3, 0), Utc(2024, 12, 31, 5, 0), 4, true, "the day change before new year"},
        {Utc(2024, 2, 29, 12, 0), Utc(2024, 2, 29, 12, 0), 4, false, "same moment"},
        {Utc(2024, 2, 29, 12, 0), Utc(2025, 2, 28, 12, 0), 4, true, "a year apart"},
        {Utc(2024, 1, 29, 12, 0), Utc(2024, 2, 29, 12, 0), 4, true, "same day of another month"},
        {Utc(2024, 2, 29, 23, 59), Utc(2024, 3, 1, 0, 0), 0, true, "hour 0 compares calendar days"},
        {Utc(2024, 2, 29, 0, 0), Utc(2024, 2, 29, 23, 59), 0, false, "hour 0, one calendar day"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrellDateUtil::CheckDay(c.pre, c.now, c.changeHour), c.differentDay) << c.why;
        // The order of the two moments must not matter, so a clock that went backwards over a
        // change hour is noticed too.
        EXPECT_EQ(TrellDateUtil::CheckDay(c.now, c.pre, c.changeHour), c.differentDay) << c.why << " (swapped)";
    }
}

TEST_F(DateTimeUtilityTest, GameDayOfUtcMomentsIsJudgedInJapanTime)
{
    // How the launch check uses it: UTC moments moved to Japan time, day change 04:00.
    const DateTime preUtc = Utc(2024, 2, 28, 19, 1);      // 04:01 on 29 Feb in Japan
    const DateTime sameDayUtc = Utc(2024, 2, 29, 18, 59); // 03:59 on 1 Mar in Japan
    const DateTime nextDayUtc = Utc(2024, 2, 29, 19, 0);  // 04:00 on 1 Mar in Japan
    // CheckDay works on the fields as given and knows nothing of time zones, so the caller has to
    // shift both moments first.
    const auto jst = [](DateTime utc) { return DateTimeUtility::JSTDateTimeFromUTC(utc); };
    // In Japan time both moments lie between 04:00 on 29 February and 04:00 on 1 March. Unshifted
    // they are 19:01 and 18:59 on two dates, with a 04:00 in between, which is why the last check
    // below is true.
    EXPECT_FALSE(TrellDateUtil::CheckDay(jst(preUtc), jst(sameDayUtc), 4));
    EXPECT_TRUE(TrellDateUtil::CheckDay(jst(preUtc), jst(nextDayUtc), 4));
    // On the raw UTC values the same moments would fall on other game days.
    EXPECT_TRUE(TrellDateUtil::CheckDay(preUtc, sameDayUtc, 4));
}

TEST_F(DateTimeUtilityTest, GameDayNearTheCalendarStartDoesNotFail)
{
    // Four hours before the first moment of the calendar is no valid date-time, so plain
    // subtraction would leave the range here. 00:00 and 03:00 both come before the first change;
    // 28 hours later it is 04:00 on 2 January, on another game day.
    EXPECT_FALSE(TrellDateUtil::CheckDay(DateTime::MinValue(), DateTime::MinValue().AddHours(3), 4));
    EXPECT_TRUE(TrellDateUtil::CheckDay(DateTime::MinValue(), DateTime::MinValue().AddHours(28), 4));
}

} // namespace
