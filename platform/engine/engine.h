#pragma once
// The engine stand-in: one instance drives the frame loop, owns the scenes
// and the registries of scene and template builders.
//
// Sections: 1. frame loop and time, 2. scenes, 3. templates and objects,
// 4. searches, 5. systems (platform layers plugging into the frame),
// 6. free functions used by game code.
//
// One frame (Step), in this order:
//   1. advance time (scaled, unscaled, real, frame count)
//   2. Input systems (sample input)
//   3. start hooks due
//   4. fixed steps: OnFixedUpdate, Physics systems, the AfterPhysics point
//   5. UIEvents systems (pointer events)
//   6. OnUpdate hooks
//   7. the Update point (routines and tasks)
//   8. the AfterUpdate point
//   9. Animation systems
//  10. OnLateUpdate hooks
//  11. the EndOfLateUpdate point
//  12. deferred destroys and scene loads and unloads
//  13. Render systems
// Within a hook phase components run in this order: ExecutionOrder() (lower
// first; read once, when the component is added), then scene load order, then
// hierarchy order depth first, then the order in which components were added
// to their object. Changes made while a phase runs (new objects, destroys,
// re-parenting) take effect for the next phase; a component destroyed
// meanwhile is skipped at once. A hook or system step that throws is logged
// and the frame goes on.
//
// Only one Engine exists at a time; game code reaches it through
// Engine::Current() and the free functions below. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace engine {

enum class SystemPhase {
    Input,
    Physics,
    UIEvents,
    Animation,
    Render,
    Count
};

