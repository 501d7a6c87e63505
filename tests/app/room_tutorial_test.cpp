// The room screen and the tutorial's room chapters played over it: the
// make-over chapter from the home screen's room button to the return home
// (every target tapped through the overlay with a real touch, the item
// placed and saved, the next home chapter started), the expansion chapters
// pointing at the floor arrow of the direction the room can change to, and
// every object the room chapters name found in the room's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/home_dialogs.h"
#include "app/home_scene.h"
#include "app/main_screen.h"
#include "app/main_state.h"
#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "cloud/connection.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/os/date_time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "room/room_framework.h"
#include "room/room_scene.h"
#include "room/room_ui.h"
#include "room/ui_dialog_room_add_items.h"
#include "run_entry/course_select_templates.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/content_paths.h"
#include "tests/support/room_content.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;
using QX::ZLScene::SceneController;
using SmallStep = Const::TutorialOut::SmallStep;
using BigStep = Const::TutorialOut::BigStep;

// The low table the make-over chapter places (a desk, list category 7),
// and a chair.
constexpr int kLowTable = 101700004;
constexpr int kChair = 107000001;
// A desk lamp of rarity 3: complete at 10 pieces.
constexpr int kLamp = 107000003;

// The fixture starts the app with the room and home screens registered but not entered. A test
// first marks chapters as ended with Done, then changes scene, then plays by touch. The helpers
// that use ASSERT return only from themselves on a failure, so a test that cannot go on without
// them has to ask HasFatalFailure afterwards.
class RoomTest : public testdata::MasterDataFixture {
protected:
    // Held as an optional so that the folder comes into being inside SetUp, after the base fixture
    // is up, and goes away in TearDown before the base is taken down.
    std::optional<vesktest::SaveFolder> folder;
    tools::GameDriver driver{eng};
    TutorialManager* manager = nullptr;
    // The four Report hooks append to this one list, so the traces of the home screen, the room
    // and the tutorial stand in the order they were made. Said and Count compare whole lines, not
    // parts of them.
    std::vector<std::string> lines;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // ConvertNum is the number of pieces that completes an item: one for the table and the
        // chair, ten for the lamp. The lamp can therefore be owned in part, which the add-items
        // test uses with 9 pieces.
        tables["MasterRoomItem"] = {
            Table({"ID", "Genre", "SubCategory", "ItemName", "Address", "ConvertNum", "Rare"},
                  json::array({{kLowTable, 1, 7, "ITEM_NAME_LOW_TABLE", "RoomItem/101700004", 1, 1},
                               {kChair, 1, 7, "ITEM_NAME_CHAIR", "RoomItem/107000001", 1, 1},
                               {kLamp, 1, 7, "ITEM_NAME_LAMP", "RoomItem/107000003", 10, 3}}))};
        // The fresh folder has to be there before the first Load below: the FileNotFound expected
        // there shows that the test starts without a save from an earlier run.
        folder.emplace("vesk-room");
        vesktest::AddRoomContent();
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        engine::Time::SetTimeScale(1.0f);
        // What lives for the app's life sits in a resident scene, which no
        // change of scene unloads.
        eng.CreateScene("GlobalReference");
        // The dialog UI is built while the resident scene is the only one this method has created,
        // so it lands there and outlives the change from home to room. The add-items test relies
        // on it when it looks the dialog up under "GlobalReference:".
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterCourseSelectTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        driver.Step(2);
        MainState::s_PlayedBootEventID = 7;
        MainNetworkState::loggedIn = [] { return true; };
        // The lambda captures the fixture itself and is stored in static hooks that outlive it.
        // TearDown has to clear those hooks, or a later trace would write into a destroyed list.
        auto say = [this](const std::string& l) { lines.push_back(l); };
        MainState::Report = say;
        Main::Report = say;
        RoomUI::Report = say;
        TutorialManager::Report = say;
        // Scenes are changed by name, so these two get an empty builder: they can be named in a
        // change without bringing any content of their own.
        for (const char* name : {"Run", "Title"}) {
            eng.RegisterScene(name, [](engine::Scene&) {});
        }
        // These objects are created before the "Title" scene below, so they belong to the resident
        // scene and keep running across the scene changes the tests make.
        engine::CreateObject("SceneController")->AddComponent<SceneController>();
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        RegisterTutorialTemplates(eng);
        RegisterHomeDialogTemplates(eng);
        RegisterItemGetTemplate(eng);
        RegisterHomeScene(eng);
        RegisterRoomScene(eng);
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        M::UpdateLaunchDate(os::DateTime::UtcNow());
        // The table is owned complete from the start, so the make-over chapter has something to
        // place. The chair and the lamp are not owned until a test adds them.
        M::AddRoomItemComplete(kLowTable);
        // The scene the first change leaves (the resident one stays).
        eng.CreateScene("Title");
        driver.Step(2);
    }
    // The static hooks and values go back first, since they reach into this object, then the cloud
    // and the save folder, and the base fixture last because the rest was built on top of it.
    void TearDown() override
    {
        MainState::Report = nullptr;
        Main::Report = nullptr;
        RoomUI::Report = nullptr;
        TutorialManager::Report = nullptr;
        MainNetworkState::loggedIn = nullptr;
        MainState::s_PlayedBootEventID = -1;
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Marks chapters 1 to upTo as ended, both ends included, so the tutorial goes on from the one
    // after. Done(8) leaves chapter 9 as the next to play, and Done(0) would mark nothing.
    void Done(int upTo)
    {
        for (int done = 1; done <= upTo; ++done) {
            M::AddTutorialOutData(static_cast<BigStep>(done), true);
        }
    }
    bool Said(const std::string& line) const { return std::count(lines.begin(), lines.end(), line) > 0; }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // Looks through the active scene only, inactive objects included, and gives the first match in
    // root order or null. During a scene change it stays null until the new scene is active and
    // holds the component, which is why the tests can poll it. Objects of the resident scene are
    // not found this way while another scene is active.
    template <class C>
    static C* Find()
    {
        for (engine::SceneObject* root : engine::Engine::Current()->ActiveScene()->RootObjects()) {
            if (C* c = root->GetComponentInChildren<C>(true)) {
                return c;
            }
        }
        return nullptr;
    }
    // Changes to the room as the home screen's room button does.
    RoomUI* EnterRoom()
    {
        SceneController::ChangeScene("Room", "Main", std::nullopt, std::nullopt, std::nullopt);
        // Both conditions are needed because the tests use RoomFramework::Instance() straight
        // after this call. The check is an EXPECT since ASSERT cannot be used in a function that
        // returns a value; the callers assert that the result is not null.
        EXPECT_TRUE(driver.StepUntil([] { return Find<RoomUI>() != nullptr && RoomFramework::InstanceReady(); }, 300));
        return Find<RoomUI>();
    }
    void TapAt(engine::Vector2 at)
    {
        // The press gets a step of its own before the release, so the input code sees the finger
        // down in one frame and up in a later one. The two steps after the release give the click
        // time to reach its handler.
        driver.TouchDown(0, at);
        driver.Step();
        driver.TouchUp(0);
        driver.Step(2);
    }
    void TapTarget(const std::string& path)
    {
        // Only an active object is found, so a button that exists but is hidden fails here with
        // its path. The tap goes to the object's centre on the screen as an ordinary touch, so
        // whatever lies on top at that point receives it, the tutorial's overlay included.
        engine::SceneObject* o = engine::FindActiveByHierarchyPath(path);
        ASSERT_NE(o, nullptr) << path;
        TapAt(engine::ui::ScreenCenterOf(*o));
    }
    // Waits for the step to have found its objects and to wait for its input.
    void StepTo(SmallStep step)
    {
        // Being at the step is not enough: while the wait is still SetUp the step has not found
        // its objects, and a tap would come too early. On a timeout the message gives the number
        // of the step reached and the last trace.
        ASSERT_TRUE(driver.StepUntil(
            [&] {
                return manager->GetSmallStep() == step && manager->CurrentWait() != TutorialManager::StepWait::SetUp;
            },
            1200))
            << ToString(step) << " (at " << static_cast<int>(manager->GetSmallStep()) << ", "
            << (lines.empty() ? std::string("no trace") : lines.back()) << ")";
        // Thirty idle steps followed by the same check show that the step does not end by itself
        // before the test gives it any input.
        driver.Step(30);
        ASSERT_EQ(manager->GetSmallStep(), step) << "the step waits for its input";
    }
    // Plays a step: a tap step takes a tap anywhere; a click step takes no
    // tap beside its target, only one on it.
    void Play(SmallStep step)
    {
        StepTo(step);
        // A failed ASSERT inside StepTo only leaves StepTo. Without this check the code below
        // would tap at a step that was never reached.
        if (HasFatalFailure()) {
            return;
        }
        // The settings depend on the direction in which the room can change, so they are asked for
        // at the moment of play and not kept from an earlier step.
        const auto d = TutorialManager::StepSetting(step, TutorialManager::isRoomChangeUpOrDown());
        if (d.m_isTouchRaycastFilter) {
            TapAt({-900, 500});
        } else {
            // The first tap lands beside the target and must leave the step as it is; the second,
            // on the target, ends it. A missing filter in the overlay would show at the check
            // between the two.
            TapAt({-900, 500});
            driver.Step(5);
            ASSERT_EQ(manager->GetSmallStep(), step) << ToString(step) << ": only the target ends the step";
            TapTarget(d.m_TargetButtonNameList.front());
        }
        driver.Step(2);
    }
    // Gives an empty name both when there is no dialog manager and when no dialog is open, so ""
    // can stand for "no dialog" in the make-over table and in the wait conditions.
    std::string FrontDialog() const
    {
        UIDialogManager* dialogs = UIDialogManager::Instance();
        engine::SceneObject* front = dialogs ? dialogs->FrontDialog() : nullptr;
        return front ? front->Name() : "";
    }
};

