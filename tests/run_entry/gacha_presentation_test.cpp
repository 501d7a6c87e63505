// The gacha's screens in scaled time: the appearance's length and its skip,
// the white fades, the list's line-up, tap and Next, the piece-get screen's
// skip (the hearts stay), the result's way back to "Main" and the one more
// draw, once per run, by ticket or by video.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/scene_controller.h"
#include "device/trell_ads_manager.h"
#include "platform/os/file_system.h"
#include "run_entry/ui_dialog_use_game_item.h"
#include "save/save_data_utility.h"
#include "tests/run_entry/gacha_scene_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"

namespace gacha_presentation_test {

using namespace gachatest;
using gachatest::kDt; // not the course-select fixture's, which a batch neighbour may bring in

using GachaPresentationTest = gachatest::GachaSceneFixture;

// ---------------------------------------------------------------- appearance and fades

TEST_F(GachaPresentationTest, TheAppearanceRunsItsWaitsCountDownAndLastEffectThenAWhiteFade)
{
    Open(300);
    StepUntil(Mode::GachaAppearance, 1.0f);
    // 3 s of the 3D scene, 1 s before the count, 3 s of count-down, the last
    // point's 0.5 s flight and 0.5 s of last effect.
    const float shown = StepUntil(Mode::WhiteOut, 20.0f);
    EXPECT_NEAR(shown, 8.0f, 0.1f);
    // Each half of the white fade takes 0.25 s.
    EXPECT_NEAR(StepUntil(Mode::WhiteIn, 2.0f), 0.25f, 0.03f);
    EXPECT_NEAR(StepUntil(Mode::GachaList, 2.0f), 0.25f, 0.03f);
    EXPECT_FALSE(root->IsWhiteFadeShown());
}

TEST_F(GachaPresentationTest, TheCountDownShootsAPointEveryFifthOfASecondAndEndsAtZero)
{
    Open(300);
    StepUntil(Mode::GachaAppearance, 1.0f);
    auto* appearance = Screen<GachaAppearance>();
    ASSERT_NE(appearance, nullptr);
    while (appearance->GetMode() != GachaAppearance::Mode::MovePoint)
        Frame(kDt);
    EXPECT_EQ(appearance->ShownNoteNum(), 300);
    for (int i = 0; i < 90; ++i)
        Frame(kDt);
    EXPECT_NEAR(appearance->ShownNoteNum(), 150, 3);
    while (appearance->GetMode() == GachaAppearance::Mode::MovePoint)
        Frame(kDt);
    EXPECT_EQ(appearance->ShownNoteNum(), 0);
    EXPECT_NEAR(appearance->PointsShot(), 15, 1);
}

TEST_F(GachaPresentationTest, SkipEndsTheAppearanceAtOnceAndTwiceDoesNothing)
{
    Open(300);
    StepUntil(Mode::GachaAppearance, 1.0f);
    EXPECT_TRUE(root->IsSkipShown());
    for (int i = 0; i < 30; ++i)
        Frame(kDt);
    root->RequestSkip();
    Frame(kDt);
    EXPECT_EQ(root->GetMode(), Mode::WhiteOut);
    EXPECT_FALSE(root->IsSkipShown());
    auto* appearance = Screen<GachaAppearance>();
    ASSERT_NE(appearance, nullptr);
    EXPECT_FALSE(appearance->DoSkip());
}

// ---------------------------------------------------------------- list

TEST_F(GachaPresentationTest, TheListLinesUpOneBoxAFifthOfASecondAndNextFlashesThenRemovesTheRings)
{
    Open(500);
    StepUntil(Mode::GachaList, 20.0f, true);
    auto* list = Screen<GachaList>();
    ASSERT_NE(list, nullptr);
    // Next is refused during the line-up.
    root->RequestNext();
    Frame(kDt);
    EXPECT_EQ(list->GetMode(), GachaList::Mode::FirstWait);
    float t = kDt;
    while (list->GetMode() != GachaList::Mode::Normal && t < 5.0f) {
        Frame(kDt);
        t += kDt;
    }
    EXPECT_EQ(list->ShownBoxNum(), 5);
    EXPECT_NEAR(t, 0.1f + 0.2f * 6, 0.1f);
    EXPECT_TRUE(root->IsNextShown());
    root->RequestNext();
    Frame(kDt);
    EXPECT_EQ(list->GetMode(), GachaList::Mode::Flash);
    // 1.5 s of flash and 1 s of ring removal, then the white fade.
    EXPECT_NEAR(StepUntil(Mode::WhiteOut, 5.0f), 2.5f, 0.05f);
}

TEST_F(GachaPresentationTest, ATapDuringTheLineUpShowsEveryBoxAtOnce)
{
    Open(900);
    StepUntil(Mode::GachaList, 20.0f, true);
    auto* list = Screen<GachaList>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 12; ++i)
        Frame(kDt);
    ASSERT_EQ(list->GetMode(), GachaList::Mode::Appearance);
    EXPECT_LT(list->ShownBoxNum(), 9);
    list->Tap();
    Frame(kDt);
    EXPECT_EQ(list->ShownBoxNum(), 9);
    Frame(kDt);
    EXPECT_EQ(list->GetMode(), GachaList::Mode::Normal);
}

