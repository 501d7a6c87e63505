// The run itself (see game_state.h): its set-up, start-up and frame loop.
// Pause, game over and continue are in game_state_pause.cpp; the finish,
// scoring and the ways out in game_state_finish.cpp.
//
// Sections: 1. set-up and tear-down, 2. start-up and the count display,
// 3. the frame loop and the HUD feed.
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

// When set, start-up replaces the runner's input with what this returns; when empty, the runner
// keeps its own.
std::function<std::unique_ptr<Trell::CharacterInput>(CharacterInputController&)> GameState::inputOverride;

namespace {

constexpr int kTutorialCourseKind = 3;
constexpr int kFirstTutorialCourse = 30000;

int32_t Hash(const char* name) { return engine::Animator::StringToHash(name); }

// The player's sound-effect option level (0..3) as a volume.
float SeLevelVolume(int level)
{
    static constexpr float kVolumes[] = {0.0f, 0.2f, 0.5f, 1.0f};
    // Levels outside the table are pulled to its ends: 2 gives 0.5, and 7 gives 1.0 like level 3.
    return kVolumes[std::clamp(level, 0, 3)];
}

// Answers true only when the dialog closes with Yes. Without a dialog manager, or when the dialog
// cannot be created, it answers false at once, so a caller waiting for the answer is not left
// hanging.
void DefaultChargeErrorPrompt(std::function<void(bool)> answer)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        answer(false);
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogNormalYN";
    params->m_MessageKey = "UI_INGAME_CHARGE_ERROR_MESSAGE";
    params->m_ButtonKeys = {"UI_INGAME_CHARGE_ERROR_RETRY_BUTTON", "UI_INGAME_CHARGE_ERROR_MAIN_BUTTON"};
    params->m_ClosedCallback = [answer](UIDialogManager::ResultType result) {
        answer(result == UIDialogManager::ResultType::Yes);
    };
    if (manager->CreateDialog(params) == nullptr) {
        answer(false);
    }
}

} // namespace

// Replaceable as a whole; whatever stands here has to call the answer it is given, with true to
// try the charge again.
std::function<void(std::function<void(bool retry)>)> GameState::chargeErrorPrompt = &DefaultChargeErrorPrompt;

// ---- 1. set-up and tear-down ----------------------------------------------------------

GameState::PauseMenu::PauseMenu()
    : pause(std::make_shared<DialogParams>())
    , tutorialPause(std::make_shared<DialogParams>())
    , confirm(std::make_shared<DialogParams>())
{
    // Both pause dialogs share texts and callbacks and differ only in their template. The
    // callbacks capture this object, which is why OnDestroy empties them.
    for (auto* p : {pause.get(), tutorialPause.get()}) {
        p->m_PushAndClose = false;
        p->m_MessageKey = "UI_INGAME_PAUSE_MESSAGE";
        p->m_TitleMesKey = "UI_INGAME_PAUSE_TITLE";
        p->m_DecidedCallback = [this](ResultType r) { OnPauseDecided(r); };
        p->m_ClosedCallback = [this](ResultType r) { OnPauseClosed(r); };
    }
    pause->m_DialogTemplateName = "UIDialogPause";
    tutorialPause->m_DialogTemplateName = "UIDialogPause_Tutorial";
    confirm->m_DialogTemplateName = "UIDialogPauseExit";
    confirm->m_MessageKey = "UI_INGAME_PAUSE_EXIT_MESSAGE";
    confirm->m_StringArgs = {"no"};
    confirm->m_ClosedCallback = [this](ResultType r) { OnConfirmClosed(r); };
}

