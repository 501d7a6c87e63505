#pragma once
// The headless autoplay's input: it looks down the track ahead of the runner
// and swipes out of a lane with an obstacle in it; when every way round is
// blocked it slides under the obstacle when there is room below it (a roll
// in a roll zone, which changes lanes past a block under a low ceiling),
// jumps when a jump clears it and else runs into it. It drifts toward the lane with
// the most notes ahead, runs along a wall when one is beside it and slides
// off the wall before an obstacle on the wall's line. Deterministic: it reads only the
// physics world and the runner.
#include <array>
#include <span>

#include "platform/engine/object.h"
#include "platform/physics/physics.h"
#include "run/character_input.h"
#include "run/tutorial_trigger.h"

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
    // As ObstacleAhead, for obstacles that reach down below a slide's
    // height (a low ceiling above it does not count).
    float LowObstacleAhead(int lane, float from, float to) const;

private:
    // The nearest obstacle in a lane: its near face ahead of the runner
    // (negative when none) and its bottom and top above the runner's feet.
    struct Sight {
        float ahead = -1.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };
    // `x` and `feet`: the runner's place across the track and its height
    // above the root, in the root's frame.
    Sight NearestObstacle(float x, float feet, float from, float to) const;
    // The boxes NearestObstacle and NotesAhead look through (a runner with
    // a track), and what their hits tell.
    engine::physics::Physics::BoxQuery ObstacleQuery(float x, float feet, float from, float to,
                                                     std::span<engine::physics::BoxCollider*> hits) const;
    Sight SightOf(float x, float feet, std::span<engine::physics::BoxCollider* const> hits) const;
    engine::physics::Physics::BoxQuery NotesQuery(int lane, float to,
                                                  std::span<engine::physics::BoxCollider*> hits) const;
    static int NotesOf(std::span<engine::physics::BoxCollider* const> hits);
    // Asks at once what a running decision in `lane` asks of the lanes, into
    // the answers ObstacleAheadOnce and NotesAheadOnce give.
    void LookAhead(int lane, float look) const;
    // NotesAhead to the notes' look, as LookAhead found it.
    int NotesAheadOnce(int lane) const;
    float LaneX(int lane) const;
    enum class Action {
        None,
        Left,
        Right,
        Jump,
        Slide
    };
    Action Decide() const;
    // ObstacleAhead, asked once a decision for each lane and range: nothing
    // moves while one decision is made, so a repeat answers as the first.
    float ObstacleAheadOnce(int lane, float from, float to) const;
    engine::Handle<CharacterInputController> m_runner;
    Action m_action = Action::None;
    struct Asked {
        int lane;
        float from;
        float to;
        float answer;
    };
    mutable std::array<Asked, 16> m_asked{};
    mutable size_t m_askedCount = 0;
    struct Counted {
        int lane;
        int count;
    };
    mutable std::array<Counted, 3> m_notes{};
    mutable size_t m_notesCount = 0;
};

// The autoplay's answer to a tutorial panel: the one gesture the panel
// waits for, made once the panel has been up for `delay` updates.
class AutoplayGesture : public CharacterAndAnyInput {
public:
    static constexpr int kDelay = 30;
    explicit AutoplayGesture(TutorialTrigger::Input gesture, int delay = kDelay)
        : m_gesture(gesture)
        , m_delay(delay)
    {
    }
    void Update() override { ++m_updates; }
    bool CheckLeftInput() override { return Made(TutorialTrigger::Input::Left); }
    bool CheckRightInput() override { return Made(TutorialTrigger::Input::Right); }
    bool CheckJumpInput() override { return Made(TutorialTrigger::Input::Jump); }
    bool CheckSlideInput() override { return Made(TutorialTrigger::Input::Slide); }
    bool CheckAnyInput() override { return m_updates >= m_delay && m_gesture != TutorialTrigger::Input::None; }

private:
    bool Made(TutorialTrigger::Input g) const { return m_updates >= m_delay && m_gesture == g; }
    TutorialTrigger::Input m_gesture;
    int m_delay;
    int m_updates = 0;
};

// The runs from now on: the runner played by the autoplay (`runner`), and
// the tutorial panels answered by it (`panels`); false leaves each to the
// player. Both off restores the touch screen.
void UseAutoplay(bool runner, bool panels);

} // namespace Trell
