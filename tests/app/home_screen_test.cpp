// The home screen: its state machine scripted headless over the real home
// scene (the order of a visit, requests that leave a state at once, the
// free screen's entry checks, click priority, the resume check, the
// rewarded video, the run start) and the buttons' tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/home_dialogs.h"
#include "app/home_scene.h"
#include "app/main_buttons.h"
#include "app/main_screen.h"
#include "app/main_state.h"
#include "app/resident_content.h"
#include "app/trell_application.h"
#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "cloud/login_bonus.h"
#include "core/date_time_utility.h"
#include "core/fade_controller.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/scene.h"
#include "platform/os/date_time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "room/room_character.h"
#include "room/room_framework.h"
#include "run/scene_to_run.h"
#include "run_entry/ui_dialog_item_get.h"
#include "shop/reward_templates.h"
#include "tests/app/home_lineups.h"
#include "tests/run_entry/course_select_fixture.h"
#include "tests/support/room_content.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_tab_controller.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace {

using namespace courseselecttest;
using S = MainState::State;
using QX::ZLScene::SceneController;

int64_t Unix(int y, int mo, int d, int h, int mi, int s)
{
    return QX::ZLUtil::DateTimeUtility::DateTimeUTCToUnixTime(os::DateTime(y, mo, d, h, mi, s, os::DateTimeKind::Utc));
}

class HomeScreenTest : public CourseSelectFixture {
protected:
    int64_t clock = 0;
    // The room as the game builds it (its surfaces, the character item, the
    // artist's outfit model and controllers); without it the room is empty
    // and ready at once.
    bool withRoomContent = false;
    std::vector<std::string> lines;

    void SetUp() override
    {
        // Boot actions 7 and 9 may play; 8 has another trigger.
        tables["MasterBootEvent"] = {
            Table({"ID", "VeskVoice", "VeskActionAnimator", "StartTime", "EndTime", "Trigger"},
                  json::array({{7, "V7", "A7", "2024/01/01 00:00:00", "2037/12/30 18:59:59", 0},
                               {8, "V8", "A8", "2024/01/01 00:00:00", "2037/12/30 18:59:59", 1},
                               {9, "V9", "A9", "2024/01/01 00:00:00", "2037/12/30 18:59:59", 0}}))};
        // The home video gives a power item on Sunday, the barrier on
        // Monday; Tuesday's row names no game item; the other days have none.
        tables["MasterMainAdvertising"] = {
            Table({"ID", "Category", "Condition", "ItemID"},
                  json::array({{1, 1, 0, kPower1}, {2, 1, 1, kBarrier}, {3, 1, 2, 999999999}, {4, 2, 3, kNoteGain}}))};
        // Rank r starts at 10 (r - 1) hearts, up to rank 150.
        // Ranks 1 and 2 reward a video item each.
        json levels = json::array();
        for (int r = 1; r <= 150; ++r) {
            levels.push_back({r, 10 * (r - 1), r == 1 ? kPower1 : r == 2 ? kNoteGain : 0, r <= 2 ? 1 : 0});
        }
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp", "Reward", "RewardNum"}, levels)};
        // Pack 11 is sold without a limit; pack 12 is free, claimed once.
        packTable = Table({"ID", "ShopItemName", "Limit", "ShopType", "Address", "TabType", "Size"},
                          json::array({{11, "PACK_11", 0, 2, "Shop/pack_continue", 1, 2},
                                       {12, "PACK_12", 1, 1, "Shop/pack_power_recovery_12", 1, 2}}));
        // Crystal line-up 7: tab 3 of the Original section exchanges 30
        // crystals for five power; tab 1 has an entry of its own.
        tables["MasterCrystalShop"] = {
            Table({"ID", "Crystal", "Item", "GetNum", "Limit", "Kind", "Tab", "Priority", "Lineup"},
                  json::array({{71, 30, kPower5, 1, 999, 2, 3, 1, 7}, {72, 10, kPower1, 1, 999, 2, 1, 1, 7}}), 7)};
        CourseSelectFixture::SetUp();
        if (withRoomContent) {
            vesktest::AddRoomContent();
        }
        // Monday 2026-03-16 12:00 in Japan.
        clock = Unix(2026, 3, 16, 3, 0, 0);
        os::SetDeviceClock([this] { return QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(clock); });
        MainState::s_PlayedBootEventID = -1;
        MainNetworkState::loggedIn = [] { return true; };
        MainState::Report = [this](const std::string& l) { lines.push_back(l); };
        Main::Report = [this](const std::string& l) { lines.push_back(l); };
        for (const char* name : {"Run", "Room", "Title"}) {
            eng.RegisterScene(name, [](engine::Scene&) {});
        }
        engine::CreateObject("SceneController")->AddComponent<SceneController>();
        RegisterHomeScene(eng);
        SetPower(12);
        // A player past the first tutorial: the launch is stored today.
        M::UpdateLaunchDate(os::DateTime::UtcNow());
    }
    void TearDown() override
    {
        MainState::Report = nullptr;
        Main::Report = nullptr;
        MainNetworkState::loggedIn = nullptr;
        MainState::s_PlayedBootEventID = -1;
        os::SetDeviceClock({});
        Connection::SetMainSceneWebviewPrepared(false);
        TrellApplication::ResetForTesting();
        CourseSelectFixture::TearDown();
    }

    MainState* home = nullptr;
    Main* screen = nullptr;

    // Builds the home scene and reports it loaded, as a change to "Main"
    // does.
    void OpenHome(int frames = 1)
    {
        BuildHomeScene();
        for (engine::SceneObject* root : eng.ActiveScene()->RootObjects()) {
            if (auto* h = root->GetComponent<MainState>()) {
                home = h;
                screen = root->GetComponent<Main>();
            }
        }
        ASSERT_NE(home, nullptr);
        SceneController::loadedSceneEvent.Invoke("Main", "Title");
        Frames(frames);
    }
    // Runs frames until the free screen (or a chapter) takes clicks.
    void UntilInput(int max = 120)
    {
        for (int i = 0; i < max && !home->TakesInput(); ++i) {
            Frames(1);
        }
        ASSERT_TRUE(home->TakesInput()) << "state " << static_cast<int>(home->CurrentState());
    }
    template <class B>
    B* Button(MainButtonType type)
    {
        return dynamic_cast<B*>(home->Button(type));
    }
    void Click(MainButtonType type) { home->Button(type)->OnButtonClicked(nullptr, nullptr); }
    std::string FrontDialog() const
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front ? front->Name() : "";
    }
    void CloseFront()
    {
        auto* d = UIDialogManager::Instance()->FrontDialog()->GetComponent<QX::ZLDialog::UIDialogNormalOK>();
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 60 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        d->SelectDecide();
        Frames(40);
    }
    int Count(S state) const
    {
        int n = 0;
        for (S s : home->EnteredStates()) {
            n += s == state ? 1 : 0;
        }
        return n;
    }
};

// ---- the order of a visit ---------------------------------------------------------------

TEST_F(HomeScreenTest, AFirstVisitWaitsForTheCloudThenPlaysOneBootActionBeforeTheFreeScreen)
{
    bool logged = false;
    MainNetworkState::loggedIn = [&logged] { return logged; };
    OpenHome(5);
    EXPECT_EQ(home->CurrentState(), S::Network) << "no time limit on the log-in";
    logged = true;
    UntilInput();
    const std::vector<S> expected = {S::Init, S::Network, S::Prepare, S::BootEvent, S::Prepare, S::MainState};
    EXPECT_EQ(home->EnteredStates(), expected);
    EXPECT_TRUE(MainState::s_PlayedBootEventID == 7 || MainState::s_PlayedBootEventID == 9)
        << "only the always-trigger rows: " << MainState::s_PlayedBootEventID;
    EXPECT_EQ(screen->m_MoveMainRootTop->LocalPosition().y, 0.0f) << "the UI slid in";
}

TEST_F(HomeScreenTest, ABootActionPlaysOncePerAppRunAndAStateThatAsksToLeaveInItsEnterIsLeftTheSameFrame)
{
    MainState::s_PlayedBootEventID = Const::Main::BootEvent::ShownVeskEventID;
    OpenHome(1);
    // Init asks for Network in its first Execute; Network's step finishes in
    // the same frame and Prepare waits one frame for the room.
    Frames(2);
    EXPECT_EQ(Count(S::BootEvent), 0);
    EXPECT_EQ(home->CurrentState(), S::MainState);
}

