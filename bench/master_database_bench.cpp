// The master database's start-up load: the sample content of assets/ and a
// generated content set with 10,000 room items, from the catalogue to ready.
//
// Each iteration starts a fresh engine and database, lets every catalogue
// operation complete within its call (latency 0) and steps frames until the
// database is ready; the files are read and parsed, the copies made and
// prepared, and the content keys resolved. The "per_row" counter is the time
// per table row loaded.
//
// Run: build/bench/master_database_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/content_setup.h"
#include "data/master/purchase_shop_data.h"
#include "data/master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using engine::catalogue::Catalogue;

int LoadOnce(const std::string& assetsDir)
{
    Catalogue::ResetForTesting();
    std::string error;
    if (!SetUpContent(assetsDir, error)) {
        return -1;
    }
    Catalogue::SetLatencyFrames(0);
    engine::Engine eng;
    auto* db = engine::CreateObject("TrellDatabase")->AddComponent<TrellDatabase>();
    db->emmbededAsset_ClothItemData = std::dynamic_pointer_cast<ClothItemData>(
        Catalogue::ReadAssetNow("Tables/ClothItem").asset);
    db->emmbededAsset_PurchaseShopData = std::dynamic_pointer_cast<PurchaseShopData>(
        Catalogue::ReadAssetNow("Tables/PurchaseShop").asset);
    for (int i = 0; i < 20 && !TrellDatabase::IsReady(); ++i) {
        eng.Step(1.0f / 60.0f);
    }
    int rows = 0;
    for (int slot = 0; slot < TrellDatabase::Max; ++slot) {
        rows += db->RowCount(static_cast<TrellDatabase::LoadIndex>(slot));
    }
    return TrellDatabase::IsReady() ? rows : -1;
}

void Measure(benchmark::State& state, const std::string& assetsDir)
{
    int rows = 0;
    for (auto _ : state) {
        rows = LoadOnce(assetsDir);
        if (rows < 0) {
            state.SkipWithError("the database did not load");
            return;
        }
    }
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(double(rows) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

void BM_LoadTenThousandRoomItems(benchmark::State& state)
{
    static const std::string dir = GeneratedContent();
    Measure(state, dir);
}
BENCHMARK(BM_LoadTenThousandRoomItems)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
