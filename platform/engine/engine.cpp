#include "platform/engine/engine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

#include "platform/engine/input.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

template <class Fn>
void Guarded(const char* hook, const Component& c, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of a component on '" + c.Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of a component on '" + c.Name() + "' failed");
    }
}

// The objects of a subtree in depth-first child order.
void CollectSubtree(SceneObject& root, bool includeInactive, std::vector<SceneObject*>& out)
{
    root.VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
        out.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
}

} // namespace

// ===========================================================================
// Component
// ===========================================================================

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
const std::string& Component::Name() const { return m_object->Name(); }

bool Component::IsActiveAndEnabled() const
{
    return IsAlive() && m_enabled && m_object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    Engine* e = Engine::Current();
    if (!IsAlive() || m_stage == Stage::Constructed || !m_object->ActiveInHierarchy() || (e && e->Building())) {
        return;
    }
    if (enabled) {
        RunEnable();
    } else {
        RunDisable();
    }
}

void Component::RunCreate()
{
    m_stage = Stage::Created;
    if (Engine* e = Engine::Current()) {
        e->QueueStart(this);
    }
    Guarded("OnCreate", *this, [&] { OnCreate(); });
}

void Component::RunEnable()
{
    if (m_enabledHookDone) {
        return;
    }
    m_enabledHookDone = true;
    Guarded("OnEnable", *this, [&] { OnEnable(); });
}

void Component::RunDisable()
{
    if (!m_enabledHookDone) {
        return;
    }
    m_enabledHookDone = false;
    if (m_disableSource) {
        auto source = std::move(m_disableSource);
        source->Cancel();
    }
    Guarded("OnDisable", *this, [&] { OnDisable(); });
}

void Component::KillRoutines()
{
    auto routines = std::move(m_routines);
    m_routines.clear();
    for (auto& r : routines) {
        detail::KillRoutine(r);
    }
}

void Component::PruneRoutines()
{
    std::erase_if(m_routines, [](const std::shared_ptr<detail::RoutineState>& r) {
        return r->killPending || !r->task.Valid() || r->task.IsCompleted();
    });
}

RoutineHandle Component::StartRoutine(Task<void> routine)
{
    if (!routine.Valid() || routine.IsCompleted()) {
        return {};
    }
    if (!IsAlive() || !m_object->ActiveInHierarchy()) {
        Log::Warning("StartRoutine on '" + Name() +
                     "': the component is destroyed or its object inactive, so the routine was stopped; "
                     "start routines from an active, live component");
        return {};
    }
    PruneRoutines();
    auto state = std::make_shared<detail::RoutineState>();
    state->task = std::move(routine);
    state->id = ++m_nextRoutineId;
    state->task.Promise()->m_routine = state.get();
    m_routines.push_back(state);
    return RoutineHandle(state);
}

void Component::StopRoutine(RoutineHandle& handle)
{
    auto state = handle.m_state.lock();
    handle.Reset();
    if (!state) {
        return;
    }
    auto it = std::find(m_routines.begin(), m_routines.end(), state);
    if (it != m_routines.end()) {
        m_routines.erase(it);
    }
    detail::KillRoutine(state);
}

void Component::StopAllRoutines() { KillRoutines(); }

size_t Component::RunningRoutineCount() const
{
    return static_cast<size_t>(std::count_if(m_routines.begin(), m_routines.end(), [](const auto& r) {
        return !r->killPending && r->task.Valid() && !r->task.IsCompleted();
    }));
}

bool RoutineHandle::IsRunning() const
{
    auto s = m_state.lock();
    return s && !s->killPending && s->task.Valid() && !s->task.IsCompleted();
}

CancellationToken Component::GetCancellationTokenOnDestroy()
{
    if (!m_destroySource) {
        m_destroySource = std::make_unique<CancellationTokenSource>();
        if (!IsAlive()) {
            m_destroySource->Cancel();
        }
    }
    return m_destroySource->Token();
}