TEST_F(HomeScreenTest, AChangeRequestedInsideEnterLeavesThatStateBeforeTheNextFrame)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(0);
    // The scene-loaded event (outside any step) applies at once.
    EXPECT_EQ(home->CurrentState(), S::Init);
    UntilInput();
    // The artist-event state with no event listed requests Prepare in its
    // Enter: Prepare is current as soon as the change returns, before any
    // frame ran.
    home->ChangeMainState(S::VeskEvent);
    EXPECT_EQ(Count(S::VeskEvent), 1);
    EXPECT_EQ(home->CurrentState(), S::Prepare);
}

TEST_F(HomeScreenTest, ANetworkStepThatReturnsToTheTitleChangesSceneOnce)
{
    OpenHome(0);
    Frames(1);
    // The sub-machine's failure answer, as its login-failure dialog sends it.
    ASSERT_EQ(home->CurrentState(), S::Prepare);
    home->ChangeMainState(S::Network);
    MainNetworkState::loggedIn = [] { return false; };
    home->ChangeMainState(S::Network);
    MainNetworkState::networkFinishedEvent.Invoke(MainState::NWErrorCode::ReturnToTitle, "");
    EXPECT_EQ(home->CurrentState(), S::NextScene);
    EXPECT_TRUE(screen->SceneChangeRequested());
    EXPECT_EQ(SceneController::Instance()->PreSceneName(), "");
}

// ---- the free screen's entry ---------------------------------------------------------------

TEST_F(HomeScreenTest, TheEntryShowsTheDayChangeThenTheLoginBonusThenTheInformationPageOnePerEntry)
{
    MainState::s_PlayedBootEventID = 7;
    // A bonus received and the daily information page due.
    LoginBonusManager::UpdateLoginBonusList(1, "20260101000000", "20371231235959", {kPower1}, {1}, {1}, {"a", "b"});
    bool received = false;
    auto receive = LoginBonusManager::RecevedLoginBonus(
        clock, [&received](const ConnectionResponse&) { received = true; }, [](const ConnectionResponse&) {});
    Frames(2);
    ASSERT_TRUE(received);
    ASSERT_TRUE(LoginBonusManager::IsShowLoginBonus());
    Connection::SetMainSceneWebviewPrepared(true);
    TrellApplication::ResetForTesting();
    // The last launch was yesterday before 04:00 Japan time.
    M::UpdateLaunchDate(QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(clock - 86400));

    OpenHome(3);
    EXPECT_EQ(home->CurrentState(), S::Dialog);
    EXPECT_EQ(FrontDialog(), "UIDialogSmallOKDateChange(Clone)");
    // The day is stored: the next entry shows the bonus, then the page.
    home->ChangeMainState(S::MainState);
    EXPECT_EQ(FrontDialog(), "UIDialogLoginBonusY(Clone)");
    EXPECT_FALSE(LoginBonusManager::IsShowLoginBonus()) << "marked shown before it opens";
    CloseFront();
    EXPECT_EQ(FrontDialog(), "UIDialogWebViewInformation(Clone)");
    EXPECT_EQ(home->CurrentState(), S::Dialog);
    CloseFront();
    UntilInput();
    EXPECT_EQ(Count(S::MainState), 4) << "day change, bonus, page, input";
}

TEST_F(HomeScreenTest, OkOnTheDayChangeDialogGoesToTheTitle)
{
    MainState::s_PlayedBootEventID = 7;
    M::UpdateLaunchDate(QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(clock - 86400));
    OpenHome(3);
    ASSERT_EQ(FrontDialog(), "UIDialogSmallOKDateChange(Clone)");
    EXPECT_FALSE(screen->SceneChangeRequested());
    CloseFront();
    // The change may have unloaded the screen by now: its trace says it left.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "home: leaves for \"Title\""), lines.end());
}

TEST_F(HomeScreenTest, AnEntryDialogThatCannotOpenIsPassedOverInsteadOfWaitedOnForEver)
{
    MainState::s_PlayedBootEventID = 7;
    Connection::SetMainSceneWebviewPrepared(true);
    TrellApplication::ResetForTesting();
    eng.UnregisterTemplate("UIDialogWebViewInformation");
    OpenHome(3);
    UntilInput();
    EXPECT_EQ(Count(S::Dialog), 0);
    EXPECT_EQ(FrontDialog(), "");
}

// ---- clicks -----------------------------------------------------------------------------------

TEST_F(HomeScreenTest, OfButtonsClickedInOneFrameTheSmallestKindActsAndTheOthersAreDropped)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    UntilInput();
    Click(MainButtonType::MainMenu);
    Click(MainButtonType::MainRun);
    Frames(1);
    EXPECT_EQ(FrontDialog(), "UIDialogCourseSelect(Clone)");
    EXPECT_EQ(home->CurrentState(), S::Dialog);
    EXPECT_FALSE(Button<MainMenu>(MainButtonType::MainMenu)->IsDialogOpen()) << "the menu click was dropped";
}

TEST_F(HomeScreenTest, AButtonBeatsABannerAndOfTwoBannersTheFirstClickedActs)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    UntilInput();
    // Two banners, as the carousel would make them.
    std::vector<MainBanner_Shop*> banners;
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* o = engine::Instantiate("UIHomeBannerShop");
        banners.push_back(o->GetComponent<MainBanner_Shop>());
        Main::loadedBannerEvent.Invoke(banners.back());
    }
    ASSERT_EQ(home->m_BannerButtonTable.size(), 2u);
    banners[0]->OnButtonClicked(nullptr, nullptr);
    Click(MainButtonType::MainMenu);
    Frames(1);
    EXPECT_EQ(FrontDialog(), "UIDialogMenu(Clone)");
    EXPECT_FALSE(banners[0]->IsDialogOpen());
    CloseFront();
    UntilInput();
    banners[1]->OnButtonClicked(nullptr, nullptr);
    banners[0]->OnButtonClicked(nullptr, nullptr);
    Frames(1);
    EXPECT_TRUE(banners[1]->IsDialogOpen());
    EXPECT_FALSE(banners[0]->IsDialogOpen());
}

TEST_F(HomeScreenTest, TheRoomButtonLeavesForTheRoomOnceAndLaterChangesAreIgnored)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    UntilInput();
    Click(MainButtonType::MainRoom);
    Frames(1);
    EXPECT_EQ(home->CurrentState(), S::NextScene);
    EXPECT_TRUE(screen->SceneChangeRequested());
    EXPECT_TRUE(SceneController::IsChangeScene());
    screen->TitleTransition();
    screen->RunTransition();
    Frames(300);
    std::vector<std::string> leaves;
    for (const std::string& l : lines) {
        if (l.rfind("home: leaves for", 0) == 0) {
            leaves.push_back(l);
        }
    }
    EXPECT_EQ(leaves, std::vector<std::string>{"home: leaves for \"Room\""});
}

TEST_F(HomeScreenTest, AChangeTheBusyControllerDropsIsNotMarkedAndIsAskedAgainWhenItIsIdle)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    UntilInput();
    // Another change keeps the controller busy.
    SceneController::LoadScene("Title");
    ASSERT_TRUE(SceneController::IsBusy());
    screen->RoomTransition();
    EXPECT_FALSE(screen->SceneChangeRequested()) << "dropped, so not marked";
    for (int i = 0; i < 300 && !screen->SceneChangeRequested(); ++i) {
        Frames(1);
    }
    EXPECT_TRUE(screen->SceneChangeRequested()) << "asked again once idle";
}

// ---- the resume check --------------------------------------------------------------------------

TEST_F(HomeScreenTest, AResumeAfter1800SecondsAwaySendsToTheTitleOnlyFromTheFreeScreen)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    UntilInput();
    struct Case {
        int64_t away;
        bool dialog;
    };
    for (const Case c : {Case{1799, false}, Case{1800, true}}) {
        home->OnApplicationPause(true);
        clock += c.away;
        home->OnApplicationPause(false);
        EXPECT_EQ(home->CurrentState() == S::Dialog, c.dialog) << c.away;
    }
    ASSERT_EQ(FrontDialog(), "UIDialogSmallOKDateChange(Clone)");
    auto* d = UIDialogManager::Instance()->FrontDialog()->GetComponent<QX::ZLDialog::UIDialogNormalOK>();
    EXPECT_EQ(d->m_MessageText->label().value_or(""), "UI_OUTGAME_COMMON_RESUME_TEXT");
    // Paused while a dialog is open: nothing on resume.
    home->OnApplicationPause(true);
    clock += 4000;
    home->OnApplicationPause(false);
    EXPECT_EQ(home->EnteredStates().back(), S::Dialog);
    EXPECT_EQ(Count(S::Dialog), 1);
}