using SceneBuilder = std::function<void(Scene& scene)>;
using TemplateBuilder = std::function<void(SceneObject& root)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or nullptr.
    static Engine* Current();

    // ---- 1. frame loop and time --------------------------------------------
    // Runs one frame lasting `unscaledDelta` seconds (typically 1/60).
    void Step(double unscaledDelta = kDefaultFrameStep);
    void StepFrames(int frames, double unscaledDelta = kDefaultFrameStep);
    // Steps until `done` holds (tested after each frame) or `maxFrames` ran.
    // Returns whether `done` held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames, double unscaledDelta = kDefaultFrameStep);
    // Replaces the real-time clock (seconds since start-up). By default real
    // time advances by each frame's unscaled delta, which keeps headless runs
    // deterministic; an interactive run installs the wall clock.
    void SetRealtimeClock(std::function<double()> clock);
    // Most fixed steps one frame may run (the rest of the time is dropped).
    void SetMaxFixedStepsPerFrame(int steps) { m_maxFixedSteps = steps < 1 ? 1 : steps; }

    static constexpr double kDefaultFrameStep = 1.0 / 60.0;

    // ---- 2. scenes ---------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasSceneBuilder(std::string_view name) const;
    // Starts an additive load; it completes at the end of frame
    // (current + `frames`), then the scene is active. An unknown name gives a
    // failed, done operation and a log message.
    AsyncOperation LoadSceneAsync(std::string_view name, int frames = 1);
    // Builds and loads a scene at once (the first scene of the app, tests).
    // A builder that throws leaves nothing behind: the failure is logged and
    // the answer is null (for an async load: a failed, done operation).
    Scene* LoadSceneImmediate(std::string_view name);
    // An empty scene, loaded at once and made active.
    Scene* CreateScene(std::string name);
    // Starts unloading a loaded scene; completes at the end of the next frame.
    // A scene that is not loaded gives an empty operation (counts as done).
    AsyncOperation UnloadSceneAsync(std::string_view name);
    Scene* ActiveScene() const { return m_activeScene; }
    bool SetActiveScene(Scene* scene);
    int LoadedSceneCount() const { return static_cast<int>(m_scenes.size()); }
    Scene* GetSceneAt(int index) const;
    // The first loaded scene of that name, or nullptr.
    Scene* GetSceneByName(std::string_view name) const;
    bool IsSceneLoaded(std::string_view name) const { return GetSceneByName(name) != nullptr; }

    // Raised after a scene's objects were built and their creation hooks ran.
    Event<Scene&> sceneLoaded;
    // Raised after a scene's objects were destroyed, with the scene's name.
    Event<const std::string&> sceneUnloaded;
    // Raised when the active scene changes: (previous or null, new or null).
    Event<Scene*, Scene*> activeSceneChanged;

    // ---- 3. templates and objects ----------------------------------------------
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    void UnregisterTemplate(std::string_view name);
    bool HasTemplate(std::string_view name) const;
    // Builds the template under `parent` (or at the root of the active scene)
    // as an object named "<name>(Clone)". Its creation hooks have run when
    // this returns (for an active result). Unknown name, or a builder that
    // throws (what it made is destroyed unhooked): nullptr and a log line.
    SceneObject* Instantiate(std::string_view name, Transform* parent = nullptr, bool worldPositionStays = false);
    // The registered builder of a template (null when none), and the same
    // build from it: a caller that checks a name first looks it up once. The
    // caller holds the builder while it runs (it may register templates).
    std::shared_ptr<const TemplateBuilder> FindTemplate(std::string_view name) const;
    SceneObject* Instantiate(const std::shared_ptr<const TemplateBuilder>& builder, std::string_view name,
                             Transform* parent = nullptr, bool worldPositionStays = false);
    // An empty active object under `parent`, or at the root of the active scene.
    // Under a destroyed parent the object is made destroyed (a warning is
    // logged): it reads as null and is freed at the end of the frame.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object (and its subtree) or the component destroyed now; hooks
    // run and memory is freed at the end of the frame.
    void Destroy(Object* object);
    // Destroys after `seconds` of scaled time.
    void Destroy(Object* object, float seconds);

    // Runs `build()` with hook dispatch held back, then runs the creation and
    // enable hooks of everything it made, in hierarchy order. `build` is
    // called in place (no copy of it is made).
    template <class Fn>
    void Build(Fn&& build)
    {
        using F = std::remove_reference_t<Fn>;
        RunBuild(const_cast<void*>(static_cast<const void*>(std::addressof(build))),
                 [](void* f) { (*static_cast<F*>(f))(); });
    }

    // ---- 4. searches -------------------------------------------------------------
    // Visits every loaded object in scene load order, then hierarchy order.
    // `fn(SceneObject&)` answers whether to go on; it is called in place
    // (no copy of it is made, nothing is allocated once the walk's stacks
    // have grown).
    template <class Fn>
    void ForEachObject(bool includeInactive, Fn&& fn) const
    {
        using F = std::remove_reference_t<Fn>;
        VisitObjects(includeInactive,
                     {const_cast<void*>(static_cast<const void*>(std::addressof(fn))),
                      [](void* f, SceneObject& o) -> bool { return (*static_cast<F*>(f))(o); }});
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        ForEachObject(includeInactive, [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) {
                out.push_back(t);
            }
            return true;
        });
        return out;
    }
    // The first active object with this exact name, or nullptr.
    SceneObject* FindObject(std::string_view name) const;

    // ---- 5. systems ----------------------------------------------------------------
    // Adds a platform layer's step to a phase of every frame; returns an id.
    uint64_t AddSystem(SystemPhase phase, std::function<void()> step);
    void RemoveSystem(uint64_t id);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void RunBuild(void* build, void (*call)(void*));

    struct ObjectVisitor {
        void* fn;
        bool (*call)(void*, SceneObject&);
    };
    void VisitObjects(bool includeInactive, ObjectVisitor visitor) const;

    struct SystemEntry {
        uint64_t id;
        SystemPhase phase;
        std::function<void()> step;
    };
    struct PendingLoad {
        std::string name;
        int64_t dueFrame;
        std::shared_ptr<AsyncOperation::State> op;
        bool unload;
    };
    struct DelayedDestroy {
        std::shared_ptr<detail::Life> life;
        Object* object;
        double remaining;
    };

    static constexpr size_t kFixedList = 0;
    static constexpr size_t kUpdateList = 1;
    static constexpr size_t kLateList = 2;

    void RunSystems(SystemPhase phase);
    void RunStartPhase();
    template <class Fn>
    void RunHookPhase(size_t list, const char* hook, Fn&& call);
    // A structural change at `object`: the cached lists it lies in go stale.
    void TouchOrder(SceneObject& object);
    detail::OrderCache& UnitOrder(SceneObject& unit, bool isRoot);
    void RebuildOrder();
    static bool ByExecutionOrder(const Component* a, const Component* b);
    void EndOfFrame();
    void ProcessDestroys();
    void ProcessSceneOperations();
    // The new scene, or null when its builder threw (then nothing of it stays).
    Scene* BuildScene(const std::string& name, const SceneBuilder& builder);
    void DiscardScene(Scene* scene, Scene* previous);
    void UnloadNow(Scene* scene);
    void ChangeActiveScene(Scene* scene);
    void ActivateComponent(Component& c, bool active);
    static void PropagateActivation(SceneObject& root, bool now);
    void QueueStart(Component* c);
    Scene* SceneForNewObject(Transform* parent);
    // Destroys what a failing build made since the marks.
    void Unwind(size_t componentMark, size_t objectMark);
    bool Building() const { return m_buildDepth > 0; }

    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    int m_nextLoadIndex = 0;
    std::vector<std::pair<std::string, SceneBuilder>> m_sceneBuilders;
    // By name (looked up by any string view without a copy); a builder is
    // shared so that an instantiation holds it without copying it (a builder
    // may register templates itself).
    struct TemplateNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::shared_ptr<const TemplateBuilder>, TemplateNameHash, std::equal_to<>>
        m_templates;
    std::vector<PendingLoad> m_pendingLoads;
    // Per phase, so a frame copies only the (few) steps of the phase it runs.
    std::array<std::vector<SystemEntry>, static_cast<size_t>(SystemPhase::Count)> m_systems;
    uint64_t m_nextSystemId = 0;

    // Components in phase order, one list per per-frame hook (fixed, update,
    // late); a component is listed only for the hooks its type overrides.
    std::array<std::vector<Component*>, 3> m_phaseOrder;
    bool m_orderDirty = true;
    std::vector<Handle<Component>> m_pendingStart;
    // The pending list was found to hold only components waiting to be
    // enabled, in order, under these stamps (RunStartPhase).
    bool m_waitingChecked = false;
    uint64_t m_waitingStructureStamp = 0;
    uint64_t m_waitingActivationStamp = 0;

    std::vector<SceneObject*> m_pendingDestroyObjects;
    std::vector<Component*> m_pendingDestroyComponents;
    std::vector<DelayedDestroy> m_delayedDestroys;
    std::vector<DelayedDestroy> m_delayedScratch; // EndOfFrame's pass over the list

    int m_buildDepth = 0;
    std::vector<Handle<Component>> m_builtComponents;
    std::vector<Handle<SceneObject>> m_builtObjects;
    // What a finished build works with, kept between builds so that one
    // allocates nothing of its own once these have grown: the build's number,
    // its components, its top objects and one subtree (used before any hook
    // runs), and the objects whose creation hooks run (each build's part
    // above its caller's: a hook may build again).
    uint64_t m_buildSerial = 0;
    std::vector<Handle<Component>> m_buildComponents;
    std::vector<std::pair<SceneObject*, bool>> m_buildTops;
    std::vector<SceneObject*> m_buildSubtree;
    std::vector<Handle<SceneObject>> m_buildOrder;

    std::function<double()> m_realtimeClock;
    double m_fixedAccumulator = 0.0;
    int m_maxFixedSteps = 8;
};

// ---- 6. free functions --------------------------------------------------------
// These act on Engine::Current() and do nothing (or answer null) without one.
void Destroy(Object* object);
void Destroy(Object* object, float seconds);
SceneObject* Instantiate(std::string_view templateName, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

} // namespace engine
