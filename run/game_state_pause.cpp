// The run's pause and resume (the pause dialog, the count-down back in) and
// its game over with the continue (the barrier dialog, the charge, the
// revival).
//
// Sections: 4. pause and resume, 5. game over and continue.
#include "run/game_state.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "cloud/connection.h"
#include "content/audio_cue_source.h"
#include "content/global_audio_player.h"
#include "core/const.h"
#include "core/extensions/scene_object_extensions.h"
#include "core/fade_controller.h"
#include "core/game_event.h"
#include "core/loading_controller.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "core/tutorial_link.h"
#include "master/purchase_shop_manager.h"
#include "master/run_course_data.h"
#include "master/trell_database.h"
#include "platform/animation/animator.h"
#include "platform/animation/spring_bone.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/render/scene_render.h"
#include "platform/ui/image.h"
#include "run/character_input_controller.h"
#include "run/consumable.h"
#include "run/goal.h"
#include "run/hud_widgets.h"
#include "run/run_start_director.h"
#include "run/scene_to_run.h"
#include "run/track_manager.h"
#include "run/tutorial_trigger.h"
#include "run/ui_dialog_pause.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "run_entry/gacha_root.h"
#include "run_entry/scene_to_gacha.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"

using QX::ZLAudio::GlobalAudioPlayer;
using QX::ZLAudio::SoundType;
using QX::ZLDialog::UIDialogManager;
using QX::ZLFade::FadeController;
using QX::ZLLoading::LoadingController;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneDataTemporary;
using QX::ZLScene::SceneNameList;

namespace {

// Wraps the delay in a task of its own, so GameOverAsync can hold it in a local and await it later
// than the point where it was made.
engine::Task<void> DelaySeconds(double seconds, engine::CancellationToken token)
{
    co_await engine::Delay(seconds, engine::TimeKind::Scaled, token);
}

// An empty handle counts as hidden. It reads the object's own active flag, which is also what
// OnPausedChanged writes back on resume.
bool IsShown(const engine::Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }

} // namespace

// ---- 4. pause and resume ------------------------------------------------------------

void GameState::Pause(bool displayMenu, bool displayHud)
{
    if (!m_isGameStart || !m_canPause) {
        return;
    }
    CharacterInputController* runner = character.Get();
    // With the runner already running, a start count still on screen is just its tail: it is
    // hidden, and at count 0 its task is cancelled too. Before the runner runs, the count is left
    // alone so it can carry on after the pause.
    if (runner != nullptr && runner->IsRunning()) {
        if (startCount.active.Value() && startCount.count.Value() == 0 && m_startCountTokenSource) {
            m_startCountTokenSource->Cancel();
            m_startCountTokenSource.reset();
        }
        startCount.active.SetValue(false);
    }
    // m_isPaused stays true during the count-down back in, so a live token source here means the
    // player paused again during that count. Cancelling it keeps the old count from ending the new
    // pause.
    if (m_isPaused.Value() && m_resumeTokenSource) {
        m_resumeTokenSource->Cancel();
        m_resumeTokenSource.reset();
    }
    m_canPause = false;
    // Must be stored before m_isPaused changes: OnPausedChanged and OnCategoryPausedChanged both
    // read it to choose between hiding the HUD and keeping it, and between pausing the music and
    // lowering it.
    m_keepHudActive = displayHud;
    m_isPaused.SetValue(true);
    if (displayMenu) {
        // Open hands these to the dialog's item icons, so they have to be copied in first.
        pauseMenu.Items = m_useItems;
        pauseMenu.Open(m_isTutorial);
    }
}