// ---- the rewarded video -------------------------------------------------------------------------

TEST_F(HomeScreenTest, AWatchedVideoIsCountedInTheCloudBeforeItsItemIsGranted)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    vesktest::InstallAdFront(device::AdEnding::Watched);
    UntilInput();
    auto* ad = Button<MainAdvertise>(MainButtonType::MainAdvertise);
    ASSERT_EQ(ad->RewardItemID(), kBarrier) << "Monday's row";
    const int held = M::GetGameItemNum(kBarrier);
    const int left = M::GetMainAdMovieNum();
    Click(MainButtonType::MainAdvertise);
    Frames(6);
    EXPECT_EQ(device::VideoAdService::ShowCount(), 1);
    EXPECT_EQ(M::GetMainAdMovieNum(), left - 1) << "counted in the cloud";
    EXPECT_EQ(M::GetGameItemNum(kBarrier), held + 1);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().first, "UIDialogItemGet");
    EXPECT_EQ(opened.back().second, (std::vector<std::string>{std::to_string(kBarrier), std::to_string(held), "1"}));
    EXPECT_EQ(home->CurrentState(), S::Advertising) << "until the item-get dialog closes";
}

TEST_F(HomeScreenTest, AVideoThatCannotBeCountedOrWasClosedEarlyGrantsNothing)
{
    MainState::s_PlayedBootEventID = 7;
    struct Case {
        bool rewarded;
        bool cloudFails;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        OpenHome(1);
        vesktest::InstallAdFront(c.rewarded ? device::AdEnding::Watched : device::AdEnding::Skipped);
        UntilInput();
        const int held = M::GetGameItemNum(kBarrier);
        const int left = M::GetMainAdMovieNum();
        const size_t dialogs = opened.size();
        const int shows = device::VideoAdService::ShowCount();
        if (c.cloudFails) {
            vesktest::FailNextWrites(1);
        }
        Click(MainButtonType::MainAdvertise);
        Frames(8);
        EXPECT_EQ(device::VideoAdService::ShowCount(), shows + 1) << "the video was shown";
        EXPECT_EQ(M::GetGameItemNum(kBarrier), held) << c.rewarded;
        EXPECT_EQ(M::GetMainAdMovieNum(), left) << c.rewarded;
        EXPECT_EQ(opened.size(), dialogs) << "no item-get dialog";
        UntilInput();
        EXPECT_EQ(home->CurrentState(), S::MainState);
        engine::Destroy(&home->GetSceneObject());
        Frames(1);
        // Close the network dialog a failed write may have left.
        while (UIDialogManager::Instance()->FrontDialog() != nullptr) {
            UIDialogManager::Instance()->FrontDialog()->SetActive(false);
            engine::Destroy(UIDialogManager::Instance()->FrontDialog());
            Frames(1);
        }
    }
}

// ---- the run start -----------------------------------------------------------------------------

TEST_F(HomeScreenTest, TheCourseSelectHandsCourseAndItemsToTheRunAndTheStagingChangesToRunOnce)
{
    MainState::s_PlayedBootEventID = 7;
    M::AddGameItem(kNoteGain, 2);
    OpenHome(1);
    UntilInput();
    Click(MainButtonType::MainRun);
    Frames(1);
    auto* run = Button<MainRun>(MainButtonType::MainRun);
    auto* select = run->m_Dialog->GetComponent<UIDialogCourseSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(run->Execute({}), MainButtonResponse::None) << "one dialog at a time";
    Frames(40);
    select->Selector(select->SearchCourseItemSelectFromItemId(kNoteGain))->OnIconClick();
    Frames(1);
    select->PressDecide();
    for (int i = 0; i < 600 && home->CurrentState() != S::NextScene; ++i) {
        Frames(1);
    }
    ASSERT_EQ(home->CurrentState(), S::NextScene);
    EXPECT_EQ(Count(S::RunStart), 1);
    const SceneToRun& handed = QX::ZLScene::SceneDataTemporary::SceneToRun();
    EXPECT_EQ(handed.RunCourseId, 10001);
    EXPECT_EQ(handed.UseItems, std::vector<int>{kNoteGain});
    EXPECT_TRUE(screen->SceneChangeRequested());
    // Without the run-start pose the staging is cut short, and the run still
    // starts.
    EXPECT_EQ(screen->StagingSteps().back(), "run start: the run-start pose is missing; the staging is cut short");
}

// ---- the home tutorial ---------------------------------------------------------------------------

TEST_F(HomeScreenTest, TheFirstPendingHomeChapterStartsAloneAndHoldsTheScreenInItsState)
{
    RegisterTutorialTemplates(eng);
    auto* manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
    for (auto done : {Const::TutorialOut::BigStep::FirstLaunchApp_, Const::TutorialOut::BigStep::FirstRunResult_,
                      Const::TutorialOut::BigStep::FirstGacha_}) {
        M::AddTutorialOutData(done, true);
    }
    OpenHome(1);
    Frames(30);
    EXPECT_EQ(Count(S::Tutorial), 1);
    EXPECT_EQ(home->CurrentState(), S::Tutorial);
    EXPECT_TRUE(manager->isTutorialRunning());
    EXPECT_EQ(manager->GetBigStep(), Const::TutorialOut::BigStep::FirstMaintoVeskRank_)
        << "the rank chapter comes before the run chapter";
    EXPECT_FALSE(home->TakesInput() && home->CurrentState() != S::Tutorial);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::MaintoRun_));
}

using SmallStep = Const::TutorialOut::SmallStep;
using BigStep = Const::TutorialOut::BigStep;

// Each home chapter played over the real home screen: the home screen
// starts it, every step's target is tapped through the overlay with a real
// touch, the dialogs the steps wait for are the real ones, and the chapter
// ends saved with the screen taking input again (or leaving, or going on
// with the next chapter, as the chapter's end asks).
class HomeTutorialTest : public HomeScreenTest {
protected:
    tools::GameDriver driver{eng};
    TutorialManager* manager = nullptr;
    std::vector<std::string> trace;

    void SetUp() override
    {
        // Course 10001 also offers an item got in the crystal shop, as the
        // run chapter points at it.
        courseRows[0][5] = json::array({kPower1, kNoteGain, kBarrier, kNoteGain15, 0});
        courseRows[0][6] = json::array({1, 1, 2, 1, 0});
        HomeScreenTest::SetUp();
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        RegisterTutorialTemplates(eng);
        RegisterHomeDialogTemplates(eng);
        RegisterItemGetTemplate(eng);
        RegisterRewardPresentationTemplates(eng);
        TutorialManager::Report = [this](const std::string& l) { trace.push_back(l); };
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        manager->m_GiftGrant = [](int item, int num, bool, std::function<void()> ok, std::function<void()>) {
            M::AddGameItem(item, num);
            ok();
        };
        MainState::s_PlayedBootEventID = 7;
    }
    void TearDown() override
    {
        TutorialManager::Report = nullptr;
        HomeScreenTest::TearDown();
    }
    // The crystal line-up 7 and the packs on sale, read from the cloud.
    void PutLineups(const std::vector<int>& packs) { ASSERT_TRUE(hometest::PutLineups(driver, clock, packs)); }
    void TapAt(engine::Vector2 at)
    {
        driver.TouchDown(0, at);
        driver.Step();
        driver.TouchUp(0);
        driver.Step(2);
    }
    // Waits for the step to have found its objects and to wait for input;
    // then past its set-up waits.
    void StepTo(SmallStep step)
    {
        ASSERT_TRUE(driver.StepUntil([&] { return manager->GetSmallStep() == step; }, 1200))
            << ToString(step) << " (at " << static_cast<int>(manager->GetSmallStep()) << ", "
            << (trace.empty() ? std::string("no trace") : trace.back()) << ")";
        const auto d = TutorialManager::StepSetting(step);
        driver.Step(static_cast<int>((d.m_WaitForSeconds + manager->NextStepWaitSeconds()) * 60.0f) + 90);
        ASSERT_EQ(manager->GetSmallStep(), step) << "the step waits for its input";
    }
    void TapTarget(const std::string& path)
    {
        // A button may show later than its step (the item-get dialog's OK
        // waits for its show time).
        if (engine::FindActiveByHierarchyPath(path) == nullptr) {
            driver.StepUntil([&] { return engine::FindActiveByHierarchyPath(path) != nullptr; }, 600);
            // The overlay lets touches through once the step has found it.
            driver.Step(30);
        }
        engine::SceneObject* o = engine::FindActiveByHierarchyPath(path);
        ASSERT_NE(o, nullptr) << path;
        TapAt(engine::ui::ScreenCenterOf(*o));
    }
};

