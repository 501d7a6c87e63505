/*
 * Pins the video allowances: one each for the main and gacha screens, and one for each of three
 * run items. Other items answer -1 rather than 0, and the full item list has to agree with the
 * single lookups.
 */
#include "device/ad_movie_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(AdMovieAllowances, EachScreenAllowsOneVideoADay)
{
    EXPECT_EQ(AdMovieManager::GetMainAdMovieItemNum(), 1);
    EXPECT_EQ(AdMovieManager::GetGachaAdMovieItemNum(), 1);
}

TEST(AdMovieAllowances, OnlyTheThreeFirstRunItemsAreOfferedByVideo)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {801001001, 1},
        {801002001, 1},
        {801003001, 1},
        // The larger run items, the crystal and no item at all.
        {802001001, -1},
        {803003001, -1},
        {804100001, -1},
        {0, -1},
    };
    for (const auto& [item, allowance] : cases) {
        EXPECT_EQ(AdMovieManager::GetRunAdMovieItemNum(item), allowance) << item;
    }
    EXPECT_EQ(AdMovieManager::GetRunAdMovieItemList(),
              (std::map<int32_t, int32_t>{{801001001, 1}, {801002001, 1}, {801003001, 1}}));
}

} // namespace
