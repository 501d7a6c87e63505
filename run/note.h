#pragma once
// Notes, special notes and their first-in, first-out pools.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_pool.h"
#include "platform/engine/reactive.h"
#include "run/spawner.h"

// A collectible note; the spawner that placed it sets its pickup cue (empty:
// the runner's default cue).
class Note : public engine::Component {
public:
    std::string NoteCue;
};

namespace Trell {

// A special note: worth `value` notes, locked until its obstacle's first
// trick; locked again whenever it is deactivated (returned to its pool).
class PkNote : public Note {
public:
    int value = 10;
    LoadedTemplate lockParticleTemplate;
    LoadedTemplate unlockParticleTemplate;
    engine::Handle<engine::SceneObject> parent; // where the effects go; the note itself when unset
    engine::Handle<engine::SceneObject> lockParticle;
    engine::Handle<engine::SceneObject> unlockParticle;

    int Value() const { return value; }
    bool IsLock() const { return isLock.Value(); }
    void SetIsLock(bool lock) { isLock.SetValue(lock); }
    void Lock() { SetIsLock(true); }
    void Unlock() { SetIsLock(false); }

protected:
    void OnStart() override;
    void OnDisable() override { SetIsLock(true); }

private:
    engine::Task<void> StartAsync();
    void ShowEffects(bool locked);
    engine::ReactiveProperty<bool> isLock{true};
};

// The pools: idle notes wait in first-in, first-out order under the pool's
// holder; renting activates the oldest idle one (or makes one).
template <class T>
class BasicNotePool {
public:
    // `templateName` names the engine template the pool copies; `templateCopy`
    // is the disabled copy kept under the holder.
    BasicNotePool(std::string templateName, engine::SceneObject* templateCopy, engine::SceneObject* holder)
        : m_templateName(std::move(templateName))
        , m_templateCopy(templateCopy)
        , m_parent(holder)
        , m_pool([this] { return CreateInstance(); }, {}, [this](engine::SceneObject& o) { OnBeforeReturn(o); })
    {
    }
    ~BasicNotePool() { m_pool.Clear(); }

    engine::SceneObject* CreateInstance()
    {
        if (!m_parent) {
            return nullptr;
        }
        return engine::Instantiate(m_templateName, &m_parent->GetTransform(), false);
    }
    void OnBeforeReturn(engine::SceneObject& o)
    {
        if (m_parent) {
            o.GetTransform().SetParent(&m_parent->GetTransform(), true);
        }
    }
    T* Rent()
    {
        engine::SceneObject* o = m_pool.Rent();
        if (o != nullptr) {
            ++RentCount;
        }
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    void Return(T* note)
    {
        if (note != nullptr) {
            m_pool.Return(&note->GetSceneObject());
        }
    }
    engine::Task<void> PreloadAsync(int count, int perFrame, engine::CancellationToken token)
    {
        return m_pool.PreloadAsync(count, perFrame, std::move(token));
    }
    int IdleCount() const { return m_pool.IdleCount(); }
    engine::SceneObject* NoteTemplate() const { return m_templateCopy.Get(); }
    engine::Transform* Parent() const { return m_parent ? &m_parent->GetTransform() : nullptr; }
    bool IsPreloaded = false;
    // Rents served since the pool was made (the run's trace reads it).
    int RentCount = 0;

private:
    std::string m_templateName;
    engine::Handle<engine::SceneObject> m_templateCopy;
    engine::Handle<engine::SceneObject> m_parent;
    engine::ObjectPool m_pool;
};

class NotePool : public BasicNotePool<Note> {
public:
    using BasicNotePool::BasicNotePool;
};

class PkNotePool : public BasicNotePool<PkNote> {
public:
    using BasicNotePool::BasicNotePool;
    PkNote* PkNoteTemplate() const
    {
        return NoteTemplate() != nullptr ? NoteTemplate()->GetComponent<PkNote>() : nullptr;
    }
};

} // namespace Trell
