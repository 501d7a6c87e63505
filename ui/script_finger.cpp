/*
 * Plays a finger for scripts: it works out whether an element could really be pressed, picks the
 * point to press, and feeds touches into the engine's input. WhyUntouchable does the judging and
 * gives back either a reason or a point, and Tap turns that point into a press and a lift. Presses
 * and drags share one helper that sets the input and then steps the current engine by one frame,
 * so a call returns after its frames have run. The same single finger, id 0, is used throughout.
 */
#include "ui/script_finger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/touch_button.h"

namespace finger {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Pixel(engine::Vector2 p)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buffer;
}

// The part of `a` inside `b`; a negative size when they do not meet.
engine::Rect Clip(const engine::Rect& a, const engine::Rect& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    // Where the two do not overlap the subtraction drops below zero: x spans of 0 to 100 and 150
    // to 250 give a left edge of 150 and a width of 100 - 150 = -50. Shows relies on that sign.
    return {x, y, std::min(a.xMax(), b.xMax()) - x, std::min(a.yMax(), b.yMax()) - y};
}

// A zero-size rectangle (an element without an area) shows when its point does.
bool Shows(const engine::Rect& r) { return r.width >= 0.0f && r.height >= 0.0f; }

// Sets the input for one frame, then runs that frame. The touch has to be in place before Step so
// that the frame finds it; without a current engine the input is set but no frame runs.
void Touch(engine::Vector2 at, engine::Vector2 last, engine::TouchPhase phase)
{
    engine::Touch t;
    t.fingerId = 0;
    t.position = at;
    // A press has no earlier point to move from, so its delta is zero whatever `last` holds.
    t.deltaPosition = phase == engine::TouchPhase::Began ? engine::Vector2{} : at - last;
    t.deltaTime = static_cast<float>(engine::Engine::kDefaultFrameStep);
    t.phase = phase;
    engine::InputInjector::SetTouches({t});
    engine::InputInjector::SetMousePosition(at);
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->Step();
    }
}

} // namespace

std::string ObjectPath(const engine::SceneObject& object)
{
    std::string path = object.Name();
    for (const engine::Transform* t = object.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        // Names go in front while the walk climbs, which puts the root first in the finished path.
        path = t->GetSceneObject().Name() + "/" + path;
    }
    const engine::Scene* scene = object.GetScene();
    return scene != nullptr ? scene->Name() + ":" + path : path;
}

