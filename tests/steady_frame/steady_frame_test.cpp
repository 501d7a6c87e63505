// A run frame, once the run is under way, allocates nothing: the game as
// vesk plays a course (the resident scene's event system, the HUD, the
// physics step and its pairs, hooks, routines, the object searches, the
// animators) counted by the global allocation functions of this binary.
//
// A frame that makes or destroys objects, or changes the hierarchy or the
// components (a segment placed or removed, a note collected), allocates for
// what it makes; the frames between those are the steady ones counted here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/reactive.h"
#include "platform/engine/transform.h"
#include "core/scene_name_list.h"
#include "main/game_start.h"
#include "tests/support/course_game.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

engine::Task<void> SteadyFrameWaitTwice(engine::CancellationToken token, int& resumed)
{
    co_await engine::NextFrame(token);
    ++resumed;
    co_await engine::NextFrame(token);
    ++resumed;
}

engine::Task<int> SteadyFrameAnswerNextFrame()
{
    co_await engine::NextFrame();
    co_return 7;
}

engine::Task<void> SteadyFrameAwait(int& answer)
{
    engine::Task<int> inner = SteadyFrameAnswerNextFrame();
    answer = co_await inner;
}

// What a placed object does as it starts, over and over: a routine that waits
// on a destroy token, a task awaited by another, a token with a callback
// holding shared state, a subscription tied to a component's token, a
// linked source. Once the first rounds made the blocks, a round allocates
// nothing.
TEST(SteadyFrameTest, TheEngineRecordsOfAStartingObjectAreReusedOnceFreed)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto shared = std::make_shared<int>(0);
    engine::ReactiveProperty<int> value(0);
    long allocatedLate = 0;
    int resumed = 0;
    int answer = 0;
    for (int round = 0; round < 600; ++round) {
        engine::Component* host = eng.CreateObject("Host")->AddComponent<engine::Component>();
        eng.Step(); // its start
        g_allocations = 0;
        g_counting = round >= 8;
        {
            engine::CancellationTokenSource source;
            source.Token().Register([shared] { ++*shared; });
            engine::CancellationTokenSource linked = engine::CancellationTokenSource::CreateLinked(
                host->GetCancellationTokenOnDestroy());
            int* sum = shared.get(); // a capture std::function keeps inline
            value.Subscribe([sum](const int& v) { *sum += v; }).AddTo(*host);
            host->StartRoutine(SteadyFrameWaitTwice(linked.Token(), resumed));
            engine::Task<void> outer = SteadyFrameAwait(answer);
            eng.Step();
            value.SetValue(round);
            eng.Step();
            source.Cancel();
        }
        g_counting = false;
        allocatedLate += g_allocations;
        engine::Destroy(&host->GetSceneObject());
        eng.Step();
    }
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(resumed, 1200);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << allocatedLate << " allocations (plain heap)";
#endif
    EXPECT_EQ(allocatedLate, 0);
}

namespace {
class SteadyFramePartA : public engine::Component {};
class SteadyFramePartB : public engine::Component {};
class SteadyFramePartC : public engine::Component {};
} // namespace

// An object made from a template of three components, and a component added
// to it, take nothing from the heap once as many have lived at once before:
// the object, its components, their life records and the object's list of
// components all come from the engine's pools.
TEST(SteadyFrameTest, ObjectsMadeFromATemplateTakeNothingFromTheHeapOnceWarm)
{
    engine::Engine eng;
    eng.CreateScene("S");
    eng.RegisterTemplate("Tri", [](engine::SceneObject& root) {
        root.AddComponent<SteadyFramePartA>();
        root.AddComponent<SteadyFramePartB>();
        root.AddComponent<SteadyFramePartC>();
    });
    std::vector<engine::SceneObject*> live;
    live.reserve(64);
    long allocatedLate = 0;
    for (int round = 0; round < 40; ++round) {
        g_allocations = 0;
        g_counting = round >= 4;
        for (int i = 0; i < 64; ++i) {
            engine::SceneObject* o = eng.Instantiate("Tri");
            // Past the list's first room: it grows once, on the pools too.
            for (int k = 0; k < 3; ++k) {
                o->AddComponent<engine::Component>();
            }
            live.push_back(o);
        }
        eng.Step();
        for (engine::SceneObject* o : live) {
            engine::Destroy(o);
        }
        live.clear();
        eng.Step();
        g_counting = false;
        allocatedLate += g_allocations;
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << allocatedLate << " allocations (plain heap)";
#endif
    EXPECT_EQ(allocatedLate, 0);
}

TEST(SteadyFrameTest, RunFramesUnderWayAllocateNothing)
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vesk-steady-frame-test";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    testing_support::CourseGame game(VESK_ASSETS_DIR, data.string(), 10002);
    ASSERT_TRUE(game.Ready()) << game.Error();
    ASSERT_TRUE(game.StepToRun(3000));
    // Under way: the count-down is over and the first segments are placed.
    for (int i = 0; i < 400; ++i) {
        game.Step();
    }
    ASSERT_FALSE(game.Run().Ended());

    int steady = 0;
    int allocatingFrames = 0;
    long allocated = 0;
    std::vector<std::string> allocating;
    for (int i = 0; i < 1500 && !game.Run().Ended(); ++i) {
        const uint64_t structure = engine::StructureStamp();
        g_allocations = 0;
        g_counting = true;
        game.Step();
        g_counting = false;
        const long n = g_allocations;
        if (engine::StructureStamp() != structure) {
            continue;
        }
        ++steady;
        allocated += n;
        if (n > 0) {
            ++allocatingFrames;
            if (allocating.size() < 10) {
                allocating.push_back("frame +" + std::to_string(400 + i) + ": " + std::to_string(n));
            }
        }
    }
    EXPECT_GT(steady, 500);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' builds take engine objects and coroutine frames from
    // the plain heap (every use after free stays visible): the frames above
    // ran, their allocations are not held to 0.
    std::filesystem::remove_all(data);
    GTEST_SKIP() << allocated << " allocations over " << steady << " steady frames (plain heap)";
#endif
    std::string which;
    for (const std::string& s : allocating) {
        which += s + "\n";
    }
    // The frames of running allocate nothing: not the run's trace lines, a
    // segment's spawners starting, a template loaded or the next segment
    // chosen, a sound that starts, the first cast to a component type or an
    // order rebuilt, nor the run camera's warp record at a wrap of the track.
    EXPECT_EQ(allocatingFrames, 0) << allocatingFrames << " of " << steady << " steady frames allocated (" << allocated
                                   << " allocations); the first:\n"
                                   << which;
    std::filesystem::remove_all(data);
}