// Connects the runner, the start director, the message broker and the run's own properties to
// their handlers. The property subscriptions skip the current value, so nothing is muted, paused
// or shown until a value is set. Their handles are collected for OnDestroy to dispose of.
void GameState::OnStart()
{
    if (CharacterInputController* runner = character.Get()) {
        m_subscriptions.push_back(
            runner->onUseConsumable.Subscribe([this](Trell::Consumable* const& c) { OnUseConsumable(c); }));
        m_subscriptions.push_back(runner->onTrick.Subscribe([this](const int&) {
            // A new trick cancels the scaling still running before it starts its own; otherwise
            // two routines would write different scales to the same pivot each frame.
            if (m_scaleTokenSource) {
                m_scaleTokenSource->Cancel();
            }
            m_scaleTokenSource = Linked();
            ScaleAsync(m_scaleTokenSource->Token()).Forget();
        }));
    }
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name : {"UIDialogPause", "UIDialogPause_Tutorial"}) {
            manager->AddTemplate(name, name);
        }
    }
    if (auto* director = startDirector.Get()) {
        director->stopped = [this] { OnDirectorStopped(); };
        // The signal can set the track moving while the director is still playing; the runner
        // starts only after the director has stopped.
        director->onSignal = [this] { SignalStartMove(); };
    }
    m_subscriptions.push_back(m_isBgmMuted.SubscribeSkipCurrent([this](const bool& muted) {
        if (muted) {
            GlobalAudioPlayer::VolumeDownCurrentBGM(1.0f, muteVolume);
        } else {
            GlobalAudioPlayer::VolumeUpCurrentBGM(0.0f, 1.0f);
        }
    }));
    m_subscriptions.push_back(
        m_isCategoryPaused.SubscribeSkipCurrent([this](const bool& x) { OnCategoryPausedChanged(x); }));
    m_subscriptions.push_back(m_isActionSEMuted.SubscribeSkipCurrent([](const bool& muted) {
        // The option level is read when the sound comes back, not when it is muted, so a change
        // made in between counts: level 1 returns at 0.2.
        engine::audio::AudioCategories::SetVolume("SE_Action",
                                                  muted ? 0.0f : SeLevelVolume(TrellSaveDataManager::GetSEVolume()));
    }));
    m_subscriptions.push_back(m_isPaused.SubscribeSkipCurrent([this](const bool& x) { OnPausedChanged(x); }));
    m_subscriptions.push_back(startCount.active.SubscribeSkipCurrent([this](const bool& shown) {
        QX::SceneObjectExtensions::SetActiveIfNotNull(startCount.startCount.Get(), shown);
    }));
    m_subscriptions.push_back(startCount.count.SubscribeSkipCurrent([this](const int& value) {
        if (engine::Animator* a = startCount.animator.Get()) {
            a->SetTrigger(Hash("CountTrigger"));
            a->SetInteger(Hash("Count"), value);
        }
        onCount.OnNext(value);
    }));
    // The flag records that the panel was registered, so OnDestroy takes out only what this run
    // put in.
    if (!unscaledTimeFadeOut.empty()) {
        FadeController::RegisterFadeOut(unscaledTimeFadeOutTag, unscaledTimeFadeOut);
        m_registeredFadeOut = true;
    }
    m_keepHudActive = false;
    m_canPause = true;
    auto& broker = engine::MessageBroker::Default();
    m_subscriptions.push_back(
        broker.Receive<RunTutorialStart>([this](const RunTutorialStart& m) { StartTutorial(m); }));
    m_subscriptions.push_back(broker.Receive<RunTutorialEnd>([this](const RunTutorialEnd& m) { EndTutorial(m); }));
    m_subscriptions.push_back(broker.Receive<RunInputUnlock>([this](const RunInputUnlock&) { ShowCountZero(); }));
    // This event is static and outlives the run, while its listener captures this object. The id
    // is kept so that OnDestroy can remove it.
    m_eventListeners.emplace_back(0, GameEvent::applicationPauseEvent.Add([this] { OnApplicationPause(true); }));
}

