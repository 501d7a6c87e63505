// The view tabs over a real room: the event sequence of an immediate and of
// a blended switch, a switch that supersedes a running one, the arrows
// (steps within a tab without wrap, tabletops with wrap), the tabletops in
// the order of their furniture's left edge, and the place-mode cameras
// taking the rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/camera_brain.h"
#include "platform/render/scene_render.h"
#include "room/room_event.h"
#include "room/room_ui_view_select_canvas.h"
#include "tests/room/room_scene_fixture.h"

namespace room_view_select_test {

using roomscene::kAccessory;
using roomscene::kCharacter;
using roomscene::kSmall;
using roomscene::kTable;
using roomscene::kTable2;
using roomscene::RoomSceneTest;
using Room = roomscene::Room;
using M = roomscene::M;
using Trell::RoomEvent;
using Cat = RoomDecorationCategory;

// Fixture that turns the four static view events into short strings in arrival order, so a test
// can compare a whole switch as one list. The canvas and the camera brain are built by Make, not
// by SetUp, so both are null until a test calls it.
class ViewSelectTest : public RoomSceneTest {
protected:
    RoomUIViewSelectCanvas* canvas = nullptr;
    engine::CameraBrain* brain = nullptr;
    std::vector<std::string> events;
    // Kept in the order of registration: start, update, end, leave. TearDown removes by these
    // positions, so a listener added in between shifts the indices there.
    std::vector<engine::ListenerId> ids;

    void SetUp() override
    {
        RoomSceneTest::SetUp();
        engine::CameraRig::ResetForTesting();
        ids = {
            RoomEvent::viewSwitchStartEvent.Add(
                [this](RoomDecorationTarget* t) { events.push_back("start " + Name(t)); }),
            RoomEvent::viewSwitchUpdateEvent.Add([this](RoomDecorationTarget*, float v) {
                // The blend value is reduced to three labels, so tests don't depend on the exact
                // curve: 0.35 and 0.8 both give "update mid", and 1 or more gives "update 1".
                events.push_back(v >= 1.0f ? "update 1" : (v > 0.0f ? "update mid" : "update 0"));
            }),
            RoomEvent::viewSwitchEndEvent.Add([this](RoomDecorationTarget* t) { events.push_back("end " + Name(t)); }),
            RoomEvent::endCurrentViewEvent.Add(
                [this](RoomDecorationTarget* t) { events.push_back("leave " + Name(t)); })};
    }
    // The listeners capture this fixture while the events outlive it, so they must go before it is
    // destroyed; a later test's switch would otherwise call into a dead object.
    void TearDown() override
    {
        RoomEvent::viewSwitchStartEvent.Remove(ids[0]);
        RoomEvent::viewSwitchUpdateEvent.Remove(ids[1]);
        RoomEvent::viewSwitchEndEvent.Remove(ids[2]);
        RoomEvent::endCurrentViewEvent.Remove(ids[3]);
        engine::CameraRig::ResetForTesting();
        RoomSceneTest::TearDown();
    }
    // A null target stands for the overall view, which has no category name to ask for.
    static std::string Name(RoomDecorationTarget* t)
    {
        return t == nullptr ? "overall" : std::string(t->DecorationCategoryName());
    }
    // The record has to be in the save data before MakeRoom, which steps the room until it is
    // ready. The two frames at the end let the new canvas and cameras start, and the events are
    // cleared after them so that a test sees just its own switches.
    void Make(const Room& record)
    {
        PutRecord(record);
        MakeRoom();
        engine::SceneObject* overall = engine::CreateObject("OverallCamera");
        overall->GetTransform().SetPosition({0, 5, -8});
        auto* camera = overall->AddComponent<engine::VirtualCamera>();
        camera->SetPriority(10);
        brain = engine::CreateObject("MainCamera")->AddComponent<engine::CameraBrain>();
        engine::SceneObject* o = engine::CreateObject("RoomUIViewSelectCanvas");
        canvas = o->AddComponent<RoomUIViewSelectCanvas>();
        canvas->m_OverallCamera = camera;
        // Tab 0 is the overall view with no category, tab 1 the floor, tab 2 the three walls. The
        // place in the list is the view index, so WallR is tab 2, view 2.
        canvas->m_TabInfo = {{{}, {}, 0}, {{Cat::Floor}, {}, 0}, {{Cat::WallL, Cat::BackWall, Cat::WallR}, {}, 1}};
        Frames(2);
        events.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0f / 60.0f);
        }
    }
};

TEST_F(ViewSelectTest, AnImmediateSwitchIsACutWithinTheFrame)
{
    Make(Record({{{kCharacter, 9, 7}}}));
    // With true the whole sequence runs inside the call: no frame is stepped before the checks,
    // and the brain's transform must already be at the place-mode camera.
    canvas->ForceSelectView(Cat::Floor, true);
    EXPECT_EQ(events, (std::vector<std::string>{"start Floor", "update 1", "end Floor"}));
    EXPECT_FALSE(canvas->IsViewSwitching());
    EXPECT_EQ(canvas->GetCurrentViewCategory(), Cat::Floor);
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), canvas->PlaceModeCamera(canvas->CurrentViewTarget()));
    const engine::Vector3 at = brain->GetTransform().Position();
    const engine::Vector3 want = canvas->PlaceModeCamera(canvas->CurrentViewTarget())->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, want.x);
    EXPECT_FLOAT_EQ(at.y, want.y);
    EXPECT_FLOAT_EQ(at.z, want.z);
}

