#pragma once
// The runner's root as the track needs it: the object the track puts on the
// path each frame, its input source and its lane. This is the least runner
// the track relies on; the runner's own movement, states and contacts replace
// it without the track changing.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "run/character_input.h"

class CharacterInputController : public engine::Component {
public:
    // Parent of the runner model, in the runner's local coordinates.
    engine::Handle<engine::SceneObject> characterOffset;
    engine::Handle<engine::SceneObject> Character;
    // The source in use; a new controller reads swipes.
    std::unique_ptr<Trell::CharacterInput> input = std::make_unique<Trell::DefaultInput>();
    // The lane the runner holds (-1, 0, 1).
    int currentLane = 0;

    // Published by the runner; the track forwards warps to the run camera
    // and plays its particles on hits and tricks.
    engine::Subject<std::pair<engine::SceneObject*, engine::Vector3>> onTargetObjectWarped;
    engine::Subject<int> onHit;
    engine::Subject<int> onTrick;

    engine::Task<void> InitializeAsync() { co_return; }
    void Begin(bool isRevived);
    bool IsRunning() const { return m_running; }

    // After the game state and the track.
    int ExecutionOrder() const override { return 10; }

protected:
    void OnUpdate() override;

private:
    bool m_running = false;
};
