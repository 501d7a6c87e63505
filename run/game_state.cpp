// The run itself (see game_state.h).
//
// Sections: 1. set-up and tear-down, 2. start-up and the count display,
// 3. the frame loop and the HUD feed, 4. pause and resume, 5. game over and
// continue, 6. finish and scoring, 7. the ways out and the charge.
#include "run/game_state.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "cloud/connection.h"
#include "content/audio_cue_source.h"
#include "content/global_audio_player.h"
#include "core/const.h"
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

std::function<std::unique_ptr<Trell::CharacterInput>(CharacterInputController&)> GameState::inputOverride;

namespace {

constexpr int kTutorialCourseKind = 3;
constexpr int kFirstTutorialCourse = 30000;
constexpr int kNotesGainSubCategory = 2;

engine::Task<void> DelaySeconds(double seconds, engine::CancellationToken token)
{
    co_await engine::Delay(seconds, engine::TimeKind::Scaled, token);
}

int32_t Hash(const char* name) { return engine::Animator::StringToHash(name); }

void SetActive(const engine::Handle<engine::SceneObject>& o, bool active)
{
    if (auto* object = o.Get()) {
        object->SetActive(active);
    }
}

bool IsShown(const engine::Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }

// The player's sound-effect option level (0..3) as a volume.
float SeLevelVolume(int level)
{
    static constexpr float kVolumes[] = {0.0f, 0.2f, 0.5f, 1.0f};
    return kVolumes[std::clamp(level, 0, 3)];
}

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

const RunCourseDataRow* CurrentCourse()
{
    return TrellDatabase::GetRunCourseData(SceneDataTemporary::SceneToRun().RunCourseId);
}

} // namespace

std::function<void(std::function<void(bool retry)>)> GameState::chargeErrorPrompt = &DefaultChargeErrorPrompt;

// ---- 1. set-up and tear-down ----------------------------------------------------------

