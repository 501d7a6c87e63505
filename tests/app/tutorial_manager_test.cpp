// The guided tutorial: which steps make a chapter, the step settings, the
// predicates on the done flags, the save rule, and chapters played headless
// over scenes that hold the step table's objects, with real touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "core/tutorial_link.h"
#include "device/review_system_popup.h"
#include "platform/catalogue/catalogue.h"
#include "platform/device/review_service.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/os/file_system.h"
#include "platform/ui/raycast.h"
#include "room/room_framework.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using M = TrellSaveDataManager;
using BigStep = Const::TutorialOut::BigStep;
using SmallStep = Const::TutorialOut::SmallStep;
using QX::ZLDialog::UIDialogBase;
using QX::ZLDialog::UIDialogManager;

// ---- chapters and steps ------------------------------------------------------------------

TEST(TutorialSteps, EachChapterTakesTheStepsNamedAfterIt)
{
    // Both ends of the range are inclusive, so a chapter of one step has first equal to last, as
    // chapter FirstLaunchApp_ has with 1 and 1.
    struct Case {
        BigStep chapter;
        int first;
        int last;
    };
    // The ranges join without gap or overlap: each chapter starts one past the end of the chapter
    // above it, from 1 up to 64. A step added in the middle shifts every row below it.
    const std::vector<Case> cases = {
        {BigStep::FirstLaunchApp_, 1, 1},
        {BigStep::FirstRunResult_, 2, 6},
        {BigStep::FirstGacha_, 7, 15},
        {BigStep::FirstMaintoVeskRank_, 16, 19},
        {BigStep::MaintoRun_, 20, 23},
        {BigStep::ScecondGacha_, 24, 24},
        {BigStep::ScecondMaintoVeskRank_, 25, 28},
        {BigStep::MaintoCrystalShop_, 29, 36},
        {BigStep::MaintoRoom_, 37, 37},
        {BigStep::RoomtoMakeOver_, 38, 50},
        {BigStep::Main_, 51, 55},
        {BigStep::Main2_, 56, 59},
        {BigStep::UpdateGuidance_, 60, 60},
        {BigStep::FirstTutorialEnd_, 61, 61},
        {BigStep::RoomExpansionAppreciationMode_, 62, 62},
        {BigStep::RoomExpansionEditMode_, 63, 64},
    };
    // Every chapter is checked against every step number, not only its own, so a step claimed by
    // two chapters fails too. For FirstGacha_ (7 to 15) the loop expects false at 6, true from 7
    // to 15 and false again at 16.
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialManager::FirstSmallStep(c.chapter), c.first) << ToString(c.chapter);
        // 65 is one past the last step in the table, which puts the upper bound of the last
        // chapter to the test as well.
        for (int s = 1; s <= 65; ++s) {
            EXPECT_EQ(TutorialManager::IsStepOf(c.chapter, s), s >= c.first && s <= c.last)
                << ToString(c.chapter) << " step " << s;
        }
    }
    // Value 0 is no chapter; the manager reports it when nothing is running. Its first step is 0,
    // which lies below the lowest real step number, 1.
    EXPECT_EQ(TutorialManager::FirstSmallStep(static_cast<BigStep>(0)), 0);
}

TEST(TutorialSteps, TheStepSettingsFollowTheTableAndTheNameRules)
{
    using Hand = TutorialTappoint::Hand;
    using Dir = TutorialArrow::ArrowDirection;
    // A default finger point, a message at its window point, a tap by name.
    auto s16 = TutorialManager::StepSetting(SmallStep::FirstMaintoVeskRank_Start);
    // The target is a path through the scene's objects, matched by name, so renaming any object
    // along it breaks the step.
    EXPECT_EQ(s16.m_TargetButtonNameList, std::vector<std::string>{"MoveRootTop/MainTopRoot/MainMenuUILevelButton"});
    // The point names are a prefix plus the step's own name: "FingerPoint_", "WindowPoint_" or
    // "ArrowPoint_" followed by FirstMaintoVeskRank_Start. Renaming a step therefore changes which
    // scene object it looks for.
    EXPECT_EQ(s16.m_FingerPointName, "FingerPoint_FirstMaintoVeskRank_Start");
    EXPECT_EQ(s16.m_FingerDirection, TutorialTappoint::TapPointDirection::UP);
    EXPECT_EQ(s16.m_WindowPointName, "WindowPoint_FirstMaintoVeskRank_Start");
    EXPECT_EQ(s16.m_WindowTitleLabelName, "UI_OUTGAME_DIALOG_TUTORIAL_HINT");
    EXPECT_EQ(s16.m_WindowMassageLabelName, "UI_OUTGAME_TUTORIAL_VESK_RANK_01");
    EXPECT_FLOAT_EQ(s16.m_WaitForSeconds, 0.3f);
    EXPECT_FALSE(s16.m_isPause);
    // This step has a target button, so it does not take a tap anywhere; that flag belongs to
    // steps such as 11 below.
    EXPECT_FALSE(s16.m_isTouchRaycastFilter);

    auto s11 = TutorialManager::StepSetting(SmallStep::FirstGacha_AttentionCrystalScreenTap);
    EXPECT_EQ(s11.m_ArrowPointName, "ArrowPoint_FirstGacha_AttentionCrystalScreenTap");
    EXPECT_EQ(s11.m_ArrowDirection, Dir::UP);
    // An arrow step leaves the finger unset. The point names are optionals, and an empty one means
    // that the step neither shows that part nor looks for its object.
    EXPECT_FALSE(s11.m_FingerPointName.has_value());
    EXPECT_TRUE(s11.m_isTouchRaycastFilter);

    // The finger on the single target; the target areas scaled.
    auto s20 = TutorialManager::StepSetting(SmallStep::MaintoRun_Start);
    // Here the finger point is the button's own path instead of a "FingerPoint_" name, so the
    // finger needs no separate marker object in the scene.
    EXPECT_EQ(s20.m_FingerPointName, "MoveRootBottom/MainBottomRoot/MainMenuUIRunButton");
    EXPECT_FLOAT_EQ(s20.m_isReSizeMagnification, 0.9f);
    EXPECT_EQ(TutorialManager::StepSetting(SmallStep::MaintoCrystalShop_Ok).m_FingerHand, Hand::Left);

    // Steps named with "Wait" pause; no message means no window.
    for (auto s : {SmallStep::FirstRunResult_NoteandLifeDirectingWait, SmallStep::Main_CheckAgeWait,
                   SmallStep::Main2_AppReviewWait, SmallStep::UpdateGuidance_CraeteDialogWait}) {
        const auto d = TutorialManager::StepSetting(s);
        // A paused step is held until something outside it resumes the tutorial or its own action
        // ends it, so it has no text to show.
        EXPECT_TRUE(d.m_isPause) << ToString(s);
        EXPECT_FALSE(d.m_WindowPointName.has_value()) << ToString(s);
    }

    // The floor-change steps point at the way the room can go.
    auto down = TutorialManager::StepSetting(SmallStep::RoomExpansionEditMode_ScreenTap, TutorialManager::UPDOWN::Down);
    // The path names the button that leads down, while the arrow beside it has the direction UP;
    // the way up has the opposite pair. Path and direction have to be changed together.
    EXPECT_EQ(down.m_ArrowPointName, "UIRoomArwDWButton/UITouchButtonTop/Image");
    EXPECT_EQ(down.m_ArrowDirection, Dir::UP);
    auto up = TutorialManager::StepSetting(SmallStep::RoomExpansionAppreciationMode_StartScreenTap,
                                           TutorialManager::UPDOWN::UP);
    EXPECT_EQ(up.m_ArrowPointName, "UIRoomArwUPButton/UITouchButtonTop/Image");
    EXPECT_EQ(up.m_ArrowDirection, Dir::Down);
}