TEST_F(GachaPresentationTest, ADrawOfCrystalsOnlyGoesFromTheListToTheResult)
{
    Open(200);
    StepUntil(Mode::GachaList, 20.0f, true);
    float t = 0.0f;
    bool sawPieceGet = false;
    while (root->GetMode() != Mode::GachaResult && t < 20.0f) {
        root->RequestNext();
        Frame(kDt);
        t += kDt;
        sawPieceGet = sawPieceGet || root->GetMode() == Mode::GachaPieceGet;
    }
    EXPECT_EQ(root->GetMode(), Mode::GachaResult);
    EXPECT_FALSE(sawPieceGet);
}

// ---------------------------------------------------------------- piece-get

class GachaPieceGetTest : public GachaPresentationTest {
protected:
    void SetUp() override
    {
        GachaPresentationTest::SetUp();
        // Every box is the lamp by 10 pieces: one level a box.
        lineUp = json::array({Row(1, 1, 0, kLamp, 10)});
    }
};

TEST_F(GachaPieceGetTest, EachItemTakesItsTimedStepsAndALevelUpWaitsForNext)
{
    Open(100);
    StepUntil(Mode::GachaPieceGet, 30.0f, true, true);
    auto* pieceGet = Screen<GachaPieceGet>();
    ASSERT_NE(pieceGet, nullptr);
    // Ring 0.8, ring-to-icon 0.9, flash 0.5, name 0.3, count 0.3, item name 3.
    float t = 0.0f;
    while (pieceGet->GetMode() != GachaPieceGet::Mode::WhiteOut && t < 10.0f) {
        Frame(kDt);
        t += kDt;
    }
    EXPECT_NEAR(t, 5.8f, 0.1f);
    while (pieceGet->GetMode() != GachaPieceGet::Mode::ShowCompleteRotation && t < 20.0f) {
        Frame(kDt);
        t += kDt;
    }
    ASSERT_EQ(pieceGet->GetMode(), GachaPieceGet::Mode::ShowCompleteRotation);
    for (int i = 0; i < 120; ++i)
        Frame(kDt);
    EXPECT_EQ(pieceGet->GetMode(), GachaPieceGet::Mode::ShowCompleteRotation);
    root->RequestNext();
    Frame(kDt);
    Frame(kDt);
    EXPECT_NE(root->GetMode(), Mode::GachaPieceGet);
}

TEST_F(GachaPieceGetTest, ATouchDuringTheRingJumpsToTheItemName)
{
    Open(100);
    StepUntil(Mode::GachaPieceGet, 30.0f, true, true);
    auto* pieceGet = Screen<GachaPieceGet>();
    ASSERT_NE(pieceGet, nullptr);
    ASSERT_EQ(pieceGet->GetMode(), GachaPieceGet::Mode::RingZoomIn);
    pieceGet->Tap();
    Frame(kDt);
    EXPECT_EQ(pieceGet->GetMode(), GachaPieceGet::Mode::ShowItemName);
}

struct SkipCase {
    const char* name;
    bool skip;
};

