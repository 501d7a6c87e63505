// The room screen's edit mode over the real room scene, driven by the room
// script's verbs (a player's touches on the screen's controls, the add-items
// dialog and the room): furniture added from a wall view opens an allowed
// tab first; an accessory goes to the first free point left to right, else
// the no-table label shows; a full room shows the limit label; erase saves,
// except for an added item; a design replace asks and destroys on Yes; and
// Back follows its precedence chain. Placements are read from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "core/const.h"
#include "core/input_touch_manager.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/input.h"
#include "platform/render/scene_render.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "room/help_group.h"
#include "room/room_item_horizontal_scroll.h"
#include "room/room_item_object.h"
#include "room/room_item_ui_markers.h"
#include "room/room_scene.h"
#include "room/room_script.h"
#include "room/room_ui.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/room_ui_view_select_canvas.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "tests/room/room_scene_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace room_edit_mode_test {

using roomscene::kAccessory;
using roomscene::kAccessory2;
using roomscene::kAccessory3;
using roomscene::kCharacter;
using roomscene::kDesign;
using roomscene::kDesign2;
using roomscene::kRug;
using roomscene::kSmall;
using roomscene::kTable;
using roomscene::kTable2;
using roomscene::RoomSceneTest;
using Room = roomscene::Room;
using M = roomscene::M;
using Cat = RoomDecorationCategory;

// Both constants are compared whole with Balloon()->Label(), so the tests check which label the
// screen chose and do not depend on wording in a language.
constexpr const char* kNoDesk = "UI_OUTGAME_ROOM_EDIT_ERROR_NO_DESK";
constexpr const char* kFull = "UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT";

// A test calls Make or MakeFloors once per room it needs. That call fills the record, builds the
// scene, sets `ui` and `room`, and enters the edit mode, so the test's first own line starts in
// the overall view with nothing selected.
class EditModeTest : public RoomSceneTest {
protected:
    // Null until MakeFloors has found the component under "Room". The scene owns it, so a test
    // that destroys the room and calls Make again gets a different pointer and must not keep the
    // old one.
    RoomUI* ui = nullptr;
    std::vector<std::string> lines;

    void SetUp() override
    {
        RoomSceneTest::SetUp();
        engine::CameraRig::ResetForTesting();
        // The resident UI, the event system and the touch manager are made after this scene and
        // before "Room". Dialogs therefore belong to GlobalReference, and the refusal text checked
        // further down names "GlobalReference:DialogCanvas/" as what covers a button.
        eng.CreateScene("GlobalReference");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        RegisterRoomScene(eng);
        RegisterRoomItemDetailTemplates(eng);
        // The same callback serves the room's trace and the screen's reports, so `lines` holds
        // both in the order they were made. It captures this fixture by pointer, which is why
        // TearDown has to unhook both.
        auto say = [this](const std::string& l) { lines.push_back(l); };
        SetRoomTrace(say);
        RoomUI::Report = say;
    }
    void TearDown() override
    {
        // The two hooks outlive a single test while their callback points into this fixture. They
        // are cleared before the base class takes the scene down, so nothing said during that
        // shutdown reaches the callback.
        SetRoomTrace(nullptr);
        RoomUI::Report = nullptr;
        engine::CameraRig::ResetForTesting();
        RoomSceneTest::TearDown();
    }

    // One item of a floor grid: its id, the cell it stands on and, for a table, what stands on its
    // points.
    struct Placed {
        int id;
        int x;
        int y;
        // The position in the list is the point's number and 0 marks a free point: {kAccessory, 0}
        // puts the accessory on point 0 and leaves point 1 free. An empty list writes no accessory
        // list into the record at all.
        std::vector<int> accessories = {};
    };
    // One floor; every item in it and every id in `owned` owned complete.
    void Make(const std::vector<Placed>& items, const std::vector<int>& owned, int design = 0)
    {
        MakeFloors({items}, owned, design);
    }
    // One floor per list (the rooms above the first opened); the first
    // floor on screen.
    void MakeFloors(const std::vector<std::vector<Placed>>& floors, const std::vector<int>& owned, int design = 0)
    {
        // The ASSERT macros below return without a value, so this helper, like the others that use
        // them, has to stay a void function.
        Room record;
        record.m_Version = Room::LatestVersion;
        record.m_FloorList.clear();
        // The first floor needs no expansion, so the count starts at 1: one floor adds no
        // expansion item, two floors add one, three add two.
        for (size_t i = 1; i < floors.size(); ++i) {
            M::AddFreeConstantItem(Const::ConstantItem::ROOM_EXPANSION_ID);
        }
        for (const std::vector<Placed>& items : floors) {
            // The argument is worked out before push_back runs, so the list is still empty for the
            // first floor and for no later one. That gives the design to floor 1 and 0, meaning
            // none, to the floors above.
            record.m_FloorList.push_back(Floor(items, record.m_FloorList.empty() ? design : 0));
        }
        // Floor numbers count from 1 while the list counts from 0: floor 1 is m_FloorList.at(0).
        record.m_SelectFloor = 1;
        if (design != 0) {
            M::AddRoomItemComplete(design);
        }
        for (int id : owned) {
            M::AddRoomItemComplete(id);
        }
        // The ownership, the record and the content are all in place before the scene is built,
        // because the room takes its items from them while it starts. Something granted after this
        // point is a change to a running room.
        PutRecord(record);
        AddContent();
        eng.CreateScene("Room");
        BuildRoomScene();
        ASSERT_TRUE(StepUntil([] { return RoomFramework::InstanceReady(); }, 300));
        room = RoomFramework::Instance();
        engine::SceneObject* root = engine::FindActiveByHierarchyPath("Room");
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<RoomUI>();
        ASSERT_NE(ui, nullptr);
        // A condition that never holds turns StepUntil into a plain wait for the given number of
        // steps, here 30. Its false result is expected and ignored; the same form is used
        // throughout these tests to let a change settle.
        StepUntil([] { return false; }, 30);
        Run({"edit"});
    }
    static Room::DataFloor Floor(const std::vector<Placed>& items, int design)
    {
        // Builds one floor with a single "Floor" grid, and as a side effect grants ownership of
        // the items and accessories it places. Tests therefore list in `owned` just the ids that
        // are owned but not standing in the room.
        Room::DataFloor floor;
        floor.m_BaseSetTarget.m_ID = design;
        Room::DataGridTarget grid;
        grid.m_Category = "Floor";
        // The list is optional in the record. It is created even when `items` is empty, so an
        // empty floor has an empty list and not a missing one.
        grid.m_ItemList.emplace();
        for (const Placed& p : items) {
            Room::DataGridItem item;
            item.m_ID = p.id;
            item.m_Indices = {p.x, p.y};
            if (!p.accessories.empty()) {
                item.m_AccessoryList.emplace();
                for (int a : p.accessories) {
                    // A free point is stored as an empty optional instead of being left out, since
                    // leaving it out would move the later accessories down by one point. The
                    // explicit optional also gives both branches of the choice one common type.
                    item.m_AccessoryList->push_back(a == 0 ? std::optional<Room::DataAccessory>()
                                                           : Room::DataAccessory{a, 0});
                    if (a != 0) {
                        M::AddRoomItemComplete(a);
                    }
                }
            }
            grid.m_ItemList->push_back(item);
            M::AddRoomItemComplete(p.id);
        }
        floor.m_GridTargetList.push_back(grid);
        return floor;
    }
    // A refused verb is recorded as a failure with its name and the reason, but the test goes on.
    // Tests that expect a refusal call RunRoomScriptCommand themselves. The list must hold at
    // least the verb, because args[0] is read for the message.
    void Run(const std::vector<std::string>& args)
    {
        std::string error;
        EXPECT_TRUE(RunRoomScriptCommand(args, error)) << args[0] << ": " << error;
    }
    // The verb does one of two things depending on the item. An owned item that is not placed gets
    // a new instance, and SelectedIsAdded() is then true; an item already in the room is just
    // selected, and the flag is false. Either way the view may change to one that shows the item.
    void Add(int id) { Run({"add", std::to_string(id)}); }
    void TapPath(const std::string& path)
    {
        // Finds active objects, so a control that is hidden at the moment fails here with its path
        // instead of being tapped unseen.
        engine::SceneObject* o = engine::FindActiveByHierarchyPath(path);
        ASSERT_NE(o, nullptr) << path;
        const engine::Vector2 at = engine::ui::ScreenCenterOf(*o);
        engine::Touch t;
        t.position = at;
        t.phase = engine::TouchPhase::Began;
        engine::InputInjector::SetTouches({t});
        // The press gets a step of its own before the release is injected. With both phases set in
        // the same step the second SetTouches would replace the first and no press would be seen.
        // The position stays the same, so the touch is a tap and not a drag.
        eng.Step(1.0f / 60.0f);
        t.phase = engine::TouchPhase::Ended;
        engine::InputInjector::SetTouches({t});
        StepUntil([] { return false; }, 3);
    }
    void Tab(int index)
    {
        // The first button has no number in its name and the later ones do: Tab(0) taps
        // "UIRoomViewSelectTabButton" and Tab(2) taps "UIRoomViewSelectTabButton (2)". In these
        // tests index 1 opens the floor view and index 2 the back wall.
        TapPath(std::string("Room/RoomUIViewSelectCanvas/UISafeAnchorBottom/TabRoot/UIRoomViewSelectTabButton") +
                (index == 0 ? "" : " (" + std::to_string(index) + ")"));
        // Waits out the camera's move, because rows are grey and untouchable during it and a
        // screen position taken then would be out of date a step later. A test that wants to look
        // at the move itself taps the button through TapPath instead.
        StepUntil([this] { return !ui->m_ViewSelect->IsViewSwitching(); }, 120);
    }
    // The confirmation in front answered with its Yes or No button.
    void Answer(bool yes)
    {
        auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
        // The dialog may open some steps after the verb that caused it, so its arrival is waited
        // for first and the 40 steps after that let it settle before the tap.
        ASSERT_TRUE(StepUntil([&] { return dialogs->FrontDialog() != nullptr; }, 120));
        StepUntil([] { return false; }, 40);
        // The path is built from the front dialog's own name, so this works for a dialog that has
        // the Frame/Layout buttons used here, whatever its template.
        const std::string path = "DialogCanvas/" + dialogs->FrontDialog()->Name() + "/Frame/Layout/" +
            (yes ? "UIDialogButtonYes" : "UIDialogButtonNo");
        TapPath(path);
        // Waits for two things: the dialog leaving and the routine that asked the question
        // finishing. Checking the room after the first alone could read it before the answer has
        // been carried out.
        StepUntil([&] { return dialogs->FrontDialog() == nullptr && !ui->IsAddBusy(); }, 300);
        StepUntil([] { return false; }, 5);
    }
    std::string FrontDialogName() const
    {
        auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
        // An empty string stands for no dialog. A dialog's name carries the "(Clone)" suffix of an
        // instance, so comparisons have to include it.
        return dialogs->FrontDialog() != nullptr ? dialogs->FrontDialog()->Name() : "";
    }
    const RoomUIErrorDisplay* Balloon() const { return ui->m_Decoration->m_ErrorDisplay.Get(); }
    static const Room::DataGridItem* Entry(const Room& record, int id)
    {
        // The list walked below is a temporary made by value_or, and `record` is often the
        // temporary result of RecordOnFile(), so a pointer into either would dangle. The match is
        // copied here instead. The next call that finds something overwrites the copy, so finish
        // with one result before asking for another.
        static Room::DataGridItem copy;
        // Looks at the first floor's grid items and nothing else. A design is kept in
        // m_BaseSetTarget and an accessory inside its table's entry, so neither can be found by
        // its id here; null means that no grid item has the id.
        for (const auto& grid : record.m_FloorList.at(0).m_GridTargetList) {
            for (const auto& item : grid.m_ItemList.value_or(std::vector<Room::DataGridItem>{})) {
                if (item.m_ID == id) {
                    copy = item;
                    return &copy;
                }
            }
        }
        return nullptr;
    }
};