CancellationToken Component::GetCancellationTokenOnDisable()
{
    if (!IsActiveAndEnabled()) {
        CancellationTokenSource done;
        done.Cancel();
        return done.Token();
    }
    if (!m_disableSource) {
        m_disableSource = std::make_unique<CancellationTokenSource>();
    }
    return m_disableSource->Token();
}

// ===========================================================================
// SceneObject
// ===========================================================================

SceneObject::SceneObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {}

SceneObject::~SceneObject()
{
    // Components go first, in reverse order of addition.
    while (!m_components.empty()) {
        m_components.pop_back();
    }
}

void SceneObject::RefreshActiveInHierarchy()
{
    const SceneObject* parent = ParentObject();
    m_activeInHierarchy = m_activeSelf && (parent == nullptr || parent->m_activeInHierarchy);
    for (Transform* child : m_transform.Children()) {
        child->GetSceneObject().RefreshActiveInHierarchy();
    }
}

SceneObject* SceneObject::ParentObject() const
{
    return m_transform.Parent() ? &m_transform.Parent()->GetSceneObject() : nullptr;
}

std::string SceneObject::ToString() const { return m_name + " (SceneObject)"; }

void SceneObject::SetLayer(int layer) { m_layer = std::clamp(layer, 0, 31); }

// Runs the hooks of a subtree whose active-in-hierarchy state became `now`.
void Engine::PropagateActivation(SceneObject& root, bool now)
{
    Engine* e = Engine::Current();
    if (e == nullptr) {
        return;
    }
    std::vector<SceneObject*> objects;
    CollectSubtree(root, /*includeInactive=*/!now, objects);
    std::vector<Handle<SceneObject>> handles(objects.begin(), objects.end());
    for (auto& h : handles) {
        SceneObject* o = h.Get();
        if (o == nullptr || o->ActiveInHierarchy() != now) {
            continue;
        }
        if (!now && !o->ActiveSelf() && o != &root) {
            continue;
        }
        // Index loop: hooks may add components to the object.
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsAlive()) {
                continue;
            }
            e->ActivateComponent(*c, now);
        }
    }
}

void SceneObject::SetActive(bool active)
{
    if (m_activeSelf == active) {
        return;
    }
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    const bool now = ActiveInHierarchy();
    Engine* e = Engine::Current();
    if (was == now || !IsAlive() || e == nullptr || e->Building()) {
        return;
    }
    Engine::PropagateActivation(*this, now);
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->m_object = this;
    c->m_hookMask = Engine::HookMaskOf(*c);
    m_components.push_back(std::move(component));
    Engine* e = Engine::Current();
    if (e == nullptr) {
        return;
    }
    e->MarkOrderDirty();
    if (!IsAlive()) {
        Log::Warning("AddComponent on destroyed object '" + m_name + "': the component is destroyed with it");
        return;
    }
    if (e->Building()) {
        e->m_builtComponents.push_back(c);
        return;
    }
    if (ActiveInHierarchy()) {
        e->ActivateComponent(*c, true);
    }
}

// ===========================================================================
// Transform
// ===========================================================================