GameState::PauseMenu::PauseMenu()
    : pause(std::make_shared<DialogParams>())
    , tutorialPause(std::make_shared<DialogParams>())
    , confirm(std::make_shared<DialogParams>())
{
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

void GameState::OnStart()
{
    if (CharacterInputController* runner = character.Get()) {
        m_subscriptions.push_back(
            runner->onUseConsumable.Subscribe([this](Trell::Consumable* const& c) { OnUseConsumable(c); }));
        m_subscriptions.push_back(runner->onTrick.Subscribe([this](const int&) {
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
        engine::audio::AudioCategories::SetVolume("SE_Action",
                                                  muted ? 0.0f : SeLevelVolume(TrellSaveDataManager::GetSEVolume()));
    }));
    m_subscriptions.push_back(m_isPaused.SubscribeSkipCurrent([this](const bool& x) { OnPausedChanged(x); }));
    m_subscriptions.push_back(
        startCount.active.SubscribeSkipCurrent([this](const bool& shown) { SetActive(startCount.startCount, shown); }));
    m_subscriptions.push_back(startCount.count.SubscribeSkipCurrent([this](const int& value) {
        if (engine::Animator* a = startCount.animator.Get()) {
            a->SetTrigger(Hash("CountTrigger"));
            a->SetInteger(Hash("Count"), value);
        }
        onCount.OnNext(value);
    }));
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
    for (auto* source : {&m_startCountTokenSource, &m_resumeTokenSource, &m_skipTokenSource, &m_scaleTokenSource}) {
        if (*source) {
            (*source)->Cancel();
            source->reset();
        }
    }
    if (engine::Time::TimeScale() == 0.0f) {
        engine::Time::SetTimeScale(1.0f);
    }
}

std::optional<engine::CancellationTokenSource> GameState::Linked()
{
    return engine::CancellationTokenSource::CreateLinked(GetCancellationTokenOnDestroy());
}

void GameState::Enter(AState* from)
{
    (void)from;
    InitializeAsync(GetCancellationTokenOnDestroy()).Forget();
}

void GameState::Exit(AState* to) { (void)to; }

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

void GameState::SetHudShown(bool shown)
{
    SetActive(wholeUI, shown);
    SetActive(pauseButton, shown);
}

// ---- 2. start-up and the count display ----------------------------------------------

std::string GameState::WornCostumeAddress()
{
    // A worn costume without a row keeps the scene's own model.
    const auto* cloth = TrellDatabase::GetClothItemData(TrellSaveDataManager::GetClothID());
    return cloth != nullptr ? cloth->GetAddress() : std::string();
}

engine::Task<void> GameState::InitializeAsync(engine::CancellationToken token)
{
    auto ready = [] { return TrellDatabase::IsReady(); };
    co_await engine::WaitUntil(ready, engine::FramePoint::Update, token);
    Trell::ParticleInstantiator::Immediate = true;
    const int courseId = SceneDataTemporary::SceneToRun().RunCourseId;
    const RunCourseDataRow* row = TrellDatabase::GetRunCourseData(courseId);
    if (row == nullptr || !trackManager) {
        Trell::ParticleInstantiator::Immediate = false;
        m_failure = "no course " + std::to_string(courseId) + " in the course table";
        engine::Log::Error("run: " + m_failure);
        onRunEnded.OnNext(false);
        co_return;
    }
    m_isTutorial = row->CourseKind == kTutorialCourseKind;
    m_isFirstTutorial = m_isTutorial && courseId == kFirstTutorialCourse;
    if (character && inputOverride) {
        character->input = inputOverride(*character);
    }
    m_loadingIcon = true;
    m_iconTask = ShowLoadingIconAsync(token);
    std::exception_ptr failure;
    try {
        auto hook = [this]() {
            m_loadingIcon = false;
            return AwaitLoadingIcon();
        };
        co_await trackManager->InitializeAsync(row->GetAddress(), WornCostumeAddress(), hook, token);
    } catch (...) {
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
        runner->Life = runner->MaxLife();
        runner->Note = 0;
        runner->Trick = 0;
    }
    m_useItems.clear();
    for (int id : SceneDataTemporary::SceneToRun().UseItems) {
        m_useItems.push_back(id);
        if (runner != nullptr) {
            AddInventory(*runner, id);
        }
    }
    StartGame(false);
}

engine::Task<void> GameState::ShowLoadingIconAsync(engine::CancellationToken token)
{
    auto showing = [] { return LoadingController::IsShowing(); };
    auto wanted = [this] { return m_loadingIcon; };
    try {
        co_await engine::WaitWhile(showing, engine::FramePoint::Update, token);
        LoadingController::LoadStart(std::string());
        co_await engine::WaitWhile(wanted, engine::FramePoint::Update, token);
    } catch (...) {
        LoadingController::LoadEnd();
        throw;
    }
    LoadingController::LoadEnd();
    co_await engine::WaitWhile(showing, engine::FramePoint::Update, token);
    co_await engine::Delay(0.5, engine::TimeKind::Scaled, token);
}

engine::Task<void> GameState::AwaitLoadingIcon()
{
    if (m_iconTask.Valid()) {
        co_await m_iconTask;
    }
}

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
    m_isGameStart = true;
    const auto token = GetCancellationTokenOnDestroy();
    engine::Task<void> start = isRevived ? ReviveAsync(token) : StartGameAsync(token);
    WaitToStartAsync(std::move(start), token).Forget();
}

engine::Task<void> GameState::StartGameAsync(engine::CancellationToken token)
{
    m_isDirectorStopped = false;
    if (auto* director = startDirector.Get()) {
        director->GetSceneObject().SetActive(true);
        director->Play();
        auto stopped = [this] { return m_isDirectorStopped; };
        co_await engine::WaitUntil(stopped, engine::FramePoint::Update, token);
        if (auto* d = startDirector.Get()) {
            d->GetSceneObject().SetActive(false);
        }
    } else {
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
    token.ThrowIfCancellationRequested();
    ShowCountZero();
    SetHudShown(true);
}

void GameState::ShowCountZero()
{
    startCount.active.SetValue(true);
    if (engine::Animator* a = startCount.animator.Get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    }
    startCount.count.SetValueAndForceNotify(0);
    PlayCue(startCount.cueSource.Get(), menuSheet, startCount.goCue);
    if (!m_startCountTokenSource) {
        m_startCountTokenSource = Linked();
    }
    HideStartCountAsync(m_startCountTokenSource->Token()).Forget();
}

engine::Task<void> GameState::HideStartCountAsync(engine::CancellationToken token)
{
    co_await engine::Delay(1.0, engine::TimeKind::Scaled, token);
    startCount.active.SetValue(false);
}

engine::Task<void> GameState::CountDown(int count, std::function<void(int)> onValue, bool ignoreTimeScale,
                                        engine::CancellationToken token)
{
    float elapsed = 0.0f;
    int value = count;
    int last = -1;
    while (elapsed < static_cast<float>(count)) {
        if (value != last) {
            last = value;
            onValue(value);
        }
        co_await engine::NextFrame(engine::FramePoint::Update, token);
        elapsed += ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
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
    if (runner != nullptr && runner->Life < 1) {
        SetActive(pauseButton, false);
        WaitForGameOver(GetCancellationTokenOnDestroy()).Forget();
    } else if (track != nullptr && track->CurrentTheme() != nullptr &&
               track->worldDistance() >= track->CurrentTheme()->TotalDistance()) {
        SetActive(pauseButton, false);
        FinishAsync(GetCancellationTokenOnDestroy()).Forget();
    }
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
        c->SetCount(std::max(runner->Life - runner->MaxLife(), 0));
    }
    Trell::TrackManager* track = trackManager.Get();
    if (auto* gauge = distanceGauge.Get(); gauge && track && track->CurrentTheme()) {
        const float total = track->CurrentTheme()->TotalDistance();
        gauge->SetRatio(total > 0.0f ? std::clamp(track->worldDistance() / total, 0.0f, 1.0f) : 0.0f);
    }
}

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
            const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            // Flat tangents at both keys.
            return v0 + (v1 - v0) * (u * u * (3.0f - 2.0f * u));
        }
    }
    return keys.back().second;
}