// Starts from the one view where the item may not stand. kSmall is floor furniture, so adding it
// from the back wall has to change the view before the new instance is placed, and the frame then
// shows that its first cell is a valid one.
TEST_F(EditModeTest, FurnitureAddedFromAWallViewOpensTheFloorFirst)
{
    Make({{kCharacter, 9, 7}}, {kSmall});
    Tab(2);
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::BackWall);
    Add(kSmall);
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Floor) << "the first tab that shows a surface the item allows";
    EXPECT_EQ(ui->SelectedItemId(), kSmall);
    EXPECT_TRUE(ui->SelectedIsAdded());
    ASSERT_NE(ui->SelectedFrame(), nullptr);
    EXPECT_EQ(ui->SelectedFrame()->CurrentState(), RoomItemUIFrame::State::CanPlace);
}

// A selected furniture's arrow stands at its front edge, half its depth
// from its root and just above its surface, also once it is turned.
TEST_F(EditModeTest, TheArrowStandsAtTheFrontEdgeOfItsFurniture)
{
    Make({{kCharacter, 9, 7}}, {kSmall});
    Tab(1);
    Add(kSmall);
    // The selected instance leads to both markers and object: the arrow is looked up by the item,
    // and the item's root gives the point that the arrow's distance is measured from.
    const Trell::RoomItem* item = ui->DecorationState().m_Furniture.m_SelectItem;
    ASSERT_NE(item, nullptr);
    RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(item);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(RoomItemObject::Find(item), nullptr);
    const engine::Transform* root = RoomItemObject::Find(item)->Root();
    ASSERT_NE(root, nullptr);
    // GridSize2D() is the size of one cell, so this is half the depth of a furniture one cell
    // deep. A deeper item would need its own depth here.
    const float half = room->FloorTarget()->GridSize2D().y * 0.5f;
    // The empty step checks the arrow as the item was added; the second turns the item once and
    // checks the same distances again.
    for (const char* step : {"", "turn"}) {
        SCOPED_TRACE(step);
        if (*step != '\0') {
            Run({step});
        }
        const engine::Vector3 d = arrow->GetTransform().Position() - root->Position();
        // The length is taken over x and z together, because a quarter turn moves the offset from
        // one axis to the other. An offset of (0, half) and one of (half, 0) both give `half`, so
        // one check serves both passes.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), half, 1e-4f) << "half a cell ahead";
        EXPECT_NEAR(d.y, RoomItemUIArrow::UpOffset, 1e-4f);
    }
}