class GachaPieceGetSkip : public GachaPieceGetTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GachaPieceGetSkip, TheHeartsOfEveryLevelUpAreKeptWhetherTheScreenIsSkippedOrWatched)
{
    // Three boxes of 10 take a new lamp to level 3: 0 + 300 + 600 hearts.
    Open(300);
    StepUntil(Mode::GachaPieceGet, 30.0f, true, true);
    if (GetParam().skip) {
        root->RequestSkip();
        Frame(kDt);
        EXPECT_EQ(root->GetMode(), Mode::WhiteOut);
    }
    float t = 0.0f;
    int rankUps = 0;
    while (root->GetMode() != Mode::GachaResult && t < 120.0f) {
        if (auto* pieceGet = Screen<GachaPieceGet>())
            pieceGet->Tap();
        if (root->GetMode() == Mode::GachaPieceGet)
            root->RequestNext();
        // The rank-up dialog of a shown level-up waits for its OK.
        engine::SceneObject* front = QX::ZLDialog::UIDialogManager::Instance()->FrontDialog();
        auto* ok = front ? front->GetComponent<QX::ZLDialog::UIDialogNormalOK>() : nullptr;
        if (ok && ok->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select) {
            rankUps += front->Name() == "UIDialogRankUp(Clone)";
            ok->SelectDecide();
        }
        Frame(kDt);
        t += kDt;
    }
    ASSERT_EQ(root->GetMode(), Mode::GachaResult);
    // Rank 1 to 2 at 300 hearts, 2 to 5 at 900: one dialog each when shown.
    EXPECT_EQ(rankUps, GetParam().skip ? 0 : 2);
    Reload();
    EXPECT_EQ(M::GetHeart(), 900);
}

INSTANTIATE_TEST_SUITE_P(Screen, GachaPieceGetSkip,
                         ::testing::Values(SkipCase{"Skipped", true}, SkipCase{"Watched", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- result and one more draw

TEST_F(GachaPresentationTest, NextOnTheResultGoesBackToMainAndWritesNothingMore)
{
    Open(300);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GrantedCrystalNum(), root->m_Applied.m_GrantedCrystalNum);
    const int events = GachaEvents();
    root->RequestNext();
    Frame(kDt);
    EXPECT_EQ(root->GetMode(), Mode::End);
    EXPECT_EQ(GachaRoot::LastRequestedScene, "Main");
    EXPECT_EQ(GachaEvents(), events);
    Reload();
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1);
}

TEST_F(GachaPresentationTest, TheWayOutWaitsForABusySceneControllerInsteadOfBeingDropped)
{
    eng.RegisterScene("Main", [](engine::Scene&) {});
    eng.RegisterScene("Extra", [](engine::Scene&) {});
    engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
    Open(300);
    ToResult();
    // Another load still runs when the player presses Next.
    QX::ZLScene::SceneController::LoadScene("Extra");
    ASSERT_TRUE(QX::ZLScene::SceneController::IsBusy());
    root->RequestNext();
    for (int i = 0; i < 600 && (eng.ActiveScene() == nullptr || eng.ActiveScene()->Name() != "Main"); ++i) {
        Frame(kDt);
    }
    ASSERT_NE(eng.ActiveScene(), nullptr);
    EXPECT_EQ(eng.ActiveScene()->Name(), "Main") << "the change to \"Main\" was dropped";
}

TEST_F(GachaPresentationTest, OneMoreDrawByTicketUsesOneTicketAndRelaysToTheGachaOncePerRun)
{
    Open(300);
    M::AddGameItem(kTicket, 2);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->FooterLabel(), "UI_OUTGAME_GACHA_ONE_MORE_TEXT");
    // No keeps the ticket and the screen.
    EXPECT_TRUE(result->OnClickOneMoreGacha());
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::ShowDialog);
    Answer("UIDialogUseGameItem", false);
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::Normal);
    EXPECT_EQ(M::GetGameItemNum(kTicket), 2);
    // Yes spends one and relays.
    EXPECT_TRUE(result->OnClickOneMoreGacha());
    Answer("UIDialogUseGameItem", true);
    for (int i = 0; i < 5 && root->GetMode() != Mode::End; ++i)
        Frame(kDt);
    EXPECT_EQ(root->GetMode(), Mode::End);
    EXPECT_EQ(GachaRoot::LastRequestedScene, "JumpScene");
    EXPECT_TRUE(GachaRoot::DoneOnceOneMore);
    EXPECT_EQ(M::GetGameItemNum(kTicket), 1);
    // On the file, in one write: the ticket spent and the draw it pays for.
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kTicket), 1);
    ASSERT_TRUE(GachaRoot::SavedPendingDraw());
    EXPECT_EQ(GachaRoot::SavedPendingDraw()->m_Serial, 2);
    EXPECT_EQ(GachaRoot::SavedPendingDraw()->m_NotesNum, 300);

    // The repeated scene draws the same boxes again and offers no more.
    root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
    ToResult();
    EXPECT_EQ(root->m_BoxInfoList.size(), 3u);
    Reload();
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 2);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
    result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->FooterLabel(), "UI_OUTGAME_GACHA_ONE_MORE_DONT_TEXT");
    EXPECT_FALSE(result->OnClickOneMoreGacha());
    EXPECT_FALSE(result->OnClickVideo());
    ASSERT_TRUE(result->m_ButtonInfoVideo.m_TouchButton);
    EXPECT_EQ(result->m_ButtonInfoVideo.m_TouchButton->GetTouchButtonAction()->GetState(),
              QX::ZLUI::TouchButtonAction::State::Disable)
        << "no more draws: the video button is off";
    EXPECT_EQ(M::GetGameItemNum(kTicket), 1);
}