TEST(HierarchyPath, APathMatchesAtAnyDepthUnlessAnchored)
{
    // The engine has to exist and a scene has to be made before CreateObject is called, as the new
    // objects go into that scene.
    engine::Engine eng;
    eng.CreateScene("Test");
    auto* root = engine::CreateObject("Game");
    auto* popup = engine::CreateObject("ResultPopup", &root->GetTransform());
    auto* button = engine::CreateObject("UITrellTouchButton", &popup->GetTransform());
    auto* hidden = engine::CreateObject("Hidden", &popup->GetTransform());
    // The hidden object is switched off on purpose, to show below that a correct path to an
    // inactive object still finds nothing.
    hidden->SetActive(false);
    EXPECT_EQ(engine::FindActiveByHierarchyPath("Game/ResultPopup/UITrellTouchButton"), button);
    // Without a leading slash the first name may sit at any depth, so the tail of a full path is
    // enough. The step settings rely on this, as their paths do not start at the scene root.
    EXPECT_EQ(engine::FindActiveByHierarchyPath("ResultPopup/UITrellTouchButton"), button);
    EXPECT_EQ(engine::FindActiveByHierarchyPath("/Game/ResultPopup"), popup);
    // A leading slash ties the first name to a root object. ResultPopup is a child of Game, so the
    // anchored form fails where the plain form two lines up succeeds.
    EXPECT_EQ(engine::FindActiveByHierarchyPath("/ResultPopup/UITrellTouchButton"), nullptr);
    // Each name must be a direct child of the one before it: leaving out ResultPopup in the middle
    // is not forgiven.
    EXPECT_EQ(engine::FindActiveByHierarchyPath("Game/UITrellTouchButton"), nullptr);
    EXPECT_EQ(engine::FindActiveByHierarchyPath("ResultPopup/Hidden"), nullptr);
    // An empty path, and an empty name between two slashes, give null and do not match just any
    // object.
    EXPECT_EQ(engine::FindActiveByHierarchyPath(""), nullptr);
    EXPECT_EQ(engine::FindActiveByHierarchyPath("Game//ResultPopup"), nullptr);
}

// ---- the done flags and the save rule ----------------------------------------------------

class TutorialFlagsTest : public ::testing::Test {
protected:
    engine::Engine eng;
    // An optional, so that the folder is made in SetUp and given up in TearDown, around each
    // single test.
    std::optional<vesktest::SaveFolder> folder;
    // The scene owns the manager through its object; this is a plain pointer that the fixture
    // never deletes.
    TutorialManager* manager = nullptr;

    void SetUp() override
    {
        folder.emplace("vesk-tutorial");
        eng.CreateScene("Test");
        // A fresh folder has no save file, so FileNotFound is the expected answer here. Loading
        // still leaves new save data in memory, which the next line makes sure of, and all flags
        // start unset.
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        ASSERT_NE(M::SaveData(), nullptr);
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
    }
    void TearDown() override { folder.reset(); }
    // Sets the flags straight in the save data, past the manager's own Save, so no file is written
    // and no event is raised. Calls add up: Done({3}) followed by Done({4}) leaves both flags set
    // until ClearTutorialOutFlag is called.
    static void Done(const std::vector<int>& chapters)
    {
        for (int c : chapters) {
            M::AddTutorialOutData(static_cast<BigStep>(c), true);
        }
    }
    // The full path of the save file, so that a test can look at the disk itself. The return code
    // of a save does not tell whether a file was written.
    std::string SavePath() const { return M::GetFilepath(M::GetFileName(M::SaveName) + ".dat"); }
    bool FlagOnFile(BigStep chapter)
    {
        const bool inMemory = M::CheckTutorialOutDataEndFlag(chapter);
        M::ResetForTesting();
        M::Load();
        const bool onFile = M::SaveData() != nullptr && M::CheckTutorialOutDataEndFlag(chapter);
        if (M::SaveData() == nullptr) {
            M::Load();
        }
        M::AddTutorialOutData(chapter, inMemory);
        return onFile;
    }
};

