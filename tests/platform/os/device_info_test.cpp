// The system language as the POSIX locale gives it.
#include "platform/os/device_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

using os::SystemLanguage;

// Chinese is the one language here that needs its territory: zh_TW and zh_hk give Traditional,
// zh_CN and a bare zh give Simplified. The "KO_KR" and "zh_hk" rows show that letter case does not
// count, and what follows a dot or an at sign is ignored.
TEST(SystemLocaleTest, ALocaleNameGivesItsLanguage)
{
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"en_GB", SystemLanguage::English},
        {"de", SystemLanguage::German},
        {"pt_BR.utf8", SystemLanguage::Portuguese},
        {"es_ES@euro", SystemLanguage::Spanish},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_hk", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::ChineseSimplified},
        {"KO_KR", SystemLanguage::Korean},
        {"nb_NO", SystemLanguage::Norwegian},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(os::LanguageOfLocale(locale), language) << locale;
    }
}

std::map<std::string, std::string> g_env;
// An absent name reads as an empty string, so the lookup cannot tell an unset variable from one
// set to nothing. The function is passed by address, which is why its map lives outside it.
std::string FakeEnv(const char* name)
{
    auto it = g_env.find(name);
    return it == g_env.end() ? std::string() : it->second;
}

// The first variable with a value wins. In the third row LC_ALL is present but empty, so the
// search goes on to LANG and finds de_DE. LC_CTYPE is not consulted.
TEST(SystemLocaleTest, LcAllThenLcMessagesThenLang)
{
    const struct {
        std::map<std::string, std::string> env;
        std::string variable;
        std::string value;
    } cases[] = {
        {{{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "LC_ALL", "ja_JP"},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "LC_MESSAGES", "fr_FR"},
        {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, "LANG", "de_DE"},
        {{{"LC_CTYPE", "ko_KR"}}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        g_env = c.env;
        const os::MessagesLocale found = os::FindMessagesLocale(&FakeEnv);
        EXPECT_EQ(found.variable, c.variable);
        EXPECT_EQ(found.value, c.value);
    }
}

TEST(SystemLocaleTest, TheEnvironmentSetsTheDevicesLanguageWhenItNamesOne)
{
    // The language is static state, so it is reset at both ends of the test. LC_ALL is the
    // variable used because it outranks a LC_MESSAGES or LANG the machine may have set.
    os::DeviceInfo::ResetForTesting();
    ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
    EXPECT_EQ(os::DeviceInfo::ReadSystemLanguageFromEnvironment().variable, "LC_ALL");
    EXPECT_EQ(os::DeviceInfo::GetSystemLanguage(), SystemLanguage::French);
    // "C" names no language: the language stays as it was.
    ::setenv("LC_ALL", "C", 1);
    os::DeviceInfo::ReadSystemLanguageFromEnvironment();
    EXPECT_EQ(os::DeviceInfo::GetSystemLanguage(), SystemLanguage::French);
    ::unsetenv("LC_ALL");
    os::DeviceInfo::ResetForTesting();
}

} // namespace
