/*
 * Loads the game's master data tables and their addressable assets, and answers lookups by ID,
 * line-up, key or experience. A load starts one routine per asset label, copies two tables from
 * direct references, and polls one flag per slot until all are set or one fails. Once the tables
 * are in, their keys are gathered by resource type and resolved into three caches of locations,
 * from which single assets are loaded on request. Lookups go through the singleton and hand out
 * pointers into the tables, which Unload destroys. Callbacks may run before the requesting call
 * returns, so state is settled before a callback is invoked.
 */
#include "master/trell_database.h"

#include <algorithm>

#include "master/boot_event_data.h"
#include "master/crystal_shop_data.h"
#include "master/gacha_data.h"
#include "master/main_advertising_data.h"
#include "master/purchase_shop_data.h"
#include "master/run_course_data.h"
#include "master/zoom_event_data.h"

namespace catalogue = engine::catalogue;

namespace {

using ResourceType = TrellDatabase::ResourceType;

// Null while there is no database instance, so the static methods test the result before they
// touch a table or a cache.
TrellDatabase* Db() { return TrellDatabase::Instance(); }

// The database's own copy of a loaded table. A table that no handle or
// cache holds any more (its label load was released) gives up its rows
// instead of copying them.
template <class Table>
std::unique_ptr<Table> DatabaseCopyOf(const std::shared_ptr<engine::DataAsset>& asset, Table& table)
{
    // The one remaining reference is then the asset list in LoadAddressableData. The handlers take
    // the asset by const reference for that reason: a shared_ptr copied on the way here would
    // raise the count and force a full copy of the rows.
    if (asset.use_count() == 1) {
        return engine::InstantiateAssetByMove(table);
    }
    return engine::InstantiateAsset(table);
}

// A label load's per-asset handler for a table kept once: copies the asset,
// prepares the copy and keeps it (the last asset of the label wins).
template <class Table>
std::function<void(const std::shared_ptr<engine::DataAsset>&)> KeepCopy(std::unique_ptr<Table>& field,
                                                                        std::function<void(Table&)> prepare,
                                                                        std::function<void(const std::string&)> fail)
{
    // The field is captured by reference and written when the label load answers, possibly frames
    // later, so it has to be a member of the database and not a local.
    return [&field, prepare = std::move(prepare),
            fail = std::move(fail)](const std::shared_ptr<engine::DataAsset>& asset) {
        if (!asset) {
            return;
        }
        auto* table = dynamic_cast<Table*>(asset.get());
        if (!table) {
            // A default-built Table is made only to ask for its type name. The field keeps
            // whatever it held before, and the failure recorded here ends the whole load.
            fail("the asset '" + asset->AssetName() + "' is not a " + std::string(Table().TypeName()));
            return;
        }
        auto copy = DatabaseCopyOf(asset, *table);
        // An empty function means that the table needs no preparation.
        if (prepare) {
            prepare(*copy);
        }
        // Stored only after prepare has run, so a lookup made between two label loads finds either
        // the previous state or a prepared table.
        field = std::move(copy);
    };
}

// The same for a line-up table: one copy per asset, keyed by its DataIndex.
template <class Table>
std::function<void(const std::shared_ptr<engine::DataAsset>&)> KeepLineup(std::map<int, std::unique_ptr<Table>>& map,
                                                                          std::function<void(const std::string&)> fail)
{
    // Differs from KeepCopy in that every accepted asset of the label stays, so the map has to be
    // empty when a load starts.
    return [&map, fail = std::move(fail)](const std::shared_ptr<engine::DataAsset>& asset) {
        if (!asset) {
            return;
        }
        auto* table = dynamic_cast<Table*>(asset.get());
        if (!table) {
            fail("the asset '" + asset->AssetName() + "' is not a " + std::string(Table().TypeName()));
            return;
        }
        // Two line-ups under one number would hide one of them.
        if (map.count(table->DataIndex)) {
            // The line-up stored first stays in the map. The index is read from the source before
            // DatabaseCopyOf, which may move the contents out of it.
            fail("two assets have DataIndex " + std::to_string(table->DataIndex) + " (the second is '" +
                 asset->AssetName() + "')");
            return;
        }
        auto copy = DatabaseCopyOf(asset, *table);
        copy->Initialize();
        // The key is read from the copy because the source may have been emptied by the move. The
        // table stays at its heap address while its owner moves into the map, so DataIndex can
        // still be read in the same call.
        map.emplace(copy->DataIndex, std::move(copy));
    };
}

template <class Table>
int RowsOf(const std::unique_ptr<Table>& table)
{
    // -1 means no table, which callers can tell from 0, a table without rows.
    return table ? static_cast<int>(table->DataList.size()) : -1;
}

template <class Table>
int RowsOf(const std::map<int, std::unique_ptr<Table>>& map, bool loaded)
{
    // An empty map looks the same before loading and after loading a label without assets, so the
    // slot's flag decides. Two loaded line-ups of 4 and 6 rows give 10, none give 0, and an unset
    // flag gives -1.
    if (!loaded) {
        return -1;
    }
    int rows = 0;
    for (const auto& [index, table] : map) {
        rows += static_cast<int>(table->DataList.size());
    }
    return rows;
}

template <class Table>
const Table* LineupOf(const std::map<int, std::unique_ptr<Table>>& map, int lineup)
{
    auto it = map.find(lineup);
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace

// ===========================================================================
// AddressableResources
// ===========================================================================

void TrellDatabase::AddressableResources::Data::LoadAsset(std::function<void(bool failed)> callback)
{
    // A request made while a load is running joins its queue instead of asking the catalogue
    // again; one answer then serves all the queued callbacks.
    if (m_Loading) {
        m_Waiting.push_back(std::move(callback));
        return;
    }
    m_IsLoaded = false;
    // An entry without a location is answered as failed at once and counts as loaded, with no
    // resource behind it.
    if (!m_Location) {
        m_IsLoaded = true;
        if (callback) {
            callback(true);
        }
        return;
    }
    m_Loading = true;
    // The first requester waits in the same queue as later ones, so the completion and UnloadAsset
    // each have a single list to answer.
    m_Waiting.push_back(std::move(callback));
    m_LoadedResourceHandle = catalogue::Catalogue::LoadAsset(*m_Location);
    // The entry is kept alive until its load answers, even when its cache
    // is emptied meanwhile; an unload cuts the load short and answers the
    // waiting requests itself.
    auto wait = [](std::shared_ptr<Data> self, catalogue::AssetHandle handle,
                   uint64_t generation) -> engine::Task<void> {
        co_await handle;
        // UnloadAsset raises the generation. A load begun at generation 0 and unloaded while
        // pending resumes to find 1 and leaves, because the queue and flags may by then belong to
        // a newer load.
        if (self->m_LoadGeneration != generation) {
            co_return;
        }
        const bool ok = handle.Succeeded() && handle.Result() != nullptr;
        self->m_Loading = false;
        // Set after a failure too: later requests are answered with the null resource and do not
        // retry until UnloadAsset clears the flag.
        self->m_IsLoaded = true;
        if (ok) {
            self->m_Resource = handle.Result();
        }
        // The queue is moved out before anyone is called, since a callback may request or unload
        // this same entry and change m_Waiting during the loop. The flags and the resource are
        // already final, so such a call sees the finished load.
        auto waiting = std::move(self->m_Waiting);
        self->m_Waiting.clear();
        for (auto& answer : waiting) {
            if (answer) {
                answer(!ok);
            }
        }
    };
    // shared_from_this needs an entry owned by a shared_ptr. Located entries are; unlocated ones
    // live by value in a vector, but they have no location and returned above. The lambda captures
    // nothing, so all that the coroutine uses is in its own frame.
    auto task = wait(shared_from_this(), m_LoadedResourceHandle, m_LoadGeneration);
    task.Forget();
}

void TrellDatabase::AddressableResources::Data::UnloadAsset()
{
    // Raised before anything else, so that a load still pending recognises itself as outdated when
    // it resumes.
    ++m_LoadGeneration;
    auto waiting = std::move(m_Waiting);
    m_Waiting.clear();
    m_Loading = false;
    if (m_LoadedResourceHandle.IsValid()) {
        // The member is cleared before the release, so the entry no longer refers to a handle it
        // has given up.
        auto handle = m_LoadedResourceHandle;
        m_LoadedResourceHandle = {};
        catalogue::Catalogue::Release(handle);
    }
    m_IsLoaded = false;
    m_Resource.reset();
    // Waiting requests are answered as failed, and last: a callback that asks for the asset again
    // finds an idle entry and starts a new load instead of joining the one just ended.
    for (auto& answer : waiting) {
        if (answer) {
            answer(true);
        }
    }
}

void TrellDatabase::AddressableResources::LoadLocations(KeyList keys, std::function<void()> callback)
{
    // While a location handle is held, a further call only answers its callback; the keys passed
    // in are not added. UnloadLocation clears the handle and so allows a new query.
    if (m_LoadLocationsHandles.IsValid()) {
        if (callback) {
            callback();
        }
        return;
    }
    // Each key once, in index order: the catalogue then looks each key up
    // once. It reads the list when its answer falls due and lets go of it;
    // the keys then move into their entries.
    struct Listed {
        KeyList keys;
        std::vector<std::size_t> hashes;
    };
    // Shared by the catalogue's request and the coroutine below. The two vectors run in parallel:
    // hashes[i] belongs to keys[i].
    auto listed = std::make_shared<Listed>();
    {
        // Sorting pairs of hash and position moves small values instead of strings and computes
        // each hash once.
        std::vector<std::pair<std::size_t, std::size_t>> order; // (hash, position in keys)
        order.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            order.emplace_back(HashOf(keys[i]), i);
        }
        // Strings are compared only where hashes are equal. AddEntries relies on this order for
        // its binary search and for its merges.
        std::sort(order.begin(), order.end(), [&keys](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : keys[a.second] < keys[b.second];
        });
        listed->keys.reserve(order.size());
        listed->hashes.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto [hash, at] = order[i];
            if (i > 0 && order[i - 1].first == hash && keys[order[i - 1].second] == keys[at]) {
                continue;
            }
            listed->hashes.push_back(hash);
            listed->keys.push_back(std::move(keys[at]));
        }
    }
    // This shared_ptr points at the key vector but owns the whole Listed object, so the catalogue
    // can hold the list without a copy and without knowing about the hashes.
    m_LoadLocationsHandles = catalogue::Catalogue::LoadSharedResourceLocations(
        std::shared_ptr<const KeyList>(listed, &listed->keys));
    auto resolve = [](AddressableResources* self, catalogue::LocationListHandle handle, std::shared_ptr<Listed> listed,
                      std::function<void()> callback) -> engine::Task<void> {
        co_await handle;
        // A failed query locates nothing: every key is then unregistered.
        self->AddEntries(handle.Result(), listed->keys, listed->hashes);
        // Lets go of the list before the callback runs; by now the keys without a location have
        // been moved into their entries.
        listed.reset();
        if (callback) {
            callback();
        }
    };
    // Run on the database object, so the wait ends with it.
    auto task = resolve(this, m_LoadLocationsHandles, std::move(listed), std::move(callback));
    if (auto* db = Db()) {
        db->StartRoutine(std::move(task));
    } else {
        task.Forget();
    }
}

