/*
 * Spreads instantiation and static batching over frames with a shared turnstile. A routine draws a
 * number, waits until spawnId reaches it, does its work and has the turn passed on at the end of
 * late update. A number once drawn must be handed on even after a failure or a cancel, or the
 * later ones would wait for ever; the routines therefore store the exception, notify and then
 * rethrow. The trigger slot and the scratch lists are static and have no lock, so calls belong on
 * one thread.
 */
#include "run/spawner.h"

#include "platform/engine/interned_name.h"

#include <stdexcept>

#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/render/scene_render.h"
#include "run/track_segment.h"

namespace Trell {

using engine::CancellationToken;
using engine::FramePoint;
using engine::Handle;
using engine::SceneObject;
using engine::Task;
using engine::catalogue::Templates;

namespace {

std::shared_ptr<Spawner::SpawnTrigger>& Slot()
{
    static std::shared_ptr<Spawner::SpawnTrigger> trigger;
    return trigger;
}

// Scratch lists of the collecting combine forms, reused between calls.
std::vector<engine::MeshRenderer*>& ScratchHolders()
{
    static std::vector<engine::MeshRenderer*> list = [] {
        std::vector<engine::MeshRenderer*> v;
        v.reserve(256);
        return v;
    }();
    return list;
}

std::vector<Handle<SceneObject>>& ScratchObjects()
{
    static std::vector<Handle<SceneObject>> list = [] {
        std::vector<Handle<SceneObject>> v;
        v.reserve(256);
        return v;
    }();
    return list;
}

} // namespace

// ---- the turnstile ---------------------------------------------------------------

Task<void> Spawner::SpawnTrigger::OnSpawnAsync(const std::shared_ptr<SpawnTrigger>& self, CancellationToken token,
                                               int& id)
{
    // This is a plain function, not a coroutine, so the number is written during the call itself.
    // Turns follow the order of calls, the caller has a number to hand on even if the wait throws,
    // and the reference is not kept across a suspension.
    id = self->requestId++;
    return WaitAsync(self, id, std::move(token));
}

Task<void> Spawner::SpawnTrigger::WaitAsync(std::shared_ptr<SpawnTrigger> self, int id, CancellationToken token)
{
    // With spawnId at 4, number 4 goes on at once and number 5 has to wait.
    if (self->spawnId >= id) {
        co_return;
    }
    // The predicate can use a bare pointer because `self`, a parameter held in the coroutine's
    // frame, keeps the trigger alive during the wait.
    SpawnTrigger* raw = self.get();
    auto turn = [raw, id] { return raw->spawnId >= id; };
    co_await engine::WaitUntil(turn, FramePoint::Update, token);
}

void Spawner::SpawnTrigger::NotifySpawned(const std::shared_ptr<SpawnTrigger>& self, int id)
{
    IncrementAsync(self, id).Forget();
}

Task<void> Spawner::SpawnTrigger::IncrementAsync(std::shared_ptr<SpawnTrigger> self, int id)
{
    // Waiting routines test their turn in Update, so passing it on this late puts the next spawn
    // into a following frame.
    co_await engine::Yield(FramePoint::EndOfLateUpdate);
    // A number given up early still waits for those before it. With spawnId at 3 and id 5 the loop
    // runs until 5 is reached and then makes it 6; adding one at once would let number 4 start
    // while 3 is still at work.
    while (self->spawnId < id) {
        co_await engine::NextFrame(FramePoint::EndOfLateUpdate);
    }
    self->spawnId = self->spawnId + 1;
}

std::shared_ptr<Spawner::SpawnTrigger> Spawner::GetSpawnTrigger()
{
    if (!Slot()) {
        Slot() = std::make_shared<SpawnTrigger>();
    }
    return Slot();
}

// Drops just the slot's reference. Routines under way hold the old trigger and finish their turns
// on it, while the next GetSpawnTrigger begins a new queue that does not wait for the old one.
void Spawner::ResetSpawnTrigger() { Slot().reset(); }

void Spawner::OnStart()
{
    if (!trackSegment) {
        trackSegment = GetSceneObject().GetComponentInParent<TrackSegment>(true);
    }
}

// ---- instantiation ---------------------------------------------------------------------

namespace {

// `position` and `rotation` count when `positional` is set; `worldSpace` counts when it is not.
struct Placement {
    bool positional = false;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool worldSpace = false;
};

// `name`: an interned address (engine::InternedName), so nothing is copied.
Task<Handle<SceneObject>> InstantiateFromAddress(const std::string* name, Placement where, engine::Transform* parent,
                                                 CancellationToken token)
{
    // The parent may be destroyed while the routine is suspended. After the first wait the raw
    // pointer is just compared with null, and the handle tells whether the object still exists.
    Handle<SceneObject> parentHandle(parent != nullptr ? &parent->GetSceneObject() : nullptr);
    co_await engine::NextFrame(FramePoint::Update, token);
    auto templ = Templates::LoadTemplateAsync(*name);
    co_await templ;
    // The wait for the load takes no token, so a cancel is checked here by hand, and the template
    // is released before leaving.
    if (token.IsCancellationRequested()) {
        Templates::ReleaseTemplate(templ);
        throw engine::OperationCanceled();
    }
    if (!templ.Succeeded()) {
        // Copied before the release, so the message does not depend on an operation already given
        // back.
        const std::string error = templ.Error();
        Templates::ReleaseTemplate(templ);
        throw std::runtime_error(error);
    }
    auto trigger = Spawner::GetSpawnTrigger();
    // Stays -1 until a number is drawn. If the wait before the draw throws, no turn is passed on,
    // since an extra step would let a later number in too early.
    int id = -1;
    std::exception_ptr failure;
    Handle<SceneObject> instance;
    try {
        co_await engine::NextFrame(FramePoint::Update, token);
        co_await Spawner::SpawnTrigger::OnSpawnAsync(trigger, token, id);
        // A null parent is a valid request for no parent, but one that was given and has vanished
        // is a failure; otherwise the instance would end up without a parent.
        if (parent != nullptr && !parentHandle) {
            throw std::runtime_error("the parent of '" + *name + "' is gone");
        }
        engine::Transform* p = parentHandle ? &parentHandle->GetTransform() : nullptr;
        auto op = where.positional ? Templates::InstantiateAsync(*name, where.position, where.rotation, p)
                                   : Templates::InstantiateAsync(*name, p, where.worldSpace);
        co_await op;
        if (!op.Succeeded()) {
            throw std::runtime_error(op.Error());
        }
        instance = op.Result();
        // The instance already exists at this point, so a cancel has to release it: the caller
        // gets the exception and no handle to it.
        if (token.IsCancellationRequested()) {
            Templates::ReleaseInstance(instance.Get());
            throw engine::OperationCanceled();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (id >= 0) {
        Spawner::SpawnTrigger::NotifySpawned(trigger, id);
    }
    // Held until the instantiation is over, and reached on success and failure alike because the
    // exception was stored.
    Templates::ReleaseTemplate(templ);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return instance;
}

// Hands the turn on to the next spawn, then lets this one's failure through.
void EndTurn(const std::shared_ptr<Spawner::SpawnTrigger>& trigger, int id, const std::exception_ptr& failure)
{
    if (id >= 0) {
        Spawner::SpawnTrigger::NotifySpawned(trigger, id);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

Task<Handle<SceneObject>> Spawner::InstantiateAsync(std::string_view address, engine::Transform* parent,
                                                    bool instantiateInWorldSpace, CancellationToken token)
{
    Placement where;
    where.worldSpace = instantiateInWorldSpace;
    // The routine outlives this call, and the caller's view may not; the interned name gives it a
    // pointer that can be used after a suspension.
    return InstantiateFromAddress(&engine::InternedName(address), where, parent, std::move(token));
}

Task<Handle<SceneObject>> Spawner::InstantiateAsync(std::string_view address, engine::Vector3 position,
                                                    engine::Quaternion rotation, engine::Transform* parent,
                                                    CancellationToken token)
{
    Placement where;
    where.positional = true;
    where.position = position;
    where.rotation = rotation;
    return InstantiateFromAddress(&engine::InternedName(address), where, parent, std::move(token));
}

namespace {
// `name`: an interned template name (engine::InternedName), so nothing is
// copied into the routine.
Task<Handle<SceneObject>> CopyLoaded(const std::string* name, engine::Transform* parent, bool instantiateInWorldSpace,
                                     CancellationToken token)
{
    // Works like InstantiateFromAddress but without a load of its own, so there is no template to
    // release, and the copy is made in one step once the turn has come.
    Handle<SceneObject> parentHandle(parent != nullptr ? &parent->GetSceneObject() : nullptr);
    co_await engine::NextFrame(FramePoint::Update, token);
    auto trigger = Spawner::GetSpawnTrigger();
    int id = -1;
    std::exception_ptr failure;
    Handle<SceneObject> copy;
    try {
        co_await Spawner::SpawnTrigger::OnSpawnAsync(trigger, token, id);
        if (parent != nullptr && !parentHandle) {
            throw std::runtime_error("the parent of '" + *name + "' is gone");
        }
        copy = engine::Instantiate(*name, parentHandle ? &parentHandle->GetTransform() : nullptr,
                                   instantiateInWorldSpace);
        if (!copy) {
            throw std::runtime_error("no template '" + *name + "' to copy");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    EndTurn(trigger, id, failure);
    co_return copy;
}
} // namespace

Task<Handle<SceneObject>> Spawner::InstantiateAsync(const LoadedTemplate& loaded, engine::Transform* parent,
                                                    bool instantiateInWorldSpace, CancellationToken token)
{
    return CopyLoaded(&engine::InternedName(loaded.name), parent, instantiateInWorldSpace, std::move(token));
}

// ---- static batching --------------------------------------------------------------

Task<void> Spawner::CombineAsync(std::vector<Handle<SceneObject>> objects, Handle<SceneObject> batchRoot,
                                 CancellationToken token)
{
    co_await engine::NextFrame(FramePoint::Update, token);
    auto trigger = GetSpawnTrigger();
    int id = -1;
    std::exception_ptr failure;
    try {
        co_await SpawnTrigger::OnSpawnAsync(trigger, token, id);
        // Kept for its capacity: Combine calls nothing that comes back here.
        static std::vector<SceneObject*> live;
        // Also cleared at the start, because an exception from Combine skips the clear after it
        // and would leave old pointers in the list.
        live.clear();
        for (auto& h : objects) {
            // Objects destroyed during the wait for the turn are dropped here.
            if (h) {
                live.push_back(h.Get());
            }
        }
        engine::StaticBatching::Combine(live, batchRoot.Get());
        live.clear();
    } catch (...) {
        failure = std::current_exception();
    }
    EndTurn(trigger, id, failure);
}

Task<void> Spawner::CombineAsync(SceneObject* object, SceneObject* batchRoot, CancellationToken token)
{
    return CombineAsync(object, batchRoot, {}, std::move(token));
}

Task<void> Spawner::CombineAsync(SceneObject* object, SceneObject* batchRoot,
                                 const std::vector<engine::Transform*>& excludeRoots, CancellationToken token)
{
    // Everything is collected during the call, before the routine first suspends, so
    // `excludeRoots` need not live longer than that and the scratch lists are free again on
    // return. A null object gives an empty list, which still takes a turn.
    auto& holders = ScratchHolders();
    auto& objects = ScratchObjects();
    if (object != nullptr) {
        for (engine::MeshRenderer* m : object->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Transform& t = m->GetTransform();
            bool excluded = false;
            for (engine::Transform* root : excludeRoots) {
                // Leaves out a root itself as well as all that hangs below it; null roots are
                // ignored.
                if (root != nullptr && (&t == root || t.IsChildOf(root))) {
                    excluded = true;
                    break;
                }
            }
            if (!excluded) {
                holders.push_back(m);
            }
        }
    }
    for (engine::MeshRenderer* m : holders) {
        objects.emplace_back(&m->GetSceneObject());
    }
    // The routine needs a list of its own. Moving `objects` instead would give away the buffer
    // that is kept for the next call.
    std::vector<Handle<SceneObject>> copy(objects.begin(), objects.end());
    holders.clear();
    objects.clear();
    return CombineAsync(std::move(copy), Handle<SceneObject>(batchRoot), std::move(token));
}

} // namespace Trell