// Chapter 8 with too few crystals for the low table: at the exchange the
// shortage notice comes up under the overlay and is answered with the
// player's touch; the next step never finds the confirmation, so the
// chapter stops unsaved and the home screen is the player's again.
TEST_F(HomeTutorialTest, AChapterStoppedBehindAShortageLeavesTheHomeScreenUsable)
{
    for (int done = 1; done < static_cast<int>(BigStep::MaintoCrystalShop_); ++done) {
        M::AddTutorialOutData(static_cast<BigStep>(done), true);
    }
    PutLineups({});
    OpenHome(1);
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetBigStep() == BigStep::MaintoCrystalShop_; }, 600));
    for (auto step : {SmallStep::MaintoCrystalShop_Start, SmallStep::MaintoCrystalShop_AttentionCrystalScreenTap,
                      SmallStep::MaintoCrystalShop_AttentionStarTwoButton, SmallStep::MaintoCrystalShop_ModernLowTable,
                      SmallStep::MaintoCrystalShop_AttentionUpPreview}) {
        StepTo(step);
        ASSERT_FALSE(HasFatalFailure());
        const auto d = TutorialManager::StepSetting(step);
        if (d.m_isTouchRaycastFilter) {
            TapAt({-900, 500});
        } else {
            TapTarget(d.m_TargetButtonNameList.back());
        }
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GivesWayToADialog(); }, 300))
        << "the shortage notice; " << ::testing::PrintToString(trace) << ::testing::PrintToString(lines);
    driver.Step(60);
    UIDialogManager* dialogs = UIDialogManager::Instance();
    ASSERT_NE(dialogs->FrontDialog(), nullptr);
    TapTarget(dialogs->FrontDialog()->Name() + "/Frame/Layout/UIDialogButtonOK");
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->isTutorialRunning(); }, 600))
        << (dialogs->FrontDialog() ? dialogs->FrontDialog()->Name() : std::string("no dialog")) << " "
        << ::testing::PrintToString(trace);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::MaintoCrystalShop_));
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "home: tutorial chapter MaintoCrystalShop_ stopped; the screen is free"),
        lines.end());
    // The crystal shop still open behind: its close, then the home's own button.
    driver.Step(30);
    ASSERT_TRUE(home->TakesInput());
}

struct HomeChapter {
    BigStep chapter;
    int heart;
    // After the end: the chapter the screen starts next (0: none), and the
    // scene the screen leaves for ("": it stays and takes input).
    int next;
    const char* leaves;
    // The dialogs in front after the steps, in order.
    std::vector<std::string> dialogs;
    // Items the chapter's dialogs granted: id, count gained.
    std::vector<std::pair<int, int>> gains;
    // For a chapter that starts a run: the course and the items (held one
    // each before) the run is handed.
    int runCourse = 0;
    std::vector<int> runItems = {};
};

class HomeChapterTest : public HomeTutorialTest, public ::testing::WithParamInterface<HomeChapter> {};

TEST_P(HomeChapterTest, TheChapterPlaysOverTheRealScreenWithRealTouchesAndEndsSaved)
{
    const HomeChapter& c = GetParam();
    // Every chapter before it is done, so that the screen starts this one.
    for (int done = 1; done < static_cast<int>(c.chapter); ++done) {
        M::AddTutorialOutData(static_cast<BigStep>(done), true);
    }
    M::SetHeart(c.heart);
    M::AddGameItem(Const::GameItem::CRYSTAL_ITEM_ID, 100);
    PutLineups({});
    ASSERT_EQ(Connection::GetCrystalShopLineupId(), 7);

    for (int id : c.runItems) {
        M::AddGameItem(id, 1);
    }
    std::vector<int> held;
    for (const auto& g : c.gains) {
        held.push_back(M::GetGameItemNum(g.first));
    }
    OpenHome(1);
    // A change of scene ends the home scene's objects.
    const engine::Handle<TutorialManager> liveManager(manager);
    const engine::Handle<MainState> liveHome(home);
    ASSERT_TRUE(driver.StepUntil([&] { return manager->GetBigStep() == c.chapter; }, 600)) << ToString(c.chapter);
    EXPECT_EQ(home->CurrentState(), S::Tutorial);
    const int first = TutorialManager::FirstSmallStep(c.chapter);
    int last = first;
    while (TutorialManager::IsStepOf(c.chapter, last + 1)) {
        ++last;
    }
    std::vector<std::string> opened;
    for (int s = first; s <= last; ++s) {
        const auto step = static_cast<SmallStep>(s);
        const auto d = TutorialManager::StepSetting(step);
        if (step == SmallStep::Main_CheckAgeWait || step == SmallStep::Main2_AppReviewWait) {
            continue; // goes on by its own action
        }
        if (step == SmallStep::Main2_GiftOneMoreGachaTicketWait) {
            // The gift is shown in the real item-get dialog.
            ASSERT_TRUE(driver.StepUntil(
                [] {
                    return engine::FindActiveByHierarchyPath("UIDialogItemGet(Clone)/Frame/Layout/UIDialogButtonOK");
                },
                300));
            driver.Step(60);
            auto* get = UIDialogManager::Instance()->FrontDialog()->GetComponent<UIDialogItemGet>();
            ASSERT_NE(get, nullptr);
            EXPECT_EQ(get->ItemId(), Const::TutorialOut::MAIN_GIFT_ITEM_ID);
            EXPECT_EQ(get->GetNum(), Const::TutorialOut::MAIN_GIFT_NUM);
            TapTarget("UIDialogItemGet(Clone)/Frame/Layout/UIDialogButtonOK");
            continue;
        }
        StepTo(step);
        if (HasFatalFailure()) {
            return;
        }
        if (d.m_isTouchRaycastFilter) {
            TapAt({-900, 500});
        } else if (!d.m_TargetButtonNameList.empty()) {
            // A tap beside the target is taken by the overlay.
            TapAt({-900, 500});
            driver.Step(5);
            ASSERT_EQ(manager->GetSmallStep(), step) << "only the target ends the step";
            TapTarget(d.m_TargetButtonNameList.back());
        }
        driver.Step(2);
        // (The dialog layer ends with the scene when the chapter leaves it.)
        UIDialogManager* dialogs = UIDialogManager::Instance();
        if (engine::SceneObject* front = dialogs ? dialogs->FrontDialog() : nullptr) {
            if (opened.empty() || opened.back() != front->Name()) {
                opened.push_back(front->Name());
            }
        }
    }
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            return M::CheckTutorialOutDataEndFlag(c.chapter) &&
                (!liveManager || liveManager->GetBigStep() != c.chapter);
        },
        900))
        << ToString(c.chapter);
    driver.Step(30);
    if (std::string(c.leaves).empty()) {
        ASSERT_TRUE(liveHome && liveManager);
        EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr) << "every dialog of the chapter closed";
        EXPECT_EQ(static_cast<int>(manager->GetBigStep()), c.next);
        EXPECT_TRUE(home->TakesInput());
        EXPECT_FALSE(screen->SceneChangeRequested());
    } else {
        // The run start's staging plays before the screen leaves.
        const std::string leave = std::string("home: leaves for \"") + c.leaves + "\"";
        ASSERT_TRUE(driver.StepUntil([&] { return std::count(lines.begin(), lines.end(), leave) > 0; }, 900));
        driver.Step(30);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), leave), 1);
    }
    EXPECT_EQ(opened, c.dialogs);
    for (size_t i = 0; i < c.gains.size(); ++i) {
        EXPECT_EQ(M::GetGameItemNum(c.gains[i].first), held[i] + c.gains[i].second) << c.gains[i].first;
    }
    if (c.runCourse != 0) {
        const SceneToRun& handed = QX::ZLScene::SceneDataTemporary::SceneToRun();
        EXPECT_EQ(handed.RunCourseId, c.runCourse);
        EXPECT_EQ(handed.UseItems, c.runItems);
    }
}

