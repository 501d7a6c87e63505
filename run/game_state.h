#pragma once
// The run's one state, "Game". Here it carries the least of the run's
// start-up and frame loop the track needs: on enter it resolves the course
// handed over in SceneToRun, initialises the track and starts moving; each
// tick it ends the run when the runner's life has run out (game over) or
// once the distance travelled reaches the course length (the runner then
// finishes). The start-up sequence, HUD, pause, game over and scoring replace
// this body without changing its place in the scene.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/reactive.h"
#include "run/character_input.h"
#include "run/game_manager.h"

namespace Trell {
class TrackManager;
}
class CharacterInputController;

class GameState : public AState {
public:
    engine::Handle<Trell::TrackManager> trackManager;
    engine::Handle<CharacterInputController> character;

    // Installed before the run starts (the headless autoplay); null keeps
    // the runner's own source.
    static std::function<std::unique_ptr<Trell::CharacterInput>(CharacterInputController&)> inputOverride;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Game"; }

    bool IsGameStart() const { return m_isGameStart; }
    bool IsFinished() const { return m_finished; }
    // The runner's life ran out.
    bool IsGameOver() const { return m_gameOver; }
    // Why the start failed; empty otherwise.
    const std::string& Failure() const { return m_failure; }
    // Published once the run is over (finished or failed).
    engine::Subject<bool> onRunEnded;

private:
    engine::Task<void> StartAsync();
    bool m_isGameStart = false;
    bool m_finished = false;
    bool m_gameOver = false;
    std::string m_failure;
};
