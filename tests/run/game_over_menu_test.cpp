// The game-over panel's ways out: a continue by item charges the continue
// item and the chosen barrier item and revives only after that charge
// succeeded (a failed charge brings the panel back); the shop path when no
// continue item is held (the buttons come back whatever the shop did); one
// video continue a run, watched or not; exit; no time-out; the caller's
// cancel. And the barrier dialog's slots.
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "device/trell_ads_manager.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/engine/time.h"
#include "platform/render/scene_render.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "run/run_screen_templates.h"
#include "run/ui_game_over_menu.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/ad_service.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/ui_templates.h"

namespace {

using testdata::json;
using testdata::Table;
using Trell::GameOverMenu;
using M = TrellSaveDataManager;

// At this step Frames(60) is one second of game time and Frames(200) about 3.3 s, which is how the
// tests below step past the 2.5 s reaction after a press.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kContinue = 803005001;
constexpr int kBarrierLocal = 801003001;
constexpr int kBarrierCloud = 803003001;

class GameOverFixture : public testdata::MasterDataFixture {
protected:
    // Held in an optional so that it exists only between SetUp and TearDown, and so that TearDown
    // can drop it before the base fixture is taken down.
    std::optional<vesktest::SaveFolder> folder;
    // Set by Open and not owned here: the component belongs to the panel's scene object. It stays
    // null in tests that instantiate a template themselves.
    GameOverMenu* menu = nullptr;
    // One entry per revive, in order, as (full, item). A continue by item or from the tutorial
    // panel gives true, a video continue gives false, and item 0 means that no barrier was chosen.
    std::vector<std::pair<bool, int>> revives;
    int shopOpens = 0;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-game-over");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        device::VideoAdService::ResetForTesting();
        // The ids here must match the constants above, since the tests grant and charge items by
        // those ids. The table is filled in before Start() runs.
        tables["MasterGameItem"] = {Table({"ID", "Genre", "SubCategory", "Destination", "Max", "GetLocation", "Gain"},
                                          json::array({{kContinue, 8, 5, 0, 99, 3, 1},
                                                       {kBarrierLocal, 8, 3, 0, 999, 1, 1},
                                                       {kBarrierCloud, 8, 3, 1, 99, 3, 3}}))};
        Start();
        // The missing file is the expected answer: it shows that the test begins without a save
        // left over from another one, so the item counts start from nothing.
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        // The time scale is global, so it is put back to 1 here. The frame counts in the tests
        // hold only at that scale.
        engine::Time::SetTimeScale(1.0f);
        QX::ZLUI::RegisterUiTemplates(eng);
        Trell::RegisterRunScreenTemplates(eng);
        eng.CreateScene("Run");
    }
    void TearDown() override
    {
        device::VideoAdService::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // The panel as the run fills it, with `barrier` as the item the barrier
    // dialog answers.
    void Open(int continueItems, int barrier = 0, const char* templateName = "GameOverMenu")
    {
        // The grant has to come before SetContinueInfo further down, which is handed the held
        // count as a plain number read at that moment. With 0 the panel opens without a continue
        // item.
        if (continueItems > 0) {
            M::AddGameItem(kContinue, continueItems);
        }
        engine::SceneObject* o = engine::Instantiate(templateName);
        ASSERT_NE(o, nullptr);
        menu = o->GetComponent<GameOverMenu>();
        auto revive = std::make_shared<GameOverMenu::ReviveEvent>();
        revive->Add([this](bool full, int item) { revives.emplace_back(full, item); });
        // Only the revive event is supplied; the other entries stay null.
        menu->modifications = {{revive, nullptr, nullptr, nullptr}};
        // This default shop buys nothing and finishes without waiting for a frame. Tests that need
        // a purchase or a failure replace the handler after Open.
        menu->OnShopOpen = [this]() -> engine::Task<void> {
            ++shopOpens;
            co_return;
        };
        // A coroutine lambda reads its captures through the closure object, so this handler has to
        // stay in place while a task it started is still running.
        menu->OnItemOpen = [barrier]() -> engine::Task<int> { co_return barrier; };
        menu->SetContinueInfo(kContinue, M::GetGameItemNum(kContinue));
        menu->CheckAdsContinueButton();
        menu->SetNote(120);
        menu->SetTrick(4);
        // Activation comes last, so the panel wakes with its handlers, counts and continue info
        // already in place.
        o->SetActive(true);
    }
    // The token comes from the fixture's single source, so cancelling that source ends the wait of
    // the panel on show. The task's result is true for an exit and false for a continue.
    engine::Task<bool> Show() { return menu->ShowAsync(source.Token()); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kDt);
        }
    }
    // A cue matches only as the whole "sheet/cue" string, not by its cue name alone.
    bool Played(const std::string& cue) const
    {
        for (const auto& c : menu->PlayedCues()) {
            if (c == cue)
                return true;
        }
        return false;
    }

    engine::CancellationTokenSource source;
};