INSTANTIATE_TEST_SUITE_P(HomeChapters, HomeChapterTest,
                         ::testing::Values(HomeChapter{BigStep::FirstMaintoVeskRank_,
                                                       0,
                                                       5,
                                                       "",
                                                       {"UIDialogRankRewards(Clone)", "UIDialogItemGet(Clone)",
                                                        "UIDialogRankRewards(Clone)"},
                                                       {{kPower1, 1}}},
                                           // The course select decides on its own course; the
                                           // chapter's end makes the run the tutorial's second.
                                           HomeChapter{BigStep::MaintoRun_,
                                                       0,
                                                       0,
                                                       "Run",
                                                       {"UIDialogCourseSelect(Clone)"},
                                                       {},
                                                       Const::RunCourse::SECOND_TUTORIAL,
                                                       {kNoteGain15}},
                                           HomeChapter{BigStep::ScecondMaintoVeskRank_,
                                                       15,
                                                       8,
                                                       "",
                                                       {"UIDialogRankRewards(Clone)", "UIDialogItemGet(Clone)",
                                                        "UIDialogRankRewards(Clone)"},
                                                       {{kNoteGain, 1}, {kPower1, 0}}},
                                           HomeChapter{BigStep::MaintoCrystalShop_,
                                                       15,
                                                       9,
                                                       "",
                                                       {"UIDialogCrystalShop(Clone)", "UIDialogUseCrystal(Clone)",
                                                        "UIDialogItemGet(Clone)", "UIDialogCrystalShop(Clone)"},
                                                       {{kPower5, 1}, {Const::GameItem::CRYSTAL_ITEM_ID, -30}}},
                                           HomeChapter{BigStep::MaintoRoom_, 15, 0, "Room", {}, {}},
                                           HomeChapter{BigStep::Main_, 15, 12, "", {}, {}},
                                           HomeChapter{BigStep::Main2_, 15, 13, "", {"UIDialogItemGet(Clone)"}, {}}),
                         [](const ::testing::TestParamInfo<HomeChapter>& info) {
                             std::string name = ToString(info.param.chapter);
                             name.pop_back();
                             return name;
                         });

TEST_F(HomeTutorialTest, EachBadgeLightsFromItsDataAndGoesOffOnceSeenOrTaken)
{
    for (int done = 1; done <= 16; ++done) {
        M::AddTutorialOutData(static_cast<BigStep>(done), true);
    }
    M::SetHeart(15); // rank 2: the rewards of ranks 1 and 2 are due
    PutLineups({11});
    OpenHome(1);
    auto* crystal = Button<MainExchangeCristal>(MainButtonType::MainCristal);
    auto* shop = Button<MainShop>(MainButtonType::MainShop);
    auto* level = Button<MainLevel>(MainButtonType::MainLevel);
    auto on = [](MainButtonBase* b) {
        b->ButtonInit();
        return b->m_Badge->GetSceneObject().ActiveSelf();
    };
    EXPECT_TRUE(on(crystal)) << "no Original entry seen";
    EXPECT_TRUE(on(shop)) << "pack 11 not seen";
    EXPECT_TRUE(on(level)) << "rewards due";

    // The rank rewards: off once every reached rank's reward is taken.
    M::AddRewardReceivedRank(1);
    EXPECT_TRUE(on(level)) << "rank 2 still due";
    M::AddRewardReceivedRank(2);
    EXPECT_FALSE(on(level));

    // The crystal shop: each tab shown marks its entries seen.
    auto* shopDialog = OpenDialog<UIDialogCrystalShop>("UIDialogCrystalShop");
    ASSERT_NE(shopDialog, nullptr);
    UntilSelectable(shopDialog);
    EXPECT_EQ(shopDialog->CurrentTab(), 0);
    EXPECT_TRUE(on(crystal)) << "tab 3 not shown yet";
    shopDialog->m_CrystalShopOriginal->GetTabController()->SelectTab(2, false);
    EXPECT_FALSE(on(crystal));

    // The pack shop: a pack shown is seen; a free pack that may still be
    // claimed keeps the badge on.
    auto* first = OpenDialog<UIDialogShop>("UIDialogShop");
    ASSERT_NE(first, nullptr);
    UntilSelectable(first);
    EXPECT_FALSE(on(shop));
    PutLineups({11, 12});
    EXPECT_TRUE(on(shop)) << "pack 12 new";
    auto* packs = OpenDialog<UIDialogShop>("UIDialogShop", {"12"});
    ASSERT_NE(packs, nullptr);
    UntilSelectable(packs);
    EXPECT_EQ(packs->TabPacks(0), (std::vector<int>{11, 12}));
    EXPECT_EQ(packs->CurrentTab(), 0);
    EXPECT_TRUE(on(shop)) << "pack 12 seen but still free to claim";
}

TEST_F(HomeTutorialTest, TheItemGetDialogShowsTheItemAndItsCountBeforeAndAfter)
{
    struct Case {
        std::vector<std::string> args;
        int id, before, got;
        std::vector<std::string> counts;
    };
    const std::vector<Case> cases = {
        {{std::to_string(kPower1), "2", "3"}, kPower1, 2, 3, {"2", "5"}},
        {{std::to_string(kPower1)}, kPower1, 0, 0, {"0", "0"}},
        {{"x", "1y", ""}, -1, 0, 0, {"0", "0"}},
    };
    for (const Case& c : cases) {
        auto* d = OpenDialog<UIDialogItemGet>("UIDialogItemGet", c.args);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ItemId(), c.id);
        EXPECT_EQ(d->BeforeNum(), c.before);
        EXPECT_EQ(d->GetNum(), c.got);
        EXPECT_EQ((std::vector<std::string>{std::to_string(d->HasNum()), std::to_string(d->AddedNum())}), c.counts);
        EXPECT_EQ(d->m_ItemNameText->label().value_or(""), c.id == kPower1 ? "ITEM_NAME_P1" : "");
    }
}

// ---- the buttons' tables --------------------------------------------------------------------------

TEST_F(HomeScreenTest, TheRunGaugeFillsAndTurnsColourAboveTheMaximum)
{
    struct Case {
        int power;
        float fill;
        bool over;
    };
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    auto* run = Button<MainRun>(MainButtonType::MainRun);
    for (const Case c : {Case{6, 0.5f, false}, Case{12, 1.0f, false}, Case{15, 1.0f, true}}) {
        SetPower(c.power);
        run->ButtonInit();
        EXPECT_FLOAT_EQ(run->m_Guage->FillAmount(), c.fill) << c.power;
        const engine::Color want = c.over ? MainRun::OverPowerColor : MainRun::PowerColor;
        EXPECT_FLOAT_EQ(run->m_Guage->GetColor().b, want.b) << c.power;
        EXPECT_EQ(run->m_PowerText->m_args, (std::vector<std::string>{std::to_string(c.power), "12"}));
        EXPECT_EQ(run->m_PowerText->label().value_or(""), "UI_OUTGAME_MAIN_RUN_STAMINA");
    }
}

TEST_F(HomeScreenTest, TheRankShowsOneTwoOrThreeDigitGroupsWithTheOnesInImageZero)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    auto* level = Button<MainLevel>(MainButtonType::MainLevel);
    struct Case {
        int rank;
        const char* group;
        std::vector<std::string> digits; // image 0 first
    };
    const std::vector<Case> cases = {
        {7, "Rank0", {"ui_rank_digit_7"}},
        {12, "Rank00", {"ui_rank_digit_2", "ui_rank_digit_1"}},
        {99, "Rank00", {"ui_rank_digit_9", "ui_rank_digit_9"}},
        {100, "Rank000", {"ui_rank_digit_0", "ui_rank_digit_0", "ui_rank_digit_1"}},
        {123, "Rank000", {"ui_rank_digit_3", "ui_rank_digit_2", "ui_rank_digit_1"}},
    };
    // Hearts are held below the threshold of the rank after the highest open.
    Connection::SetVeskRunkMaxForTesting(149);
    for (const Case& c : cases) {
        M::SetHeart(10 * (c.rank - 1) + 5);
        ASSERT_EQ(M::GetHeart(), 10 * (c.rank - 1) + 5);
        level->ButtonInit();
        for (const auto* g : {&level->m_Rank0, &level->m_Rank00, &level->m_Rank000}) {
            EXPECT_EQ((*g)->ActiveSelf(), (*g)->Name() == c.group) << c.rank << " " << (*g)->Name();
        }
        std::vector<std::string> shown;
        if (c.digits.size() == 1) {
            shown.push_back(level->m_Rank0_Image->Sprite());
        } else if (c.digits.size() == 2) {
            for (const auto& image : level->m_Rank00_Image) {
                shown.push_back(image->Sprite());
            }
        } else {
            for (const auto& image : level->m_Rank000_Image) {
                shown.push_back(image->Sprite());
            }
        }
        EXPECT_EQ(shown, c.digits) << c.rank;
        EXPECT_FLOAT_EQ(level->m_Guage->FillAmount(), 0.5f) << c.rank;
    }
}