const std::shared_ptr<detail::Life>& Transform::LifeBlock() const { return m_owner->LifeBlock(); }
bool Transform::IsAlive() const { return m_owner->IsAlive(); }

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (Scene* s = m_owner->GetScene()) {
        for (SceneObject* r : s->RootObjects()) {
            roots.push_back(&r->GetTransform());
        }
        list = &roots;
    }
    if (!list) {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

namespace {
template <class T>
void MoveToIndex(std::vector<T*>& list, T* item, int index)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
} // namespace

void Transform::SetSiblingIndex(int index)
{
    if (m_parent) {
        MoveToIndex(m_parent->m_children, this, index);
    } else if (Scene* s = m_owner->GetScene()) {
        MoveToIndex(s->m_roots, m_owner, index);
    }
    if (Engine* e = Engine::Current()) {
        e->MarkOrderDirty();
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->m_parent) {
        t = t->m_parent;
    }
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view name) const
{
    for (Transform* c : m_children) {
        if (c->GetSceneObject().Name() == name) {
            return c;
        }
    }
    return nullptr;
}

void Transform::DetachFromParentList()
{
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    } else if (Scene* s = m_owner->GetScene()) {
        std::erase(s->m_roots, m_owner);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_parent) {
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent: '" + m_owner->Name() + "' cannot be moved under itself or its own descendant '" +
                     parent->GetSceneObject().Name() + "'");
        return;
    }
    const bool wasActive = m_owner->ActiveInHierarchy();
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();

    DetachFromParentList();
    Scene* oldScene = m_owner->GetScene();
    Scene* newScene = parent ? parent->GetSceneObject().GetScene() : oldScene;
    m_parent = parent;
    if (newScene != oldScene && oldScene && newScene) {
        // Move the subtree's ownership to the new scene.
        std::vector<SceneObject*> subtree;
        CollectSubtree(*m_owner, true, subtree);
        std::unordered_set<SceneObject*> moving(subtree.begin(), subtree.end());
        for (auto& owned : oldScene->m_objects) {
            if (owned && moving.count(owned.get())) {
                owned->m_scene = newScene;
                newScene->m_objects.push_back(std::move(owned));
            }
        }
        std::erase_if(oldScene->m_objects, [](const auto& p) { return p == nullptr; });
    }
    if (parent) {
        parent->m_children.push_back(this);
    } else if (newScene) {
        newScene->m_roots.push_back(m_owner);
    }
    m_owner->RefreshActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    Engine* e = Engine::Current();
    if (e) {
        e->MarkOrderDirty();
    }
    const bool nowActive = m_owner->ActiveInHierarchy();
    if (e && wasActive != nowActive && m_owner->IsAlive() && !e->Building()) {
        Engine::PropagateActivation(*m_owner, nowActive);
    }
}

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const
{
    return m_parent ? m_parent->LocalToWorldMatrix().MultiplyPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 p)
{
    m_localPosition = m_parent ? m_parent->WorldToLocalMatrix().MultiplyPoint(p) : p;
}

