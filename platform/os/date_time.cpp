/*
 * Turns calendar fields, text and clock readings into a single count of 100 ns ticks and back.
 * Field constructors and ParseExact check their fields with FieldsValid, then go through
 * DaysFromCivil; the year, month and day getters and Format come back through CivilFromDays. Moves
 * along the calendar are integer sums that saturate first at int64 and then at the DateTime range.
 * Clock and zone overrides share one mutex-guarded settings object, which is read anew on each
 * conversion. Parsing and formatting share a tokenizer whose results are kept per thread, so a
 * token reference must not be held across another TokensOf call.
 */
#include "platform/os/date_time.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

// Sections: helpers | TimeSpan | DateTime fields and arithmetic |
// device clock and time zone | format tokens | ParseExact and Format.

namespace os {

// ---------------------------------------------------------------- helpers
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = 719'162;

// Overflow needs two operands of the same sign, so the sign of b alone tells which end was passed.
int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? kInt64Max : kInt64Min;
    }
    return sum;
}

// The lowest int64 has no positive counterpart, and negating it would be undefined; it becomes the
// highest value instead, one short of the true result.
int64_t SaturatingNegate(int64_t a) { return a == kInt64Min ? kInt64Max : -a; }

// value * ticksPerUnit rounded to the nearest tick, halves away from zero.
int64_t RoundToTicks(double value, int64_t ticksPerUnit)
{
    // For example 1.5 ms times 10,000 ticks gives 15,000.
    const double ticks = value * static_cast<double>(ticksPerUnit);
    // NaN fails both limit comparisons below, so it has to be caught before it reaches llround.
    if (std::isnan(ticks)) {
        return 0;
    }
    // 2^63 is exact in a double; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit) {
        return kInt64Max;
    }
    if (ticks <= -kLimit) {
        return kInt64Min;
    }
    // The limits above come first because llround has no defined result for a value outside its
    // return type.
    return std::llround(ticks);
}

// Division rounding toward minus infinity, where the built-in one rounds toward zero: -1 / 12
// gives 0 with remainder -1, the signs differ, and the result becomes -1. b must not be zero; the
// callers pass positive constants.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (valid fields assumed).
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year. 2024-02-29 becomes year 2023, day 365 counted from 0.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, or 146,097 days, after which the calendar repeats. The negative branch
    // keeps yearOfEra within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The expression (153 * m + 2) / 5 gives the days before month m, with March as 0, reproducing
    // the 31 and 30 day pattern without a table. February is m = 11: 1685 / 5 = 337 days precede
    // it.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 2024-02-29: era 5, dayOfEra 8,765, so 730,485 + 8,765 - 719,468 = 19,782 days after
    // 1970-01-01. The 719,468 is the distance from 0000-03-01 to that day.
    const int64_t daysSince1970 = era * 146'097 + dayOfEra - 719'468;
    return daysSince1970 + kDaysToUnixEpoch;
}

struct CivilDate {
    int year = 1;
    int month = 1;
    int day = 1;
};

