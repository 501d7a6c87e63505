#pragma once
// Pointer events on UI elements: the handler interfaces, the data they get,
// and the lookups that decide which object receives an event.
//
// A component receives an event by also deriving from the handler interface:
//
//   class PressButton : public engine::Component, public engine::ui::IPointerClickHandler {
//       void OnPointerClick(const engine::ui::PointerEventData& data) override { ... }
//   };
//
// Only components that are enabled on active objects receive events. When an
// object carries several handlers of one kind, each of them receives it, in
// component order. The event system (event_system.h) says who gets what.
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace engine::ui {

// One pointer (a finger, or the mouse's left button) as the handlers see it.
// Positions are screen pixels, origin bottom-left.
struct PointerEventData {
    // The touch's finger id; EventSystem::kMousePointerId for the mouse.
    int pointerId = 0;
    Vector2 position;
    // Movement since the pointer's previous frame; zero in the press frame.
    Vector2 delta;
    // Where the current press began.
    Vector2 pressPosition;
    // The object that received the down (or, having no down handler, the
    // click handler under the press); null when not pressed.
    Handle<SceneObject> pointerPress;
    // The front-most element under the pointer this frame.
    Handle<SceneObject> pointerCurrentRaycast;
    // The element that was under the pointer when the press began.
    Handle<SceneObject> pointerPressRaycast;
    // The hovered object (the last one that got an enter).
    Handle<SceneObject> pointerEnter;
    // The drag handler chosen at the press.
    Handle<SceneObject> pointerDrag;
    bool dragging = false;
    // Cleared when a drag handed the press over to another object.
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

namespace detail {
template <class H>
std::vector<std::pair<Handle<Component>, H*>> HandlersOn(const SceneObject& object)
{
    std::vector<std::pair<Handle<Component>, H*>> out;
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && c->IsActiveAndEnabled()) {
            if (auto* h = dynamic_cast<H*>(c.get())) {
                out.emplace_back(Handle<Component>(c.get()), h);
            }
        }
    }
    return out;
}
} // namespace detail

// Calls `call(handler)` on every H handler of `target` itself. Handlers
// destroyed or disabled by an earlier one are skipped. Returns whether
// `target` had any.
template <class H, class Fn>
bool ExecuteEvent(SceneObject* target, Fn&& call)
{
    if (IsNull(target) || !target->ActiveInHierarchy()) {
        return false;
    }
    const auto handlers = detail::HandlersOn<H>(*target);
    for (const auto& [component, handler] : handlers) {
        if (component.IsValid() && component->IsActiveAndEnabled()) {
            call(*handler);
        }
    }
    return !handlers.empty();
}

// The first object from `start` up through its parents that has an H handler,
// or nullptr.
template <class H>
SceneObject* FindEventHandler(SceneObject* start)
{
    for (SceneObject* o = start; !IsNull(o); o = o->ParentObject()) {
        if (o->ActiveInHierarchy() && !detail::HandlersOn<H>(*o).empty()) {
            return o;
        }
    }
    return nullptr;
}

// Sends the event to the first object from `start` upwards that handles it;
// answers that object, or nullptr.
template <class H, class Fn>
SceneObject* ExecuteEventHierarchy(SceneObject* start, Fn&& call)
{
    SceneObject* target = FindEventHandler<H>(start);
    if (target != nullptr) {
        ExecuteEvent<H>(target, call);
    }
    return target;
}

} // namespace engine::ui