// ---- the make-over chapter ----------------------------------------------------------------------

// What the room shows once a step of the make-over chapter has ended.
struct MakeOverStep {
    SmallStep step;
    bool editMode;
    bool floorView;
    // The dialog's object name with its "(Clone)" ending, or "" when no dialog is to be open.
    const char* frontDialog;
    // The item ID selected in the room, 0 for none.
    int selected;
};

TEST_F(RoomTest, TheMakeOverChapterPlaysFromTheHomeRoomButtonOverTheRealRoomAndTheNextHomeChapterStarts)
{
    Done(8);
    // The home screen plays chapter 9, whose room button leaves for the room.
    SceneController::ChangeScene("Main", "Title", std::nullopt, std::nullopt, std::nullopt);
    Play(SmallStep::MaintoRoom_Start);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(driver.StepUntil([] { return Find<RoomUI>() != nullptr; }, 600))
        << "the room button leaves (" << ::testing::PrintToString(lines) << ")";
    // Exactly one trace: neither the tap beside the button nor a repeated click may start a second
    // change of scene.
    EXPECT_EQ(Count("home: leaves for \"Room\""), 1);
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetBigStep() == BigStep::RoomtoMakeOver_; }, 600))
        << "the room starts the make-over chapter";
    // This pointer belongs to the room scene. It is last used inside the table loop, before the
    // step that goes back to the home screen and leaves that scene.
    RoomUI* room = Find<RoomUI>();
    EXPECT_TRUE(room->m_IsInTutorial);
    ASSERT_TRUE(room->m_ItemHorizontalScrollCanvasGroup);
    EXPECT_FALSE(room->m_ItemHorizontalScrollCanvasGroup->BlocksRaycasts()) << "the item strip takes no touch";
    // The home chapter already counts as ended here, while the chapter that follows it has only
    // begun.
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::MaintoRoom_));

    // The rows stand in the order of play and each gives the state left by its step, which is the
    // starting state of the next. For example, Add opens the dialog, Place closes it and leaves
    // the table selected, and OK clears the selection to 0. The two Back steps then undo the views
    // one at a time: first the floor view, then the edit mode.
    const MakeOverStep table[] = {
        {SmallStep::RoomtoMakeOver_Start, true, false, "", 0},
        {SmallStep::RoomtoMakeOver_FloorView, true, true, "", 0},
        {SmallStep::RoomtoMakeOver_Add, true, true, "UIDialogRoomAddItems(Clone)", 0},
        {SmallStep::RoomtoMakeOver_DeskChairSofa, true, true, "UIDialogRoomAddItems(Clone)", 0},
        {SmallStep::RoomtoMakeOver_ModernLowTable, true, true, "UIDialogRoomAddItems(Clone)", 0},
        {SmallStep::RoomtoMakeOver_Place, true, true, "", kLowTable},
        {SmallStep::RoomtoMakeOver_AttentionRoomItemScreenTap, true, true, "", kLowTable},
        {SmallStep::RoomtoMakeOver_AttentionStorageScreenTap, true, true, "", kLowTable},
        {SmallStep::RoomtoMakeOver_OK, true, true, "", 0},
        {SmallStep::RoomtoMakeOver_BackWholeView, true, false, "", 0},
        {SmallStep::RoomtoMakeOver_BackRoomTop, false, false, "", 0},
        {SmallStep::RoomtoMakeOver_AttentionClothChangeScreenTap, false, false, "", 0},
    };
    for (const MakeOverStep& s : table) {
        // This step is played by hand because the finger has to be checked between reaching the
        // step and tapping, which Play leaves no room for. The tap beside the target and the tap
        // on it follow the same pattern as in Play.
        if (s.step == SmallStep::RoomtoMakeOver_OK) {
            // The placed item waits for OK: the finger hides while it cannot
            // be placed and comes back once it can.
            StepTo(s.step);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(manager->FingerCanvasEnabled());
            RoomFramework* framework = RoomFramework::Instance();
            // With a limit of 0 even an empty room counts as full, so the waiting item cannot be
            // placed. Raising it to 40 below allows the one item again before OK is tapped.
            framework->m_ItemPlacementMax = 0;
            driver.Step(2);
            EXPECT_FALSE(manager->FingerCanvasEnabled()) << "a full room: the item cannot be placed";
            framework->m_ItemPlacementMax = 40;
            driver.Step(2);
            EXPECT_TRUE(manager->FingerCanvasEnabled());
            TapAt({-900, 500});
            driver.Step(5);
            ASSERT_EQ(manager->GetSmallStep(), s.step);
            TapTarget("TabRoot/LayoutDummy/UIRoomDecorationOKButton");
            driver.Step(2);
        } else {
            Play(s.step);
        }
        ASSERT_FALSE(HasFatalFailure()) << ToString(s.step);
        // A dialog opens and closes within its window animation.
        driver.StepUntil([&] { return FrontDialog() == s.frontDialog; }, 120);
        // The result of the wait above is not checked there: if the dialog never gets to the
        // expected state, the comparison of FrontDialog below fails and names the step.
        driver.Step(2);
        EXPECT_EQ(room->IsDecorationMode(), s.editMode) << ToString(s.step);
        EXPECT_EQ(room->CurrentViewCategory() == RoomDecorationCategory::Floor, s.floorView) << ToString(s.step);
        EXPECT_EQ(FrontDialog(), s.frontDialog) << ToString(s.step);
        EXPECT_EQ(room->SelectedItemId(), s.selected) << ToString(s.step);
        if (s.step == SmallStep::RoomtoMakeOver_ModernLowTable) {
            auto* add = UIDialogManager::Instance()->FrontDialog()->GetComponent<UIDialogRoomAddItems>();
            ASSERT_NE(add, nullptr);
            // The icon reports its tap once its click animation has played.
            driver.StepUntil([&] { return add->SelectedItemId() == kLowTable; }, 120);
            EXPECT_EQ(add->SelectedItemId(), kLowTable);
            // The next step clicks the place button, so it must be enabled by the time this step
            // is over.
            EXPECT_TRUE(add->PlaceEnabled());
        }
    }
    // The framework shows what stands in the room now; the trace checked next adds the floor it
    // was placed on.
    EXPECT_TRUE(RoomFramework::Instance()->IsPlaced(kLowTable));
    EXPECT_TRUE(Said("room: item 101700004 placed on floor 1"));

    // Back leaves for home; the chapter ends saved, the home screen starts
    // the next chapter.
    Play(SmallStep::RoomtoMakeOver_BackMain);
    ASSERT_FALSE(HasFatalFailure());
    // The home scene has to load and its screen has to pick the next chapter, so this wait is
    // longer than those inside the room.
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetBigStep() == BigStep::Main_; }, 900))
        << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(Count("room: leaves for \"Main\""), 1);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::RoomtoMakeOver_));
    // The next chapter has only started. Its flag must stay unset, or it would count as played
    // without having been shown.
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::Main_));

    // The file holds the chapter and the placed table on floor 1.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    // The save has just been read back from the file, so from here on the checks speak for what
    // was written and not for what was still in memory.
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::RoomtoMakeOver_));
    const auto& layout = M::SaveData()->playerRoomData;
    ASSERT_TRUE(layout.has_value());
    EXPECT_TRUE(layout->IsValidVersion());
    EXPECT_EQ(layout->m_SelectFloor, 1);
    EXPECT_TRUE(layout->IsPlaced(kLowTable));
}