Quaternion Transform::Rotation() const
{
    return m_parent ? (m_parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

void Transform::SetRotation(Quaternion q)
{
    m_localRotation = m_parent ? (m_parent->Rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vector3 Transform::LossyScale() const
{
    return m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

// ===========================================================================
// Engine: construction and frame loop
// ===========================================================================

Engine::Engine()
{
    if (g_current != nullptr) {
        Log::Error("a second Engine was created while one is live; the new one replaces it as current");
    }
    g_current = this;
    MutableTimeState() = TimeState{};
    InputInjector::Reset();
    Screen::Reset();
}

Engine::~Engine()
{
    // Listeners may belong to whoever is tearing the engine down.
    sceneLoaded.Clear();
    sceneUnloaded.Clear();
    activeSceneChanged.Clear();
    // Unload in reverse load order so that resident scenes go last.
    while (!m_scenes.empty()) {
        UnloadNow(m_scenes.back().get());
    }
    m_pendingStart.clear();
    detail::DestroyDetachedTasks();
    if (g_current == this) {
        g_current = nullptr;
    }
}

Engine* Engine::Current() { return g_current; }

void Engine::SetRealtimeClock(std::function<double()> clock) { m_realtimeClock = std::move(clock); }

void Engine::Step(double unscaledDelta)
{
    if (unscaledDelta < 0.0) {
        unscaledDelta = 0.0;
    }
    TimeState& ts = MutableTimeState();
    ts.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    ts.deltaTime = static_cast<float>(unscaledDelta * ts.timeScale);
    ts.time += ts.deltaTime;
    ts.unscaledTime += unscaledDelta;
    ts.realtime = m_realtimeClock ? m_realtimeClock() : ts.realtime + unscaledDelta;
    ++ts.frameCount;

    InputInjector::Sample();
    RunSystems(SystemPhase::Input);
    RunStartPhase();

    m_fixedAccumulator += ts.deltaTime;
    int steps = 0;
    const double fixed = ts.fixedDeltaTime;
    while (m_fixedAccumulator + 1e-9 >= fixed) {
        if (steps == m_maxFixedSteps) {
            m_fixedAccumulator = 0.0;
            break;
        }
        m_fixedAccumulator -= fixed;
        if (m_orderDirty) {
            RebuildOrder();
        }
        RunHookPhase(m_fixedOrder, [](Component& c) { c.OnFixedUpdate(); });
        RunSystems(SystemPhase::Physics);
        detail::RunFramePoint(FramePoint::AfterPhysics);
        ++steps;
    }

    RunSystems(SystemPhase::UIEvents);
    if (m_orderDirty) {
        RebuildOrder();
    }
    RunHookPhase(m_updateOrder, [](Component& c) { c.OnUpdate(); });
    detail::RunFramePoint(FramePoint::Update);
    detail::RunFramePoint(FramePoint::AfterUpdate);
    RunSystems(SystemPhase::Animation);
    if (m_orderDirty) {
        RebuildOrder();
    }
    RunHookPhase(m_lateOrder, [](Component& c) { c.OnLateUpdate(); });
    detail::RunFramePoint(FramePoint::EndOfLateUpdate);
    EndOfFrame();
    RunSystems(SystemPhase::Render);
}

void Engine::StepFrames(int frames, double unscaledDelta)
{
    for (int i = 0; i < frames; ++i) {
        Step(unscaledDelta);
    }
}

bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames, double unscaledDelta)
{
    for (int i = 0; i < maxFrames; ++i) {
        Step(unscaledDelta);
        if (done()) {
            return true;
        }
    }
    return done();
}

void Engine::RunSystems(SystemPhase phase)
{
    auto& list = m_systems[static_cast<size_t>(phase)];
    if (list.empty()) {
        return;
    }
    // A step may add or remove systems; run the ones present at the start.
    auto systems = list;
    for (auto& s : systems) {
        s.step();
    }
}

uint64_t Engine::AddSystem(SystemPhase phase, std::function<void()> step)
{
    const uint64_t id = ++m_nextSystemId;
    m_systems[static_cast<size_t>(phase)].push_back({id, phase, std::move(step)});
    return id;
}

void Engine::RemoveSystem(uint64_t id)
{
    for (auto& list : m_systems) {
        std::erase_if(list, [id](const SystemEntry& s) { return s.id == id; });
    }
}

void Engine::QueueStart(Component* c)
{
    if (!c->m_startQueued) {
        c->m_startQueued = true;
        m_pendingStart.emplace_back(c);
    }
}

void Engine::RunStartPhase()
{
    // Components made by start hooks are started in the same phase, so every
    // component that exists before the updates has started by then.
    for (;;) {
        auto batch = std::move(m_pendingStart);
        m_pendingStart.clear();
        std::erase_if(batch, [](const Handle<Component>& h) { return !h; });
        if (batch.empty()) {
            return;
        }
        std::stable_sort(batch.begin(), batch.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
            return a->ExecutionOrder() < b->ExecutionOrder();
        });
        std::vector<Handle<Component>> waiting;
        bool startedAny = false;
        for (auto& h : batch) {
            Component* c = h.Get();
            if (c == nullptr || c->m_stage != Component::Stage::Created) {
                continue;
            }
            if (!c->m_enabled || !c->m_object->ActiveInHierarchy()) {
                waiting.push_back(h);
                continue;
            }
            c->m_stage = Component::Stage::Started;
            startedAny = true;
            Guarded("OnStart", *c, [&] { c->OnStart(); });
        }
        waiting.insert(waiting.end(), m_pendingStart.begin(), m_pendingStart.end());
        m_pendingStart = std::move(waiting);
        if (!startedAny) {
            return;
        }
    }
}

namespace {
enum HookBit : uint8_t { kFixedHook = 1, kUpdateHook = 2, kLateHook = 4 };
}

uint8_t Engine::HookMaskOf(Component& c)
{
#if defined(__GNUC__) && !defined(__clang__)
    // g++ can tell which function a virtual call on an object would reach;
    // a component whose hook is the empty base one is left out of that phase.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fn = void (*)(Component*);
    static Component probe;
    static const Fn baseFixed = (Fn)(probe.*(&Component::OnFixedUpdate));
    static const Fn baseUpdate = (Fn)(probe.*(&Component::OnUpdate));
    static const Fn baseLate = (Fn)(probe.*(&Component::OnLateUpdate));
    uint8_t mask = 0;
    if ((Fn)(c.*(&Component::OnFixedUpdate)) != baseFixed) {
        mask |= kFixedHook;
    }
    if ((Fn)(c.*(&Component::OnUpdate)) != baseUpdate) {
        mask |= kUpdateHook;
    }
    if ((Fn)(c.*(&Component::OnLateUpdate)) != baseLate) {
        mask |= kLateHook;
    }
    return mask;
#pragma GCC diagnostic pop
#else
    (void)c;
    return kFixedHook | kUpdateHook | kLateHook;
#endif
}

void Engine::RebuildOrder()
{
    std::vector<Component*> all;
    for (const auto& scene : m_scenes) {
        for (SceneObject* root : scene->m_roots) {
            root->VisitDepthFirst(true, [&](const SceneObject& o) {
                for (const auto& c : o.Components()) {
                    all.push_back(c.get());
                }
                return true;
            });
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    m_fixedOrder.clear();
    m_updateOrder.clear();
    m_lateOrder.clear();
    for (Component* c : all) {
        if (c->m_hookMask & kFixedHook) {
            m_fixedOrder.push_back(c);
        }
        if (c->m_hookMask & kUpdateHook) {
            m_updateOrder.push_back(c);
        }
        if (c->m_hookMask & kLateHook) {
            m_lateOrder.push_back(c);
        }
    }
    m_orderDirty = false;
}

template <class Fn>
void Engine::RunHookPhase(const std::vector<Component*>& list, Fn&& call)
{
    // The lists are not rebuilt while one is walked; components are freed
    // only at the end of the frame, so every pointer stays valid meanwhile.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->m_stage != Component::Stage::Started || !c->IsAlive() || !c->m_enabled ||
            !c->m_object->ActiveInHierarchy()) {
            continue;
        }
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error("a hook of a component on '" + c->Name() + "' failed: " + e.what());
        }
    }
}

void Engine::ActivateComponent(Component& c, bool active)
{
    if (active) {
        if (c.m_stage == Component::Stage::Constructed) {
            c.RunCreate();
        }
        if (c.IsAlive() && c.m_enabled && c.m_object->ActiveInHierarchy()) {
            c.RunEnable();
        }
    } else {
        c.RunDisable();
        c.KillRoutines();
    }
}

// ===========================================================================
// Engine: building, objects, destruction
// ===========================================================================

void Engine::Build(const std::function<void()>& build)
{
    ++m_buildDepth;
    try {
        build();
    } catch (...) {
        --m_buildDepth;
        throw;
    }
    if (--m_buildDepth > 0) {
        return;
    }
    auto built = std::move(m_builtComponents);
    m_builtComponents.clear();
    // Creation hooks in hierarchy order: walk each top-most affected subtree.
    std::vector<SceneObject*> tops;
    std::unordered_set<SceneObject*> seen;
    for (const auto& h : built) {
        Component* c = h.Get();
        if (c == nullptr) {
            continue;
        }
        SceneObject* top = &c->GetSceneObject();
        while (top->ParentObject()) {
            top = top->ParentObject();
        }
        if (seen.insert(top).second) {
            tops.push_back(top);
        }
    }
    std::vector<Handle<SceneObject>> order;
    for (SceneObject* top : tops) {
        std::vector<SceneObject*> objects;
        CollectSubtree(*top, false, objects);
        order.insert(order.end(), objects.begin(), objects.end());
    }
    for (auto& h : order) {
        SceneObject* o = h.Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (c->IsAlive() && c->m_stage == Component::Stage::Constructed) {
                ActivateComponent(*c, true);
            }
        }
    }
}

Scene* Engine::SceneForNewObject(Transform* parent)
{
    if (parent) {
        return parent->GetSceneObject().GetScene();
    }
    if (m_activeScene && !m_activeScene->m_unloading) {
        return m_activeScene;
    }
    for (const auto& s : m_scenes) {
        if (!s->m_unloading) {
            return s.get();
        }
    }
    Log::Warning("an object was created with no scene loaded; it goes into a new scene \"Untitled\"");
    return CreateScene("Untitled");
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent)
{
    Scene* scene = SceneForNewObject(parent);
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* o = owned.get();
    scene->m_objects.push_back(std::move(owned));
    if (parent) {
        o->m_transform.m_parent = parent;
        parent->m_children.push_back(&o->m_transform);
    } else {
        scene->m_roots.push_back(o);
    }
    o->RefreshActiveInHierarchy();
    MarkOrderDirty();
    return o;
}

void Engine::RegisterTemplate(std::string name, TemplateBuilder builder)
{
    UnregisterTemplate(name);
    m_templates.emplace_back(std::move(name), std::move(builder));
}

void Engine::UnregisterTemplate(std::string_view name)
{
    std::erase_if(m_templates, [&](const auto& t) { return t.first == name; });
}

bool Engine::HasTemplate(std::string_view name) const
{
    return std::any_of(m_templates.begin(), m_templates.end(), [&](const auto& t) { return t.first == name; });
}

SceneObject* Engine::Instantiate(std::string_view name, Transform* parent, bool worldPositionStays)
{
    auto it = std::find_if(m_templates.begin(), m_templates.end(), [&](const auto& t) { return t.first == name; });
    if (it == m_templates.end()) {
        Log::Error("Instantiate: no template named \"" + std::string(name) +
                   "\"; register it with Engine::RegisterTemplate first");
        return nullptr;
    }
    TemplateBuilder builder = it->second;  // the builder may register templates itself
    SceneObject* root = nullptr;
    Build([&] {
        root = CreateObject(std::string(name) + "(Clone)", worldPositionStays ? nullptr : parent);
        builder(*root);
        if (worldPositionStays && parent) {
            root->GetTransform().SetParent(parent, true);
        }
    });
    return root;
}

void Engine::Destroy(Object* object)
{
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        o->MarkDeadRecursive();
        m_pendingDestroyObjects.push_back(o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->MarkDead();
        if (c->m_destroySource) {
            c->m_destroySource->Cancel();
        }
        c->KillRoutines();
        m_pendingDestroyComponents.push_back(c);
    }
    MarkOrderDirty();
}

void Engine::Destroy(Object* object, float seconds)
{
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (seconds <= 0.0f) {
        Destroy(object);
        return;
    }
    m_delayedDestroys.push_back({object->LifeBlock(), object, seconds});
}

void SceneObject::MarkDeadRecursive()
{
    std::vector<SceneObject*> subtree;
    CollectSubtree(*this, true, subtree);
    for (SceneObject* o : subtree) {
        o->MarkDead();
    }
    for (SceneObject* o : subtree) {
        for (const auto& c : o->m_components) {
            if (c->IsAlive()) {
                c->MarkDead();
                if (c->m_destroySource) {
                    c->m_destroySource->Cancel();
                }
                c->KillRoutines();
            }
        }
    }
}

void Engine::EndOfFrame()
{
    if (!m_delayedDestroys.empty()) {
        const float dt = Time::DeltaTime();
        auto delayed = std::move(m_delayedDestroys);
        m_delayedDestroys.clear();
        for (auto& d : delayed) {
            if (!d.life->alive) {
                continue;
            }
            d.remaining -= dt;
            if (d.remaining <= 0.0) {
                Destroy(d.object);
            } else {
                m_delayedDestroys.push_back(std::move(d));
            }
        }
    }
    ProcessDestroys();
    ProcessSceneOperations();
    ProcessDestroys();
}

void Engine::ProcessDestroys()
{
    while (!m_pendingDestroyObjects.empty() || !m_pendingDestroyComponents.empty()) {
        auto objects = std::move(m_pendingDestroyObjects);
        auto components = std::move(m_pendingDestroyComponents);
        m_pendingDestroyObjects.clear();
        m_pendingDestroyComponents.clear();

        // Classify before anything is freed: an object whose parent is dying
        // too goes with that parent; a component whose object is dying goes
        // with the object.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : objects) {
            SceneObject* parent = o->ParentObject();
            if (parent == nullptr || parent->IsAlive()) {
                roots.push_back(o);
            }
        }
        std::vector<Component*> alone;
        for (Component* c : components) {
            if (c->m_object->IsAlive()) {
                alone.push_back(c);
            }
        }

        // Hooks: disable, then destroy, parents before children.
        std::vector<SceneObject*> dying;
        for (SceneObject* r : roots) {
            CollectSubtree(*r, true, dying);
        }
        auto finalHooks = [](Component& c) {
            if (c.m_stage == Component::Stage::Constructed || c.m_stage == Component::Stage::Destroyed) {
                c.m_stage = Component::Stage::Destroyed;
                return;
            }
            c.RunDisable();
            c.m_stage = Component::Stage::Destroyed;
            Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
        };
        for (SceneObject* o : dying) {
            for (size_t i = 0; i < o->m_components.size(); ++i) {
                finalHooks(*o->m_components[i]);
            }
        }
        for (Component* c : alone) {
            finalHooks(*c);
        }

        // Free.
        for (Component* c : alone) {
            auto& list = c->m_object->m_components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                list.erase(it);
            }
        }
        std::unordered_set<Scene*> scenes;
        for (SceneObject* r : roots) {
            r->m_transform.DetachFromParentList();
        }
        std::unordered_set<SceneObject*> freeing(dying.begin(), dying.end());
        for (SceneObject* o : dying) {
            scenes.insert(o->m_scene);
        }
        for (Scene* s : scenes) {
            std::erase_if(s->m_objects, [&](const auto& p) { return freeing.count(p.get()) > 0; });
        }
        MarkOrderDirty();
    }
}

