/*
 * Builds the formatters of the save records on demand and hands out one shared object for each
 * type. A fixed table pairs each type with a maker; lookup() turns the table into an index from
 * type to position, and GetFormatter uses that position to run the maker. GeneratedResolver::Find
 * sits on top and keeps what was made, so a maker runs once for each type asked for through the
 * resolver, while a direct GetFormatter call gives a fresh object each time. All the state is in
 * function-local statics, built on first use.
 */
#include "save/generated_resolver.h"

#include <functional>
#include <mutex>
#include <vector>

#include "save/record_formatters.h"

namespace Trell::Resolvers {

namespace {

using namespace Trell::Formatters;
using Room = TrellPlayerRoomData;

using Maker = std::function<std::unique_ptr<IMessagePackFormatterBase>()>;

// Wraps the construction of F in a callable, so building the table makes no formatter; F must be
// default constructible.
template <class F>
Maker Make()
{
    return [] { return std::make_unique<F>(); };
}

// One row of the table. The maker must build the formatter for exactly this type:
// GeneratedResolver::GetFormatter<T> casts the result with static_cast, so a wrong pairing
// compiles and then misbehaves at run time.
struct Entry {
    std::type_index type;
    Maker make;
};

// Formatter numbers are the positions in this table.
const std::vector<Entry>& Entries()
{
    // Built on the first call, and the language guards that first call against concurrent threads.
    // Both lookup() and GetFormatter read this same vector, so moving a row renumbers it in both
    // places at once.
    static const std::vector<Entry> entries = {
        // Arrays of the room's nested records.
        {typeid(std::vector<std::optional<Room::DataAccessory>>),
         Make<StandardFormatter<std::vector<std::optional<Room::DataAccessory>>>>()},
        {typeid(std::vector<Room::DataFloor>), Make<StandardFormatter<std::vector<Room::DataFloor>>>()},
        {typeid(std::vector<Room::DataGridItem>), Make<StandardFormatter<std::vector<Room::DataGridItem>>>()},
        {typeid(std::vector<Room::DataGridTarget>), Make<StandardFormatter<std::vector<Room::DataGridTarget>>>()},
        // Maps and lists.
        {typeid(TrellPlayerRooomItemDataList::ItemTable),
         Make<StandardFormatter<TrellPlayerRooomItemDataList::ItemTable>>()},
        {typeid(std::map<int32_t, std::vector<int32_t>>),
         Make<StandardFormatter<std::map<int32_t, std::vector<int32_t>>>>()},
        {typeid(std::map<int32_t, int32_t>), Make<StandardFormatter<std::map<int32_t, int32_t>>>()},
        {typeid(std::map<int32_t, int64_t>), Make<StandardFormatter<std::map<int32_t, int64_t>>>()},
        {typeid(std::map<std::string, bool>), Make<StandardFormatter<std::map<std::string, bool>>>()},
        {typeid(std::vector<int32_t>), Make<StandardFormatter<std::vector<int32_t>>>()},
        // Enumerations.
        {typeid(::Const::AdMovieScene), Make<Const_AdMovieSceneFormatter>()},
        {typeid(::QX::ZLMess::LanguageCode), Make<Formatters::QX::ZLMess::LanguageCodeFormatter>()},
        // Records.
        {typeid(AdMovieData), Make<AdMovieDataFormatter>()},
        {typeid(BuyShopItemList), Make<BuyShopItemListFormatter>()},
        {typeid(GameData), Make<GameDataFormatter>()},
        {typeid(NewIconData), Make<NewIconDataFormatter>()},
        {typeid(TrellBGMItemData), Make<TrellBGMItemDataFormatter>()},
        {typeid(TrellKPIData), Make<TrellKPIDataFormatter>()},
        {typeid(TrellOptionData), Make<TrellOptionDataFormatter>()},
        {typeid(TrellOptionGraphicsData), Make<TrellOptionGraphicsDataFormatter>()},
        {typeid(TrellOptionLanguageData), Make<TrellOptionLanguageDataFormatter>()},
        {typeid(TrellOptionSoundData), Make<TrellOptionSoundDataFormatter>()},
        {typeid(TrellPermissionData), Make<TrellPermissionDataFormatter>()},
        {typeid(TrellPlayerClothData), Make<TrellPlayerClothDataFormatter>()},
        {typeid(TrellPlayerConstantItemData), Make<TrellPlayerConstantItemDataFormatter>()},
        {typeid(TrellPlayerData), Make<TrellPlayerDataFormatter>()},
        {typeid(TrellPlayerGameItemData), Make<TrellPlayerGameItemDataFormatter>()},
        {typeid(TrellPlayerGameItemDataList), Make<TrellPlayerGameItemDataListFormatter>()},
        {typeid(TrellPlayerRoomData), Make<TrellPlayerRoomDataFormatter>()},
        {typeid(Room::DataAccessory), Make<TrellPlayerRoomData_DataAccessoryFormatter>()},
        {typeid(Room::DataBaseSetTarget), Make<TrellPlayerRoomData_DataBaseSetTargetFormatter>()},
        {typeid(Room::DataFloor), Make<TrellPlayerRoomData_DataFloorFormatter>()},
        {typeid(Room::DataGridItem), Make<TrellPlayerRoomData_DataGridItemFormatter>()},
        {typeid(Room::DataGridTarget), Make<TrellPlayerRoomData_DataGridTargetFormatter>()},
        {typeid(TrellPlayerRooomItemDataList), Make<TrellPlayerRooomItemDataListFormatter>()},
        {typeid(TrellRooomPlayerItemData), Make<TrellRooomPlayerItemDataFormatter>()},
        {typeid(TrellSaveData), Make<TrellSaveDataFormatter>()},
        {typeid(TrellTricksData), Make<TrellTricksDataFormatter>()},
        {typeid(TrellTutorialData), Make<TrellTutorialDataFormatter>()},
        {typeid(TrellUserInfoData), Make<TrellUserInfoDataFormatter>()},
    };
    return entries;
}

} // namespace

const std::unordered_map<std::type_index, int>& GeneratedResolverGetFormatterHelper::lookup()
{
    static const std::unordered_map<std::type_index, int> table = [] {
        std::unordered_map<std::type_index, int> t;
        const std::vector<Entry>& entries = Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // emplace keeps the entry already there, so if a type were listed twice the first row
            // would win and the second would never be reached.
            t.emplace(entries[i].type, static_cast<int>(i));
        }
        return t;
    }();
    return table;
}

