// The master database's start-up load: the sample content of assets/ and a
// generated content set with 10,000 room items, from the catalogue to ready.
//
// Each iteration starts a fresh engine and database, lets every catalogue
// operation complete within its call (latency 0) and steps frames until the
// database is ready; the files are read, the rows made and prepared, and the
// content keys resolved. The "per_row" counter is the time per table row
// loaded.
//
// Each family runs the load two ways in turns within one loop: as the game
// loads (each table's rows streamed from its text, and taken over by the
// database, as no handle holds them any more) and the plain baseline (each
// table parsed into a JSON document first, then read from it, and copied into
// the database, as a handle of the bench still holds every table). "ratio"
// is the game's time over the baseline's.
//
// BM_LoadSampleContentFromBundles loads the sample content both ways from
// the packed bundles, as `vesk`'s own start-up reads its content.
//
// Run: build/bench/master_database_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/content_setup.h"
#include "bench/bench_database.h"
#include "master/boot_event_data.h"
#include "master/crystal_shop_data.h"
#include "master/gacha_data.h"
#include "master/item_tables.h"
#include "master/main_advertising_data.h"
#include "master/purchase_shop_data.h"
#include "master/room_tables.h"
#include "master/run_course_data.h"
#include "master/trell_database.h"
#include "master/vesk_event_data.h"
#include "master/zoom_event_data.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using engine::catalogue::Catalogue;

// The table type read only through a parsed document.
template <class T>
void RegisterParsedOnly(const char* name)
{
    Catalogue::RegisterAssetType(name, [](const nlohmann::json& doc) {
        auto asset = std::make_shared<T>();
        std::string error;
        if (!asset->FromJson(doc, error)) {
            return engine::catalogue::FactoryResult::Fail(error);
        }
        return engine::catalogue::FactoryResult::Ok(std::move(asset));
    });
}

void RegisterEveryTableParsedOnly()
{
    RegisterParsedOnly<RoomItemData>("RoomItemData");
    RegisterParsedOnly<ClothItemData>("ClothItemData");
    RegisterParsedOnly<PieceItemData>("PieceItemData");
    RegisterParsedOnly<GameItemData>("GameItemData");
    RegisterParsedOnly<ConstantItemData>("ConstantItemData");
    RegisterParsedOnly<BGMItemData>("BGMItemData");
    RegisterParsedOnly<RoomColorData>("RoomColorData");
    RegisterParsedOnly<CrystalShopData>("CrystalShopData");
    RegisterParsedOnly<GachaData>("GachaData");
    RegisterParsedOnly<RunCourseData>("RunCourseData");
    RegisterParsedOnly<VeskEventData>("VeskEventData");
    RegisterParsedOnly<BootEventData>("BootEventData");
    RegisterParsedOnly<MainAdvertisingData>("MainAdvertisingData");
    RegisterParsedOnly<PurchaseShopData>("PurchaseShopData");
    RegisterParsedOnly<ZoomEventData>("ZoomEventData");
    RegisterParsedOnly<PlayerLevelData>("PlayerLevelData");
}

