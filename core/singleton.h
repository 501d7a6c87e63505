#pragma once
// Singleton component bases: a manager is a component placed on an object of
// a scene and reached through a static accessor of its class.
//
//   class AudioManager : public QX::SimpleSingletonComponent<AudioManager> { ... };
//   AudioManager* audio = AudioManager::Instance();  // null when none registered
//
// Sections:
//   1. SingletonComponentBase<T>: the slot and the registration rule (shared)
//   2. QX::SimpleSingletonComponent<T>: answers only the registered instance
//   3. LazySingletonComponent<T>: searches the loaded scenes when the slot is empty
//
// Neither form creates an instance or keeps its object alive across scene
// loads: a manager lives as long as the scene that holds it.
//
// The slot is a weak engine handle, so it is never cleared explicitly: once
// the registered instance is destroyed (its scene unloaded, or the engine torn
// down) the slot reads as empty, and the next instance created takes it. This
// also means a new Engine never sees the instances of the previous one.
//
// Main thread only; the slot is not guarded.
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace QX {

namespace detail {

// ---------------------------------------------------------------------------
// 1. SingletonComponentBase<T>
// ---------------------------------------------------------------------------

// What both forms share. `Form` is the public template the concrete class T
// derives from (SimpleSingletonComponent<T> or LazySingletonComponent<T>); it
// only serves to check that T was declared against itself.
template <class T, template <class> class Form>
class SingletonComponentBase : public engine::Component {
public:
    // True when the slot holds a live instance. Never searches, so the lazy
    // form answers false until an instance registered or a search found one.
    static bool Exists() { return s_instance.IsValid(); }

protected:
    // A subclass that overrides the creation hook calls this first and then
    // goes on with its own set-up whatever the registration decided; it can
    // ask IsSingletonOwner() when part of that set-up belongs to the owner.
    void OnCreate() override { CheckInstance(); }

    // Registers this component when the slot is empty. A second live
    // instance destroys only this component (its object and the object's
    // other components stay) and answers false; the first keeps the slot.
    // The destruction takes effect at the end of the frame.
    bool CheckInstance()
    {
        static_assert(std::is_base_of_v<Form<T>, T>,
                      "declare the manager as `class T : public SimpleSingletonComponent<T>` (or the lazy form)");
        // A destroyed component must not fill an empty slot: it would only
        // read as empty again, and it is never the instance anyone wants.
        if (!IsAlive()) {
            return false;
        }
        T* self = static_cast<T*>(this);
        if (!s_instance.IsValid()) {
            s_instance = self;
            return true;
        }
        if (s_instance.Get() == self) {
            return true;
        }
        engine::Destroy(this);
        return false;
    }

    // True while this component is the one in the slot.
    bool IsSingletonOwner() const { return IsAlive() && s_instance.Get() == static_cast<const T*>(this); }

    // One slot per T, empty at start.
    static inline engine::Handle<T> s_instance;
};

} // namespace detail

// ---------------------------------------------------------------------------
// 2. QX::SimpleSingletonComponent<T>
// ---------------------------------------------------------------------------

template <class T>
class SimpleSingletonComponent : public detail::SingletonComponentBase<T, SimpleSingletonComponent> {
    using Base = detail::SingletonComponentBase<T, SimpleSingletonComponent>;

public:
    // The registered instance, or nullptr when none is registered or it has
    // been destroyed. Never searches and never creates.
    static T* Instance() { return Base::s_instance.Get(); }
};

} // namespace QX

// ---------------------------------------------------------------------------
// 3. LazySingletonComponent<T> (global namespace, like the managers built on it)
// ---------------------------------------------------------------------------

template <class T>
class LazySingletonComponent : public QX::detail::SingletonComponentBase<T, LazySingletonComponent> {
    using Base = QX::detail::SingletonComponentBase<T, LazySingletonComponent>;

public:
    // The registered instance. When the slot is empty, searches the loaded
    // scenes (in load order, then hierarchy order) for the first active object
    // carrying a T, keeps what it found (possibly nothing) and answers it. An
    // empty answer is not remembered as such: the next call searches again.
    // Answers nullptr without a live engine.
    static T* Instance()
    {
        if (T* registered = Base::s_instance.Get()) {
            return registered;
        }
        const engine::Engine* engine = engine::Engine::Current();
        Base::s_instance = engine != nullptr ? engine->FindObjectOfType<T>(false) : nullptr;
        return Base::s_instance.Get();
    }
};
