// The engine's scenes (builders, loads and unloads, the active scene, the
// scene operations run at the end of a frame) and its searches over them.
//
// Sections:
//   1. scenes
//   2. searches
#include "platform/engine/engine.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace engine {

// ===========================================================================
// 1. scenes
// ===========================================================================
void Engine::RegisterScene(std::string name, SceneBuilder builder)
{
    // The old entry goes before the name is moved from, since the predicate reads it. Names stay
    // unique this way: registering a name twice leaves one builder, the later one.
    std::erase_if(m_sceneBuilders, [&](const auto& s) { return s.first == name; });
    m_sceneBuilders.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasSceneBuilder(std::string_view name) const
{
    return std::any_of(m_sceneBuilders.begin(), m_sceneBuilders.end(), [&](const auto& s) { return s.first == name; });
}

// Only queues the load; ProcessSceneOperations builds the scene once its frame is due. Asked for
// in frame 10 with 2 frames, it is due from frame 12; a negative count is taken as 0. An unknown
// name queues nothing and returns an operation that is already done and failed.
AsyncOperation Engine::LoadSceneAsync(std::string_view name, int frames)
{
    AsyncOperation op;
    op.m_state = std::make_shared<AsyncOperation::State>();
    if (!HasSceneBuilder(name)) {
        Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) +
                   "\"; register it with Engine::RegisterScene first");
        op.m_state->done = true;
        op.m_state->failed = true;
        return op;
    }
    // The queue entry and the returned operation share one state, so what is set on the entry
    // later shows in the caller's handle.
    m_pendingLoads.push_back({std::string(name), Time::FrameCount() + std::max(frames, 0), op.m_state, false});
    return op;
}

AsyncOperation Engine::UnloadSceneAsync(std::string_view name)
{
    if (GetSceneByName(name) == nullptr) {
        return {};
    }
    AsyncOperation op;
    op.m_state = std::make_shared<AsyncOperation::State>();
    // Queued by name, not by pointer: the scene is looked up again when due, so a scene that goes
    // away in the meantime leaves nothing dangling here.
    m_pendingLoads.push_back({std::string(name), Time::FrameCount() + 1, op.m_state, true});
    return op;
}

Scene* Engine::LoadSceneImmediate(std::string_view name)
{
    auto it = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                           [&](const auto& s) { return s.first == name; });
    if (it == m_sceneBuilders.end()) {
        Log::Error("LoadSceneImmediate: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    // A copy, because the builder may itself call RegisterScene, which erases from and grows the
    // list that the iterator points into.
    SceneBuilder builder = it->second;
    return BuildScene(std::string(name), builder);
}

Scene* Engine::CreateScene(std::string name) { return BuildScene(std::move(name), nullptr); }

Scene* Engine::BuildScene(const std::string& name, const SceneBuilder& builder)
{
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_loadIndex = m_nextLoadIndex++;
    scene->m_loaded = true;
    // Stays valid when m_scenes grows, since the vector moves the owning pointers and not the
    // scenes.
    Scene* s = scene.get();
    Scene* previous = m_activeScene;
    m_scenes.push_back(std::move(scene));
    // Active before the builder runs, so listeners of activeSceneChanged see a scene that is still
    // empty. The former active scene is kept in `previous` for the case that the build throws.
    ChangeActiveScene(s);
    m_orderDirty = true;
    if (builder) {
        try {
            Build([&] { builder(*s); });
        } catch (...) {
            Log::Error("the builder of scene \"" + name + "\" failed: " + detail::WhatOf(std::current_exception()) +
                       "; the scene was not loaded");
            DiscardScene(s, previous);
            return nullptr;
        }
    }
    // Reached only when the build succeeded; a failed one returns null without raising
    // sceneLoaded.
    sceneLoaded.Invoke(*s);
    return s;
}

void Engine::DiscardScene(Scene* scene, Scene* previous)
{
    // Every object of the scene was made by its failed build and is destroyed
    // already; none ran a hook, so they are freed here and now.
    scene->m_unloading = true;
    for (SceneObject* root : std::vector<SceneObject*>(scene->m_roots)) {
        Destroy(root);
    }
    // These entries must leave the queues while the objects still exist: erasing the scene below
    // frees them, and the next ProcessDestroys would otherwise follow dead pointers. Pending
    // destroys of other scenes stay queued.
    std::erase_if(m_pendingDestroyObjects, [scene](const SceneObject* o) { return o->m_scene == scene; });
    std::erase_if(m_pendingDestroyComponents, [scene](const Component* c) { return c->m_object->m_scene == scene; });
    if (m_activeScene == scene) {
        // `previous` is only compared by address and never followed, as the failed builder may
        // have had that scene unloaded.
        const bool previousLoaded = std::any_of(m_scenes.begin(), m_scenes.end(), [previous](const auto& p) {
            return p.get() == previous && !p->m_unloading;
        });
        Scene* next = previousLoaded ? previous : nullptr;
        // Without a usable previous scene the first one not unloading is taken. The discarded
        // scene is marked already and so cannot be chosen.
        for (const auto& p : m_scenes) {
            if (next == nullptr && !p->m_unloading) {
                next = p.get();
            }
        }
        ChangeActiveScene(next);
    }
    std::erase_if(m_scenes, [scene](const auto& p) { return p.get() == scene; });
    m_orderDirty = true;
}

void Engine::ChangeActiveScene(Scene* scene)
{
    if (scene == m_activeScene) {
        return;
    }
    Scene* previous = m_activeScene;
    // Set before the event is raised, so a listener that asks for the active scene gets the new
    // one.
    m_activeScene = scene;
    activeSceneChanged.Invoke(previous, scene);
}

void Engine::UnloadNow(Scene* scene)
{
    // From here GetSceneByName and SetActiveScene pass over the scene, so a destroy hook can
    // neither find it by name nor make it active again.
    scene->m_unloading = true;
    for (SceneObject* root : std::vector<SceneObject*>(scene->m_roots)) {
        Destroy(root);
    }
    // Runs the destroy hooks while the scene is still in m_scenes, because freeing an object goes
    // through its scene's lists.
    ProcessDestroys();
    // Copied because the erase below frees the scene, and the listeners get the name after that.
    const std::string name = scene->m_name;
    const bool wasActive = m_activeScene == scene;
    if (wasActive) {
        m_activeScene = nullptr; // the scene is going; nobody may see it as active
    }
    std::erase_if(m_scenes, [scene](const auto& p) { return p.get() == scene; });
    m_orderDirty = true;
    sceneUnloaded.Invoke(name);
    if (wasActive) {
        // The successor is the front of the list, chosen after sceneUnloaded was raised; with no
        // scene left the event reports null.
        Scene* next = m_scenes.empty() ? nullptr : m_scenes.front().get();
        m_activeScene = next;
        activeSceneChanged.Invoke(nullptr, next);
    }
}

void Engine::ProcessSceneOperations()
{
    if (m_pendingLoads.empty()) {
        return;
    }
    const int64_t frame = Time::FrameCount();
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> later;
    for (auto& p : m_pendingLoads) {
        (p.dueFrame <= frame ? due : later).push_back(std::move(p));
    }
    // The waiting list is restored before anything runs, so an operation queued by a builder or
    // listener waits for the next call, even one queued with 0 frames.
    m_pendingLoads = std::move(later);
    for (auto& p : due) {
        if (p.unload) {
            // Of two unloads queued for the same single scene, the second finds nothing here and
            // still ends as done, not failed.
            if (Scene* s = GetSceneByName(p.name)) {
                UnloadNow(s);
            }
        } else {
            auto it = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                                   [&](const auto& s) { return s.first == p.name; });
            if (it == m_sceneBuilders.end()) {
                p.op->failed = true;
            } else {
                SceneBuilder builder = it->second;
                if (BuildScene(p.name, builder) == nullptr) {
                    p.op->failed = true;
                }
            }
        }
        // Set on failure too, so that waiting on the operation ends; `failed` tells the two
        // outcomes apart.
        p.op->done = true;
    }
}

