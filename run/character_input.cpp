/*
 * Turns touches, the mouse, keys, random draws or a tape into the per-frame answers the runner
 * asks for. Apart from the key source, which reads the keyboard at each check, Update works out
 * the flags and must run once a frame before the checks. Touch and mouse share one swipe test,
 * which is armed on press and disarmed once it has given a direction.
 */
#include "run/character_input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/os/random.h"

namespace Trell {

bool TouchInput::Classify(engine::Vector2 v)
{
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(v.Magnitude() > 0.01f)) {
        return false;
    }
    // A tie counts as horizontal: (0.3, -0.3) is a swipe to the right.
    if (std::fabs(v.x) >= std::fabs(v.y)) {
        (v.x >= 0.0f ? right : left) = true;
    } else {
        (v.y >= 0.0f ? up : down) = true;
    }
    return true;
}

namespace {

float ShorterSide() { return static_cast<float>(std::min(engine::Screen::Width(), engine::Screen::Height())); }

} // namespace

void TouchInput::Update()
{
    right = left = up = down = any = false;
    // A second finger ends the swipe, and the finger that stays must land anew to start another.
    if (engine::Input::TouchCount() != 1) {
        isSwipe = false;
        return;
    }
    const engine::Touch t = engine::Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
        any = true;
        isSwipe = true;
        startPosition = t.position;
        return;
    }
    // With a shorter side of 1080 pixels, 11 pixels give 0.0102 and pass, while 10 give 0.0093 and
    // leave the swipe armed.
    if (isSwipe && Classify((t.position - startPosition) / ShorterSide())) {
        isSwipe = false;
    }
    if (t.phase == engine::TouchPhase::Ended) {
        isSwipe = false;
    }
}

void MouseInput::Update()
{
    right = left = up = down = any = false;
    const engine::Vector3 p3 = engine::Input::MousePosition();
    const engine::Vector2 p{p3.x, p3.y};
    if (engine::Input::GetMouseButtonDown(0)) {
        any = true;
        isSwipe = true;
        startPosition = p;
        return;
    }
    if (!engine::Input::GetMouseButton(0)) {
        isSwipe = false;
        return;
    }
    if (isSwipe && Classify((p - startPosition) / ShorterSide())) {
        isSwipe = false;
    }
}

bool KeyInput::CheckLeftInput() { return engine::Input::GetKeyDown(engine::KeyCode::LeftArrow); }
bool KeyInput::CheckRightInput() { return engine::Input::GetKeyDown(engine::KeyCode::RightArrow); }
bool KeyInput::CheckJumpInput() { return engine::Input::GetKeyDown(engine::KeyCode::UpArrow); }
bool KeyInput::CheckSlideInput() { return engine::Input::GetKeyDown(engine::KeyCode::DownArrow); }
bool KeyInput::CheckAnyInput() { return engine::Input::AnyKeyDown(); }

void RandomInput::Update()
{
    right = os::Random::Value() < rightRatio;
    left = os::Random::Value() < leftRatio;
    up = os::Random::Value() < upRatio;
    down = os::Random::Value() < downRatio;
}

void ScriptedInput::Update()
{
    ++m_frame;
    std::fill(std::begin(m_now), std::end(m_now), false);
    // The whole tape is scanned, so entries may be unsorted and several may share a frame.
    for (const Entry& e : m_tape) {
        if (e.frame == m_frame) {
            m_now[static_cast<int>(e.action)] = true;
        }
    }
}

} // namespace Trell