TEST_F(GachaPresentationTest, AOneMoreDrawWhoseSaveFailsKeepsTheTicketAndTellsThePlayer)
{
    Open(300);
    M::AddGameItem(kTicket, 2);
    ToResult();
    const std::string path = M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension);
    const auto before = os::FileSystem::ReadAllBytes(path);
    ASSERT_TRUE(before);
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->OnClickOneMoreGacha());
    auto* confirm = FrontDialog<QX::ZLDialog::UIDialogNormalYN>("UIDialogUseGameItem");
    ASSERT_NE(confirm, nullptr);
    // The save of the spend is the next file written: it fails half-way.
    os::FileSystem::FailNthWriteForTesting(1);
    confirm->SelectYes();
    confirm->SelectDecide();
    auto* notice = FrontDialog<QX::ZLDialog::UIDialogNormalOK>("UIDialogTrellNormalOK");
    os::FileSystem::FailNthWriteForTesting(0);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetDialogParams()->m_TitleMesKey, "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER");
    EXPECT_EQ(notice->GetDialogParams()->m_MessageKey, "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT");
    EXPECT_EQ(M::GetGameItemNum(kTicket), 2);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
    EXPECT_NE(GachaRoot::LastRequestedScene, "JumpScene");
    EXPECT_GT(QX::ZLSaveData::SaveDataUtility::FailedSaveCount(), 0);
    // The file as it was: both tickets, the one draw, nothing owed.
    EXPECT_EQ(os::FileSystem::ReadAllBytes(path), before);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kTicket), 2);
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
}

// A ticket the cloud holds is spent by the cloud, so the draw it pays for
// is written first, past the first-time tutorial's hold-back as a run's
// paid draw is: an app that stops after the cloud took the ticket still
// finds the draw owed on the file.
TEST_F(GachaPresentationTest, ACloudTicketsOneMoreDrawDuringTheTutorialIsOwedOnTheFile)
{
    tables["MasterGameItem"] = {
        Table({"ID", "Genre", "Destination", "Max"}, json::array({{kCrystal, 8, 0, 1000}, {kTicket, 8, 1, 5}}))};
    Open(300);
    vesktest::LogInAsTheTestPlayer();
    M::AddGameItem(kTicket, 2, nullptr, nullptr).Forget();
    Frame(kDt);
    ASSERT_EQ(M::GetGameItemNum(kTicket), 2);
    ToResult();
    // The first-time tutorial runs from here: plain saves are held back.
    M::SetTutorialSaveGuard([] { return false; });
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->OnClickOneMoreGacha());
    auto* confirm = FrontDialog<QX::ZLDialog::UIDialogNormalYN>("UIDialogUseGameItem");
    ASSERT_NE(confirm, nullptr);
    confirm->SelectYes();
    confirm->SelectDecide();
    for (int i = 0; i < 120 && root->GetMode() != Mode::End; ++i)
        Frame(kDt);
    M::SetTutorialSaveGuard(nullptr);
    EXPECT_EQ(GachaRoot::LastRequestedScene, "JumpScene");
    // The cloud took the ticket; the file owes the draw it paid for.
    EXPECT_EQ(M::GetGameItemNum(kTicket), 1);
    Reload();
    const auto owed = GachaRoot::SavedPendingDraw();
    ASSERT_TRUE(owed) << "the ticket is spent in the cloud and no draw is owed on the file";
    EXPECT_EQ(owed->m_NotesNum, 300);
}