// One load to ready; the rows loaded, or -1. `plain`: the baseline.
// `bundlesDir`: the content from the packed bundles there, as vesk's own
// start-up reads it (empty: the folder itself).
int LoadOnce(const std::string& assetsDir, const std::string& bundlesDir, bool plain)
{
    Catalogue::ResetForTesting();
    std::string error;
    if (bundlesDir.empty() ? !SetUpContent(assetsDir, error) : !SetUpBundledContent(assetsDir, bundlesDir, error)) {
        return -1;
    }
    Catalogue::SetLatencyFrames(0);
    std::vector<engine::catalogue::AssetListHandle> held;
    if (plain) {
        RegisterEveryTableParsedOnly();
        // The labels the database reads (its *_AddressName settings).
        for (const char* label : {"MasterRoomItem", "MasterPieceItem", "MasterGameItem", "MasterConstantItem",
                                  "MasterBGMItem", "MasterRoomColor", "MasterCrystalShop", "MasterGacha",
                                  "MasterRunCourse", "MasterVeskEvent", "MasterBootEvent", "MasterMainAdvertising",
                                  "MasterPurchaseShop", "MasterZoomEvent", "MasterPlayerLevel"}) {
            held.push_back(Catalogue::LoadAssetsByLabel(label));
        }
    }
    int rows = 0;
    {
        engine::Engine eng;
        auto* db = StartBenchDatabase(eng);
        for (int slot = 0; slot < TrellDatabase::Max; ++slot) {
            rows += db->RowCount(static_cast<TrellDatabase::LoadIndex>(slot));
        }
        if (!TrellDatabase::IsReady()) {
            rows = -1;
        }
    }
    for (const auto& handle : held) {
        Catalogue::Release(handle);
    }
    return rows;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Measure(benchmark::State& state, const std::string& assetsDir, const std::string& bundlesDir = {})
{
    int rows = 0;
    std::chrono::steady_clock::duration game{};
    std::chrono::steady_clock::duration plain{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = LoadOnce(assetsDir, bundlesDir, false);
        const auto t1 = std::chrono::steady_clock::now();
        const int plainRows = LoadOnce(assetsDir, bundlesDir, true);
        const auto t2 = std::chrono::steady_clock::now();
        if (rows < 0 || plainRows != rows) {
            state.SkipWithError("the database did not load, or the two loads differ");
            return;
        }
        game += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations()) * rows;
    state.counters["rows"] = rows;
    state.counters["per_row_us"] = Seconds(game) / n * 1e6;
    state.counters["plain_per_row_us"] = Seconds(plain) / n * 1e6;
    state.counters["ratio"] = Seconds(game) / Seconds(plain);
}

// A copy of the sample content whose room-item table (and piece table) holds
// 10,000 generated items with colours, animators and effects.
std::string GeneratedContent()
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "vesk-bench-content";
    fs::remove_all(dir);
    fs::copy(VESK_BENCH_ASSETS_DIR, dir, fs::copy_options::recursive);
    nlohmann::json rooms = {{"columns",
                             {"ID", "Genre", "SubCategory", "ItemName", "Address", "ConvertNum", "Colors", "Rare",
                              "VeskActionAnimator", "VeskEffectEvent1", "Destination"}},
                            {"rows", nlohmann::json::array()}};
    nlohmann::json pieces = {{"columns", {"ID", "Genre", "ItemName", "Address"}}, {"rows", nlohmann::json::array()}};
    for (int i = 0; i < 10000; ++i) {
        const int sub = 1 + i % 8;
        const int id = 100000000 + sub * 1000000 + i + 1;
        const std::string address = "RoomItem/" + std::to_string(id);
        rooms["rows"].push_back(
            {id, 1, sub, "ITEM_NAME_" + std::to_string(id), address, 1 + i % 10, i % 3 == 0 ? "" : "1,2", 1 + i % 4,
             i % 5 == 0 ? "Anim/Room/" + std::to_string(id) : "", i % 7 == 0 ? "Effect/Sparkle" : "", 0});
        pieces["rows"].push_back({id + 1000000000, 11, "ITEM_NAME_" + std::to_string(id), address});
    }
    std::ofstream(dir / "tables" / "room_item.json") << rooms.dump();
    std::ofstream(dir / "tables" / "piece_item.json") << pieces.dump();
    return dir.string();
}

void BM_LoadSampleContent(benchmark::State& state) { Measure(state, VESK_BENCH_ASSETS_DIR); }
BENCHMARK(BM_LoadSampleContent)->Unit(benchmark::kMillisecond);

// The sample content as `vesk` reads it: from the bundles the build packed
// (deciphered and unpacked by the catalogue's bundle provider).
void BM_LoadSampleContentFromBundles(benchmark::State& state)
{
    Measure(state, VESK_BENCH_ASSETS_DIR, VESK_BENCH_BUNDLES_DIR);
}
BENCHMARK(BM_LoadSampleContentFromBundles)->Unit(benchmark::kMillisecond);

void BM_LoadTenThousandRoomItems(benchmark::State& state)
{
    static const std::string dir = GeneratedContent();
    Measure(state, dir);
}
BENCHMARK(BM_LoadTenThousandRoomItems)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
