// The main save's codec against msgpack-cxx's own packing and unpacking of the
// same values.
//
// The save holds 5,000 room items and 1,000 game items. The reference is the
// same layout declared with MSGPACK_DEFINE_MAP (keys are the member names, so
// the maps match key for key), packed with msgpack::pack and read with
// msgpack::unpack + convert. Our side includes what a real save and load do on
// top: the before-write hooks refill the stored tables from the all-lists, the
// after-read hooks rebuild the all-lists, and reading checks every type and
// range. The "ratio" counter is our time over the reference's; the aims are
// at most 1.0 for encoding and at most 0.5 for decoding.
//
// Run: build/bench/save_codec_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "save/formatters.h"
#include "save/save_records.h"

namespace {

// Sizes the save in MakeSave and is also the count BM_DecodeMainSave expects back, so the ids made
// from it must stay distinct: a duplicate key would shrink the map and fail that check.
constexpr int kRoomItems = 5000;
constexpr int kGameItems = 1000;

// ---------------------------------------------------------------- the reference layout

namespace reference {

// Here and in the structs below, the spelling of a member is the key that gets packed, so renaming
// one changes the bytes and breaks the key-for-key match with the save.
struct PlayerData {
    int64_t heart = 0;
    std::vector<int32_t> rewardReceivedRankList;
    MSGPACK_DEFINE_MAP(heart, rewardReceivedRankList);
};
struct GameItems {
    // MakeReference assigns the save's whole allItemList to this map, so the two types have to
    // stay assignable.
    std::map<int32_t, int32_t> freeItemList;
    MSGPACK_DEFINE_MAP(freeItemList);
};
// MakeReference fills this by position, in the order commonID, piece, color, createTimeUnixtime.
// Swapping two of the int32_t members would still compile and would silently exchange their
// values.
struct RoomItem {
    int32_t commonID = 0;
    int32_t piece = 0;
    int32_t color = 0;
    int64_t createTimeUnixtime = 0;
    MSGPACK_DEFINE_MAP(commonID, piece, color, createTimeUnixtime);
};
struct RoomItems {
    std::map<int32_t, RoomItem> itemList;
    MSGPACK_DEFINE_MAP(itemList);
};
struct ConstantItems {
    std::map<int32_t, int32_t> freeConstantItemList;
    MSGPACK_DEFINE_MAP(freeConstantItemList);
};
struct BaseSetTarget {
    int32_t m_ID = 0;
    MSGPACK_DEFINE_MAP(m_ID);
};
struct Accessory {
    int32_t m_ID = 0;
    int32_t m_RotatedCount = 0;
    MSGPACK_DEFINE_MAP(m_ID, m_RotatedCount);
};
struct GridItem {
    // Packed as an array of two integers, not as a map with named keys.
    std::array<int32_t, 2> m_Indices{};
    int32_t m_ID = 0;
    int32_t m_RotatedCount = 0;
    std::vector<Accessory> m_AccessoryList;
    MSGPACK_DEFINE_MAP(m_Indices, m_ID, m_RotatedCount, m_AccessoryList);
};
struct GridTarget {
    std::string m_Category;
    std::vector<GridItem> m_ItemList;
    MSGPACK_DEFINE_MAP(m_Category, m_ItemList);
};
struct Floor {
    BaseSetTarget m_BaseSetTarget;
    std::vector<GridTarget> m_GridTargetList;
    MSGPACK_DEFINE_MAP(m_BaseSetTarget, m_GridTargetList);
};
struct RoomData {
    // Version and IsValidVersion are plain stored entries here, separate from m_Version; nothing
    // derives them, so MakeReference has to set all three.
    int32_t Version = 0;
    bool IsValidVersion = false;
    int32_t m_Version = 0;
    std::vector<Floor> m_FloorList;
    int32_t m_SelectFloor = 0;
    MSGPACK_DEFINE_MAP(Version, IsValidVersion, m_Version, m_FloorList, m_SelectFloor);
};
struct BuyShop {
    std::map<int32_t, int32_t> buyShopItemList;
    MSGPACK_DEFINE_MAP(buyShopItemList);
};
struct NewIcon {
    // MakeReference leaves these three containers empty; each still costs its key plus one byte
    // for an empty map or array.
    std::map<int32_t, std::vector<int32_t>> crystalShopViewItemList;
    std::vector<int32_t> menuItemViewList;
    std::map<int32_t, int64_t> purchaseShopViewItemList;
    MSGPACK_DEFINE_MAP(crystalShopViewItemList, menuItemViewList, purchaseShopViewItemList);
};
struct Game {
    int32_t courseId = 0;
    // The declared width does not set the packed size: msgpack picks the shortest form for the
    // value, so an int64_t left at 0 takes one byte.
    int64_t preLaunchTimeUnixTime = 0;
    int64_t preSavesataUploadUnixTime = 0;
    int64_t mainSceneWebviewUnixTime = 0;
    int64_t gachaAppliedDrawSerial = 0;
    int64_t gachaPendingDrawSerial = 0;
    int32_t gachaPendingCourseId = 0;
    int32_t gachaPendingNotesNum = 0;
    MSGPACK_DEFINE_MAP(courseId, preLaunchTimeUnixTime, preSavesataUploadUnixTime, mainSceneWebviewUnixTime,
                       gachaAppliedDrawSerial, gachaPendingDrawSerial, gachaPendingCourseId, gachaPendingNotesNum);
};
struct Tutorial {
    std::map<std::string, bool> m_OutDataList;
    MSGPACK_DEFINE_MAP(m_OutDataList);
};
struct Tricks {
    std::vector<int32_t> m_TricksIDList;
    MSGPACK_DEFINE_MAP(m_TricksIDList);
};
struct Music {
    std::vector<int32_t> m_BGMIDList;
    std::map<int32_t, int32_t> m_RoomBGM;
    int32_t m_DisplaydLastAppVer = 0;
    MSGPACK_DEFINE_MAP(m_BGMIDList, m_RoomBGM, m_DisplaydLastAppVer);
};
struct SaveData {
    PlayerData playerData;
    GameItems playerGameItemDataList;
    RoomItems playerRoomItemDataList;
    ConstantItems playerConstantItemDataList;
    RoomData playerRoomData;
    BuyShop buyShopItemList;
    NewIcon newIconData;
    Game gameData;
    Tutorial turoailData;
    Tricks trickDataList;
    Music bgmData;
    MSGPACK_DEFINE_MAP(playerData, playerGameItemDataList, playerRoomItemDataList, playerConstantItemDataList,
                       playerRoomData, buyShopItemList, newIconData, gameData, turoailData, trickDataList, bgmData);
};

} // namespace reference

// ---------------------------------------------------------------- the same values twice

Trell::TrellSaveData MakeSave()
{
    // The sub-records are dereferenced straight after default construction, so the constructor has
    // to have created them.
    Trell::TrellSaveData save;
    save.playerData->heart = 123456;
    save.playerData->rewardReceivedRankList = std::vector<int32_t>{1, 2, 3, 4, 5};
    for (int i = 0; i < kGameItems; ++i) {
        // Fills the all-list, which the before-write hook copies into the stored table. The values
        // run from 0 to 12987 and so cross several msgpack integer sizes: i = 9 gives 117 (one
        // byte), i = 10 gives 130 (two), i = 20 gives 260 (three).
        save.playerGameItemDataList->allItemList[800000000 + i * 97] = i * 13;
    }
    for (int i = 0; i < kRoomItems; ++i) {
        const int32_t id = 100000000 + i * 31;
        // For i = 47 this is id 100001457, piece 8, color 1 and time 1700000047. Pieces stay
        // within 1 to 40 and colors within -1 to 3, so negative integers are encoded too.
        save.playerRoomItemDataList->allItemList[id] = std::make_shared<Trell::TrellRooomPlayerItemData>(
            id, 1 + i % 40, i % 5 - 1, 1700000000 + i);
    }
    save.playerConstantItemDataList->allConstantItemList = {{901000001, 2}};
    save.playerRoomData->m_Version = 5;
    // MakeReference repeats this course id and the BGM id below as literals instead of reading
    // them from the save, so a change here has to be made there as well.
    save.gameData->SetCourseId(30001);
    save.bgmData->AddID(1001001001);
    return save;
}

// Builds the reference from the all-lists, so it works whether or not the save has been encoded
// yet. The rank list and the item pointers are dereferenced unchecked, which relies on MakeSave
// having filled them.
reference::SaveData MakeReference(const Trell::TrellSaveData& save)
{
    reference::SaveData r;
    r.playerData.heart = save.playerData->heart;
    r.playerData.rewardReceivedRankList = *save.playerData->rewardReceivedRankList;
    r.playerGameItemDataList.freeItemList = save.playerGameItemDataList->allItemList;
    for (const auto& [id, item] : save.playerRoomItemDataList->allItemList) {
        r.playerRoomItemDataList.itemList[id] = {item->commonID, item->piece, item->color, item->createTimeUnixtime};
    }
    r.playerConstantItemDataList.freeConstantItemList = save.playerConstantItemDataList->allConstantItemList;
    r.playerRoomData.Version = 5;
    r.playerRoomData.IsValidVersion = true;
    r.playerRoomData.m_Version = 5;
    // One default floor: a base target with ID 0 and no grid targets.
    r.playerRoomData.m_FloorList.resize(1);
    r.playerRoomData.m_SelectFloor = 1;
    r.gameData.courseId = 30001;
    r.bgmData.m_BGMIDList = {1001001001};
    return r;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---------------------------------------------------------------- benchmarks

void BM_EncodeMainSave(benchmark::State& state)
{
    // Not const, because Encode takes a pointer to the save and its before-write hooks refill the
    // stored tables; they do so in each iteration, so their cost counts every time.
    Trell::TrellSaveData save = MakeSave();
    const reference::SaveData ref = MakeReference(save);
    std::chrono::steady_clock::duration ours{};
    std::chrono::steady_clock::duration theirs{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<uint8_t> encoded = Trell::Formatters::Encode(&save);
        const auto t1 = std::chrono::steady_clock::now();
        // Created after t1, so the buffer's growth is charged to msgpack just as the output
        // vector's is to Encode. Both are freed at the end of the iteration, outside either
        // interval.
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, ref);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(encoded.data());
        benchmark::DoNotOptimize(buffer.data());
        ours += t1 - t0;
        theirs += t2 - t1;
        bytes = encoded.size();
    }
    const double n = static_cast<double>(state.iterations());
    // Mean per iteration in microseconds: 0.5 s over 1000 iterations gives 500. The library's own
    // time column covers both codecs together, so the comparison has to be read from these
    // counters.
    state.counters["vesk_us"] = Seconds(ours) / n * 1e6;
    state.counters["msgpack_us"] = Seconds(theirs) / n * 1e6;
    // Taken from the summed times, so one noisy iteration weighs only by its length.
    state.counters["ratio"] = Seconds(ours) / Seconds(theirs);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeMainSave)->Unit(benchmark::kMicrosecond);

void BM_DecodeMainSave(benchmark::State& state)
{
    Trell::TrellSaveData save = MakeSave();
    // Each side decodes bytes from its own encoder, prepared once before the loop and therefore
    // untimed.
    const std::vector<uint8_t> encoded = Trell::Formatters::Encode(&save);
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, MakeReference(save));
    std::chrono::steady_clock::duration ours{};
    std::chrono::steady_clock::duration theirs{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto decoded = Trell::Formatters::Decode<Trell::TrellSaveData>(encoded);
        const auto t1 = std::chrono::steady_clock::now();
        // The handle owns the unpacked object tree, so it has to outlive the convert call that
        // copies the values into ref.
        const msgpack::object_handle handle = msgpack::unpack(buffer.data(), buffer.size());
        reference::SaveData ref;
        handle.get().convert(ref);
        const auto t2 = std::chrono::steady_clock::now();
        // Runs after t2, so the check is in neither time. The ok flag is tested first because
        // record is dereferenced next; the size then shows that the after-read hook rebuilt all
        // 5000 room items.
        if (!decoded.ok || decoded.record->playerRoomItemDataList->allItemList.size() != kRoomItems) {
            // SkipWithError does not leave the loop by itself, hence the break; the failed
            // iteration is added to neither total.
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(ref.playerRoomItemDataList.itemList.size());
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["vesk_us"] = Seconds(ours) / n * 1e6;
    state.counters["msgpack_us"] = Seconds(theirs) / n * 1e6;
    state.counters["ratio"] = Seconds(ours) / Seconds(theirs);
}
BENCHMARK(BM_DecodeMainSave)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