// Adds entries for located and unlocated keys and restores the sorted index. The keys must arrive
// sorted by hash, then text, with matching hashes, and some of them are moved from, so the caller
// cannot use the list afterwards.
void TrellDatabase::AddressableResources::AddEntries(const catalogue::LocationList& locations, KeyList& keys,
                                                     const std::vector<std::size_t>& hashes)
{
    // During this method the index has three parts: the old sorted entries below before, the new
    // located entries up to located, and the unlocated ones after that.
    const size_t before = m_Index.size();
    // Iterators are rebuilt from positions each time, because the push_back calls below can
    // reallocate the index and invalidate stored ones.
    const auto at = [this](size_t i) { return m_Index.begin() + static_cast<std::ptrdiff_t>(i); };
    // Searches the old part only: what is appended during this call is unsorted until the end and
    // would break lower_bound.
    const auto present = [&](const IndexEntry& probe) {
        auto it = std::lower_bound(m_Index.begin(), at(before), probe, Before);
        return it != at(before) && it->hash == probe.hash && it->key == probe.key;
    };
    // The position of a key among `keys`, or keys.size().
    const auto listedAt = [&](std::size_t hash, std::string_view key) {
        // A lower-bound search written by hand because it compares across two parallel vectors.
        // With hashes 3, 7, 7, 9 and keys p, a, b, q, looking for hash 7 and key b tries 2, then
        // 1, and ends with low at 2.
        size_t low = 0;
        size_t high = keys.size();
        while (low < high) {
            const size_t mid = low + (high - low) / 2;
            const bool less = hashes[mid] != hash ? hashes[mid] < hash : std::string_view(keys[mid]) < key;
            if (less) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return low < keys.size() && hashes[low] == hash && keys[low] == key ? low : keys.size();
    };
    // 1 once the key has an entry (an old one or one located now).
    std::vector<char> taken(keys.size(), 0);
    // A location may be reported for a key that already has an entry. It is marked as taken but
    // the old entry stays, together with any asset it has loaded.
    for (const auto& location : locations) {
        const std::size_t hash = HashOf(location.primaryKey);
        if (const size_t i = listedAt(hash, location.primaryKey); i < keys.size()) {
            taken[i] = 1;
        }
        if (present({hash, location.primaryKey, nullptr})) {
            continue;
        }
        auto data = std::make_shared<Data>();
        data->m_Key = location.primaryKey;
        data->m_Location = location;
        // The index must view the entry's own m_Key, not the location list's string, which can go
        // when the handle is released. It also has to be filled before the next line moves data
        // away and leaves it null.
        m_Index.push_back({hash, data->m_Key, data.get()});
        m_Located.push_back(std::move(data));
    }
    const size_t located = m_Index.size();
    size_t unlocated = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Keys the catalogue did not report this time may still have an entry from an earlier
        // call. With an empty old index the search is skipped.
        if (!taken[i] && before > 0 && present({hashes[i], keys[i], nullptr})) {
            taken[i] = 1;
        }
        // Counted first so that the block below can be reserved at its exact size.
        unlocated += taken[i] ? 0 : 1;
    }
    if (unlocated > 0) {
        // Reserved whole, so that no entry moves: the index views their keys.
        std::vector<Data>& block = m_Unlocated.emplace_back();
        block.reserve(unlocated);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (taken[i]) {
                continue;
            }
            Data& data = block.emplace_back();
            // The key is moved in before the index takes its view. A short string keeps its
            // characters inside the object, so a view taken before the move would point at the
            // wrong place.
            data.m_Key = std::move(keys[i]);
            data.m_NoRegisteredAddress = true;
            m_Index.push_back({hashes[i], data.m_Key, &data});
        }
    }
    // The unlocated keys come in index order; the located ones in catalogue order.
    std::sort(at(before), at(located), Before);
    // With 4 old, 3 located and 2 unlocated entries, positions 4 to 6 have just been sorted; this
    // merge orders 4 to 8, and the next one joins them with 0 to 3. inplace_merge needs both of
    // its halves sorted, so the steps cannot be swapped.
    std::inplace_merge(at(before), at(located), m_Index.end(), Before);
    std::inplace_merge(m_Index.begin(), at(before), m_Index.end(), Before);
}