TEST_F(HomeScreenTest, TheVideoRewardFollowsTheJapanWeekday)
{
    struct Case {
        int64_t utc;
        int weekday;
    };
    // Japan is UTC+9: Saturday 15:00 UTC is Sunday 00:00 in Japan.
    const std::vector<Case> days = {
        {Unix(2026, 3, 14, 14, 59, 59), 6},
        {Unix(2026, 3, 14, 15, 0, 0), 0},
        {Unix(2026, 3, 15, 15, 0, 0), 1},
        {0, 4},
    };
    for (const Case& c : days) {
        EXPECT_EQ(MainAdvertise::JapanWeekday(c.utc), c.weekday) << c.utc;
    }
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    auto* ad = Button<MainAdvertise>(MainButtonType::MainAdvertise);
    struct Reward {
        int64_t utc;
        int id;
        bool enabled;
    };
    // Sunday, Monday, Tuesday (no such game item), Thursday (no row).
    for (const Reward r :
         {Reward{Unix(2026, 3, 15, 3, 0, 0), kPower1, true}, Reward{Unix(2026, 3, 16, 3, 0, 0), kBarrier, true},
          Reward{Unix(2026, 3, 17, 3, 0, 0), -1, false}}) {
        clock = r.utc;
        ad->ButtonInit();
        EXPECT_EQ(ad->RewardItemID(), r.id) << r.utc;
        EXPECT_EQ(ad->IsEnableButton(), r.enabled) << r.utc;
        EXPECT_EQ(ad->Execute({}), r.enabled ? MainButtonResponse::ShowAdvertise : MainButtonResponse::None);
    }
    clock = Unix(2026, 3, 16, 3, 0, 0);
    ad->ButtonInit();
    EXPECT_EQ(ad->RewardItemID(), kBarrier);
    EXPECT_FALSE(ad->IsEnableButton()) << "once disabled it stays so for the visit";
}

TEST_F(HomeScreenTest, TheShopBannerOpensOnTheFirstPackThatMayStillShow)
{
    auto* banner = engine::Instantiate("UIHomeBannerShop")->GetComponent<MainBanner_Shop>();
    banner->m_ShopItemList = {};
    EXPECT_TRUE(banner->ShopArguments().empty());
    banner->m_ShopItemList = {5, 8};
    EXPECT_EQ(banner->ShopArguments(), std::vector<std::string>{"5"}) << "packs without a limit always show";
}

TEST_F(HomeScreenTest, CloseUpAndRoomButtonsAnswerTheirCodesAndZoomReturnAnswersEvenWhenOff)
{
    MainState::s_PlayedBootEventID = 7;
    OpenHome(1);
    struct Case {
        MainButtonType type;
        MainButtonResponse on;
        MainButtonResponse off;
    };
    for (const Case c :
         {Case{MainButtonType::MainRoom, MainButtonResponse::GotoRoom, MainButtonResponse::None},
          Case{MainButtonType::MainZoom, MainButtonResponse::GotoZoom, MainButtonResponse::None},
          Case{MainButtonType::ZoomAction, MainButtonResponse::ZoomAction, MainButtonResponse::None},
          Case{MainButtonType::ZoomReturn, MainButtonResponse::GotoMain, MainButtonResponse::GotoMain}}) {
        MainButtonBase* b = home->Button(c.type);
        ASSERT_NE(b, nullptr) << ToString(c.type);
        b->SetButtonEnable(true, false);
        EXPECT_EQ(b->Execute({}), c.on) << ToString(c.type);
        b->SetButtonEnable(false, true);
        EXPECT_EQ(b->Execute({}), c.off) << ToString(c.type);
    }
}

// ---- the screen's UI ------------------------------------------------------------------------------

TEST_F(HomeScreenTest, TheScreenOpensEmptyHandedAndASlideWithAJumpyFrameRateLandsExactly)
{
    QX::ZLScene::SceneDataTemporary::SceneToRun().SetCourseId(10002);
    QX::ZLScene::SceneDataTemporary::SceneToRun().AddItem(kBarrier);
    MainState::s_PlayedBootEventID = 7;
    MainNetworkState::loggedIn = [] { return false; };
    OpenHome(1);
    EXPECT_EQ(QX::ZLScene::SceneDataTemporary::SceneToRun().RunCourseId, 0);
    EXPECT_TRUE(QX::ZLScene::SceneDataTemporary::SceneToRun().UseItems.empty());
    EXPECT_FALSE(screen->m_MainCanvas->Enabled());
    EXPECT_FALSE(screen->m_ZoomCanvas->Enabled());
    EXPECT_FALSE(screen->m_EventCanvas->Enabled());
    for (float dt : {0.03f, 0.3f, 0.01f}) {
        eng.Step(dt);
    }
    EXPECT_EQ(screen->m_MoveMainRootTop->LocalPosition().y, 500.0f) << "outside until the first slide-in";
    auto slide = screen->MainUIMoveProcess(false, {});
    for (float dt : {0.05f, 0.33f, 0.2f}) {
        eng.Step(dt);
    }
    EXPECT_TRUE(screen->m_MainCanvas->Enabled());
    EXPECT_EQ(screen->m_MoveMainRootTop->LocalPosition().y, 0.0f);
    EXPECT_EQ(screen->m_MoveMainRootBottom->LocalPosition().y, 0.0f);
    EXPECT_EQ(screen->m_MoveMainRootLeft->LocalPosition().x, 0.0f);
}

// ---- artist events, the boot action and the close-up ------------------------------------
// Played over the real home screen with the real fades: an artist event's
// effect waits for its tap prompt, the artist acts (its voice lasts
// kVoice seconds unless cut), the reward dialog opens, then the next event
// or the way back.

constexpr float kVoice = 2.0f;

class HomeEventsTest : public HomeScreenTest {
protected:
    RoomCharacter* vesk = nullptr;

    void SetUp() override
    {
        // Events 21 (priority 1) and 22 (priority 5), each with an action;
        // 23 without one.
        tables["MasterVeskEvent"] = {
            Table({"ID", "VeskVoice", "VeskActionAnimator", "VeskEffect", "VeskEffectUI", "VeskEffectSEBundle",
                   "VeskEffectSEName", "StagingTime", "Priority", "Item", "GetNum"},
                  json::array({{21, "V21", "Anim/E21", "Effect/Event/Confetti", kArtistEventStagingUI, "Event_SE",
                                "Fan", 0, 1, kPower1, 2},
                               {22, "V22", "Anim/E22", "Effect/Event/Confetti", kArtistEventStagingUI, "Event_SE",
                                "Fan", 3, 5, kBarrier, 1},
                               {23, "V23", "", "", kArtistEventStagingUI, "", "", 0, 0, kNoteGain, 4}}))};
        // The outfit worn from the start, so the artist has its model and
        // the room's controllers.
        clothTable = Table({"ID", "Address", "Param1"}, json::array({{601000001, "Cloth/601000001", "Walk_Default"}}));
        withRoomContent = true;
        for (const char* key : {"Anim/E21", "Anim/E22", "A7", "A9", "Z1", "Z2", "Z3"}) {
            content.emplace_back(key, "AnimatorOverrideController");
            content.emplace_back(std::string(key) + "_head", "AnimatorOverrideController");
        }
        HomeScreenTest::SetUp();
        RegisterResidentTemplates(eng);
        auto* fade = engine::CreateObject("FadeController")->AddComponent<QX::ZLFade::FadeController>();
        fade->m_Default.m_Order = QX::ZLFade::FadeController::OrderType::Front;
        auto* panels = engine::CreateObject("RegisterFadePanel")->AddComponent<QX::ZLFade::RegisterFadePanel>();
        panels->m_ListFadeIn.push_back({"", "FadeInPanel"});
        panels->m_ListFadeOut.push_back({"", "FadeOutPanel"});
        Frames(1);
    }

