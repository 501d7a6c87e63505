// A run frame, once the run is under way, allocates nothing: the game as
// vesk plays a course (the resident scene's event system, the HUD, the
// physics step and its pairs, hooks, routines, the object searches, the
// animators) counted by the global allocation functions of this binary.
//
// A frame that makes or destroys objects, or changes the hierarchy or the
// components (a segment placed or removed, a note collected), allocates for
// what it makes; the frames between those are the steady ones counted here.
// Of those, a few carry an event of their own that still allocates (see the
// check at the end).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/transform.h"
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

TEST(SteadyFrameTest, RunFramesUnderWayAllocateNothingButAFewWithEventsOfTheirOwn)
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
    // The frames of running allocate nothing, nor do the run's trace lines or
    // a sound that ends; what still does comes with an event of its own (a
    // segment's spawners starting, a template loaded for the next segment, a
    // sound that starts): fewer than one frame in twenty.
    EXPECT_LE(allocatingFrames * 20, steady)
        << allocatingFrames << " of " << steady << " steady frames allocated (" << allocated
        << " allocations); the first:\n"
        << which;
    std::filesystem::remove_all(data);
}

} // namespace
