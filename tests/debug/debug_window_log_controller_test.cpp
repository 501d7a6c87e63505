// The log console: a message repeated in a row is one entry with its count,
// the list keeps at most 300 entries and about 15000 characters (an
// oversized message cut to its first 3750, colour tags included), severity
// colours and stacks, the plain text of the clipboard and the file, and the
// file's name in the data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "debug/debug_window_log_controller.h"
#include "platform/device/clipboard.h"
#include "platform/engine/log.h"
#include "platform/engine/log_listeners.h"
#include "platform/os/date_time.h"
#include "tests/support/save_folder.h"

namespace {

using engine::LogType;
using QX::ZLDebug::DebugWindowLogController;
using ::testing::HasSubstr;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugWindowLogController::ResetForTesting();
        device::Clipboard::ResetForTesting();
        DebugWindowLogController::RegistLogMessage();
        // The console's subscription must not print the test's messages.
        previousSink = engine::Log::SetSink([](const engine::LogEntry&) {});
    }
    void TearDown() override
    {
        engine::Log::SetSink(std::move(previousSink));
        DebugWindowLogController::ResetForTesting();
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
    }
    static const std::vector<DebugWindowLogController::LogData>& List() { return DebugWindowLogController::LogList(); }
    engine::Log::Sink previousSink;
};

TEST_F(ConsoleTest, AMessageRepeatedInARowIsOneEntryWithItsCountInBlue)
{
    for (int i = 0; i < 5; ++i) {
        engine::Log::Warning("low memory");
    }
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].Num, 5);
    EXPECT_EQ(DebugWindowLogController::DisplayText(), "<color=yellow>low memory</color><color=blue> [5]</color>\n");
    EXPECT_EQ(DebugWindowLogController::PlainText(), "low memory [5]\n");

    // After another message the same warning is an entry of its own again.
    engine::Log::Info("frame");
    engine::Log::Warning("low memory");
    ASSERT_EQ(List().size(), 3u);
    EXPECT_EQ(List()[2].Num, 1);
    EXPECT_EQ(DebugWindowLogController::PlainText(), "low memory [5]\nframe\nlow memory");
}

TEST_F(ConsoleTest, EachTypeHasItsColourAndOnlyTheSevereOnesTheirStack)
{
    const struct {
        LogType type;
        std::string kept;
    } cases[] = {
        {LogType::Error, "<color=red>bad\nat f()</color>"},
        {LogType::Assert, "<color=red>bad\nat f()</color>"},
        {LogType::Exception, "<color=red>bad\nat f()</color>"},
        {LogType::Warning, "<color=yellow>bad</color>"},
        {LogType::Log, "bad"},
    };
    for (const auto& c : cases) {
        DebugWindowLogController::ClearLogWindowList();
        engine::LogListeners::Message(c.type, "bad", "at f()");
        ASSERT_EQ(List().size(), 1u);
        EXPECT_EQ(List()[0].Log, c.kept) << static_cast<int>(c.type);
    }
    // An empty message is not kept.
    DebugWindowLogController::ClearLogWindowList();
    engine::LogListeners::Message(LogType::Error, "", "at f()");
    EXPECT_TRUE(List().empty());
}

TEST_F(ConsoleTest, The301stDistinctMessageEvictsTheOldest)
{
    for (int i = 0; i < 301; ++i) {
        engine::Log::Info("m" + std::to_string(i));
    }
    ASSERT_EQ(List().size(), 300u);
    EXPECT_EQ(List().front().Log, "m1\n");
    EXPECT_EQ(List().back().Log, "m300");
}

TEST_F(ConsoleTest, AnOversizedMessageIsCutToItsFirst3750CharactersAfterItsColour)
{
    engine::Log::Error(std::string(20000, 'x'));
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].Length(), 3750);
    EXPECT_EQ(List()[0].Log, "<color=red>" + std::string(3750 - 11, 'x'));
    EXPECT_EQ(DebugWindowLogController::CharacterNum(), 3750);
    // Characters, not bytes: a cut never splits one.
    DebugWindowLogController::ClearLogWindowList();
    std::string wide;
    for (int i = 0; i < 16000; ++i) {
        wide += "\xE3\x81\x82"; // one character in three bytes
    }
    engine::Log::Info(wide);
    EXPECT_EQ(List()[0].Length(), 3750);
    EXPECT_EQ(List()[0].Log.size(), 3750u * 3);
}