// Applies a change of m_isPaused to the world. The pause branch records what was visible and
// moving; the resume branch restores exactly that, so a HUD that was hidden or a track that stood
// still before the pause stays that way.
void GameState::OnPausedChanged(bool paused)
{
    Trell::TrackManager* track = trackManager.Get();
    CharacterInputController* runner = character.Get();
    if (paused) {
        m_isCategoryPaused.SetValue(true);
        engine::Time::SetTimeScale(0.0f);
        // These three snapshots must be taken before the hiding and StopMove below, or resume
        // would read back the paused state and leave the HUD hidden and the track still.
        m_hudWasShown = IsShown(wholeUI);
        m_pauseButtonWasShown = IsShown(pauseButton);
        m_trackWasMoving = track != nullptr && track->IsMoving;
        // A pause that keeps the HUD, as StartTutorial asks for, still hides the pause button.
        if (m_keepHudActive) {
            QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), false);
        } else {
            QX::SceneObjectExtensions::SetActiveIfNotNull(wholeUI.Get(), false);
            QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), false);
        }
        if (track != nullptr) {
            track->StopMove();
        }
        if (runner != nullptr) {
            // The spring bones are halted one by one as well as by the zero time scale; empty
            // handles in the list are skipped.
            for (const auto& spring : runner->SpringManagers()) {
                if (auto* s = spring.Get()) {
                    s->Pause();
                }
            }
        }
        return;
    }
    QX::SceneObjectExtensions::SetActiveIfNotNull(wholeUI.Get(), m_hudWasShown);
    QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), m_pauseButtonWasShown);
    // Example: a pause during the opening count, with the track not yet moving, leaves
    // m_trackWasMoving false, so resuming does not set the track off early.
    if (track != nullptr && m_trackWasMoving) {
        track->StartMove();
    }
    if (runner != nullptr) {
        for (const auto& spring : runner->SpringManagers()) {
            if (auto* s = spring.Get()) {
                s->Resume();
            }
        }
    }
    // Time runs again after the HUD, track and springs are restored, and the sound categories
    // follow last.
    engine::Time::SetTimeScale(1.0f);
    m_isCategoryPaused.SetValue(false);
}

// With the HUD kept, the music plays on at tutorialMuteVolume and returns to 1.0 on resume;
// otherwise the whole BGM category is paused. Action sounds and voices are paused in both cases.
void GameState::OnCategoryPausedChanged(bool paused)
{
    if (m_keepHudActive) {
        GlobalAudioPlayer::VolumeUpCurrentBGM(0.0f, paused ? tutorialMuteVolume : 1.0f);
    } else {
        engine::audio::AudioCategories::SetPaused("BGM", paused);
    }
    engine::audio::AudioCategories::SetPaused("SE_Action", paused);
    engine::audio::AudioCategories::SetPaused("Voice", paused);
}

// Picks the way back in: a running runner gets the count-down, while a missing or not yet running
// one resumes at once, as there is no motion to prepare the player for.
void GameState::Resume()
{
    CharacterInputController* runner = character.Get();
    Resume(runner == nullptr || !runner->IsRunning());
}

void GameState::Resume(bool immediate)
{
    // Set before the count-down rather than after it, so the player, or the app losing focus, can
    // pause again while the numbers are showing.
    m_canPause = true;
    if (immediate) {
        m_isPaused.SetValue(false);
        return;
    }
    // An existing source is reused; Pause and ResumeAsync both clear it once its count is
    // cancelled or done.
    if (!m_resumeTokenSource) {
        m_resumeTokenSource = Linked();
    }
    const auto token = m_resumeTokenSource->Token();
    WaitToStartAsync(ResumeAsync(token), token).Forget();
}

engine::Task<void> GameState::ResumeAsync(engine::CancellationToken token)
{
    startCount.active.SetValue(true);
    // Time scale is still 0 here, so an animator on normal time would stand still; unscaled time
    // lets the numbers animate. ReviveAsync sets it back to normal.
    if (engine::Animator* a = startCount.animator.Get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    }
    // Force-notify makes the display react even when the value equals the one left from an earlier
    // count.
    auto show = [this](int value) {
        startCount.count.SetValueAndForceNotify(value);
        PlayCue(startCount.cueSource.Get(), menuSheet, startCount.countCue);
    };
    co_await CountDown(Count, show, true, token);
    // Cleared before the pause ends, so a later Pause does not find a finished count to cancel.
    // The world stays frozen until the next line.
    m_resumeTokenSource.reset();
    m_isPaused.SetValue(false);
}

// Leaving the app opens the pause menu, and coming back does nothing by itself: the player resumes
// from the dialog. If focus loss is reported too, the second Pause is refused because m_canPause
// is already false.
void GameState::OnApplicationPause(bool paused)
{
    if (paused) {
        Pause(true, false);
    }
}

void GameState::OnApplicationFocus(bool focused)
{
    if (!focused) {
        Pause(true, false);
    }
}

// Shows the tutorial overlay and freezes the run without the pause dialog, keeping the HUD visible
// so the overlay can refer to it. EndTutorial is the counterpart.
void GameState::StartTutorial(const RunTutorialStart& message)
{
    if (!message.Template.empty()) {
        m_tutorial = engine::Instantiate(message.Template);
    }
    PlayCue(cueSource.Get(), message.CueSheet, message.Cue);
    Pause(false, true);
}