TrellDatabase::AddressableResources::Data* TrellDatabase::AddressableResources::GetCachedData(
    const std::string& key) const
{
    // The probe only borrows the key for the search. Hash and text are both checked afterwards,
    // because lower_bound returns the next greater entry when the key is absent, and different
    // keys can share a hash.
    const IndexEntry probe{HashOf(key), key, nullptr};
    auto it = std::lower_bound(m_Index.begin(), m_Index.end(), probe, Before);
    return it == m_Index.end() || it->hash != probe.hash || it->key != probe.key ? nullptr : it->data;
}

void TrellDatabase::AddressableResources::UnloadLocation()
{
    // Entries hold their own copy of their location, so they are not touched here.
    if (m_LoadLocationsHandles.IsValid()) {
        auto handle = m_LoadLocationsHandles;
        m_LoadLocationsHandles = {};
        catalogue::Catalogue::Release(handle);
    }
}

void TrellDatabase::AddressableResources::UnloadResources()
{
    // The entries with a location that were asked for, in key order (their
    // waiting requests are answered as they go); the others have nothing to
    // end or let go of.
    std::vector<Data*> located;
    for (const auto& data : m_Located) {
        // Collected into a separate list so that the sort leaves m_Located in its own order.
        if (data->WasRequested()) {
            located.push_back(data.get());
        }
    }
    std::sort(located.begin(), located.end(), [](const Data* a, const Data* b) { return a->m_Key < b->m_Key; });
    for (Data* data : located) {
        data->UnloadAsset();
    }
    // The index goes first because it holds raw pointers and key views into the other two.
    // Pointers obtained from GetCachedData end here as well; an entry with a pending load lives on
    // through the reference its coroutine holds.
    m_Index.clear();
    m_Located.clear();
    m_Unlocated.clear();
}

// ===========================================================================
// The component
// ===========================================================================

TrellDatabase::TrellDatabase() = default;
TrellDatabase::~TrellDatabase() = default;

void TrellDatabase::OnCreate() { SimpleSingletonComponent::OnCreate(); }

void TrellDatabase::OnStart()
{
    // The load and unload of an item's own assets walk this list, and CacheOf has one cache for
    // each of these types.
    m_ResourceTypeList = {ResourceType::Animator, ResourceType::Template, ResourceType::Sprite};
    // This first load is not kept in m_Routine, which is why _Load also tests m_IsLoading.
    auto load = LoadFromAddressable([] {});
    StartRoutine(std::move(load));
}