// The same on vesk's own path: `vesk --course 10002 --autoplay --seed 7`
// through the program's start-up (the packed bundles, the embedded store,
// the session's trace lines, the driver's step), its trace sent to
// /dev/null. A system at the head of each frame's input phase counts what
// the frame before it allocated.
//
// Not yet met: of some 22,700 steady frames, 3 allocate (3 allocations):
// the first block of a size class of routine frames taken when a goal's
// particle spawner first starts its routine, a runner state's token, and one
// more in the run's last seconds. Run it with
// --gtest_also_run_disabled_tests --gtest_filter=*OwnPath* (it runs after
// the course game of the test above in one process too).
TEST(SteadyFrameTest, DISABLED_RunFramesOnVesksOwnPathAllocateNothing)
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vesk-steady-frame-own-path";
    std::filesystem::remove_all(data);
    struct Count {
        int sinceRun = -1; // frames since "Run" was active; -1 before
        uint64_t structure = 0;
        int steady = 0;
        int allocatingFrames = 0;
        long allocated = 0;
        std::string which;
    };
    static Count count;
    count = Count{};
    ProgramExtras extras;
    extras.install = [](engine::Engine& eng, tools::GameDriver&) {
        eng.AddSystem(engine::SystemPhase::Input, [&eng] {
            g_counting = false;
            const long n = g_allocations;
            const uint64_t structure = engine::StructureStamp();
            if (count.sinceRun < 0) {
                const engine::Scene* active = eng.ActiveScene();
                if (active != nullptr && active->Name() == QX::ZLScene::SceneNameList::RUN) {
                    count.sinceRun = 0;
                }
            } else if (++count.sinceRun > 400 && structure == count.structure) {
                // Under way (the count-down over, the first segments placed),
                // and the frame before changed no structure.
                ++count.steady;
                count.allocated += n;
                if (n > 0 && ++count.allocatingFrames <= 10) {
                    count.which += "frame +" + std::to_string(count.sinceRun) + ": " + std::to_string(n) + "\n";
                }
            }
            count.structure = engine::StructureStamp();
            g_allocations = 0;
            g_counting = count.sinceRun >= 0;
        });
        return std::function<void()>([] { g_counting = false; });
    };
    // A process runs the program once: the content an earlier test of this
    // binary put in the catalogue (the course game's) would be refused as a
    // second copy of every address ("already in the catalogue", exit 3).
    engine::catalogue::Catalogue::ResetForTesting();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(saved, 0);
    ASSERT_GE(null, 0);
    dup2(null, STDOUT_FILENO);
    close(null);
    const int code =
        RunProgram({"--course", "10002", "--autoplay", "--seed", "7", "--data-dir", data.string()}, extras);
    g_counting = false;
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::filesystem::remove_all(data);
    EXPECT_EQ(code, 0);
    EXPECT_GT(count.steady, 5000);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << count.allocated << " allocations over " << count.steady << " steady frames (plain heap)";
#endif
    EXPECT_EQ(count.allocatingFrames, 0) << count.allocatingFrames << " of " << count.steady
                                         << " steady frames allocated (" << count.allocated
                                         << " allocations); the first:\n"
                                         << count.which;
}

} // namespace