TEST_F(ViewSelectTest, ABlendedSwitchReportsItsBlendOnLaterFrames)
{
    Make(Record({{{kCharacter, 9, 7}}}));
    canvas->ForceSelectView(Cat::Floor);
    EXPECT_EQ(events, (std::vector<std::string>{"start Floor"}));
    EXPECT_TRUE(canvas->IsViewSwitching());
    // Sixty steps of 1/60 s give the blend one second to finish.
    Frames(60);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "start Floor");
    EXPECT_EQ(events[1], "update mid");
    EXPECT_EQ(events[events.size() - 2], "update 1");
    EXPECT_EQ(events.back(), "end Floor");
    // Checks what lies between the start and the last two events. With 6 events, i runs from 1 to
    // 3, leaving "update 1" at 4 and "end Floor" at 5. Writing i + 2 on the left avoids an
    // unsigned subtraction.
    for (size_t i = 1; i + 2 < events.size(); ++i) {
        EXPECT_EQ(events[i], "update mid") << i;
    }
    EXPECT_FALSE(canvas->IsViewSwitching());
    // Back to the overall view: the floor view ends first.
    events.clear();
    // An empty category selects the overall view. Leaving a category view reports "leave", whereas
    // the first switch, out of the overall view, began directly with "start Floor".
    canvas->ForceSelectView(std::nullopt, true);
    EXPECT_EQ(events, (std::vector<std::string>{"leave Floor", "start overall", "update 1", "end overall"}));
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), canvas->m_OverallCamera.Get());
}

TEST_F(ViewSelectTest, ANewSwitchStopsTheRunningWaitWithoutItsEnd)
{
    Make(Record({{{kCharacter, 9, 7}}}));
    canvas->ForceSelectView(Cat::Floor);
    // Three frames are too few for the floor blend to end, so the next switch meets a running one.
    Frames(3);
    canvas->ForceSelectView(Cat::BackWall, true);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end Floor"), 0);
    EXPECT_EQ(events.back(), "end BackWall");
    EXPECT_EQ(canvas->CurrentTabIndex(), 2);
    // BackWall is the second entry of the wall tab, hence view 1.
    EXPECT_EQ(canvas->CurrentViewIndex(), 1);
}

TEST_F(ViewSelectTest, WallArrowsStopAtTheEnds)
{
    Make(Record({{{kCharacter, 9, 7}}}));
    canvas->ForceSelectView(Cat::WallR, true);
    EXPECT_EQ(canvas->CurrentViewIndex(), 2);
    Frames(1);
    EXPECT_TRUE(canvas->IsVisibleArrows());
    events.clear();
    canvas->OnRightArrowButton();
    EXPECT_TRUE(events.empty()) << "no wrap within a tab";
    EXPECT_EQ(canvas->CurrentViewIndex(), 2);
    // From view 2 to view 1 inside the same tab, which is what makes it a sub view switch. The
    // arrow press blends, so frames are stepped before the result is read.
    canvas->OnLeftArrowButton();
    EXPECT_TRUE(canvas->IsSubViewSwitch());
    Frames(60);
    EXPECT_EQ(canvas->GetCurrentViewCategory(), Cat::BackWall);
    EXPECT_TRUE(canvas->IsVisibleArrows()) << "a step within the tab keeps the arrows";
    canvas->ForceSelectView(std::nullopt, true);
    events.clear();
    canvas->OnLeftArrowButton();
    canvas->OnRightArrowButton();
    EXPECT_TRUE(events.empty()) << "the overall view has no arrows";
}

TEST_F(ViewSelectTest, TabletopsGoByTheirFurnituresLeftEdgeAndWrap)
{
    // The right table comes first in the record.
    Make(Record({{{kTable2, 6, 3}, {kTable, 1, 3}, {kCharacter, 9, 7}}}));
    canvas->RefreshAccessoryViewList();
    const auto& list = canvas->AccessoryViewList();
    ASSERT_EQ(list.size(), 2u);
    // The table at x = 1 precedes the one at x = 6, although the record lists them the other way
    // round.
    EXPECT_EQ(list[0]->BaseItem()->IDInfo().m_ID, kTable);
    EXPECT_EQ(list[1]->BaseItem()->IDInfo().m_ID, kTable2);
    canvas->SwitchAccessoryView(list[1], true);
    EXPECT_EQ(canvas->CurrentTabIndex(), -1) << "no tab while a tabletop shows";
    EXPECT_FALSE(canvas->IsSubViewSwitch());
    // The current target changes during the press itself, so the presses can follow each other
    // without stepping a frame.
    canvas->OnRightArrowButton();
    EXPECT_EQ(canvas->CurrentViewTarget(), list[0]) << "right from the last wraps to the first";
    canvas->OnLeftArrowButton();
    EXPECT_EQ(canvas->CurrentViewTarget(), list[1]) << "left from the first wraps to the last";
    // A target outside the list does nothing.
    RoomDecorationTargetAccessory stray;
    // The stray target is a local object that the canvas doesn't list, so even an immediate
    // request must leave the current tabletop in place.
    canvas->SwitchAccessoryView(&stray, true);
    EXPECT_EQ(canvas->CurrentViewTarget(), list[1]);
}

} // namespace room_view_select_test