void TrellDatabase::OnDestroy() { Unload(); }

void TrellDatabase::RegisterAssetTypes()
{
    using catalogue::Catalogue;
    // The handlers of the label loads cast each asset to these same classes, so a type name and
    // its class have to be changed together with the handler that receives it.
    Catalogue::RegisterAssetType<RoomItemData>("RoomItemData");
    Catalogue::RegisterAssetType<ClothItemData>("ClothItemData");
    Catalogue::RegisterAssetType<PieceItemData>("PieceItemData");
    Catalogue::RegisterAssetType<GameItemData>("GameItemData");
    Catalogue::RegisterAssetType<ConstantItemData>("ConstantItemData");
    Catalogue::RegisterAssetType<BGMItemData>("BGMItemData");
    Catalogue::RegisterAssetType<RoomColorData>("RoomColorData");
    Catalogue::RegisterAssetType<CrystalShopData>("CrystalShopData");
    Catalogue::RegisterAssetType<GachaData>("GachaData");
    Catalogue::RegisterAssetType<RunCourseData>("RunCourseData");
    Catalogue::RegisterAssetType<VeskEventData>("VeskEventData");
    Catalogue::RegisterAssetType<BootEventData>("BootEventData");
    Catalogue::RegisterAssetType<MainAdvertisingData>("MainAdvertisingData");
    Catalogue::RegisterAssetType<PurchaseShopData>("PurchaseShopData");
    Catalogue::RegisterAssetType<ZoomEventData>("ZoomEventData");
    Catalogue::RegisterAssetType<PlayerLevelData>("PlayerLevelData");
    // The three resource kinds share one class; which cache an asset belongs to follows from the
    // requested ResourceType and not from its C++ type.
    for (const char* kind : {"Sprite", "Template", "AnimatorOverrideController"}) {
        Catalogue::RegisterAssetType<catalogue::DocumentAsset>(kind);
    }
}

bool TrellDatabase::IsReady()
{
    auto* db = Db();
    return db && db->m_IsLoadCompleted;
}

bool TrellDatabase::IsLoadFailed()
{
    auto* db = Db();
    // False also while a load is still running or when there is no database, so it does not mean
    // success; IsReady reports that.
    return db && db->m_IsLoadFailed;
}

std::string TrellDatabase::LoadError()
{
    auto* db = Db();
    return db ? db->m_LoadError : std::string();
}

void TrellDatabase::Load()
{
    if (auto* db = Db()) {
        db->_Load();
    }
}

void TrellDatabase::_Load()
{
    // A load in progress is left to finish, and the new request is dropped, not queued.
    if (m_IsLoading || m_Routine.IsRunning()) {
        return;
    }
    // Needed before a reload: KeepLineup treats a DataIndex already in its map as a duplicate, so
    // line-ups left from the previous load would make the new one fail.
    Unload();
    auto load = LoadFromAddressable([this] { m_Routine.Reset(); });
    m_Routine = StartRoutine(std::move(load));
}

void TrellDatabase::InitializeZoomEvents(ZoomEventData& table)
{
    // The costume table is copied before any label load completes, so the
    // costume-specific close-up rows can list their variants.
    if (m_ClothData) {
        table.Initialize(*m_ClothData);
    } else {
        table.Initialize();
    }
}

void TrellDatabase::Fail(LoadIndex slot, const std::string& message)
{
    // The first failure is the one worth reporting; later ones follow from it.
    if (m_IsLoadFailed) {
        return;
    }
    // This flag ends the polling loop in LoadFromAddressable. The text carries the slot's name in
    // front: the message "timeout" for the slot named GachaData becomes "GachaData: timeout".
    m_IsLoadFailed = true;
    m_LoadError = std::string(SlotName(slot)) + ": " + message;
}

const char* TrellDatabase::SlotName(LoadIndex slot)
{
    // Indexed by LoadIndex, so the order has to follow that enum. A name left out at the end would
    // be a null pointer, from which Fail would then build a string.
    static const char* const names[Max] = {
        "RoomItemData",        "ClothItemData",    "PieceItemData",   "GameItemData",
        "ConstantItemData",    "RoomColorData",    "CrystalShopData", "GachaData",
        "RunCourseData",       "VeskEventData",    "BootEventData",   "ZoomEventData",
        "MainAdvertisingData", "PurchaseShopData", "PlayerLevelData", "BGMItemData",
    };
    return slot >= 0 && slot < Max ? names[slot] : "?";
}

// Loads all assets of one label and passes them to loadCB in turn. The parameters are taken by
// value because the coroutine outlives the call that started it.
engine::Task<void> TrellDatabase::LoadAddressableData(
    std::string label, std::function<void(const std::shared_ptr<engine::DataAsset>&)> loadCB,
    std::function<void()> finished, std::function<void(const std::string&)> failed)
{
    auto handle = catalogue::Catalogue::LoadAssetsByLabel(label);
    co_await handle;
    if (!handle.Succeeded()) {
        // The error text is copied out before the handle is released.
        const std::string error = handle.Error();
        catalogue::Catalogue::Release(handle);
        if (failed) {
            failed(error);
        }
        co_return;
    }
    // Released before the assets are handed on, so that an asset nobody
    // else holds can be moved into the database rather than copied.
    const catalogue::AssetList assets = handle.Result();
    catalogue::Catalogue::Release(handle);
    for (const auto& asset : assets) {
        loadCB(asset);
    }
    // Also reached when the label has no assets or loadCB refused one. A refusal has then been
    // recorded through Fail, which the polling loop tests as well, so the set flag does not hide
    // it.
    if (finished) {
        finished();
    }
}

