// DictionaryExtensions: the null-or-empty test and the loop over entries.
#include "core/extensions/dictionary_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using QX::DictionaryExtensions;
using ::testing::ElementsAre;

// Null pointer, pointer to an empty map, and reference to an empty map must all answer true; a
// single entry turns the pointer and the reference form to false.
TEST(DictionaryExtensionsTest, IsNullOrEmptyIsTrueForNullOrNoEntry)
{
    const std::map<int, std::string> none;
    const std::map<int, std::string> one{{1, "a"}};
    const std::unordered_map<std::string, int> hashed{{"k", 1}};
    // The cast gives the null pointer a dictionary type, because a bare nullptr says nothing about
    // which kind of map is meant.
    EXPECT_TRUE(DictionaryExtensions::IsNullOrEmpty(static_cast<const std::map<int, std::string>*>(nullptr)));
    EXPECT_TRUE(DictionaryExtensions::IsNullOrEmpty(&none));
    EXPECT_TRUE(DictionaryExtensions::IsNullOrEmpty(none));
    EXPECT_FALSE(DictionaryExtensions::IsNullOrEmpty(&one));
    EXPECT_FALSE(DictionaryExtensions::IsNullOrEmpty(one));
    EXPECT_FALSE(DictionaryExtensions::IsNullOrEmpty(hashed));
    // The argument is a temporary, so the reference form also has to accept a dictionary that has
    // no name.
    EXPECT_TRUE(DictionaryExtensions::IsNullOrEmpty(std::unordered_map<int, int>{}));
}

TEST(DictionaryExtensionsTest, ForEachActionVisitsEveryEntryInTheDictionarysOwnOrder)
{
    // Inserted out of order: a std::map enumerates by key.
    std::map<int, std::string> ordered{{3, "c"}, {1, "a"}, {2, "b"}};
    // Keys and values are copied into the pairs, so the check compares both what was visited and
    // in which sequence.
    std::vector<std::pair<int, std::string>> seen;
    DictionaryExtensions::ForEachAction(ordered,
                                        [&](int key, const std::string& value) { seen.emplace_back(key, value); });
    EXPECT_THAT(
        seen,
        ElementsAre(std::pair{1, std::string("a")}, std::pair{2, std::string("b")}, std::pair{3, std::string("c")}));

    // A hashed dictionary is visited in its iteration order.
    std::unordered_map<std::string, int> hashed{{"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}};
    std::vector<std::string> keys;
    DictionaryExtensions::ForEachAction(hashed, [&](const std::string& key, int) { keys.push_back(key); });
    // The standard leaves the order of an unordered_map unspecified, so no literal list can be
    // expected here. A plain loop over the same, unchanged container supplies the expected
    // sequence instead.
    std::vector<std::string> iteration;
    for (const auto& entry : hashed) {
        iteration.push_back(entry.first);
    }
    EXPECT_EQ(keys, iteration);
}

TEST(DictionaryExtensionsTest, ForEachActionMayChangeTheValues)
{
    std::map<std::string, int> counts{{"a", 1}, {"b", 2}};
    // The value parameter is a non-const reference, so the product is written into the map itself:
    // 1 becomes 100 and 2 becomes 200. An action handed copies would leave 1 and 2 behind.
    DictionaryExtensions::ForEachAction(counts, [](const std::string&, int& value) { value *= 100; });
    EXPECT_EQ(counts.at("a"), 100);
    EXPECT_EQ(counts.at("b"), 200);
}

TEST(DictionaryExtensionsTest, ForEachActionOnAnEmptyDictionaryCallsNothing)
{
    const std::map<int, int> none;
    int calls = 0;
    DictionaryExtensions::ForEachAction(none, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
