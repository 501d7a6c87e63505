// The engine: construction, the frame loop, systems, per-frame hook lists.
//
// Sections:
//   1. construction and the frame loop
//   2. systems and the start phase
//   3. per-frame hook lists
//   4. free functions
//
// Activation and building are in engine_building.cpp, destruction in
// engine_destroy.cpp, scenes and searches in engine_scenes.cpp.
//
// The per-frame hook lists are kept in pieces so that a structural change
// costs about the size of what it touched, not the size of the world. Every
// root object and every child of a root that has children of its own keeps
// the list of its subtree's components (OrderCache); objects without children
// are read straight from their components. A change marks stale the cache of
// the child of a root it happened under and that root's; before the next hook
// phase only stale caches are rebuilt, and the phase lists are joined from the
// roots in scene load order and root order (by execution order when more than
// one occurs). The order that results is the documented one; nothing is
// sorted across the world.
#include "platform/engine/engine.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "platform/engine/engine_internal.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

// The number of each engine's last join of its phase lists that left the
// roots' places recorded (0: none), by engine (see RebuildOrder).
std::vector<std::pair<const Engine*, uint64_t>>& JoinSerials()
{
    static std::vector<std::pair<const Engine*, uint64_t>> serials;
    return serials;
}

void ForgetJoinSerial(const Engine* engine)
{
    std::erase_if(JoinSerials(), [engine](const auto& e) { return e.first == engine; });
}

} // namespace

bool Engine::ByExecutionOrder(const Component* a, const Component* b)
{
    return a->m_executionOrder < b->m_executionOrder;
}

namespace {

// A stable sort of a hook list by execution order. std::stable_sort takes a
// buffer from the heap on every call; this merge sort keeps one between
// calls, made with room for long lists, so rebuilding an order in a run's
// frame allocates nothing.
template <class Less>
void EngineStableSortByOrder(std::vector<Component*>& list, Less less)
{
    static std::vector<Component*> scratch = [] {
        std::vector<Component*> room;
        room.reserve(4096);
        return room;
    }();
    const size_t n = list.size();
    if (scratch.size() < n) {
        scratch.resize(n);
    }
    Component** from = list.data();
    Component** to = scratch.data();
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            // On equal orders std::merge takes the first run's element first.
            std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
        }
        std::swap(from, to);
    }
    if (from != list.data()) {
        std::copy(from, from + n, list.data());
    }
}

} // namespace