void GameState::OnDestroy()
{
    // Sound back as the player set it, while the subscriptions that apply
    // it still listen: a run left muted (its finish, its game over) would
    // otherwise leave the action sounds silent in every scene after it.
    m_isBgmMuted.SetValue(false);
    m_isCategoryPaused.SetValue(false);
    m_isActionSEMuted.SetValue(false);
    for (auto& s : m_subscriptions) {
        s.Dispose();
    }
    m_subscriptions.clear();
    for (auto& [kind, id] : m_eventListeners) {
        (void)kind;
        GameEvent::applicationPauseEvent.Remove(id);
    }
    m_eventListeners.clear();
    // The run's fade-out panel goes with the run.
    if (m_registeredFadeOut) {
        FadeController::UnregisterFadeOut(unscaledTimeFadeOutTag);
        m_registeredFadeOut = false;
    }
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name : {"UIDialogPause", "UIDialogPause_Tutorial"}) {
            manager->RemoveTemplate(name, false);
        }
    }
    // The dialogs live in the resident scene: one still open must not call
    // back into the run once it is gone.
    for (auto* params : {pauseMenu.pause.get(), pauseMenu.tutorialPause.get(), pauseMenu.confirm.get()}) {
        params->m_DecidedCallback = nullptr;
        params->m_ClosedCallback = nullptr;
    }
    // Stops the count, resume, skip and scale routines that run on their own sources.
    for (auto* source : {&m_startCountTokenSource, &m_resumeTokenSource, &m_skipTokenSource, &m_scaleTokenSource}) {
        if (*source) {
            (*source)->Cancel();
            source->reset();
        }
    }
    // The time scale is global: a run destroyed while time stands still would leave the next scene
    // frozen. Any other scale is left as it is.
    if (engine::Time::TimeScale() == 0.0f) {
        engine::Time::SetTimeScale(1.0f);
    }
}

// Gives a source that can be cancelled on its own and is also cancelled when this component is
// destroyed, so its routines need no separate handling for the run's end.
std::optional<engine::CancellationTokenSource> GameState::Linked()
{
    return engine::CancellationTokenSource::CreateLinked(GetCancellationTokenOnDestroy());
}

void GameState::Enter(AState* from)
{
    (void)from;
    // Enter cannot wait, so start-up runs on as a routine of its own; until StartGame opens it,
    // Tick does nothing.
    InitializeAsync(GetCancellationTokenOnDestroy()).Forget();
}

void GameState::Exit(AState* to) { (void)to; }

// Listeners of onCue hear of the cue as "sheet/cue" even when there is no source to play it. An
// empty cue name neither plays nor notifies.
void GameState::PlayCue(QX::ZLAudio::AudioCueSource* source, const std::string& sheet, const std::string& cue)
{
    if (cue.empty()) {
        return;
    }
    if (source != nullptr) {
        source->Play(cue, sheet, -1.0f, true);
    }
    onCue.OnNext(sheet + "/" + cue);
}

// The pause button is set on its own as well, because Tick hides it alone when the run ends while
// the rest of the HUD stays.
void GameState::SetHudShown(bool shown)
{
    QX::SceneObjectExtensions::SetActiveIfNotNull(wholeUI.Get(), shown);
    QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), shown);
}

// ---- 2. start-up and the count display ----------------------------------------------

std::string GameState::WornCostumeAddress()
{
    // A worn costume without a row keeps the scene's own model.
    const auto* cloth = TrellDatabase::GetClothItemData(TrellSaveDataManager::GetClothID());
    return cloth != nullptr ? cloth->GetAddress() : std::string();
}