// Runs a whole load, from clearing the flags to resolving the resource locations. The callback is
// called on success only; a failure shows in IsLoadFailed and LoadError.
engine::Task<void> TrellDatabase::LoadFromAddressable(std::function<void()> callback)
{
    m_IsLoading = true;
    m_IsLoadFailed = false;
    m_LoadError.clear();
    for (bool& flag : m_AddressableDataLoad) {
        flag = false;
    }

    // Binds a slot to Fail, so that the generic handlers can report an error without knowing which
    // slot they serve.
    auto failer = [this](LoadIndex slot) { return [this, slot](const std::string& message) { Fail(slot, message); }; };
    auto start = [this, &failer](LoadIndex slot, const std::string& label,
                                 std::function<void(const std::shared_ptr<engine::DataAsset>&)> onAsset) {
        auto routine = LoadAddressableData(
            label, std::move(onAsset), [this, slot] { m_AddressableDataLoad[slot] = true; }, failer(slot));
        // Each label gets its own routine, so the loads overlap and may finish in any order; only
        // the slot flags tell when all are done.
        StartRoutine(std::move(routine));
    };
    // A direct reference ships with the app; without it the slot cannot finish.
    auto copyDirect = [this]<class Table>(LoadIndex slot, const std::shared_ptr<Table>& source,
                                          std::unique_ptr<Table>& field) {
        if (!source) {
            Fail(slot, "the table that ships with the app is not set");
            return;
        }
        // Copied in full and never moved: the reference belongs to the database and is needed
        // again for the next reload.
        field = engine::InstantiateAsset(*source);
        field->Initialize();
        m_AddressableDataLoad[slot] = true;
    };

    start(RoomItem, RoomItemData_AddressName,
          KeepCopy<RoomItemData>(
              m_RoomData, [](RoomItemData& t) { t.Initialize(); }, failer(RoomItem)));
    // Has to stay a direct copy made in this pass, since preparing the close-up table reads
    // m_ClothData whenever its label happens to answer.
    copyDirect(ClothItem, emmbededAsset_ClothItemData, m_ClothData);
    start(Piece, PieceItemData_AddressName,
          KeepCopy<PieceItemData>(
              m_PieceData, [](PieceItemData& t) { t.Initialize(); }, failer(Piece)));
    start(GameItem, GameItemData_AddressName,
          KeepCopy<GameItemData>(
              m_GameItemData, [](GameItemData& t) { t.Initialize(); }, failer(GameItem)));
    start(ConstantItem, ConstantItemData_AddressName,
          KeepCopy<ConstantItemData>(
              m_ConstantItemData, [](ConstantItemData& t) { t.Initialize(); }, failer(ConstantItem)));
    start(RoomColor, RoomColorData_AddressName,
          KeepCopy<RoomColorData>(
              m_RoomColorData, [](RoomColorData& t) { t.Initialize(); }, failer(RoomColor)));
    start(CrystalShop, CrystalShopData_AddressLabelName,
          KeepLineup<CrystalShopData>(m_CrystalShopDataTable, failer(CrystalShop)));
    start(GachaSetting, GachaData_AddressLabelName, KeepLineup<GachaData>(m_GachaSettingTable, failer(GachaSetting)));
    start(RunCourse, RunCourseData_AddressLabelName,
          KeepCopy<RunCourseData>(
              m_RunCourseData, [](RunCourseData& t) { t.Initialize(); }, failer(RunCourse)));
    start(VeskEvent, VeskEventData_AddressLabelName,
          KeepCopy<VeskEventData>(
              m_VeskEventData, [](VeskEventData& t) { t.Initialize(); }, failer(VeskEvent)));
    start(BootEvent, BootEventData_AddressLabelName,
          KeepCopy<BootEventData>(
              m_BootEventData, [](BootEventData& t) { t.Initialize(); }, failer(BootEvent)));
    start(ZoomEvent, ZoomEventData_AddressLabelName,
          KeepCopy<ZoomEventData>(
              m_ZoomEventData, [this](ZoomEventData& t) { InitializeZoomEvents(t); }, failer(ZoomEvent)));
    start(MainAdvertising, MainAdvertisingData_AddressLabelName,
          KeepCopy<MainAdvertisingData>(
              m_MainAdvertisingData, [](MainAdvertisingData& t) { t.Initialize(); }, failer(MainAdvertising)));
    copyDirect(PurchaseShop, emmbededAsset_PurchaseShopData, m_PurchaseShopData);
    // With nullptr as the prepare step, this table and the BGM one are stored just as they were
    // copied.
    start(PlayerLevel, PlayerLevelData_AddressLabelName,
          KeepCopy<PlayerLevelData>(m_PlayerLevelData, nullptr, failer(PlayerLevel)));
    start(BGM, BGMItemData_AddressLabelName, KeepCopy<BGMItemData>(m_BGMItemData, nullptr, failer(BGM)));

    // Every flag in the array must be set by a start or copyDirect call above. A slot added
    // without one would keep the loop below waiting forever.
    auto allLoaded = [this] {
        for (bool flag : m_AddressableDataLoad) {
            if (!flag) {
                return false;
            }
        }
        return true;
    };
    while (!allLoaded() && !m_IsLoadFailed) {
        co_await engine::NextFrame();
    }
    // Tables that did arrive stay in place until Unload; the caches are not built and the callback
    // is not called.
    if (m_IsLoadFailed) {
        m_IsLoading = false;
        co_return;
    }

    // The callbacks write to these through a reference. They live in the coroutine's frame, which
    // stays in place across the waits because the loop below does not end before all three are
    // set.
    bool marks[3] = {false, false, false};
    // Built only now because the keys come from the tables; asking earlier would miss the keys of
    // tables still loading.
    m_ResourceAnimator = std::make_unique<AddressableResources>();
    m_ResourceTemplate = std::make_unique<AddressableResources>();
    m_ResourceSprite = std::make_unique<AddressableResources>();
    m_ResourceAnimator->LoadLocations(GetAddressableLoadKeyList(ResourceType::Animator), [&marks] { marks[0] = true; });
    m_ResourceTemplate->LoadLocations(GetAddressableLoadKeyList(ResourceType::Template), [&marks] { marks[1] = true; });
    m_ResourceSprite->LoadLocations(GetAddressableLoadKeyList(ResourceType::Sprite), [&marks] { marks[2] = true; });
    while (!(marks[0] && marks[1] && marks[2])) {
        co_await engine::NextFrame();
    }
    // Both flags change before the callback, so code called from it already sees IsReady return
    // true.
    m_IsLoading = false;
    m_IsLoadCompleted = true;
    if (callback) {
        callback();
    }
}

