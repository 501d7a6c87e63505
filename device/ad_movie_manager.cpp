/*
 * Serves fixed allowances from three small tables, each built at its first use and constant
 * afterwards, so a returned reference stays valid until the program ends.
 */
#include "device/ad_movie_manager.h"

namespace {

// Tables of key -> allowance; the home and gacha tables have one key, 0.
const std::map<int32_t, int32_t>& MainTable()
{
    static const std::map<int32_t, int32_t> table = {{0, 1}};
    return table;
}

const std::map<int32_t, int32_t>& GachaTable()
{
    static const std::map<int32_t, int32_t> table = {{0, 1}};
    return table;
}

const std::map<int32_t, int32_t>& RunTable()
{
    static const std::map<int32_t, int32_t> table = {
        {Const::GameItem::POWER_RECOVERY_1_ITEM_ID, 1},
        {Const::GameItem::NOTES_GAIN_1_2_ITEM_ID, 1},
        {Const::GameItem::BARRIER_1_ITEM_ID, 1},
    };
    return table;
}

} // namespace

// Key 0 has to stay in the table, since at() throws for a missing key.
int32_t AdMovieManager::GetMainAdMovieItemNum() { return MainTable().at(0); }

int32_t AdMovieManager::GetRunAdMovieItemNum(int32_t commonId)
{
    const auto& table = RunTable();
    auto it = table.find(commonId);
    // An unlisted id gives -1, which keeps it apart from an allowance of 0.
    return it == table.end() ? -1 : it->second;
}

int32_t AdMovieManager::GetGachaAdMovieItemNum() { return GachaTable().at(0); }

const std::map<int32_t, int32_t>& AdMovieManager::GetRunAdMovieItemList() { return RunTable(); }