// ===========================================================================
// 1. construction and the frame loop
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
    ForgetJoinSerial(this);
    RunSystems(SystemPhase::Count); // forgets the copies of the system lists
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
        RunHookPhase(kFixedList, "OnFixedUpdate", [](Component& c) { c.OnFixedUpdate(); });
        RunSystems(SystemPhase::Physics);
        detail::RunFramePoint(FramePoint::AfterPhysics);
        ++steps;
    }
    if (steps == 0) {
        // No fixed step (time scale 0, or a short frame): waits on unscaled
        // or real time still count and may end here.
        detail::RunFramePoint(FramePoint::AfterPhysics, /*unscaledOnly=*/true);
    }

    RunSystems(SystemPhase::UIEvents);
    RunHookPhase(kUpdateList, "OnUpdate", [](Component& c) { c.OnUpdate(); });
    detail::RunFramePoint(FramePoint::Update);
    detail::RunFramePoint(FramePoint::AfterUpdate);
    RunSystems(SystemPhase::Animation);
    RunHookPhase(kLateList, "OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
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

// ===========================================================================
// 2. systems and the start phase
// ===========================================================================

void Engine::RunSystems(SystemPhase phase)
{
    // (Called with SystemPhase::Count by the destructor and RemoveSystem:
    // forgets this engine's copies below, so that nothing a removed step
    // holds outlives its removal.)
    const bool forget = phase == SystemPhase::Count;
    static const std::vector<SystemEntry> none;
    const auto& list = forget ? none : m_systems[static_cast<size_t>(phase)];
    // A step may add or remove systems; run the ones present at the start,
    // from a copy of the list. The copy is kept from one frame to the next
    // and made again only when the list changed (by the systems' ids), so a
    // frame copies nothing; one in use (a step running this phase again)
    // is left alone and a fresh copy is made.
    struct Copies {
        const Engine* engine;
        std::array<std::vector<SystemEntry>, static_cast<size_t>(SystemPhase::Count)> lists;
        std::array<bool, static_cast<size_t>(SystemPhase::Count)> inUse{};
        std::array<bool, static_cast<size_t>(SystemPhase::Count)> dropAfterUse{};
    };
    static std::vector<std::unique_ptr<Copies>> copies;
    if (forget) {
        for (auto& c : copies) {
            if (c->engine != this) {
                continue;
            }
            // A copy being run goes once its run ends.
            for (size_t i = 0; i < c->lists.size(); ++i) {
                if (c->inUse[i]) {
                    c->dropAfterUse[i] = true;
                } else {
                    c->lists[i].clear();
                }
            }
        }
        std::erase_if(copies, [this](const auto& c) {
            return c->engine == this && std::none_of(c->inUse.begin(), c->inUse.end(), [](bool b) { return b; });
        });
        return;
    }
    Copies* mine = nullptr;
    for (auto& c : copies) {
        if (c->engine == this) {
            mine = c.get();
            break;
        }
    }
    if (mine == nullptr) {
        copies.push_back(std::make_unique<Copies>());
        mine = copies.back().get();
        mine->engine = this;
    }
    const size_t at = static_cast<size_t>(phase);
    auto run = [](std::vector<SystemEntry>& systems) {
        for (auto& s : systems) {
            try {
                s.step();
            } catch (const std::exception& e) {
                Log::Error(std::string("a system step failed: ") + e.what());
            } catch (...) {
                Log::Error("a system step failed with a non-standard exception");
            }
        }
    };
    if (mine->inUse[at]) {
        auto systems = list;
        run(systems);
        return;
    }
    std::vector<SystemEntry>& kept = mine->lists[at];
    const bool same = kept.size() == list.size() &&
        std::equal(kept.begin(), kept.end(), list.begin(),
                   [](const SystemEntry& a, const SystemEntry& b) { return a.id == b.id; });
    if (!same) {
        kept = list;
    }
    struct InUse {
        Copies& copies;
        size_t at;
        ~InUse()
        {
            copies.inUse[at] = false;
            if (copies.dropAfterUse[at]) {
                copies.dropAfterUse[at] = false;
                copies.lists[at].clear();
            }
        }
    } inUse{*mine, at};
    mine->inUse[at] = true;
    run(kept);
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
    RunSystems(SystemPhase::Count); // the kept copies let go of the removed step
}

void Engine::QueueStart(Component* c)
{
    if (!c->m_startQueued) {
        c->m_startQueued = true;
        m_pendingStart.emplace_back(c);
        m_waitingChecked = false;
    }
}

void Engine::RunStartPhase()
{
    // Components made by start hooks are started in the same phase, so every
    // component that exists before the updates has started by then.
    //
    // Most frames start nothing: the list holds only components waiting for
    // their object or themselves to be enabled, in order. Then the pass below
    // would leave the list as it is; it is skipped without copying it.
    auto waitingInOrder = [this] {
        const Component* previous = nullptr;
        for (const Handle<Component>& h : m_pendingStart) {
            const Component* c = h.Get();
            if (c == nullptr || c->m_stage != Component::Stage::Created ||
                (c->m_enabled && c->m_object->ActiveInHierarchy()) ||
                (previous != nullptr && c->m_executionOrder < previous->m_executionOrder)) {
                return false;
            }
            previous = c;
        }
        return true;
    };
    // The answer holds while nothing was queued and no component or object
    // was enabled, activated or destroyed since it was found (the structure
    // and activation stamps): a frame with components waiting then reads
    // three numbers rather than the whole list.
    const uint64_t structure = StructureStamp();
    const uint64_t activation = ActivationStamp();
    if (m_waitingChecked && structure == m_waitingStructureStamp && activation == m_waitingActivationStamp) {
        return;
    }
    if (waitingInOrder()) {
        m_waitingChecked = true;
        m_waitingStructureStamp = structure;
        m_waitingActivationStamp = activation;
        return;
    }
    m_waitingChecked = false;
    // The lists of a pass, kept between passes (the phase is not entered
    // again from a start hook): their storage swaps with the pending list's.
    static std::vector<Handle<Component>> batch;
    static std::vector<Handle<Component>> waiting;
    for (;;) {
        batch.clear();
        std::swap(batch, m_pendingStart);
        std::erase_if(batch, [](const Handle<Component>& h) { return !h; });
        if (batch.empty()) {
            return;
        }
        auto byOrder = [](const Handle<Component>& a, const Handle<Component>& b) {
            return a->m_executionOrder < b->m_executionOrder;
        };
        if (!std::is_sorted(batch.begin(), batch.end(), byOrder)) {
            std::stable_sort(batch.begin(), batch.end(), byOrder);
        }
        waiting.clear();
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
            detail::Guarded("OnStart", *c, [&] { c->OnStart(); });
        }
        waiting.insert(waiting.end(), m_pendingStart.begin(), m_pendingStart.end());
        std::swap(m_pendingStart, waiting);
        waiting.clear();
        batch.clear();
        if (!startedAny) {
            return;
        }
    }
}