engine::Task<void> GameState::ScaleAsync(engine::CancellationToken token)
{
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
    apply(ScaleAt(t));
}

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
    SetActive(itemGauge.root, true);
    while (c && c->IsActive().Value()) {
        if (auto* fill = itemGauge.gauge.Get()) {
            fill->SetFillAmount(1.0f - c->Progress().Value());
        }
        co_await engine::NextFrame(engine::FramePoint::Update, token);
    }
    SetActive(itemGauge.root, false);
}

// ---- 4. pause and resume ------------------------------------------------------------

void GameState::Pause(bool displayMenu, bool displayHud)
{
    if (!m_isGameStart || !m_canPause) {
        return;
    }
    CharacterInputController* runner = character.Get();
    if (runner != nullptr && runner->IsRunning()) {
        if (startCount.active.Value() && startCount.count.Value() == 0 && m_startCountTokenSource) {
            m_startCountTokenSource->Cancel();
            m_startCountTokenSource.reset();
        }
        startCount.active.SetValue(false);
    }
    if (m_isPaused.Value() && m_resumeTokenSource) {
        m_resumeTokenSource->Cancel();
        m_resumeTokenSource.reset();
    }
    m_canPause = false;
    m_keepHudActive = displayHud;
    m_isPaused.SetValue(true);
    if (displayMenu) {
        pauseMenu.Items = m_useItems;
        pauseMenu.Open(m_isTutorial);
    }
}

void GameState::OnPausedChanged(bool paused)
{
    Trell::TrackManager* track = trackManager.Get();
    CharacterInputController* runner = character.Get();
    if (paused) {
        m_isCategoryPaused.SetValue(true);
        engine::Time::SetTimeScale(0.0f);
        m_hudWasShown = IsShown(wholeUI);
        m_pauseButtonWasShown = IsShown(pauseButton);
        m_trackWasMoving = track != nullptr && track->IsMoving;
        if (m_keepHudActive) {
            SetActive(pauseButton, false);
        } else {
            SetActive(wholeUI, false);
            SetActive(pauseButton, false);
        }
        if (track != nullptr) {
            track->StopMove();
        }
        if (runner != nullptr) {
            for (const auto& spring : runner->SpringManagers()) {
                if (auto* s = spring.Get()) {
                    s->Pause();
                }
            }
        }
        return;
    }
    SetActive(wholeUI, m_hudWasShown);
    SetActive(pauseButton, m_pauseButtonWasShown);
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
    engine::Time::SetTimeScale(1.0f);
    m_isCategoryPaused.SetValue(false);
}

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

