// Whole runs of the sample courses with the autoplay, played by `vesk
// --course N --autoplay --seed 7` itself: the program's own start-up
// (RunProgram: the command line, the data folder's lock, the content from
// the packed bundles, the embedded cloud store, the session with its trace
// lines, "Boot" and the resident scene with its event system, fades,
// dialogs and audio), the change to "Run" once the master database is
// ready, then the run with its HUD, panels and pointer events until its
// result (or game over), its trace written to /dev/null. Next to it, a
// plain baseline in the same binary: as many frames of an engine with
// nothing in it.
//
// The bench adds one engine system to the program (through ProgramExtras,
// as vesk-debug adds its tools), at the head of the input phase: it notes
// when "Run" is the active scene, counts the frames from then on and, in
// the run that reads them, each frame's logic time (with one more system at
// the tail of the render phase, for the end of the last frame); the end of
// the program's frames is read when the session lets its extras go.
//
// Each run is played in a child process of its own (forked, so every run
// starts from a fresh heap and fresh statics, whatever ran before in this
// process): one child for the real-time multiples, which reads no clock
// per frame, and one more that reads every frame's logic time.
//
// Counters: "x_real_time_cpu" is the run's game time (frames x 1/60 s) over
// the thread's CPU time (what a machine shared with other work still gives
// the run), "x_real_time" the same over the wall time; "median_us", "p99_us"
// and "worst_us" are the logic time of one frame in thread CPU time (the
// whole frame as vesk steps it: input, physics, pointer events, updates,
// routines, layout, deferred destroys, the null renderer, the trace);
// "frames" counts the frames from the first after "Run" loaded to the end of
// the run, "worst_frame" which of them was the worst (1 the first; a
// frame's time runs from its input phase to the next frame's, the last
// frame's to the end of its own render phase), "last_us" the last frame's
// time (the one that ends the run) and "after_last_us" what the program does
// after it until the session lets its extras go (the run's report, the
// closing lines); "empty_x_real_time_cpu" is the baseline's multiple in the
// same child. The aims: at least 2,000x real time in CPU time on every course, no
// frame above 1 ms.
//
// Run: build/bench/run_bench (a RelWithDebInfo build); one family alone with
// --benchmark_filter=BM_Game or --benchmark_filter=BM_EmptyEngineFrames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures_in_child.h"
#include "core/scene_name_list.h"
#include "main/game_start.h"
#include "platform/engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