// ===========================================================================
// Engine: scenes
// ===========================================================================

void Engine::RegisterScene(std::string name, SceneBuilder builder)
{
    std::erase_if(m_sceneBuilders, [&](const auto& s) { return s.first == name; });
    m_sceneBuilders.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasSceneBuilder(std::string_view name) const
{
    return std::any_of(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                       [&](const auto& s) { return s.first == name; });
}

AsyncOperation Engine::LoadSceneAsync(std::string_view name, int frames)
{
    AsyncOperation op;
    op.m_state = std::make_shared<AsyncOperation::State>();
    if (!HasSceneBuilder(name)) {
        Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) +
                   "\"; register it with Engine::RegisterScene first");
        op.m_state->done = true;
        op.m_state->failed = true;
        return op;
    }
    m_pendingLoads.push_back({std::string(name), Time::FrameCount() + std::max(frames, 0), op.m_state, false});
    return op;
}

AsyncOperation Engine::UnloadSceneAsync(std::string_view name)
{
    if (GetSceneByName(name) == nullptr) {
        return {};
    }
    AsyncOperation op;
    op.m_state = std::make_shared<AsyncOperation::State>();
    m_pendingLoads.push_back({std::string(name), Time::FrameCount() + 1, op.m_state, true});
    return op;
}