void GameState::Resume()
{
    CharacterInputController* runner = character.Get();
    Resume(runner == nullptr || !runner->IsRunning());
}

void GameState::Resume(bool immediate)
{
    m_canPause = true;
    if (immediate) {
        m_isPaused.SetValue(false);
        return;
    }
    if (!m_resumeTokenSource) {
        m_resumeTokenSource = Linked();
    }
    const auto token = m_resumeTokenSource->Token();
    WaitToStartAsync(ResumeAsync(token), token).Forget();
}

engine::Task<void> GameState::ResumeAsync(engine::CancellationToken token)
{
    startCount.active.SetValue(true);
    if (engine::Animator* a = startCount.animator.Get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    }
    auto show = [this](int value) {
        startCount.count.SetValueAndForceNotify(value);
        PlayCue(startCount.cueSource.Get(), menuSheet, startCount.countCue);
    };
    co_await CountDown(Count, show, true, token);
    m_resumeTokenSource.reset();
    m_isPaused.SetValue(false);
}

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
    Resume(true);
    PlayCue(cueSource.Get(), message.CueSheet, message.Cue);
    if (auto* overlay = m_tutorial.Get()) {
        engine::Destroy(overlay);
    }
    m_tutorial = nullptr;
}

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

void GameState::PauseMenu::OnConfirmClosed(ResultType result)
{
    if (result != ResultType::Yes) {
        return;
    }
    if (UIDialogPause* d = dialog.Get()) {
        d->CloseWindow();
    }
}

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
    SetActive(wholeUI, false);
    m_isActionSEMuted.SetValue(true);
    GameOverAsync(token).Forget();
}

engine::Task<void> GameState::GameOverAsync(engine::CancellationToken token)
{
    Trell::GameOverMenu* panel = gameOverMenu.Get();
    engine::Handle<engine::SceneObject> copy;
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
    engine::Handle<Trell::GameOverMenu> shown(panel);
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
    try {
        exit = co_await panel->ShowAsync(token);
    } catch (...) {
        failure = std::current_exception();
    }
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
    co_await wait;
    RequestScene(std::string(SceneNameList::MAIN), false);
}

engine::Task<void> GameState::OpenShopAsync(engine::CancellationToken token)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->TemplateCount("UIDialogShop") == 0) {
        co_return; // no shop in this build: nothing to wait for
    }
    auto closed = std::make_shared<bool>(false);
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogShop";
    params->m_StringArgs = {std::to_string(PurchaseShopManager::GetShopIDFromItemID(CONTINUE_ITEM_ID))};
    params->m_ClosedCallback = [closed](ResultType) { *closed = true; };
    if (manager->CreateDialog(params) == nullptr) {
        co_return;
    }
    auto done = [closed] { return *closed; };
    co_await engine::WaitUntil(done, engine::FramePoint::Update, token);
}

engine::Task<int> GameState::OpenItemAsync(engine::CancellationToken token)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->TemplateCount("UIDialogContinueBarrierUseCheck") == 0) {
        co_return 0;
    }
    auto closed = std::make_shared<bool>(false);
    auto chosen = std::make_shared<int>(0);
    auto dialog = std::make_shared<engine::Handle<UIDialogContinueBarrierUseCheck>>();
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogContinueBarrierUseCheck";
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

engine::Task<void> GameState::ReviveAsync(engine::CancellationToken token)
{
    if (auto* camera = gameOverCamera.Get()) {
        camera->GetSceneObject().SetActive(false);
    }
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayStart();
    }
    co_await FadeController::FadeInProcess(std::string());
    token.ThrowIfCancellationRequested();
    m_isBgmMuted.SetValue(false);
    m_isActionSEMuted.SetValue(false);
    startCount.active.SetValue(true);
    if (engine::Animator* a = startCount.animator.Get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    }
    auto show = [this](int value) {
        startCount.count.SetValueAndForceNotify(value);
        PlayCue(startCount.cueSource.Get(), menuSheet, startCount.countCue);
    };
    co_await CountDown(Count, show, false, token);
    SignalStartMove();
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayRunStart();
        runner->StartRunning();
    }
}