TEST_F(GameOverFixture, TheItemsUsedInTheRunGoOntoTheStripOnlyOnceThePanelIsUp)
{
    engine::SceneObject* o = engine::Instantiate("GameOverMenu");
    ASSERT_NE(o, nullptr);
    auto* panel = o->GetComponent<GameOverMenu>();
    ASSERT_TRUE(panel->runItemIcon);
    panel->SetItems({kBarrierLocal});
    EXPECT_EQ(panel->runItemIcon->Version(), 0); // asleep: the strip is left alone
    o->SetActive(true);
    panel->SetItems({kBarrierLocal, kContinue});
    Frames(2);
    // Two calls but one version step: the call made while the panel was asleep left no trace, not
    // even a postponed one.
    EXPECT_EQ(panel->runItemIcon->Version(), 1);
    EXPECT_EQ(panel->Items(), (std::vector<int>{kBarrierLocal, kContinue}));
    // One load for each of the two items of the second call. A load started by the first call
    // would make it three.
    EXPECT_EQ(panel->runItemIcon->LoadsStarted(), 2);
}

// The digits each image of a counter draws, read back from its sprites.
std::string Drawn(const Trell::ImageCounter& counter)
{
    std::string out;
    for (const auto& image : counter.digits) {
        const std::string& sprite = image->Sprite();
        // The digit is taken from the last character of the sprite's name. An image without a
        // sprite gives '?', so a digit that was never drawn shows up as a mismatch and not as a
        // shorter string.
        out += sprite.empty() ? '?' : sprite.back();
    }
    return out;
}

