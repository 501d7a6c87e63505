#include "core/json_utility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QX::ZLUtil::JsonUtility;

struct ReadableCase {
    const char* name;
    const char* input;
    const char* expected;
};

// Expected texts are written out in full: every line break and every space of
// indentation is part of the contract.
const ReadableCase kCases[] = {
    {"empty text stays empty", "", ""},
    {"empty object is three lines, the middle one 4 spaces", "{}", "{\n    \n}"},
    {"comma between numbers causes no break", "[1,2]", "[\n    1,2\n]"},
    {"escaped quote and brace inside a string", R"({"a":"x\"}"})", "{\n    \"a\":\"x\\\"}\"\n}"},
    {"comma inside a string causes no break", R"({"a":"x,\"y"})", "{\n    \"a\":\"x,\\\"y\"\n}"},
    {"nested object and array, 4 spaces per level", R"({"a":{"b":[1,2]},"c":"d"})",
     "{\n"
     "    \"a\":{\n"
     "        \"b\":[\n"
     "            1,2\n"
     "        ]\n"
     "    },\n"
     "    \"c\":\"d\"\n"
     "}"},
    {"comma before an object causes no break", R"([{"a":1},{"b":2}])",
     "[\n"
     "    {\n"
     "        \"a\":1\n"
     "    },{\n"
     "        \"b\":2\n"
     "    }\n"
     "]"},
    {"comma before a string element breaks", R"(["x","y"])", "[\n    \"x\",\n    \"y\"\n]"},
    {"input whitespace is kept as it is", "{ \"a\" : 1 }", "{\n     \"a\" : 1 \n}"},
    {"a quote at index 0 is not counted", R"("a{b")", "\"a{\n    b\""},
    {"a trailing comma causes no break", "1,", "1,"},
    {"plain text without brackets is unchanged", "true", "true"},
    // A string ending in an escaped backslash: its closing quote directly
    // follows a backslash, so the scan stays "inside" until the next quote.
    {"closing quote after an escaped backslash is not counted", R"({"a":"x\\","b":1})",
     "{\n    \"a\":\"x\\\\\",\"b\":1}"},
    {"more closing than opening brackets stay at column 0", "]]", "\n]\n]"},
    {"depth counts again from zero after extra closers", "}{}", "\n}{\n    \n}"},
};

TEST(JsonUtilityToReadable, BreaksAndIndentsExactly)
{
    for (const ReadableCase& c : kCases) {
        EXPECT_EQ(JsonUtility::ToReadable(c.input), c.expected) << c.name;
    }
}

TEST(JsonUtilityToReadable, RemovingTheAddedLayoutGivesTheInputBack)
{
    // The printer only inserts "\n" plus indentation; nothing of the input is
    // lost, so stripping what it added must give the input back.
    const std::string input = R"({"list":[{"id":1,"tags":["a","b"]},{"id":2}],"name":"x y","n":[1,2,3]})";
    const std::string readable = JsonUtility::ToReadable(input);
    std::string stripped;
    for (size_t i = 0; i < readable.size(); ++i) {
        if (readable[i] == '\n') {
            while (i + 1 < readable.size() && readable[i + 1] == ' ') {
                ++i;
            }
            continue;
        }
        stripped.push_back(readable[i]);
    }
    EXPECT_EQ(stripped, input);
}

} // namespace