// ---- 6. finish and scoring ----------------------------------------------------------

GameState::Score GameState::ComputeScore(int note, int trick, int life, int maxLife, int experience,
                                         int lifeBonusPerPip, const std::vector<int>& useItems)
{
    Score s;
    float gain = 1.0f;
    for (int id : useItems) {
        const GameItemData::Data* row = TrellDatabase::GetGameItemData(id);
        if (row != nullptr && row->SubCategory == kNotesGainSubCategory) {
            s.noteGainItem = id;
            gain = static_cast<float>(row->Gain) / 100.0f;
        }
    }
    s.note = note;
    s.trick = trick;
    s.bonus = experience;
    s.heart = trick + experience;
    s.life = std::min(life, maxLife);
    s.lifeBonus = s.life * lifeBonusPerPip;
    s.barrier = std::max(life - maxLife, 0);
    s.barrierBonus = s.barrier * lifeBonusPerPip;
    const int sum = note + s.lifeBonus + s.barrierBonus;
    // Single precision, as the result has always been computed: a gain of
    // 1.2 on 25 notes gives 31.
    const float product = gain * static_cast<float>(sum);
    s.total = static_cast<int>(std::ceil(product));
    return s;
}

void GameState::SkipGoal()
{
    if (m_skipTokenSource) {
        m_skipTokenSource->Cancel();
    }
}

engine::Task<void> GameState::FinishAsync(engine::CancellationToken token)
{
    m_isGameStart = false;
    m_finished = true;
    m_endFrame = engine::Time::FrameCount();
    GlobalAudioPlayer::StopBGM(1.0f);
    FadeController::SetColor(engine::Color{1, 1, 1, 1});
    co_await FadeController::FadeOutProcess(std::string());
    token.ThrowIfCancellationRequested();
    SetHudShown(false);
    Trell::TrackManager* track = trackManager.Get();
    if (track != nullptr) {
        track->StopMove();
    }
    if (CharacterInputController* runner = character.Get()) {
        runner->Finish();
    }
    if (auto* camera = goalCamera.Get()) {
        camera->GetSceneObject().SetActive(true);
    }
    if (track != nullptr && track->Goal) {
        track->Goal->SetActive(false);
    }
    m_isActionSEMuted.SetValue(true);
    FadeController::SetColor(engine::Color{1, 1, 1, 1});
    co_await FadeController::FadeInProcess(std::string());
    token.ThrowIfCancellationRequested();
    m_skipTokenSource.emplace(engine::CancellationTokenSource::CreateLinked(token));
    const auto skipToken = m_skipTokenSource->Token();
    if (CharacterInputController* runner = character.Get()) {
        runner->PlayResultStart();
        PlayCue(cueSource.Get(), menuSheet, goalCue);
        PlayCue(runner->Voice(), runner->GoalVoiceSheet(), goalVoice);
    }
    SetActive(goal, true);
    SetActive(skipButton, true);
    bool skipped = false;
    try {
        co_await engine::Delay(3.0, engine::TimeKind::Scaled, skipToken);
    } catch (const engine::OperationCanceled&) {
        if (token.IsCancellationRequested()) {
            throw; // the run is gone: nothing of it is touched
        }
        skipped = true;
    }
    if (skipped) {
        if (CharacterInputController* runner = character.Get()) {
            runner->PlayResultLoop();
        }
        if (engine::Animator* a = goalAnimator.Get()) {
            a->SetBool(goalSkipParameter, true);
        }
    }
    SetActive(skipButton, false);
    m_skipTokenSource.reset();
    OpenResultPopup();
}