std::unique_ptr<IMessagePackFormatterBase> GeneratedResolverGetFormatterHelper::GetFormatter(std::type_index type)
{
    const auto it = lookup().find(type);
    // An unlisted type is an ordinary outcome, not an error; the null passes through Find to the
    // caller of the resolver.
    if (it == lookup().end()) {
        return nullptr;
    }
    return Entries()[static_cast<std::size_t>(it->second)].make();
}

// The object has no data members of its own; the formatters it hands out live in the static cache
// inside Find.
const GeneratedResolver GeneratedResolver::Instance;

// Returns a pointer that the cache owns, so callers must not delete it. Entries are never erased,
// which keeps the pointer valid after the lock is released.
const IMessagePackFormatterBase* GeneratedResolver::Find(std::type_index type) const
{
    // Formatters run on the main thread, but the cache is cheap to guard.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::unique_ptr<IMessagePackFormatterBase>> cache;
    const std::lock_guard lock(mutex);
    auto it = cache.find(type);
    if (it == cache.end()) {
        // The maker runs while the mutex is held, and std::mutex is not recursive, so a
        // formatter's constructor must not ask this resolver for another formatter. A null result
        // is stored too, so an unknown type is looked up in the table only once.
        it = cache.emplace(type, GeneratedResolverGetFormatterHelper::GetFormatter(type)).first;
    }
    return it->second.get();
}

} // namespace Trell::Resolvers