TEST_F(TutorialFlagsTest, EachPredicateHoldsOnlyForItsFlagCombination)
{
    using P = bool (TutorialManager::*)() const;
    // A pointer to a member function lets one table drive all the predicates; done lists chapters
    // by their number, in the order of the enum.
    struct Case {
        const char* what;
        P predicate;
        std::vector<int> done;
        bool expected;
    };
    // Most predicates need one earlier flag set and their own flag unset. For isTutorialMaintoRun,
    // {4} gives true, {} fails for want of chapter 4, {4, 5} fails as the chapter is done, and {4,
    // 7} fails because a later chapter is done already.
    const std::vector<Case> cases = {
        {"first rank: fresh", &TutorialManager::isTutorialFirstMaintoVeskRank, {}, true},
        {"first rank: done", &TutorialManager::isTutorialFirstMaintoVeskRank, {4}, false},
        {"first rank: run chapter done", &TutorialManager::isTutorialFirstMaintoVeskRank, {5}, false},
        {"to run: after rank 1", &TutorialManager::isTutorialMaintoRun, {4}, true},
        {"to run: before rank 1", &TutorialManager::isTutorialMaintoRun, {}, false},
        {"to run: done", &TutorialManager::isTutorialMaintoRun, {4, 5}, false},
        {"to run: rank 2 done", &TutorialManager::isTutorialMaintoRun, {4, 7}, false},
        {"second rank: after the run chapter", &TutorialManager::isTutorialSecondMaintoVeskRank, {5}, true},
        {"second rank: done", &TutorialManager::isTutorialSecondMaintoVeskRank, {5, 7}, false},
        {"crystal shop: after rank 2", &TutorialManager::isTutorialMaintoCrystalShop, {7}, true},
        {"crystal shop: done", &TutorialManager::isTutorialMaintoCrystalShop, {7, 8}, false},
        {"to room: after the shop", &TutorialManager::isTutorialMaintoRoom, {8}, true},
        {"to room: done", &TutorialManager::isTutorialMaintoRoom, {8, 9}, false},
        {"make-over: after the shop", &TutorialManager::isTutorialRoomtoMakeOver, {8}, true},
        {"make-over: before the shop", &TutorialManager::isTutorialRoomtoMakeOver, {9}, false},
        {"make-over: done", &TutorialManager::isTutorialRoomtoMakeOver, {8, 10}, false},
        {"main: after the make-over", &TutorialManager::isTutorialMain, {10}, true},
        {"main: done", &TutorialManager::isTutorialMain, {10, 11}, false},
        {"main 2: main done", &TutorialManager::isTutorialMain2, {10, 11}, true},
        {"main 2: done", &TutorialManager::isTutorialMain2, {10, 12}, false},
        {"guidance: after the make-over", &TutorialManager::isTutorialUpdateGuidance, {10}, true},
        {"guidance: done", &TutorialManager::isTutorialUpdateGuidance, {10, 13}, false},
        {"guidance: tutorial end", &TutorialManager::isTutorialUpdateGuidance, {10, 14}, false},
        {"room view: no second room", &TutorialManager::isTutorialRoomAppreciation, {14}, false},
        {"room edit: no second room", &TutorialManager::isTutorialRoomEdit, {14}, false},
    };
    for (const auto& c : cases) {
        // All rows share one manager and one save, so the flags of the row before must go first;
        // otherwise {4} would still count in the row that expects a fresh save.
        M::ClearTutorialOutFlag();
        Done(c.done);
        EXPECT_EQ((manager->*c.predicate)(), c.expected) << c.what;
    }
}

TEST_F(TutorialFlagsTest, TheScreenQuestionsFollowTheGachaAndTitleChapters)
{
    // On a fresh save all three questions answer yes at once: they ask what is still to be done,
    // not which chapter is running.
    EXPECT_TRUE(manager->isTutorialTitle());
    EXPECT_TRUE(manager->isTutorialFirstRunResult());
    EXPECT_TRUE(manager->isTutorialGacha());
    Done({3});
    // Chapter 3 is enough to end the title and first result questions. The gacha question stays
    // true until chapter 4 is done as well, as the next two checks show.
    EXPECT_FALSE(manager->isTutorialTitle());
    EXPECT_FALSE(manager->isTutorialFirstRunResult());
    EXPECT_TRUE(manager->isTutorialGacha());
    Done({4});
    EXPECT_FALSE(manager->isTutorialGacha());
    // Cleared so that chapter 14 stands alone below: it settles the title question even without
    // chapter 3.
    M::ClearTutorialOutFlag();
    Done({14});
    EXPECT_FALSE(manager->isTutorialTitle());
    // isTutorial: the current chapter counts even when its flag is set.
    EXPECT_FALSE(manager->isTutorial(BigStep::FirstTutorialEnd_));
    // Flag 14 does not close the other chapters for isTutorial: Main_ has no flag of its own here
    // and so still counts as to be played.
    EXPECT_TRUE(manager->isTutorial(BigStep::Main_));
}

TEST_F(TutorialFlagsTest, PlainWritesWaitForTheTutorialsEndOnceTheTitleCheckRan)
{
    // No title check in this app run: plain writes go through.
    EXPECT_TRUE(manager->isTutorialSave());
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    EXPECT_TRUE(os::FileSystem::Exists(SavePath()));
    // The file is taken away before each check, so that a file found later can only come from the
    // save just made. The same is done in the loop and near the end.
    std::filesystem::remove(SavePath());

    // Called for its effect, not its answer: once the title check has run on a save with the
    // tutorial unfinished, plain saves are held back.
    manager->isTutorialTitle();
    EXPECT_FALSE(manager->isTutorialSave());
    // A save that is held back still returns NoError, so a caller cannot tell the two cases apart
    // by the code; only the missing file shows it.
    EXPECT_EQ(M::Save(), M::DataError::NoError);
    EXPECT_FALSE(os::FileSystem::Exists(SavePath())) << "a plain write during the first-time tutorial";

    // The plain chapters are recorded but wait for a forced write; the
    // forced ones write at once.
    struct Case {
        // written tells whether saving the chapter puts the file on disk at once. The flag in
        // memory is expected to be set in either case.
        BigStep chapter;
        bool written;
    };
    const std::vector<Case> cases = {
        {BigStep::FirstLaunchApp_, false}, {BigStep::FirstRunResult_, false},
        {BigStep::MaintoRun_, false},      {BigStep::MaintoRoom_, false},
        {BigStep::FirstGacha_, true},      {BigStep::FirstMaintoVeskRank_, true},
        {BigStep::ScecondGacha_, true},    {BigStep::MaintoCrystalShop_, true},
        {BigStep::RoomtoMakeOver_, true},  {BigStep::Main_, true},
        {BigStep::Main2_, true},           {BigStep::RoomExpansionEditMode_, true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(SavePath());
        // The rows are saved one after another into the same data, and none of them is chapter 13
        // or 14, so plain writes stay held back for the whole loop.
        manager->Save(c.chapter, true);
        EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(c.chapter)) << ToString(c.chapter);
        EXPECT_EQ(os::FileSystem::Exists(SavePath()), c.written) << ToString(c.chapter);
    }

    // Chapter 13 completes 14 as well, and plain writes go through again.
    int completes = 0;
    // The event is static and outlives this test, while the handler refers to a local counter. The
    // id is kept so that the handler can be removed before the counter goes out of scope.
    const auto id = TutorialManager::tutorialCompleteEvent.Add([&completes] { ++completes; });
    manager->Save(BigStep::UpdateGuidance_, true);
    TutorialManager::tutorialCompleteEvent.Remove(id);
    // Saving chapter 13 sets two flags, 13 and 14, but the completion is announced once.
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::FirstTutorialEnd_));
    EXPECT_TRUE(manager->isTutorialSave());
    std::filesystem::remove(SavePath());
    EXPECT_EQ(M::Save(), M::DataError::NoError);
    EXPECT_TRUE(os::FileSystem::Exists(SavePath()));
}

