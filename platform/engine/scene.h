#pragma once
// Scenes: named sets of root objects, built by code.
//
// A registry maps each scene name to a builder. Loads are additive and finish
// at the end of a later frame; the loaded scene then becomes the active scene.
// Unloading destroys every object of the scene (their disable and destroy
// hooks run) and removes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    const std::string& Name() const { return m_name; }
    bool IsLoaded() const { return m_loaded; }
    // Order in which scenes were loaded, counting from 0 for the engine's life.
    int LoadIndex() const { return m_loadIndex; }
    // Root objects in hierarchy order (live and destroyed-this-frame).
    const std::vector<SceneObject*>& RootObjects() const { return m_roots; }
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;

    std::string m_name;
    int m_loadIndex = 0;
    bool m_loaded = false;
    bool m_unloading = false;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<SceneObject*> m_roots;
};

// The progress of a scene load or unload.
class AsyncOperation {
public:
    AsyncOperation() = default;
    // True once the operation has finished (successfully or not). An empty
    // operation counts as done.
    bool IsDone() const { return !m_state || m_state->done; }
    bool Failed() const { return m_state && m_state->failed; }
    bool Valid() const { return m_state != nullptr; }

private:
    friend class Engine;
    struct State {
        bool done = false;
        bool failed = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace engine
