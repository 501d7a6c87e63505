// Scene objects: activation, components, destruction marks.
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <span>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene)
    : m_name(std::move(name))
    , m_scene(scene)
{
}

SceneObject::~SceneObject()
{
    // Components go first, in reverse order of addition.
    while (!m_components.empty()) {
        // Popping one at a time fixes the order, since the standard leaves the order in which a
        // vector destroys its own elements unspecified.
        m_components.pop_back();
    }
}

namespace detail {
extern uint64_t g_activationStamp;

std::vector<const Transform*>& VisitStack()
{
    static std::vector<const Transform*> stack;
    return stack;
}
} // namespace detail

// Trusts the parent's cached flag and looks no further up, so the ancestors must be up to date
// before this runs. Each component gets a copy of its object's flag.
void SceneObject::RefreshActiveInHierarchy()
{
    ++detail::g_activationStamp;
    auto refreshOne = [](SceneObject& o) {
        const SceneObject* parent = o.ParentObject();
        o.m_activeInHierarchy = o.m_activeSelf && (parent == nullptr || parent->m_activeInHierarchy);
        for (const auto& c : o.m_components) {
            c->m_objectActive = o.m_activeInHierarchy;
        }
    };
    if (m_transform.Children().empty()) {
        refreshOne(*this);
        return;
    }
    // Iterative: any depth of hierarchy is fine. Nothing here calls out, so
    // one stack serves every refresh.
    static std::vector<SceneObject*> stack;
    stack.clear();
    stack.push_back(this);
    // An object's children are pushed only after its own flag is written, so each child reads a
    // fresh parent value. With this object switched off, a child whose own flag is on computes
    // true && false and becomes inactive, and so do its descendants. Siblings pop in reverse
    // order, which is harmless because each depends only on its parent.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const SceneObject* parent = o->ParentObject();
        o->m_activeInHierarchy = o->m_activeSelf && (parent == nullptr || parent->m_activeInHierarchy);
        for (const auto& c : o->m_components) {
            c->m_objectActive = o->m_activeInHierarchy;
        }
        for (Transform* child : o->m_transform.Children()) {
            stack.push_back(&child->GetSceneObject());
        }
    }
}

SceneObject* SceneObject::ParentObject() const
{
    return m_transform.Parent() ? &m_transform.Parent()->GetSceneObject() : nullptr;
}

std::string SceneObject::ToString() const { return m_name + " (SceneObject)"; }

void SceneObject::SetLayer(int layer) { m_layer = std::clamp(layer, 0, 31); }

void SceneObject::SetActive(bool active)
{
    if (m_activeSelf == active) {
        return;
    }
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    const bool now = ActiveInHierarchy();
    Engine* e = Engine::Current();
    // Under an inactive parent the own flag changes but the effective one stays false, so was ==
    // now and no hooks run. During a build the cached flags are already refreshed here, but
    // propagation is skipped.
    if (was == now || !IsAlive() || e == nullptr || e->Building()) {
        return;
    }
    Engine::PropagateActivation(*this, now);
}

void SceneObject::Attach(std::unique_ptr<Component> component, uint8_t hookMask, uint32_t typeIndex)
{
    RaiseStructureStamp();
    m_transform.SetStructureMark();
    // The raw pointer stays valid after the move into m_components below, because only ownership
    // changes hands.
    Component* c = component.get();
    c->m_object = this;
    c->m_hookMask = hookMask;
    c->m_typeIndex = typeIndex;
    c->m_executionOrder = c->ExecutionOrder();
    // A refresh runs only when activation changes, so a newcomer has to copy the current flag
    // itself.
    c->m_objectActive = m_activeInHierarchy;
    if (m_components.capacity() == 0) {
        m_components.reserve(4);
    }
    m_components.push_back(std::move(component));
    if (!IsAlive()) {
        // It goes with the object, unstarted and without hooks; a handle to
        // it reads as null like one to the object.
        c->MarkDead();
        Log::Warning("AddComponent on destroyed object '" + m_name + "': the component is destroyed with it");
        return;
    }
    Engine* e = Engine::Current();
    if (e == nullptr) {
        return;
    }
    e->TouchOrder(*this);
    if (e->Building()) {
        e->m_builtComponents.push_back(c);
        return;
    }
    if (ActiveInHierarchy()) {
        e->ActivateComponent(*c, true);
    }
}

void SceneObject::MarkDeadRecursive()
{
    SceneObject* self = this;
    std::vector<SceneObject*> subtree;
    // A childless object is viewed through a one-element span over the local pointer, which avoids
    // filling the subtree vector.
    std::span<SceneObject*> all(&self, 1);
    if (!m_transform.Children().empty()) {
        detail::CollectSubtree(*this, true, subtree);
        all = subtree;
    }
    for (SceneObject* o : all) {
        o->MarkDead();
    }
    // A second pass, so that whatever runs while tokens are cancelled and routine frames are
    // destroyed already finds every object of the subtree dead. Components already dead are
    // skipped.
    for (SceneObject* o : all) {
        for (const auto& c : o->m_components) {
            if (c->IsAlive()) {
                c->MarkDead();
                c->CancelDestroyToken();
                c->KillRoutines();
            }
        }
    }
}

} // namespace engine
