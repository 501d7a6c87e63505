// The engine's activation and building: a component's and a subtree's
// activation, a build step (a template's or an object's) with the undo of
// a failed one, new objects, and the templates with their instantiation.
//
// Sections:
//   1. activation and building (templates, objects)
#include "platform/engine/engine.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/engine_internal.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/log.h"

namespace engine {

// ===========================================================================
// 1. activation and building (templates, objects)
// ===========================================================================
void Engine::ActivateComponent(Component& c, bool active)
{
    if (active) {
        if (c.m_stage == Component::Stage::Constructed) {
            c.RunCreate();
        }
        if (c.IsAlive() && c.m_enabled && c.m_object->ActiveInHierarchy()) {
            c.RunEnable();
        }
    } else {
        c.RunDisable();
        c.KillRoutines();
    }
}

// Runs the hooks of a subtree whose active-in-hierarchy state became `now`.
void Engine::PropagateActivation(SceneObject& root, bool now)
{
    Engine* e = Engine::Current();
    if (e == nullptr) {
        return;
    }
    // The subtree as it was, through handles (a hook may destroy or move
    // objects, or switch activation again: each switch uses the part of the
    // one stack above its caller's); nothing is allocated once it has grown.
    static std::vector<SceneObject*> objects;
    static std::vector<Handle<SceneObject>> stack;
    objects.clear();
    detail::CollectSubtree(root, /*includeInactive=*/!now, objects);
    struct Part {
        std::vector<Handle<SceneObject>>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } part{stack, stack.size()};
    stack.insert(stack.end(), objects.begin(), objects.end());
    objects.clear();
    const size_t end = stack.size();
    for (size_t k = part.base; k < end; ++k) {
        SceneObject* o = stack[k].Get();
        if (o == nullptr || o->ActiveInHierarchy() != now) {
            continue;
        }
        if (!now && !o->ActiveSelf() && o != &root) {
            continue;
        }
        // Index loop: hooks may add components to the object.
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsAlive()) {
                continue;
            }
            e->ActivateComponent(*c, now);
        }
    }
}

void Engine::RunBuild(void* build, void (*call)(void*))
{
    const size_t componentMark = m_builtComponents.size();
    const size_t objectMark = m_builtObjects.size();
    ++m_buildDepth;
    try {
        call(build);
    } catch (...) {
        --m_buildDepth;
        Unwind(componentMark, objectMark);
        throw;
    }
    if (--m_buildDepth > 0) {
        return;
    }
    // The objects the build made carry its number (in place of a set).
    const uint64_t serial = ++m_buildSerial;
    for (const auto& h : m_builtObjects) {
        if (SceneObject* o = h.Get()) {
            o->m_madeInBuild = serial;
        }
    }
    m_builtObjects.clear();
    auto made = [serial](const SceneObject* o) { return o->m_madeInBuild == serial; };
    // The components made, taken out (the storage swaps, so that none is
    // allocated again); nothing below calls out until the hooks.
    std::vector<Handle<Component>>& built = m_buildComponents;
    built.clear();
    std::swap(built, m_builtComponents);
    // Creation hooks in hierarchy order: the subtree of each top-most object
    // made by the build, and the own components of objects that existed.
    std::vector<std::pair<SceneObject*, bool>>& tops = m_buildTops; // (object, whole subtree)
    tops.clear();
    for (const auto& h : built) {
        Component* c = h.Get();
        if (c == nullptr) {
            continue;
        }
        SceneObject* top = &c->GetSceneObject();
        const bool isMade = made(top);
        while (isMade && top->ParentObject() && made(top->ParentObject())) {
            top = top->ParentObject();
        }
        if (top->m_seenInBuild != serial) {
            top->m_seenInBuild = serial;
            tops.emplace_back(top, isMade);
        }
    }
    built.clear();
    // This build's part of the order, above any build that is running hooks.
    struct Part {
        std::vector<Handle<SceneObject>>& order;
        size_t base;
        ~Part() { order.resize(base); }
    } part{m_buildOrder, m_buildOrder.size()};
    for (const auto& [object, subtree] : tops) {
        if (!subtree) {
            m_buildOrder.emplace_back(object);
            continue;
        }
        if (object->GetTransform().ChildCount() == 0) {
            // A subtree of one, as the walk below would give it.
            if (object->ActiveInHierarchy()) {
                m_buildOrder.emplace_back(object);
            }
            continue;
        }
        m_buildSubtree.clear();
        detail::CollectSubtree(*object, false, m_buildSubtree);
        m_buildOrder.insert(m_buildOrder.end(), m_buildSubtree.begin(), m_buildSubtree.end());
    }
    tops.clear();
    // By index: a creation hook may build again (its part goes above this
    // one's end and is given back before the hook returns).
    const size_t end = m_buildOrder.size();
    for (size_t k = part.base; k < end; ++k) {
        SceneObject* o = m_buildOrder[k].Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (c->IsAlive() && c->m_stage == Component::Stage::Constructed) {
                ActivateComponent(*c, true);
            }
        }
    }
}