void GameState::EndTutorial(const RunTutorialEnd& message)
{
    // Immediate, so a tutorial step ends without the count-down even though the runner is running.
    Resume(true);
    PlayCue(cueSource.Get(), message.CueSheet, message.Cue);
    if (auto* overlay = m_tutorial.Get()) {
        engine::Destroy(overlay);
    }
    m_tutorial = nullptr;
}

// Creates the dialog from the tutorial or the normal template. The result is kept in a handle,
// which is empty if creation failed or the component is absent; the other handlers check it before
// use.
void GameState::PauseMenu::Open(bool isTutorial)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return;
    }
    engine::SceneObject* created = manager->CreateDialog(isTutorial ? tutorialPause : pause);
    dialog = created != nullptr ? created->GetComponent<UIDialogPause>() : nullptr;
    if (UIDialogPause* d = dialog.Get(); d && d->RunItemIcon()) {
        d->RunItemIcon()->SetItems(Items);
    }
}

// No does not leave the run yet: it opens the confirm dialog over the pause dialog. Any other
// answer closes the pause dialog, and OnPauseClosed then takes over.
void GameState::PauseMenu::OnPauseDecided(ResultType result)
{
    if (result == ResultType::No) {
        if (UIDialogManager* manager = UIDialogManager::Instance()) {
            manager->CreateDialog(confirm);
        }
        return;
    }
    if (UIDialogPause* d = dialog.Get()) {
        d->CloseWindow();
    }
}

// Yes closes the pause dialog beneath as well; any other answer leaves it open, so the player is
// back at the pause menu with the run still frozen.
void GameState::PauseMenu::OnConfirmClosed(ResultType result)
{
    if (result != ResultType::Yes) {
        return;
    }
    if (UIDialogPause* d = dialog.Get()) {
        d->CloseWindow();
    }
}

// The callbacks run on closing, not on the button press. Only No leads to onNo; every other result
// counts as onYes, and an unset callback is skipped.
void GameState::PauseMenu::OnPauseClosed(ResultType result)
{
    if (result == ResultType::No) {
        if (onNo) {
            onNo();
        }
    } else if (onYes) {
        onYes();
    }
}

// ---- 5. game over and continue ------------------------------------------------------

engine::Task<void> GameState::WaitForGameOver(engine::CancellationToken token)
{
    // From here Pause returns early, so neither the pause button nor a focus loss can put the
    // pause menu over the game-over scene.
    m_isGameStart = false;
    m_gameOver = true;
    ++m_gameOverCount;
    m_endFrame = engine::Time::FrameCount();
    if (auto* track = trackManager.Get()) {
        track->StopMove();
    }
    if (auto* camera = gameOverCamera.Get()) {
        camera->GetSceneObject().SetActive(true);
    }
    PlayCue(cueSource.Get(), commonSheet, gameOverCue);
    m_isBgmMuted.SetValue(true);
    co_await engine::Delay(2.5, engine::TimeKind::Scaled, token);
    // The HUD and the action sounds last through the 2.5 seconds, while the music is muted at the
    // start of them.
    QX::SceneObjectExtensions::SetActiveIfNotNull(wholeUI.Get(), false);
    m_isActionSEMuted.SetValue(true);
    GameOverAsync(token).Forget();
}