Scene* Engine::LoadSceneImmediate(std::string_view name)
{
    auto it = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                           [&](const auto& s) { return s.first == name; });
    if (it == m_sceneBuilders.end()) {
        Log::Error("LoadSceneImmediate: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    SceneBuilder builder = it->second;
    return BuildScene(std::string(name), builder);
}

Scene* Engine::CreateScene(std::string name)
{
    return BuildScene(std::move(name), nullptr);
}

Scene* Engine::BuildScene(const std::string& name, const SceneBuilder& builder)
{
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_loadIndex = m_nextLoadIndex++;
    scene->m_loaded = true;
    Scene* s = scene.get();
    m_scenes.push_back(std::move(scene));
    ChangeActiveScene(s);
    MarkOrderDirty();
    if (builder) {
        Build([&] { builder(*s); });
    }
    sceneLoaded.Invoke(*s);
    return s;
}

void Engine::ChangeActiveScene(Scene* scene)
{
    if (scene == m_activeScene) {
        return;
    }
    Scene* previous = m_activeScene;
    m_activeScene = scene;
    activeSceneChanged.Invoke(previous, scene);
}

void Engine::UnloadNow(Scene* scene)
{
    scene->m_unloading = true;
    for (SceneObject* root : std::vector<SceneObject*>(scene->m_roots)) {
        Destroy(root);
    }
    ProcessDestroys();
    const std::string name = scene->m_name;
    const bool wasActive = m_activeScene == scene;
    if (wasActive) {
        m_activeScene = nullptr;  // the scene is going; nobody may see it as active
    }
    std::erase_if(m_scenes, [scene](const auto& p) { return p.get() == scene; });
    MarkOrderDirty();
    sceneUnloaded.Invoke(name);
    if (wasActive) {
        Scene* next = m_scenes.empty() ? nullptr : m_scenes.front().get();
        m_activeScene = next;
        activeSceneChanged.Invoke(nullptr, next);
    }
}

void Engine::ProcessSceneOperations()
{
    if (m_pendingLoads.empty()) {
        return;
    }
    const int64_t frame = Time::FrameCount();
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> later;
    for (auto& p : m_pendingLoads) {
        (p.dueFrame <= frame ? due : later).push_back(std::move(p));
    }
    m_pendingLoads = std::move(later);
    for (auto& p : due) {
        if (p.unload) {
            if (Scene* s = GetSceneByName(p.name)) {
                UnloadNow(s);
            }
        } else {
            auto it = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                                   [&](const auto& s) { return s.first == p.name; });
            if (it == m_sceneBuilders.end()) {
                p.op->failed = true;
            } else {
                SceneBuilder builder = it->second;
                BuildScene(p.name, builder);
            }
        }
        p.op->done = true;
    }
}