TEST_F(EditModeTest, AnAccessoryGoesToTheFirstFreePointLeftToRight)
{
    struct Case {
        const char* name;
        std::vector<int> left; // the left table's points
        int table;
        int point;
    };
    // With {kAccessory, 0} on the left table, point 0 is taken and point 1 is the answer. With
    // both points taken the search moves to the right table, where nothing stands, and stops at
    // its point 0.
    const Case cases[] = {
        {"the left table's free point first", {kAccessory, 0}, kTable, 1},
        {"the left table full: the right one", {kAccessory, kAccessory2}, kTable2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The right table comes first in the record.
        Make({{kTable2, 6, 3}, {kTable, 1, 3, c.left}, {kCharacter, 9, 7}}, {kAccessory3});
        Add(kAccessory3);
        const RoomItemDecorationState& s = ui->DecorationState();
        ASSERT_EQ(ui->SelectedItemId(), kAccessory3);
        ASSERT_NE(s.m_Accessory.m_SelectTarget, nullptr);
        EXPECT_EQ(s.m_Accessory.m_SelectTarget->BaseItem()->IDInfo().m_ID, c.table);
        EXPECT_EQ(s.m_Accessory.m_CurrentIndex, c.point);
        EXPECT_EQ(ui->m_ViewSelect->CurrentViewTarget(), s.m_Accessory.m_SelectTarget) << "that table's tabletop";
        // Until OK the accessory is just a selection. The checks after it read the file, where the
        // point's number is again the index in the table's accessory list.
        Run({"ok"});
        const Room::DataGridItem* entry = Entry(RecordOnFile(), c.table);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->m_AccessoryList.has_value());
        ASSERT_TRUE((*entry->m_AccessoryList)[static_cast<size_t>(c.point)].has_value());
        EXPECT_EQ((*entry->m_AccessoryList)[static_cast<size_t>(c.point)]->m_ID, kAccessory3);
        // The next pass builds a whole new room, so this one goes first. Destroyed objects are
        // removed as steps run, which is why two steps follow before the model is touched.
        engine::Destroy(&room->GetSceneObject());
        engine::Destroy(&ui->GetSceneObject());
        StepUntil([] { return false; }, 2);
        // Clears what the pass granted and stored, then loads again, so that the second case is
        // decided by its own record and not by items left over from the first.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
}

TEST_F(EditModeTest, WithoutAFreePointTheNoTableLabelShowsAndNothingIsMade)
{
    struct Case {
        const char* name;
        std::vector<Placed> items;
        // Here an empty value means that the view is not checked. That differs from
        // CurrentViewCategory(), where an empty value is the overall view.
        std::optional<Cat> view;
    };
    const Case cases[] = {
        {"a full table", {{kTable, 1, 3, {kAccessory, kAccessory2}}, {kCharacter, 9, 7}}, std::nullopt},
        {"no table", {{kCharacter, 9, 7}}, Cat::Floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kAccessory3 is owned but placed nowhere, so a refusal can come from the lack of a free
        // point and not from the item being absent or already in the room.
        Make(c.items, {kAccessory3});
        Add(kAccessory3);
        EXPECT_EQ(ui->SelectedItemId(), 0);
        ASSERT_NE(Balloon(), nullptr);
        EXPECT_TRUE(Balloon()->IsOpen());
        EXPECT_EQ(Balloon()->Label(), kNoDesk);
        // The label alone would not show that nothing was made. The database is asked as well,
        // since an instance created and then left unplaced would still be listed there.
        EXPECT_EQ(room->ItemDatabase()->FindItem(kAccessory3), nullptr);
        if (c.view) {
            EXPECT_EQ(ui->CurrentViewCategory(), c.view) << "the floor view opens";
        }
        engine::Destroy(&room->GetSceneObject());
        engine::Destroy(&ui->GetSceneObject());
        StepUntil([] { return false; }, 2);
    }
}

TEST_F(EditModeTest, AFullRoomShowsTheLimitLabelAndMakesNothing)
{
    Make({{kSmall + 1, 0, 0}, {kCharacter, 9, 7}}, {kSmall});
    // The limit is brought down to the count the room has now, instead of filling the room up to
    // the real limit. One more item is then one too many, whatever the count takes in.
    room->m_ItemPlacementMax = room->CurrentItemCount();
    Add(kSmall);
    EXPECT_EQ(ui->SelectedItemId(), 0);
    ASSERT_NE(Balloon(), nullptr);
    EXPECT_TRUE(Balloon()->IsOpen());
    EXPECT_EQ(Balloon()->Label(), kFull);
    EXPECT_EQ(room->ItemDatabase()->FindItem(kSmall), nullptr);
}

// Two erasures that look alike on screen and differ on the file: taking away a placed item changes
// the saved room, while dropping an added item returns to what was saved already and must not
// write.
TEST_F(EditModeTest, EraseSavesTheRoomExceptForAnAddedItem)
{
    Make({{kSmall + 1, 0, 0}, {kCharacter, 9, 7}}, {kSmall});
    // Writes the room as Make left it, so that a difference found on the file later comes from the
    // erase.
    room->Save();
    // A placed item, found through the dialog's select button.
    Add(kSmall + 1);
    ASSERT_EQ(ui->SelectedItemId(), kSmall + 1);
    EXPECT_FALSE(ui->SelectedIsAdded());
    Run({"erase"});
    EXPECT_EQ(ui->SelectedItemId(), 0);
    EXPECT_EQ(Entry(RecordOnFile(), kSmall + 1), nullptr) << "erased and saved";
    // Erasing takes an item out of the room and not out of the player's possession, so it can be
    // added again.
    EXPECT_TRUE(M::HaveRoomItem(kSmall + 1)) << "still owned";
    // An added item goes without a save: a change held only in memory (an
    // item got, not yet written) stays off the file.
    Add(kSmall);
    ASSERT_TRUE(ui->SelectedIsAdded());
    // Serves as a marker for any save: it changes the model in memory without writing. If the
    // erase below wrote the file, this id would be written with it and would be found afterwards.
    M::AddRoomItemComplete(kSmall + 2);
    Run({"erase"});
    StepUntil([] { return false; }, 2);
    EXPECT_EQ(ui->SelectedItemId(), 0);
    EXPECT_EQ(room->ItemDatabase()->FindItem(kSmall), nullptr) << "the added instance is destroyed";
    // Has to come before HaveRoomItem below, which then answers from what the file held. Asked the
    // other way round, it would still see the id granted in memory.
    const Room after = RecordOnFile();
    EXPECT_EQ(Entry(after, kSmall), nullptr);
    EXPECT_FALSE(M::HaveRoomItem(kSmall + 2)) << "nothing was written";
}

TEST_F(EditModeTest, ADesignReplaceAsksWithBothIdsAndDestroysTheOldOnYes)
{
    // kDesign is in the room and kDesign2 is merely owned. A floor holds one design, so adding the
    // second is a replace and has to ask first.
    Make({{kCharacter, 9, 7}}, {kDesign2}, kDesign);
    ASSERT_NE(room->BaseSetTarget().GetBaseSet(), nullptr);
    Add(kDesign2);
    ASSERT_EQ(FrontDialogName(), "UIDialogRoomItemChange(Clone)");
    auto* change = QX::ZLDialog::UIDialogManager::Instance()->FrontDialog()->GetComponent<UIDialogRoomItemChange>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->SrcItemId(), kDesign);
    EXPECT_EQ(change->DstItemId(), kDesign2);
    // No is tried before Yes so that one room covers both. After it kDesign2 must still be free to
    // add, and the second Add asks the same question again.
    Answer(false);
    EXPECT_EQ(room->BaseSetTarget().GetBaseSet()->IDInfo().m_ID, kDesign) << "No keeps the design";
    Add(kDesign2);
    Answer(true);
    // The old design goes and the new one arrives over several steps after the answer. The null
    // check comes first because the target may hold no design in between.
    ASSERT_TRUE(StepUntil(
        [&] {
            return room->BaseSetTarget().GetBaseSet() != nullptr &&
                room->BaseSetTarget().GetBaseSet()->IDInfo().m_ID == kDesign2;
        },
        300));
    EXPECT_EQ(room->ItemDatabase()->FindItem(kDesign), nullptr) << "the old design is destroyed";
    // A design is stored as the floor's base set and not in a grid list, so it is read from there
    // directly and not through Entry.
    EXPECT_EQ(RecordOnFile().m_FloorList.at(0).m_BaseSetTarget.m_ID, kDesign2);
}

TEST_F(EditModeTest, BackRollsBackThenLeavesTheViewThenTheEditMode)
{
    Make({{kTable, 2, 2, {kAccessory, 0}}, {kCharacter, 9, 7}}, {});
    const RoomItemDecorationState& s = ui->DecorationState();
    struct Step {
        const char* name;
        // `before` and `after` are views as CurrentViewCategory() gives them, with an empty value
        // for the overall view. `selected` says whether something is selected at the moment Back
        // is pressed.
        bool selected;             // before Back
        std::optional<Cat> before; // the view before Back
        std::optional<Cat> after;  // the view after Back
        bool editAfter;
    };
    // The table selected in the floor view, the accessory on its tabletop
    // opened from there.
    Tab(1);
    Add(kTable);
    ASSERT_EQ(ui->SelectedItemId(), kTable);
    // The steps share one room and run in order, each starting where the one before it ended: the
    // first Back puts the table back and stays on the floor view, and the second finds nothing
    // selected and so leaves that view.
    const Step steps[] = {
        {"a selected table rolls back first", true, Cat::Floor, Cat::Floor, true},
        {"the floor view goes to the overall view", false, Cat::Floor, std::nullopt, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        EXPECT_EQ(s.m_SelectItem != nullptr, st.selected);
        EXPECT_EQ(ui->CurrentViewCategory(), st.before);
        Run({"back"});
        EXPECT_EQ(s.m_SelectItem, nullptr);
        EXPECT_EQ(ui->CurrentViewCategory(), st.after);
        EXPECT_EQ(ui->IsDecorationMode(), st.editAfter);
    }
    // The cell is known to the grid kind of item and not to its base type, hence the cast. A null
    // result would also mean that the item is not placed, since the lookup covers placed items.
    auto* table = dynamic_cast<Trell::RoomItemGritized*>(room->GetPlacedItemIDInstance(kTable));
    ASSERT_NE(table, nullptr) << "rolled back onto the floor";
    EXPECT_EQ(*table->PlacedIndices(), (engine::Vector2Int{2, 2}));

    // The accessory selected on its tabletop, opened from the floor view:
    // Back rolls it back, then returns to the floor view, then the overall
    // view, then leaves the edit mode.
    Tab(1);
    // The whole chain, one Back at a time: accessory selected on the tabletop, nothing selected on
    // the tabletop, floor view, overall view, edit mode left. A Back that did two of these at once
    // would fail at the next check.
    Add(kAccessory);
    ASSERT_EQ(ui->SelectedItemId(), kAccessory);
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Table);
    Run({"back"});
    EXPECT_EQ(s.m_SelectItem, nullptr);
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Table) << "the rollback comes before any view change";
    ASSERT_NE(table->AccessoryTarget()->GetAccessory(0), nullptr) << "back on its point";
    EXPECT_EQ(table->AccessoryTarget()->GetAccessory(0)->IDInfo().m_ID, kAccessory);
    Run({"back"});
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Floor) << "the view the tabletop was opened from";
    Run({"back"});
    EXPECT_EQ(ui->CurrentViewCategory(), std::nullopt);
    EXPECT_TRUE(ui->IsDecorationMode());
    Run({"back"});
    StepUntil([] { return false; }, 5);
    EXPECT_FALSE(ui->IsDecorationMode()) << "Back in the overall view leaves the edit mode";
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

// Adds a way to touch items in the room itself. The position comes from the main camera at the
// moment of the call, so it holds until the camera moves and has to be asked for again in another
// view.
class EditTouchTest : public EditModeTest {
protected:
    // Where an item's root shows on the screen, in whole pixels.
    std::vector<std::string> ScreenOf(int id)
    {
        const RoomItemObject* object = RoomItemObject::Find(room->GetPlacedItemIDInstance(id));
        const engine::Transform* root = object != nullptr ? object->Root() : nullptr;
        // This is an EXPECT because the function returns a value. With no root the position falls
        // back to zero, so the test has failed already but still ends in order.
        EXPECT_NE(root, nullptr) << id;
        const engine::Vector3 p = root != nullptr ? ui->m_MainCamera->WorldToScreenPoint(root->Position())
                                                  : engine::Vector3{};
        // Fractions are cut off, so 412.7 becomes "412". The result is a complete verb and can be
        // handed straight to Run.
        return {"tap", std::to_string(static_cast<int>(p.x)), std::to_string(static_cast<int>(p.y))};
    }
};

