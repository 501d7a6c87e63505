#include "run/game_state.h"

#include <exception>

#include "core/scene_data_temporary.h"
#include "data/master/run_course_data.h"
#include "data/master/trell_database.h"
#include "platform/engine/log.h"
#include "run/character_input_controller.h"
#include "run/consumable.h"
#include "run/goal.h"
#include "run/scene_to_run.h"
#include "run/track_manager.h"

std::function<std::unique_ptr<Trell::CharacterInput>(CharacterInputController&)> GameState::inputOverride;

void GameState::Enter(AState* from)
{
    (void)from;
    StartAsync().Forget();
}

void GameState::Exit(AState* to) { (void)to; }

engine::Task<void> GameState::StartAsync()
{
    auto token = GetCancellationTokenOnDestroy();
    auto ready = [] { return TrellDatabase::IsReady(); };
    co_await engine::WaitUntil(ready, engine::FramePoint::Update, token);
    const int courseId = QX::ZLScene::SceneDataTemporary::SceneToRun().RunCourseId;
    const RunCourseDataRow* row = TrellDatabase::GetRunCourseData(courseId);
    if (row == nullptr || !trackManager) {
        m_failure = "no course " + std::to_string(courseId) + " in the course table";
        engine::Log::Error("run: " + m_failure);
        onRunEnded.OnNext(false);
        co_return;
    }
    if (character && inputOverride) {
        character->input = inputOverride(*character);
    }
    Trell::ParticleInstantiator::Immediate = true;
    std::exception_ptr failure;
    try {
        co_await trackManager->InitializeAsync(row->GetAddress(), "", {}, token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever way the start-up ended, later effects go through the turnstile.
    Trell::ParticleInstantiator::Immediate = false;
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            m_failure = e.what();
        }
        engine::Log::Error("run: the track could not start: " + m_failure);
        onRunEnded.OnNext(false);
        co_return;
    }
    if (character) {
        character->Life = character->MaxLife();
        character->Note = 0;
        character->Trick = 0;
        // The chosen items that are power-ups (barriers) go to the runner.
        Trell::AddChosenItems(*character, Trell::RunConsumables(),
                              QX::ZLScene::SceneDataTemporary::SceneToRun().UseItems);
    }
    trackManager->Begin(false);
    m_isGameStart = true;
    trackManager->StartMove();
    if (character) {
        character->StartRunning();
    }
}

void GameState::Tick()
{
    if (!m_isGameStart || !trackManager || trackManager->CurrentTheme() == nullptr) {
        return;
    }
    if (character && character->Life < 1) {
        // Game over: the run stops where the runner fell.
        m_isGameStart = false;
        m_gameOver = true;
        trackManager->StopMove();
        onRunEnded.OnNext(false);
        return;
    }
    if (trackManager->worldDistance() >= trackManager->CurrentTheme()->TotalDistance()) {
        m_isGameStart = false;
        m_finished = true;
        trackManager->StopMove();
        if (character) {
            character->Finish();
        }
        onRunEnded.OnNext(true);
    }
}