// Fills and shows the game-over panel, waits for the choice, then either cleans up and returns,
// when the player does not exit, or charges the run and goes to the main scene.
engine::Task<void> GameState::GameOverAsync(engine::CancellationToken token)
{
    Trell::GameOverMenu* panel = gameOverMenu.Get();
    engine::Handle<engine::SceneObject> copy;
    // In a tutorial a copy made from the tutorial template replaces the normal panel. It is placed
    // right after it among its siblings (index 3 gives 4) and takes over its settings. Without the
    // component on the copy, the normal panel is used.
    if (m_isTutorial && panel != nullptr && !tutorialGameOverMenuTemplate.empty()) {
        engine::Transform* parent = panel->GetSceneObject().GetTransform().Parent();
        copy = engine::Instantiate(tutorialGameOverMenuTemplate, parent);
        if (auto* made = copy ? copy->GetComponent<Trell::GameOverMenu>() : nullptr) {
            copy->GetTransform().SetSiblingIndex(panel->GetSceneObject().GetTransform().GetSiblingIndex() + 1);
            made->SetModifications(*panel);
            panel = made;
        }
    }
    if (panel == nullptr) {
        engine::Log::Error("run: no game-over panel; the run returns to \"Main\"");
        if (co_await ChargeAsync(static_cast<int>(Const::KPI::RunResult::GameOver), token)) {
            RequestScene(std::string(SceneNameList::MAIN), false);
        }
        co_return;
    }
    // The panel can be destroyed during the awaits below, so the cleanup goes through this handle
    // instead of the raw pointer.
    engine::Handle<Trell::GameOverMenu> shown(panel);
    // Both callbacks carry the token, so a dialog wait started from the panel is cancelled
    // together with the run.
    panel->OnShopOpen = [this, token] { return OpenShopAsync(token); };
    panel->OnItemOpen = [this, token] { return OpenItemAsync(token); };
    panel->SetContinueInfo(CONTINUE_ITEM_ID, TrellSaveDataManager::GetGameItemNum(CONTINUE_ITEM_ID));
    panel->CheckAdsContinueButton();
    CharacterInputController* runner = character.Get();
    panel->SetNote(runner ? runner->Note : 0);
    panel->SetTrick(runner ? runner->Trick : 0);
    panel->SetDistanceRatio(distanceGauge ? distanceGauge->Ratio() : 0.0f);
    panel->GetSceneObject().SetActive(true);
    panel->SetItems(m_useItems);
    panel->SetUICameraActive(true);
    QX::ZLAudio::AudioCueSource* voice = runner ? runner->Voice() : nullptr;
    panel->SetVoice(voice ? voice->GetSceneObject().GetComponent<engine::audio::SoundSource>() : nullptr,
                    runner ? runner->GameOverVoiceSheet() : std::string());
    if (!gameOverCharacterTemplate.empty()) {
        panel->InstantiateCharacter(gameOverCharacterTemplate);
    }
    bool exit = false;
    std::exception_ptr failure;
    // The exception is kept rather than handled in place, so that a failure and a continue share
    // the same cleanup; it is rethrown afterwards.
    try {
        exit = co_await panel->ShowAsync(token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Not exiting means no charge and no scene change here. The panel's camera, voice and
    // character are released so they do not linger over a revived run.
    if (failure || !exit) {
        if (auto* p = shown.Get()) {
            p->SetUICameraActive(false);
            p->SetVoice(nullptr, std::string());
            p->DestroyCharacter();
        }
        if (auto* made = copy.Get()) {
            engine::Destroy(made);
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }
    const bool charged = co_await ChargeAsync(static_cast<int>(Const::KPI::RunResult::GameOver), token);
    // The mute is lifted and the music stopped with no fade, so the flag is not left set while
    // leaving.
    m_isBgmMuted.SetValue(false);
    GlobalAudioPlayer::StopBGM(0.0f);
    if (auto* made = copy.Get()) {
        engine::Destroy(made);
    }
    if (!charged) {
        // The player chose to leave without the charge.
        RequestScene(std::string(SceneNameList::MAIN), false);
        co_return;
    }
    // The exit wait runs while the fade-out plays.
    engine::Task<void> wait = DelaySeconds(3.0, token);
    PlayCue(cueSource.Get(), menuSheet, exitCue);
    co_await FadeController::FadeOutProcess(std::string());
    token.ThrowIfCancellationRequested();
    // The fade and the 3 seconds overlap: a 1 second fade leaves about 2 more to wait, and a fade
    // longer than 3 adds none. This gives the exit cue time to play.
    co_await wait;
    RequestScene(std::string(SceneNameList::MAIN), false);
}

// Opens the shop on the entry that sells the continue item and completes when the dialog closes.
// What was bought is not reported.
engine::Task<void> GameState::OpenShopAsync(engine::CancellationToken token)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->TemplateCount("UIDialogShop") == 0) {
        co_return; // no shop in this build: nothing to wait for
    }
    // Shared with the callback, because a cancelled wait ends this coroutine while the dialog may
    // still be open and close later.
    auto closed = std::make_shared<bool>(false);
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogShop";
    params->m_StringArgs = {std::to_string(PurchaseShopManager::GetShopIDFromItemID(CONTINUE_ITEM_ID))};
    params->m_ClosedCallback = [closed](ResultType) { *closed = true; };
    // With no dialog the closed callback would not come, and the wait below would last until
    // cancellation.
    if (manager->CreateDialog(params) == nullptr) {
        co_return;
    }
    auto done = [closed] { return *closed; };
    co_await engine::WaitUntil(done, engine::FramePoint::Update, token);
}

// Lets the player pick a barrier to continue with and returns its item id, or 0 when the dialog
// cannot be opened or nothing was picked. Revive likewise treats 0 as no item.
engine::Task<int> GameState::OpenItemAsync(engine::CancellationToken token)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->TemplateCount("UIDialogContinueBarrierUseCheck") == 0) {
        co_return 0;
    }
    auto closed = std::make_shared<bool>(false);
    auto chosen = std::make_shared<int>(0);
    // The callback has to be in the params before the dialog exists, so it captures this shared,
    // still empty handle, which is filled in after CreateDialog.
    auto dialog = std::make_shared<engine::Handle<UIDialogContinueBarrierUseCheck>>();
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogContinueBarrierUseCheck";
    // The choice is stored before the flag is raised, so the wait cannot finish with an old value.
    params->m_ClosedCallback = [closed, chosen, dialog](ResultType) {
        if (auto* d = dialog->Get()) {
            *chosen = d->ItemId().value_or(0);
        }
        *closed = true;
    };
    engine::SceneObject* created = manager->CreateDialog(params);
    if (created == nullptr) {
        co_return 0;
    }
    *dialog = created->GetComponent<UIDialogContinueBarrierUseCheck>();
    if (auto* d = dialog->Get()) {
        // One of the items chosen for the run is already promised to it.
        d->SetItems([](int id) {
            const auto& chosenItems = SceneDataTemporary::SceneToRun().UseItems;
            const bool promised = std::find(chosenItems.begin(), chosenItems.end(), id) != chosenItems.end();
            return TrellSaveDataManager::GetGameItemNum(id) - (promised ? 1 : 0);
        });
    }
    auto done = [closed] { return *closed; };
    co_await engine::WaitUntil(done, engine::FramePoint::Update, token);
    co_return *chosen;
}