TEST_F(EditTouchTest, ATapOnAnotherItemPlacesAPlaceableSelectionAndTakesIt)
{
    // Far from the camera, clear of the tabs and buttons at the screen's foot.
    Make({{kSmall, 2, 6}, {kSmall + 1, 7, 6}, {kSmall + 2, 5, 6}, {kCharacter, 9, 0}}, {});
    Tab(1);
    Run(ScreenOf(kSmall));
    ASSERT_EQ(ui->SelectedItemId(), kSmall) << "a tap takes the item under the finger";
    EXPECT_EQ(ui->DecorationState().m_Furniture.m_CurrentIndices, (engine::Vector2Int{2, 6}));
    // Moved onto a third item's cell it cannot be placed: a tap on another
    // item keeps the selection.
    auto& f = ui->DecorationState().m_Furniture;
    // (5, 6) is the cell of kSmall + 2, so the selection overlaps it and cannot be placed.
    f.m_CurrentIndices = {5, 6};
    StepUntil([] { return false; }, 2);
    ASSERT_FALSE(ui->DecorationState().CanPlaceSelectFurniture());
    Run(ScreenOf(kSmall + 1));
    EXPECT_EQ(ui->SelectedItemId(), kSmall) << "the tapped item is not taken";
    // Placeable again: the tap places it (saved) and takes the other.
    f.m_CurrentIndices = {3, 3};
    StepUntil([] { return false; }, 2);
    Run(ScreenOf(kSmall + 1));
    EXPECT_EQ(ui->SelectedItemId(), kSmall + 1);
    const Room::DataGridItem* entry = Entry(RecordOnFile(), kSmall);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Indices, (engine::Vector2Int{3, 3}));
}

TEST_F(EditModeTest, TheStripListsTheDesignTheArtistThenTheRestInItsOrder)
{
    // The record lists kSmall before kSmall + 1 and the rug before the table, and both pairs come
    // out the other way round below, so the expected list cannot be the record's own order.
    Make({{kSmall, 0, 0}, {kRug, 3, 3}, {kTable, 5, 5, {kAccessory, 0}}, {kSmall + 1, 1, 0}, {kCharacter, 9, 7}}, {},
         kDesign);
    std::vector<int> list;
    // Fills the caller's list for the view that is open now, here the overall view. The value -1
    // in it is the artist's row, which has no item id of its own.
    ui->CollectCurrentViewHorizontalScrollItemList(list);
    // Sub-category up (5 floor, 7 desk, 8 rug), then rarity down (the rug
    // is rarer, but alone in its list), then newest, then the higher id;
    // the tabletop's accessory comes with the overall view.
    EXPECT_EQ(list, (std::vector<int>{kDesign, -1, kSmall + 1, kSmall, kAccessory, kTable, kRug}));
    // A tabletop view lists the accessories of every tabletop.
    Tab(1);
    Add(kAccessory);
    EXPECT_EQ(ui->ItemHorizontalScrollItemList(), (std::vector<int>{kAccessory}));
    // Three times: the accessory goes back to its point, the tabletop gives way to the floor view,
    // and that gives way to the overall view. The edit mode stays on.
    Run({"back"});
    Run({"back"});
    Run({"back"});
    // The artist's icon selects the artist's item in its grid view.
    ui->OnSelectItemHorizontalScroll(-1);
    StepUntil([this] { return ui->SelectedItemId() != 0; }, 120);
    EXPECT_EQ(ui->SelectedItemId(), kCharacter);
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Floor);
}

TEST_F(EditTouchTest, ATapInTheOverallViewOpensTheItemsViewAndSelectsItThere)
{
    Make({{kSmall, 2, 6}, {kCharacter, 9, 0}}, {});
    ASSERT_EQ(ui->CurrentViewCategory(), std::nullopt);
    Run(ScreenOf(kSmall));
    // In the overall view the tap first starts a move to the item's view and the selection
    // follows, so a check made right after the tap would be too early.
    StepUntil([this] { return ui->SelectedItemId() != 0; }, 120);
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Floor);
    EXPECT_EQ(ui->SelectedItemId(), kSmall);
    EXPECT_EQ(ui->DecorationState().m_Furniture.m_CurrentIndices, (engine::Vector2Int{2, 6}));
}

} // namespace room_edit_mode_test

// ---- The item strip, the edit mode's sounds, tips and arrows ---------------------------------