TEST_F(ConsoleTest, TheListKeepsAbout15000CharactersAndAgainAfterClearing)
{
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) {
            engine::Log::Info(std::string(1, static_cast<char>('A' + i)) + std::string(999, 'a' + round));
        }
        // 1000 characters a message and the newline each older entry
        // gains: 14 of the 20 stay, 13 x 1001 + 1000 counted.
        EXPECT_EQ(DebugWindowLogController::CharacterNum(), 14013);
        ASSERT_EQ(List().size(), 14u) << round;
        EXPECT_EQ(List().front().Log[0], 'G');
        EXPECT_EQ(List().back().Log[0], 'T');
        DebugWindowLogController::ClearLogWindowList();
        EXPECT_EQ(DebugWindowLogController::CharacterNum(), 0);
        EXPECT_TRUE(List().empty());
    }
}

// The count is the summed length of the kept entries, newlines included,
// whatever evicts them (the line bound or the character bound), so the
// character bound holds for as long as the app runs.
TEST_F(ConsoleTest, TheCharacterCountIsTheKeptEntriesLengthAndTheBoundHolds)
{
    struct Case {
        const char* what;
        int messages;
        int length;
    };
    for (const Case c : {Case{"short messages, evicted by the line bound", 100000, 6},
                         Case{"long messages, evicted by the character bound", 2000, 700},
                         Case{"messages near the bound", 50, 14990}}) {
        DebugWindowLogController::ClearLogWindowList();
        for (int i = 0; i < c.messages; ++i) {
            const std::string tag = std::to_string(i);
            engine::Log::Info(tag + std::string(std::max(1, c.length - static_cast<int>(tag.size())), '.'));
            if (i % 97 != 0 && i != c.messages - 1) {
                continue;
            }
            int real = 0;
            for (const auto& entry : List()) {
                real += entry.Length();
            }
            ASSERT_EQ(DebugWindowLogController::CharacterNum(), real) << c.what << ", message " << i;
            ASSERT_GE(real, 0) << c.what;
            ASSERT_LT(real, DebugWindowLogController::LOG_CHAR_MAX) << c.what << ", message " << i;
        }
        EXPECT_FALSE(List().empty()) << c.what;
    }
}

TEST_F(ConsoleTest, TheClipboardGetsThePlainTextAndOneMoreLineBreak)
{
    DebugWindowLogController::CopyBufferFromLog();
    EXPECT_EQ(device::Clipboard::SetCount(), 0) << "an empty list copies nothing";
    engine::Log::Error("boom");
    engine::Log::Warning("careful");
    engine::Log::Warning("careful");
    DebugWindowLogController::CopyBufferFromLog();
    EXPECT_EQ(device::Clipboard::Text(), "boom\ncareful [2]\n\n");
}

TEST_F(ConsoleTest, TheSaveFileIsNamedByTheLocalTimeInTheDataFolder)
{
    vesktest::SaveFolder folder("vesk-console");
    os::SetDeviceClock([] { return os::DateTime(2026, 12, 28, 1, 30, 5, os::DateTimeKind::Utc); });
    os::SetLocalUtcOffsetForTesting(540);
    DebugWindowLogController controller;
    const std::string saves = folder.saves.string();
    EXPECT_EQ(controller.GetSaveLogFilename(), saves + "/DebugWindowLog_unknown_20261228_103005.log");
    controller.AddLogDir = "logs\\today";
    EXPECT_EQ(controller.GetSaveLogFilename(), saves + "/logs/today/DebugWindowLog_unknown_20261228_103005.log");

    // Nothing to save: no file.
    EXPECT_TRUE(controller.SaveLogWindow());
    EXPECT_FALSE(std::filesystem::exists(saves + "/logs"));

    engine::Log::Warning("careful");
    engine::Log::Warning("careful");
    engine::Log::Info("done");
    ASSERT_TRUE(controller.SaveLogWindow());
    std::ifstream file(controller.GetSaveLogFilename());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "careful [2]\ndone");
    EXPECT_EQ(device::Clipboard::Text(), "careful [2]\ndone\n");
}

TEST_F(ConsoleTest, ASaveThatCannotBeWrittenSaysSo)
{
    vesktest::SaveFolder folder("vesk-console-full");
    // A file where the folder should be: neither the folder nor the log can
    // be made (as root too).
    std::ofstream(folder.saves / "logs") << "in the way";
    DebugWindowLogController controller;
    controller.AddLogDir = "logs";
    engine::Log::Info("kept");
    EXPECT_FALSE(controller.SaveLogWindow());
}

TEST_F(ConsoleTest, TheSubscriptionIsMadeOnceAndLeftAgain)
{
    DebugWindowLogController::RegistLogMessage();
    engine::Log::Info("once");
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].Num, 1) << "a second subscription would count the message twice";
    DebugWindowLogController::UnregistLogMessage();
    engine::Log::Info("not heard");
    EXPECT_EQ(List().size(), 1u);
}

} // namespace