TEST_F(GameOverFixture, TheNotesTricksAndProgressAreDrawnByTheDigitCountersAndTheGauge)
{
    Open(1);
    menu->SetDistanceRatio(0.25f);
    Frames(1);
    ASSERT_TRUE(menu->noteCounter && menu->trickCounter && menu->distanceGauge);
    // The counters pad with zeros to a fixed width: 120 on five images reads 00120, and 4 on three
    // images reads 004.
    EXPECT_EQ(Drawn(*menu->noteCounter), "00120");
    EXPECT_EQ(Drawn(*menu->trickCounter), "004");
    EXPECT_FLOAT_EQ(menu->DistanceRatio(), 0.25f);
    ASSERT_TRUE(menu->distanceGauge->pointer);
    // The gauge places its pointer by anchors, with both x values equal to the ratio, so the
    // pointer moves without being stretched.
    EXPECT_FLOAT_EQ(menu->distanceGauge->pointer->AnchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(menu->distanceGauge->pointer->AnchorMax().x, 0.25f);
    // A later game over of the same run rewrites them on the live widgets.
    menu->SetNote(7);
    menu->SetDistanceRatio(0.5f);
    Frames(1);
    // Going from 120 down to 7 also checks the higher digits: the old 1 and 2 must be overwritten
    // with zeros.
    EXPECT_EQ(Drawn(*menu->noteCounter), "00007");
    EXPECT_FLOAT_EQ(menu->distanceGauge->pointer->AnchorMin().x, 0.5f);
}

TEST_F(GameOverFixture, AContinueByItemChargesBothItemsAndRevivesOnlyAfterTheReaction)
{
    Open(2, kBarrierLocal);
    // The barrier is granted after Open because the panel is told only the count of the continue
    // item.
    M::AddGameItem(kBarrierLocal, 3);
    auto shown = Show();
    Frames(1);
    ASSERT_TRUE(menu->CanExecute());
    menu->OnContinueClick();
    // Checked with no frame in between: the press itself locks the buttons, so a second press in
    // the same frame cannot start another continue.
    EXPECT_FALSE(menu->CanExecute());
    Frames(60); // the reaction plays for 2.5 s
    EXPECT_TRUE(revives.empty());
    // With the 60 frames before, 180 frames or 3 s have now passed, which is beyond the reaction.
    Frames(120);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(shown.Result());
    ASSERT_EQ(revives.size(), 1u);
    EXPECT_EQ(revives[0], std::make_pair(true, kBarrierLocal));
    EXPECT_EQ(M::GetGameItemNum(kContinue), 1);
    EXPECT_EQ(M::GetGameItemNum(kBarrierLocal), 2);
    EXPECT_EQ(menu->SubItems(), (std::vector<int>{kContinue, kBarrierLocal}));
    EXPECT_TRUE(Played("In_Menu_SE/Menu_SE_GameOver_Continue"));
}

TEST_F(GameOverFixture, AContinueWithNoBarrierChosenChargesOnlyTheContinueItem)
{
    // A barrier dialog that answers 0 stands for no barrier, although the player holds three of
    // them.
    Open(1, 0);
    M::AddGameItem(kBarrierLocal, 3);
    auto shown = Show();
    Frames(1);
    menu->OnContinueClick();
    Frames(200);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(revives, (std::vector<std::pair<bool, int>>{{true, 0}}));
    EXPECT_EQ(M::GetGameItemNum(kContinue), 0);
    EXPECT_EQ(M::GetGameItemNum(kBarrierLocal), 3);
    // The count on the panel follows the charge.
    EXPECT_FALSE(menu->CanContinue());
}

TEST_F(GameOverFixture, AFailedChargeRevivesNothingAndBringsThePanelBack)
{
    Open(1, kBarrierLocal);
    M::AddGameItem(kBarrierLocal, 1);
    auto shown = Show();
    Frames(1);
    // Armed after the items are granted and just before the press, so that the single failure
    // falls on the charge. The second press below then goes through.
    vesktest::FailNextWrites(1);
    menu->OnContinueClick();
    Frames(200);
    EXPECT_TRUE(revives.empty());
    EXPECT_FALSE(shown.IsCompleted());
    // The charge is all or nothing: when it fails, neither the continue item nor the barrier is
    // taken.
    EXPECT_EQ(M::GetGameItemNum(kContinue), 1);
    EXPECT_EQ(M::GetGameItemNum(kBarrierLocal), 1);
    // Usable again: the player may try once more (it succeeds now) or leave.
    ASSERT_TRUE(menu->CanExecute());
    EXPECT_TRUE(menu->IsAdButtonUsable());
    menu->OnContinueClick();
    Frames(200);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(shown.Result());
    EXPECT_EQ(revives.size(), 1u);
    EXPECT_EQ(M::GetGameItemNum(kContinue), 0);
}

TEST_F(GameOverFixture, WithoutAContinueItemTheShopOpensAndABuyReenablesTheContinue)
{
    Open(0);
    menu->OnShopOpen = [this]() -> engine::Task<void> {
        ++shopOpens;
        // The wait keeps the shop open past the press, so the test can see the buttons locked
        // before the purchase is made.
        co_await engine::NextFrame();
        M::AddGameItem(kContinue, 1);
    };
    auto shown = Show();
    Frames(1);
    ASSERT_FALSE(menu->CanContinue());
    menu->OnContinueClick();
    // No frame has passed yet, so the shop is opened from within the press.
    EXPECT_EQ(shopOpens, 1);
    EXPECT_FALSE(menu->CanExecute());
    Frames(3);
    EXPECT_FALSE(shown.IsCompleted()); // the panel stays
    EXPECT_TRUE(menu->CanExecute());
    // The panel was opened with a count of 0, so this holds only because the count is refreshed
    // once the shop closes.
    EXPECT_TRUE(menu->CanContinue());
    menu->OnContinueClick();
    Frames(200);
    EXPECT_EQ(revives, (std::vector<std::pair<bool, int>>{{true, 0}}));
}

TEST_F(GameOverFixture, AShopThatFailsStillGivesTheButtonsBack)
{
    Open(0);
    // Throwing after the wait makes the error arrive through the task and not inside
    // OnContinueClick, so the buttons must be given back on the failure path of the awaited shop.
    menu->OnShopOpen = []() -> engine::Task<void> {
        co_await engine::NextFrame();
        throw std::runtime_error("shop broke");
    };
    auto shown = Show();
    Frames(1);
    menu->OnContinueClick();
    Frames(3);
    EXPECT_TRUE(menu->CanExecute());
    menu->OnExitClick();
    Frames(2);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_TRUE(shown.Result());
}

TEST_F(GameOverFixture, OneVideoContinueARunWatchedOrNot)
{
    Open(0);
    // Closed early: it still continues.
    vesktest::InstallAdFront(device::AdEnding::Skipped);
    auto first = Show();
    Frames(1);
    ASSERT_TRUE(menu->IsAdButtonUsable());
    menu->OnAdClick();
    Frames(200);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result());
    // A video continue revives with full as false and no item, unlike a continue by item.
    EXPECT_EQ(revives, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_EQ(menu->AdsContinueNum(), 1);
    int impressions = 0;
    for (const auto& e : vesktest::CloudStore().Events()) {
        impressions += e.name.find("ad") != std::string::npos;
    }
    EXPECT_GE(impressions, 1);

    // The next game over of the same run: the video button is spent.
    auto second = Show();
    Frames(1);
    EXPECT_TRUE(menu->CanExecute());
    EXPECT_FALSE(menu->IsAdButtonUsable());
    menu->OnAdClick();
    Frames(200);
    EXPECT_FALSE(second.IsCompleted());
    // Still one: the press on the spent button neither played a video nor ended the panel.
    EXPECT_EQ(device::VideoAdService::ShowCount(), 1);
    menu->OnExitClick();
    Frames(2);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_TRUE(second.Result());
}

TEST_F(GameOverFixture, ExitAnswersTrueAtOnceWithoutAReaction)
{
    Open(3);
    auto shown = Show();
    Frames(1);
    menu->OnExitClick();
    // Pressed in the same frame as the exit, with three continue items held, so only the lock
    // taken by the first press can stop it.
    menu->OnContinueClick(); // the first press wins
    Frames(2);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_TRUE(shown.Result());
    EXPECT_TRUE(revives.empty());
    EXPECT_FALSE(Played("In_Menu_SE/Menu_SE_GameOver_Continue"));
    EXPECT_EQ(M::GetGameItemNum(kContinue), 3);
    EXPECT_FALSE(menu->CanExecute());
}

TEST_F(GameOverFixture, ThePanelNeverTimesOutAndEndsCancelledWithTheCaller)
{
    Open(1);
    auto shown = Show();
    // 60 * 60 * 2 is 7200 frames, two minutes of game time.
    Frames(60 * 60 * 2);
    EXPECT_FALSE(shown.IsCompleted());
    EXPECT_TRUE(menu->CanExecute());
    source.Cancel();
    Frames(2);
    ASSERT_TRUE(shown.IsCompleted());
    // A cancelled show is told apart from an exit by this flag; the result is not read here.
    EXPECT_TRUE(shown.IsCanceled());
    EXPECT_FALSE(menu->CanExecute());
}

TEST_F(GameOverFixture, TheTutorialPanelContinuesWithoutCharging)
{
    Open(1, 0, "GameOverMenuTutorial");
    auto shown = Show();
    Frames(1);
    // Had this press counted, the show would have ended with true and the continue press after it
    // would have been ignored.
    menu->OnExitClick(); // not wired on the tutorial panel
    menu->OnTutorialContinueClick();
    Frames(200);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(shown.Result());
    EXPECT_EQ(revives, (std::vector<std::pair<bool, int>>{{true, 0}}));
    // The revive is a full one, yet the held continue item is left alone.
    EXPECT_EQ(M::GetGameItemNum(kContinue), 1);
}

TEST_F(GameOverFixture, TheRunnerModelIsPlacedOnTheUiLayerInItsRegretPoseAndCheersOnAContinue)
{
    auto poses = std::make_shared<engine::AnimatorController>("RunnerPoses");
    poses->AddState({.name = "Run", .length = 1.0f, .loop = true})
        .AddState({.name = "RegretStart", .length = 1.0f, .loop = true})
        .AddState({.name = "NiceStart", .length = 1.0f, .loop = true});
    // The template captures the shared controller by value, so the controller lives as long as the
    // template does.
    eng.RegisterTemplate("RunnerModel", [poses](engine::SceneObject& root) {
        root.AddComponent<engine::Animator>()->SetController(poses);
        engine::SceneObject* body = engine::CreateObject("Body", &root.GetTransform());
        body->AddComponent<engine::MeshRenderer>();
        engine::SceneObject* hidden = engine::CreateObject("Hidden", &root.GetTransform());
        hidden->AddComponent<engine::MeshRenderer>();
        // An inactive child is included because the UI layer has to reach the whole model. The
        // lookup below passes true so that this renderer is checked too.
        hidden->SetActive(false);
    });
    Open(1);
    auto* voice = engine::CreateObject("Voice")->AddComponent<engine::audio::SoundSource>();
    menu->SetVoice(voice, "Voice_Vesk_Run");
    menu->InstantiateCharacter("RunnerModel");
    ASSERT_NE(menu->Character(), nullptr);
    const int ui = engine::LayerMask::NameToLayer("UI");
    for (auto* r : menu->Character()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_EQ(r->GetSceneObject().Layer(), ui) << r->GetSceneObject().Name();
    }
    auto* animator = menu->Character()->GetComponent<engine::Animator>();
    // The regret pose is set while the model is being placed, before the panel is shown or a frame
    // has run.
    EXPECT_TRUE(animator->IsInState(0, "RegretStart"));
    EXPECT_TRUE(Played("Voice_Vesk_Run/Voice_Vesk_Run_Gameover"));
    auto shown = Show();
    Frames(1);
    menu->OnContinueClick();
    Frames(2);
    EXPECT_TRUE(animator->IsInState(0, "NiceStart"));
    EXPECT_TRUE(Played("Voice_Vesk_Run/Voice_Vesk_Run_Continue"));
    // The animator pointer above belongs to this model, so its last use has to come before this
    // call.
    menu->DestroyCharacter();
    EXPECT_EQ(menu->Character(), nullptr);
}

// ---- the barrier dialog ----------------------------------------------------------------------

class BarrierDialogTest : public GameOverFixture {};

TEST_F(BarrierDialogTest, SlotsCheckOneAtATimeAndAnEmptySlotIsOnlyFocused)
{
    engine::SceneObject* o = engine::Instantiate("UIDialogContinueBarrierUseCheck");
    ASSERT_NE(o, nullptr);
    auto* dialog = o->GetComponent<UIDialogContinueBarrierUseCheck>();
    ASSERT_EQ(dialog->items.size(), 2u);
    // Slot 0 holds 2, slot 1 none.
    dialog->SetItems([](int id) { return id == kBarrierLocal ? 2 : 0; });
    ASSERT_EQ(dialog->items[0].itemId, kBarrierLocal);
    EXPECT_FALSE(dialog->ItemId().has_value());

    // With none held, the press moves the focus but checks nothing, so the dialog still answers no
    // item.
    dialog->OnClick(1);
    EXPECT_EQ(dialog->FocusedSlot(), 1);
    EXPECT_FALSE(dialog->ItemId().has_value());

    dialog->OnClick(0);
    EXPECT_EQ(dialog->ItemId(), kBarrierLocal);
    EXPECT_TRUE(dialog->items[0].checkIcon->ActiveSelf());
    EXPECT_EQ(dialog->items[0].itemIcon->m_UINumIcon->m_ItemNum, 1); // the count after use, in blue
    EXPECT_EQ(dialog->items[0].itemIcon->m_UINumIcon->m_Pattern, UINumIcon::Pattern::Blue);

    // A second press on the checked slot takes the check off, and the shown count goes from 1 back
    // to the 2 held.
    dialog->OnClick(0);
    EXPECT_FALSE(dialog->ItemId().has_value());
    EXPECT_FALSE(dialog->items[0].checkIcon->ActiveSelf());
    EXPECT_EQ(dialog->items[0].itemIcon->m_UINumIcon->m_ItemNum, 2);
}

TEST_F(BarrierDialogTest, CheckingAnotherSlotUnchecksTheFirst)
{
    engine::SceneObject* o = engine::Instantiate("UIDialogContinueBarrierUseCheck");
    auto* dialog = o->GetComponent<UIDialogContinueBarrierUseCheck>();
    dialog->SetItems([](int) { return 1; });
    dialog->OnClick(0);
    dialog->OnClick(1);
    EXPECT_EQ(dialog->ItemId(), kBarrierCloud);
    EXPECT_FALSE(dialog->items[0].checkIcon->ActiveSelf());
    // Slot 0 showed 1 - 1 = 0 while it was checked. Checking slot 1 must restore its held count of
    // 1 as well as hide its check mark.
    EXPECT_EQ(dialog->items[0].itemIcon->m_UINumIcon->m_ItemNum, 1);
    EXPECT_TRUE(dialog->items[1].checkIcon->ActiveSelf());
}

} // namespace