engine::Task<void> GameState::OpenRankUpAsync(int before, int after, engine::CancellationToken token)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    // The run scene lists the dialog with the dialog stack; without it (a
    // stage that lists no rank-up) the result goes on at once.
    if (manager == nullptr || manager->TemplateCount("UIDialogRankUp") == 0) {
        co_return;
    }
    auto closed = std::make_shared<bool>(false);
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogRankUp";
    params->m_StringArgs = {std::to_string(before), std::to_string(after)};
    params->m_ClosedCallback = [closed](ResultType) { *closed = true; };
    const bool opened = manager->CreateDialog(params) != nullptr;
    if (!opened) {
        co_return;
    }
    auto done = [closed] { return *closed; };
    co_await engine::WaitUntil(done, engine::FramePoint::Update, token);
}

namespace {

using SmallStep = Const::TutorialOut::SmallStep;

// The result chapter of the first run: started when it is due, followed
// until it ends. `running` tells the panel's two waits whether to wait.
engine::Task<void> StartResultChapterAsync(std::shared_ptr<bool> running, bool rankUp, engine::CancellationToken token)
{
    TutorialLink* link = TutorialLink::Installed();
    *running = link != nullptr && link->isTutorialFirstRunResult();
    if (!*running) {
        co_return;
    }
    link->StartChapter(Const::TutorialOut::BigStep::FirstRunResult_);
    if (!rankUp) {
        // The chapter opens on the rank-up's OK; without a rank-up (a first
        // run played again after a relaunch) that step would wait for ever.
        link->SkipSmallStep(static_cast<int>(SmallStep::FirstRunResult_Start));
    }
    co_await engine::WaitWhile(
        [] {
            TutorialLink* l = TutorialLink::Installed();
            return l != nullptr && l->isTutorialRunning();
        },
        engine::FramePoint::Update, token);
    *running = false;
}

// One of the panel's waits for the chapter: shows the tap button (the
// chapter's target) until the chapter reaches `step`; `resume` first lets
// the paused step go on.
engine::Task<void> WaitResultStepAsync(engine::Handle<Trell::ResultMenu> menu, std::shared_ptr<bool> running,
                                       SmallStep step, bool resume, engine::CancellationToken token)
{
    if (!*running) {
        co_return;
    }
    auto showTap = [menu](bool on) {
        if (Trell::ResultMenu* m = menu.Get(); m != nullptr && m->TutorialTapButton() != nullptr) {
            m->TutorialTapButton()->GetSceneObject().SetActive(on);
        }
    };
    if (TutorialLink* link = TutorialLink::Installed(); resume && link != nullptr) {
        link->Resume();
    }
    showTap(true);
    co_await engine::WaitUntil(
        [step] {
            TutorialLink* link = TutorialLink::Installed();
            return link == nullptr || link->CurrentSmallStep() == static_cast<int>(step);
        },
        token);
    showTap(false);
}

} // namespace

