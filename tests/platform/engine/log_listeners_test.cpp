// The log's listeners: each hears every message with its type and stack, in
// the order they were added, the sink still getting its line; Info, Warning
// and Error arrive as Log, Warning and Error; a removed listener hears
// nothing more, also when removed while a message is delivered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/log_listeners.h"

namespace {

using engine::LogListeners;
using engine::LogType;
using ::testing::ElementsAre;

TEST(LogListenersTest, EachListenerHearsTheTypeAndTheStackBesidesTheSink)
{
    engine::ScopedLogCapture sink;
    std::vector<std::string> heard;
    const uint64_t first = LogListeners::Add([&heard](const std::string& text, const std::string& stack, LogType type) {
        heard.push_back("1:" + std::to_string(static_cast<int>(type)) + ":" + text + "|" + stack);
    });
    const uint64_t second = LogListeners::Add(
        [&heard](const std::string& text, const std::string&, LogType) { heard.push_back("2:" + text); });
    engine::Log::Info("i");
    engine::Log::Warning("w");
    engine::Log::Error("e");
    LogListeners::Message(LogType::Exception, "x", "at f()");
    LogListeners::Message(LogType::Assert, "a", "at g()");
    EXPECT_THAT(
        heard,
        ElementsAre("1:3:i|", "2:i", "1:2:w|", "2:w", "1:0:e|", "2:e", "1:4:x|at f()", "2:x", "1:1:a|at g()", "2:a"));
    ASSERT_EQ(sink.Entries().size(), 5u);
    EXPECT_EQ(sink.Entries()[3].level, engine::LogLevel::Error) << "an exception is an error to the sink";
    EXPECT_EQ(sink.Entries()[4].level, engine::LogLevel::Error);

    heard.clear();
    LogListeners::Remove(first);
    engine::Log::Info("later");
    EXPECT_THAT(heard, ElementsAre("2:later"));
    LogListeners::Remove(second);
}

TEST(LogListenersTest, AListenerRemovedWhileAMessageIsDeliveredHearsNoMore)
{
    engine::ScopedLogCapture sink;
    int heard = 0;
    uint64_t self = 0;
    self = LogListeners::Add([&](const std::string&, const std::string&, LogType) {
        ++heard;
        LogListeners::Remove(self);
    });
    engine::Log::Info("one");
    engine::Log::Info("two");
    EXPECT_EQ(heard, 1);
}

} // namespace