// Inverse of DaysFromCivil, working with the same March-based years and 400-year eras. The two
// must change together, or dates no longer survive a round trip.
CivilDate CivilFromDays(int64_t daysSince0001)
{
    const int64_t z = daysSince0001 - kDaysToUnixEpoch + 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days passed so far, so that dividing by 365 lands in the right year. The
    // last term covers the final day of the era, the leap day of the 400th year. For dayOfEra
    // 8,765: (8,765 - 6) / 365 = 23.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula. Day 365 gives 1827 / 153 = 11, which is February, and the day is
    // then 365 - 337 + 1 = 29.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of, so 2023 becomes
    // 2024 for the leap day above.
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// Gate in front of TicksFromFields, which checks nothing itself. A second of 60 is refused, so
// leap seconds cannot be expressed.
bool FieldsValid(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
        day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
        second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

// Expects fields that passed FieldsValid and a fraction below one second; the sum then stays
// within MinTicks and MaxTicks without clamping.
int64_t TicksFromFields(int year, int month, int day, int hour, int minute, int second, int64_t fractionTicks)
{
    return DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
        minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond + fractionTicks;
}

} // namespace

// ---------------------------------------------------------------- TimeSpan

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(RoundToTicks(days, TicksPerDay)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(RoundToTicks(hours, TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(RoundToTicks(minutes, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(RoundToTicks(seconds, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return TimeSpan(RoundToTicks(milliseconds, TicksPerMillisecond));
}

TimeSpan TimeSpan::operator+(TimeSpan other) const { return TimeSpan(SaturatingAdd(m_ticks, other.m_ticks)); }
TimeSpan TimeSpan::operator-(TimeSpan other) const
{
    int64_t difference = 0;
    // Subtraction overflows only when the signs differ, or when the lowest value is taken from
    // zero; taking away a negative span can only pass the upper end.
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &difference)) {
        return TimeSpan(other.m_ticks < 0 ? kInt64Max : kInt64Min);
    }
    return TimeSpan(difference);
}
TimeSpan TimeSpan::operator-() const { return TimeSpan(SaturatingNegate(m_ticks)); }

std::ostream& operator<<(std::ostream& out, TimeSpan span) { return out << span.Ticks() << " ticks"; }

// ---------------------------------------------------------------- DateTime fields and arithmetic

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind)
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind)
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
{
    // When the check fails the members keep their defaults, which is why the requested kind is
    // dropped along with the fields.
    if (FieldsValid(year, month, day, hour, minute, second, millisecond)) {
        m_ticks = TicksFromFields(year, month, day, hour, minute, second, millisecond * TimeSpan::TicksPerMillisecond);
        m_kind = kind;
    }
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind)
{
    // Checked here first because the constructor's MinValue for bad fields looks the same as a
    // genuine 0001-01-01.
    if (!FieldsValid(year, month, day, hour, minute, second, millisecond)) {
        return std::nullopt;
    }
    return DateTime(year, month, day, hour, minute, second, millisecond, kind);
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range. The 0 returned also makes FieldsValid refuse any day, since
    // a day must be at least 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return CivilFromDays(m_ticks / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(m_ticks / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(m_ticks / TimeSpan::TicksPerDay).day; }
// Ticks are not negative in a DateTime, so the remainder is already a valid hour; no calendar work
// is needed for the time of day.
int DateTime::Hour() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerMillisecond % 1000); }

os::DayOfWeek DateTime::DayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<os::DayOfWeek>((m_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const
{
    const int64_t days = m_ticks / TimeSpan::TicksPerDay;
    // Distance from January 1 of the same year, plus one so that January 1 is day 1. For
    // 2024-02-29 that is 738,944 - 738,885 + 1 = 60.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1) + 1);
}

DateTime DateTime::Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::TicksPerDay, m_kind); }

TimeSpan DateTime::TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::TicksPerDay); }

// The range is applied in two stages. Without the saturating sum, a very large move forward would
// wrap to a negative count and FromTicks would clamp it to MinValue instead of MaxValue.
DateTime DateTime::AddTicks(int64_t ticks) const { return FromTicks(SaturatingAdd(m_ticks, ticks), m_kind); }

DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    // Only the amount passes through a double. Present-day tick counts are far above 2^53, so
    // adding in double would lose the low ticks of the value itself.
    return AddTicks(RoundToTicks(milliseconds, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double seconds) const
{
    return AddTicks(RoundToTicks(seconds, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMinutes(double minutes) const
{
    return AddTicks(RoundToTicks(minutes, TimeSpan::TicksPerMinute));
}
DateTime DateTime::AddHours(double hours) const { return AddTicks(RoundToTicks(hours, TimeSpan::TicksPerHour)); }
// A day here is exactly 24 hours of ticks, also for Local values: daylight-saving changes play no
// part.
DateTime DateTime::AddDays(double days) const { return AddTicks(RoundToTicks(days, TimeSpan::TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const
{
    const int64_t days = m_ticks / TimeSpan::TicksPerDay;
    const CivilDate date = CivilFromDays(days);
    // Months counted from January of year 0, so that floor division gives the year.
    const int64_t monthIndex = int64_t{date.year} * 12 + (date.month - 1) + months;
    // January 2024 minus one month has index 24,287, which gives year 2023 and, from the remainder
    // 11, month 12.
    const int64_t year = FloorDiv(monthIndex, 12);
    const int month = static_cast<int>(monthIndex - year * 12) + 1;
    // Both range checks come before the year is narrowed to int and used in DaysInMonth, which
    // returns 0 outside 1 to 9999.
    if (year < 1) {
        return DateTime(MinTicks, m_kind);
    }
    if (year > 9999) {
        return DateTime(MaxTicks, m_kind);
    }
    const int lastDay = DaysInMonth(static_cast<int>(year), month);
    // The day is only ever lowered, so a month added and then taken away may not return the start:
    // Jan 31 becomes Feb 29 in 2024, then Jan 29.
    const int day = date.day < lastDay ? date.day : lastDay;
    return DateTime(DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + m_ticks % TimeSpan::TicksPerDay, m_kind);
}

DateTime DateTime::AddYears(int years) const
{
    // 12 * years overflows int for |years| > ~178 million; any such move leaves
    // the calendar anyway, so clamp it to a value that still saturates.
    constexpr int kMaxYears = 10'000;
    const int clamped = years > kMaxYears ? kMaxYears : (years < -kMaxYears ? -kMaxYears : years);
    // Even from year 1 or year 9999, a move of 10,000 years ends outside the calendar, so
    // AddMonths saturates just as the unclamped amount would.
    return AddMonths(clamped * 12);
}

DateTime DateTime::operator-(TimeSpan span) const { return AddTicks(SaturatingNegate(span.Ticks())); }

std::string DateTime::ToString() const
{
    std::string text = Format("yyyy-MM-dd HH:mm:ss.fffffff");
    switch (m_kind) {
    case DateTimeKind::Utc: text += " Utc"; break;
    case DateTimeKind::Local: text += " Local"; break;
    case DateTimeKind::Unspecified: text += " Unspecified"; break;
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) { return out << value.ToString(); }

// ---------------------------------------------------------------- device clock and time zone
namespace {

// Overrides for the clock and the zone. The mutex guards both; an empty clock means the system
// clock, and an empty offset means the process's time zone.
struct DeviceTimeSettings {
    std::mutex mutex;
    std::function<DateTime()> clock;
    std::optional<int> fixedOffsetMinutes;
};

DeviceTimeSettings& Settings()
{
    // Built on first use, so the settings can also be reached from the static initialisers of
    // other source files.
    static DeviceTimeSettings settings;
    return settings;
}

DateTime SystemUtcNow()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // Rounds down to the tick, also for times before 1970, where a plain duration cast would round
    // toward zero and so forward.
    const auto sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime::FromTicks(DateTime::UnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc);
}

// Seconds to add to the UTC instant `utcTicks` to get the device's local time.
int64_t LocalOffsetSeconds(int64_t utcTicks)
{
    {
        // The inner scope releases the lock before the C library is asked for the zone.
        DeviceTimeSettings& settings = Settings();
        std::lock_guard lock(settings.mutex);
        if (settings.fixedOffsetMinutes) {
            return int64_t{*settings.fixedOffsetMinutes} * 60;
        }
    }
    // Whole seconds rounded down, so an instant half a second before 1970 belongs to second -1 and
    // not to second 0.
    const time_t instant = static_cast<time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
    std::tm local{};
    // When the instant cannot be broken down into local fields, the offset is 0 and the time is
    // treated as if local time were UTC.
    if (localtime_r(&instant, &local) == nullptr) {
        return 0;
    }
    // timegm reads the local fields as though they were UTC, so the difference is the offset.
    // Where local time is 09:00 at midnight UTC, the result is 32,400.
    return static_cast<int64_t>(timegm(&local)) - static_cast<int64_t>(instant);
}

} // namespace

void SetDeviceClock(std::function<DateTime()> utcNow)
{
    DeviceTimeSettings& settings = Settings();
    std::lock_guard lock(settings.mutex);
    settings.clock = std::move(utcNow);
}

void SetLocalUtcOffsetForTesting(std::optional<int> minutes)
{
    DeviceTimeSettings& settings = Settings();
    std::lock_guard lock(settings.mutex);
    settings.fixedOffsetMinutes = minutes;
}

DateTime DateTime::UtcNow()
{
    std::function<DateTime()> clock;
    {
        DeviceTimeSettings& settings = Settings();
        std::lock_guard lock(settings.mutex);
        // Works on a copy, so a replacement set meanwhile cannot destroy the function while it
        // runs.
        clock = settings.clock;
    }
    // The clock is called outside the lock so that it may itself read the time zone.
    return (clock ? clock() : SystemUtcNow()).SpecifyKind(DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToLocalTime() const
{
    if (m_kind == DateTimeKind::Local) {
        return *this;
    }
    // With a fixed offset of 540 minutes this is 32,400 seconds, and 00:00 becomes 09:00 of the
    // same day.
    const int64_t offsetTicks = LocalOffsetSeconds(m_ticks) * TimeSpan::TicksPerSecond;
    return FromTicks(SaturatingAdd(m_ticks, offsetTicks), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const
{
    if (m_kind == DateTimeKind::Utc) {
        return *this;
    }
    // The offset belongs to the UTC instant we are looking for: take the offset
    // at the local reading as a first guess, then the offset at that guess. Near
    // a daylight-saving change this settles on one of the candidate instants.
    const int64_t firstOffset = LocalOffsetSeconds(m_ticks) * TimeSpan::TicksPerSecond;
    const int64_t guess = SaturatingAdd(m_ticks, SaturatingNegate(firstOffset));
    // Example: a zone goes from UTC-5 to UTC-4 at 07:00 UTC, and the local reading is 03:30.
    // Looked up as 03:30 UTC the offset is -5 h, so the guess is 08:30 UTC; there the offset is -4
    // h, which gives the correct 07:30 UTC. The first offset alone would be an hour off.
    const int64_t secondOffset = LocalOffsetSeconds(guess) * TimeSpan::TicksPerSecond;
    return FromTicks(SaturatingAdd(m_ticks, SaturatingNegate(secondOffset)), DateTimeKind::Utc);
}

// ---------------------------------------------------------------- format tokens
namespace {

enum class TokenType {
    Literal,
    Field,
    Unsupported
};

// For specifiers, letter and count describe the run and text keeps it as written, so that Format
// can copy an unsupported one. Literals use text alone.
struct FormatToken {
    TokenType type = TokenType::Literal;
    char letter = 0;
    int count = 0;
    std::string text;
};

struct FormatTokens {
    std::vector<FormatToken> tokens;
    // Only ParseExact refuses a format when this is false; Format still writes out what the tokens
    // hold.
    bool wellFormed = true;
};

// Wider than the set IsSupportedField accepts: F, g, h, K, t and z are recognised so that they
// count as unsupported specifiers and do not match as plain letters.
bool IsSpecifierLetter(char c) { return std::string_view("dfFghHKmMstyz").find(c) != std::string_view::npos; }

bool IsSupportedField(char letter, int count)
{
    switch (letter) {
    case 'y': return count == 4;
    case 'M':
    case 'd':
    case 'H':
    case 'm':
    case 's': return count == 1 || count == 2;
    case 'f': return count >= 1 && count <= 7;
    default: return false;
    }
}

void AppendLiteral(FormatTokens& out, std::string_view text)
{
    // Neighbouring literal characters grow one token, so a separator such as ' - ' is compared in
    // a single step when parsing.
    if (!out.tokens.empty() && out.tokens.back().type == TokenType::Literal) {
        out.tokens.back().text += text;
        return;
    }
    FormatToken token;
    token.type = TokenType::Literal;
    token.text = std::string(text);
    out.tokens.push_back(std::move(token));
}

FormatTokens Tokenize(std::string_view format)
{
    FormatTokens out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (IsSpecifierLetter(c)) {
            size_t end = i + 1;
            // A run of one letter is a single specifier, whatever its length: HHmm splits into two
            // fields, while MMM is one run of three and unsupported.
            while (end < format.size() && format[end] == c) {
                ++end;
            }
            FormatToken token;
            token.letter = c;
            token.count = static_cast<int>(end - i);
            token.text = std::string(format.substr(i, end - i));
            token.type = IsSupportedField(c, token.count) ? TokenType::Field : TokenType::Unsupported;
            if (token.type == TokenType::Unsupported) {
                out.wellFormed = false;
            }
            out.tokens.push_back(std::move(token));
            i = end;
        } else if (c == '\'' || c == '"') {
            std::string quoted;
            size_t j = i + 1;
            bool closed = false;
            while (j < format.size()) {
                if (format[j] == c) {
                    closed = true;
                    ++j;
                    break;
                }
                // Inside quotes a backslash makes the next character plain text, so an escaped
                // quote does not end the literal.
                if (format[j] == '\\' && j + 1 < format.size()) {
                    ++j;
                }
                quoted += format[j];
                ++j;
            }
            // An unclosed quote takes the rest of the format as its text.
            if (!closed) {
                out.wellFormed = false;
            }
            AppendLiteral(out, quoted);
            i = j;
        } else if (c == '\\') {
            if (i + 1 >= format.size()) {
                out.wellFormed = false;
                AppendLiteral(out, "\\");
                i += 1;
            } else {
                AppendLiteral(out, format.substr(i + 1, 1));
                i += 2;
            }
        } else if (c == '%') {
            // "%d" is the specifier d on its own; a '%' elsewhere has no meaning.
            if (i + 1 >= format.size() || !IsSpecifierLetter(format[i + 1])) {
                out.wellFormed = false;
                AppendLiteral(out, "%");
            }
            // The percent sign yields no token of its own when a specifier follows; the next pass
            // reads that letter as usual.
            i += 1;
        } else {
            AppendLiteral(out, format.substr(i, 1));
            i += 1;
        }
    }
    return out;
}

// The tokens of `format`, made once for each of the last few formats this
// thread used: dates come by the hundred in a handful of formats (a master
// table's start and end times), so most calls find theirs here. The answer
// stays valid until the thread's next call.
const FormatTokens& TokensOf(std::string_view format)
{
    struct Kept {
        bool used = false;
        std::string format;
        FormatTokens tokens;
    };
    constexpr std::size_t kKept = 4;
    thread_local std::array<Kept, kKept> kept;
    thread_local std::size_t next = 0;
    // A hit does not change the order of replacement: slots are refilled in turn, so a fifth
    // format displaces the one stored earliest, even if it was used a moment ago.
    for (const Kept& k : kept) {
        if (k.used && k.format == format) {
            return k.tokens;
        }
    }
    Kept& slot = kept[next];
    next = (next + 1) % kKept;
    slot.tokens = Tokenize(format);
    slot.format.assign(format);
    slot.used = true;
    return slot.tokens;
}

// Reads minDigits..maxDigits decimal digits at `pos`, as many as there are.
bool ReadDigits(std::string_view text, size_t& pos, int minDigits, int maxDigits, int64_t& value)
{
    value = 0;
    int read = 0;
    // Signs and spaces are not digits and end the reading. The callers ask for seven digits at
    // most, so the value cannot overflow.
    while (read < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++read;
    }
    // On failure pos has already moved past the digits that were read; ParseExact gives up at that
    // point, so it is not put back.
    return read >= minDigits;
}

void AppendPadded(std::string& out, int64_t value, int width)
{
    std::string digits = std::to_string(value);
    // Width is a minimum: 12 at width 1 stays 12, while 7 at width 2 becomes 07.
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

constexpr int64_t kPowersOfTen[8] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000};

} // namespace

// ---------------------------------------------------------------- ParseExact and Format

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeKind kind)
{
    const FormatTokens& parsed = TokensOf(format);
    if (!parsed.wellFormed) {
        return std::nullopt;
    }

    enum Field {
        kYear,
        kMonth,
        kDay,
        kHour,
        kMinute,
        kSecond,
        kFraction,
        kFieldCount
    };
    // Listed in the order of the Field enum. These are the values of fields the format lacks, so a
    // format with only a time gives a time on 0001-01-01.
    int64_t values[kFieldCount] = {1, 1, 1, 0, 0, 0, 0};
    bool seen[kFieldCount] = {};

    size_t pos = 0;
    for (const FormatToken& token : parsed.tokens) {
        if (token.type == TokenType::Literal) {
            // The position advances only over characters that matched, so it stays within the text
            // and substr does not throw. A text that ends early gives a shorter piece and fails
            // the comparison.
            if (text.substr(pos, token.text.size()) != token.text) {
                return std::nullopt;
            }
            pos += token.text.size();
            continue;
        }
        Field field = kYear;
        int minDigits = token.count;
        int maxDigits = token.count;
        switch (token.letter) {
        case 'y': field = kYear; break;
        case 'M': field = kMonth; break;
        case 'd': field = kDay; break;
        case 'H': field = kHour; break;
        case 'm': field = kMinute; break;
        case 's': field = kSecond; break;
        case 'f': field = kFraction; break;
        default: return std::nullopt;
        }
        // Single-letter fields take a second digit whenever one follows, with no stepping back:
        // the format Hmm reads 930 as hour 93, leaves one digit for the minutes and fails.
        if (field != kYear && field != kFraction && token.count == 1) {
            maxDigits = 2;
        }
        int64_t value = 0;
        if (!ReadDigits(text, pos, minDigits, maxDigits, value)) {
            return std::nullopt;
        }
        // Scales the digits to ticks: 250 read by fff becomes 250 * 10,000 = 2,500,000 ticks, a
        // quarter second. Doing so before the comparison below lets fractions of different lengths
        // agree.
        if (field == kFraction) {
            value *= kPowersOfTen[7 - token.count];
        }
        // A field given twice must agree with itself.
        if (seen[field] && values[field] != value) {
            return std::nullopt;
        }
        seen[field] = true;
        values[field] = value;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    const int year = static_cast<int>(values[kYear]);
    const int month = static_cast<int>(values[kMonth]);
    const int day = static_cast<int>(values[kDay]);
    const int hour = static_cast<int>(values[kHour]);
    const int minute = static_cast<int>(values[kMinute]);
    const int second = static_cast<int>(values[kSecond]);
    // The fraction needs no check here, since seven digits are at most 9,999,999 ticks, just under
    // a second.
    if (!FieldsValid(year, month, day, hour, minute, second, 0)) {
        return std::nullopt;
    }
    return DateTime(TicksFromFields(year, month, day, hour, minute, second, values[kFraction]), kind);
}

std::string DateTime::Format(std::string_view format) const
{
    // The reference is used throughout the loop, so nothing called in it may look up another
    // format on this thread, as that could replace the entry.
    const FormatTokens& parsed = TokensOf(format);
    const CivilDate date = CivilFromDays(m_ticks / TimeSpan::TicksPerDay);
    std::string out;
    for (const FormatToken& token : parsed.tokens) {
        if (token.type != TokenType::Field) {
            out += token.text;
            continue;
        }
        const int width = token.count;
        switch (token.letter) {
        case 'y': AppendPadded(out, date.year, 4); break;
        case 'M': AppendPadded(out, date.month, width); break;
        case 'd': AppendPadded(out, date.day, width); break;
        case 'H': AppendPadded(out, Hour(), width); break;
        case 'm': AppendPadded(out, Minute(), width); break;
        case 's': AppendPadded(out, Second(), width); break;
        // The remainder is taken first, then the digits beyond the width are cut off: 2,567,891
        // ticks with fff give 256.
        case 'f': AppendPadded(out, m_ticks % TimeSpan::TicksPerSecond / kPowersOfTen[7 - width], width); break;
        default: out += token.text; break;
        }
    }
    return out;
}

} // namespace os