// ---- the edit mode without the tutorial ---------------------------------------------------------

// An added item waits, selected, for its decision: OK places it on the floor
// shown and saves the room; erase and Back take it away and place nothing.
TEST_F(RoomTest, AnAddedItemIsPlacedByOkAndTakenAwayByEraseOrBack)
{
    // With the make-over chapter behind and a single room open, no chapter is offered, so the taps
    // below reach the room without the tutorial's overlay in between.
    Done(14);
    RoomUI* room = EnterRoom();
    ASSERT_NE(room, nullptr);
    // The screen takes touches once its first step has run.
    driver.Step(5);
    struct Case {
        const char* name;
        const char* decision;
        bool placed;
    };
    // OK has to come last. Erase and Back leave the table placed nowhere, so the next round can
    // add it anew; once OK has placed it in this room, the dialog's button would select the placed
    // table and not add one.
    for (const Case c : {Case{"erase", "TabRoot/UIRoomDecorationDeleteButton", false},
                         Case{"Back", "FooterGroup/UIButtonCancel/UICancel", false},
                         Case{"OK", "TabRoot/LayoutDummy/UIRoomDecorationOKButton", true}}) {
        // Only the first round enters the edit mode here. The decisions end the selection but not
        // the mode, as the last check of each round confirms.
        if (!room->IsDecorationMode()) {
            TapTarget("ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
            driver.Step(5);
        }
        ASSERT_TRUE(room->IsDecorationMode()) << c.name;
        TapTarget("TabRoot/LayoutDummy/UIRoomDecorationAddButton");
        ASSERT_TRUE(driver.StepUntil([&] { return FrontDialog() == "UIDialogRoomAddItems(Clone)"; }, 60)) << c.name;
        driver.Step(30);
        // Brings up the list that holds the table. TapTarget finds active objects only, so the
        // icon tapped next must really be showing.
        TapTarget("Tab/DialogTab8/UIDialogButton2");
        driver.Step(5);
        TapTarget("DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_101700004");
        // The icon reports its selection only after its click animation, and the place button acts
        // on that selection, so the wait comes before the button is tapped.
        driver.Step(40);
        TapTarget("UIDialogRoomAddItems(Clone)/Frame/Layout/UIDialogButton_Place");
        ASSERT_TRUE(driver.StepUntil([&] { return room->SelectedItemId() == kLowTable; }, 120)) << c.name;
        // Tells a newly added item from one that already stood in the room and was picked: only
        // the first is taken away again by erase or Back.
        EXPECT_TRUE(room->SelectedIsAdded());
        EXPECT_EQ(room->CurrentViewCategory(), RoomDecorationCategory::Floor) << "furniture opens the floor view";
        ASSERT_NE(room->SelectedFrame(), nullptr);
        // OK can place the item only from this state, so it is checked before the decision and for
        // each case.
        EXPECT_EQ(room->SelectedFrame()->CurrentState(), RoomItemUIFrame::State::CanPlace);
        // The dialog layer's back plate fades out after the dialog closed.
        ASSERT_TRUE(driver.StepUntil([] { return !engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate"); }, 300));
        TapTarget(c.decision);
        driver.Step(5);
        EXPECT_EQ(room->SelectedItemId(), 0) << c.name;
        // The room and the save record are compared separately, so an item that shows in the room
        // but is not recorded, or the other way round, fails one of the two checks.
        EXPECT_EQ(RoomFramework::Instance()->IsPlaced(kLowTable), c.placed) << c.name;
        EXPECT_EQ(RoomFramework::SaveData()->IsPlaced(kLowTable), c.placed) << c.name << ": the record";
        EXPECT_TRUE(room->IsDecorationMode()) << c.name << ": Back with a selection only ends the selection";
    }
    EXPECT_TRUE(RoomFramework::SaveData()->IsValidVersion());
}

// ---- the expansion chapters ---------------------------------------------------------------------

struct ExpansionCase {
    const char* name;
    // The first room is open without any item, so the test adds one expansion fewer than this
    // number.
    int openRooms;
    // The floor written to the record before the room is entered, which the room then has to open
    // on.
    int floor;
    // The arrow's point and direction; none: no chapter is offered.
    std::optional<std::string> arrow;
    // Not compared when there is no arrow, because that case returns before the steps are played.
    TutorialArrow::ArrowDirection direction;
};

// Lets the test framework print a case by its name in place of the raw bytes of the struct.
void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }

class RoomExpansionTest : public RoomTest, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(RoomExpansionTest, TheViewerAndTheEditModeEachPlayTheirChapterOnceAtTheFloorArrow)
{
    const ExpansionCase& c = GetParam();
    Done(14);
    // Starts at 1 because the first room needs no expansion: two open rooms add one item, one open
    // room adds none.
    for (int i = 1; i < c.openRooms; ++i) {
        M::AddFreeConstantItem(Const::ConstantItem::ROOM_EXPANSION_ID);
    }
    // The record is filled in before the room is entered, since the room takes its starting floor
    // from it when it opens.
    RoomFramework::SaveData()->m_Version = Trell::TrellPlayerRoomData::LatestVersion;
    RoomFramework::SaveData()->m_SelectFloor = c.floor;
    RoomUI* room = EnterRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(RoomFramework::Instance()->CurrentFloor(), c.floor) << "the room opens on the record's floor";
    if (!c.arrow) {
        // A chapter that wrongly started would do so within these steps. The same wait is repeated
        // after entering the edit mode, because that is the other place where a chapter can begin.
        driver.Step(60);
        EXPECT_FALSE(manager->isTutorialRunning());
        TapTarget("ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
        driver.Step(60);
        EXPECT_TRUE(room->IsDecorationMode());
        EXPECT_FALSE(manager->isTutorialRunning()) << "one open room: no chapter";
        return;
    }
    ASSERT_TRUE(
        driver.StepUntil([&] { return manager->GetBigStep() == BigStep::RoomExpansionAppreciationMode_; }, 120));
    // The first step belongs to the viewer's chapter and the other two to the edit mode's. The
    // switch between the chapters happens inside the loop, just before the second step.
    for (SmallStep step :
         {SmallStep::RoomExpansionAppreciationMode_StartScreenTap, SmallStep::RoomExpansionEditMode_StartScreenTap,
          SmallStep::RoomExpansionEditMode_ScreenTap}) {
        if (step == SmallStep::RoomExpansionEditMode_StartScreenTap) {
            // The viewer's chapter has to be over before the layout button is tapped; until then
            // its overlay still handles the touches.
            ASSERT_TRUE(driver.StepUntil([&] { return !manager->isTutorialRunning(); }, 300));
            EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::RoomExpansionAppreciationMode_));
            EXPECT_FALSE(room->IsDecorationMode());
            TapTarget("ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
            ASSERT_TRUE(driver.StepUntil([&] { return manager->GetBigStep() == BigStep::RoomExpansionEditMode_; }, 120))
                << "the edit mode starts its chapter";
        }
        StepTo(step);
        ASSERT_FALSE(HasFatalFailure());
        // The direction comes from the room itself: on floor 1 of 2 it can only change up, on
        // floor 2 only down. The settings asked for with it must name the arrow of the case.
        const auto d = TutorialManager::StepSetting(step, TutorialManager::isRoomChangeUpOrDown());
        EXPECT_EQ(d.m_ArrowPointName, c.arrow) << ToString(step);
        EXPECT_EQ(d.m_ArrowDirection, c.direction) << ToString(step);
        engine::SceneObject* point = engine::FindActiveByHierarchyPath(*c.arrow);
        ASSERT_NE(point, nullptr) << "the arrow's point shows";
        EXPECT_EQ(manager->CurrentWait(), TutorialManager::StepWait::Tap);
        // The tap lands away from the arrow on purpose: these steps point at it but end on a tap
        // anywhere, so the floor does not change yet.
        TapAt({-900, 500});
    }
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->isTutorialRunning(); }, 300));
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::RoomExpansionEditMode_));
    // Each chapter is shown once: leaving the edit mode and entering it again
    // starts nothing.
    TapTarget("FooterGroup/UIButtonCancel/UICancel");
    driver.Step(30);
    TapTarget("ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
    driver.Step(60);
    EXPECT_TRUE(room->IsDecorationMode());
    EXPECT_FALSE(manager->isTutorialRunning());

    // The arrow the chapters pointed at changes to the other room, which
    // becomes the record's selected floor; the arrows turn round.
    const std::string button(c.arrow->substr(0, c.arrow->find('/')));
    // The name is cut at the first slash, so "UIRoomArwUPButton/UITouchButtonTop/Image" gives
    // "UIRoomArwUPButton": the whole button is tapped and not just the image the tutorial points
    // at.
    TapTarget(button);
    EXPECT_TRUE(RoomFramework::Instance()->IsDuringFloorChange()) << "the change runs behind the fade";
    ASSERT_TRUE(driver.StepUntil([] { return !RoomFramework::Instance()->IsDuringFloorChange(); }, 300));
    // Swaps the two floors: 3 - 1 is 2 and 3 - 2 is 1. This holds only while the cases have
    // exactly two rooms.
    const int other = 3 - c.floor;
    EXPECT_EQ(RoomFramework::Instance()->CurrentFloor(), other);
    EXPECT_EQ(RoomFramework::SaveData()->m_SelectFloor, other);
    EXPECT_TRUE(Said("room: floor " + std::to_string(other)));
    EXPECT_EQ(engine::FindActiveByHierarchyPath(button), nullptr) << "no room beyond";
    // On floor 2 only the way down is left, on floor 1 only the way up, so the arrow that shows is
    // the opposite of the one just used.
    EXPECT_NE(engine::FindActiveByHierarchyPath(other == 2 ? "UIRoomArwDWButton" : "UIRoomArwUPButton"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, RoomExpansionTest,
    ::testing::Values(ExpansionCase{"OneOpenRoom", 1, 1, std::nullopt, TutorialArrow::ArrowDirection::Down},
                      ExpansionCase{"Floor1Of2", 2, 1, "UIRoomArwUPButton/UITouchButtonTop/Image",
                                    TutorialArrow::ArrowDirection::Down},
                      ExpansionCase{"Floor2Of2", 2, 2, "UIRoomArwDWButton/UITouchButtonTop/Image",
                                    TutorialArrow::ArrowDirection::UP}),
    [](const ::testing::TestParamInfo<ExpansionCase>& info) { return std::string(info.param.name); });

using vesktest::FindIn;

// ---- the add-items dialog ---------------------------------------------------------------------

// Where an owned item stands decides the place button: placed nowhere it
// places anew, in the room shown it selects the placed one, in another room
// it is disabled; an item not complete yet is not listed.
TEST_F(RoomTest, ThePlaceButtonFollowsWhereTheItemStandsAndOnlyCompleteItemsAreListed)
{
    ASSERT_NE(EnterRoom(), nullptr);
    M::AddRoomItemComplete(kChair);
    // One piece short of the ten that complete the lamp, the closest an item can come while still
    // being kept off the list.
    M::AddRoomItem(kLamp, 9);
    struct Case {
        const char* name;
        int item;
        // The rooms the record places it in (0: none); the room shown is 1.
        int floor;
        // Whether the place button can be tapped at all.
        bool enabled;
        // Whether the button picks the item already standing in the room, in which case the select
        // callback gets the ID and the place callback must stay silent.
        bool select;
    };
    for (const Case c :
         {Case{"placed nowhere", kLowTable, 0, true, false}, Case{"in the room shown", kLowTable, 1, true, true},
          Case{"in another room", kChair, 2, false, false}}) {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = UIDialogRoomAddItems::TemplateName;
        // The dialog is created directly and not through the room's add button, so the test can
        // hand it any floor information without having to place items in real rooms first.
        engine::SceneObject* dialog = UIDialogManager::Instance()->CreateDialog(params);
        ASSERT_NE(dialog, nullptr);
        auto* add = dialog->GetComponent<UIDialogRoomAddItems>();
        auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
        // The dialog compares this floor with the one in the list below. Floor 1 against 1 makes
        // the button select, 1 against 2 disables it, and an empty list lets it place the item
        // anew.
        extra->m_NowFloor = 1;
        // No tab is tapped in this test, so the list opened first must be the one that holds the
        // items.
        extra->m_FirstSelectIndex = 1;
        if (c.floor != 0) {
            extra->m_FloorInfoList = {{c.item, c.floor}};
        }
        // The callbacks write into these by reference, so a dialog must have made its decision
        // before its round ends. Each round therefore closes its dialog, and the lists start empty
        // again for the next case.
        std::vector<int> placed, selected;
        extra->m_PlaceFunc = [&placed](int id) { placed.push_back(id); };
        extra->m_SelectFunc = [&selected](int id) { selected.push_back(id); };
        add->SetParamsExtra(extra);
        driver.Step(60);
        EXPECT_NE(driver.Find("GlobalReference:DialogCanvas/UIDialogRoomAddItems(Clone)/Pages/"
                              "DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_101700004"),
                  nullptr)
            << c.name;
        EXPECT_EQ(FindIn(*dialog, "Content/RoomItem_107000003"), nullptr) << c.name << ": 9 of 10 pieces";
        TapTarget("UIDialogRoomAddItems(Clone)/Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_" +
                  std::to_string(c.item));
        driver.StepUntil([&] { return add->SelectedItemId() == c.item; }, 120);
        ASSERT_EQ(add->SelectedItemId(), c.item) << c.name;
        EXPECT_EQ(add->PlaceEnabled(), c.enabled) << c.name;
        EXPECT_EQ(add->PlaceIsSelect(), c.select) << c.name;
        TapTarget("UIDialogRoomAddItems(Clone)/Frame/Layout/UIDialogButton_Place");
        // For an enabled button this ends as soon as the dialog is gone. For the disabled one the
        // 60 steps run out with the dialog still open, which is what the check below expects.
        driver.StepUntil([&] { return FrontDialog().empty(); }, 60);
        if (c.enabled) {
            EXPECT_EQ(FrontDialog(), "") << c.name << ": the place button decides";
            // The case decides which list must hold exactly this one ID; the other must be empty.
            // A callback that ran twice would fail here as well.
            EXPECT_EQ(c.select ? selected : placed, std::vector<int>{c.item}) << c.name;
            EXPECT_TRUE((c.select ? placed : selected).empty()) << c.name;
        } else {
            EXPECT_EQ(FrontDialog(), "UIDialogRoomAddItems(Clone)") << c.name << ": a disabled button decides nothing";
            TapTarget("UIDialogRoomAddItems(Clone)/Frame/Layout/UIDialogButtonOK");
            driver.StepUntil([&] { return FrontDialog().empty(); }, 60);
            // Closing by OK still calls the place callback, with -1 for the item. Code that
            // handles this callback has to take -1 as "nothing chosen" and not as an ID.
            EXPECT_EQ(placed, std::vector<int>{-1}) << c.name << ": OK closes without a choice";
            EXPECT_TRUE(selected.empty());
        }
        // Gives the closed dialog time to leave before the next round creates one of the same
        // name, as the paths would otherwise match both.
        driver.Step(30);
    }
}

// ---- the objects the room chapters name ------------------------------------------------------

TEST_F(RoomTest, EveryObjectTheRoomChaptersNameIsInTheRoomOrItsAddItemsDialog)
{
    ASSERT_NE(EnterRoom(), nullptr);
    // The dialog as the add button opens it, on the tab the chapter picks.
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = UIDialogRoomAddItems::TemplateName;
    engine::SceneObject* dialog = UIDialogManager::Instance()->CreateDialog(params);
    ASSERT_NE(dialog, nullptr);
    auto* add = dialog->GetComponent<UIDialogRoomAddItems>();
    add->SetParamsExtra(std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>());
    driver.Step(60);
    add->m_DialogTabController->SelectTab(1, true);
    // The room and the dialog live in different scenes, so the roots of the loaded scenes are
    // gathered together. No step is run after this, so the pointers stay good to the end of the
    // test.
    std::vector<engine::SceneObject*> roots;
    for (int i = 0; i < eng.LoadedSceneCount(); ++i) {
        for (engine::SceneObject* r : eng.GetSceneAt(i)->RootObjects()) {
            roots.push_back(r);
        }
    }
    auto find = [&](const std::string& path) -> engine::SceneObject* {
        for (engine::SceneObject* r : roots) {
            if (engine::SceneObject* o = FindIn(*r, path)) {
                return o;
            }
        }
        return nullptr;
    };
    using UD = TutorialManager::UPDOWN;
    // Counts the paths looked up, so that the test cannot pass by finding no steps or no names to
    // check.
    int checked = 0;
    for (BigStep chapter :
         {BigStep::RoomtoMakeOver_, BigStep::RoomExpansionAppreciationMode_, BigStep::RoomExpansionEditMode_}) {
        // The steps of a chapter have consecutive numbers, so the loop starts at the first and
        // stops at the first number that no longer belongs to the chapter.
        for (int s = TutorialManager::FirstSmallStep(chapter); TutorialManager::IsStepOf(chapter, s); ++s) {
            const auto step = static_cast<SmallStep>(s);
            // Both directions are asked for whatever the room's own state, so the settings for the
            // up arrow and the down arrow are covered in one run.
            for (UD floor : {UD::UP, UD::Down}) {
                const TutorialManager::Data data = TutorialManager::StepSetting(step, floor);
                std::vector<std::string> paths = data.m_TargetButtonNameList;
                // The three points are optional. Only the ones a step sets join its targets in the
                // copied list, so a step without a finger or an arrow is not reported as missing
                // one.
                for (const auto* point : {&data.m_FingerPointName, &data.m_ArrowPointName, &data.m_WindowPointName}) {
                    if (point->has_value()) {
                        paths.push_back(**point);
                    }
                }
                for (const std::string& path : paths) {
                    EXPECT_NE(find(path), nullptr) << ToString(step) << ": no \"" << path << "\"";
                    ++checked;
                }
                // A click can end the step only through a button in a target.
                if (!data.m_TargetButtonNameList.empty()) {
                    engine::SceneObject* first = find(data.m_TargetButtonNameList.front());
                    // Inactive children count too: the button must exist under the target, though
                    // it may be hidden at this moment because its step is not being played.
                    EXPECT_TRUE(first != nullptr && first->GetComponentInChildren<QX::ZLUI::TouchButton>(true))
                        << ToString(step) << ": \"" << data.m_TargetButtonNameList.front() << "\" holds no button";
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