TEST_F(TutorialFlagsTest, TheRoomChaptersPointAtTheFloorTheRoomCanChangeTo)
{
    using UD = TutorialManager::UPDOWN;
    Done({14});
    // No room loaded: no floor to change.
    EXPECT_EQ(TutorialManager::isRoomChangeUpOrDown(), UD::None);
    EXPECT_FALSE(manager->isTutorialRoomAppreciation());
    auto* room = engine::CreateObject("Room")->AddComponent<RoomFramework>();
    // The room count is asserted before and after the item is granted, so that a change in the
    // starting save shows up here and not as a puzzling floor result.
    ASSERT_EQ(M::GetOpenRoomNum(), 1);
    EXPECT_EQ(TutorialManager::isRoomChangeUpOrDown(), UD::None) << "one open room";
    EXPECT_FALSE(TutorialManager::isRoomChange());
    EXPECT_FALSE(manager->isTutorialRoomEdit());
    // Owning this item is what opens the second room: the count goes from 1 to 2, and only then is
    // there a floor to change to.
    M::AddFreeConstantItem(Const::ConstantItem::ROOM_EXPANSION_ID);
    ASSERT_EQ(M::GetOpenRoomNum(), 2);
    struct Case {
        int floor;
        UD expected;
    };
    // With two rooms open the direction follows from the floor: from floor 1 the only way is up,
    // from floor 2 it is down. isRoomChange is true for both, as either gives something other than
    // None.
    for (const Case c : {Case{1, UD::UP}, Case{2, UD::Down}}) {
        room->m_CurrentFloor = c.floor;
        EXPECT_EQ(TutorialManager::isRoomChangeUpOrDown(), c.expected) << "floor " << c.floor;
        EXPECT_TRUE(TutorialManager::isRoomChange()) << "floor " << c.floor;
    }
    // Both chapters now have all they need: flag 14, a loaded room, a second open room, and flags
    // 15 and 16 still unset.
    EXPECT_TRUE(manager->isTutorialRoomAppreciation());
    EXPECT_TRUE(manager->isTutorialRoomEdit());
    Done({15, 16});
    EXPECT_FALSE(manager->isTutorialRoomAppreciation());
    EXPECT_FALSE(manager->isTutorialRoomEdit());
}

TEST_F(TutorialFlagsTest, TheGachaReportsStartTheChapterAndSaveItAtTheResult)
{
    // The call is ignored without an error while chapter 5 is not done; the same call after
    // Done({5}) sets the flag.
    manager->SecondGachaFlagSave(BigStep::ScecondGacha_);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::ScecondGacha_)) << "before the run chapter";
    Done({5});
    manager->SecondGachaFlagSave(BigStep::ScecondGacha_);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::ScecondGacha_));

    // ResultStart saves the first gacha only while it is the current chapter.
    manager->SendTutorialGacha(TutorialManager::GachaStep::ResultStart);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::FirstGacha_));
    manager->SendTutorialGacha(TutorialManager::GachaStep::First);
    // No frame is stepped between the report and these checks: the chapter and its first step are
    // set within the call itself.
    EXPECT_TRUE(manager->isTutorialRunning());
    EXPECT_EQ(manager->GetBigStep(), BigStep::FirstGacha_);
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::FirstGacha_Start);
    manager->SendTutorialGacha(TutorialManager::GachaStep::ResultStart);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::FirstGacha_));
}

// ---- chapters played over scenes ------------------------------------------------------------

class TutorialRunTest : public uitest::UiTest {
protected:
    std::optional<vesktest::SaveFolder> folder;
    TutorialManager* manager = nullptr;
    // Collects the lines the manager reports, in order. The tests read from it which steps were
    // entered, passed over or stopped.
    std::vector<std::string> trace;
    // One press animation shared by all the buttons that Make builds.
    std::shared_ptr<engine::AnimatorController> press = QX::ZLUI::parts::PressController("TestPress");

    void SetUp() override
    {
        folder.emplace("vesk-tutorial-run");
        // Order matters here: the root comes before the index that is read from it, and the
        // templates are registered before the manager that shows the tutorial's finger, arrow and
        // window is created.
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterTutorialTemplates(eng);
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        // Report is static and the handler holds this fixture, so TearDown sets it back to null.
        // Left in place, it would call into a fixture that no longer exists when the next test
        // runs.
        TutorialManager::Report = [this](const std::string& l) { trace.push_back(l); };
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        eng.StepFrames(3);
    }
    void TearDown() override
    {
        TutorialManager::Report = nullptr;
        folder.reset();
    }

