// The engine's pooled blocks, inline callbacks and interned names.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/block_pool.h"
#include "platform/engine/cancellation.h"
#include "platform/engine/interned_name.h"

using engine::detail::Callback;

namespace {

// A capture that fits inline and one that does not: each is called where it
// was moved to, holds what it captured until reset, and lets go of it once.
TEST(CallbackTest, KeepsSmallAndLargeCapturesAndReleasesThemOnce)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "kept outside" : "kept inline");
        auto held = std::make_shared<int>(0);
        Callback first;
        if (large) {
            std::array<char, 2 * Callback::kInline> padding{};
            padding[0] = 1;
            first = Callback([held, padding]() mutable { *held += padding[0]++; });
        } else {
            first = Callback([held] { ++*held; });
        }
        ASSERT_TRUE(static_cast<bool>(first));
        EXPECT_EQ(held.use_count(), 2);
        first();
        Callback second(std::move(first));
        EXPECT_FALSE(static_cast<bool>(first));
        second();
        // A mutable capture keeps its state across calls (1 + 2 when large).
        EXPECT_EQ(*held, large ? 3 : 2);
        Callback third;
        third = std::move(second);
        EXPECT_EQ(held.use_count(), 2);
        third = nullptr;
        EXPECT_FALSE(static_cast<bool>(third));
        EXPECT_EQ(held.use_count(), 1);
    }
}

TEST(CallbackTest, AnEmptyFunctionMakesAnEmptyCallbackThatATokenSkips)
{
    const Callback empty{std::function<void()>()};
    EXPECT_FALSE(static_cast<bool>(empty));
    engine::CancellationTokenSource source;
    source.Cancel();
    // Registered on a cancelled token, a callback runs at once: an empty one
    // is skipped instead of called.
    EXPECT_EQ(source.Token().Register(std::function<void()>()), 0u);
    int calls = 0;
    source.Token().Register([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(BlockPoolTest, AFreedBlockIsTheNextOneOfItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' builds take blocks from the plain heap";
#endif
    // Sizes of the fine and the coarse classes; within a class any size
    // takes the freed block.
    for (const auto& [made, next] : std::vector<std::pair<size_t, size_t>>{{40, 33}, {1000, 994}, {3000, 2900}}) {
        SCOPED_TRACE(made);
        void* a = engine::detail::FrameAllocate(made);
        engine::detail::FrameFree(a, made);
        void* b = engine::detail::FrameAllocate(next);
        EXPECT_EQ(a, b);
        void* c = engine::detail::FrameAllocate(next);
        EXPECT_NE(b, c);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
        engine::detail::FrameFree(c, next);
        engine::detail::FrameFree(b, next);
    }
    // Beyond the largest class: the plain heap, freed to it.
    void* big = engine::detail::FrameAllocate(64 * 1024);
    ASSERT_NE(big, nullptr);
    engine::detail::FrameFree(big, 64 * 1024);
}

TEST(InternedNameTest, OneLastingCopyPerText)
{
    const std::string text = "Obstacle/Track_Barrier_Long";
    const std::string& first = engine::InternedName(text);
    EXPECT_EQ(first, text);
    EXPECT_NE(first.data(), text.data());
    EXPECT_EQ(&engine::InternedName(std::string_view("Obstacle/Track_Barrier_Long")), &first);
    EXPECT_NE(&engine::InternedName("Obstacle/Track_Barrier"), &first);
    // Many more names later (the table grows), the first copy stays where it was.
    for (int i = 0; i < 5000; ++i) {
        (void)engine::InternedName("name-" + std::to_string(i));
    }
    EXPECT_EQ(&engine::InternedName(text), &first);
    EXPECT_EQ(first, text);
    EXPECT_TRUE(engine::InternedName("").empty());
}

} // namespace
