// The room's floor change: the 40 items of one floor destroyed and the 40 of
// the other built from the room record (each through the item database:
// catalogue existence check, instantiation, set-up, placement, the maps and
// the count), against the plain baseline of instantiating the same 40
// templates and destroying them, in the same binary and run.
//
// Both sides run with the catalogue's latency at 0 frames, so every creation
// completes within its request, and without fades; the framework's own
// waits (a frame and two 0.05 s pauses) are stepped as frames of the same
// engine, and the baseline steps one frame for its deferred destroys. The
// save file's write is held back (the tutorial's save guard), so what is
// timed is logic; the save that ends a change is timed apart
// (RoomFloorSaveRecord without the file, RoomFloorSaveWrite with it). "per_item" is the time per item built (and one
// destroyed). RoomFloorRebuild is the change's logic alone (the floor rebuilt from the record and one frame),
// RoomFloorChange the whole sequence with its frames.
//
// Run: build/bench/room_floor_change_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/content_setup.h"
#include "bench/bench_database.h"
#include "master/purchase_shop_data.h"
#include "master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/file_system.h"
#include "room/room_framework.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"

namespace {

using engine::catalogue::Catalogue;
using engine::catalogue::Templates;
using json = nlohmann::json;

constexpr int kItems = 40;
constexpr int kFirstId = 106000401;

std::string Model(int i) { return "RoomItem/" + std::to_string(kFirstId + i); }

json ReadJson(const std::filesystem::path& p)
{
    std::ifstream in(p);
    return json::parse(in);
}
void WriteJson(const std::filesystem::path& p, const json& doc) { std::ofstream(p) << doc.dump(1); }

// A copy of the sample content with 80 more 1 x 1 room items and their models.
std::string BenchContent()
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "vesk-bench-room";
    fs::remove_all(dir);
    fs::copy(VESK_BENCH_ASSETS_DIR, dir, fs::copy_options::recursive);
    json rooms = ReadJson(dir / "tables/room_item.json");
    const json& columns = rooms["columns"];
    json models = ReadJson(dir / "room/room_models.json");
    json index = ReadJson(dir / "catalogue.json");
    for (int i = 0; i < 2 * kItems; ++i) {
        json row = json::array();
        for (const json& c : columns) {
            const std::string name = c.get<std::string>();
            row.push_back(name == "ID"                                                    ? json(kFirstId + i)
                              : name == "Genre" || name == "ConvertNum" || name == "Rare" ? json(1)
                              : name == "BlockW" || name == "BlockH"                      ? json(1)
                              : name == "Address"                                         ? json(Model(i))
                              : name == "Destination"                                     ? json(0)
                              : name == "Colors" || name == "ItemName" || name == "Explain1" ||
                                  name == "VeskActionAnimator" || name == "VeskMessage" || name == "VeskVoice" ||
                                  name == "VeskEffectEvent1" || name == "VeskSEEvent1"
                              ? json("")
                              : json(0));
        }
        rooms["rows"].push_back(row);
        models["models"].push_back({{"address", Model(i)}});
        index["entries"].push_back({{"address", Model(i)},
                                    {"labels", {"RoomItemModel"}},
                                    {"type", "RoomJson"},
                                    {"file", "room/room_models.json"}});
    }
    WriteJson(dir / "tables/room_item.json", rooms);
    WriteJson(dir / "room/room_models.json", models);
    WriteJson(dir / "catalogue.json", index);
    return dir.string();
}

const std::string& Content()
{
    static const std::string dir = BenchContent();
    return dir;
}

// The engine with the master data loaded and a fresh main save.
struct BenchWorld {
    engine::Engine eng;
    bool ok = false;

    BenchWorld()
    {
        Catalogue::ResetForTesting();
        Templates::ResetForTesting();
        std::string error;
        if (!SetUpContent(Content(), error)) {
            return;
        }
        Catalogue::SetLatencyFrames(0);
        Templates::SetTemplateLatency(0);
        const std::string saves = (std::filesystem::temp_directory_path() / "vesk-bench-room-saves").string();
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        os::FileSystem::SetPersistentDataPath(saves);
        TrellSaveDataManager::ResetForTesting();
        TrellSaveDataManager::SetTutorialSaveGuard([] { return false; });
        StartBenchDatabase(eng);
        TrellSaveDataManager::Load();
        ok = TrellDatabase::IsReady();
    }
    ~BenchWorld()
    {
        TrellSaveDataManager::SetTutorialSaveGuard({});
        Templates::ResetForTesting();
        Catalogue::ResetForTesting();
    }
};

