// The room's events (listeners in subscription order), place-mode
// visibility through a view blend, and the viewer cameras' bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room_cameras.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_event.h"
#include "room/room_place_mode_visibility.h"
#include "tests/room/room_fixture.h"

namespace {

using Trell::RoomEvent;
using Trell::RoomItem;

// The events are static members shared by the whole process, and the listeners capture locals by
// reference, so each one has to be removed before this test returns.
TEST(RoomEvents, ListenersRunInSubscriptionOrderAndLeaveWhenRemoved)
{
    std::vector<std::string> calls;
    // Add returns a handle that Remove takes later. Only this listener records the enum's number,
    // so the log also pins DialogToAdd as 2 and HorizontalScroll as 4.
    const auto a = RoomEvent::itemSelectEvent.Add([&](RoomDecorationTarget*, RoomItem*, RoomItemSelectType type) {
        calls.push_back("a" + std::to_string(static_cast<int>(type)));
    });
    const auto b = RoomEvent::itemSelectEvent.Add(
        [&](RoomDecorationTarget*, RoomItem*, RoomItemSelectType) { calls.push_back("b"); });
    const auto c = RoomEvent::itemSelectEvent.Add(
        [&](RoomDecorationTarget*, RoomItem*, RoomItemSelectType) { calls.push_back("c"); });
    RoomEvent::itemSelectEvent.Invoke(nullptr, nullptr, RoomItemSelectType::DialogToAdd);
    // Taking out the middle listener checks that its neighbours still run, and in their old order:
    // the second invoke logs "a4" then "c".
    RoomEvent::itemSelectEvent.Remove(b);
    RoomEvent::itemSelectEvent.Invoke(nullptr, nullptr, RoomItemSelectType::HorizontalScroll);
    RoomEvent::itemSelectEvent.Remove(a);
    RoomEvent::itemSelectEvent.Remove(c);
    // With every listener gone this invoke must add nothing, which is why the expected log holds
    // no entry for Tap.
    RoomEvent::itemSelectEvent.Invoke(nullptr, nullptr, RoomItemSelectType::Tap);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b", "c", "a4", "c"}));

    // The weights 1 and 10 keep the two events apart in one sum: 11 means each ran once, while a
    // second call of the first would give 12.
    int changes = 0;
    const auto before = RoomEvent::roomChangeBeforeDestroy.Add([&] { changes += 1; });
    const auto after = RoomEvent::roomChangeAfterInstantiate.Add([&] { changes += 10; });
    RoomEvent::roomChangeBeforeDestroy.Invoke();
    RoomEvent::roomChangeAfterInstantiate.Invoke();
    RoomEvent::roomChangeBeforeDestroy.Remove(before);
    RoomEvent::roomChangeAfterInstantiate.Remove(after);
    EXPECT_EQ(changes, 11);
}

// Blends towards and away from a floor view: what the object's action is
// told at each blend value.
TEST(PlaceModeVisibility, HidesAfterFifteenPercentAndShowsAfterEightyFive)
{
    RoomDecorationTargetGrid floor(RoomDecorationCategory::Floor, {2, 2});
    RoomDecorationTargetGrid wall(RoomDecorationCategory::WallL, {2, 2});
    // One blend step: the surface is the view being blended to, with null for the overall view.
    struct Case {
        const char* what;
        RoomDecorationCategoryFlags hide;
        RoomDecorationTarget* surface;
        float blend;
        const char* told; // "" = nothing
    };
    // A blend to a surface whose category is in the hide flags hides from 0.15 on; a blend to
    // anything else shows from 0.85 on. Below its margin the action is told nothing. The overall
    // view matches BaseSet, so 0.2 is already enough to hide there.
    const Case cases[] = {
        {"to the floor, early", RoomDecorationCategoryFlags::Floor, &floor, 0.149f, ""},
        {"to the floor, at the margin", RoomDecorationCategoryFlags::Floor, &floor, 0.15f, "hide"},
        {"to the floor, late", RoomDecorationCategoryFlags::Floor, &floor, 1.0f, "hide"},
        {"to the overall view, early", RoomDecorationCategoryFlags::Floor, nullptr, 0.84f, ""},
        {"to the overall view, at 0.85", RoomDecorationCategoryFlags::Floor, nullptr, 0.85f, "show"},
        {"to a wall", RoomDecorationCategoryFlags::Floor, &wall, 0.9f, "show"},
        {"hides for designs: overall view", RoomDecorationCategoryFlags::BaseSet, nullptr, 0.2f, "hide"},
        {"hides for two kinds", RoomDecorationCategoryFlags::Floor | RoomDecorationCategoryFlags::WallL, &wall, 0.5f,
         "hide"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the visibility reached in one row from affecting the
        // next.
        RoomPlaceModeVisibility visibility;
        visibility.m_HideCategoryFlags = c.hide;
        std::string told;
        visibility.m_SetVisible.Add([&](bool visible) { told = visible ? "show" : "hide"; });
        visibility.Start();
        RoomEvent::viewSwitchUpdateEvent.Invoke(c.surface, c.blend);
        EXPECT_EQ(told, c.told) << c.what;
    }
}

TEST(PlaceModeVisibility, WithoutAnActionItSwitchesTheModelAndStopsWhenGone)
{
    RoomDecorationTargetGrid floor(RoomDecorationCategory::Floor, {2, 2});
    auto visibility = std::make_unique<RoomPlaceModeVisibility>();
    visibility->m_HideCategoryFlags = RoomDecorationCategoryFlags::Floor;
    visibility->Start();
    EXPECT_TRUE(visibility->ModelActive());
    // One object goes through all the blends, so its state carries over: active at 0.0 and 0.1,
    // inactive from 0.2, and still hidden when the next loop starts.
    for (const float blend : {0.0f, 0.1f, 0.2f, 0.6f, 1.0f}) {
        RoomEvent::viewSwitchUpdateEvent.Invoke(&floor, blend);
        EXPECT_EQ(visibility->ModelActive(), blend < 0.15f) << blend;
    }
    // Blending away leaves the model hidden until 0.85, even at 0.0, because values under the
    // margin change nothing.
    for (const float blend : {0.0f, 0.5f, 0.84f}) {
        RoomEvent::viewSwitchUpdateEvent.Invoke(nullptr, blend);
        EXPECT_FALSE(visibility->ModelActive()) << blend;
    }
    RoomEvent::viewSwitchUpdateEvent.Invoke(nullptr, 0.85f);
    EXPECT_TRUE(visibility->ModelActive());
    // Destroying the object must also end its subscription, or the next invoke would call into
    // freed memory.
    visibility.reset();
    RoomEvent::viewSwitchUpdateEvent.Invoke(&floor, 1.0f); // no listener left behind
}

TEST(RoomCamerasTest, ZoomCyclesAndTheReactionCameraKeepsTheStep)
{
    RoomCameras cameras(3);
    std::vector<int> steps;
    std::vector<bool> max;
    // The step is read before each switch, so four passes log 0, 1, 2, 0 and leave step 1 live,
    // which the checks below rely on.
    for (int i = 0; i < 4; ++i) {
        steps.push_back(cameras.CurrentZoomStep());
        max.push_back(cameras.IsZoomMax());
        EXPECT_TRUE(cameras.TrySwitchNextZoomCamera());
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(max, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(cameras.ZoomPriority(1), RoomCameras::LiveCameraPriority);
    EXPECT_EQ(cameras.ZoomPriority(0), 0);
    // Step 1 is already live, so the switch is refused.
    EXPECT_FALSE(cameras.TrySwitchZoomCamera(1));

    EXPECT_TRUE(cameras.TrySwitchReactionCamera());
    EXPECT_FALSE(cameras.TrySwitchReactionCamera());
    EXPECT_EQ(cameras.ZoomPriority(1), 0);
    EXPECT_EQ(cameras.ReactionPriority(), RoomCameras::LiveCameraPriority);
    EXPECT_FALSE(cameras.IsZoomMax());
    // The reaction camera took the live priority but not the remembered step, so this goes back to
    // step 1.
    EXPECT_TRUE(cameras.TrySwitchCurrentZoomCamera());
    EXPECT_EQ(cameras.LiveCamera(), 1);
    EXPECT_EQ(cameras.ReactionPriority(), 0);
    EXPECT_EQ(cameras.ZoomPriority(1), RoomCameras::LiveCameraPriority);
}

TEST(RoomCamerasTest, DefaultZoomSwitchAndItsCompletionAction)
{
    RoomCameras cameras(3);
    int restored = 0;
    // Step 0 is live from the start, so the call fails and its action is not kept.
    EXPECT_FALSE(cameras.TrySwitchDefaultZoomCamera(true, [&] { ++restored; }));
    EXPECT_FALSE(cameras.HasSwitchCompleteAction());
    // Move to step 1 and then to the reaction camera, so that the default switch has to undo both.
    ASSERT_TRUE(cameras.TrySwitchNextZoomCamera());
    ASSERT_TRUE(cameras.TrySwitchReactionCamera());
    EXPECT_TRUE(cameras.TrySwitchDefaultZoomCamera(true, [&] { ++restored; }));
    EXPECT_EQ(cameras.LiveCamera(), 0);
    EXPECT_EQ(cameras.ReactionPriority(), 0);
    EXPECT_EQ(cameras.ZoomPriority(0), RoomCameras::LiveCameraPriority);
    cameras.CompleteSwitch();
    // The second completion finds no action left, so the count stays at 1.
    cameras.CompleteSwitch();
    EXPECT_EQ(restored, 1);
    ASSERT_TRUE(cameras.TrySwitchNextZoomCamera());
    // With false as the first argument the switch still succeeds, but completing it does not run
    // the action.
    EXPECT_TRUE(cameras.TrySwitchDefaultZoomCamera(false, [&] { ++restored; }));
    cameras.CompleteSwitch();
    EXPECT_EQ(restored, 1);
}

} // namespace