    // A screen object at a path below a canvas root; a button when asked.
    engine::SceneObject* Make(const std::string& path, bool button, engine::Vector2 at = {0, 0})
    {
        // Null means that the walk is still at the top of the scene, where the name is looked up
        // among the root objects and not among children.
        engine::SceneObject* node = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            engine::SceneObject* next = nullptr;
            if (node == nullptr) {
                for (auto* r : eng.ActiveScene()->RootObjects()) {
                    if (r->Name() == name) {
                        next = r;
                    }
                }
            } else {
                for (auto* c : node->GetTransform().Children()) {
                    if (c->GetSceneObject().Name() == name) {
                        next = &c->GetSceneObject();
                    }
                }
            }
            // Only missing names are created, so paths with a common start share it: "Canvas/A"
            // and then "Canvas/B" give one Canvas with two children. An object that exists already
            // keeps its place, and the position passed in is not used.
            if (next == nullptr) {
                next = engine::CreateObject(name, node ? &node->GetTransform() : nullptr);
                // Only the last name gets the wanted position. The ones above it stay at (0, 0),
                // so the offsets do not add up along the path.
                const bool leaf = slash == std::string::npos;
                QX::ZLUI::parts::Place(*next, leaf ? at : engine::Vector2{0, 0}, {120, 80});
                if (node == nullptr) {
                    // The root alone becomes a canvas; everything made below it is drawn and
                    // touched through that one.
                    next->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
                }
            }
            node = next;
            // The walk has to stop here: npos plus 1 wraps round to 0, and the loop would start
            // again from the first name.
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        // Applies to the last object of the path whether it was just made or found, so a path
        // should be asked for as a button once.
        if (button) {
            QX::ZLUI::parts::MakeButton(*node, press, "ui_button");
        }
        return node;
    }
    // Waits until the step has found its objects and waits for input.
    void StepTo(SmallStep step)
    {
        // 1200 frames are 20 seconds at 60 frames a second. On failure the message gives the step
        // reached and the last trace line, which tells what the manager was waiting for.
        ASSERT_TRUE(driver.StepUntil([&] { return manager->GetSmallStep() == step; }, 1200))
            << ToString(step) << " (at " << static_cast<int>(manager->GetSmallStep()) << ", "
            << (trace.empty() ? std::string("no trace") : trace.back()) << ")";
        // A further 1.5 seconds let the step find its objects and finish its fades. The check
        // after it proves that the step really waits and does not move on by itself.
        driver.Step(90);
        ASSERT_EQ(manager->GetSmallStep(), step);
    }
    void TapAt(engine::Vector2 at)
    {
        // Press and release fall on different frames, so that the input code sees both, and two
        // more frames let the click take effect.
        driver.TouchDown(0, at);
        driver.Step();
        driver.TouchUp(0);
        driver.Step(2);
    }
    void TapObject(const std::string& path)
    {
        // The path must name an active object, as the lookup gives null for anything else.
        TapAt(engine::ui::ScreenCenterOf(*engine::FindActiveByHierarchyPath(path)));
    }
};

// Every chapter played over a scene that holds its step table's objects,
// each at a place of its own: a click on the target, a tap anywhere, or the
// screen's Resume, as the step asks.
struct ChapterCase {
    // done holds the chapters that come before this one and is written into the save before the
    // chapter starts.
    BigStep chapter;
    std::vector<int> done; // chapters done before it
};

class TutorialChapterTest : public TutorialRunTest, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(TutorialChapterTest, EachStepWaitsForWhatItAsksAndTheChapterEndsSaved)
{
    const ChapterCase& c = GetParam();
    for (int d : c.done) {
        M::AddTutorialOutData(static_cast<BigStep>(d), true);
    }
    // Stands in for the real grant and succeeds at once, so that Main2_ can reach its end. The
    // failing grant has a test of its own further down.
    manager->m_GiftGrant = [](int, int, bool, std::function<void()> ok, std::function<void()>) { ok(); };
    const int first = TutorialManager::FirstSmallStep(c.chapter);
    // The end of the chapter is worked out from IsStepOf and not written down again: for Main2_ it
    // starts at 56 and stops at 59, because 60 belongs to the next chapter.
    int last = first;
    while (TutorialManager::IsStepOf(c.chapter, last + 1)) {
        ++last;
    }
    // Counts the places handed out. They form a grid of 11 columns, so slot 12 is column 1 of row
    // 1, at (-640, -315). The spacing of 160 by 105 is wider than the 120 by 80 objects, so a tap
    // in the middle of one never touches its neighbour.
    int slot = 0;
    auto place = [&slot]() {
        const int i = slot++;
        return engine::Vector2{-800.0f + 160.0f * static_cast<float>(i % 11),
                               -420.0f + 105.0f * static_cast<float>(i / 11)};
    };
    // The targets first, so that a point named below a target's path is
    // never found in the target's place.
    for (int s = first; s <= last; ++s) {
        const auto d = TutorialManager::StepSetting(static_cast<SmallStep>(s), TutorialManager::isRoomChangeUpOrDown());
        for (const auto& t : d.m_TargetButtonNameList) {
            // Steps of a chapter can share a target. A path that is found already is left alone,
            // or the same object would be made a button twice.
            if (!engine::FindActiveByHierarchyPath(t)) {
                Make(t, true, place());
            }
        }
    }
    for (int s = first; s <= last; ++s) {
        const auto d = TutorialManager::StepSetting(static_cast<SmallStep>(s), TutorialManager::isRoomChangeUpOrDown());
        for (const auto* point : {&d.m_FingerPointName, &d.m_ArrowPointName, &d.m_WindowPointName}) {
            // A finger point may be the target's own path, as in step 20, and then it exists
            // already. New ones go below "Points", which works because an unanchored path matches
            // at any depth.
            if (point->has_value() && !engine::FindActiveByHierarchyPath(**point)) {
                Make("Points/" + **point, false, place());
            }
        }
    }
    bool ended = false;
    manager->StartTutorial(
        c.chapter, [&ended] { ended = true; }, false);
    for (int s = first; s <= last; ++s) {
        const auto step = static_cast<SmallStep>(s);
        const auto d = TutorialManager::StepSetting(step, TutorialManager::isRoomChangeUpOrDown());
        // True for the steps that need input from the test: a tap anywhere, a target to click, or
        // a pause to resume. The three steps named here are paused too but end by their own
        // action, so waiting for them could miss them.
        const bool waits = d.m_isTouchRaycastFilter || !d.m_TargetButtonNameList.empty() ||
            (d.m_isPause && s != static_cast<int>(SmallStep::Main_CheckAgeWait) &&
             s != static_cast<int>(SmallStep::Main2_GiftOneMoreGachaTicketWait) &&
             s != static_cast<int>(SmallStep::Main2_AppReviewWait));
        if (!waits) {
            // Ends at once (or, here, by its own action): nothing to do.
            continue;
        }
        StepTo(step);
        // A failed ASSERT inside StepTo only leaves StepTo. Without this check the loop would go
        // on tapping in the wrong step.
        if (HasFatalFailure()) {
            return;
        }
        // Past the set-up waits.
        driver.Step(static_cast<int>((d.m_WaitForSeconds + manager->NextStepWaitSeconds()) * 60.0f) + 10);
        // A step with a wait of 0.3 s and no added wait got about 18 + 10 = 28 frames. It must
        // still be the same step, since nothing has been touched yet.
        ASSERT_EQ(manager->GetSmallStep(), step);
        // Pause is tried first, then the tap anywhere, then the target. A step with both the tap
        // flag and a target is therefore ended by a tap on empty space.
        if (d.m_isPause && manager->IsPaused()) {
            driver.Step(30);
            ASSERT_EQ(manager->GetSmallStep(), step) << "a paused step waits for the screen";
            manager->Resume();
        } else if (d.m_isTouchRaycastFilter) {
            // This point and the one used below lie outside the columns of the grid, which run
            // from -800 to 800 with objects 120 wide, so no placed object is under them.
            TapAt({-900, 500});
        } else if (!d.m_TargetButtonNameList.empty()) {
            // A tap beside the target is taken by the overlay.
            TapAt({900, 500});
            driver.Step(5);
            ASSERT_EQ(manager->GetSmallStep(), step) << "only the target ends the step";
            // Where a step names several targets, the last one is clicked.
            TapObject(d.m_TargetButtonNameList.back());
        }
    }
    ASSERT_TRUE(driver.StepUntil([&] { return ended; }, 600)) << ToString(c.chapter);
    EXPECT_FALSE(manager->isTutorialRunning());
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(c.chapter)) << ToString(c.chapter);
    std::vector<std::string> steps;
    // The trace has other lines too, so only those that begin with the step prefix are counted.
    // One line per step is expected, including the steps that ended by themselves: 38 to 50 gives
    // 13.
    for (const auto& l : trace) {
        if (l.rfind("tutorial step ", 0) == 0) {
            steps.push_back(l);
        }
    }
    EXPECT_EQ(steps.size(), static_cast<size_t>(last - first + 1));
}