    // The server lists `ids` as today's events (none seen yet).
    void ListEvents(const std::vector<int>& ids)
    {
        const int64_t now = clock;
        vesktest::CloudStore().SetClock(now);
        QX::ZLUtil::DateTimeUtility::SetServerTime(now);
        int n = 0;
        for (int id : ids) {
            vesktest::CloudStore().Put({"vesk_event", "e" + std::to_string(n++)},
                                       {{"app_ver", 10700},
                                        {"data_ver", 1},
                                        {"event_id", id},
                                        {"start_time", 20260101000000},
                                        {"end_time", 20371231235959}});
        }
        bool done = false;
        auto read = Connection::GetVeskEvent([&done](const ConnectionResponse&) { done = true; },
                                             [&done](const ConnectionResponse&) { done = true; });
        for (int i = 0; i < 10 && !done; ++i) {
            Frames(1);
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(Connection::GetVeskEventList().size(), ids.size());
    }

    void Open()
    {
        OpenHome(1);
        vesk = RoomFramework::Instance()->Character();
        ASSERT_NE(vesk, nullptr);
        vesk->m_VoiceStartWait = kVoice;
    }
    bool Said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool SaidPrefix(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Steps until `done` holds; the seconds it took (fails after `max`).
    float Until(const std::function<bool()>& done, float max = 30.0f)
    {
        float t = 0.0f;
        while (!done() && t < max) {
            Frames(1);
            t += kDt;
        }
        EXPECT_TRUE(done()) << "not within " << max << " s; state " << static_cast<int>(home->CurrentState());
        return t;
    }
    // The staging screen's tap prompt, once it is shown.
    QX::ZLUI::TouchButton* TapPrompt() const
    {
        engine::Transform* ui = screen->EventCanvas()->GetTransform().Find(std::string(kArtistEventStagingUI) +
                                                                           "(Clone)");
        engine::Transform* tap = ui ? ui->Find("VeskEventTapButton") : nullptr;
        return tap ? tap->GetSceneObject().GetComponent<QX::ZLUI::TouchButton>() : nullptr;
    }
    void TapThePrompt()
    {
        Until([this] { return TapPrompt() != nullptr; });
        ASSERT_NE(TapPrompt(), nullptr);
        TapPrompt()->OnPointerClick(engine::ui::PointerEventData{});
        Frames(1);
    }
    bool ZoomCamera() const { return screen->m_ZoomScreenCamera->ActiveSelf(); }
    // Back on the free screen, taking clicks.
    void UntilFreeScreen()
    {
        Until([this] { return home->CurrentState() == S::MainState && home->TakesInput(); }, 10.0f);
    }
};

TEST_F(HomeEventsTest, TwoArtistEventsPlayInPriorityOrderWithTheirRewardsAndNoBootActionFollows)
{
    ListEvents({21, 22});
    Open();
    const int barrierBefore = M::GetGameItemNum(kBarrier);
    const int powerBefore = M::GetGameItemNum(kPower1);

    // The higher priority first: its effect waits for the tap however long.
    Until([this] { return Said("home: artist event 22: effect (staging 3.0 s); waits for a tap"); });
    EXPECT_TRUE(ZoomCamera());
    EXPECT_TRUE(RoomFramework::Instance()->IsMainZoomMode());
    Frames(300);
    EXPECT_EQ(vesk->LastVoice(), "") << "no action before the tap";
    TapThePrompt();
    Until([this] { return FrontDialog() == "UIDialogItemGet(Clone)"; });
    EXPECT_EQ(vesk->LastVoice(), "V22");
    EXPECT_FALSE(vesk->LastVoiceCut());
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().second,
              (std::vector<std::string>{std::to_string(kBarrier), std::to_string(barrierBefore), "1"}));
    EXPECT_EQ(M::GetGameItemNum(kBarrier), barrierBefore + 1);
    CloseFront();

    // The second event is staged in the close-up after a fade-out and in.
    Until([this] { return Said("home: artist event 21: effect (staging 1.5 s); waits for a tap"); });
    EXPECT_TRUE(ZoomCamera());
    TapThePrompt();
    Until([this] { return FrontDialog() == "UIDialogItemGet(Clone)"; });
    EXPECT_EQ(opened.back().second,
              (std::vector<std::string>{std::to_string(kPower1), std::to_string(powerBefore), "2"}));
    EXPECT_EQ(M::GetGameItemNum(kPower1), powerBefore + 2);
    CloseFront();

    UntilInput(300);
    const std::vector<S> expected = {S::Init, S::Network, S::Prepare, S::VeskEvent, S::MainState};
    EXPECT_EQ(home->EnteredStates(), expected) << "no boot action in this app run";
    EXPECT_EQ(MainState::s_PlayedBootEventID, Const::Main::BootEvent::ShownVeskEventID);
    EXPECT_FALSE(ZoomCamera());
    EXPECT_FALSE(RoomFramework::Instance()->IsMainZoomMode());
    EXPECT_TRUE(home->m_VeskEventList.empty());
    EXPECT_EQ(vesktest::StatusDocument()["vesk_event"], json::array({22, 21})) << "both reported as seen";
}

TEST_F(HomeEventsTest, AnEventThatCannotBeReportedShowsNoRewardAndTheFlowGoesOn)
{
    ListEvents({22});
    Open();
    TapThePrompt();
    vesktest::FailNextWrites(1);
    Until([this] { return SaidPrefix("home: artist event 22 could not be reported"); });
    EXPECT_NE(FrontDialog(), "UIDialogItemGet(Clone)");
    UntilInput(300);
    EXPECT_EQ(home->CurrentState(), S::MainState);
    EXPECT_TRUE(home->m_VeskEventList.empty()) << "it left this visit's list";
}

TEST_F(HomeEventsTest, AnEventWithoutATapPromptOrRewardDialogDoesNotHoldTheScreen)
{
    eng.UnregisterTemplate(kArtistEventStagingUI);
    eng.UnregisterTemplate("UIDialogItemGet");
    const int before = M::GetGameItemNum(kBarrier);
    ListEvents({22});
    Open();
    Until([this] { return SaidPrefix("home: artist event 22: no tap prompt"); });
    UntilInput(600);
    EXPECT_EQ(vesk->LastVoice(), "V22") << "the action played without a tap";
    EXPECT_EQ(M::GetGameItemNum(kBarrier), before + 1) << "the reward was granted";
    EXPECT_EQ(home->CurrentState(), S::MainState);
}

TEST_F(HomeEventsTest, AnEventWithoutAnActionGoesStraightToItsReward)
{
    ListEvents({23});
    Open();
    TapThePrompt();
    Until([this] { return FrontDialog() == "UIDialogItemGet(Clone)"; }, 1.0f);
    EXPECT_EQ(vesk->LastVoice(), "");
}

// A tap on the close-up area during the action of an artist event or of a
// boot action cuts the voice; the flow goes on as after a finished action.
TEST_F(HomeEventsTest, ATapDuringAnEventsOrBootActionsActionCutsItsVoice)
{
    // The boot action first: the artist event's listing stays for the app run.
    for (bool artistEvent : {false, true}) {
        SCOPED_TRACE(artistEvent ? "artist event" : "boot action");
        if (artistEvent) {
            ListEvents({22});
        }
        Open();
        vesk->m_VoiceStartWait = 30.0f;
        if (artistEvent) {
            TapThePrompt();
        }
        Until([this] { return vesk->IsDuringVoice(); });
        Frames(30);
        Click(MainButtonType::ZoomAction);
        const float took = Until([this] { return !vesk->IsDuringVoice(); }, 1.0f);
        EXPECT_LT(took, 0.1f);
        EXPECT_TRUE(vesk->LastVoiceCut());
        if (artistEvent) {
            Until([this] { return FrontDialog() == "UIDialogItemGet(Clone)"; }, 2.0f);
            ASSERT_EQ(FrontDialog(), "UIDialogItemGet(Clone)");
            CloseFront();
        }
        UntilInput(300);
        EXPECT_EQ(home->CurrentState(), S::MainState);
        EXPECT_FALSE(vesk->IsOverridden()) << "the artist is restored";
        if (!artistEvent) {
            EXPECT_TRUE(MainState::s_PlayedBootEventID == 7 || MainState::s_PlayedBootEventID == 9);
        }
        // The next case starts over.
        for (engine::SceneObject* root : eng.ActiveScene()->RootObjects()) {
            if (root->Name() == "Main" || root->Name() == "RoomFramework") {
                engine::Destroy(root);
            }
        }
        Frames(1);
        lines.clear();
        MainState::s_PlayedBootEventID = -1;
    }
}

// The stop request is cleared when the action starts, not once its voice has
// begun: a tap during the lead-in still cuts the voice.
TEST_F(HomeEventsTest, ATapDuringTheLeadInStillCutsTheVoice)
{
    Open();
    vesk->m_VoiceStartWait = 30.0f;
    Until([this] { return SaidPrefix("home: action A"); });
    ASSERT_FALSE(vesk->IsDuringVoice()) << "still in the lead-in";
    Click(MainButtonType::ZoomAction);
    const float took = Until([this] { return vesk->LastVoiceCut(); }, 2.0f);
    EXPECT_LT(took, 1.0f);
    UntilInput(300);
    EXPECT_FALSE(Said("home: the action did not stop within 10 s; given up"));
}

TEST_F(HomeEventsTest, AStopTheActionNeverConfirmsIsGivenUpAfter10Seconds)
{
    Open();
    Until([this] { return SaidPrefix("home: action A"); });
    // The lead-in never reaches the reaction within the wait: the artist's
    // animator stands still.
    ASSERT_NE(vesk->BodyAnimator(), nullptr);
    vesk->BodyAnimator()->SetSpeed(0.0f);
    Frames(10);
    Click(MainButtonType::ZoomAction);
    Frames(1);
    ASSERT_TRUE(Said("home: tap; the action is asked to stop"));
    const float took = Until([this] { return Said("home: the action did not stop within 10 s; given up"); }, 12.0f);
    EXPECT_GT(took, 9.9f);
    EXPECT_LT(took, 10.2f);
    UntilInput(300);
    EXPECT_FALSE(screen->IsCharacterActionRunning()) << "the given-up action was stopped";
}

TEST_F(HomeEventsTest, TheBootActionPlaysOncePerAppRun)
{
    Open();
    UntilInput(600);
    ASSERT_EQ(Count(S::BootEvent), 1);
    EXPECT_TRUE(vesk->LastVoice() == "V7" || vesk->LastVoice() == "V9") << vesk->LastVoice();
    const int played = MainState::s_PlayedBootEventID;
    EXPECT_EQ("V" + std::to_string(played), vesk->LastVoice());
    // The screen opens again in the same app run.
    SceneController::loadedSceneEvent.Invoke("Main", "Run");
    UntilInput(600);
    EXPECT_EQ(Count(S::BootEvent), 1);
    EXPECT_EQ(MainState::s_PlayedBootEventID, played);
}

// ---- the close-up -----------------------------------------------------------------------

class HomeCloseUpTest : public HomeEventsTest {
protected:
    // Action starts and ends, in seconds since the close-up was asked for.
    struct Played {
        int id;
        float start;
        float end;
    };
    std::vector<Played> played;
    float now = 0.0f;

