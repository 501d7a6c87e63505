// The birthday input's rules: which picked dates may be confirmed and the
// value that is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_dialog_birthday.h"

namespace {

TEST(Birthday, OnlyRealDatesUpToTodayMayBeConfirmed)
{
    using birthday::Check;
    struct Case {
        const char* shown;
        Check expected;
    };
    // Today is 2024/03/15.
    const std::vector<Case> cases = {
        {"2000/01/31", Check::Good},    {"2024/03/15", Check::Good}, // today
        {"2024/03/16", Check::Future},                               // tomorrow
        {"2025/01/01", Check::Future},  {"2024/02/29", Check::Good}, // a leap year
        {"2023/02/29", Check::Invalid},                              // not one
        {"1900/02/29", Check::Invalid},                              // a century that is not a leap year
        {"2000/02/29", Check::Good},                                 // one that is
        {"2001/02/30", Check::Invalid}, {"2001/04/31", Check::Invalid}, {"2001/13/01", Check::Invalid},
        {"2001/00/10", Check::Invalid}, {"2001/01/00", Check::Invalid}, {"", Check::Invalid}, // a part still "-"
        {"2001/1/01", Check::Invalid},  {"2001-01-01", Check::Invalid}, {"20a1/01/01", Check::Invalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(birthday::CheckDate(c.shown, 2024, 3, 15), c.expected) << c.shown;
    }
}

TEST(Birthday, TheValueIsTheStoredFormAsYearMonthDay)
{
    EXPECT_EQ(birthday::Value("20000229"), 20000229);
    EXPECT_EQ(birthday::Value("19990105"), 19990105);
    EXPECT_FALSE(birthday::Value("").has_value());
    EXPECT_FALSE(birthday::Value("1999015").has_value());
    EXPECT_FALSE(birthday::Value("1999-1-05").has_value());
    int failures = 0;
    bool withResponse = true;
    birthday::SendBirthData(
        "not a date", [](const ConnectionResponse*) { ADD_FAILURE() << "nothing is written"; },
        [&](const ConnectionResponse* r) {
            ++failures;
            withResponse = r != nullptr;
        });
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(withResponse);
}

} // namespace