// A draw whose write fails (a full disk) is not presented: the player is
// told before any box shows, the record is as it was (the draw still owed,
// on the file and in memory), and the way out is "Main". The next start
// draws the owed draw; nothing the player saw differs from it.
TEST_F(GachaPresentationTest, ADrawWhoseWriteFailsShowsTheWriteErrorAndDrawsNothing)
{
    Begin();
    QX::ZLUI::RegisterUiTemplates(eng);
    QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
    RegisterGachaTemplates(eng);
    Frame(kDt);
    HandOver(300);
    ASSERT_TRUE(GachaRoot::SetPendingDraw(kCourse, 300));
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const std::string path = M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension);
    const auto before = os::FileSystem::ReadAllBytes(path);
    ASSERT_TRUE(before);
    const int crystals = M::GetGameItemNum(kCrystal);
    const auto hearts = M::GetHeart();
    // The draw's write is the next file written: it fails half-way.
    os::FileSystem::FailNthWriteForTesting(1);
    root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
    Frame(kDt);
    os::FileSystem::FailNthWriteForTesting(0);
    auto* notice = FrontDialog<QX::ZLDialog::UIDialogNormalOK>("UIDialogTrellNormalOK");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetDialogParams()->m_TitleMesKey, "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER");
    EXPECT_EQ(notice->GetDialogParams()->m_MessageKey, "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT");
    EXPECT_EQ(root->GetMode(), Mode::WriteError);
    EXPECT_EQ(root->CurrentScreen(), nullptr);
    // Memory as before the draw: nothing granted, the draw still owed.
    EXPECT_EQ(M::GetGameItemNum(kCrystal), crystals);
    EXPECT_EQ(M::GetHeart(), hearts);
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 0);
    ASSERT_TRUE(GachaRoot::SavedPendingDraw());
    EXPECT_EQ(os::FileSystem::ReadAllBytes(path), before);
    notice->SelectDecide();
    for (int i = 0; i < 120 && root->GetMode() != Mode::End; ++i)
        Frame(kDt);
    EXPECT_EQ(root->GetMode(), Mode::End);
    EXPECT_EQ(GachaRoot::LastRequestedScene, "Main");
    // A later write (room on the disk again) keeps the draw owed, and the
    // next start draws it once.
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    Reload();
    ASSERT_TRUE(GachaRoot::SavedPendingDraw());
    ASSERT_TRUE(GachaRoot::CompletePendingDraw(nullptr));
    Reload();
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
}

TEST_F(GachaPresentationTest, WithoutATicketTheNoTicketNoticeOpensAndNothingIsSpent)
{
    Open(100);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->OnClickOneMoreGacha());
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::ShowDialog);
    auto* notice = FrontDialog<QX::ZLDialog::UIDialogNormalOK>("UIDialogGameItemNothing");
    ASSERT_NE(notice, nullptr);
    // No confirmation is asked for a ticket the player does not hold.
    EXPECT_FALSE(QX::ZLDialog::UIDialogManager::Instance()->IsCreatedDialog("UIDialogUseGameItem(Clone)"));
    notice->SelectDecide();
    for (int i = 0; i < 120 && result->GetMode() != GachaResult::Mode::Normal; ++i)
        Frame(kDt);
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::Normal);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
    EXPECT_EQ(root->GetMode(), Mode::GachaResult);
}

TEST_F(GachaPresentationTest, TheConfirmationShowsTheTicketAndItsCountBeforeAndAfter)
{
    Open(100);
    M::AddGameItem(kTicket, 3);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->OnClickOneMoreGacha());
    auto* d = FrontDialog<UIDialogUseGameItem>("UIDialogUseGameItem");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_ItemId, kTicket);
    EXPECT_EQ(d->m_SrcItemNum, 3);
    EXPECT_EQ(d->m_DstItemNum, 2);
    ASSERT_NE(d->ItemIcon(), nullptr);
    EXPECT_EQ(d->ItemIcon()->m_ItemId, kTicket);
    EXPECT_EQ(d->ItemIcon()->m_ItemNum, 3);
}