KeyList TrellDatabase::GetAddressableLoadKeyList(ResourceType type) const
{
    KeyList keys;
    auto append = [&keys](KeyList more) {
        // The first list is taken over whole; later ones are appended by moving their strings.
        // Tables that are not loaded contribute nothing.
        if (keys.empty()) {
            keys = std::move(more);
            return;
        }
        keys.insert(keys.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (m_RoomData)
        append(m_RoomData->GetAddressableLoadKeyList(type));
    if (m_ClothData)
        append(m_ClothData->GetAddressableLoadKeyList(type));
    if (m_PieceData)
        append(m_PieceData->GetAddressableLoadKeyList(type));
    if (m_GameItemData)
        append(m_GameItemData->GetAddressableLoadKeyList(type));
    if (m_ConstantItemData)
        append(m_ConstantItemData->GetAddressableLoadKeyList(type));
    if (m_VeskEventData)
        append(m_VeskEventData->GetAddressableLoadKeyList(type));
    if (m_BootEventData)
        append(m_BootEventData->GetAddressableLoadKeyList(type));
    if (m_ZoomEventData)
        append(m_ZoomEventData->GetAddressableLoadKeyList(type));
    if (m_BGMItemData)
        append(m_BGMItemData->GetAddressableLoadKeyList(type));
    return keys;
}

// Destroys the tables and empties the caches. Row and list pointers given out by the lookups point
// into these tables and must not be used afterwards.
void TrellDatabase::Unload()
{
    m_RoomData.reset();
    m_ClothData.reset();
    m_PieceData.reset();
    m_GameItemData.reset();
    m_ConstantItemData.reset();
    m_BGMItemData.reset();
    m_RoomColorData.reset();
    // Delete has to be called while the table still exists, hence the null test and the separate
    // reset.
    if (m_RunCourseData) {
        m_RunCourseData->Delete();
        m_RunCourseData.reset();
    }
    m_VeskEventData.reset();
    m_BootEventData.reset();
    m_ZoomEventData.reset();
    m_MainAdvertisingData.reset();
    m_PlayerLevelData.reset();
    m_PurchaseShopData.reset();
    m_CrystalShopDataTable.clear();
    m_GachaSettingTable.clear();
    UnloadAllAddressableAssets();
}

void TrellDatabase::UnloadAllAddressableAssets()
{
    // The caches are null until the first load has all its tables. Assets are released in all
    // three caches before the first location list is, and the emptied cache objects stay until the
    // next load replaces them.
    for (auto* cache : {m_ResourceAnimator.get(), m_ResourceTemplate.get(), m_ResourceSprite.get()}) {
        if (cache) {
            cache->UnloadResources();
        }
    }
    for (auto* cache : {m_ResourceAnimator.get(), m_ResourceTemplate.get(), m_ResourceSprite.get()}) {
        if (cache) {
            cache->UnloadLocation();
        }
    }
}

int TrellDatabase::RowCount(LoadIndex slot) const
{
    // -1 stands for a table that is not loaded or an unknown slot. The two line-up slots add up
    // all their tables and pass their flag, since their maps exist even before a load.
    switch (slot) {
    case RoomItem: return RowsOf(m_RoomData);
    case ClothItem: return RowsOf(m_ClothData);
    case Piece: return RowsOf(m_PieceData);
    case GameItem: return RowsOf(m_GameItemData);
    case ConstantItem: return RowsOf(m_ConstantItemData);
    case RoomColor: return RowsOf(m_RoomColorData);
    case CrystalShop: return RowsOf(m_CrystalShopDataTable, m_AddressableDataLoad[CrystalShop]);
    case GachaSetting: return RowsOf(m_GachaSettingTable, m_AddressableDataLoad[GachaSetting]);
    case RunCourse: return RowsOf(m_RunCourseData);
    case VeskEvent: return RowsOf(m_VeskEventData);
    case BootEvent: return RowsOf(m_BootEventData);
    case ZoomEvent: return RowsOf(m_ZoomEventData);
    case MainAdvertising: return RowsOf(m_MainAdvertisingData);
    case PurchaseShop: return RowsOf(m_PurchaseShopData);
    case PlayerLevel: return RowsOf(m_PlayerLevelData);
    case BGM: return RowsOf(m_BGMItemData);
    default: return -1;
    }
}

// ===========================================================================
// Lookups
// ===========================================================================

#define VESK_ROW_LOOKUP(Function, Field, RowType)                                                                      \
    const RowType* TrellDatabase::Function(int id)                                                                     \
    {                                                                                                                  \
        auto* db = Db();                                                                                               \
        return db && db->Field ? db->Field->Get(id) : nullptr;                                                         \
    }

// These answer null without a database or table, and otherwise whatever the table's Get returns.
// They do not test IsReady, so a table can be read as soon as its own copy is stored, before the
// whole load completes.
VESK_ROW_LOOKUP(GetRoomItemData, m_RoomData, RoomItemData::Data)
VESK_ROW_LOOKUP(GetClothItemData, m_ClothData, ClothItemData::Data)
VESK_ROW_LOOKUP(GetConstantItemData, m_ConstantItemData, ConstantItemData::Data)
VESK_ROW_LOOKUP(GetPieceItemData, m_PieceData, PieceItemData::Data)
VESK_ROW_LOOKUP(GetGameItemData, m_GameItemData, GameItemData::Data)
VESK_ROW_LOOKUP(GetBGMItemData, m_BGMItemData, BGMItemData::Data)
VESK_ROW_LOOKUP(GetRoomColorData, m_RoomColorData, RoomColorData::Data)
VESK_ROW_LOOKUP(GetRunCourseData, m_RunCourseData, RunCourseDataRow)
VESK_ROW_LOOKUP(GetVeskEventData, m_VeskEventData, VeskEventData::Data)
VESK_ROW_LOOKUP(GetBootEventData, m_BootEventData, BootEventDataRow)
#undef VESK_ROW_LOOKUP

#define VESK_LIST_LOOKUP(Function, Field, RowType)                                                                     \
    const std::vector<RowType>* TrellDatabase::Function()                                                              \
    {                                                                                                                  \
        auto* db = Db();                                                                                               \
        return db && db->Field ? &db->Field->DataList : nullptr;                                                       \
    }

VESK_LIST_LOOKUP(GetRoomItemAllData, m_RoomData, RoomItemData::Data)
VESK_LIST_LOOKUP(GetPieceItemAllData, m_PieceData, PieceItemData::Data)
VESK_LIST_LOOKUP(GetClothItemAllData, m_ClothData, ClothItemData::Data)
VESK_LIST_LOOKUP(GetConstantItemAllData, m_ConstantItemData, ConstantItemData::Data)
VESK_LIST_LOOKUP(GetGameItemAllData, m_GameItemData, GameItemData::Data)
VESK_LIST_LOOKUP(GetBGMItemAllData, m_BGMItemData, BGMItemData::Data)
VESK_LIST_LOOKUP(GetVeskEventDataList, m_VeskEventData, VeskEventData::Data)
VESK_LIST_LOOKUP(GetBootEventDataList, m_BootEventData, BootEventDataRow)
#undef VESK_LIST_LOOKUP

std::vector<PlayerLevelData::Data> TrellDatabase::GetPlayerLevelDataList()
{
    auto* db = Db();
    // Returned by value, unlike the other lists, so the result stays usable after Unload at the
    // cost of a copy per call.
    return db && db->m_PlayerLevelData ? db->m_PlayerLevelData->DataList : std::vector<PlayerLevelData::Data>{};
}

const ZoomEventData* TrellDatabase::GetZoomEventData()
{
    auto* db = Db();
    return db ? db->m_ZoomEventData.get() : nullptr;
}

const PurchaseShopData* TrellDatabase::GetPurchaseShopData()
{
    auto* db = Db();
    return db ? db->m_PurchaseShopData.get() : nullptr;
}

const std::vector<MainAdvertisingDataRow>* TrellDatabase::GetMainAdvertisingDataByCategory(uint8_t category)
{
    auto* db = Db();
    return db && db->m_MainAdvertisingData ? db->m_MainAdvertisingData->GetItemIDList(category) : nullptr;
}

const std::vector<int32_t>* TrellDatabase::GetBootEventDataListByTrigger(uint8_t trigger)
{
    auto* db = Db();
    return db && db->m_BootEventData ? db->m_BootEventData->GetIDListByTrigger(trigger) : nullptr;
}

const CrystalShopData* TrellDatabase::GetCrystalShopDataList(int lineup)
{
    auto* db = Db();
    return db ? LineupOf(db->m_CrystalShopDataTable, lineup) : nullptr;
}

const CrystalShopDataRow* TrellDatabase::GetCrystalShopData(int lineup, int id)
{
    const auto* table = GetCrystalShopDataList(lineup);
    return table ? table->Get(id) : nullptr;
}

const CrystalShopData* TrellDatabase::Debug_GetCrystalShopData()
{
    auto* db = Db();
    // Tested because begin() of an empty map must not be dereferenced. The map is ordered, so the
    // entry returned is the line-up with the lowest DataIndex.
    if (!db || db->m_CrystalShopDataTable.empty()) {
        return nullptr;
    }
    return db->m_CrystalShopDataTable.begin()->second.get();
}

const GachaData* TrellDatabase::GetGachaData(int lineup)
{
    auto* db = Db();
    return db ? LineupOf(db->m_GachaSettingTable, lineup) : nullptr;
}

const GachaData* TrellDatabase::GetGachaDataByCourseID(int courseID)
{
    // Goes from the course row to its line-up: a course whose GachaID is 3 gives the table with
    // DataIndex 3. An unknown course and an unknown line-up both give null.
    const auto* course = GetRunCourseData(courseID);
    return course ? GetGachaData(course->GachaID) : nullptr;
}

const RoomItemData::Data* TrellDatabase::GetRoomItemDataFromPiece(int pieceID)
{
    // IDs below Genre_PieceItem are not pieces. From that value up, a fixed offset leads from the
    // piece to its room item, and the result is null if no such item is found.
    if (pieceID <= Genre_PieceItem - 1) {
        return nullptr;
    }
    return GetRoomItemData(pieceID - Genre_PieceRoomDiff);
}

TrellDatabase::DataFromID TrellDatabase::GetDataFromID(int id)
{
    DataFromID found;
    // The assignment inside the condition is intended: it stores the row and tests it. The first
    // table that knows the ID wins, in the order room, cloth, game item, piece; if none does, the
    // pointers are null.
    if ((found.roomData = GetRoomItemData(id))) {
        return found;
    }
    if ((found.clothData = GetClothItemData(id))) {
        return found;
    }
    if ((found.itemData = GetGameItemData(id))) {
        return found;
    }
    found.pieceData = GetPieceItemData(id);
    return found;
}

int TrellDatabase::GetRankFromExp(int64_t exp)
{
    auto* db = Db();
    if (!db || !db->m_PlayerLevelData) {
        return -1;
    }
    const auto& rows = db->m_PlayerLevelData->DataList;
    // Finds the first row above exp and answers the one before it, so the rows must be in
    // ascending order of Exp. With Exp 0, 100, 250 for IDs 1, 2, 3, exp 99 gives 1, 100 gives 2
    // because the comparison is strict, and 300 gives 3. Below the first row the rank is 0.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Exp > exp) {
            return i == 0 ? 0 : rows[i - 1].ID;
        }
    }
    // Every row reached: the last one's rank (for a one-row table its row,
    // not the -1 of "no rank": a player at the only rank has a rank).
    return rows.empty() ? -1 : rows.back().ID;
}