    void SetUp() override
    {
        HomeEventsTest::SetUp();
        MainState::s_PlayedBootEventID = 7;
    }
    void Zoom(json rows)
    {
        tables["MasterZoomEvent"] = {Table({"ID", "VeskVoice", "VeskActionAnimator", "Trigger"}, rows)};
    }
    void EnterCloseUp()
    {
        Open();
        UntilInput(300);
        Click(MainButtonType::MainZoom);
        played.clear();
        now = 0.0f;
    }
    // Steps `seconds`, noting each action of the artist.
    void Watch(float seconds)
    {
        bool running = screen->IsCharacterActionRunning();
        for (float t = 0.0f; t < seconds; t += kDt) {
            Frames(1);
            now += kDt;
            const bool r = screen->IsCharacterActionRunning();
            if (r && !running) {
                played.push_back({std::stoi(vesk->LastVoice().empty() ? "0" : vesk->LastVoice().substr(1)), now, -1});
            } else if (!r && running && !played.empty()) {
                played.back().end = now;
            }
            running = r;
        }
    }
};

// Two default rows: a draw that may repeat the previous one would repeat
// half the time.
class HomeCloseUpTableTest : public HomeCloseUpTest {
protected:
    void SetUp() override
    {
        Zoom(json::array({{1, "V1", "Z1", 0}, {2, "V2", "Z2", 0}}));
        HomeCloseUpTest::SetUp();
    }
};

TEST_F(HomeCloseUpTableTest, WithoutTapsTheArtistActsOnceTheUISlidInThenEvery3SecondsAfterAnActionEnds)
{
    EnterCloseUp();
    Watch(20.0f);
    ASSERT_GE(played.size(), 3u);
    // Fade-out 0.5 s, slides 0.4 s each, fade-in 0.5 s, then the close-up's
    // own slide: the first action starts on the first idle frame after it.
    EXPECT_LT(played[0].start, 2.5f);
    for (size_t i = 1; i < played.size(); ++i) {
        ASSERT_GT(played[i - 1].end, 0.0f);
        // The automatic tap acts on the next frame and the action's content
        // loads again: a few frames on top of the 3 s.
        EXPECT_NEAR(played[i].start - played[i - 1].end, 3.0f, 0.1f) << "action " << i;
    }
    EXPECT_NEAR(played[0].end - played[0].start, kVoice + 0.5f, 0.1f) << "lead-in, voice, lead-out";
}

TEST_F(HomeCloseUpTableTest, TwoTapActionsInARowNeverRepeatTheSameRow)
{
    EnterCloseUp();
    Watch(2.5f);
    for (int i = 0; i < 12; ++i) {
        // A tap during an action cuts it; the next tap draws again.
        Click(MainButtonType::ZoomAction);
        Watch(0.6f);
        Click(MainButtonType::ZoomAction);
        Watch(0.7f);
    }
    ASSERT_GE(played.size(), 8u);
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i].id, played[i - 1].id) << "action " << i;
    }
}

TEST_F(HomeCloseUpTableTest, ReturnDuringAnActionFadesAtOnceButSwitchesCamerasOnlyOnceTheActionEnded)
{
    EnterCloseUp();
    Watch(2.5f);
    ASSERT_TRUE(screen->IsCharacterActionRunning());
    auto* back = Button<MainButtonBase>(MainButtonType::ZoomReturn);
    EXPECT_TRUE(back->IsEnableButton()) << "the return button looks enabled while input is taken";
    Click(MainButtonType::ZoomReturn);
    Frames(1);
    EXPECT_TRUE(QX::ZLFade::FadeController::IsFadeOut()) << "the fade-out starts at once";
    EXPECT_FALSE(back->IsEnableButton());
    EXPECT_TRUE(vesk->LastVoiceCut());
    // The action still plays its lead-out; the cameras wait for it.
    EXPECT_TRUE(screen->IsCharacterActionRunning());
    EXPECT_TRUE(ZoomCamera());
    Until([this] { return !screen->IsCharacterActionRunning(); }, 1.0f);
    Until([this] { return !ZoomCamera(); }, 2.0f);
    UntilFreeScreen();
    EXPECT_EQ(home->CurrentState(), S::MainState);
    EXPECT_FALSE(RoomFramework::Instance()->IsMainZoomMode());
}

TEST_F(HomeCloseUpTableTest, AnAnswerTheCloseUpDoesNotHandleIsReportedAndInputStaysOn)
{
    EnterCloseUp();
    Until([this] { return home->TakesInput(); }, 3.0f);
    home->m_ZoomActionInterval = 1000.0f;
    Watch(3.0f);
    Click(MainButtonType::MainRoom);
    Frames(1);
    EXPECT_TRUE(Said("home: invalid MainButtonResponse[ZoomControlState]:GotoRoom"));
    EXPECT_TRUE(home->TakesInput());
    EXPECT_EQ(home->CurrentState(), S::ZoomState);
}

class HomeCloseUpEmptyTest : public HomeCloseUpTest {};

TEST_F(HomeCloseUpEmptyTest, AnEmptyTapListPlaysNothingAndTheReturnButtonStillWorks)
{
    EnterCloseUp();
    Watch(8.0f);
    Click(MainButtonType::ZoomAction);
    Watch(1.0f);
    EXPECT_TRUE(played.empty());
    Click(MainButtonType::ZoomReturn);
    UntilFreeScreen();
    EXPECT_EQ(home->CurrentState(), S::MainState);
}
} // namespace