// What a child reports back through its pipe.
struct RunFigures {
    int ok = 0;
    int frames = 0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double medianUs = 0.0;
    double p99Us = 0.0;
    double worstUs = 0.0;
    int worstFrame = 0;
    double lastUs = 0.0;
    double afterUs = 0.0;
    double emptyCpuSeconds = 0.0;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The program's frames as the bench's system sees them.
struct Watch {
    bool perFrame = false;
    bool running = false;
    int frames = 0;
    Clock::time_point wallStart;
    double cpuStart = 0.0;
    double lastCpu = 0.0;
    double cpuEnd = 0.0;
    double lastFrameEnd = 0.0; // the end of the last frame's systems
    Clock::time_point wallEnd;
    std::vector<double> frameUs;
};

// One game, as `vesk --course <course> --autoplay --seed 7 --data-dir
// <dataDir>` plays it, in this (child) process; with `perFrame` every
// frame's logic time is read (a thread-clock read a frame, which is a system
// call: kept out of the run the real-time multiples come from).
RunFigures PlayGame(int course, bool perFrame, const std::string& dataDir)
{
    RunFigures out;
    static Watch watch;
    watch = Watch{};
    watch.perFrame = perFrame;
    watch.frameUs.reserve(40000);
    ProgramExtras extras;
    extras.install = [](engine::Engine& eng, tools::GameDriver&) {
        eng.AddSystem(engine::SystemPhase::Input, [&eng] {
            if (!watch.running) {
                const engine::Scene* active = eng.ActiveScene();
                if (active == nullptr || active->Name() != QX::ZLScene::SceneNameList::RUN) {
                    return;
                }
                watch.running = true;
                watch.wallStart = Clock::now();
                watch.cpuStart = ThreadCpuSeconds();
                watch.lastCpu = watch.cpuStart;
                if (watch.perFrame) {
                    // The end of a frame: after the program's own render
                    // steps, the run's trace among them (added before this).
                    eng.AddSystem(engine::SystemPhase::Render,
                                  [] { watch.lastFrameEnd = ThreadCpuSeconds(); });
                }
                return;
            }
            ++watch.frames;
            if (watch.perFrame) {
                const double now = ThreadCpuSeconds();
                watch.frameUs.push_back((now - watch.lastCpu) * 1e6);
                watch.lastCpu = now;
            }
        });
        return std::function<void()>([] {
            watch.cpuEnd = ThreadCpuSeconds();
            watch.wallEnd = Clock::now();
            if (watch.running) {
                ++watch.frames; // the last frame, which ended the run
                if (watch.perFrame) {
                    // Its logic ends with its systems; what follows it (the
                    // run's report, the closing lines) is read apart.
                    watch.frameUs.push_back((watch.lastFrameEnd - watch.lastCpu) * 1e6);
                }
            }
        });
    };
    const int code = RunProgram(
        {"--course", std::to_string(course), "--autoplay", "--seed", "7", "--data-dir", dataDir}, extras);
    if (code != 0 || !watch.running) {
        return out;
    }
    out.ok = 1;
    out.frames = watch.frames;
    out.cpuSeconds = watch.cpuEnd - watch.cpuStart;
    out.wallSeconds = std::chrono::duration<double>(watch.wallEnd - watch.wallStart).count();
    if (!watch.frameUs.empty()) {
        out.medianUs = Percentile(watch.frameUs, 0.5);
        out.p99Us = Percentile(watch.frameUs, 0.99);
        const auto worst = std::max_element(watch.frameUs.begin(), watch.frameUs.end());
        out.worstUs = *worst;
        out.worstFrame = static_cast<int>(worst - watch.frameUs.begin()) + 1;
        out.lastUs = watch.frameUs.back();
        out.afterUs = (watch.cpuEnd - watch.lastFrameEnd) * 1e6;
    }
    // The baseline in the same process, right after: as many frames of an
    // engine with nothing in it.
    {
        engine::Engine eng;
        const double cpuStart = ThreadCpuSeconds();
        eng.StepFrames(out.frames, kFrame);
        out.emptyCpuSeconds = ThreadCpuSeconds() - cpuStart;
    }
    return out;
}

// PlayGame in a child process of its own, with a data folder of its own and
// its trace sent to /dev/null.
RunFigures PlayInChild(int course, bool perFrame)
{
    RunFigures figures;
    char dir[] = "/tmp/vesk-run-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return figures;
    }
    const bool ok = benchchild::FiguresInChild(
        figures, [&] { return PlayGame(course, perFrame, std::string(dir) + "/data"); },
        [](const RunFigures&) { return true; });
    if (!ok) {
        figures = RunFigures{};
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return figures;
}

void BM_Game(benchmark::State& state)
{
    const int course = static_cast<int>(state.range(0));
    double wall = 0.0;
    double cpu = 0.0;
    double frames = 0.0;
    double empty = 0.0;
    for (auto _ : state) {
        const RunFigures f = PlayInChild(course, false);
        if (f.ok == 0) {
            state.SkipWithError("the run did not reach its end");
            return;
        }
        wall += f.wallSeconds;
        cpu += f.cpuSeconds;
        frames += f.frames;
        empty += f.emptyCpuSeconds;
        state.SetIterationTime(f.cpuSeconds);
    }
    // The distribution from one more run, after the timed ones, that reads
    // every frame.
    const RunFigures timed = PlayInChild(course, true);
    if (timed.ok == 0) {
        state.SkipWithError("the run did not reach its end");
        return;
    }
    state.counters["frames"] = static_cast<double>(timed.frames);
    state.counters["x_real_time"] = frames * kFrame / wall;
    state.counters["x_real_time_cpu"] = frames * kFrame / cpu;
    state.counters["empty_x_real_time_cpu"] = empty > 0.0 ? frames * kFrame / empty : 0.0;
    state.counters["median_us"] = timed.medianUs;
    state.counters["p99_us"] = timed.p99Us;
    state.counters["worst_us"] = timed.worstUs;
    state.counters["worst_frame"] = static_cast<double>(timed.worstFrame);
    state.counters["last_us"] = timed.lastUs;
    state.counters["after_last_us"] = timed.afterUs;
}
BENCHMARK(BM_Game)
    ->Arg(10001)
    ->Arg(10002)
    ->Arg(30000)
    ->Arg(30001)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The baseline alone: as many frames of an engine with no objects.
void BM_EmptyEngineFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Engine eng;
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        eng.StepFrames(frames, kFrame);
        const double cpu = ThreadCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["x_real_time"] = static_cast<double>(frames) * kFrame / wall;
        state.counters["x_real_time_cpu"] = static_cast<double>(frames) * kFrame / cpu;
    }
}
BENCHMARK(BM_EmptyEngineFrames)->Arg(24000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