// Each chapter becomes a test of its own with a fresh save, so the earlier flags have to be given
// in the case. FirstGacha_ is played in a separate test, because its waits end on reports from the
// gacha.
INSTANTIATE_TEST_SUITE_P(
    Chapters, TutorialChapterTest,
    ::testing::Values(ChapterCase{BigStep::FirstLaunchApp_, {}}, ChapterCase{BigStep::FirstRunResult_, {}},
                      ChapterCase{BigStep::FirstMaintoVeskRank_, {1, 2, 3}}, ChapterCase{BigStep::MaintoRun_, {4}},
                      ChapterCase{BigStep::ScecondMaintoVeskRank_, {4, 5, 6}},
                      ChapterCase{BigStep::MaintoCrystalShop_, {7}}, ChapterCase{BigStep::MaintoRoom_, {8}},
                      ChapterCase{BigStep::RoomtoMakeOver_, {8, 9}}, ChapterCase{BigStep::Main_, {10}},
                      ChapterCase{BigStep::Main2_, {10, 11}},
                      ChapterCase{BigStep::RoomExpansionAppreciationMode_, {14}},
                      ChapterCase{BigStep::RoomExpansionEditMode_, {14}}),
    [](const ::testing::TestParamInfo<ChapterCase>& info) {
        // ToString ends in an underscore, which is cut off for the test name: "Main_" becomes
        // "Main".
        std::string name = ToString(info.param.chapter);
        name.pop_back();
        return name;
    });

