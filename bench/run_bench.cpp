// Whole runs of the sample courses with the autoplay, played as `vesk
// --course N --autoplay --backend memory` plays them: the game boots through
// its first scene (the resident scene with its event system, fades, dialogs
// and audio), every scene and template registered, and changes to "Run" once
// the master database is ready; the run then plays with its HUD, panels and
// pointer events until its result (or game over). Next to it, a plain
// baseline in the same binary: as many frames of an engine with nothing in
// it.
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
// whole frame: input, physics, pointer events, updates, routines, layout,
// deferred destroys, the null renderer); "frames" counts the frames from the
// first after "Run" loaded to the end of the run. The aims: at least 2,000x
// real time in CPU time on every course, no frame above 1 ms.
//
// Run: build/bench/run_bench (a RelWithDebInfo build); one family alone with
// --benchmark_filter=BM_Game or --benchmark_filter=BM_EmptyEngineFrames.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "run/run_trace.h"
#include "tests/support/course_game.h"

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

// One game, as vesk plays `--course <course> --autoplay --backend memory
// --seed 7`, in this (child) process; with `perFrame` every frame's logic
// time is read (two thread-clock reads a frame, which are system calls: kept
// out of the run the real-time multiples come from).
RunFigures PlayGame(int course, bool perFrame, const std::string& dataDir)
{
    RunFigures out;
    testing_support::CourseGame game(VESK_BENCH_ASSETS_DIR, dataDir, course);
    if (!game.Ready() || !game.StepToRun(100000)) {
        return out;
    }
    RunTrace& run = game.Run();
    std::vector<double> frameUs;
    frameUs.reserve(40000);
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    int played = 0;
    for (; played < 100000 && !run.Ended(); ++played) {
        if (perFrame) {
            const double t0 = ThreadCpuSeconds();
            game.Step();
            frameUs.push_back((ThreadCpuSeconds() - t0) * 1e6);
        } else {
            game.Step();
        }
    }
    out.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    out.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.frames = played;
    out.ok = run.Ended() && played > 0 ? 1 : 0;
    if (!frameUs.empty()) {
        out.medianUs = Percentile(frameUs, 0.5);
        out.p99Us = Percentile(frameUs, 0.99);
        out.worstUs = *std::max_element(frameUs.begin(), frameUs.end());
    }
    return out;
}

// PlayGame in a child process of its own, with a data folder of its own.
RunFigures PlayInChild(int course, bool perFrame)
{
    RunFigures figures;
    int fds[2];
    if (pipe(fds) != 0) {
        return figures;
    }
    char dir[] = "/tmp/vesk-run-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return figures;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const RunFigures f = PlayGame(course, perFrame, dir);
        const ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&figures);
        while (got < sizeof figures) {
            const ssize_t n = read(fds[0], bytes + got, sizeof figures - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != sizeof figures || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            figures = RunFigures{};
        }
    }
    close(fds[0]);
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
    for (auto _ : state) {
        const RunFigures f = PlayInChild(course, false);
        if (f.ok == 0) {
            state.SkipWithError("the run did not reach its end");
            return;
        }
        wall += f.wallSeconds;
        cpu += f.cpuSeconds;
        frames += f.frames;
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
    state.counters["median_us"] = timed.medianUs;
    state.counters["p99_us"] = timed.p99Us;
    state.counters["worst_us"] = timed.worstUs;
}
BENCHMARK(BM_Game)
    ->Arg(10001)
    ->Arg(10002)
    ->Arg(30000)
    ->Arg(30001)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The baseline: as many frames of an engine with no objects.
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
