// The add-items dialog's sorts: each kind's tie-breaks, the name sort by
// ICU collation in English and Japanese (against plain byte order), and the
// two sort buttons' cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "room/room_item_list_sort.h"
#include "room/room_name_collator.h"

namespace room_item_list_sort_test {

using S = RoomItemListSort;
using QX::ZLMess::LanguageCode;
using Key = RoomItemListSortKey;

std::vector<int> Sorted(std::vector<Key> keys, S sort, LanguageCode language = LanguageCode::en_us)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const Key& a, const Key& b) { return RoomItemListCompare(sort, a, b, language) < 0; });
    std::vector<int> ids;
    for (const Key& k : keys) {
        ids.push_back(k.m_ItemId);
    }
    return ids;
}

TEST(RoomItemListSort, EachKindBreaksItsTiesAsTheListShows)
{
    // id, rarity, take date, name, pieces
    const std::vector<Key> keys = {
        {1, 3, 100, "b", 5}, {2, 3, 100, "b", 5}, {3, 1, 300, "a", 9}, {4, 3, 200, "c", 1}, {5, 2, 100, "a", 5},
    };
    struct Case {
        S sort;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // rarity; equal rarity: newest first, then higher id.
        {S::RareAscending, {3, 5, 4, 2, 1}},
        {S::RareDescending, {4, 2, 1, 5, 3}},
        // date; equal dates: rarer first, then higher id.
        {S::DateAscending, {2, 1, 5, 4, 3}},
        {S::DateDescending, {3, 4, 2, 1, 5}},
        // name; equal names: higher id.
        {S::NameAscending, {5, 3, 2, 1, 4}},
        {S::NameDescending, {4, 2, 1, 5, 3}},
        // pieces; equal pieces: rarer first, then higher id.
        {S::PieceAscending, {4, 2, 1, 5, 3}},
        {S::PieceDescending, {3, 2, 1, 5, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(keys, c.sort), c.expected) << static_cast<int>(c.sort);
    }
}

TEST(RoomItemListSort, TwoItemsEqualButTheirIdGoHigherIdFirstInBothRarityDirections)
{
    const std::vector<Key> keys = {{7, 2, 50, "x", 0}, {9, 2, 50, "x", 0}};
    EXPECT_EQ(Sorted(keys, S::RareAscending), (std::vector<int>{9, 7}));
    EXPECT_EQ(Sorted(keys, S::RareDescending), (std::vector<int>{9, 7}));
}

TEST(RoomItemListSort, NamesFollowTheLanguagesCollationNotByteOrder)
{
    struct Pair {
        LanguageCode language;
        const char* first;
        const char* second;
    };
    const Pair pairs[] = {
        {LanguageCode::en_us, "apple", "Banana"}, // bytes put "B" first
        {LanguageCode::en_us,
         "\xC3\xA9"
         "clair",
         "egg"},                               // é sorts with e
        {LanguageCode::en_gb, "cafe", "Cafe"}, // lower case first at a tie of letters
        {LanguageCode::ja, "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9",
         "\xE3\x81\x8D\xE3\x81\xA4\xE3\x81\xAD"},           // カメラ before きつね
        {LanguageCode::ja, "\xE3\x81\x82", "\xE3\x82\xA4"}, // あ before イ
    };
    for (const Pair& p : pairs) {
        EXPECT_LT(RoomNameCollator::Compare(p.first, p.second, p.language), 0) << p.first << " / " << p.second;
        EXPECT_GT(RoomNameCollator::Compare(p.second, p.first, p.language), 0) << p.first << " / " << p.second;
    }
    EXPECT_EQ(RoomNameCollator::Compare("same", "same", LanguageCode::ja), 0);
    // Through the name sort, Japanese names go by reading, then id.
    const std::vector<Key> keys = {{1, 1, 0, "\xE3\x81\x8D\xE3\x81\xA4\xE3\x81\xAD", 0},
                                   {2, 1, 0, "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9", 0},
                                   {3, 1, 0, "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9", 0}};
    EXPECT_EQ(Sorted(keys, S::NameAscending, LanguageCode::ja), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Sorted(keys, S::NameDescending, LanguageCode::ja), (std::vector<int>{1, 3, 2}));
}

TEST(RoomItemListSort, TheButtonsCycleTheKindAndFlipTheDirection)
{
    struct Case {
        S from;
        bool piece;
        S type;
        S flip;
    };
    const Case cases[] = {
        {S::None, false, S::RareAscending, S::RareAscending},
        {S::RareDescending, false, S::DateDescending, S::RareAscending},
        {S::DateAscending, false, S::NameAscending, S::DateDescending},
        {S::NameDescending, false, S::RareDescending, S::NameAscending},
        {S::NameDescending, true, S::PieceDescending, S::NameAscending},
        {S::PieceAscending, true, S::RareAscending, S::PieceDescending},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomItemListNextSortType(c.from, c.piece), c.type) << static_cast<int>(c.from);
        EXPECT_EQ(RoomItemListFlipSortDirection(c.from), c.flip) << static_cast<int>(c.from);
    }
}

} // namespace room_item_list_sort_test
