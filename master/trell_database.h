#pragma once
// The read-only master database: a singleton component of the resident scene
// that loads the sixteen master tables through the content catalogue, keeps a
// private copy of each, prepares their rows, resolves the content keys the
// rows list into three resource caches, and then reports itself ready. Every
// other subsystem reads it through the static lookups below, after
// TrellDatabase::IsReady().
//
// Sections:
//   1. AddressableResources: the location cache of one kind of content
//   2. The component: labels, direct references, the start-up load
//   3. Lookups: rows, tables, line-ups, genres, ranks, content resources
//
// A load that cannot finish (a label the catalogue cannot load, a table that
// breaks its content rules, two line-up assets with one DataIndex, a missing
// direct reference) ends the start-up wait in a failed state instead: IsReady
// stays false, IsLoadFailed() turns true and LoadError() names the table and
// the cause. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "master/item_tables.h"
#include "master/master_table.h"
#include "master/room_tables.h"
#include "master/vesk_event_data.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/task.h"

class RunCourseData;
struct RunCourseDataRow;
class GachaData;
class CrystalShopData;
struct CrystalShopDataRow;
class BootEventData;
struct BootEventDataRow;
class ZoomEventData;
class MainAdvertisingData;
struct MainAdvertisingDataRow;
class PurchaseShopData;

class TrellDatabase : public QX::SimpleSingletonComponent<TrellDatabase>, public TrellDatabaseTypes {
public:
    // =======================================================================
    // 1. AddressableResources
    // =======================================================================

    // The cache of one kind of content: content key -> its catalogue location
    // and, once requested, the loaded resource. Locations are resolved for all
    // keys at once at start-up; resources load on request and stay until
    // unloaded (shared by every caller of one key, without a count).
    class AddressableResources {
    public:
        class Data : public std::enable_shared_from_this<Data> {
        public:
            std::string m_Key;
            std::optional<engine::catalogue::ResourceLocation> m_Location;
            engine::catalogue::AssetHandle m_LoadedResourceHandle;
            std::shared_ptr<engine::DataAsset> m_Resource;
            // The last load finished, successfully or not.
            bool m_IsLoaded = false;
            // The catalogue has no location for the key.
            bool m_NoRegisteredAddress = false;

            // Loads the asset at the location; `callback(failed)` when done.
            // On failure m_Resource keeps its previous value. A request made
            // while a load runs waits for that load and shares its answer.
            void LoadAsset(std::function<void(bool failed)> callback);
            // Releases the resource; requests still waiting are answered as
            // failed.
            void UnloadAsset();
            // A load was asked for: one under way, its answer kept, or
            // requests waiting. An entry never asked for has nothing to unload.
            bool WasRequested() const
            {
                return m_Loading || m_IsLoaded || m_Resource || m_LoadedResourceHandle.IsValid() || !m_Waiting.empty();
            }

        private:
            // Bumped by every unload, so that the completion of a load it
            // cut short changes nothing.
            uint64_t m_LoadGeneration = 0;
            bool m_Loading = false;
            std::vector<std::function<void(bool)>> m_Waiting;
        };

        engine::catalogue::LocationListHandle m_LoadLocationsHandles;
        engine::catalogue::AssetListHandle m_LoadAssetsHandles; // declared, not used

        // Resolves the locations of `keys` (one batched catalogue request),
        // then calls `callback`. Once resolved, a second call calls back at once.
        void LoadLocations(KeyList keys, std::function<void()> callback);
        Data* GetCachedData(const std::string& key) const;
        void UnloadLocation();
        void UnloadResources();

    private:
        // An entry by its key: the key's hash first, then the key itself,
        // so that sorting and searching compare texts only on equal hashes.
        struct IndexEntry {
            std::size_t hash;
            std::string_view key;
            Data* data;
        };
        static std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
        static bool Before(const IndexEntry& a, const IndexEntry& b)
        {
            return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
        }

        // Adds an entry for every location and for every key of `keys`
        // (each once, in index order, `hashes` theirs) not already present;
        // a key the catalogue has no location for gets an entry marked so.
        // Entries present stay.
        void AddEntries(const engine::catalogue::LocationList& locations, KeyList& keys,
                        const std::vector<std::size_t>& hashes);

        // The entries of keys with a location, each shared with the loads
        // it has running.
        std::vector<std::shared_ptr<Data>> m_Located;
        // The entries of keys without one (most of a large content set's),
        // in blocks that never move once filled.
        std::vector<std::vector<Data>> m_Unlocated;
        // Every entry, in index order; the key is the entry's own m_Key.
        std::vector<IndexEntry> m_Index;
    };

    // =======================================================================
    // 2. The component
    // =======================================================================

    TrellDatabase();
    ~TrellDatabase() override;