// The checks go from state to geometry to a raycast, and the first that fails supplies the reason.
// `at` is written only after the state and clipping checks pass: an early refusal leaves the
// caller's value alone, while a refusal by the raycast leaves the point that was tried.
std::string WhyUntouchable(engine::SceneObject& target, engine::Vector2& at)
{
    const std::string name = Quoted(ObjectPath(target));
    if (!target.IsAlive() || !target.ActiveInHierarchy()) {
        return name + " is not active";
    }
    // The walk begins at the target itself, so its own button or group counts as much as those
    // above it. Components that are disabled are passed over.
    for (const engine::Transform* t = &target.GetTransform(); t != nullptr; t = t->Parent()) {
        const engine::SceneObject& o = t->GetSceneObject();
        const auto* button = o.GetComponent<engine::ui::Button>();
        // The game's touch buttons answer whatever their interactable flag
        // says (they are turned off by their hit areas).
        if (button != nullptr && button->IsActiveAndEnabled() && !button->Interactable() &&
            dynamic_cast<const QX::ZLUI::TouchButton*>(button) == nullptr) {
            return name + " is not interactable (the button " + Quoted(o.Name()) + " is off)";
        }
        const auto* group = o.GetComponent<engine::ui::CanvasGroup>();
        if (group != nullptr && group->IsActiveAndEnabled() && !group->Interactable()) {
            return name + " is not interactable (the group " + Quoted(o.Name()) + " takes no input)";
        }
    }
    // The part of it that shows: on the screen, inside each scroll window and
    // mask above it.
    const engine::Rect own = engine::ui::ScreenRectOf(target);
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    engine::Rect shown = Clip(own, screen);
    if (!Shows(shown)) {
        // The message gives the centre of the whole element, since the clipped rectangle has a
        // negative size here and no useful middle.
        return name + " lies off the screen at " + Pixel({own.x + 0.5f * own.width, own.y + 0.5f * own.height}) +
            " (the screen is " + std::to_string(engine::Screen::Width()) + "x" +
            std::to_string(engine::Screen::Height()) + "; scroll it into view)";
    }
    // Starting at the parent keeps a mask or scroll window on the target itself from cutting it.
    // `shown` shrinks from window to window, so some part must be visible through all of them
    // together, not merely through each one alone.
    for (const engine::Transform* t = target.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        engine::SceneObject& o = t->GetSceneObject();
        const engine::ui::RectTransform* window = nullptr;
        // On an object with a ScrollRect the viewport is the window and a Mask beside it is not
        // consulted. A scroll without a viewport cuts nothing.
        if (const auto* scroll = o.GetComponent<engine::ui::ScrollRect>(); scroll != nullptr) {
            window = scroll->Viewport();
        } else if (o.GetComponent<engine::ui::Mask>() != nullptr) {
            window = o.GetComponent<engine::ui::RectTransform>();
        }
        if (window == nullptr) {
            continue;
        }
        const engine::Rect w = engine::ui::WorldCornerBounds(*window);
        shown = Clip(shown, w);
        if (!Shows(shown)) {
            // The second Pixel call prints a range, not a point: the low and high y of the window.
            return name + " lies outside the window of " + Quoted(o.Name()) + ", at " +
                Pixel({own.x + 0.5f * own.width, own.y + 0.5f * own.height}) + " (the window spans y " +
                Pixel({w.y, w.yMax()}) + "; scroll it into view)";
        }
    }
    // On a screen 800 wide, an element at x 700 with width 200 shows from 700 to 800 and is
    // pressed at x 750, whereas its own centre would lie at 800, on the edge.
    at = {shown.x + 0.5f * shown.width, shown.y + 0.5f * shown.height};
    // A hit on the element, on a part of it, or on what it is part of (a label
    // that takes no touch presses its button) reaches it.
    engine::SceneObject* hit = engine::ui::RaycastFront(at);
    if (hit == nullptr) {
        return name + " takes no touch at " + Pixel(at);
    }
    const engine::Transform& h = hit->GetTransform();
    if (h.IsChildOf(&target.GetTransform())) {
        return {};
    }
    if (target.GetTransform().IsChildOf(&h)) {
        // A hit on an ancestor means nothing in the target caught the touch. For a target with its
        // own Button the press would go to the ancestor instead, so it is refused; a target
        // without one is accepted, because the press lands on what holds it.
        if (target.GetComponent<engine::ui::Button>() != nullptr) {
            return name + " takes no touch at " + Pixel(at) + " (it goes to " + Quoted(ObjectPath(*hit)) +
                " behind it)";
        }
        return {};
    }
    return name + " is covered at " + Pixel(at) + " by " + Quoted(ObjectPath(*hit));
    return {};
}

bool Tap(engine::SceneObject& target, std::string& error)
{
    engine::Vector2 at;
    error = WhyUntouchable(target, at);
    if (!error.empty()) {
        return false;
    }
    TapAt(at);
    return true;
}

bool TapShown(engine::SceneObject* target, const std::string& what, std::string& error)
{
    // The pointer is tested before it is dereferenced for Tap. Reasons that come from Tap name the
    // object's path instead of `what`.
    if (target == nullptr || !target->IsAlive() || !target->ActiveInHierarchy()) {
        error = what + " is not shown";
        return false;
    }
    return Tap(*target, error);
}

void TapAt(engine::Vector2 at)
{
    // Press and lift take a frame each, so the engine sees both phases.
    Touch(at, at, engine::TouchPhase::Began);
    Touch(at, at, engine::TouchPhase::Ended);
}

void Drag(engine::Vector2 from, engine::Vector2 to, int frames)
{
    frames = std::max(frames, 1);
    engine::Vector2 last = from;
    Touch(from, from, engine::TouchPhase::Began);
    // Counting from 1 to `frames` makes the last move land on `to`: 0 to 100 over 4 frames moves
    // to 25, 50, 75 and 100. With the press and the lift, that drag steps the engine 6 times.
    for (int i = 1; i <= frames; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(frames);
        const engine::Vector2 p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        Touch(p, last, engine::TouchPhase::Moved);
        last = p;
    }
    Touch(to, to, engine::TouchPhase::Ended);
}

engine::SceneObject* FindShownBelow(engine::SceneObject& root, std::string_view name)
{
    for (engine::Transform* child : root.GetTransform().Children()) {
        engine::SceneObject& c = child->GetSceneObject();
        if (!c.ActiveInHierarchy()) {
            continue;
        }
        // An object is compared before its own children, and its whole branch before its next
        // sibling, so an outer match wins over a same-named one inside it. The root's own name is
        // not compared.
        if (c.Name() == name) {
            return &c;
        }
        if (engine::SceneObject* found = FindShownBelow(c, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace finger
