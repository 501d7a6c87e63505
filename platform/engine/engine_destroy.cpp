// The engine's destruction: Destroy now and after a delay, the end of a frame,
// and the pass that runs the destroy hooks and frees what was destroyed.
//
// Sections:
//   1. destruction
#include "platform/engine/engine.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine_internal.h"
#include "platform/engine/nested_buffers.h"

namespace engine {

// ===========================================================================
// 1. destruction
// ===========================================================================
void Engine::Destroy(Object* object)
{
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // Only marks: a destroyed component is skipped by the hook phases at once
    // and leaves the per-frame lists when it is freed.
    RaiseStructureStamp();
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        o->MarkDeadRecursive();
        m_pendingDestroyObjects.push_back(o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->GetTransform().SetStructureMark();
        c->MarkDead();
        c->CancelDestroyToken();
        c->KillRoutines();
        m_pendingDestroyComponents.push_back(c);
    }
}

void Engine::Destroy(Object* object, float seconds)
{
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (seconds <= 0.0f) {
        Destroy(object);
        return;
    }
    m_delayedDestroys.push_back({object->LifeBlock(), object, seconds});
}

void Engine::EndOfFrame()
{
    if (!m_delayedDestroys.empty()) {
        const float dt = Time::DeltaTime();
        // The waiting list's storage swaps with a kept one's: a frame with a
        // destroy waiting allocates nothing.
        auto& delayed = m_delayedScratch;
        delayed.clear();
        std::swap(delayed, m_delayedDestroys);
        for (auto& d : delayed) {
            if (!d.life->alive) {
                continue;
            }
            d.remaining -= dt;
            if (d.remaining <= 0.0) {
                Destroy(d.object);
            } else {
                m_delayedDestroys.push_back(std::move(d));
            }
        }
        delayed.clear();
    }
    ProcessDestroys();
    ProcessSceneOperations();
    ProcessDestroys();
}

namespace {

// The lists of one pass of ProcessDestroys, kept between passes (one set per
// level, should a destroy hook free again): a pass allocates nothing once
// they have grown.
struct DestroyBuffers {
    std::vector<SceneObject*> objects;
    std::vector<Component*> components;
    std::vector<SceneObject*> roots;
    std::vector<Component*> alone;
    std::vector<SceneObject*> dying;
    std::vector<Transform*> parents;
    std::vector<Scene*> rootScenes;
};

} // namespace

void Engine::ProcessDestroys()
{
    static NestedBuffers<DestroyBuffers> levels;
    const NestedBuffers<DestroyBuffers>::Level level(levels);
    DestroyBuffers& buf = level.Get();
    while (!m_pendingDestroyObjects.empty() || !m_pendingDestroyComponents.empty()) {
        // The pending lists are taken (their storage swaps with the buffers').
        auto& objects = buf.objects;
        auto& components = buf.components;
        objects.clear();
        components.clear();
        std::swap(objects, m_pendingDestroyObjects);
        std::swap(components, m_pendingDestroyComponents);

        // Classify before anything is freed: an object whose parent is dying
        // too goes with that parent; a component whose object is dying goes
        // with the object.
        auto& roots = buf.roots;
        roots.clear();
        for (SceneObject* o : objects) {
            SceneObject* parent = o->ParentObject();
            if (parent == nullptr || parent->IsAlive()) {
                roots.push_back(o);
            }
        }
        auto& alone = buf.alone;
        alone.clear();
        for (Component* c : components) {
            if (c->m_object->IsAlive()) {
                alone.push_back(c);
            }
        }

        // Hooks: disable, then destroy, parents before children.
        auto& dying = buf.dying;
        dying.clear();
        for (SceneObject* r : roots) {
            detail::CollectSubtree(*r, true, dying);
        }
        auto finalHooks = [](Component& c) {
            if (c.m_stage == Component::Stage::Constructed || c.m_stage == Component::Stage::Destroyed) {
                c.m_stage = Component::Stage::Destroyed;
                return;
            }
            c.RunDisable();
            c.m_stage = Component::Stage::Destroyed;
            detail::Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
        };
        for (SceneObject* o : dying) {
            for (size_t i = 0; i < o->m_components.size(); ++i) {
                finalHooks(*o->m_components[i]);
            }
        }
        for (Component* c : alone) {
            finalHooks(*c);
        }

        // Free. Each sibling list is filtered once per pass and each object
        // leaves its scene's list in constant time, so destroying N objects
        // costs O(N) however they are spread.
        for (Component* c : alone) {
            auto& list = c->m_object->m_components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            TouchOrder(*c->m_object);
            if (it != list.end()) {
                list.erase(it);
            }
        }
        auto& parents = buf.parents;
        auto& rootScenes = buf.rootScenes;
        parents.clear();
        rootScenes.clear();
        for (SceneObject* r : roots) {
            TouchOrder(*r);
            r->m_detaching = true;
            if (Transform* p = r->m_transform.m_parent) {
                parents.push_back(p);
            } else if (r->m_scene) {
                rootScenes.push_back(r->m_scene);
            }
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        std::sort(rootScenes.begin(), rootScenes.end());
        rootScenes.erase(std::unique(rootScenes.begin(), rootScenes.end()), rootScenes.end());
        for (Transform* p : parents) {
            std::erase_if(p->m_children, [](const Transform* t) { return t->m_owner->m_detaching; });
        }
        for (Scene* s : rootScenes) {
            std::erase_if(s->m_roots, [](const SceneObject* o) { return o->m_detaching; });
        }
        // Children before their parents.
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            SceneObject* o = *it;
            auto& owned = o->m_scene->m_objects;
            const size_t at = o->m_sceneIndex;
            std::unique_ptr<SceneObject> doomed = std::move(owned[at]);
            if (at + 1 != owned.size()) {
                owned[at] = std::move(owned.back());
                owned[at]->m_sceneIndex = at;
            }
            owned.pop_back();
            doomed.reset();
        }
        m_orderDirty = true;
    }
}

} // namespace engine