TEST_F(TutorialRunTest, TheFirstGachaChapterRunsOnTheGachasReportsClicksAndTaps)
{
    Make("GachaRoot/Canvas/AnyTouch", true, {-400, 300});
    Make("Canvas/UISafeAnchorBottom/GachaButtonNext", true, {600, -400});
    // Makes a window point and an arrow point for every step from 7 to 14, whether or not its
    // setting asks for both. Step 15 needs none, as its finger goes on the Next button.
    for (int s = 7; s <= 14; ++s) {
        const std::string name = ToString(static_cast<SmallStep>(s));
        Make("Canvas/WindowPoint_" + name, false, {0, 200});
        Make("Canvas/ArrowPoint_" + name, false, {0, -200});
    }
    bool ended = false;
    // The gacha's First report starts the chapter.
    manager->SendTutorialGacha(TutorialManager::GachaStep::First);
    StepTo(SmallStep::FirstGacha_Start);
    // A touch away from the target is taken by the overlay.
    TapObject("Canvas/UISafeAnchorBottom/GachaButtonNext");
    driver.Step(10);
    // The Next button is a real, active button, but it is not the target of step 7, so the touch
    // does not count.
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::FirstGacha_Start);
    TapObject("GachaRoot/Canvas/AnyTouch");
    StepTo(SmallStep::FirstGacha_GachaDirectingWait);
    EXPECT_TRUE(manager->IsPaused());
    driver.Step(60);
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::FirstGacha_GachaDirectingWait) << "waits for the gacha";
    // Ends the pause of step 8. A second without input before it has shown that time alone does
    // not.
    manager->SendTutorialGacha(TutorialManager::GachaStep::FirstAnyTouched);
    StepTo(SmallStep::FirstGacha_CrystalandJewalDescription);
    TapObject("Canvas/UISafeAnchorBottom/GachaButtonNext");
    StepTo(SmallStep::FirstGacha_LightDirectingWait);
    manager->SendTutorialGacha(TutorialManager::GachaStep::ListDispEnd);
    for (auto s : {SmallStep::FirstGacha_AttentionCrystalScreenTap, SmallStep::FirstGacha_AttentionRoomItemScreenTap,
                   SmallStep::FirstGacha_AttentionOneMoreGachaButtonScreenTap,
                   SmallStep::FirstGacha_AttentionVideoADViewButtonScreenTap}) {
        StepTo(s);
        ASSERT_NE(manager->m_ArrowTutorialArrow.Get(), nullptr);
        // Full alpha shows that the fade-in is over by the time StepTo returns, so the tap below
        // meets a step that is fully shown.
        EXPECT_FLOAT_EQ(manager->m_ArrowTutorialArrow->Alpha(), 1.0f) << ToString(s);
        EXPECT_FLOAT_EQ(manager->m_WindowTutorialWindow->Alpha(), 1.0f) << ToString(s);
        TapAt({100, 100}); // anywhere
    }
    StepTo(SmallStep::FirstGacha_Next);
    ASSERT_NE(manager->m_FingerTutorialTappoint->ShownFinger(), nullptr) << "the finger on the Next button";
    // The chapter is saved here, while step 15 still waits for its click. A player who leaves at
    // the result has the flag already, and the click only closes the chapter.
    manager->SendTutorialGacha(TutorialManager::GachaStep::ResultStart);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::FirstGacha_));
    TapObject("Canvas/UISafeAnchorBottom/GachaButtonNext");
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->isTutorialRunning(); }, 120));
    // The manager is back at chapter 0, its idle value, and the overlay that took the touches is
    // gone with the chapter.
    EXPECT_EQ(manager->GetBigStep(), static_cast<BigStep>(0));
    EXPECT_EQ(manager->m_RaycastFilterObject.Get(), nullptr) << "the overlay is gone";
    (void)ended;
    std::vector<std::string> steps;
    for (const auto& l : trace) {
        if (l.rfind("tutorial step ", 0) == 0) {
            steps.push_back(l);
        }
    }
    // Steps 7 to 15, both included, make nine, and each is entered once.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps.front(), "tutorial step 7 FirstGacha_Start");
    EXPECT_EQ(steps.back(), "tutorial step 15 FirstGacha_Next");
}

// A step whose screen reports that it will not show the step's objects (the
// first run's result without a rank-up dialog) is passed over when it
// comes, and the chapter goes on with the next step's objects.
TEST_F(TutorialRunTest, AStepItsScreenWillNotShowIsPassedOverInsteadOfWaitingForEver)
{
    Make("Game/ResultPopup/AnyTouch_TutorialOnly", true, {-400, 300});
    // Only the objects of the step after the skipped one are placed, so the chapter can go on only
    // if step 2 is not waited for.
    Make("Points/page01/hud_ResultHeart/Top/NumScore", false, {0, 200});
    Make("Points/WindowPoint_FirstRunResult_AttentionHeart", false, {0, -200});
    // An empty end callback is allowed.
    manager->StartTutorial(BigStep::FirstRunResult_, {}, false);
    // The report comes right after the start, before a frame has run, as a screen would send it
    // when it knows early what it will not show.
    manager->SkipSmallStep(static_cast<int>(SmallStep::FirstRunResult_Start));
    StepTo(SmallStep::FirstRunResult_AttentionHeart);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "tutorial step 2 FirstRunResult_Start passed over"), trace.end());
    TapObject("Game/ResultPopup/AnyTouch_TutorialOnly");
    ASSERT_TRUE(driver.StepUntil(
        [&] { return manager->GetSmallStep() == SmallStep::FirstRunResult_NoteandLifeDirectingWait; }, 120));
}

TEST_F(TutorialRunTest, ATapDuringTheSetUpWaitDoesNotCountForTheTapWait)
{
    M::AddTutorialOutData(BigStep::RoomtoMakeOver_, true);
    Make("Canvas/WindowPoint_Main_StartScreenTap", false);
    bool ended = false;
    manager->StartTutorial(
        BigStep::Main_, [&ended] { ended = true; }, false);
    // Step 51 waits 0.5 s first: a tap then is taken and forgotten.
    driver.Step(2);
    ASSERT_EQ(manager->GetSmallStep(), SmallStep::Main_StartScreenTap);
    // Two frames in, far inside the 0.5 s wait of 30 frames.
    TapAt({100, 100});
    driver.Step(120);
    // Two seconds later the wait is long over, and the step still stands: the early tap was
    // dropped and not kept for later.
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::Main_StartScreenTap);
    TapAt({100, 100});
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetSmallStep() != SmallStep::Main_StartScreenTap; }, 60));
    // Leaving step 51 leads to step 52 and not to the end of the chapter, which runs to 55.
    EXPECT_FALSE(ended);
}

