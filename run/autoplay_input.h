#pragma once
// The headless autoplay's input: it looks down the track ahead of the runner
// and swipes out of a lane with an obstacle in it (or jumps when every way
// round is blocked), drifts toward the lane with the most notes ahead, and
// runs along a wall when one is beside it. Deterministic: it reads only the
// physics world and the runner.
#include "platform/engine/object.h"
#include "run/character_input.h"

class CharacterInputController;

namespace Trell {

class AutoplayInput : public CharacterInput {
public:
    explicit AutoplayInput(CharacterInputController& runner)
        : m_runner(&runner)
    {
    }
    void Update() override;
    bool CheckLeftInput() override { return m_action == Action::Left; }
    bool CheckRightInput() override { return m_action == Action::Right; }
    bool CheckJumpInput() override { return m_action == Action::Jump; }
    bool CheckSlideInput() override { return m_action == Action::Slide; }

    // The nearest obstacle's near face in `lane` between `from` and `to`
    // units ahead of the runner, or a negative value when none.
    float ObstacleAhead(int lane, float from, float to) const;
    int NotesAhead(int lane, float to) const;

private:
    enum class Action {
        None,
        Left,
        Right,
        Jump,
        Slide
    };
    Action Decide() const;
    engine::Handle<CharacterInputController> m_runner;
    Action m_action = Action::None;
};

} // namespace Trell