// ===========================================================================
// 3. per-frame hook lists
// ===========================================================================

void Engine::TouchOrder(SceneObject& object)
{
    m_orderDirty = true;
    SceneObject* unit = object.m_unitTop;
    if (unit->m_order) {
        unit->m_order->stale = true;
    }
    if (SceneObject* root = unit->ParentObject(); root && root->m_order) {
        root->m_order->stale = true;
    }
}

detail::OrderCache& Engine::UnitOrder(SceneObject& unit, bool isRoot)
{
    if (!unit.m_order) {
        unit.m_order = std::make_unique<detail::OrderCache>();
    }
    detail::OrderCache& cache = *unit.m_order;
    if (!cache.stale) {
        return cache;
    }
    for (auto& list : cache.lists) {
        list.clear();
    }
    auto addOwn = [&cache](const SceneObject& o) {
        for (const auto& c : o.Components()) {
            for (size_t h = 0; h < detail::kHookLists; ++h) {
                if (c->m_hookMask & (1u << h)) {
                    cache.lists[h].push_back(c.get());
                }
            }
        }
    };
    if (isRoot) {
        // A root joins its own components and its children's caches.
        addOwn(unit);
        for (Transform* child : unit.GetTransform().Children()) {
            SceneObject& c = child->GetSceneObject();
            if (c.GetTransform().ChildCount() == 0) {
                c.m_order.reset(); // a leaf is read straight from its components
                addOwn(c);
                continue;
            }
            detail::OrderCache& sub = UnitOrder(c, false);
            for (size_t h = 0; h < detail::kHookLists; ++h) {
                cache.lists[h].insert(cache.lists[h].end(), sub.lists[h].begin(), sub.lists[h].end());
            }
        }
    } else {
        unit.VisitDepthFirst(true, [&](const SceneObject& o) {
            addOwn(o);
            return true;
        });
    }
    cache.anyComponent = false;
    cache.oneOrder = true;
    for (auto& list : cache.lists) {
        if (!std::is_sorted(list.begin(), list.end(), ByExecutionOrder)) {
            EngineStableSortByOrder(list, ByExecutionOrder);
        }
        if (list.empty()) {
            continue;
        }
        if (!cache.anyComponent) {
            cache.anyComponent = true;
            cache.order = list.front()->m_executionOrder;
        }
        cache.oneOrder = cache.oneOrder && list.front()->m_executionOrder == cache.order &&
            list.back()->m_executionOrder == cache.order;
    }
    cache.stale = false;
    return cache;
}