// The room with floors 1 and 2 of 40 items each, built and ready.
RoomFramework* BenchRoom(BenchWorld& world)
{
    // Floors 1 and 2 with 40 items each, in rows of 10 on the floor surface.
    Trell::TrellPlayerRoomData& record = *RoomFramework::SaveData();
    record.m_Version = Trell::TrellPlayerRoomData::LatestVersion;
    record.m_FloorList.assign(2, {});
    for (int f = 0; f < 2; ++f) {
        Trell::TrellPlayerRoomData::DataGridTarget grid;
        grid.m_Category = "Floor";
        grid.m_ItemList.emplace();
        for (int i = 0; i < kItems; ++i) {
            Trell::TrellPlayerRoomData::DataGridItem item;
            item.m_ID = kFirstId + f * kItems + i;
            item.m_Indices = {i % 10, i / 10};
            grid.m_ItemList->push_back(item);
        }
        record.m_FloorList[static_cast<size_t>(f)].m_GridTargetList.push_back(grid);
    }
    record.m_SelectFloor = 1;
    auto* room = engine::CreateObject("RoomFramework")->AddComponent<RoomFramework>();
    for (int i = 0; i < 60 && !room->IsReady(); ++i) {
        world.eng.Step(1.0f / 60.0f);
    }
    return room->IsReady() && room->CurrentItemCount() == kItems ? room : nullptr;
}

// The whole floor change as the room runs it.
void RoomFloorChange(benchmark::State& state)
{
    BenchWorld world;
    RoomFramework* room = world.ok ? BenchRoom(world) : nullptr;
    if (room == nullptr) {
        state.SkipWithError("the room did not build its first floor");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        room->StartChangeFloor(room->CurrentFloor() == 1 ? 2 : 1);
        while (room->IsDuringFloorChange()) {
            world.eng.Step(1.0f / 60.0f);
            ++frames;
        }
    }
    if (room->CurrentItemCount() != kItems) {
        state.SkipWithError("a floor change lost items");
    }
    state.counters["frames_per_change"] = double(frames) / double(state.iterations());
    state.counters["per_item"] = benchmark::Counter(double(kItems) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The change's logic alone: the floor's items destroyed and the other
// floor's 40 built from the record, then one frame for the deferred
// destroys, as the baseline steps (no fade, no pauses, no save).
void RoomFloorRebuild(benchmark::State& state)
{
    BenchWorld world;
    RoomFramework* room = world.ok ? BenchRoom(world) : nullptr;
    if (room == nullptr) {
        state.SkipWithError("the room did not build its first floor");
        return;
    }
    int floor = 1;
    for (auto _ : state) {
        floor = 3 - floor;
        room->Load(floor);
        world.eng.Step(1.0f / 60.0f);
    }
    if (room->CurrentItemCount() != kItems) {
        state.SkipWithError("a rebuild lost items");
    }
    state.counters["per_item"] = benchmark::Counter(double(kItems) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The save at the end of a change, timed apart: the floor's 40 items written
// into the room record and the main save file written as the game writes
// it (the guard lifted: encoded, a temporary file flushed to disk, renamed
// over the old one). "RoomFloorSaveRecord" is the same without the file.
void SaveOfTheFloor(benchmark::State& state, bool writeFile)
{
    BenchWorld world;
    RoomFramework* room = world.ok ? BenchRoom(world) : nullptr;
    if (room == nullptr) {
        state.SkipWithError("the room did not build its first floor");
        return;
    }
    if (writeFile) {
        TrellSaveDataManager::SetTutorialSaveGuard({});
    }
    for (auto _ : state) {
        room->Save();
    }
    TrellSaveDataManager::SetTutorialSaveGuard([] { return false; });
    size_t saved = 0;
    if (const Trell::TrellPlayerRoomData* record = RoomFramework::SaveData(); record && !record->m_FloorList.empty()) {
        for (const auto& grid : record->m_FloorList[0].m_GridTargetList) {
            saved += grid.m_ItemList ? grid.m_ItemList->size() : 0;
        }
    }
    if (saved != size_t(kItems)) {
        state.SkipWithError("the save lost items");
    }
}
void RoomFloorSaveWrite(benchmark::State& state) { SaveOfTheFloor(state, true); }
void RoomFloorSaveRecord(benchmark::State& state) { SaveOfTheFloor(state, false); }

// The baseline: the same 40 templates instantiated under one parent and
// destroyed, with a frame for the deferred destroys.
void PlainInstantiate(benchmark::State& state)
{
    BenchWorld world;
    if (!world.ok) {
        state.SkipWithError("the content did not load");
        return;
    }
    auto* room = engine::CreateObject("RoomFramework")->AddComponent<RoomFramework>();
    for (int i = 0; i < 60 && !room->IsReady(); ++i) {
        world.eng.Step(1.0f / 60.0f);
    }
    engine::SceneObject* parent = engine::CreateObject("Parent");
    std::vector<engine::SceneObject*> made;
    int offset = 0;
    for (auto _ : state) {
        for (engine::SceneObject* o : made) {
            engine::Destroy(o);
        }
        made.clear();
        for (int i = 0; i < kItems; ++i) {
            made.push_back(engine::Instantiate(Model(offset + i), &parent->GetTransform()));
        }
        offset = kItems - offset;
        world.eng.Step(1.0f / 60.0f);
    }
    state.counters["per_item"] = benchmark::Counter(double(kItems) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(PlainInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomFloorRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomFloorChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomFloorSaveRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomFloorSaveWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
