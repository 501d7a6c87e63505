// The command line of the vesk executable.
#include <gtest/gtest.h>

#include <map>

#include "main/options.h"

namespace {

std::map<std::string, std::string> g_env;
std::string FakeEnv(const char* name)
{
    auto it = g_env.find(name);
    return it == g_env.end() ? std::string() : it->second;
}

TEST(OptionsTest, ReadsEveryOption)
{
    g_env = {};
    auto r = ParseOptions({"--frames", "30", "--seed", "99", "--data-dir", "/tmp/x"}, &FakeEnv);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 99u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    auto course = ParseOptions({"--course", "10001", "--autoplay"}, &FakeEnv);
    ASSERT_EQ(course.error, "");
    EXPECT_EQ(course.options.course, 10001);
    EXPECT_TRUE(course.options.autoplay);
    EXPECT_FALSE(course.options.framesGiven);
    EXPECT_EQ(r.options.backend, "embedded");
    EXPECT_EQ(ParseOptions({"--backend", "memory"}, &FakeEnv).options.backend, "memory");
    EXPECT_EQ(ParseOptions({"--backend", "http://127.0.0.1:9000"}, &FakeEnv).options.backend, "http://127.0.0.1:9000");
}

TEST(OptionsTest, BadCommandLinesNameTheProblem)
{
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "-1"}, "whole number"},
        {{"--seed", "1x"}, "whole number"},
        {{"--data-dir", ""}, "folder"},
        {{"--backend", "sqlite"}, "memory, embedded or http://HOST:PORT"},
        {{"--backend", "http://127.0.0.1"}, "memory, embedded or http://HOST:PORT"},
        {{"--backend"}, "needs a value"},
        {{"--course"}, "needs a value"},
        {{"--course", "0"}, "course id"},
        {{"--course", "abc"}, "course id"},
        // Raw bytes of the value are shown escaped, never sent to the terminal.
        {{"--course", "\x1b[2J7"}, "not '\\x1B[2J7'"},
        {{"--autoplay"}, "needs --course"},
        {{"--course", "10001", "--script", "x.script"}, "cannot be used together"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args, &FakeEnv);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(OptionsTest, DataFolderDefaultsToTheXdgFolderThenHome)
{
    g_env = {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    EXPECT_EQ(ParseOptions({}, &FakeEnv).options.dataDir, "/xdg/vesk-run");
    g_env = {{"HOME", "/home/p"}};
    EXPECT_EQ(ParseOptions({}, &FakeEnv).options.dataDir, "/home/p/.local/share/vesk-run");
}

} // namespace
