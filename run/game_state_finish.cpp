// The run's finish and scoring (the score, the result panel and the first
// run's result chapter) and the ways out of it with the charge of the
// course's power.
//
// Sections: 6. finish and scoring, 7. the ways out and the charge.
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

constexpr int kNotesGainSubCategory = 2;

const RunCourseDataRow* CurrentCourse()
{
    return TrellDatabase::GetRunCourseData(SceneDataTemporary::SceneToRun().RunCourseId);
}

} // namespace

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
    QX::SceneObjectExtensions::SetActiveIfNotNull(goal.Get(), true);
    QX::SceneObjectExtensions::SetActiveIfNotNull(skipButton.Get(), true);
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
    QX::SceneObjectExtensions::SetActiveIfNotNull(skipButton.Get(), false);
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