// Waits for the master data, finds the course, lets the track manager build the track behind the
// loading icon, then starts the music, resets the runner, adds the chosen items and calls
// StartGame. A missing course or a failed track stores the reason in m_failure, logs it and
// reports onRunEnded with false; the game then never starts.
engine::Task<void> GameState::InitializeAsync(engine::CancellationToken token)
{
    auto ready = [] { return TrellDatabase::IsReady(); };
    co_await engine::WaitUntil(ready, engine::FramePoint::Update, token);
    Trell::ParticleInstantiator::Immediate = true;
    const int courseId = SceneDataTemporary::SceneToRun().RunCourseId;
    const RunCourseDataRow* row = TrellDatabase::GetRunCourseData(courseId);
    if (row == nullptr || !trackManager) {
        // This return skips the reset further down, so the switch turned on above is turned off
        // here.
        Trell::ParticleInstantiator::Immediate = false;
        m_failure = "no course " + std::to_string(courseId) + " in the course table";
        engine::Log::Error("run: " + m_failure);
        onRunEnded.OnNext(false);
        co_return;
    }
    m_isTutorial = row->CourseKind == kTutorialCourseKind;
    // The first tutorial needs both the tutorial kind and its own course id; other tutorial
    // courses set only m_isTutorial.
    m_isFirstTutorial = m_isTutorial && courseId == kFirstTutorialCourse;
    if (character && inputOverride) {
        character->input = inputOverride(*character);
    }
    m_loadingIcon = true;
    // The icon runs beside the loading rather than before it. The task is kept so that the hook
    // below can wait for its end.
    m_iconTask = ShowLoadingIconAsync(token);
    std::exception_ptr failure;
    try {
        // Handed to the track manager, which decides when to call it. It first drops the flag the
        // icon routine is waiting on, then returns the wait for that routine; in the other order
        // the wait would not end.
        auto hook = [this]() {
            m_loadingIcon = false;
            return AwaitLoadingIcon();
        };
        co_await trackManager->InitializeAsync(row->GetAddress(), WornCostumeAddress(), hook, token);
    } catch (...) {
        // Kept rather than handled here, so that success and failure both pass through the same
        // clean-up below.
        failure = std::current_exception();
    }
    // A start-up cancelled with the run touches nothing of it.
    token.ThrowIfCancellationRequested();
    // Whatever way the start-up ended, the icon goes and later effects go
    // through the turnstile.
    m_loadingIcon = false;
    Trell::ParticleInstantiator::Immediate = false;
    if (failure) {
        try {
            // Thrown again only to sort it by type: a cancellation travels on to the caller and is
            // not reported as a failed run, while anything else becomes text for the log.
            std::rethrow_exception(failure);
        } catch (const engine::OperationCanceled&) {
            throw;
        } catch (const std::exception& e) {
            m_failure = e.what();
        } catch (...) {
            m_failure = "unknown failure";
        }
        engine::Log::Error("run: the track could not start: " + m_failure);
        onRunEnded.OnNext(false);
        co_return;
    }
    GlobalAudioPlayer::PlaySound(SoundType::BGM, runMusicCue, true, 0.0f, -1.0f, 0.0f, 0, runMusicSheet);
    CharacterInputController* runner = character.Get();
    if (runner != nullptr) {
        // Life above MaxLife is shown as barrier pips, so starting at exactly MaxLife means the
        // barrier counter begins at 0.
        runner->Life = runner->MaxLife();
        runner->Note = 0;
        runner->Trick = 0;
    }
    m_useItems.clear();
    for (int id : SceneDataTemporary::SceneToRun().UseItems) {
        // The ids are remembered even when there is no runner to receive the items.
        m_useItems.push_back(id);
        if (runner != nullptr) {
            AddInventory(*runner, id);
        }
    }
    StartGame(false);
}

// Waits for a loading display that is already up to finish, shows its own until m_loadingIcon
// turns false, then waits until it has gone and half a second more. Whoever awaits this task
// therefore continues only after the screen has been clear for that time.
engine::Task<void> GameState::ShowLoadingIconAsync(engine::CancellationToken token)
{
    auto showing = [] { return LoadingController::IsShowing(); };
    auto wanted = [this] { return m_loadingIcon; };
    try {
        co_await engine::WaitWhile(showing, engine::FramePoint::Update, token);
        LoadingController::LoadStart(std::string());
        co_await engine::WaitWhile(wanted, engine::FramePoint::Update, token);
    } catch (...) {
        // A cancelled wait leaves by an exception; without this call the icon would stay up after
        // its routine had gone.
        LoadingController::LoadEnd();
        throw;
    }
    LoadingController::LoadEnd();
    co_await engine::WaitWhile(showing, engine::FramePoint::Update, token);
    co_await engine::Delay(0.5, engine::TimeKind::Scaled, token);
}

engine::Task<void> GameState::AwaitLoadingIcon()
{
    // Without a started icon task there is nothing to wait for, and this returns at once.
    if (m_iconTask.Valid()) {
        co_await m_iconTask;
    }
}

// Serves both the first start and a revival. The HUD and the end panels are hidden first; the HUD
// comes back in WaitToStartAsync, once the chosen start routine has finished.
void GameState::StartGame(bool isRevived)
{
    SetHudShown(false);
    if (auto* panel = gameOverMenu.Get()) {
        panel->GetSceneObject().SetActive(false);
    }
    if (auto* panel = resultMenu.Get()) {
        panel->GetSceneObject().SetActive(false);
    }
    if (auto* track = trackManager.Get()) {
        track->Begin(isRevived);
    }
    // Opens Tick: from here life and distance are checked, even while the start scene is still
    // playing.
    m_isGameStart = true;
    const auto token = GetCancellationTokenOnDestroy();
    engine::Task<void> start = isRevived ? ReviveAsync(token) : StartGameAsync(token);
    WaitToStartAsync(std::move(start), token).Forget();
}