void GameState::OpenResultPopup()
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, resultMusicCue, true, 0.0f, -1.0f, 0.0f, 0, resultMusicSheet);
    m_goToGacha = false;
    const RunCourseDataRow* row = CurrentCourse();
    CharacterInputController* runner = character.Get();
    const int note = runner ? runner->Note : 0;
    const int trick = runner ? runner->Trick : 0;
    const int life = runner ? runner->Life : 0;
    const int maxLife = runner ? runner->MaxLife() : 3;
    Score score = ComputeScore(note, trick, life, maxLife, row ? row->Experience : 0, row ? row->LifeBonus : 0,
                               SceneDataTemporary::SceneToRun().UseItems);
    // The hearts are saved now, before the player leaves the result.
    const RoomUtility::CalcHeartResult heart = RoomUtility::CalcHeart(TrellSaveDataManager::GetHeart(), score.heart);
    score.rankBefore = heart.m_NowRankNo;
    score.rankAfter = heart.m_AddedRankNo;
    m_score = score;
    Trell::ResultMenu* panel = resultMenu.Get();
    if (panel == nullptr) {
        onRunEnded.OnNext(true);
        return;
    }
    panel->SetNote(score.note);
    panel->SetTrick(score.trick);
    panel->SetBonus(score.bonus);
    panel->SetHeart(score.heart);
    panel->SetRank(score.rankBefore);
    panel->SetLife(score.life);
    panel->SetLifeBonus(score.lifeBonus);
    panel->SetBarrier(score.barrier);
    panel->SetBarrierBonus(score.barrierBonus);
    panel->SetNoteGain(score.noteGainItem);
    panel->SetTotalNote(score.total);
    const auto token = GetCancellationTokenOnDestroy();
    if (score.rankAfter > score.rankBefore) {
        panel->OnRankUp = [this, score, token] { return OpenRankUpAsync(score.rankBefore, score.rankAfter, token); };
    } else {
        panel->OnRankUp = []() -> engine::Task<void> { co_return; };
    }
    if (m_isFirstTutorial) {
        // The first run's result is the stage of the tutorial's result
        // chapter: the panel starts it and waits at two points for its steps
        // (the tap button is the chapter's target meanwhile). Without a
        // tutorial, or once the first gacha's chapter is done, nothing waits.
        engine::Handle<Trell::ResultMenu> menu(panel);
        auto running = std::make_shared<bool>(false);
        const bool rankUp = score.rankAfter > score.rankBefore;
        panel->OnStartTutorial = [running, rankUp, token] { return StartResultChapterAsync(running, rankUp, token); };
        panel->WaitTutorial1 = [menu, running, token] {
            return WaitResultStepAsync(menu, running, SmallStep::FirstRunResult_NoteandLifeDirectingWait, false, token);
        };
        panel->WaitTutorial2 = [this, menu, running, token]() -> engine::Task<void> {
            co_await WaitResultStepAsync(menu, running, SmallStep::FirstRunResult_OK, true, token);
            m_tutorialBonus.SetValue(tutorialResultMenuBonus);
            if (auto* m = menu.Get()) {
                m->SetTotalNote(m->TotalNote() + tutorialResultMenuBonus);
            }
            if (m_score) {
                m_score->total += tutorialResultMenuBonus;
            }
            co_await engine::Delay(0.5, engine::TimeKind::Scaled, token);
        };
        panel->OnTutorialBonus = [this]() { return m_tutorialBonus.NextValueAsync(); };
    } else {
        panel->OnStartTutorial = []() -> engine::Task<void> { co_return; };
        panel->WaitTutorial1 = []() -> engine::Task<void> { co_return; };
        panel->WaitTutorial2 = []() -> engine::Task<void> { co_return; };
        panel->OnTutorialBonus = []() -> engine::Task<int> {
            throw engine::OperationCanceled();
            co_return 0;
        };
    }
    panel->GetSceneObject().SetActive(true);
    onRunEnded.OnNext(true);
}

// ---- 7. the ways out and the charge --------------------------------------------------

int GameState::CoursePower() const
{
    const RunCourseDataRow* row = CurrentCourse();
    return row != nullptr ? row->Power : 0;
}

engine::Task<bool> GameState::ChargeAsync(int result, engine::CancellationToken token, std::string requestId)
{
    m_exitStarted = true;
    if (!m_resultSent) {
        // Sent before the charge, so also when the charge then fails.
        m_resultSent = true;
        const CharacterInputController* runner = character.Get();
        Connection::SendKPILogRunGameResult(SceneDataTemporary::SceneToRun().RunCourseId,
                                            static_cast<Const::KPI::RunResult>(result), runner ? runner->Note : 0,
                                            runner ? runner->Trick : 0);
    }
    while (!m_charged) {
        ++m_chargeAttempts;
        bool ok = false;
        // A retry keeps the request id: a charge whose answer was lost is
        // not charged twice.
        co_await TrellSaveDataManager::SubPowerAndItems(
            CoursePower(), SceneDataTemporary::SceneToRun().UseItems, [&ok](const ConnectionResponse&) { ok = true; },
            [](const ConnectionResponse&) {}, requestId);
        token.ThrowIfCancellationRequested();
        if (ok) {
            m_charged = true;
            // The device-held items the charge took go to the file at once,
            // whichever way the run ends; with them, the owed draw's mark
            // learns that the charge it names (this request id) landed.
            if (!requestId.empty()) {
                GachaRoot::SetPendingChargeLanded();
            }
            if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
                engine::Log::Error("run: the save after the charge could not be written");
            }
            break;
        }
        engine::CompletionSource<bool> answer;
        chargeErrorPrompt([answer](bool retry) mutable { answer.TrySetResult(retry); });
        const bool retry = co_await answer.WithCancellation(token);
        if (!retry) {
            co_return false;
        }
    }
    co_return true;
}

