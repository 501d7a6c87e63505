#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raycast.h"

namespace engine::ui {
namespace {

Handle<EventSystem> g_current;

float SqrDistance(Vector2 a, Vector2 b)
{
    const Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// The object itself, then its ancestors.
std::vector<SceneObject*> Chain(SceneObject* o)
{
    std::vector<SceneObject*> out;
    for (; !IsNull(o); o = o->ParentObject()) {
        out.push_back(o);
    }
    return out;
}

SceneObject* CommonRoot(SceneObject* a, SceneObject* b)
{
    const auto chainB = Chain(b);
    for (SceneObject* o : Chain(a)) {
        if (std::find(chainB.begin(), chainB.end(), o) != chainB.end()) {
            return o;
        }
    }
    return nullptr;
}

// The last front-most hit found at a point, by the event system's pointers or
// by PointerOverUi: a game that asks whether its finger is over the UI asks
// at the point the event system has just tested, every frame the finger is
// down. It answers again while what a hit depends on holds (raycast.h) and no
// hit-test filter was asked on the way.
struct LastHit {
    bool valid = false;
    Vector2 position;
    HitInputs inputs;
    Handle<SceneObject> hit;
};

LastHit g_lastHit;

void KeepHit(Vector2 position, SceneObject* hit, bool askedFilter)
{
    g_lastHit.valid = !askedFilter;
    g_lastHit.position = position;
    g_lastHit.inputs = CurrentHitInputs();
    g_lastHit.hit = hit;
}

} // namespace

EventSystem* EventSystem::Current() { return g_current.Get(); }

bool EventSystem::PointerOverUi(Vector2 screenPosition)
{
    if (Current() == nullptr) {
        return false;
    }
    // As a query would: a pending change of an element's rectangle counts.
    ForceUpdateCanvases();
    if (g_lastHit.valid && g_lastHit.position.x == screenPosition.x && g_lastHit.position.y == screenPosition.y &&
        g_lastHit.inputs == CurrentHitInputs()) {
        return g_lastHit.hit.Get() != nullptr;
    }
    bool asked = false;
    SceneObject* hit = RaycastFront(screenPosition, &asked);
    KeepHit(screenPosition, hit, asked);
    return hit != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const
{
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() ? &it->second.data : nullptr;
}

void EventSystem::OnCreate()
{
    if (Current() != nullptr) {
        Log::Warning("'" + Name() +
                     "': an EventSystem is already current; this one stays idle "
                     "(keep one EventSystem in the resident scene)");
        return;
    }
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    g_current = this;
    m_isCurrent = true;
    Handle<EventSystem> self(this);
    m_systemId = engine->AddSystem(SystemPhase::UIEvents, [self] {
        if (EventSystem* es = self.Get(); es != nullptr && es->IsActiveAndEnabled()) {
            es->Process();
        }
    });
    Input::SetPointerOverUiQuery(&EventSystem::PointerOverUi);
}

void EventSystem::OnDisable()
{
    // Presses in progress are forgotten, not released: the module stops.
    m_pointers.clear();
}

void EventSystem::OnDestroy()
{
    if (!m_isCurrent) {
        return;
    }
    m_isCurrent = false;
    if (Engine* engine = Engine::Current()) {
        engine->RemoveSystem(m_systemId);
    }
    // Another event system may have been made since this one was destroyed.
    if (Current() == nullptr) {
        Input::SetPointerOverUiQuery(nullptr);
    }
}

// ---- the frame step ---------------------------------------------------------------

void EventSystem::Process()
{
    ForceUpdateCanvases();
    for (auto& [id, p] : m_pointers) {
        p.seen = false;
    }
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        if (!IsAlive()) {
            return;
        }
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, pressed, released, t.phase == TouchPhase::Ended, true);
    }
    ReleaseVanishedTouches();
    if (touches.empty() && IsAlive()) {
        const Vector3 mouse = Input::MousePosition();
        ProcessPointer(kMousePointerId, {mouse.x, mouse.y}, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                       true, false);
    }
}

void EventSystem::ReleaseVanishedTouches()
{
    std::vector<int> gone;
    for (const auto& [id, p] : m_pointers) {
        if (id != kMousePointerId && !p.seen) {
            gone.push_back(id);
        }
    }
    for (int id : gone) {
        auto it = m_pointers.find(id);
        if (it == m_pointers.end()) {
            continue;
        }
        Release(it->second, nullptr, false);
        UpdateHover(it->second, nullptr);
        m_pointers.erase(id);
    }
}

void EventSystem::ProcessPointer(int id, Vector2 position, bool pressed, bool released, bool clickAllowed, bool touch)
{
    auto [it, fresh] = m_pointers.try_emplace(id);
    Pointer& p = it->second;
    p.seen = true;
    if (fresh) {
        p.data.pointerId = id;
        p.data.position = position;
    }
    p.data.delta = pressed ? Vector2{} : position - p.data.position;
    p.data.position = position;
    // The UI under a pointer that stays where it was is looked at again only
    // when something a hit depends on changed (raycast.h): an idle pointer
    // costs nothing.
    // The layout is brought up to date first, as a query would (it costs
    // nothing when no canvas changed), so that a pending change of an
    // element's rectangle counts.
    ForceUpdateCanvases();
    SceneObject* hit = nullptr;
    if (fresh || pressed || released || !p.rayValid || p.rayAskedFilter || p.rayPosition.x != position.x ||
        p.rayPosition.y != position.y || p.rayInputs != CurrentHitInputs()) {
        hit = RaycastFront(position, &p.rayAskedFilter);
        KeepHit(position, hit, p.rayAskedFilter);
        p.rayValid = true;
        p.rayPosition = position;
        p.rayInputs = CurrentHitInputs();
        p.data.pointerCurrentRaycast = hit;
    } else {
        hit = p.data.pointerCurrentRaycast.Get();
    }

    if (pressed) {
        if (p.pressed) {
            // A new press of a pointer that never released: end the old one first.
            Release(p, nullptr, false);
        }
        UpdateHover(p, hit);
        Press(p, hit);
    } else if (released) {
        Release(p, hit, clickAllowed);
        UpdateHover(p, touch ? nullptr : hit);
        if (touch) {
            m_pointers.erase(id);
        }
    } else {
        UpdateHover(p, hit);
        Drag(p);
    }
}

void EventSystem::Press(Pointer& p, SceneObject* hit)
{
    PointerEventData& d = p.data;
    p.pressed = true;
    d.eligibleForClick = true;
    d.delta = {};
    d.pressPosition = d.position;
    d.dragging = false;
    d.pointerPressRaycast = hit;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    SceneObject* pressedObject = ExecuteEventHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (pressedObject == nullptr) {
        pressedObject = FindEventHandler<IPointerClickHandler>(hit);
    }
    d.pointerPress = pressedObject;
    d.pointerDrag = FindEventHandler<IDragHandler>(hit);
}

void EventSystem::Release(Pointer& p, SceneObject* hit, bool clickAllowed)
{
    PointerEventData& d = p.data;
    if (p.pressed) {
        SceneObject* pressedObject = d.pointerPress.Get();
        ExecuteEvent<IPointerUpHandler>(pressedObject, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        const SceneObject* clickHandler = FindEventHandler<IPointerClickHandler>(hit);
        if (clickAllowed && d.eligibleForClick && pressedObject != nullptr && d.pointerPress.Get() == pressedObject &&
            clickHandler == pressedObject) {
            ExecuteEvent<IPointerClickHandler>(pressedObject, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging) {
            ExecuteEvent<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        }
    }
    p.pressed = false;
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.pointerPressRaycast = nullptr;
}

void EventSystem::Drag(Pointer& p)
{
    PointerEventData& d = p.data;
    if (!p.pressed || !d.pointerDrag.IsValid() || (d.delta.x == 0.0f && d.delta.y == 0.0f)) {
        return;
    }
    if (!d.dragging) {
        const float threshold = static_cast<float>(m_dragThreshold);
        if (SqrDistance(d.pressPosition, d.position) < threshold * threshold) {
            return;
        }
        ExecuteEvent<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // The drag takes the press over from a pressed object that does not drag
    // (a button inside a scroll view): that object is released without a click.
    if (d.pointerPress.Get() != d.pointerDrag.Get()) {
        ExecuteEvent<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
    }
    ExecuteEvent<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::UpdateHover(Pointer& p, SceneObject* target)
{
    PointerEventData& d = p.data;
    SceneObject* current = d.pointerEnter.Get();
    if (target == current && (current != nullptr || p.hovered.empty())) {
        return;
    }
    SceneObject* root = nullptr;
    if (target == nullptr || current == nullptr) {
        // Nothing left to compare with: everything hovered so far exits.
        auto hovered = std::move(p.hovered);
        p.hovered.clear();
        for (auto& h : hovered) {
            ExecuteEvent<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        }
        if (target == nullptr) {
            d.pointerEnter = nullptr;
            return;
        }
    } else {
        root = CommonRoot(current, target);
        for (SceneObject* o = current; !IsNull(o) && o != root; o = o->ParentObject()) {
            ExecuteEvent<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
            std::erase_if(p.hovered, [o](const Handle<SceneObject>& h) { return h.Get() == o || !h.IsValid(); });
        }
    }
    d.pointerEnter = target;
    for (SceneObject* o = target; !IsNull(o) && o != root; o = o->ParentObject()) {
        ExecuteEvent<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        p.hovered.emplace_back(o);
    }
}

} // namespace engine::ui