engine::Task<void> GameState::StartGameAsync(engine::CancellationToken token)
{
    // Cleared before Play: a stop left over from an earlier start would end the wait at once, and
    // clearing it afterwards could lose a stop reported during Play.
    m_isDirectorStopped = false;
    if (auto* director = startDirector.Get()) {
        director->GetSceneObject().SetActive(true);
        director->Play();
        auto stopped = [this] { return m_isDirectorStopped; };
        co_await engine::WaitUntil(stopped, engine::FramePoint::Update, token);
        // The handle is read again because the director's object may have gone during the wait.
        if (auto* d = startDirector.Get()) {
            d->GetSceneObject().SetActive(false);
        }
    } else {
        // Without a director no signal will come, so the track is set moving directly.
        SignalStartMove();
    }
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayRunLoop();
        runner->StartRunning();
    }
}

void GameState::SignalStartMove()
{
    if (auto* track = trackManager.Get()) {
        track->StartMove();
    }
}

engine::Task<void> GameState::WaitToStartAsync(engine::Task<void> start, engine::CancellationToken token)
{
    co_await start;
    // The start may finish just as the run is destroyed; the check keeps the lines below from
    // touching it then.
    token.ThrowIfCancellationRequested();
    ShowCountZero();
    SetHudShown(true);
}

// Shows the final step of the count and plays its cue, then hides the display after a second. It
// runs at the end of every start and also when a tutorial message unlocks the input.
void GameState::ShowCountZero()
{
    startCount.active.SetValue(true);
    if (engine::Animator* a = startCount.animator.Get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    }
    // The count may already be 0 from an earlier show. Forcing the notification makes the animator
    // trigger and onCount fire again anyway.
    startCount.count.SetValueAndForceNotify(0);
    PlayCue(startCount.cueSource.Get(), menuSheet, startCount.goCue);
    if (!m_startCountTokenSource) {
        m_startCountTokenSource = Linked();
    }
    HideStartCountAsync(m_startCountTokenSource->Token()).Forget();
}

engine::Task<void> GameState::HideStartCountAsync(engine::CancellationToken token)
{
    // Scaled time, so the display also stands still while the game is paused at time scale 0.
    co_await engine::Delay(1.0, engine::TimeKind::Scaled, token);
    startCount.active.SetValue(false);
}

// Reports each whole number once as it is reached and ends without reporting 0. With count 3 it
// reports 3 at once, 2 after one second, 1 after two, and returns after three. A count of 0
// returns without any report. With ignoreTimeScale it goes on while game time is stopped.
engine::Task<void> GameState::CountDown(int count, std::function<void(int)> onValue, bool ignoreTimeScale,
                                        engine::CancellationToken token)
{
    float elapsed = 0.0f;
    int value = count;
    // Values inside the loop are at least 1, so -1 makes the first pass report.
    int last = -1;
    while (elapsed < static_cast<float>(count)) {
        if (value != last) {
            last = value;
            onValue(value);
        }
        co_await engine::NextFrame(engine::FramePoint::Update, token);
        elapsed += ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
        // The fraction is cut off, so a long frame can skip a number: going from 0.9 to 2.1
        // seconds with count 3 jumps from 3 to 1.
        value = count - static_cast<int>(elapsed);
    }
}

// ---- 3. the frame loop and the HUD feed -----------------------------------------------

void GameState::Tick()
{
    if (!m_isGameStart) {
        return;
    }
    CharacterInputController* runner = character.Get();
    Trell::TrackManager* track = trackManager.Get();
    // Death is tested before the finish, so a runner who loses the last life on the frame that
    // reaches the goal distance gets the game over.
    if (runner != nullptr && runner->Life < 1) {
        QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), false);
        WaitForGameOver(GetCancellationTokenOnDestroy()).Forget();
    } else if (track != nullptr && track->CurrentTheme() != nullptr &&
               track->worldDistance() >= track->CurrentTheme()->TotalDistance()) {
        QX::SceneObjectExtensions::SetActiveIfNotNull(pauseButton.Get(), false);
        FinishAsync(GetCancellationTokenOnDestroy()).Forget();
    }
    // Also runs on a frame that ends the run, so the HUD shows the final counts.
    UpdateUI();
}

