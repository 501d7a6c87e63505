// The room, idle and in its edit mode, as `vesk --script` plays it on the
// save a new player's whole road leaves: the program's own start-up
// (RunProgram: the packed bundles, the embedded store, the session's trace
// lines, the resident scene with its event system), the title, the login
// chain, the home screen and its way into "Room"; then either the room left
// alone (idle) or its edit mode with a finger dragging the low table to and
// fro (editing: the script's `room drag`, 48 frames a drag, 45 of them with
// the finger moving). Next to it, a plain baseline in the same binary: as
// many frames of an engine with nothing in it, in the same child.
//
// The whole road is played once, in a child of its own, into a data folder
// each measured run copies; every measured run is a child of its own too
// (forked: a fresh heap and fresh statics whatever ran before), its trace
// sent to /dev/null.
//
// The bench adds one engine system to the program (through ProgramExtras,
// as vesk-debug adds its tools), at the head of the input phase: it finds
// the room screen once "Room" is active and notes, frame by frame, whether
// its edit mode runs. The thread's CPU clock is read only where that
// changes, so a frame costs the bench two compares. Idle frames are counted
// from the 120th frame after the screen was found (past its fade-in), the
// editing frames while the edit mode runs.
//
// Counters: "x_real_time_cpu" is the frames' game time (1/60 s each) over
// their thread CPU time, "us_per_frame" the CPU time of a frame, "frames"
// how many were counted, "empty_x_real_time_cpu" and "empty_us_per_frame"
// the baseline's, and "ratio" a frame's time over the baseline's. The aim:
// the editing room at 2,000x real time or more.
//
// Run: build/bench/room_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/figures_in_child.h"
#include "core/scene_name_list.h"
#include "main/game_start.h"
#include "platform/engine/engine.h"
#include "platform/engine/hierarchy_path.h"
#include "room/room_ui.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kIdleFrames = 3600;
constexpr int kDrags = 60;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What a child reports back through its pipe.
struct RoomFigures {
    int ok = 0;
    int frames = 0;
    double cpuSeconds = 0.0;
    double emptyCpuSeconds = 0.0;
};

enum class Phase {
    Elsewhere,
    Idle,
    Editing
};

// The program's frames as the bench's system sees them.
struct Watch {
    Phase counted = Phase::Idle; // the phase this run counts
    Phase phase = Phase::Elsewhere;
    engine::Handle<RoomUI> screen;
    int sinceFound = 0;
    int frames = 0;
    double phaseStart = 0.0;
    double cpu = 0.0;
};

// From the title to the room, as tests/main/room_edit.script goes there on
// the whole road's save.
const char* const kToTheRoom = R"(until-scene Title 900
frames 60
tap TitleCanvas/TouchButton
until-scene Main 1200
until-dialog UIDialogWebViewInformation(Clone) 900
frames 60
tap GlobalReference:DialogCanvas/UIDialogWebViewInformation(Clone)/ButtonOK
home wait 1200
home press room
until-scene Room 900
room wait
frames 60
)";

std::string ScriptFor(Phase phase)
{
    std::string script = kToTheRoom;
    if (phase == Phase::Idle) {
        script += "frames " + std::to_string(kIdleFrames + 120) + "\n";
        return script;
    }
    // The table the make-over placed, selected through the add-items
    // dialog, dragged between two cells of the floor and placed.
    script += "room edit\nroom add 101700004\n";
    for (int i = 0; i < kDrags; ++i) {
        script += i % 2 == 0 ? "room drag 1260 430\n" : "room drag 900 520\n";
    }
    script += "room ok\n";
    return script;
}

Phase PhaseOf(engine::Engine& eng, Watch& w)
{
    const engine::Scene* active = eng.ActiveScene();
    if (active == nullptr || active->Name() != QX::ZLScene::SceneNameList::ROOM) {
        w.screen = {};
        return Phase::Elsewhere;
    }
    if (!w.screen) {
        engine::SceneObject* root = engine::FindActiveByHierarchyPath("Room");
        w.screen = engine::Handle<RoomUI>(root != nullptr ? root->GetComponent<RoomUI>() : nullptr);
        w.sinceFound = 0;
        if (!w.screen) {
            return Phase::Elsewhere;
        }
    }
    if (w.screen->IsDecorationMode()) {
        return Phase::Editing;
    }
    return ++w.sinceFound > 120 ? Phase::Idle : Phase::Elsewhere;
}

