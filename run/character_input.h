#pragma once
// The runner's replaceable input sources: each answers, once per frame, move
// left, move right, jump and slide; some also answer whether any input began.
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace Trell {

class CharacterInput {
public:
    virtual ~CharacterInput() = default;
    virtual void Update() = 0;
    virtual bool CheckLeftInput() = 0;
    virtual bool CheckRightInput() = 0;
    virtual bool CheckJumpInput() = 0;
    virtual bool CheckSlideInput() = 0;
};

class CharacterAndAnyInput : public CharacterInput {
public:
    virtual bool CheckAnyInput() = 0;
};

// Swipes on the touch screen: one action per touch, decided in the first
// frame the finger is more than 1 % of the shorter screen side from where it
// landed.
class TouchInput : public CharacterAndAnyInput {
public:
    bool right = false, left = false, up = false, down = false, any = false, isSwipe = false;
    engine::Vector2 startPosition;

    void Update() override;
    bool CheckLeftInput() override { return left; }
    bool CheckRightInput() override { return right; }
    bool CheckJumpInput() override { return up; }
    bool CheckSlideInput() override { return down; }
    bool CheckAnyInput() override { return any; }

    // The classification of a displacement v (in units of the shorter screen
    // side): sets one flag and answers true when |v| > 0.01.
    bool Classify(engine::Vector2 v);
};

// The same reading with the left mouse button.
class MouseInput : public TouchInput {
public:
    void Update() override;
};

class DefaultInput : public CharacterAndAnyInput {
public:
    TouchInput input;
    void Update() override { input.Update(); }
    bool CheckLeftInput() override { return input.CheckLeftInput(); }
    bool CheckRightInput() override { return input.CheckRightInput(); }
    bool CheckJumpInput() override { return input.CheckJumpInput(); }
    bool CheckSlideInput() override { return input.CheckSlideInput(); }
    bool CheckAnyInput() override { return input.CheckAnyInput(); }
};

// The arrow keys, read from the keyboard at each check.
class KeyInput : public CharacterAndAnyInput {
public:
    void Update() override {}
    bool CheckLeftInput() override;
    bool CheckRightInput() override;
    bool CheckJumpInput() override;
    bool CheckSlideInput() override;
    bool CheckAnyInput() override;
};

// Random presses: each flag true when a draw in [0, 1] is below its ratio.
class RandomInput : public CharacterInput {
public:
    float rightRatio = 0.1f, leftRatio = 0.1f, upRatio = 0.1f, downRatio = 0.1f;
    bool right = false, left = false, up = false, down = false;
    void Update() override;
    bool CheckLeftInput() override { return left; }
    bool CheckRightInput() override { return right; }
    bool CheckJumpInput() override { return up; }
    bool CheckSlideInput() override { return down; }
};

// Flags set by its holder.
class AutoInput : public CharacterInput {
public:
    bool right = false, left = false, up = false, down = false;
    void Update() override {}
    bool CheckLeftInput() override { return left; }
    bool CheckRightInput() override { return right; }
    bool CheckJumpInput() override { return up; }
    bool CheckSlideInput() override { return down; }
};

class EmptyInput : public CharacterInput {
public:
    void Update() override {}
    bool CheckLeftInput() override { return false; }
    bool CheckRightInput() override { return false; }
    bool CheckJumpInput() override { return false; }
    bool CheckSlideInput() override { return false; }
};

// Scripted input: a tape of (frame offset, action) entries played from the
// first Update; each action is reported in the one frame it falls on. The
// headless autoplay uses an empty tape (the runner keeps its lane).
class ScriptedInput : public CharacterInput {
public:
    enum class Action {
        Left,
        Right,
        Jump,
        Slide
    };
    struct Entry {
        int frame = 0; // counted from the first Update, which is frame 0
        Action action = Action::Left;
    };
    explicit ScriptedInput(std::vector<Entry> tape = {})
        : m_tape(std::move(tape))
    {
    }
    void Update() override;
    bool CheckLeftInput() override { return m_now[0]; }
    bool CheckRightInput() override { return m_now[1]; }
    bool CheckJumpInput() override { return m_now[2]; }
    bool CheckSlideInput() override { return m_now[3]; }
    int FramesRead() const { return m_frame; }

private:
    std::vector<Entry> m_tape;
    int m_frame = -1;
    bool m_now[4] = {false, false, false, false};
};

} // namespace Trell