namespace {

// The last join number given.
uint64_t g_lastJoinSerial = 0;

uint64_t& JoinSerialOf(const Engine* engine)
{
    auto& serials = JoinSerials();
    for (auto& [e, serial] : serials) {
        if (e == engine) {
            return serial;
        }
    }
    return serials.emplace_back(engine, 0).second;
}

} // namespace

void Engine::RebuildOrder()
{
    // Each root gives its cached list; a root without children needs no
    // cache and is read straight from its components.
    struct Source {
        detail::OrderCache* cache;
        const SceneObject* leaf;
        // A cache that neither changed nor moved since the last join: its
        // lists still stand in the phase lists where it recorded them.
        bool kept;
        std::array<size_t, detail::kHookLists> at; // where it goes now
        std::array<size_t, detail::kHookLists> length;
        std::array<size_t, detail::kHookLists> leafAt; // a leaf's components in `leaves`
    };
    // Kept between rebuilds (nothing here calls out): a rebuild allocates
    // nothing once it has grown. The leaves' components are gathered in
    // their one pass over them.
    static std::vector<Source> sources;
    static std::array<std::vector<Component*>, detail::kHookLists> leaves;
    sources.clear();
    for (auto& list : leaves) {
        list.clear();
    }
    uint64_t& lastJoin = JoinSerialOf(this);
    // One pass that assumes a single execution order; the rare world with
    // several takes the second pass below.
    bool mixed = false;
    bool any = false;
    int first = 0;
    auto see = [&](int order) {
        if (!any) {
            any = true;
            first = order;
        }
        mixed = mixed || order != first;
    };
    std::array<size_t, detail::kHookLists> total{};
    for (const auto& scene : m_scenes) {
        for (SceneObject* root : scene->m_roots) {
            if (!root->IsAlive()) {
                continue; // nothing of a destroyed subtree runs again
            }
            Source src{nullptr, root, false, total, {}, {}};
            if (root->GetTransform().ChildCount() == 0) {
                root->m_order.reset();
                for (size_t h = 0; h < detail::kHookLists; ++h) {
                    src.leafAt[h] = leaves[h].size();
                }
                for (const auto& c : root->Components()) {
                    see(c->m_executionOrder);
                    for (size_t h = 0; h < detail::kHookLists; ++h) {
                        if (c->m_hookMask & (1u << h)) {
                            leaves[h].push_back(c.get());
                            ++src.length[h];
                        }
                    }
                }
            } else {
                const bool unchanged = root->m_order && !root->m_order->stale;
                detail::OrderCache& cache = UnitOrder(*root, true);
                src.cache = &cache;
                src.leaf = nullptr;
                src.kept = unchanged && lastJoin != 0 && cache.joinSerial == lastJoin;
                // The cache knows its orders: no component is read here.
                if (cache.anyComponent) {
                    see(cache.order);
                    mixed = mixed || !cache.oneOrder;
                }
                for (size_t h = 0; h < detail::kHookLists; ++h) {
                    src.length[h] = cache.lists[h].size();
                }
            }
            for (size_t h = 0; h < detail::kHookLists; ++h) {
                total[h] += src.length[h];
            }
            sources.push_back(src);
        }
    }
    if (!mixed) {
        // Per list: the sources at its front that stand where they stood,
        // and those at its back that stand as far from its end, are left as
        // they are (the back ones shifted together when the length
        // changed); the ones between are written from their caches.
        const size_t count = sources.size();
        for (size_t h = 0; h < detail::kHookLists; ++h) {
            std::vector<Component*>& out = m_phaseOrder[h];
            const size_t oldSize = out.size();
            const size_t newSize = total[h];
            size_t front = 0;
            while (front < count && sources[front].kept && sources[front].cache->at[h] == sources[front].at[h]) {
                ++front;
            }
            size_t back = count; // sources [back, count) stand as far from the end
            while (back > front && sources[back - 1].kept &&
                   oldSize - sources[back - 1].cache->at[h] == newSize - sources[back - 1].at[h]) {
                --back;
            }
            const size_t tailNew = back < count ? sources[back].at[h] : newSize;
            const size_t tailOld = tailNew + oldSize - newSize;
            const size_t tailLength = newSize - tailNew;
            if (newSize > oldSize) {
                out.resize(newSize);
            }
            if (tailNew != tailOld && tailLength > 0) {
                std::memmove(out.data() + tailNew, out.data() + tailOld, tailLength * sizeof(Component*));
            }
            if (newSize < oldSize) {
                out.resize(newSize);
            }
            size_t at = front < count ? sources[front].at[h] : newSize;
            for (size_t k = front; k < back; ++k) {
                const Source& src = sources[k];
                if (src.cache) {
                    const auto& list = src.cache->lists[h];
                    std::copy(list.begin(), list.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
                    at += list.size();
                    continue;
                }
                const auto begin = leaves[h].begin() + static_cast<std::ptrdiff_t>(src.leafAt[h]);
                std::copy(begin, begin + static_cast<std::ptrdiff_t>(src.length[h]),
                          out.begin() + static_cast<std::ptrdiff_t>(at));
                at += src.length[h];
            }
        }
        const uint64_t serial = ++g_lastJoinSerial;
        for (Source& src : sources) {
            if (src.cache) {
                src.cache->joinSerial = serial;
                src.cache->at = src.at;
            }
        }
        lastJoin = serial;
        m_orderDirty = false;
        return;
    }
    // A join by execution order records no places.
    lastJoin = 0;
    for (size_t h = 0; h < detail::kHookLists; ++h) {
        const unsigned bit = 1u << h;
        std::vector<Component*>& out = m_phaseOrder[h];
        out.clear();
        // Several execution orders: one pass over the roots per order value.
        static std::vector<int> orders;
        orders.clear();
        for (const Source& s : sources) {
            if (s.cache) {
                for (const Component* c : s.cache->lists[h]) {
                    if (orders.empty() || orders.back() != c->m_executionOrder) {
                        orders.push_back(c->m_executionOrder);
                    }
                }
                continue;
            }
            for (const auto& c : s.leaf->Components()) {
                if (c->m_hookMask & bit) {
                    orders.push_back(c->m_executionOrder);
                }
            }
        }
        std::sort(orders.begin(), orders.end());
        orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
        for (int order : orders) {
            for (const Source& s : sources) {
                if (s.cache) {
                    const auto& list = s.cache->lists[h];
                    auto lo = std::lower_bound(list.begin(), list.end(), order,
                                               [](const Component* c, int v) { return c->m_executionOrder < v; });
                    auto hi = std::upper_bound(lo, list.end(), order,
                                               [](int v, const Component* c) { return v < c->m_executionOrder; });
                    out.insert(out.end(), lo, hi);
                    continue;
                }
                for (const auto& c : s.leaf->Components()) {
                    if ((c->m_hookMask & bit) && c->m_executionOrder == order) {
                        out.push_back(c.get());
                    }
                }
            }
        }
    }
    m_orderDirty = false;
}

template <class Fn>
void Engine::RunHookPhase(size_t list, const char* hook, Fn&& call)
{
    if (m_orderDirty) {
        RebuildOrder();
    }
    // The lists are not rebuilt while one is walked; components are freed
    // only at the end of the frame, so every pointer stays valid meanwhile.
    const std::vector<Component*>& order = m_phaseOrder[list];
    const size_t count = order.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = order[i];
        if (c->m_stage != Component::Stage::Started || !c->IsAlive() || !c->m_enabled || !c->m_objectActive) {
            continue;
        }
        detail::Guarded(hook, *c, [&] { call(*c); });
    }
}

// ===========================================================================
// 4. free functions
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
