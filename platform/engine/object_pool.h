#pragma once
// A first-in, first-out pool of scene objects.
//
// Renting takes the idle instance that was returned longest ago (or makes a
// new one) and activates it; returning deactivates it and queues it. A preload
// fills the pool up to a number of idle instances, making at most a given
// number per frame.
#include <deque>
#include <functional>

#include "platform/engine/cancellation.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"

namespace engine {

class ObjectPool {
public:
    using Factory = std::function<SceneObject*()>;
    using Hook = std::function<void(SceneObject&)>;

    // `create` makes one new instance (the pool deactivates it); `beforeRent`
    // runs before an instance is handed out, `beforeReturn` before it goes idle.
    explicit ObjectPool(Factory create, Hook beforeRent = {}, Hook beforeReturn = {});
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active instance; nullptr when the factory made nothing.
    SceneObject* Rent();
    // Takes an instance back; ignored when it is null or already idle.
    void Return(SceneObject* instance);
    // Makes instances until `count` are idle, at most `perFrame` a frame
    // (one frame passes between batches). Ends when done or cancelled.
    Task<void> PreloadAsync(int count, int perFrame, CancellationToken token = {});
    // Destroys every idle instance.
    void Clear();
    // Idle instances that are still alive.
    int IdleCount() const;

private:
    SceneObject* Make();

    Factory m_create;
    Hook m_beforeRent;
    Hook m_beforeReturn;
    std::deque<Handle<SceneObject>> m_idle;
};

} // namespace engine
