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
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class Component;

namespace detail {
enum HookBit : uint8_t {
    kFixedHook = 1,
    kUpdateHook = 2,
    kLateHook = 4
};

// Which per-frame hooks a component type overrides, read from the types of its
// member-function pointers when the component is added: a hook the type
// leaves alone names the base's empty one. A hook declared by the type or an
// intermediate base, at any access, counts as overridden. Being a friend of
// Component lets it name the base's protected hooks.
struct HookProbe {
    template <class T>
    static constexpr uint8_t MaskOf();
};
} // namespace detail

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
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s)
        : m_state(std::move(s))
    {
    }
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
    friend struct detail::HookProbe;

    enum class Stage : uint8_t {
        Constructed,
        Created,
        Started,
        Destroyed
    };

    void RunCreate();
    void RunEnable();
    void RunDisable();
    void KillRoutines();
    void PruneRoutines();

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_enabledHookDone = false; // OnEnable ran without a matching OnDisable
    bool m_startQueued = false;
    uint8_t m_hookMask = 0xFF;  // which per-frame hooks the type overrides
    bool m_objectActive = true; // the object's active-in-hierarchy flag, kept here for the hook phases
    Stage m_stage = Stage::Constructed;
    int m_executionOrder = 0; // ExecutionOrder(), read once when added
    // What few components use, kept apart so that the per-frame walk over
    // components touches less memory.
    struct Extras {
        std::vector<std::shared_ptr<detail::RoutineState>> routines;
        uint64_t nextRoutineId = 0;
        std::unique_ptr<CancellationTokenSource> destroySource;
        std::unique_ptr<CancellationTokenSource> disableSource;
    };
    Extras& GetExtras();
    void CancelDestroyToken();
    std::unique_ptr<Extras> m_extras;
};

template <class T>
constexpr uint8_t detail::HookProbe::MaskOf()
{
    using Hook = void (Component::*)();
    uint8_t mask = 0;
    if constexpr (!requires { &T::OnFixedUpdate; }) {
        mask |= kFixedHook;
    } else if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Hook>) {
        mask |= kFixedHook;
    }
    if constexpr (!requires { &T::OnUpdate; }) {
        mask |= kUpdateHook;
    } else if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Hook>) {
        mask |= kUpdateHook;
    }
    if constexpr (!requires { &T::OnLateUpdate; }) {
        mask |= kLateHook;
    } else if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Hook>) {
        mask |= kLateHook;
    }
    return mask;
}

} // namespace engine

// Component::GetComponent and the other templates that need SceneObject are
// defined there; including it here makes them usable wherever Component is.
#include "platform/engine/scene_object.h"