int64_t TrellDatabase::GetExpFromRank(int rankNo)
{
    const auto* row = GetPlayerLevelDataFromRank(rankNo);
    // -1 marks an unknown rank or a missing table, since 0 can be a real Exp value.
    return row ? row->Exp : -1;
}

const PlayerLevelData::Data* TrellDatabase::GetPlayerLevelDataFromRank(int rankNo)
{
    auto* db = Db();
    if (!db || !db->m_PlayerLevelData) {
        return nullptr;
    }
    // A plain scan that does not depend on row order; with a repeated ID the first row is
    // returned.
    for (const auto& row : db->m_PlayerLevelData->DataList) {
        if (row.ID == rankNo) {
            return &row;
        }
    }
    return nullptr;
}

TrellDatabase::AddressableResources* TrellDatabase::CacheOf(ResourceType type)
{
    switch (type) {
    case ResourceType::Animator: return m_ResourceAnimator.get();
    case ResourceType::Template: return m_ResourceTemplate.get();
    case ResourceType::Sprite: return m_ResourceSprite.get();
    }
    // Reached only by a value outside the three types; the callers treat it like a cache that has
    // not been built.
    return nullptr;
}

TrellDatabase::AddressableResources::Data* TrellDatabase::GetResourceData(const std::string& key, ResourceType type)
{
    auto* db = Db();
    auto* cache = db ? db->CacheOf(type) : nullptr;
    return cache ? cache->GetCachedData(key) : nullptr;
}