    // Content labels of the label-loaded tables (set with the content; these
    // defaults are the labels of assets/catalogue.json). The costume and pack
    // labels are present but unread: those two tables are direct references.
    std::string RoomItemData_AddressName = "MasterRoomItem";
    std::string ClothItemData_AddressName = "MasterClothItem";
    std::string PieceItemData_AddressName = "MasterPieceItem";
    std::string GameItemData_AddressName = "MasterGameItem";
    std::string ConstantItemData_AddressName = "MasterConstantItem";
    std::string BGMItemData_AddressLabelName = "MasterBGMItem";
    std::string RoomColorData_AddressName = "MasterRoomColor";
    std::string CrystalShopData_AddressLabelName = "MasterCrystalShop";
    std::string GachaData_AddressLabelName = "MasterGacha";
    std::string RunCourseData_AddressLabelName = "MasterRunCourse";
    std::string VeskEventData_AddressLabelName = "MasterVeskEvent";
    std::string BootEventData_AddressLabelName = "MasterBootEvent";
    std::string MainAdvertisingData_AddressLabelName = "MasterMainAdvertising";
    std::string PurchaseShopData_AddressLabelName = "MasterPurchaseShop";
    std::string ZoomEventData_AddressLabelName = "MasterZoomEvent";
    std::string PlayerLevelData_AddressLabelName = "MasterPlayerLevel";

    // The two tables that ship with the app, set on the object before it starts.
    std::shared_ptr<ClothItemData> emmbededAsset_ClothItemData;
    std::shared_ptr<PurchaseShopData> emmbededAsset_PurchaseShopData;

    // Registers the sixteen table types and the content kinds the rows name
    // ("Sprite", "Template", "AnimatorOverrideController") with the catalogue.
    static void RegisterAssetTypes();

    // True when the instance exists and a load completed.
    static bool IsReady();
    // True when the instance exists and its last load failed; LoadError() says why.
    static bool IsLoadFailed();
    static std::string LoadError();
    // Reloads everything (nothing while a load runs).
    static void Load();

    // Loads every table, builds the caches, marks the database ready, then
    // calls `callback`. On a failure it records the error and ends without
    // calling back.
    engine::Task<void> LoadFromAddressable(std::function<void()> callback);
    // Loads every asset of `label`, calls `loadCB(asset)` for each in catalogue
    // order, releases the load, then `finished()`. A failed label load calls
    // `failed(message)` instead.
    engine::Task<void> LoadAddressableData(std::string label,
                                           std::function<void(const std::shared_ptr<engine::DataAsset>&)> loadCB,
                                           std::function<void()> finished,
                                           std::function<void(const std::string&)> failed);
    // A new list of every listed content key of one kind, in the order room
    // items, costumes, pieces, game items, constant items, artist events, boot
    // events, close-up events, music.
    KeyList GetAddressableLoadKeyList(ResourceType type) const;
    // Destroys the table copies and clears the caches.
    void Unload();
    void UnloadAllAddressableAssets();

    // The database writes no log.
    static void Log(const std::string&, const std::string& = {}) {}
    static void LogError(const std::string&, const std::string& = {}) {}

    // The number of rows of a slot's table (the line-up slots count every
    // line-up's rows), for the start-up report; -1 while it is not loaded.
    int RowCount(LoadIndex slot) const;
    static const char* SlotName(LoadIndex slot);

    // =======================================================================
    // 3. Lookups (static; none, 0 or -1 without an instance, table or row)
    // =======================================================================

    static const RoomItemData::Data* GetRoomItemData(int id);
    static const ClothItemData::Data* GetClothItemData(int id);
    static const ConstantItemData::Data* GetConstantItemData(int id);
    static const PieceItemData::Data* GetPieceItemData(int id);
    static const GameItemData::Data* GetGameItemData(int id);
    static const BGMItemData::Data* GetBGMItemData(int id);
    static const RoomColorData::Data* GetRoomColorData(int id);
    static const RunCourseDataRow* GetRunCourseData(int id);
    static const VeskEventData::Data* GetVeskEventData(int id);
    static const BootEventDataRow* GetBootEventData(int id);

    static const std::vector<RoomItemData::Data>* GetRoomItemAllData();
    static const std::vector<PieceItemData::Data>* GetPieceItemAllData();
    static const std::vector<ClothItemData::Data>* GetClothItemAllData();
    static const std::vector<ConstantItemData::Data>* GetConstantItemAllData();
    static const std::vector<GameItemData::Data>* GetGameItemAllData();
    static const std::vector<BGMItemData::Data>* GetBGMItemAllData();
    static const std::vector<VeskEventData::Data>* GetVeskEventDataList();
    static const std::vector<BootEventDataRow>* GetBootEventDataList();
    // A new list; empty without the table.
    static std::vector<PlayerLevelData::Data> GetPlayerLevelDataList();