bool Engine::SetActiveScene(Scene* scene)
{
    // The pointer is looked for among the held scenes and not followed, so null or a scene already
    // freed just gives false.
    for (const auto& s : m_scenes) {
        if (s.get() == scene && !s->m_unloading) {
            ChangeActiveScene(scene);
            return true;
        }
    }
    return false;
}

Scene* Engine::GetSceneAt(int index) const
{
    // Tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= LoadedSceneCount()) {
        return nullptr;
    }
    return m_scenes[static_cast<size_t>(index)].get();
}

Scene* Engine::GetSceneByName(std::string_view name) const
{
    for (const auto& s : m_scenes) {
        if (s->m_name == name && !s->m_unloading) {
            return s.get();
        }
    }
    return nullptr;
}

// ===========================================================================
// 2. searches
// ===========================================================================
void Engine::VisitObjects(bool includeInactive, ObjectVisitor visitor) const
{
    // The roots of each scene as the visit began it (a visitor may add or
    // destroy roots), one visit's part of the stack above another's; what a
    // visitor destroys is freed only at the end of the frame.
    static std::vector<SceneObject*> roots;
    // By index, with the size read anew: a visitor may create a scene, which can move the storage
    // of m_scenes.
    for (size_t s = 0; s < m_scenes.size(); ++s) {
        const Scene& scene = *m_scenes[s];
        // Cuts the shared stack back to where this visit began, also on an early return or an
        // exception. With 3 roots held by an outer visit, a nested one uses the places from 3 on
        // and leaves the 3 as they were.
        struct Part {
            std::vector<SceneObject*>& roots;
            size_t base;
            ~Part() { roots.resize(base); }
        } part{roots, roots.size()};
        roots.insert(roots.end(), scene.m_roots.begin(), scene.m_roots.end());
        for (size_t i = part.base; i < roots.size(); ++i) {
            // The pointer is copied out, since a nested visit may grow `roots` and move its
            // storage.
            SceneObject* root = roots[i];
            if (!root->IsAlive()) {
                continue;
            }
            const bool more = root->VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
                // A dead object counts as "go on", so the walk passes it without calling the
                // visitor; a false from the visitor ends the whole search, not just this scene.
                return !o.IsAlive() || visitor.call(visitor.fn, const_cast<SceneObject&>(o));
            });
            if (!more) {
                return;
            }
        }
    }
}

SceneObject* Engine::FindObject(std::string_view name) const
{
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject& o) {
        if (o.Name() == name) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

} // namespace engine
