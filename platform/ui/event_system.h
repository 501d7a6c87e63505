#pragma once
// The event system: turns the frame's touches (or, with no touches, the
// mouse's left button) into pointer events on UI elements.
//
// One per app, on an object of the resident scene. The first one created is
// the current one; another one logs a warning and stays idle. While current
// it runs in the UI events step of every frame (after the fixed steps, before
// every OnUpdate), so a component sees in its OnUpdate what its handlers got
// in the same frame. It also answers Input::IsPointerOverUi (whether any UI
// hit target lies under a point), which is false without an event system.
//
// Per pointer and frame, with "hit" the front-most element under it
// (raycast.h; asked again only when the pointer moved, pressed or released,
// or something a hit depends on changed since the last time):
//   enter/exit  when the hovered object changes, exits go from the old
//               object up to (not including) the common ancestor, then
//               enters from the new one up to it. A finger hovers only while
//               it touches (its release exits everything); the mouse hovers
//               all the time.
//   down        at the press, to the first object from the hit upwards with
//               a down handler; with none, the first one with a click handler
//               becomes the pressed object. The first drag handler from the
//               hit upwards is chosen for dragging.
//   begin drag  once the pointer has moved at least PixelDragThreshold()
//   / drag      pixels (10 by default, measured from the press position), to
//               the drag handler; then a drag in every frame the pointer
//               moves. When the drag handler is not the pressed object, the
//               pressed object gets its up at the drag's start and no click.
//   up          at the release, to the pressed object.
//   click       at the release, to the pressed object when the click handler
//               under the release point is that same object. A cancelled
//               touch, and a finger that vanishes from the input without
//               ending, give up but no click.
//   end drag    at the release, to the drag handler if a drag began.
// Touches are processed in their input order, one pointer after the other.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/raycast.h"

namespace engine::ui {

class EventSystem : public Component {
public:
    // The current event system, or nullptr.
    static EventSystem* Current();

    static constexpr int kMousePointerId = -1;
    static constexpr int kDefaultDragThreshold = 10;

    // Pixels a pressed pointer must move before a drag begins.
    int PixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels < 0 ? 0 : pixels; }

    // The event data of a tracked pointer (pressed, or hovering), or nullptr.
    const PointerEventData* GetPointerData(int pointerId) const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
        std::vector<Handle<SceneObject>> hovered;
        // The last hit query: where, under what, and whether it asked a filter.
        bool rayValid = false;
        bool rayAskedFilter = false;
        Vector2 rayPosition;
        HitInputs rayInputs;
    };

    void Process();
    void ProcessPointer(int id, Vector2 position, bool pressed, bool released, bool clickAllowed, bool touch);
    void Press(Pointer& p, SceneObject* hit);
    void Release(Pointer& p, SceneObject* hit, bool clickAllowed);
    void Drag(Pointer& p);
    void UpdateHover(Pointer& p, SceneObject* target);
    void ReleaseVanishedTouches();

    static bool PointerOverUi(Vector2 screenPosition);

    int m_dragThreshold = kDefaultDragThreshold;
    bool m_isCurrent = false;
    uint64_t m_systemId = 0;
    std::map<int, Pointer> m_pointers;
};

} // namespace engine::ui