bool Engine::SetActiveScene(Scene* scene)
{
    for (const auto& s : m_scenes) {
        if (s.get() == scene && !s->m_unloading) {
            ChangeActiveScene(scene);
            return true;
        }
    }
    return false;
}

Scene* Engine::GetSceneAt(int index) const
{
    if (index < 0 || index >= LoadedSceneCount()) {
        return nullptr;
    }
    return m_scenes[static_cast<size_t>(index)].get();
}

Scene* Engine::GetSceneByName(std::string_view name) const
{
    for (const auto& s : m_scenes) {
        if (s->m_name == name && !s->m_unloading) {
            return s.get();
        }
    }
    return nullptr;
}

// ===========================================================================
// Engine: searches
// ===========================================================================

void Engine::ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& fn) const
{
    for (const auto& scene : m_scenes) {
        for (SceneObject* root : std::vector<SceneObject*>(scene->m_roots)) {
            if (!root->IsAlive()) {
                continue;
            }
            const bool more = root->VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
                return !o.IsAlive() || fn(const_cast<SceneObject&>(o));
            });
            if (!more) {
                return;
            }
        }
    }
}

SceneObject* Engine::FindObject(std::string_view name) const
{
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject& o) {
        if (o.Name() == name) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

// ===========================================================================
// Free functions
// ===========================================================================

void Destroy(Object* object)
{
    if (Engine* e = Engine::Current()) {
        e->Destroy(object);
    }
}

void Destroy(Object* object, float seconds)
{
    if (Engine* e = Engine::Current()) {
        e->Destroy(object, seconds);
    }
}

SceneObject* Instantiate(std::string_view templateName, Transform* parent, bool worldPositionStays)
{
    Engine* e = Engine::Current();
    return e ? e->Instantiate(templateName, parent, worldPositionStays) : nullptr;
}

SceneObject* CreateObject(std::string name, Transform* parent)
{
    Engine* e = Engine::Current();
    return e ? e->CreateObject(std::move(name), parent) : nullptr;
}

} // namespace engine
