#pragma once
// Components: behaviour attached to a scene object.
//
// Hooks, in the order a component receives them (pinned by the engine tests;
// docs/architecture.md has the table):
//   OnCreate      once; inside AddComponent/Instantiate/scene load for an object
//                 that is active in the hierarchy, else at its first activation
//   OnEnable      after OnCreate, and each time it becomes enabled and active
//   OnStart       once, in the start phase of the first frame in which it is
//                 enabled and active, before its first OnFixedUpdate/OnUpdate
//   OnFixedUpdate each fixed step
//   OnUpdate      each frame
//   OnLateUpdate  each frame, after every OnUpdate and the animation update
//   OnDisable     when it stops being enabled and active, and before OnDestroy
//   OnDestroy     once, at the end of the frame in which it was destroyed
//                 (only when OnCreate ran)
// A component destroyed before its start receives no OnStart and no updates.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;

// A running component routine. Empty when the routine ended in its first step.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // True while the routine runs (not ended, not stopped).
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { m_state.reset(); }

private:
    friend class Component;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : m_state(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> m_state;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *m_object; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // The enabled flag of the component itself.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // The position of this component's type in every phase: lower runs first.
    // Input tracking uses a negative order; most components keep 0.
    virtual int ExecutionOrder() const { return 0; }

    // --- routines ----------------------------------------------------------
    // Takes a started routine (its first step has already run inside the call
    // that made it) and ties it to this component: it ends when the component
    // is destroyed or its object is deactivated, without running what follows
    // its current wait. Returns an empty handle when the routine already ended,
    // or when the component cannot run routines (destroyed or inactive; the
    // routine is stopped and a warning logged).
    RoutineHandle StartRoutine(Task<void> routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

    // A token cancelled when this component is destroyed.
    CancellationToken GetCancellationTokenOnDestroy();
    // A token cancelled the next time this component is disabled (or destroyed).
    CancellationToken GetCancellationTokenOnDisable();

    // --- lookups on the object ----------------------------------------------
    template <class T>
    T* GetComponent() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;

    enum class Stage : uint8_t { Constructed, Created, Started, Destroyed };

    void RunCreate();
    void RunEnable();
    void RunDisable();
    void KillRoutines();
    void PruneRoutines();

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_enabledHookDone = false;  // OnEnable ran without a matching OnDisable
    bool m_startQueued = false;
    uint8_t m_hookMask = 0xFF;  // which per-frame hooks the type overrides
    Stage m_stage = Stage::Constructed;
    std::vector<std::shared_ptr<detail::RoutineState>> m_routines;
    uint64_t m_nextRoutineId = 0;
    std::unique_ptr<CancellationTokenSource> m_destroySource;
    std::unique_ptr<CancellationTokenSource> m_disableSource;
};

} // namespace engine

// Component::GetComponent and the other templates that need SceneObject are
// defined there; including it here makes them usable wherever Component is.
#include "platform/engine/scene_object.h"