void TrellDatabase::LoadAsset(const std::string& key, std::function<void(std::shared_ptr<engine::DataAsset>)> callback,
                              ResourceType type)
{
    // Refers to callback without owning it, so it may be used only until callback is moved into
    // the request further down.
    auto answer = [&callback](std::shared_ptr<engine::DataAsset> resource) {
        if (callback) {
            callback(std::move(resource));
        }
    };
    auto* db = Db();
    if (!db) {
        answer(nullptr);
        return;
    }
    if (type != ResourceType::Animator && type != ResourceType::Template && type != ResourceType::Sprite) {
        return;
    }
    auto* cache = db->CacheOf(type);
    auto* data = cache ? cache->GetCachedData(key) : nullptr;
    // Leaving here for unregistered keys also matters for ownership: their entries are not held by
    // a shared_ptr, and shared_from_this below would throw for them.
    if (!data || data->m_NoRegisteredAddress) {
        answer(nullptr);
        return;
    }
    // Answers before this call returns. After an earlier failed load the resource is null, and so
    // is the answer.
    if (data->m_IsLoaded) {
        answer(data->m_Resource);
        return;
    }
    // Keeps the entry alive until it answers, even if the cache is emptied first. The callback
    // waits in the entry's own queue and so refers back to its holder; that cycle ends when the
    // queue is moved out and answered.
    std::shared_ptr<AddressableResources::Data> entry = data->shared_from_this();
    data->LoadAsset([entry, callback = std::move(callback)](bool failed) {
        if (callback) {
            callback(failed ? nullptr : entry->m_Resource);
        }
    });
}

void TrellDatabase::LoadAsset(const std::string& key, std::function<void()> callback, ResourceType type)
{
    // Drops the asset, so the caller learns that the request was answered but not whether it
    // succeeded.
    LoadAsset(
        key,
        [callback = std::move(callback)](std::shared_ptr<engine::DataAsset>) {
            if (callback) {
                callback();
            }
        },
        type);
}

void TrellDatabase::UnloadAsset(const std::string& key, ResourceType type)
{
    // Unknown keys are ignored. Requests are not counted: one call releases the entry's asset for
    // everyone who asked for it, although a shared_ptr already handed out keeps its object alive.
    if (auto* data = GetResourceData(key, type)) {
        data->UnloadAsset();
    }
}

void TrellDatabase::LoadMasterDataAssets(const ITrellDatabaseAddressableData& data, std::function<void()> callback)
{
    auto* db = Db();
    if (!db) {
        if (callback) {
            callback();
        }
        return;
    }
    // Shared counters, because the callbacks and the waiting coroutine go on using them after this
    // function has returned.
    auto requested = std::make_shared<int>(0);
    auto finished = std::make_shared<int>(0);
    for (ResourceType type : db->m_ResourceTypeList) {
        const KeyList* keys = data.GetAddressableLoadKeyList(type);
        if (!keys || keys->empty()) {
            continue;
        }
        *requested += static_cast<int>(keys->size());
        // The requested count has been raised by the whole list before this loop, because an
        // answer may come at once. Failed loads are answered too and count as finished, so a
        // missing asset does not hold up the wait.
        for (const auto& key : *keys) {
            LoadAsset(key, std::function<void()>([finished] { ++*finished; }), type);
        }
    }
    // True when there are no keys or all were answered at once; the callback then runs without
    // waiting a frame. With 5 keys of which 2 are already loaded, the counts are 5 and 2, and the
    // coroutine below waits for the other 3.
    if (*requested == *finished) {
        if (callback) {
            callback();
        }
        return;
    }
    auto wait = [](std::shared_ptr<int> requested, std::shared_ptr<int> finished,
                   std::function<void()> callback) -> engine::Task<void> {
        while (*requested != *finished) {
            co_await engine::NextFrame();
        }
        if (callback) {
            callback();
        }
    };
    auto task = wait(requested, finished, std::move(callback));
    db->StartRoutine(std::move(task));
}

void TrellDatabase::UnloadMasterDataAssets(const ITrellDatabaseAddressableData& data)
{
    auto* db = Db();
    if (!db) {
        return;
    }
    // Loads still pending are cut short and their callbacks answered as failed, so a
    // LoadMasterDataAssets waiting on these keys still reaches its full count and calls back.
    for (ResourceType type : db->m_ResourceTypeList) {
        if (const KeyList* keys = data.GetAddressableLoadKeyList(type)) {
            for (const auto& key : *keys) {
                UnloadAsset(key, type);
            }
        }
    }
}
