#pragma once
// How many rewarded videos a day each screen allows. What is left to watch is
// the allowance minus the count already used today, which the cloud player
// status holds; the save facade and the cloud connection read the allowances
// here.
#include <cstdint>
#include <map>

#include "core/const.h"

// The record of one ad-reward count is Trell::AdMovieData, with the save
// records (save/small_file_records.h).

class AdMovieManager {
public:
    // The home screen's allowance: 1.
    static int32_t GetMainAdMovieItemNum();
    // A run item's allowance: 1 for the power recovery, notes gain and barrier
    // items (801001001, 801002001, 801003001); -1 for any item not offered by
    // video.
    static int32_t GetRunAdMovieItemNum(int32_t commonId);
    // The gacha result's allowance: 1.
    static int32_t GetGachaAdMovieItemNum();
    // The run-item table itself: item id -> allowance.
    static const std::map<int32_t, int32_t>& GetRunAdMovieItemList();
};
