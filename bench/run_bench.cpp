// A whole headless run of the longest sample course (10002, 4000 units) with
// the autoplay, from the scene load to the result, next to a plain baseline
// in the same binary: the same number of frames of an engine with nothing in
// it.
//
// Counters: "x_real_time" is the run's game time (frames x 1/60 s) over the
// wall time it took, "x_real_time_cpu" the same over the thread's CPU time
// (what a machine shared with other work still gives the run); "median_us",
// "p99_us" and "worst_us" are the logic time of one frame in thread CPU
// time (the whole engine step: physics, updates, routines, late updates,
// deferred destroys), so a preemption of the process does not count as
// logic, read in one extra untimed run (the per-frame clock reads would
// otherwise weigh on the multiple); "frames" is the frames from the scene
// load to the result. The
// aims: at least 1,000x real time, no frame above 2 ms.
//
// Run: build/bench/run_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/content_setup.h"
#include "app/scene_registry.h"
#include "core/scene_data_temporary.h"
#include "data/master/purchase_shop_data.h"
#include "data/master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/file_system.h"
#include "platform/os/random.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"
#include "run/autoplay_input.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/run_content.h"
#include "run/scene_to_run.h"
#include "run/spawner.h"

namespace {

using engine::catalogue::Catalogue;
using Clock = std::chrono::steady_clock;

constexpr int kCourse = 10002;
constexpr double kFrame = 1.0 / 60.0;

struct RunTimes {
    std::vector<double> frameUs; // from the scene load to the result (when read)
    size_t frames = 0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    bool ok = false;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One run from the scene load to the result; with `perFrame` each frame's
// logic time is read too (two thread-clock reads a frame, which are system
// calls: kept out of the runs the real-time multiple is taken from).
RunTimes PlayOnce(bool perFrame)
{
    RunTimes out;
    Catalogue::ResetForTesting();
    engine::catalogue::Templates::ResetForTesting();
    engine::StaticBatching::ResetForTesting();
    engine::physics::Physics::ResetForTesting();
    Trell::Spawner::ResetSpawnTrigger();
    std::string error;
    if (!SetUpContent(VESK_BENCH_ASSETS_DIR, error)) {
        return out;
    }
    // The hearts of the result are saved: into a folder of the benchmark's own.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vesk-run-bench";
    std::filesystem::create_directories(data);
    os::FileSystem::SetPersistentDataPath(data.string());
    engine::Engine eng;
    auto* db = engine::CreateObject("TrellDatabase")->AddComponent<TrellDatabase>();
    db->emmbededAsset_ClothItemData = std::dynamic_pointer_cast<ClothItemData>(
        Catalogue::ReadAssetNow("Tables/ClothItem").asset);
    db->emmbededAsset_PurchaseShopData = std::dynamic_pointer_cast<PurchaseShopData>(
        Catalogue::ReadAssetNow("Tables/PurchaseShop").asset);
    if (!eng.StepUntil([] { return TrellDatabase::IsReady(); }, 60) ||
        !LoadRunTemplates(eng, VESK_BENCH_ASSETS_DIR, error)) {
        return out;
    }
    // Every scene and template of the game, as vesk registers them: the run
    // builds its game-over and result panels (and their item icons) at load.
    RegisterGameScenes(eng);
    os::Random::Seed(7);
    auto& record = QX::ZLScene::SceneDataTemporary::SceneToRun();
    record.Clear();
    record.SetCourseId(kCourse);
    Trell::UseAutoplay(true, true);
    eng.LoadSceneImmediate("Run");
    GameState* state = eng.FindObjectOfType<GameState>(true);
    out.frameUs.reserve(30000);
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    int frames = 0;
    for (; frames < 40000 && state && !state->LastScore() && state->GameOverCount() == 0; ++frames) {
        if (perFrame) {
            const double t0 = ThreadCpuSeconds();
            eng.Step(kFrame);
            out.frameUs.push_back((ThreadCpuSeconds() - t0) * 1e6);
        } else {
            eng.Step(kFrame);
        }
    }
    out.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    out.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.frames = static_cast<size_t>(frames);
    out.ok = state && state->LastScore().has_value();
    Trell::UseAutoplay(false, false);
    return out;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_WholeRunOfTheLongestCourse(benchmark::State& state)
{
    RunTimes last;
    double wall = 0.0;
    double cpu = 0.0;
    size_t frames = 0;
    for (auto _ : state) {
        last = PlayOnce(false);
        if (!last.ok) {
            state.SkipWithError("the run did not reach its result");
            return;
        }
        wall += last.wallSeconds;
        cpu += last.cpuSeconds;
        frames += last.frames;
    }
    // The distribution from one more run, after the timed loop, that reads
    // every frame.
    last = PlayOnce(true);
    if (!last.ok || last.frameUs.empty()) {
        state.SkipWithError("the run did not reach its result");
        return;
    }
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["x_real_time"] = static_cast<double>(frames) * kFrame / wall;
    state.counters["x_real_time_cpu"] = static_cast<double>(frames) * kFrame / cpu;
    state.counters["median_us"] = Percentile(last.frameUs, 0.5);
    state.counters["p99_us"] = Percentile(last.frameUs, 0.99);
    state.counters["worst_us"] = *std::max_element(last.frameUs.begin(), last.frameUs.end());
}
BENCHMARK(BM_WholeRunOfTheLongestCourse)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: as many frames of an engine with no objects.
void BM_EmptyEngineFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Engine eng;
        const auto start = Clock::now();
        eng.StepFrames(frames, kFrame);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["x_real_time"] = static_cast<double>(frames) * kFrame / wall;
    }
}
BENCHMARK(BM_EmptyEngineFrames)->Arg(24000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
