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
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// A dense number for each component type, handed out the first time a type
// is added to an object (from 1; 0 stays "not known": such a component is
// always cast the plain way).
uint32_t NextComponentTypeIndex();
template <class T>
uint32_t ComponentTypeIndexOf()
{
    static const uint32_t index = NextComponentTypeIndex();
    return index;
}

// Component lookups by type ask "is this component a T?" of every component
// they pass, every frame. The answer (and where the T part sits from the
// Component part) is the same for every component of one concrete type, so
// the first dynamic_cast of each pair of concrete type and T is kept and
// later lookups read it back. Main thread only, like the objects themselves.
template <class T>
T* CastComponent(Component* c);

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
    template <class T>
    friend T* detail::CastComponent(Component* c);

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
    uint32_t m_typeIndex = 0; // detail::ComponentTypeIndexOf the concrete type, set when added
    // What few components use, kept apart so that the per-frame walk over
    // components touches less memory.
    struct Extras {
        detail::BlockVector<std::shared_ptr<detail::RoutineState>> routines;
        uint64_t nextRoutineId = 0;
        std::optional<CancellationTokenSource> destroySource;
        std::optional<CancellationTokenSource> disableSource;

        static void* operator new(std::size_t size) { return detail::FrameAllocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::FrameFree(p, size); }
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

template <class T>
T* detail::CastComponent(Component* c)
{
    using Target = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Target, Component> || std::is_same_v<Target, Object>) {
        return c;
    } else {
        // The distance from the Component part to the T part, per concrete
        // type; kUnknown until first asked, kNotA when the cast fails. The
        // first types' answers sit in a zero-filled table that needs no
        // allocation (a first cast in a run's frame allocates nothing), kept
        // as the offset plus kBias so that 0 reads as unknown; later types
        // in a table that grows.
        constexpr std::ptrdiff_t kUnknown = 0;
        constexpr std::ptrdiff_t kNotA = 1;
        constexpr std::ptrdiff_t kBias = std::ptrdiff_t{1} << 40;
        constexpr uint32_t kFixedTypes = 512;
        static std::array<std::ptrdiff_t, kFixedTypes> fixed{};
        static std::vector<std::ptrdiff_t> later;
        const uint32_t index = c->m_typeIndex;
        std::ptrdiff_t* slot = nullptr;
        if (index < kFixedTypes) {
            slot = &fixed[index];
        } else if (index - kFixedTypes < later.size()) {
            slot = &later[index - kFixedTypes];
        }
        if (slot != nullptr) {
            const std::ptrdiff_t stored = *slot;
            if (stored == kNotA) {
                return nullptr;
            }
            if (stored != kUnknown) {
                return reinterpret_cast<Target*>(reinterpret_cast<char*>(c) + (stored - kBias));
            }
        }
        Target* cast = dynamic_cast<Target*>(c);
        if (index != 0) {
            if (slot == nullptr) {
                later.resize(std::max<size_t>({index - kFixedTypes + 1, 2 * later.size(), 64}), kUnknown);
                slot = &later[index - kFixedTypes];
            }
            *slot = cast == nullptr ? kNotA : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) + kBias;
        }
        return cast;
    }
}

} // namespace engine

// Component::GetComponent and the other templates that need SceneObject are
// defined there; including it here makes them usable wherever Component is.
#include "platform/engine/scene_object.h"