namespace room_edit_mode_test {

using roomscene::kWall;
using StripMode = RoomItemHorizontalScroll::Mode;

// Works on the strip's own state next to the room's. Several parts settle at their own pace after
// a change, so tests call WaitStrip before they read rows, and look up row numbers again after a
// rebuild.
class EditStripTest : public EditTouchTest {
protected:
    RoomItemHorizontalScroll* Strip() const { return ui->m_ItemHorizontalScroll.Get(); }
    // The strip built and taking touches.
    void WaitStrip()
    {
        ASSERT_NE(Strip(), nullptr);
        // All of the conditions are needed: the strip shown, itself in its normal mode, the
        // screen's handling of it idle, and the camera at rest. With one of them missing the list
        // could still be the one from before the change, or its rows could refuse touches.
        ASSERT_TRUE(StepUntil(
            [this] {
                return Strip()->GetSceneObject().ActiveInHierarchy() && Strip()->GetMode() == StripMode::Normal &&
                    ui->ItemHorizontalScrollStateNow() == RoomUI::ItemHorizontalScrollState::Idle &&
                    !ui->m_ViewSelect->IsViewSwitching();
            },
            300));
        StepUntil([] { return false; }, 2);
    }
    // Gives the row's place in the current list, or -1 for an id that is not listed. SelectIndex()
    // also uses -1, for no cursor, so a comparison of the two says something just for an id known
    // to be in the list.
    int RowOf(int id) const
    {
        const auto& list = Strip()->ItemList();
        const auto it = std::find(list.begin(), list.end(), id);
        return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
    }
    void TapRow(int id)
    {
        // Rows are named by their item's id, except that the artist's row, -1, is named
        // ScrollItem_Vesk.
        TapPath("Room/RoomItemHorizontalScrollCanvas/RoomItemHorizontalScroll/ScrollView/Content/ScrollItem_" +
                (id == -1 ? std::string("Vesk") : std::to_string(id)));
        StepUntil([] { return false; }, 30);
    }
};

TEST_F(EditStripTest, TheCursorFollowsTheSelectionAndARowSelectsItsItem)
{
    Make({{kSmall, 2, 6}, {kSmall + 1, 7, 6}, {kCharacter, 9, 0}}, {});
    WaitStrip();
    // The overall view: the artist first, then the rest.
    EXPECT_EQ(Strip()->ItemList(), (std::vector<int>{-1, kSmall + 1, kSmall}));
    EXPECT_EQ(Strip()->RowCount(), 3);
    EXPECT_EQ(Strip()->SelectIndex(), -1) << "nothing selected, no cursor";
    // A row's click selects its item in the item's view.
    TapRow(kSmall);
    ASSERT_TRUE(StepUntil([this] { return ui->SelectedItemId() == kSmall; }, 120));
    EXPECT_EQ(ui->CurrentViewCategory(), Cat::Floor);
    WaitStrip();
    // The strip was collected again for the floor view, so the row number is looked up in the new
    // list and not kept from the old one.
    EXPECT_EQ(Strip()->SelectIndex(), RowOf(kSmall)) << "rebuilt for the floor view with the cursor on the item";
    EXPECT_TRUE(Strip()->GetRoomItemHorizontalScrollOne(RowOf(kSmall))->IsSelect());
    // A tap in the room on the other item places this one and jumps the
    // strip to the other's row.
    Run(ScreenOf(kSmall + 1));
    ASSERT_EQ(ui->SelectedItemId(), kSmall + 1);
    WaitStrip();
    EXPECT_EQ(Strip()->SelectIndex(), RowOf(kSmall + 1));
    EXPECT_FALSE(Strip()->GetRoomItemHorizontalScrollOne(RowOf(kSmall))->IsSelect());
    // Deselected (Back rolls it back): no cursor.
    Run({"back"});
    EXPECT_EQ(Strip()->SelectIndex(), -1);
    // Out of the edit mode the strip is hidden.
    Run({"back"});
    Run({"back"});
    StepUntil([] { return false; }, 5);
    ASSERT_FALSE(ui->IsDecorationMode());
    EXPECT_FALSE(Strip()->GetSceneObject().ActiveSelf());
}

// An item that cannot stand where it is must be settled before another is taken. The strip shows
// that by shutting the other rows, and the handler behind the rows refuses on its own as well.
TEST_F(EditStripTest, WhileTheSelectionCannotBePlacedTheOtherRowsAreGreyAndTakeNoClick)
{
    Make({{kSmall, 2, 6}, {kSmall + 1, 7, 6}, {kSmall + 2, 5, 6}, {kCharacter, 9, 0}}, {});
    Tab(1);
    Run(ScreenOf(kSmall));
    ASSERT_EQ(ui->SelectedItemId(), kSmall);
    WaitStrip();
    auto& f = ui->DecorationState().m_Furniture;
    f.m_CurrentIndices = {5, 6}; // onto another item
    StepUntil([] { return false; }, 3);
    ASSERT_FALSE(ui->DecorationState().CanPlaceSelectItem());
    const int mine = RowOf(kSmall);
    for (int i = 0; i < Strip()->RowCount(); ++i) {
        const RoomItemHorizontalScrollOne* row = Strip()->GetRoomItemHorizontalScrollOne(i);
        // The selected item's own row is the exception: it keeps its colour and its touch while
        // the others lose both. With three furniture rows and the artist's, one row stays open and
        // three are shut.
        EXPECT_EQ(row->IsGrayMask(), i != mine) << i;
        EXPECT_EQ(row->IsTouchable(), i == mine) << i;
    }
    // Calls the handler past the rows, since a shut row would swallow a tap. This shows that the
    // refusal does not rest on the row's state alone.
    ui->OnSelectItemHorizontalScroll(kSmall + 1);
    StepUntil([] { return false; }, 30);
    EXPECT_EQ(ui->SelectedItemId(), kSmall) << "a click while the selection cannot be placed does nothing";
    f.m_CurrentIndices = {3, 3};
    StepUntil([] { return false; }, 3);
    // Once the item stands on a free cell again the rows come back by themselves, without a new
    // selection or a rebuild asked for by the test.
    for (int i = 0; i < Strip()->RowCount(); ++i) {
        EXPECT_FALSE(Strip()->GetRoomItemHorizontalScrollOne(i)->IsGrayMask()) << i;
        EXPECT_TRUE(Strip()->GetRoomItemHorizontalScrollOne(i)->IsTouchable()) << i;
    }
}

TEST_F(EditStripTest, WhileTheCameraMovesEveryRowIsGreyAndUntouchable)
{
    Make({{kSmall, 2, 6}, {kCharacter, 9, 0}}, {});
    WaitStrip();
    // The button is tapped here and not through Tab(1), because Tab waits until the camera has
    // stopped and the move is what this test looks at.
    TapPath("Room/RoomUIViewSelectCanvas/UISafeAnchorBottom/TabRoot/UIRoomViewSelectTabButton (1)");
    ASSERT_TRUE(ui->m_ViewSelect->IsViewSwitching());
    StepUntil([] { return false; }, 1);
    // Starts false, so a camera that was never seen moving fails the test instead of passing it
    // with no check made.
    bool greyed = false;
    for (int i = 0; i < 120 && ui->m_ViewSelect->IsViewSwitching(); ++i) {
        // Set again for each step of the move and then lowered by any row that is not grey or
        // still takes touches. The break right after the rows keeps a failure from being
        // overwritten on the next step.
        greyed = true;
        for (int r = 0; r < Strip()->RowCount(); ++r) {
            const RoomItemHorizontalScrollOne* row = Strip()->GetRoomItemHorizontalScrollOne(r);
            greyed = greyed && row != nullptr && row->IsGrayMask() && !row->IsTouchable();
        }
        if (!greyed) {
            break;
        }
        eng.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(greyed);
    WaitStrip();
    for (int r = 0; r < Strip()->RowCount(); ++r) {
        EXPECT_FALSE(Strip()->GetRoomItemHorizontalScrollOne(r)->IsGrayMask()) << r;
        EXPECT_TRUE(Strip()->GetRoomItemHorizontalScrollOne(r)->IsTouchable()) << r;
    }
}

// The two changes reach the list by different ways. A placed item new to the strip causes a full
// collection, with the sorting that belongs to it, while an erased one is just taken out and the
// others keep their order.
TEST_F(EditStripTest, PlacingAnUnlistedItemRebuildsTheStripAndErasingOneDropsItsRow)
{
    Make({{kSmall, 2, 6}, {kSmall + 1, 7, 6}, {kCharacter, 9, 0}}, {kSmall + 2});
    Tab(1);
    WaitStrip();
    const std::vector<int> before = Strip()->ItemList();
    ASSERT_EQ(before, (std::vector<int>{-1, kSmall + 1, kSmall}));
    // An added item is not in the list until OK places it. The new row then stands right after the
    // artist's, not at the end where it would be if it had simply been appended.
    Add(kSmall + 2);
    ASSERT_TRUE(ui->SelectedIsAdded());
    Run({"ok"});
    WaitStrip();
    EXPECT_EQ(Strip()->ItemList(), (std::vector<int>{-1, kSmall + 2, kSmall + 1, kSmall})) << "collected again, sorted";
    EXPECT_EQ(Strip()->RowCount(), 4);
    // Erased: its id leaves without a new sort.
    Run(ScreenOf(kSmall + 1));
    ASSERT_EQ(ui->SelectedItemId(), kSmall + 1);
    Run({"erase"});
    WaitStrip();
    EXPECT_EQ(Strip()->ItemList(), (std::vector<int>{-1, kSmall + 2, kSmall}));
    EXPECT_EQ(Strip()->RowCount(), 3);
}

// Listens to the playback records of the audio library, so the test sees the cues that are really
// started and their order.
TEST_F(EditStripTest, TheEditModesSoundsPlayOnSelectTurnMoveAndOK)
{
    eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
    // Builds a small cue sheet in memory with the four cues that this test expects, and registers
    // it under the address of the room's sound sheet before the room is made.
    nlohmann::json cues = nlohmann::json::array();
    for (const char* cue :
         {"Menu_SE_Room_Item_Select", "Menu_SE_Room_Item_Turn", "Menu_SE_Room_Item_Move", "Menu_SE_Room_Item_Set"}) {
        cues.push_back({{"name", cue}, {"length", 100}, {"loop", false}});
    }
    engine::catalogue::Catalogue::AddDocument(
        engine::audio::CueSheetRegistry::FileAddress("Out_Room_SE.acb"), {}, "CueSheetFile",
        {{"categories", nlohmann::json::array({"MenuSE"})}, {"cues", cues}, {"loadFrames", 0}});
    std::vector<std::string> played;
    // The listener writes into a local list by reference, so it has to be removed again at the end
    // of this test, while that list still exists.
    const auto id = engine::audio::AudioLibrary::Started().Add(
        [&](const engine::audio::PlaybackRecord& r) { played.push_back(r.cue); });
    Make({{kTable, 2, 3}, {kCharacter, 9, 0}}, {});
    Tab(1);
    struct Step {
        const char* name;
        std::vector<std::string> verb;
        std::vector<std::string> cues; // what the step plays, in order
    };
    // The steps run on the same table, one after another. The tap's position is worked out as this
    // array is built, after Tab(1) has waited for the camera, so it fits the floor view in which
    // the tap is made.
    const Step steps[] = {
        {"a tap selects", ScreenOf(kTable), {"Menu_SE_Room_Item_Select"}},
        {"a turn", {"turn"}, {"Menu_SE_Room_Item_Turn"}},
        {"a drag to another cell", {"drag", "900", "300"}, {"Menu_SE_Room_Item_Move"}},
        {"OK places", {"ok"}, {"Menu_SE_Room_Item_Set"}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        // Emptied for each step, so that a sound left from opening the view or from the step
        // before is not counted.
        played.clear();
        Run(st.verb);
        StepUntil([] { return false; }, 3);
        ASSERT_FALSE(played.empty());
        // A drag over several cells plays a move for each; nothing else.
        std::vector<std::string> distinct;
        for (const std::string& cue : played) {
            // Folds neighbours that are equal and nothing more: Move, Move, Move becomes a single
            // Move, while Move, Select, Move would stay three entries and fail the comparison.
            if (distinct.empty() || distinct.back() != cue) {
                distinct.push_back(cue);
            }
        }
        EXPECT_EQ(distinct, st.cues);
    }
    engine::audio::AudioLibrary::Started().Remove(id);
}

// Make leaves the room in the edit mode, so the tips are hidden from the first check on. Back in
// the overall view leaves that mode, and the tips must return with the next one instead of
// repeating the last.
TEST_F(EditModeTest, TheTipsHideInTheEditModeAndGoOnWithTheNextAfter)
{
    Make({{kCharacter, 9, 7}}, {});
    HelpGroup* tips = ui->m_HelpGroup.Get();
    ASSERT_NE(tips, nullptr);
    EXPECT_FLOAT_EQ(tips->m_CanvasGroup->Alpha(), 0.0f) << "hidden while the room is edited";
    const int before = tips->CurrentNo();
    Run({"back"});
    StepUntil([] { return false; }, 5);
    ASSERT_FALSE(ui->IsDecorationMode());
    EXPECT_FLOAT_EQ(tips->m_CanvasGroup->Alpha(), 1.0f);
    // The remainder covers the last tip: with five tips and number 4 showing, (4 + 1) % 5 gives 0,
    // the first one again.
    EXPECT_EQ(tips->CurrentNo(), (before + 1) % tips->TipCount()) << "the rotation goes on with the next tip";
}

// The arrows of the view can lie over the item being edited. The test brings an arrow to the item
// instead of the item to the arrow, so the item's placement plays no part in the result.
TEST_F(EditModeTest, AnItemUnderAnArrowHidesThatArrowUntilItMovesAway)
{
    Make({{kCharacter, 9, 7}}, {kWall});
    Tab(2);
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::BackWall);
    Add(kWall);
    ASSERT_EQ(ui->SelectedItemId(), kWall);
    StepUntil([] { return false; }, 3);
    engine::ui::CanvasGroup* left = ui->m_ViewSelect->m_LeftArrowButtonGroup.Get();
    engine::ui::CanvasGroup* right = ui->m_ViewSelect->m_RightArrowButtonGroup.Get();
    ASSERT_FLOAT_EQ(left->Alpha(), 1.0f) << "the back wall has a view on each side";
    ASSERT_FLOAT_EQ(right->Alpha(), 1.0f);
    // The left arrow put over where the item shows.
    const RoomItemObject* object = RoomItemObject::Find(ui->DecorationState().m_Furniture.m_SelectItem);
    const engine::Vector3 at = ui->m_MainCamera->WorldToScreenPoint(object->Root()->Position());
    engine::ui::RectTransform& arrow = engine::ui::RectTransform::Of(left->GetSceneObject());
    // The starting position is kept because the second half of the test puts the arrow back there
    // and expects it to show again.
    const engine::Vector2 home = arrow.AnchoredPosition();
    const engine::Rect was = engine::ui::ScreenRectOf(left->GetSceneObject());
    // Moves the arrow by the distance between its centre and the item on the screen. For an item
    // at x = 500 and an arrow from 100 with a width of 40, the centre is 120 and the shift is 380.
    // A screen pixel is taken as one unit of the arrow's layout.
    arrow.SetAnchoredPosition({home.x + (at.x - (was.x + was.width / 2)), home.y + (at.y - (was.y + was.height / 2))});
    StepUntil([] { return false; }, 2);
    EXPECT_FLOAT_EQ(left->Alpha(), 0.0f) << "hidden while the item is under it";
    // Invisible is not enough: the arrow would still catch the finger meant for the item under it,
    // so it has to let touches through as well.
    EXPECT_FALSE(left->BlocksRaycasts());
    EXPECT_FLOAT_EQ(right->Alpha(), 1.0f);
    arrow.SetAnchoredPosition(home);
    StepUntil([] { return false; }, 2);
    EXPECT_FLOAT_EQ(left->Alpha(), 1.0f) << "back once the item is away";
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

TEST_F(EditTouchTest, AnAccessoryDraggedOverItsTabletopFindsThePointUnderIt)
{
    // The table has two points, the first taken by the lamp and the second free, so both are
    // within one tabletop and the dragging needs no change of view.
    Make({{kTable, 2, 2, {kAccessory, 0}}, {kCharacter, 9, 7}}, {});
    Tab(1);
    // The dialog's select button opens the table's tabletop with the lamp.
    Add(kAccessory);
    ASSERT_EQ(ui->SelectedItemId(), kAccessory);
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::Table);
    const RoomItemDecorationState& s = ui->DecorationState();
    ASSERT_EQ(s.m_Accessory.m_CurrentIndex, 0);
    RoomDecorationTargetAccessory* points = s.m_Accessory.m_SelectTarget;
    ASSERT_NE(points, nullptr);
    // Gives the drag verb that ends over a point, seen from the camera as it stands now. The
    // camera must therefore already look at the tabletop when the lambda is called.
    auto screenOf = [&](int point) {
        const engine::physics::BoxCollider* c = points->GetPlacementPoint(point)->m_Collider.Get();
        EXPECT_NE(c, nullptr) << "every point has its collider";
        const engine::Vector3 p = ui->m_MainCamera->WorldToScreenPoint(c != nullptr ? c->GetTransform().Position()
                                                                                    : engine::Vector3{});
        return std::vector<std::string>{"drag", std::to_string(static_cast<int>(p.x)),
                                        std::to_string(static_cast<int>(p.y))};
    };
    struct Case {
        const char* name;
        std::vector<std::string> drag;
        int point; // where it stands after
    };
    // All the drags are worked out here, before the first is made. They are then run in order on
    // one lamp, whose point goes 0, 1, 1, 0, 1: let go over no point, it returns to the one it was
    // lifted from, which is 1 by then and not the original 0.
    const Case cases[] = {
        {"onto the free second point", screenOf(1), 1},
        {"let go away from every point: back where it was taken", {"drag", "200", "420"}, 1},
        {"back onto the first point", screenOf(0), 0},
        {"and onto the second again", screenOf(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.drag);
        EXPECT_EQ(s.m_Accessory.m_CurrentIndex, c.point);
        const RoomItemObject* lamp = RoomItemObject::Find(s.m_Accessory.m_SelectItem);
        ASSERT_NE(lamp, nullptr);
        // Being the child of the point's collider is what makes the lamp stand there and follow
        // the table. The index checked above is the edit mode's own record of the same thing, and
        // the two must agree.
        EXPECT_EQ(lamp->Root()->Parent(), &points->GetPlacementPoint(c.point)->m_Collider->GetTransform())
            << "it stands on that point";
    }
    // A point marker shows the selection over its point.
    EXPECT_EQ(points->GetPointUIState(1), RoomItemUIAccessoryPoint::State::Overlap);
    const auto* marker =
        points->GetPlacementPoint(1)->m_Collider->GetSceneObject().GetComponent<RoomItemUIAccessoryPoint>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->CurrentState(), RoomItemUIAccessoryPoint::State::Overlap);
    EXPECT_EQ(points->GetPointUIState(0), RoomItemUIAccessoryPoint::State::Default);
    Run({"ok"});
    const Room::DataGridItem* entry = Entry(RecordOnFile(), kTable);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->m_AccessoryList.has_value());
    // The list keeps its two places with the first one empty. If the free point were dropped, the
    // lamp would be read back as standing on point 0.
    ASSERT_EQ(entry->m_AccessoryList->size(), 2u);
    EXPECT_FALSE((*entry->m_AccessoryList)[0].has_value()) << "the first point is free on the file";
    ASSERT_TRUE((*entry->m_AccessoryList)[1].has_value());
    EXPECT_EQ((*entry->m_AccessoryList)[1]->m_ID, kAccessory);
}

// The routine behind a question waits for an answer. A dialog that goes without giving one has to
// end that wait too and count as no change, or the screen would stay busy with its controls turned
// off.
TEST_F(EditModeTest, AConfirmationTakenDownUnansweredEndsItsRoutineAndChangesNothing)
{
    struct Case {
        const char* name;
        bool erase; // the erase of the selected design, else a replace
    };
    const Case cases[] = {{"a design replace", false}, {"a design erase", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make({{kCharacter, 9, 7}}, {kDesign2}, kDesign);
        if (c.erase) {
            // The design has no cell in the room to tap, so it is selected through its row's
            // handler. The erase then asks a question of its own, like the replace does.
            ui->OnSelectItemHorizontalScroll(kDesign);
            ASSERT_TRUE(StepUntil([this] { return ui->SelectedItemId() == kDesign; }, 120));
            Run({"erase"});
        } else {
            Add(kDesign2);
        }
        auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
        ASSERT_TRUE(StepUntil([&] { return dialogs->FrontDialog() != nullptr; }, 120));
        // Makes sure that the routine is really waiting before the dialog is removed; otherwise
        // the check after it could pass without anything having been ended.
        ASSERT_TRUE(ui->IsAddBusy());
        // Taken down without an answer (as a scene change or a forced close
        // does).
        dialogs->RemoveFrontDialog();
        EXPECT_TRUE(StepUntil([this] { return !ui->IsAddBusy(); }, 60)) << "the routine does not wait for ever";
        StepUntil([] { return false; }, 3);
        EXPECT_FLOAT_EQ(ui->m_Decoration->m_RootGroup->Alpha(), 1.0f) << "the edit controls are back";
        ASSERT_NE(room->BaseSetTarget().GetBaseSet(), nullptr);
        EXPECT_EQ(room->BaseSetTarget().GetBaseSet()->IDInfo().m_ID, kDesign);
        EXPECT_EQ(room->ItemDatabase()->FindItem(kDesign2), nullptr);
        // (The dialogs' back plate fades out before the next case.)
        StepUntil([] { return engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate") == nullptr; }, 300);
        engine::Destroy(&room->GetSceneObject());
        engine::Destroy(&ui->GetSceneObject());
        StepUntil([] { return false; }, 2);
    }
}

// The edit verbs are a finger on the screen's buttons: under a dialog that
// stands over the room, or while the room's own question turns the edit
// controls off, each is refused with the reason and the room is left as it
// was; once the dialog has gone the same button takes the finger.
TEST_F(EditModeTest, AnEditButtonUnderADialogOrTurnedOffIsRefused)
{
    struct Case {
        std::vector<std::string> args;
        const char* why; // part of the refusal
    };
    // Checks three things for each verb: that it is refused, that the reason contains the given
    // words, and that the dialog in front is still the same one. The last shows that the refused
    // touch did not reach the dialog either.
    auto refused = [this](const std::vector<Case>& cases, const std::string& front) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args[0]);
            std::string error;
            EXPECT_FALSE(RunRoomScriptCommand(c.args, error));
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            EXPECT_EQ(FrontDialogName(), front) << "the dialog still waits";
        }
    };
    Make({{kCharacter, 9, 7}}, {kDesign2}, kDesign);
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    // A notice opened over the room.
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogNormalOK";
    ASSERT_NE(dialogs->CreateDialog(params), nullptr);
    StepUntil([] { return false; }, 40);
    // Read from the dialog itself, so the notice's full instance name need not be spelled out
    // here.
    const std::string notice = FrontDialogName();
    refused({{{"back"}, "is covered at"}, {{"add", std::to_string(kDesign2)}, "is covered at"}}, notice);
    {
        // Sends Back once more to look at the rest of the message: besides saying that the button
        // is covered, it names the scene and the path of the object that covers it.
        std::string error;
        RunRoomScriptCommand({"back"}, error);
        EXPECT_NE(error.find("by \"GlobalReference:DialogCanvas/"), std::string::npos) << "names what covers it: " << error;
    }
    EXPECT_TRUE(ui->IsDecorationMode());
    dialogs->RemoveFrontDialog();
    // The plate behind a dialog stays for some time after the dialog has gone and covers the
    // buttons as well, so the next verb waits until it is no longer active.
    StepUntil([] { return engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate") == nullptr; }, 300);
    // The room's own question turns its controls off while it asks.
    Add(kDesign2);
    ASSERT_EQ(FrontDialogName(), "UIDialogRoomItemChange(Clone)");
    StepUntil([] { return false; }, 40);
    // A different reason from the notice above. The room's own question turns the edit controls
    // off, and that is reported instead of the cover although a dialog stands in front here too.
    refused({{{"back"}, "is not interactable"},
             {{"turn"}, "is not interactable"},
             {{"add", std::to_string(kDesign2)}, "is not interactable"}},
            "UIDialogRoomItemChange(Clone)");
    Answer(false);
    EXPECT_EQ(room->BaseSetTarget().GetBaseSet()->IDInfo().m_ID, kDesign);
    StepUntil([] { return engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate") == nullptr; }, 300);
    Run({"back"});
    EXPECT_FALSE(ui->IsDecorationMode()) << "the same button takes the finger again";
}

// Guards against a listener that is taken off the wrong event: one count would then stay too high.
// Comparing each event by itself shows which one it was.
TEST_F(EditModeTest, TheRoomScreenTakesEachEditListenerOffItsOwnEventWhenItGoes)
{
    Make({{kCharacter, 9, 7}}, {});
    struct Counted {
        const char* name;
        std::function<size_t()> count;
        // How far the event's count must fall when the screen goes. It is a difference and not a
        // total, because other objects may listen to the same event.
        size_t gone; // listeners the screen holds on it
    };
    const Counted events[] = {
        {"viewSwitchStart", [] { return Trell::RoomEvent::viewSwitchStartEvent.Count(); }, 1},
        {"endCurrentView", [] { return Trell::RoomEvent::endCurrentViewEvent.Count(); }, 1},
        {"itemPlacedOK", [] { return Trell::RoomEvent::itemPlacedOKEvent.Count(); }, 1},
        {"itemDelete", [] { return Trell::RoomEvent::itemDeleteEvent.Count(); }, 1},
        {"itemPlaced", [] { return Trell::RoomEvent::itemPlacedEvent.Count(); }, 1},
        {"itemSelect", [] { return Trell::RoomEvent::itemSelectEvent.Count(); }, 1},
        {"itemDeselect", [] { return Trell::RoomEvent::itemDeselectEvent.Count(); }, 1},
        {"itemRotate", [] { return Trell::RoomEvent::itemRotateEvent.Count(); }, 1},
        // The screen's own room-change listener and the edit mode's.
        {"roomChangeBeforeDestroy", [] { return Trell::RoomEvent::roomChangeBeforeDestroy.Count(); }, 2},
    };
    std::vector<size_t> before;
    for (const Counted& e : events) {
        before.push_back(e.count());
    }
    // The component alone goes (its hooks run at the end of this frame); the
    // room's other pieces, which keep pointers into it, are not stepped again.
    engine::Destroy(ui);
    // The component is gone after the next step, so the pointer is cleared at once. The counts
    // were taken before the destroy, while the screen still held its listeners.
    ui = nullptr;
    StepUntil([] { return false; }, 1);
    for (size_t i = 0; i < std::size(events); ++i) {
        SCOPED_TRACE(events[i].name);
        // The counts are unsigned: with 0 before and 1 to go, the subtraction would wrap round to
        // a huge number. This check stops the test first with a clear failure.
        ASSERT_GE(before[i], events[i].gone);
        EXPECT_EQ(events[i].count(), before[i] - events[i].gone);
    }
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

// Faults a player reaches: each road ends with the file holding what the
// room shows.
class EditFaultTest : public EditModeTest {
protected:
    static constexpr const char* kUp = "Room/RoomUIMainCanvas/RoomChangeGroup/UIRoomArwUPButton";
    static constexpr const char* kDown = "Room/RoomUIMainCanvas/RoomChangeGroup/UIRoomArwDWButton";
    // A tap on a floor arrow, stepped until the new floor has faded in.
    void Arrow(const char* path, int floor)
    {
        TapPath(path);
        // Asks for the end of the change and for the expected floor together. A tap that did
        // nothing leaves the room at rest on the old floor, and so runs into the limit instead of
        // passing.
        ASSERT_TRUE(StepUntil([&] { return !room->IsDuringFloorChange() && room->CurrentFloor() == floor; }, 600));
        StepUntil([] { return false; }, 5);
    }
    static int Count(const std::vector<int>& ids, int id)
    {
        // Tests compare the count with exactly 1 or 0, so an item written twice on a floor fails
        // just as a missing one does.
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
};

TEST_F(EditFaultTest, ATableErasedWithItsLampThenBackLeavesBothOffTheFile)
{
    Make({{kTable, 2, 2, {kAccessory, 0}}, {kCharacter, 9, 7}}, {});
    Tab(1);
    // Selects the table that is in the room. The erase takes its instance and the lamp on it out
    // of the item database, so nothing is left for the Back below to roll back.
    Add(kTable);
    ASSERT_EQ(ui->SelectedItemId(), kTable);
    Run({"erase"});
    EXPECT_EQ(ui->SelectedItemId(), 0);
    EXPECT_EQ(room->ItemDatabase()->FindItem(kTable), nullptr);
    EXPECT_EQ(room->ItemDatabase()->FindItem(kAccessory), nullptr) << "the lamp goes with its table";
    Run({"back"});
    EXPECT_EQ(ui->CurrentViewCategory(), std::nullopt);
    Run({"back"});
    StepUntil([] { return false; }, 5);
    EXPECT_FALSE(ui->IsDecorationMode());
    const Room onFile = RecordOnFile();
    // The file is read after the edit mode has been left, so a Back that saved an older state over
    // the erase would show here.
    EXPECT_EQ(Entry(onFile, kTable), nullptr);
    EXPECT_TRUE(M::HaveRoomItem(kTable) && M::HaveRoomItem(kAccessory)) << "both still owned";
    // Both can come back: the table to the floor, the lamp onto it.
    Run({"edit"});
    Tab(1);
    // The old instance was destroyed, so this makes a new one, which OK has to put on the floor
    // before the lamp can find a point on it.
    Add(kTable);
    Run({"ok"});
    Add(kAccessory);
    ASSERT_EQ(ui->SelectedItemId(), kAccessory);
    Run({"ok"});
    const Room::DataGridItem* entry = Entry(RecordOnFile(), kTable);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->m_AccessoryList.has_value());
    ASSERT_FALSE(entry->m_AccessoryList->empty());
    // The new table has no accessories, so the first free point is 0 and the lamp is expected
    // there.
    ASSERT_TRUE((*entry->m_AccessoryList)[0].has_value());
    EXPECT_EQ((*entry->m_AccessoryList)[0]->m_ID, kAccessory);
}

// A selected furniture goes along when the player changes floors. Carried to floor 2 and home
// again, it must end as one entry on floor 1: neither lost, nor doubled, nor left behind on floor
// 2.
TEST_F(EditFaultTest, AFurnitureCarriedUpAndBackThenBackStaysOnItsFloorOnTheFile)
{
    MakeFloors({{{kSmall + 1, 0, 0}, {kSmall + 2, 3, 0}, {kCharacter, 9, 7}}, {{kCharacter, 9, 7}}}, {});
    Tab(1);
    Add(kSmall + 1);
    ASSERT_EQ(ui->SelectedItemId(), kSmall + 1);
    Arrow(kUp, 2);
    EXPECT_EQ(ui->SelectedItemId(), kSmall + 1) << "carried";
    Arrow(kDown, 1);
    EXPECT_EQ(ui->SelectedItemId(), kSmall + 1) << "carried home";
    Run({"back"});
    EXPECT_EQ(ui->SelectedItemId(), 0);
    ASSERT_NE(room->GetPlacedItemIDInstance(kSmall + 1), nullptr) << "back on its floor";
    const Room onFile = RecordOnFile();
    EXPECT_EQ(Count(FloorIds(onFile, 1), kSmall + 1), 1) << "floor 1 on the file";
    // The neighbour is checked too, since a save made while the furniture was away writes the
    // whole floor and not just the item that moved.
    EXPECT_EQ(Count(FloorIds(onFile, 1), kSmall + 2), 1);
    EXPECT_EQ(Count(FloorIds(onFile, 2), kSmall + 1), 0);
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

// The erase is made on floor 2 for an item whose saved entry is on floor 1. Saving just the floor
// on screen would leave that entry behind, and the item would be back the next time the room is
// loaded.
TEST_F(EditFaultTest, AFurnitureCarriedToAnotherRoomAndErasedLeavesItsOwnRoomOnTheFile)
{
    MakeFloors({{{kSmall + 1, 0, 0}, {kSmall + 2, 3, 0}, {kCharacter, 9, 7}}, {{kCharacter, 9, 7}}}, {});
    Tab(1);
    Add(kSmall + 1);
    Arrow(kUp, 2);
    ASSERT_EQ(ui->SelectedItemId(), kSmall + 1);
    Run({"erase"});
    EXPECT_EQ(ui->SelectedItemId(), 0);
    const Room onFile = RecordOnFile();
    EXPECT_EQ(Count(FloorIds(onFile, 1), kSmall + 1), 0) << "gone from the room it came from";
    EXPECT_EQ(Count(FloorIds(onFile, 1), kSmall + 2), 1);
    EXPECT_EQ(Count(FloorIds(onFile, 2), kSmall + 1), 0);
    EXPECT_TRUE(M::HaveRoomItem(kSmall + 1)) << "still owned";
}

TEST_F(EditFaultTest, TheEditButtonTakesNoTouchWhileTheRoomChanges)
{
    MakeFloors({{{kCharacter, 9, 7}}, {{kCharacter, 9, 7}}}, {});
    Run({"back"});
    StepUntil([] { return false; }, 10);
    ASSERT_FALSE(ui->IsDecorationMode());
    // Taps the arrow without the Arrow helper, which would wait until the change is over. The
    // press on the edit button has to fall within it, as the check in between confirms.
    TapPath(kUp);
    ASSERT_TRUE(room->IsDuringFloorChange());
    TapPath("Room/RoomUIMainCanvas/ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
    ASSERT_TRUE(StepUntil([&] { return !room->IsDuringFloorChange() && room->CurrentFloor() == 2; }, 600));
    StepUntil([] { return false; }, 10);
    EXPECT_FALSE(ui->IsDecorationMode()) << "the press during the fade was not heard";
    // Once the room is in place the button works.
    Run({"edit"});
    EXPECT_TRUE(ui->IsDecorationMode());
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

class RoomMusicTest : public EditFaultTest {
protected:
    void SetUp() override
    {
        // The rows go in before the base class sets up, so that they are there when that set-up
        // loads its data. They give the default music and a second piece with different cue names,
        // which lets the test tell the rooms apart.
        tables["MasterBGMItem"] = {
            testdata::Table({"ID", "AppVer", "ItemName", "AudioName", "ExchangeRate"},
                            {{Const::BGM::DEFAULT_BGM_ID, 10000, "BGM_NAME_1001001001", "Room_BGM_01", 0},
                             {1001001002, 10000, "BGM_NAME_1001001002", "Room_BGM_02", 3}})};
        EditFaultTest::SetUp();
    }
};

// The arrows and the room's name follow the room on screen: of two open
// rooms, room 1 has only the up arrow and room 2 only the down one.
TEST_F(EditFaultTest, TheRoomNameAndTheArrowsFollowTheRoom)
{
    MakeFloors({{{kCharacter, 9, 7}}, {{kCharacter, 9, 7}}}, {});
    Run({"back"});
    StepUntil([] { return false; }, 10);
    // Checked as a reference before the loop reads its sprite, so a missing image fails here
    // instead of being followed.
    ASSERT_TRUE(ui->m_RoomNameImage);
    // A null arrow means no tap and checks the room as it opened. The later steps go up and come
    // down again, so floor 1 is checked both at the start and after a return.
    const struct {
        const char* arrow;
        int floor;
        const char* sprite;
        bool up;
        bool down;
    } steps[] = {
        {nullptr, 1, "ui_room_name_1", true, false},
        {kUp, 2, "ui_room_name_2", false, true},
        {kDown, 1, "ui_room_name_1", true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.floor);
        if (step.arrow != nullptr) {
            Arrow(step.arrow, step.floor);
        }
        EXPECT_EQ(ui->m_RoomNameImage->Sprite(), step.sprite);
        EXPECT_EQ(ui->m_RoomChangeUpButton->ActiveSelf(), step.up);
        EXPECT_EQ(ui->m_RoomChangeDownButton->ActiveSelf(), step.down);
    }
}

// (The cue is what the screen asks the player for; the player's own rules
// are its tests'.)
TEST_F(RoomMusicTest, EachRoomPlaysItsOwnMusicAfterAChange)
{
    // The second piece is added to the player's music first and then chosen for room 2. Room 1 is
    // given none, so it is expected to fall back to the default.
    M::BGMAddID(1001001002);
    M::SetRoomBGM(2, 1001001002);
    MakeFloors({{{kCharacter, 9, 7}}, {{kCharacter, 9, 7}}}, {});
    Run({"back"});
    StepUntil([] { return false; }, 10);
    // The cue is read after a change in both directions. Coming down again must bring back room
    // 1's music and not keep that of room 2.
    Arrow(kUp, 2);
    EXPECT_EQ(ui->BGMCue(), "Room_BGM_02");
    Arrow(kDown, 1);
    EXPECT_EQ(ui->BGMCue(), "Room_BGM_01") << "room 1's music, the default";
}

} // namespace room_edit_mode_test

namespace room_edit_mode_test {

// The tabletop view looks at its table where it stands now: after the table
// was moved, and after it was erased and added again.
TEST_F(EditTouchTest, TheTabletopViewLooksAtItsTableWhereItStandsNow)
{
    Make({{kTable, 2, 2, {kAccessory, 0}}, {kCharacter, 9, 7}}, {});
    const RoomItemDecorationState& s = ui->DecorationState();
    // Goes through the tabletop of the selected accessory, so it can be called while an accessory
    // is selected and not in the floor view. The return type is written out to give both branches
    // the same one.
    auto tabletopCamera = [&]() -> engine::Vector3 {
        RoomDecorationTargetAccessory* points = s.m_Accessory.m_SelectTarget;
        EXPECT_NE(points, nullptr);
        engine::VirtualCamera* camera = points != nullptr ? ui->m_ViewSelect->PlaceModeCamera(points) : nullptr;
        EXPECT_NE(camera, nullptr);
        return camera != nullptr ? camera->GetTransform().Position() : engine::Vector3{};
    };
    auto tableX = [&] {
        // The table's object is looked up anew at each call, so the value is where the table
        // stands at that moment.
        const RoomItemObject* o = RoomItemObject::Find(room->ItemDatabase()->FindItem(kTable));
        EXPECT_NE(o, nullptr);
        return o != nullptr ? o->Root()->Position().x : 0.0f;
    };
    Tab(1);
    Add(kAccessory);
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::Table);
    const float before = tabletopCamera().x;
    EXPECT_NEAR(before, tableX(), 1e-3f);
    Run({"back"});
    Run({"back"});
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::Floor);
    // The table moved three cells along x.
    Add(kTable);
    ASSERT_EQ(ui->SelectedItemId(), kTable);
    const float start = tableX();
    // From (2, 2) to (5, 2). Writing the cell alone does not move the object at once; the refresh
    // after it puts the table on the new cell before OK places it.
    ui->DecorationState().m_Furniture.m_CurrentIndices = {5, 2};
    ui->DecorationState().RefreshSelectFurniturePosition();
    Run({"ok"});
    // Without this check the last comparison could pass for the wrong reason: had the table stayed
    // where it was, a camera that never moved would match it too.
    ASSERT_GT(std::abs(tableX() - start), 0.5f) << "the table moved";
    // Opens the tabletop a second time. The camera has to be set from the table's present position
    // here, since one kept from the first opening would be three cells off.
    Add(kAccessory);
    ASSERT_EQ(ui->CurrentViewCategory(), Cat::Table);
    EXPECT_NEAR(tabletopCamera().x, tableX(), 1e-3f) << "the camera follows the table";
}

} // namespace room_edit_mode_test
