// The "widgets-b" script command: its words go to the runner the app
// installs; a refusal stops the script with its line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/driver/script.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Each test turns script text into commands, runs them against a driver on a one-scene engine, and
// checks the outcome together with the words the runner received. The runner is a static hook on
// GameDriver, so SetUp installs a lambda that holds this fixture and TearDown has to clear it, or
// a later test would call into a destroyed object.
class WidgetSampleCommandTest : public ::testing::Test {
protected:
    engine::Engine eng;
    tools::GameDriver driver{eng};
    std::vector<std::vector<std::string>> calls;
    void SetUp() override
    {
        eng.CreateScene("A");
        tools::GameDriver::SetWidgetSampleBRunner([this](const std::vector<std::string>& args) {
            calls.push_back(args);
            // The unchecked args[0] relies on the parser turning away a command with no words.
            return args[0] != "refuse";
        });
    }
    void TearDown() override { tools::GameDriver::SetWidgetSampleBRunner({}); }
    tools::ScriptRun Run(const char* text)
    {
        auto p = tools::ParseScript(text);
        EXPECT_EQ(p.error, "");
        return tools::RunScript(p.commands, driver, [](const std::string&) {});
    }
};

TEST_F(WidgetSampleCommandTest, WordsGoToTheRunner)
{
    auto r = Run("widgets-b rankup 4 5\nwidgets-b birth 2001 2 3\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::Done) << r.message;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_THAT(calls[0], ElementsAre("rankup", "4", "5"));
    EXPECT_THAT(calls[1], ElementsAre("birth", "2001", "2", "3"));
}

TEST_F(WidgetSampleCommandTest, ARefusalOrNoRunnerStopsTheScript)
{
    auto r = Run("frames 1\nwidgets-b refuse\nframes 5\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::ExpectationFailed);
    EXPECT_THAT(r.message, HasSubstr("line 2: the widget sample could not run 'refuse'"));
    tools::GameDriver::SetWidgetSampleBRunner({});
    // An empty function counts as no runner and gives the same outcome as a refusal.
    r = Run("widgets-b describe\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::ExpectationFailed);
}

TEST(WidgetSampleCommandParseTest, TakesOneToFourWords)
{
    EXPECT_THAT(tools::ParseScript("widgets-b\n").error, HasSubstr("line 1: expected 'widgets-b"));
    // Five words after the command are one too many.
    EXPECT_THAT(tools::ParseScript("widgets-b birth 2001 2 3 4\n").error, HasSubstr("line 1: expected 'widgets-b"));
}

} // namespace