void GameState::GoToGacha()
{
    if (m_goToGacha || m_exitStarted) {
        return;
    }
    m_goToGacha = true;
    GoToGachaAsync(GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<void> GameState::GoToGachaAsync(engine::CancellationToken token)
{
    GlobalAudioPlayer::StopBGM(1.0f);
    const int total = resultMenu ? resultMenu->TotalNote() : (m_score ? m_score->total : 0);
    const int course = SceneDataTemporary::SceneToRun().RunCourseId;
    SceneDataTemporary::SceneToGacha().SetInfo(course, total);
    GachaRoot::DoneOnceOneMore = false;
    // The draw the charge pays for is in the save before the charge, with
    // the charge's request id: an app that ends before it heard the cloud's
    // answer sends the charge again at the next start (the cloud applies an
    // id once) and then draws; a write that fails charges nothing and says so.
    const std::string chargeId = Connection::NewRequestId();
    GachaRoot::SetPendingDraw(course, total, {chargeId, CoursePower(), SceneDataTemporary::SceneToRun().UseItems});
    while (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
        engine::Log::Error("run: the save before the charge could not be written; nothing is charged");
        engine::CompletionSource<bool> answer;
        chargeErrorPrompt([answer](bool retry) mutable { answer.TrySetResult(retry); });
        if (!co_await answer.WithCancellation(token)) {
            GachaRoot::ClearPendingDraw();
            RequestScene(std::string(SceneNameList::MAIN), false);
            co_return;
        }
    }
    if (co_await ChargeAsync(static_cast<int>(Const::KPI::RunResult::Clear), token, chargeId)) {
        // The charge saved the local items it took with the mark, which now
        // owes the draw alone.
        RequestScene(std::string(SceneNameList::RUN_AFTER_GACHA), true);
    } else {
        // The player gave the failed charge up. A charge whose answer was
        // lost may have landed all the same: the mark stays, to be settled
        // by asking the cloud (the login chain on the way to "Main" does),
        // which draws it when it landed and drops it otherwise.
        if (chargeId.empty()) {
            GachaRoot::ClearPendingDraw();
        } else {
            GachaRoot::SetPendingChargeGivenUp();
        }
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            engine::Log::Error("run: the save after a failed charge could not be written");
        }
        RequestScene(std::string(SceneNameList::MAIN), false);
    }
}

void GameState::GiveUp()
{
    if (m_exitStarted || !m_isPaused.Value()) {
        return;
    }
    m_exitStarted = true;
    GiveUpAsync(GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<void> GameState::GiveUpAsync(engine::CancellationToken token)
{
    // Nothing of the run goes on while it is being left.
    m_isGameStart = false;
    co_await FadeController::FadeOutProcess(std::string(unscaledTimeFadeOutTag));
    token.ThrowIfCancellationRequested();
    GlobalAudioPlayer::StopBGM(0.0f);
    engine::Time::SetTimeScale(1.0f);
    co_await ChargeAsync(static_cast<int>(Const::KPI::RunResult::Retired), token);
    // Charged, or the player chose to leave after a failed charge.
    RequestScene(std::string(SceneNameList::MAIN), false);
}

void GameState::RequestScene(const std::string& scene, bool fades)
{
    LastRequestedScene = scene;
    ChangeSceneWhenIdle(scene, fades, GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<void> GameState::ChangeSceneWhenIdle(std::string scene, bool fades, engine::CancellationToken token)
{
    // A busy controller drops requests: ask again once it is idle.
    auto busy = [] { return SceneController::IsBusy(); };
    co_await engine::WaitWhile(busy, engine::FramePoint::Update, token);
    const QX::ZLScene::SceneTag fade = fades ? QX::ZLScene::SceneTag(std::string()) : QX::ZLScene::SceneTag();
    SceneController::ChangeScene(scene, std::string(SceneNameList::RUN), fade, fade, std::string());
}