TEST_F(GachaPresentationTest, WithTheTicketsAtTheirCapTheVideoPathShowsTheItemOverNoticeAndNoVideo)
{
    device::VideoAdService::SetAutoEnding(device::AdEnding::Watched);
    Open(100);
    TrellAdsManager::Create(TrellAdsManager::AdsType::VideoAds);
    M::AddGameItem(kTicket, 5);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->OnClickVideo());
    auto* notice = FrontDialog<QX::ZLDialog::UIDialogNormalOK>("UIDialogTrellNormalOK");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetDialogParams()->m_TitleMesKey, "UI_OUTGAME_COMMON_ITEM_OVER_HEADER");
    EXPECT_EQ(notice->GetDialogParams()->m_MessageKey, "UI_OUTGAME_COMMON_CM_ITEM_OVER_TEXT");
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::Normal);
    for (int i = 0; i < 30; ++i)
        Frame(kDt);
    EXPECT_EQ(device::VideoAdService::ShowCount(), 0);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
}

struct VideoCase {
    const char* name;
    device::AdEnding ending;
    bool rewarded;
    const char* scene;
    bool refused; // the video could not be shown: the player is told
};

class GachaOneMoreByVideo : public GachaPresentationTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(GachaOneMoreByVideo, AWatchedVideoRelaysToTheGachaAndAnUnwatchedOneChangesNothing)
{
    const VideoCase c = GetParam();
    std::vector<std::string> steps;
    GachaRoot::StepHook = [&steps](std::string_view step) { steps.emplace_back(step); };
    // The video plays through the ad front; the player ends it.
    Open(100);
    TrellAdsManager::Create(TrellAdsManager::AdsType::VideoAds);
    const auto& calls = device::VideoAdService::Calls();
    const auto loads = [&calls] { return std::count(calls.begin(), calls.end(), "load rewardedVideo"); };
    Frame(kDt);
    const auto before = loads();
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(loads(), before + 1) << "the result screen asks for a video when it starts";
    ASSERT_GT(GachaResult::GetUseAdMovie(), 0);
    // A finger presses the screen's own video button, which a video left
    // today keeps Idle (the screen listens from its first frame).
    Frame(kDt);
    QX::ZLUI::TouchButton* button = result->m_ButtonInfoVideo.m_TouchButton.Get();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetTouchButtonAction(), nullptr);
    EXPECT_EQ(button->GetTouchButtonAction()->GetState(), QX::ZLUI::TouchButtonAction::State::Idle);
    button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
    Frame(kDt);
    ASSERT_EQ(device::VideoAdService::Showing(), std::optional<std::string>("rewardedVideo"));
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::WaitSendAdMovie) << "nothing granted while the video plays";
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
    ASSERT_TRUE(device::VideoAdService::End(c.ending));
    for (int i = 0; i < 30 && root->GetMode() != Mode::End; ++i)
        Frame(kDt);
    EXPECT_EQ(device::VideoAdService::ShowCount(), 1);
    EXPECT_EQ(GachaRoot::LastRequestedScene, c.scene);
    EXPECT_EQ(GachaRoot::DoneOnceOneMore, c.rewarded);
    if (!c.rewarded) {
        EXPECT_EQ(result->GetMode(), GachaResult::Mode::Normal);
    } else {
        EXPECT_EQ(GachaResult::GetUseAdMovie(), 0);
    }
    const bool told = std::find(steps.begin(), steps.end(),
                                "Note one more draw: no video could be shown; nothing spent") != steps.end();
    EXPECT_EQ(told, c.refused);
    GachaRoot::StepHook = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Video, GachaOneMoreByVideo,
                         ::testing::Values(VideoCase{"Watched", device::AdEnding::Watched, true, "JumpScene", false},
                                           VideoCase{"Skipped", device::AdEnding::Skipped, false, "", false},
                                           VideoCase{"Failed", device::AdEnding::Failed, false, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GachaPresentationTest, WithoutAnAdServiceNoVideoIsShownAndTheScreenStays)
{
    Open(100);
    ToResult();
    auto* result = Screen<GachaResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->OnClickVideo());
    Frame(kDt);
    EXPECT_EQ(result->GetMode(), GachaResult::Mode::Normal);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
}

} // namespace gacha_presentation_test