// The head of a frame (and the end of the program's frames): the frame
// before counts when it ran in the counted phase.
void Note(Watch& w, Phase now)
{
    if (w.phase == w.counted) {
        ++w.frames;
    }
    if (now != w.phase) {
        const double t = ThreadCpuSeconds();
        if (w.phase == w.counted) {
            w.cpu += t - w.phaseStart;
        }
        w.phaseStart = t;
        w.phase = now;
    }
}

RoomFigures PlayRoom(Phase counted, const std::string& scriptPath, const std::string& dataDir)
{
    RoomFigures out;
    {
        std::ofstream script(scriptPath);
        script << ScriptFor(counted);
    }
    static Watch watch;
    watch = Watch{};
    watch.counted = counted;
    ProgramExtras extras;
    extras.install = [](engine::Engine& eng, tools::GameDriver&) {
        eng.AddSystem(engine::SystemPhase::Input, [&eng] { Note(watch, PhaseOf(eng, watch)); });
        return std::function<void()>([] { Note(watch, Phase::Elsewhere); });
    };
    const int code = RunProgram({"--script", scriptPath, "--seed", "3", "--data-dir", dataDir}, extras);
    if (code != 0 || watch.frames == 0) {
        return out;
    }
    out.ok = 1;
    out.frames = watch.frames;
    out.cpuSeconds = watch.cpu;
    {
        engine::Engine eng;
        const double cpuStart = ThreadCpuSeconds();
        eng.StepFrames(out.frames, kFrame);
        out.emptyCpuSeconds = ThreadCpuSeconds() - cpuStart;
    }
    return out;
}

// `play` in a forked child of its own; false when it did not end well.
template <class Play>
bool InChild(RoomFigures& figures, Play play)
{
    return benchchild::FiguresInChild(figures, play, [](const RoomFigures& f) { return f.ok != 0; });
}

// The whole road's data folder, played once for every run of this process.
const std::filesystem::path& RoadFolder()
{
    static const std::filesystem::path folder = [] {
        char dir[] = "/tmp/vesk-room-bench-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return std::filesystem::path();
        }
        const std::filesystem::path data = std::filesystem::path(dir) / "road";
        RoomFigures figures;
        const bool ok = InChild(figures, [&] {
            RoomFigures f;
            f.ok = RunProgram({"--script", VESK_BENCH_SCRIPTS_DIR "/whole_road.script", "--seed", "3", "--data-dir",
                               data.string()},
                              ProgramExtras{}) == 0;
            return f;
        });
        return ok ? data : std::filesystem::path();
    }();
    return folder;
}

void BM_Room(benchmark::State& state)
{
    const Phase counted = state.range(0) == 0 ? Phase::Idle : Phase::Editing;
    const std::filesystem::path& road = RoadFolder();
    if (road.empty()) {
        state.SkipWithError("the whole road did not reach its end");
        return;
    }
    double cpu = 0.0;
    double empty = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        const std::filesystem::path run = road.parent_path() / "run";
        std::error_code ec;
        std::filesystem::remove_all(run, ec);
        std::filesystem::create_directories(run, ec);
        std::filesystem::copy(road, run / "data", std::filesystem::copy_options::recursive, ec);
        RoomFigures f;
        if (ec ||
            !InChild(f, [&] { return PlayRoom(counted, (run / "room.script").string(), (run / "data").string()); })) {
            state.SkipWithError("the room script did not reach its end");
            return;
        }
        cpu += f.cpuSeconds;
        empty += f.emptyCpuSeconds;
        frames += f.frames;
        state.SetIterationTime(f.cpuSeconds);
        std::filesystem::remove_all(run, ec);
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["x_real_time_cpu"] = frames * kFrame / cpu;
    state.counters["us_per_frame"] = cpu / frames * 1e6;
    state.counters["empty_x_real_time_cpu"] = empty > 0.0 ? frames * kFrame / empty : 0.0;
    state.counters["empty_us_per_frame"] = empty / frames * 1e6;
    state.counters["ratio"] = empty > 0.0 ? cpu / empty : 0.0;
}
BENCHMARK(BM_Room)->ArgName("editing")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The whole road's folder goes with the process.
    if (!RoadFolder().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(RoadFolder().parent_path(), ec);
    }
    return 0;
}
