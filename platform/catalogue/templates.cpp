// Scene-object templates through the catalogue (see templates.h).
#include "platform/catalogue/templates.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/log.h"
#include "platform/engine/pointer_map.h"
#include "platform/os/random.h"

namespace engine::catalogue {

namespace {

// The state shared by all the functions below, reached through T(). With the default latency of 1
// to 1, an operation finishes after one wait for the Update point.
struct TemplateState {
    int minFrames = 1;
    int maxFrames = 1;
    os::Rng rng{0};
    // The transparent std::less<> lets CheckAddress look up a string_view without building a
    // string.
    std::set<std::string, std::less<>> failed;
    // The catalogue's own instances by object; an entry whose object was
    // destroyed some other way reads as dead, is replaced when another object
    // takes its address, and is swept when the map has doubled.
    PointerMap<SceneObject, Handle<SceneObject>> instances;
    // The size of `instances` at which Build next sweeps out dead entries.
    size_t sweepAt = 64;
    int heldTemplates = 0;
    // Goes up by one at each reset, so that an operation begun before the reset can tell that its
    // state is gone.
    uint64_t generation = 0;
};

TemplateState& T()
{
    static TemplateState state;
    return state;
}

int DrawLatency()
{
    TemplateState& t = T();
    // With equal bounds nothing is drawn, so the generator's sequence does not move on.
    if (t.maxFrames <= t.minFrames) {
        return t.minFrames;
    }
    return t.rng.Range(t.minFrames, t.maxFrames + 1);
}

template <class R>
void Finish(detail::TypedOperationState<R>& op, std::string error)
{
    // An operation finishes once; a later call changes neither its status nor its error.
    if (op.done) {
        return;
    }
    op.done = true;
    if (error.empty()) {
        op.status = OperationStatus::Succeeded;
    } else {
        op.status = OperationStatus::Failed;
        op.error = std::move(error);
        op.ClearResult();
    }
    // Comes last, so whoever the completion wakes finds the status, error and result already
    // settled.
    op.completion.TrySetResult();
}

// Runs `work` after the drawn latency at the Update point; `work` answers an
// error text (empty on success).
template <class R, class Work>
OperationHandle<R> Schedule(Work work)
{
    auto op = engine::detail::MakeBlockShared<detail::TypedOperationState<R>>();
    const int frames = DrawLatency();
    const uint64_t generation = T().generation;
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine's frame across each co_await, while captures would go away with `run` when
    // Schedule returns.
    auto run = [](std::shared_ptr<detail::TypedOperationState<R>> state, int wait, uint64_t gen,
                  Work fn) -> Task<void> {
        for (int i = 0; i < wait; ++i) {
            co_await NextFrame(FramePoint::Update);
        }
        // A release during the wait has already completed the operation, so `work` must not run:
        // it would build an object or count a template that no one holds.
        if (state->released || state->done) {
            co_return;
        }
        if (gen != T().generation) {
            Finish(*state, "catalogue: the catalogue was reset");
            co_return;
        }
        Finish(*state, fn(*state));
    };
    // With no latency the work runs inside this call, and the caller gets a handle that is already
    // done.
    if (frames <= 0) {
        Finish(*op, work(*op));
    } else {
        run(op, frames, generation, std::move(work)).Forget();
    }
    return OperationHandle<R>(op);
}

// `builder`, when given, receives the template's builder.
std::string CheckAddress(std::string_view address, std::shared_ptr<const TemplateBuilder>* builder = nullptr)
{
    Engine* eng = Engine::Current();
    if (eng == nullptr) {
        return "catalogue: no engine to build '" + std::string(address) + "'";
    }
    // Tested before the lookup, so an injected failure wins even where no template is registered.
    if (T().failed.count(address) != 0) {
        return "catalogue: cannot load '" + std::string(address) + "': failure injected for tests (FailTemplate)";
    }
    std::shared_ptr<const TemplateBuilder> found = eng->FindTemplate(address);
    if (found == nullptr) {
        return "catalogue: no template is registered at '" + std::string(address) + "'";
    }
    if (builder != nullptr) {
        *builder = std::move(found);
    }
    return {};
}

// Builds the template checked by CheckAddress (its builder, not looked up again).
SceneObject* Build(const std::shared_ptr<const TemplateBuilder>& builder, std::string_view address, Transform* parent,
                   bool worldSpace)
{
    SceneObject* o = Engine::Current()->Instantiate(builder, address, parent, worldSpace);
    if (o != nullptr) {
        TemplateState& t = T();
        // Assign, not a plain insert: a dead entry may still sit under this address.
        t.instances.Assign(o, Handle<SceneObject>(o));
        if (t.instances.Size() >= t.sweepAt) {
            t.instances.EraseIf([](const SceneObject*, const Handle<SceneObject>& h) { return !h.IsValid(); });
            // Setting the next limit at twice what is left keeps sweeps rare as the map grows. If
            // 40 of 64 entries survive, the next sweep comes at 80; if 10 survive, it stays at 64.
            t.sweepAt = std::max<size_t>(64, 2 * t.instances.Size());
        }
    }
    return o;
}

// Builds an instance under its parent, unless the address is unknown or the
// parent went away while the build waited; the error is empty on success.
std::string BuildUnder(const std::string& name, bool hadParent, const Handle<SceneObject>& parentHandle,
                       bool worldSpace, SceneObject*& built)
{
    std::shared_ptr<const TemplateBuilder> builder;
    std::string error = CheckAddress(name, &builder);
    if (!error.empty()) {
        return error;
    }
    // `hadParent` tells a parent that was destroyed from one that was never given, since the
    // handle is empty in both cases. Without it the instance would be built with no parent.
    if (hadParent && !parentHandle) {
        return "catalogue: the parent of '" + name + "' was destroyed before it was built";
    }
    built = Build(builder, name, hadParent ? &parentHandle->GetTransform() : nullptr, worldSpace);
    if (built == nullptr) {
        return "catalogue: building '" + name + "' made nothing";
    }
    return std::string();
}

} // namespace

// Equal bounds give a fixed latency; a negative count becomes 0, which completes operations at
// once.
void Templates::SetTemplateLatency(int frames) { T().minFrames = T().maxFrames = std::max(0, frames); }

void Templates::SetTemplateLatency(int minFrames, int maxFrames, uint64_t seed)
{
    T().minFrames = std::max(0, minFrames);
    // The upper bound is raised to the lower one when it is smaller: 5 and 2 give 5 to 5.
    T().maxFrames = std::max(T().minFrames, maxFrames);
    T().rng.Seed(seed);
}

TemplateHandle Templates::LoadTemplateAsync(std::string_view address)
{
    // The work may run frames later, when the caller's text may be gone, so it keeps a pointer to
    // the interned name instead of the view.
    const std::string* name = &InternedName(address);
    return Schedule<TemplateRef>([name](detail::TypedOperationState<TemplateRef>& op) {
        // The address is checked when the wait is over, so a template registered or made to fail
        // in the meantime counts.
        std::string error = CheckAddress(*name);
        if (error.empty()) {
            op.result.address = *name;
            // Counted only on success, to match ReleaseTemplate, which takes one off only for a
            // succeeded operation.
            ++T().heldTemplates;
        }
        return error;
    });
}

InstanceHandle Templates::InstantiateAsync(std::string_view address, Transform* parent, bool worldSpace)
{
    return InstantiateAsync(InternedNameRef(address), parent, worldSpace);
}

InstanceHandle Templates::InstantiateAsync(InternedNameRef address, Transform* parent, bool worldSpace)
{
    // A handle, not the raw Transform pointer, is carried through the wait, so that BuildUnder can
    // see whether the parent still exists.
    Handle<SceneObject> parentHandle(parent != nullptr ? &parent->GetSceneObject() : nullptr);
    const bool hadParent = parent != nullptr;
    return Schedule<Handle<SceneObject>>([name = &address.Str(), parentHandle = std::move(parentHandle), hadParent,
                                          worldSpace](detail::TypedOperationState<Handle<SceneObject>>& op) {
        SceneObject* o = nullptr;
        std::string error = BuildUnder(*name, hadParent, parentHandle, worldSpace, o);
        if (error.empty()) {
            op.result = Handle<SceneObject>(o);
        }
        return error;
    });
}

InstanceHandle Templates::InstantiateAsync(std::string_view address, Vector3 position, Quaternion rotation,
                                           Transform* parent)
{
    const std::string* name = &InternedName(address);
    Handle<SceneObject> parentHandle(parent != nullptr ? &parent->GetSceneObject() : nullptr);
    const bool hadParent = parent != nullptr;
    return Schedule<Handle<SceneObject>>([=](detail::TypedOperationState<Handle<SceneObject>>& op) {
        SceneObject* o = nullptr;
        std::string error = BuildUnder(*name, hadParent, parentHandle, false, o);
        if (error.empty()) {
            // Set after the build, so the given pose replaces the one the object got from its
            // template and parent.
            o->GetTransform().SetPositionAndRotation(position, rotation);
            op.result = Handle<SceneObject>(o);
        }
        return error;
    });
}

bool Templates::IsCatalogueInstance(const SceneObject* instance)
{
    if (IsNull(instance)) {
        return false;
    }
    const Handle<SceneObject>* kept = T().instances.Find(instance);
    // Finding the address is not enough: another object may now live there, and the dead handle
    // then does not match it.
    return kept != nullptr && kept->Get() == instance;
}

bool Templates::ReleaseInstance(SceneObject* instance)
{
    if (!IsCatalogueInstance(instance)) {
        return false;
    }
    // Erased before Destroy, so a second release of the same object answers false however soon
    // Destroy takes effect.
    T().instances.Erase(instance);
    Destroy(instance);
    return true;
}

int Templates::LiveInstanceCount()
{
    int live = 0;
    // Dead entries stay in the map until a sweep, so its size would count too many.
    T().instances.ForEach([&live](const SceneObject*, const Handle<SceneObject>& h) { live += h.IsValid() ? 1 : 0; });
    return live;
}

int Templates::HeldTemplateCount() { return T().heldTemplates; }

// A handle can be released once, whether its operation is pending, failed or succeeded. Releasing
// a pending one completes it as failed, which wakes its waiters, and the scheduled coroutine later
// stops at its `released` test.
bool Templates::ReleaseTemplate(const TemplateHandle& handle)
{
    auto* state = handle.State().get();
    if (state == nullptr || state->released) {
        Log::Warning("catalogue: release of a template handle that is not valid");
        return false;
    }
    if (state->done && state->status == OperationStatus::Succeeded) {
        --T().heldTemplates;
    }
    state->released = true;
    if (!state->done) {
        state->done = true;
        state->status = OperationStatus::Failed;
        state->error = "catalogue: the handle was released before it completed";
        state->completion.TrySetResult();
    }
    return true;
}

void Templates::FailTemplate(std::string address) { T().failed.insert(std::move(address)); }

void Templates::ResetForTesting()
{
    // Read before the state is replaced, which would put it back to 0. Going from 3 to 4 makes an
    // operation that began under 3 fail when its wait ends. Existing instances are not destroyed,
    // only forgotten, so ReleaseInstance then answers false for them.
    const uint64_t generation = T().generation + 1;
    T() = TemplateState{};
    T().generation = generation;
}

} // namespace engine::catalogue