void Engine::Unwind(size_t componentMark, size_t objectMark)
{
    // Nothing made by a failed build keeps living: none of its hooks ran, so
    // destroying it runs none either.
    std::vector<Handle<SceneObject>> objects(m_builtObjects.begin() + static_cast<std::ptrdiff_t>(objectMark),
                                             m_builtObjects.end());
    std::vector<Handle<Component>> components(m_builtComponents.begin() + static_cast<std::ptrdiff_t>(componentMark),
                                              m_builtComponents.end());
    m_builtObjects.resize(objectMark);
    m_builtComponents.resize(componentMark);
    for (auto& h : objects) {
        Destroy(h.Get());
    }
    for (auto& h : components) {
        Destroy(h.Get());
    }
}

Scene* Engine::SceneForNewObject(Transform* parent)
{
    if (parent) {
        return parent->GetSceneObject().GetScene();
    }
    if (m_activeScene && !m_activeScene->m_unloading) {
        return m_activeScene;
    }
    for (const auto& s : m_scenes) {
        if (!s->m_unloading) {
            return s.get();
        }
    }
    Log::Warning("an object was created with no scene loaded; it goes into a new scene \"Untitled\"");
    return CreateScene("Untitled");
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent)
{
    Scene* scene = SceneForNewObject(parent);
    const bool orphan = parent != nullptr && !parent->IsAlive();
    if (orphan) {
        Log::Warning("CreateObject: the parent of '" + name +
                     "' is destroyed; the new object is destroyed with it (create it under a live parent)");
        parent = nullptr;
    }
    RaiseStructureStamp();
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* o = owned.get();
    o->m_sceneIndex = scene->m_objects.size();
    scene->m_objects.push_back(std::move(owned));
    if (parent) {
        o->m_transform.m_parent = parent;
        parent->m_children.push_back(&o->m_transform);
        SceneObject& p = parent->GetSceneObject();
        o->m_unitTop = p.ParentObject() == nullptr ? o : p.m_unitTop;
    } else {
        scene->m_roots.push_back(o);
    }
    o->RefreshActiveInHierarchy();
    TouchOrder(*o);
    if (orphan) {
        Destroy(o);
    } else if (Building()) {
        m_builtObjects.emplace_back(o);
    }
    return o;
}

void Engine::RegisterTemplate(std::string name, TemplateBuilder builder)
{
    // Interned now, so that the routines carrying this address later find it
    // without adding it in their frames.
    (void)InternedName(name);
    m_templates.insert_or_assign(std::move(name), std::make_shared<const TemplateBuilder>(std::move(builder)));
}

void Engine::UnregisterTemplate(std::string_view name)
{
    if (const auto it = m_templates.find(name); it != m_templates.end()) {
        m_templates.erase(it);
    }
}

bool Engine::HasTemplate(std::string_view name) const { return m_templates.find(name) != m_templates.end(); }

std::shared_ptr<const TemplateBuilder> Engine::FindTemplate(std::string_view name) const
{
    const auto it = m_templates.find(name);
    return it != m_templates.end() ? it->second : nullptr;
}

SceneObject* Engine::Instantiate(std::string_view name, Transform* parent, bool worldPositionStays)
{
    const auto it = m_templates.find(name);
    if (it == m_templates.end()) {
        Log::Error("Instantiate: no template named \"" + std::string(name) +
                   "\"; register it with Engine::RegisterTemplate first");
        return nullptr;
    }
    // Held while it runs: the builder may register templates itself.
    const std::shared_ptr<const TemplateBuilder> held = it->second;
    return Instantiate(held, name, parent, worldPositionStays);
}

SceneObject* Engine::Instantiate(const std::shared_ptr<const TemplateBuilder>& held, std::string_view name,
                                 Transform* parent, bool worldPositionStays)
{
    if (held == nullptr) {
        return nullptr;
    }
    const TemplateBuilder& builder = *held;
    SceneObject* root = nullptr;
    try {
        Build([&] {
            root = CreateObject(std::string(name) + "(Clone)", worldPositionStays ? nullptr : parent);
            builder(*root);
            if (worldPositionStays && parent) {
                root->GetTransform().SetParent(parent, true);
            }
        });
    } catch (...) {
        Log::Error("Instantiate: the builder of template \"" + std::string(name) +
                   "\" failed: " + detail::WhatOf(std::current_exception()) + "; nothing of it was kept");
        return nullptr;
    }
    return root;
}

} // namespace engine