TEST_F(TutorialRunTest, AFailedGiftGrantShowsAnErrorAndIsTriedAgainWhenItCloses)
{
    M::AddTutorialOutData(BigStep::RoomtoMakeOver_, true);
    for (auto s : {SmallStep::Main2_HintEndScreenTap, SmallStep::Main2_HintGiftScreenTap}) {
        Make(std::string("Canvas/WindowPoint_") + ToString(s), false);
    }
    int grants = 0;
    // Fails on the first call and succeeds from the second on: grants becomes 1 and calls fail,
    // then 2 and calls ok. Both answers come before the call returns.
    manager->m_GiftGrant = [&grants](int item, int num, bool save, std::function<void()> ok,
                                     std::function<void()> fail) {
        EXPECT_EQ(item, Const::TutorialOut::MAIN_GIFT_ITEM_ID);
        EXPECT_EQ(num, Const::TutorialOut::MAIN_GIFT_NUM);
        EXPECT_TRUE(save);
        ++grants == 1 ? fail() : ok();
    };
    bool ended = false;
    manager->StartTutorial(
        BigStep::Main2_, [&ended] { ended = true; }, false);
    // The request count is static, so it is cleared before the chapter, and again at the end for
    // the tests that follow.
    device::ReviewService::ResetForTesting();
    engine::CreateObject("ReviewSystemPopup")->AddComponent<ReviewSystemPopup>();
    StepTo(SmallStep::Main2_HintEndScreenTap);
    TapAt({100, 100});
    StepTo(SmallStep::Main2_HintGiftScreenTap);
    TapAt({100, 100});
    // Step 58's dialog is not part of this scene: the step goes on by itself,
    // and every later step waits a second first.
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetSmallStep() == SmallStep::Main2_AppReviewWait; }, 600));
    EXPECT_FLOAT_EQ(manager->NextStepWaitSeconds(), 1.0f);
    // The first grant is the failing one, so from here the chapter must hold still until the error
    // is answered.
    ASSERT_TRUE(driver.StepUntil([&] { return grants == 1; }, 600));
    auto* dialogs = UIDialogManager::Instance();
    ASSERT_NE(dialogs->FrontDialog(), nullptr) << "the error is shown";
    auto* error = dialogs->FrontDialog()->GetComponent<UIDialogBase>();
    EXPECT_EQ(error->GetDialogParams()->m_MessageKey, "UI_OUTGAME_TUTORIAL_GIFT_ERROR_TEXT");
    // A failed grant must leave nothing behind: no flag, no review request, and the step still
    // paused. With the flag set, the chapter would count as done and the gift would be lost.
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::Main2_));
    EXPECT_EQ(device::ReviewService::RequestCount(), 0) << "no review before the chapter is saved";
    EXPECT_TRUE(manager->IsPaused());
    // The button is tapped only when the dialog accepts a choice and its opening animation has
    // come to rest.
    ASSERT_TRUE(driver.StepUntil(
        [error] {
            return error->GetMode() == UIDialogBase::Mode::Select &&
                error->GetComponent<engine::Animator>()->IsInState(0, "Idle");
        },
        240));
    ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + dialogs->FrontDialog()->Name() + "/ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([&] { return ended; }, 600));
    // One failure and one retry. Closing the error is what starts the second grant, and the
    // chapter ends only after that one succeeds.
    EXPECT_EQ(grants, 2);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::Main2_));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "tutorial review prompt"), trace.end());
    EXPECT_EQ(device::ReviewService::RequestCount(), 1) << "the store is asked once";
    device::ReviewService::ResetForTesting();
}

// A dialog the step did not expect (a notice of the screen beneath) opens
// under the overlay: it takes the player's touches and closes, and the step
// goes on; when what the next step looks for never comes after such a
// dialog, the chapter stops unsaved, its overlay goes and its screen gets
// the end callback, instead of a screen no touch gets through.
TEST_F(TutorialRunTest, ADialogTheStepDidNotExpectIsAnsweredAndTheChapterGoesOnOrStopsCleanly)
{
    M::AddTutorialOutData(BigStep::RoomtoMakeOver_, true);
    Make("Canvas/WindowPoint_Main_StartScreenTap", false);
    // A counter and not a bool, so that a second call of the end callback would be noticed.
    int ended = 0;
    manager->StartTutorial(
        BigStep::Main_, [&ended] { ++ended; }, false);
    StepTo(SmallStep::Main_StartScreenTap);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialogs = UIDialogManager::Instance();
    // Opens a dialog that no step asked for, waits until it can be answered, presses OK and sees
    // it close. The ASSERTs inside leave only the lambda, which is why each call is followed by a
    // check for a fatal failure.
    auto answerANotice = [&] {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogTrellNormalOK";
        params->m_TitleMesKey = "UI_OUTGAME_TUTORIAL_GIFT_ERROR_HEADER";
        params->m_MessageKey = "UI_OUTGAME_TUTORIAL_GIFT_ERROR_TEXT";
        engine::SceneObject* notice = UIDialogManager::OpenRegisteringTemplate(params);
        ASSERT_NE(notice, nullptr);
        auto* base = notice->GetComponent<UIDialogBase>();
        ASSERT_TRUE(driver.StepUntil(
            [base] {
                return base->GetMode() == UIDialogBase::Mode::Select &&
                    base->GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            240));
        // While such a dialog is open the overlay lets touches through to it. The frame stepped
        // after it has closed gives the manager the chance to take them back.
        EXPECT_TRUE(manager->GivesWayToADialog());
        ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + notice->Name() + "/ButtonOK"));
        ASSERT_TRUE(driver.StepUntil([dialogs] { return dialogs->FrontDialog() == nullptr; }, 240))
            << "the notice took no touch";
        driver.Step();
        EXPECT_FALSE(manager->GivesWayToADialog());
    };
    answerANotice();
    ASSERT_FALSE(HasFatalFailure());
    // The step goes on: the notice's touch was not its tap, the next one is.
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::Main_StartScreenTap);
    TapAt({100, 100});
    // Step 52's window point is not in this scene: it searches for it.
    ASSERT_TRUE(
        driver.StepUntil([&] { return manager->GetSmallStep() == SmallStep::Main_AttentionShopIconScreenTap; }, 120));
    // Two seconds of searching without a dialog do not stop the chapter.
    driver.Step(120);
    answerANotice();
    ASSERT_FALSE(HasFatalFailure());
    driver.Step(60);
    // One second after the notice has closed the search still runs; it has to give up within the
    // 240 frames that follow.
    EXPECT_TRUE(manager->isTutorialRunning()) << "the search is given its time first";
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->isTutorialRunning(); }, 240));
    // The screen gets its callback even though the chapter did not finish, but the flag stays
    // unset, so the chapter can be played again.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::Main_));
    EXPECT_EQ(manager->m_RaycastFilterObject, nullptr) << "the overlay is gone";
    // Only the start of the line is compared, which leaves the rest of the message free to change.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.rfind("tutorial chapter stopped Main_ at step 52", 0) == 0;
    }));
}

// The screens reach the tutorial through its link: a manager that is gone
// leaves no link behind, so a later screen never calls into a freed one.
TEST_F(TutorialRunTest, ADestroyedManagerLeavesNoLinkBehind)
{
    // The manager has put itself into the link without any call from the test.
    ASSERT_EQ(TutorialLink::Installed(), manager);
    // The manager pointer must not be used after this. One frame is run before the link is looked
    // at, so that the destruction has taken place.
    engine::Destroy(&manager->GetSceneObject());
    eng.StepFrames(1);
    EXPECT_EQ(TutorialLink::Installed(), nullptr);
}

} // namespace