// Puts the runner back into the run after a continue, with full life or a single one, plus an
// optional item. Life, item list and inventory are set before StartGame, so the restarted run
// begins with them.
void GameState::Revive(bool isFull, int itemId)
{
    CharacterInputController* runner = character.Get();
    if (runner != nullptr) {
        runner->Life = isFull ? runner->MaxLife() : 1;
    }
    if (itemId > 0) {
        UpdateUseItems(itemId);
        if (runner != nullptr) {
            AddInventory(*runner, itemId);
        }
    }
    m_gameOver = false;
    StartGame(true);
}

// Keeps one item per subcategory when a new one comes in: the first entry of the same subcategory
// is overwritten in place, so its position in the list stays. With no match, or no data row for
// the id, the item is appended.
void GameState::UpdateUseItems(int itemId)
{
    const GameItemData::Data* row = TrellDatabase::GetGameItemData(itemId);
    if (row != nullptr) {
        for (int& entry : m_useItems) {
            const GameItemData::Data* other = TrellDatabase::GetGameItemData(entry);
            if (other != nullptr && other->SubCategory == row->SubCategory) {
                entry = itemId;
                return;
            }
        }
    }
    m_useItems.push_back(itemId);
}

void GameState::AddInventory(CharacterInputController& runner, int itemId)
{
    // The chosen items that are power-ups (barriers) go to the runner.
    Trell::AddChosenItems(runner, Trell::RunConsumables(), {itemId});
}

// Brings the picture back and counts down before the runner moves. It undoes what WaitForGameOver
// set: the game-over camera and both mutes.
engine::Task<void> GameState::ReviveAsync(engine::CancellationToken token)
{
    // Switched off before the fade-in, so the player does not see the cut between cameras.
    if (auto* camera = gameOverCamera.Get()) {
        camera->GetSceneObject().SetActive(false);
    }
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayStart();
    }
    co_await FadeController::FadeInProcess(std::string());
    // The fade takes no token, so a cancellation during it is caught here, before any sound or
    // count starts.
    token.ThrowIfCancellationRequested();
    m_isBgmMuted.SetValue(false);
    m_isActionSEMuted.SetValue(false);
    startCount.active.SetValue(true);
    if (engine::Animator* a = startCount.animator.Get()) {
        // Time is not frozen on this path, so the animator goes back to normal time in case an
        // earlier resume left it unscaled; a pause during this count then also stops the numbers.
        a->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    }
    auto show = [this](int value) {
        startCount.count.SetValueAndForceNotify(value);
        PlayCue(startCount.cueSource.Get(), menuSheet, startCount.countCue);
    };
    co_await CountDown(Count, show, false, token);
    SignalStartMove();
    // Looked up again instead of keeping the pointer from above, since the runner may have gone
    // during the fade or the count.
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayRunStart();
        runner->StartRunning();
    }
}