void GameState::UpdateUI()
{
    CharacterInputController* runner = character.Get();
    if (runner == nullptr) {
        return;
    }
    if (auto* c = noteCounter.Get()) {
        c->SetCount(runner->Note);
    }
    if (auto* c = trickCounter.Get()) {
        c->SetCount(runner->Trick);
    }
    if (auto* c = lifeCounter.Get()) {
        c->SetCount(runner->Life);
    }
    if (auto* c = barrierCounter.Get()) {
        // Pips are the life above the maximum: with MaxLife 3, a life of 5 shows 2 and a life of 2
        // shows 0. The life counter above is given the whole 5.
        c->SetCount(std::max(runner->Life - runner->MaxLife(), 0));
    }
    Trell::TrackManager* track = trackManager.Get();
    if (auto* gauge = distanceGauge.Get(); gauge && track && track->CurrentTheme()) {
        const float total = track->CurrentTheme()->TotalDistance();
        // A course of zero length shows an empty gauge instead of dividing by zero. 150 of 600
        // gives 0.25, and running past the goal stays at 1.
        gauge->SetRatio(total > 0.0f ? std::clamp(track->worldDistance() / total, 0.0f, 1.0f) : 0.0f);
    }
}

// Reads the trick counter's scale curve, whose keys are (time, scale) pairs and must be in order
// of time. Before the first key and after the last one the end values hold; no keys at all means a
// scale of 1.
float GameState::ScaleAt(float t) const
{
    const auto& keys = trickCounterScale;
    if (keys.empty()) {
        return 1.0f;
    }
    if (t <= keys.front().first) {
        return keys.front().second;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const auto [t0, v0] = keys[i - 1];
            const auto [t1, v1] = keys[i];
            // With keys (0, 1.0) and (0.2, 1.5), t = 0.05 gives u = 0.25, which the easing below
            // turns into about 0.156, so the scale is about 1.08 where a straight line would give
            // 1.125.
            const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            // Flat tangents at both keys.
            return v0 + (v1 - v0) * (u * u * (3.0f - 2.0f * u));
        }
    }
    return keys.back().second;
}

engine::Task<void> GameState::ScaleAsync(engine::CancellationToken token)
{
    // The last key's time is the length of the animation; without keys the loop is skipped and the
    // scale is set to 1 once.
    const float duration = trickCounterScale.empty() ? 0.0f : trickCounterScale.back().first;
    float t = 0.0f;
    auto apply = [this](float s) {
        if (auto* pivot = trickCounterPivot.Get()) {
            pivot->GetTransform().SetLocalScale({s, s, 1.0f});
        }
    };
    while (t < duration) {
        apply(ScaleAt(t));
        co_await engine::NextFrame(engine::FramePoint::Update, token);
        t += engine::Time::DeltaTime();
    }
    // The loop stops at or beyond the last key without drawing it, so this sets the pivot to the
    // curve's exact end value.
    apply(ScaleAt(t));
}

// Only a power-up with a running timer gets the gauge, so the event has to come after Use has
// started that timer. Barriers are left out because UpdateUI already shows them as pips.
void GameState::OnUseConsumable(Trell::Consumable* consumable)
{
    if (consumable == nullptr || !consumable->IsActive().Value() || dynamic_cast<Trell::Barrier*>(consumable)) {
        return;
    }
    ActiveAsync(consumable, GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<void> GameState::ActiveAsync(Trell::Consumable* consumable, engine::CancellationToken token)
{
    // The power-up's object may go before its effect ends: read it through a
    // handle every frame.
    engine::Handle<Trell::Consumable> c(consumable);
    QX::SceneObjectExtensions::SetActiveIfNotNull(itemGauge.root.Get(), true);
    while (c && c->IsActive().Value()) {
        if (auto* fill = itemGauge.gauge.Get()) {
            // Progress is turned round so that the gauge empties: a quarter of the way through, it
            // is still filled to 0.75.
            fill->SetFillAmount(1.0f - c->Progress().Value());
        }
        co_await engine::NextFrame(engine::FramePoint::Update, token);
    }
    // Reached both when the effect ends and when the power-up's object has gone, so the gauge does
    // not stay up for a lost object.
    QX::SceneObjectExtensions::SetActiveIfNotNull(itemGauge.root.Get(), false);
}