    static const ZoomEventData* GetZoomEventData();
    static const PurchaseShopData* GetPurchaseShopData();
    static const std::vector<MainAdvertisingDataRow>* GetMainAdvertisingDataByCategory(uint8_t category);
    static const std::vector<int32_t>* GetBootEventDataListByTrigger(uint8_t trigger);

    static const CrystalShopData* GetCrystalShopDataList(int lineup);
    static const CrystalShopDataRow* GetCrystalShopData(int lineup, int id);
    // The first line-up's table in key order, for a line-up without its own.
    static const CrystalShopData* Debug_GetCrystalShopData();
    static const GachaData* GetGachaData(int lineup);
    static const GachaData* GetGachaDataByCourseID(int courseID);

    static int GetGenreFromId(int commonId) { return commonId / 100000000; }
    static bool CheckGenreFromId(int commonId, int genre) { return genre == commonId / 100000000; }
    // The room item of a piece id (above 1099999999); none for smaller ids.
    static const RoomItemData::Data* GetRoomItemDataFromPiece(int pieceID);
    struct DataFromID {
        const RoomItemData::Data* roomData = nullptr;
        const ClothItemData::Data* clothData = nullptr;
        const GameItemData::Data* itemData = nullptr;
        const PieceItemData::Data* pieceData = nullptr;
    };
    // The first of the room item, costume, game item and piece tables that
    // has the id fills its member; the others stay none.
    static DataFromID GetDataFromID(int id);

    // The rank of an amount of heart experience: 0 below the first row; the
    // rank of the last row it reaches otherwise (a one-row table answers that
    // row); -1 without a table or rows.
    static int GetRankFromExp(int64_t exp);
    // The experience of a rank; -1 without its row.
    static int64_t GetExpFromRank(int rankNo);
    static const PlayerLevelData::Data* GetPlayerLevelDataFromRank(int rankNo);

    // The cache entry of a key listed at start-up; none otherwise.
    static AddressableResources::Data* GetResourceData(const std::string& key, ResourceType type);
    template <class T>
    static std::shared_ptr<T> GetResource(const std::string& key, ResourceType type)
    {
        auto* data = GetResourceData(key, type);
        return data ? std::dynamic_pointer_cast<T>(data->m_Resource) : nullptr;
    }
    // Answers every request of the three kinds exactly once: at once for a
    // key never listed, not registered or already loaded, else when its load
    // completes (none on failure).
    static void LoadAsset(const std::string& key, std::function<void(std::shared_ptr<engine::DataAsset>)> callback,
                          ResourceType type);
    static void LoadAsset(const std::string& key, std::function<void()> callback, ResourceType type);
    static void UnloadAsset(const std::string& key, ResourceType type);
    // Loads every key `data` lists, of all three kinds, then calls `callback`
    // once (in the same frame when nothing needs loading).
    static void LoadMasterDataAssets(const ITrellDatabaseAddressableData& data, std::function<void()> callback);
    static void UnloadMasterDataAssets(const ITrellDatabaseAddressableData& data);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    AddressableResources* CacheOf(ResourceType type);
    void Fail(LoadIndex slot, const std::string& message);
    void InitializeZoomEvents(ZoomEventData& table);
    void _Load();

    std::unique_ptr<AddressableResources> m_ResourceAnimator;
    std::unique_ptr<AddressableResources> m_ResourceTemplate;
    std::unique_ptr<AddressableResources> m_ResourceSprite;
    bool m_AddressableDataLoad[Max] = {};

    std::unique_ptr<RoomItemData> m_RoomData;
    std::unique_ptr<ClothItemData> m_ClothData;
    std::unique_ptr<PieceItemData> m_PieceData;
    std::unique_ptr<GameItemData> m_GameItemData;
    std::unique_ptr<ConstantItemData> m_ConstantItemData;
    std::unique_ptr<BGMItemData> m_BGMItemData;
    std::unique_ptr<RoomColorData> m_RoomColorData;
    std::unique_ptr<RunCourseData> m_RunCourseData;
    std::unique_ptr<VeskEventData> m_VeskEventData;
    std::unique_ptr<BootEventData> m_BootEventData;
    std::unique_ptr<ZoomEventData> m_ZoomEventData;
    std::unique_ptr<MainAdvertisingData> m_MainAdvertisingData;
    std::unique_ptr<PurchaseShopData> m_PurchaseShopData;
    std::unique_ptr<PlayerLevelData> m_PlayerLevelData;
    std::map<int, std::unique_ptr<CrystalShopData>> m_CrystalShopDataTable;
    std::map<int, std::unique_ptr<GachaData>> m_GachaSettingTable;

    bool m_IsLoading = true;
    bool m_IsLoadCompleted = false;
    bool m_IsLoadFailed = false;
    std::string m_LoadError;
    engine::RoutineHandle m_Routine;
    std::vector<ResourceType> m_ResourceTypeList;
};
