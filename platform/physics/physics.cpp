// The physics stand-in (see physics.h).
//
// Sections: 1. box geometry, 2. colliders, 3. the world and its step,
// 4. queries.
#include "platform/physics/physics.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/nested_buffers.h"

namespace engine::physics {

namespace {

// Raised whenever the physics-side bounds of the world may have changed (a
// box synced to a new place, a collider entering or leaving): the queries'
// index is rebuilt when it moved on.
uint64_t g_boundsVersion = 0;
// Off (tests): queries walk every box and every step sweeps the whole world.
bool g_broadPhase = true;
// Raised when a collider enters or leaves the world.
uint64_t g_membershipVersion = 0;
// The colliders in the world whose bounds changed since the queries' index
// was brought up to date (some more than once).
std::vector<const BoxCollider*> g_changedBoxes;
bool g_changedOverflow = false;

// The step's and the queries' buffers have room for this many boxes (or
// pairs) from their first use, and twice the world's boxes when it grows past
// that: a world that grows during a run does not re-make them in its frames.
constexpr size_t kPhysicsRoomFloor = 512;
template <class V>
void PhysicsMakeRoom(V& v, size_t n)
{
    if (v.capacity() < n || v.capacity() < kPhysicsRoomFloor) {
        v.reserve(std::max(n * 2, kPhysicsRoomFloor));
    }
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void Axes(const Quaternion& q, Vector3 out[3])
{
    out[0] = q * Vector3::Right();
    out[1] = q * Vector3::Up();
    out[2] = q * Vector3::Forward();
}

float Axis(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

} // namespace

// ===========================================================================
// 1. Box geometry
// ===========================================================================

bool Bounds::Contains(Vector3 p) const
{
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Bounds Bounds::FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

void Bounds::Encapsulate(const Bounds& other)
{
    const Vector3 a = Min();
    const Vector3 b = Max();
    const Vector3 c = other.Min();
    const Vector3 d = other.Max();
    *this = FromMinMax({std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)},
                       {std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)});
}

Bounds OrientedBox::AxisAligned() const
{
    Vector3 axes[3];
    Axes(rotation, axes);
    const Vector3 ext = Abs(axes[0]) * halfExtents.x + Abs(axes[1]) * halfExtents.y + Abs(axes[2]) * halfExtents.z;
    return {center, ext};
}

Vector3 OrientedBox::ClosestPoint(Vector3 p) const
{
    Vector3 axes[3];
    Axes(rotation, axes);
    const Vector3 d = p - center;
    Vector3 out = center;
    for (int i = 0; i < 3; ++i) {
        const float h = Axis(halfExtents, i);
        const float t = Clamp(Vector3::Dot(d, axes[i]), -h, h);
        out += axes[i] * t;
    }
    return out;
}

namespace {

// Separating axis test of two rotated boxes given their axes: the 3 + 3
// face axes and the 9 edge cross products. Touching boxes overlap.
bool OverlapsOnAxes(const OrientedBox& A, const Vector3 a[3], const OrientedBox& B, const Vector3 b[3])
{
    const Vector3 t = B.center - A.center;
    auto separated = [&](Vector3 axis) {
        const float len = axis.SqrMagnitude();
        if (len < 1e-10f) {
            return false; // parallel edges: covered by the face axes
        }
        const float ra = A.halfExtents.x * std::fabs(Vector3::Dot(a[0], axis)) +
            A.halfExtents.y * std::fabs(Vector3::Dot(a[1], axis)) +
            A.halfExtents.z * std::fabs(Vector3::Dot(a[2], axis));
        const float rb = B.halfExtents.x * std::fabs(Vector3::Dot(b[0], axis)) +
            B.halfExtents.y * std::fabs(Vector3::Dot(b[1], axis)) +
            B.halfExtents.z * std::fabs(Vector3::Dot(b[2], axis));
        // A small tolerance keeps touching faces together despite rounding.
        return std::fabs(Vector3::Dot(t, axis)) > ra + rb + 1e-5f * std::sqrt(len);
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(a[i]) || separated(b[i])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(Vector3::Cross(a[i], b[j]))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool OrientedBox::Overlaps(const OrientedBox& other) const
{
    Vector3 a[3];
    Vector3 b[3];
    Axes(rotation, a);
    Axes(other.rotation, b);
    return OverlapsOnAxes(*this, a, other, b);
}

// ===========================================================================
// 2. Colliders
// ===========================================================================

void BoxCollider::Sync()
{
    // The box follows from the transform's world pose, the centre and the
    // size alone: with none of them changed since the last sync it stands.
    const uint64_t version = GetTransform().WorldVersion();
    if (m_synced && m_seenWorld && version == m_worldVersion) {
        return;
    }
    m_worldVersion = version;
    m_seenWorld = true;
    const OrientedBox now = CurrentBox();
    // Most boxes of a scene stand still: an unchanged box (bit for bit)
    // keeps its axes and bounds.
    if (m_synced && std::memcmp(&now.center, &m_box.center, sizeof now.center) == 0 &&
        std::memcmp(&now.rotation, &m_box.rotation, sizeof now.rotation) == 0 &&
        std::memcmp(&now.halfExtents, &m_box.halfExtents, sizeof now.halfExtents) == 0) {
        return;
    }
    m_synced = true;
    m_box = now;
    m_changed = ++g_boundsVersion;
    if (m_registered) {
        if (g_changedBoxes.size() > 4096) {
            // Nobody asked for a while: the index is made again when asked.
            g_changedBoxes.clear();
            g_changedOverflow = true;
        }
        PhysicsMakeRoom(g_changedBoxes, 4097);
        g_changedBoxes.push_back(this);
    }
    Axes(m_box.rotation, m_axes.data());
    // As AxisAligned() works it out, from the same axes.
    const Vector3 ext = Abs(m_axes[0]) * m_box.halfExtents.x + Abs(m_axes[1]) * m_box.halfExtents.y +
        Abs(m_axes[2]) * m_box.halfExtents.z;
    m_bounds = {m_box.center, ext};
}

OrientedBox BoxCollider::CurrentBox() const
{
    const Transform& t = GetTransform();
    const Vector3 scale = Abs(t.LossyScale());
    OrientedBox box;
    box.center = t.TransformPoint(m_center);
    box.rotation = t.Rotation();
    box.halfExtents = Vector3::Scale(Abs(m_size), scale) * 0.5f;
    return box;
}

int BoxCollider::Layer() const { return GetSceneObject().Layer(); }

void BoxCollider::SetIsTrigger(bool trigger)
{
    if (m_isTrigger != trigger) {
        m_isTrigger = trigger;
        m_changed = ++g_boundsVersion;
    }
}

void BoxCollider::OnEnable()
{
    GetTransform().SetColliderTracked();
    Sync();
    Physics::Register(*this);
}

void BoxCollider::OnDisable() { Physics::Unregister(*this); }

// ===========================================================================
// 3. The world and its step
// ===========================================================================

namespace {

struct InstallMark {};

struct World {
    std::vector<BoxCollider*> colliders; // in world order
    // The pairs overlapping after the last step, by entry order: kept sorted
    // and without repeats (a sorted vector: one per step is rebuilt).
    std::vector<std::pair<uint64_t, uint64_t>> overlapping;
    uint64_t nextOrder = 0;
    int64_t steps = 0;
    int64_t syncs = 0;
    // What the last whole pass of SyncTransforms saw: while the colliders'
    // poses (ColliderPoseStamp) and settings (centres, sizes, who is in the
    // world) hold, every box stands as that pass left it.
    bool synced = false;
    uint64_t syncedPoses = 0;
    uint64_t syncedSettings = 0;
    // The change counter when the last step's pairs were found; false until
    // a step found them all (and after a reset).
    uint64_t pairsVersion = 0;
    bool pairsKnown = false;
    const Engine* installedIn = nullptr;
    std::weak_ptr<InstallMark> installMark;
};

World& W()
{
    static World world;
    return world;
}

std::pair<uint64_t, uint64_t> Key(const BoxCollider& a, uint64_t ao, const BoxCollider& b, uint64_t bo)
{
    (void)a;
    (void)b;
    return ao < bo ? std::make_pair(ao, bo) : std::make_pair(bo, ao);
}

void Notify(BoxCollider& self, BoxCollider& other, bool enter)
{
    // Handlers are collected first: a handler may add or remove components.
    // One stack serves every notification, each using the part above its
    // caller's (a handler may step the physics again): nothing is allocated
    // once it has grown.
    static std::vector<Handle<engine::Component>> stack;
    struct Part {
        std::vector<Handle<engine::Component>>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } part{stack, stack.size()};
    for (const auto& c : self.GetSceneObject().Components()) {
        if (c->IsAlive() && dynamic_cast<ITriggerHandler*>(c.get()) != nullptr) {
            stack.emplace_back(c.get());
        }
    }
    Handle<BoxCollider> otherHandle(&other);
    for (size_t i = part.base; i < stack.size(); ++i) {
        engine::Component* c = stack[i].Get();
        if (c == nullptr || !c->IsActiveAndEnabled() || !otherHandle) {
            continue;
        }
        auto* handler = dynamic_cast<ITriggerHandler*>(c);
        if (enter) {
            handler->OnTriggerEnter(other);
        } else {
            handler->OnTriggerExit(other);
        }
    }
}

// The identity rotation, bit for bit, and a finite centre and size.
bool Unrotated(const OrientedBox& box)
{
    const Quaternion identity = Quaternion::Identity();
    return std::memcmp(&box.rotation, &identity, sizeof identity) == 0 && std::isfinite(box.center.x) &&
        std::isfinite(box.center.y) && std::isfinite(box.center.z) && std::isfinite(box.halfExtents.x) &&
        std::isfinite(box.halfExtents.y) && std::isfinite(box.halfExtents.z);
}

bool Passes(const BoxCollider& c, uint32_t mask, QueryTriggers triggers)
{
    if (triggers == QueryTriggers::Ignore && c.IsTrigger()) {
        return false;
    }
    const int layer = c.Layer();
    return (mask & (1u << static_cast<uint32_t>(layer))) != 0;
}

// A pair overlapping in a step, in world order.
struct StepPair {
    Handle<BoxCollider> a;
    Handle<BoxCollider> b;
    std::pair<uint64_t, uint64_t> key;
};

// The world indices of the boxes whose z span may meet [lo, hi] (with a
// slack above every rounding of the exact tests), in world order, into
// `out`; false when the world has a box with a place that is not finite.
bool NearIndices(float lo, float hi, std::vector<uint32_t>& out);

struct StepBuffers {
    std::vector<StepPair> now;
    std::vector<std::pair<uint64_t, uint64_t>> nowKeys;
    std::vector<std::pair<uint64_t, uint64_t>> ended;
    std::vector<std::pair<Handle<BoxCollider>, Handle<BoxCollider>>> exits;
    std::vector<StepPair> enters;
};

} // namespace

void Physics::Register(BoxCollider& c)
{
    if (c.m_registered) {
        return;
    }
    c.m_registered = true;
    c.m_order = ++W().nextOrder;
    W().colliders.push_back(&c);
    c.m_changed = ++g_boundsVersion;
    ++g_membershipVersion;
    ++BoxCollider::s_settingsVersion;
}

void Physics::Unregister(BoxCollider& c)
{
    if (!c.m_registered) {
        return;
    }
    c.m_registered = false;
    auto& list = W().colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    ++g_boundsVersion;
    ++g_membershipVersion;
    ++BoxCollider::s_settingsVersion;
    // Its pairs are forgotten without an exit.
    const uint64_t order = c.m_order;
    std::erase_if(W().overlapping, [order](const auto& p) { return p.first == order || p.second == order; });
}

void Physics::Install(Engine& engine)
{
    World& w = W();
    if (w.installedIn == &engine && !w.installMark.expired()) {
        return;
    }
    auto mark = std::make_shared<InstallMark>();
    w.installedIn = &engine;
    w.installMark = mark;
    engine.AddSystem(SystemPhase::Physics, [mark] { Step(); });
}

void Physics::SyncTransforms()
{
    World& w = W();
    ++w.syncs;
    // A run syncs twice a frame (the step, then the runner before its
    // probes): the second pass finds nothing moved most frames.
    const uint64_t poses = ColliderPoseStamp();
    if (w.synced && w.syncedPoses == poses && w.syncedSettings == BoxCollider::s_settingsVersion) {
        return;
    }
    for (BoxCollider* c : w.colliders) {
        c->Sync();
    }
    // (Sync reads poses and raises nothing.)
    w.synced = true;
    w.syncedPoses = ColliderPoseStamp();
    w.syncedSettings = BoxCollider::s_settingsVersion;
}

void Physics::Step()
{
    World& w = W();
    ++w.steps;
    SyncTransforms();

    // The buffers of this step, kept from one step to the next (one set per
    // level, should a handler step the physics again): a step allocates
    // nothing once they have grown.
    static NestedBuffers<StepBuffers> levels;
    const NestedBuffers<StepBuffers>::Level level(levels);
    StepBuffers& buf = level.Get();
    // The pairs of this step, in world order.
    std::vector<StepPair>& now = buf.now;
    std::vector<std::pair<uint64_t, uint64_t>>& nowKeys = buf.nowKeys; // sorted and unique below
    now.clear();
    nowKeys.clear();
    // Nothing below calls out until the pairs are made; the events further
    // down go through handles.
    const auto& list = w.colliders;
    const size_t count = list.size();
    static std::vector<std::pair<size_t, size_t>> candidates;
    candidates.clear();
    PhysicsMakeRoom(candidates, count);
    PhysicsMakeRoom(now, count);
    PhysicsMakeRoom(nowKeys, count + w.overlapping.size());
    PhysicsMakeRoom(buf.ended, w.overlapping.size());
    PhysicsMakeRoom(buf.exits, w.overlapping.size());
    PhysicsMakeRoom(buf.enters, count);
    // The boxes that changed since the last step (moved, entered the world,
    // trigger flag switched). A pair of two that did not keeps its state, so
    // when they are few only their pairs are looked for, through the
    // queries' index: the same pairs come out as from the whole sweep.
    static std::vector<uint32_t> changed;
    static std::vector<uint32_t> near;
    changed.clear();
    PhysicsMakeRoom(changed, count);
    PhysicsMakeRoom(near, count);
    for (size_t i = 0; i < count; ++i) {
        if (list[i]->m_changed > w.pairsVersion) {
            changed.push_back(static_cast<uint32_t>(i));
        }
    }
    bool incremental = g_broadPhase && w.pairsKnown && changed.size() * 4 <= count;
    if (incremental) {
        for (const uint32_t i : changed) {
            const Bounds& b = list[i]->m_bounds;
            if (!NearIndices(b.center.z - b.extents.z, b.center.z + b.extents.z, near)) {
                incremental = false;
                break;
            }
            const bool iTrigger = list[i]->IsTrigger();
            for (const uint32_t j : near) {
                if (j != i && (iTrigger || list[j]->IsTrigger())) {
                    candidates.emplace_back(std::min<size_t>(i, j), std::max<size_t>(i, j));
                }
            }
        }
        if (incremental) {
            // Pairs of two changed boxes were found from both.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        } else {
            candidates.clear();
        }
    }
    if (!incremental) {
        // Candidate pairs from a sweep along z (the boxes sorted by their lowest
        // z, each paired with those that start before it ends), then taken in
        // world order and tested exactly as every pair would be: the same pairs,
        // in the same order, without comparing boxes far apart on the track.
        // A margin well above the test's tolerance keeps every pair it could pass.
        constexpr float kSweepMargin = 1e-3f;
        // Each box's z span, worked out once; a box with a non-finite place
        // meets every box, as the full test has it.
        static std::vector<std::pair<float, size_t>> byStart; // (lowest z, index)
        static std::vector<float> highZ;
        static std::vector<char> trigger; // read in the sweep's inner loop: kept beside the spans
        // The boxes move little from one step to the next: the last step's order
        // (while the number of boxes stands, a permutation of them all) is
        // nearly sorted already and is sorted again from there.
        const bool reuseOrder = byStart.size() == count;
        PhysicsMakeRoom(byStart, count);
        PhysicsMakeRoom(highZ, count);
        PhysicsMakeRoom(trigger, count);
        byStart.resize(count);
        highZ.resize(count);
        trigger.resize(count);
        for (size_t i = 0; i < count; ++i) {
            trigger[i] = list[i]->IsTrigger() ? 1 : 0;
            const Bounds& b = list[i]->m_bounds;
            const float hi = b.center.z + b.extents.z;
            highZ[i] = std::isfinite(hi) ? hi : std::numeric_limits<float>::infinity();
        }
        for (size_t k = 0; k < count; ++k) {
            const size_t i = reuseOrder ? byStart[k].second : k;
            const Bounds& b = list[i]->m_bounds;
            const float lo = b.center.z - b.extents.z;
            byStart[k] = {std::isfinite(lo) ? lo : -std::numeric_limits<float>::infinity(), i};
        }
        // By lowest z, ties in world order: a total order (every index once, no
        // NaN), so any way of sorting gives the same sequence. An insertion sort
        // for the few boxes that moved past another; a full sort when many did.
        {
            size_t moves = 0;
            const size_t budget = 4 * count + 16;
            for (size_t k = 1; k < count && moves <= budget; ++k) {
                const auto item = byStart[k];
                size_t m = k;
                for (; m > 0 && item < byStart[m - 1] && moves <= budget; --m, ++moves) {
                    byStart[m] = byStart[m - 1];
                }
                byStart[m] = item;
            }
            if (moves > budget) {
                std::sort(byStart.begin(), byStart.end());
            }
        }
        for (size_t k = 0; k < count; ++k) {
            const size_t i = byStart[k].second;
            const float end = highZ[i] + kSweepMargin;
            const bool iTrigger = trigger[i] != 0;
            for (size_t m = k + 1; m < count && byStart[m].first <= end; ++m) {
                const size_t j = byStart[m].second;
                // Only pairs with a trigger raise events.
                if (iTrigger || trigger[j] != 0) {
                    candidates.emplace_back(std::min(i, j), std::max(i, j));
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
    }
    // The exact test of a pair: overlapping, with a trigger among the two.
    auto pairOverlaps = [](const BoxCollider& a, const BoxCollider& b) {
        if (!a.IsTrigger() && !b.IsTrigger()) {
            return false;
        }
        const Vector3 d = Abs(a.m_bounds.center - b.m_bounds.center);
        const Vector3 r = a.m_bounds.extents + b.m_bounds.extents;
        if (d.x > r.x + 1e-5f || d.y > r.y + 1e-5f || d.z > r.z + 1e-5f) {
            return false;
        }
        // Two unrotated boxes with finite places overlap exactly when the
        // bounds test above passed (every axis of the full test is a world
        // axis then, with the same tolerance).
        return (Unrotated(a.m_box) && Unrotated(b.m_box)) ||
            OverlapsOnAxes(a.m_box, a.m_axes.data(), b.m_box, b.m_axes.data());
    };
    for (const auto& [i, j] : candidates) {
        if (!pairOverlaps(*list[i], *list[j])) {
            continue;
        }
        auto key = Key(*list[i], list[i]->m_order, *list[j], list[j]->m_order);
        now.push_back({list[i], list[j], key});
        nowKeys.push_back(key);
    }
    if (incremental) {
        // The pairs of boxes that did not change stand as they were. The
        // world list is in entry order, so a box is found by its order.
        auto unchanged = [&](uint64_t order) {
            const auto it = std::lower_bound(list.begin(), list.end(), order,
                                             [](const BoxCollider* c, uint64_t o) { return c->m_order < o; });
            return it != list.end() && (*it)->m_order == order && (*it)->m_changed <= w.pairsVersion;
        };
        for (const auto& key : w.overlapping) {
            if (unchanged(key.first) && unchanged(key.second)) {
                nowKeys.push_back(key);
            }
        }
    }
    w.pairsKnown = true;
    w.pairsVersion = g_boundsVersion;
    std::sort(nowKeys.begin(), nowKeys.end());
    nowKeys.erase(std::unique(nowKeys.begin(), nowKeys.end()), nowKeys.end());
    auto overlapped = [](const std::vector<std::pair<uint64_t, uint64_t>>& keys,
                         const std::pair<uint64_t, uint64_t>& key) {
        return std::binary_search(keys.begin(), keys.end(), key);
    };

    // Exits first (pairs that ended), then enters, each in world order.
    std::vector<std::pair<uint64_t, uint64_t>>& ended = buf.ended;
    ended.clear();
    for (const auto& key : w.overlapping) {
        if (!overlapped(nowKeys, key)) {
            ended.push_back(key);
        }
    }
    auto byOrder = [&](uint64_t order) -> BoxCollider* {
        for (BoxCollider* c : w.colliders) {
            if (c->m_order == order) {
                return c;
            }
        }
        return nullptr;
    };
    auto& exits = buf.exits;
    exits.clear();
    for (const auto& key : ended) {
        exits.emplace_back(byOrder(key.first), byOrder(key.second));
    }
    std::vector<StepPair>& enters = buf.enters;
    enters.clear();
    for (const StepPair& p : now) {
        if (!overlapped(w.overlapping, p.key)) {
            enters.push_back(p);
        }
    }
    // The old pairs' storage becomes the next step's buffer.
    std::swap(w.overlapping, nowKeys);

    for (auto& [a, b] : exits) {
        if (a && b) {
            Notify(*a, *b, false);
        }
        if (a && b) {
            Notify(*b, *a, false);
        }
    }
    for (StepPair& p : enters) {
        if (p.a && p.b && p.a->InWorld() && p.b->InWorld()) {
            Notify(*p.a, *p.b, true);
        }
        if (p.a && p.b && p.a->InWorld() && p.b->InWorld()) {
            Notify(*p.b, *p.a, true);
        }
    }
    // The handles are let go (the storage stays for the next step).
    now.clear();
    exits.clear();
    enters.clear();
}

const std::vector<BoxCollider*>& Physics::Colliders() { return W().colliders; }
int64_t Physics::StepCount() { return W().steps; }
int64_t Physics::SyncCount() { return W().syncs; }

void Physics::ResetForTesting()
{
    World& w = W();
    w.overlapping.clear();
    w.pairsKnown = false;
    w.steps = 0;
    w.syncs = 0;
    w.synced = false;
}

// ===========================================================================
// 4. Queries
// ===========================================================================

namespace {

// Ray against a rotated box (slabs in the box's own axes). Answers the entry
// distance, 0 when the origin is inside, or a negative value for a miss.
float RayBox(const OrientedBox& box, const Vector3 axes[3], Vector3 origin, Vector3 dir)
{
    const Vector3 d = origin - box.center;
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float o = Vector3::Dot(d, axes[i]);
        const float v = Vector3::Dot(dir, axes[i]);
        const float h = Axis(box.halfExtents, i);
        if (std::fabs(v) < 1e-12f) {
            if (o < -h || o > h) {
                return -1.0f;
            }
            continue;
        }
        float t1 = (-h - o) / v;
        float t2 = (h - o) / v;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) {
            return -1.0f;
        }
    }
    return tmin;
}

// The queries' broad phase: the world's boxes sorted by their lowest z (the
// track runs along z), with the longest z span of any of them. The boxes
// that can meet a query's z range [lo, hi] all start within
// [lo - longest span, hi]; only those are tested, in world order, exactly as
// a walk over every box would test them, so a query answers the same boxes
// in the same order. Rebuilt when the bounds changed since, from the last
// order (nearly sorted when the boxes moved a little).
struct QueryIndex {
    std::vector<std::pair<float, uint32_t>> byLow; // (lowest z, world index)
    std::vector<uint32_t> positionOf;              // by world index: where in byLow
    std::vector<char> lengthy;                     // by world index: in `lengthyOnes` instead
    std::vector<uint32_t> lengthyOnes;             // boxes longer along z than kLengthy
    float longest = 0.0f;                          // of the others (at least)
    bool usable = false;                           // every place finite
    uint64_t version = 0;
    uint64_t membership = 0;
    bool built = false;
    std::vector<uint32_t> candidates;
    std::vector<RaycastHit> hits;
};

QueryIndex& Index()
{
    static QueryIndex index;
    return index;
}

// Few boxes are walked whole: sorting would cost more than it saves.
constexpr size_t kIndexFrom = 32;
// A box longer than this along z (a floor under a whole segment) is looked
// at on its own, so that the few long ones do not widen every query's range.
constexpr float kLengthy = 8.0f;

void RebuildIndex(QueryIndex& q)
{
    const auto& list = W().colliders;
    const bool reuse = q.built && q.byLow.size() == list.size();
    PhysicsMakeRoom(q.byLow, list.size());
    PhysicsMakeRoom(q.positionOf, list.size());
    PhysicsMakeRoom(q.lengthy, list.size());
    PhysicsMakeRoom(q.lengthyOnes, list.size());
    q.byLow.resize(list.size());
    q.positionOf.resize(list.size());
    q.lengthy.assign(list.size(), 0);
    q.lengthyOnes.clear();
    q.usable = true;
    q.longest = 0.0f;
    for (size_t k = 0; k < list.size(); ++k) {
        const uint32_t i = reuse ? q.byLow[k].second : static_cast<uint32_t>(k);
        const Bounds& b = list[i]->GetBounds();
        const float lo = b.center.z - b.extents.z;
        const float hi = b.center.z + b.extents.z;
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            q.usable = false;
        }
        if (hi - lo > kLengthy) {
            q.lengthy[i] = 1;
        } else {
            q.longest = std::max(q.longest, hi - lo);
        }
        q.byLow[k] = {lo, i};
    }
    if (q.usable) {
        size_t moves = 0;
        const size_t budget = 4 * list.size() + 16;
        for (size_t k = 1; k < q.byLow.size() && moves <= budget; ++k) {
            const auto item = q.byLow[k];
            size_t m = k;
            for (; m > 0 && item < q.byLow[m - 1] && moves <= budget; --m, ++moves) {
                q.byLow[m] = q.byLow[m - 1];
            }
            q.byLow[m] = item;
        }
        if (moves > budget) {
            std::sort(q.byLow.begin(), q.byLow.end());
        }
    }
    for (size_t k = 0; k < q.byLow.size(); ++k) {
        q.positionOf[q.byLow[k].second] = static_cast<uint32_t>(k);
    }
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (q.lengthy[i] != 0) {
            q.lengthyOnes.push_back(i);
        }
    }
}

// Moves the boxes that changed since the index was made to their places;
// false when one of them changed its kind (lengthy or not, finite or not).
bool UpdateIndex(QueryIndex& q)
{
    const auto& list = W().colliders;
    for (const BoxCollider* c : g_changedBoxes) {
        const auto it = std::find(list.begin(), list.end(), c);
        if (it == list.end()) {
            return false;
        }
        const auto i = static_cast<uint32_t>(it - list.begin());
        const Bounds& b = c->GetBounds();
        const float lo = b.center.z - b.extents.z;
        const float hi = b.center.z + b.extents.z;
        if (!std::isfinite(lo) || !std::isfinite(hi) || (hi - lo > kLengthy) != (q.lengthy[i] != 0)) {
            return false;
        }
        if (q.lengthy[i] == 0) {
            q.longest = std::max(q.longest, hi - lo); // an upper bound is enough
        }
        size_t k = q.positionOf[i];
        q.byLow[k].first = lo;
        // Into its place among the others, as the sort would put it.
        for (; k > 0 && q.byLow[k] < q.byLow[k - 1]; --k) {
            std::swap(q.byLow[k], q.byLow[k - 1]);
            q.positionOf[q.byLow[k].second] = static_cast<uint32_t>(k);
        }
        for (; k + 1 < q.byLow.size() && q.byLow[k + 1] < q.byLow[k]; ++k) {
            std::swap(q.byLow[k], q.byLow[k + 1]);
            q.positionOf[q.byLow[k].second] = static_cast<uint32_t>(k);
        }
        q.positionOf[i] = static_cast<uint32_t>(k);
    }
    return true;
}

const QueryIndex& EnsureIndex()
{
    QueryIndex& q = Index();
    const auto& list = W().colliders;
    if (q.built && q.version == g_boundsVersion && q.byLow.size() == list.size()) {
        return q;
    }
    // A few boxes moved (the runner, what it carries): each is moved to its
    // place. Else (boxes came or went, many moved) the index is made again.
    const bool few = q.built && q.usable && !g_changedOverflow && q.membership == g_membershipVersion &&
        q.byLow.size() == list.size() && g_changedBoxes.size() * 8 <= list.size();
    if (!few || !UpdateIndex(q)) {
        RebuildIndex(q);
    }
    g_changedBoxes.clear();
    g_changedOverflow = false;
    q.version = g_boundsVersion;
    q.membership = g_membershipVersion;
    q.built = true;
    return q;
}

bool NearIndices(float lo, float hi, std::vector<uint32_t>& out)
{
    out.clear();
    const auto& list = W().colliders;
    PhysicsMakeRoom(out, list.size());
    const QueryIndex& q = EnsureIndex();
    if (!q.usable || !std::isfinite(lo) || !std::isfinite(hi)) {
        return false;
    }
    // Wider than any rounding of the exact tests (their tolerance is 1e-5,
    // the sweep's margin 1e-3).
    const float slack = 0.01f + 1e-4f * std::max({std::fabs(lo), std::fabs(hi), q.longest, kLengthy});
    const float from = lo - q.longest - slack;
    const float to = hi + slack;
    auto meets = [&](uint32_t i) {
        const Bounds& b = list[i]->GetBounds();
        return b.center.z + b.extents.z >= lo - slack && b.center.z - b.extents.z <= to;
    };
    const auto first = std::lower_bound(q.byLow.begin(), q.byLow.end(), from,
                                        [](const std::pair<float, uint32_t>& e, float v) { return e.first < v; });
    for (auto it = first; it != q.byLow.end() && it->first <= to; ++it) {
        if (q.lengthy[it->second] == 0 && meets(it->second)) {
            out.push_back(it->second);
        }
    }
    for (const uint32_t i : q.lengthyOnes) {
        if (meets(i)) {
            out.push_back(i);
        }
    }
    std::sort(out.begin(), out.end());
    return true;
}

// The world indices of the boxes that may meet the z range [lo, hi], in
// world order, into the index's candidate list; false when every box has to
// be looked at (few boxes, a place that is not finite, a range that is not).
bool Candidates(float lo, float hi)
{
    const auto& list = W().colliders;
    if (!g_broadPhase || list.size() < kIndexFrom) {
        return false;
    }
    return NearIndices(lo, hi, Index().candidates);
}

// Calls `fn(collider)` for every box that may meet the z range, in world
// order, until it answers false.
template <class Fn>
void ForEachNear(float lo, float hi, Fn&& fn)
{
    const auto& list = W().colliders;
    if (Candidates(lo, hi)) {
        // By index: the list stays as it is during a query.
        const std::vector<uint32_t>& c = Index().candidates;
        for (size_t k = 0; k < c.size(); ++k) {
            if (!fn(list[c[k]])) {
                return;
            }
        }
        return;
    }
    for (BoxCollider* c : list) {
        if (!fn(c)) {
            return;
        }
    }
}

// The z range a ray covers up to `maxDistance` (unbounded when either end is
// not finite).
std::pair<float, float> RayRange(Vector3 origin, Vector3 dir, float maxDistance)
{
    const float a = origin.z;
    const float b = origin.z + dir.z * maxDistance;
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

void Physics::SetBroadPhaseForTesting(bool on) { g_broadPhase = on; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers)
{
    const float len = direction.Magnitude();
    if (len <= 0.0f) {
        return false;
    }
    const Vector3 dir = direction / len;
    const auto [lo, hi] = RayRange(origin, dir, maxDistance);
    // The nearest; of equal distances the first in world order.
    bool found = false;
    ForEachNear(lo, hi, [&](BoxCollider* c) {
        if (!Passes(*c, layerMask, triggers)) {
            return true;
        }
        // (The box's axes as its sync worked them out from its rotation.)
        const float t = RayBox(c->m_box, c->m_axes.data(), origin, dir);
        if (t >= 0.0f && t <= maxDistance && (!found || t < hit.distance)) {
            hit = {c, origin + dir * t, t};
            found = true;
        }
        return true;
    });
    return found;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers)
{
    // Every hit within the distance into the index's buffer (nothing here
    // calls out), nearest first, ties in world order.
    std::vector<RaycastHit>& hits = Index().hits;
    hits.clear();
    PhysicsMakeRoom(hits, W().colliders.size());
    const float len = direction.Magnitude();
    if (len <= 0.0f) {
        return 0;
    }
    const Vector3 dir = direction / len;
    const auto [lo, hi] = RayRange(origin, dir, maxDistance);
    ForEachNear(lo, hi, [&](BoxCollider* c) {
        if (!Passes(*c, layerMask, triggers)) {
            return true;
        }
        const float t = RayBox(c->m_box, c->m_axes.data(), origin, dir);
        if (t >= 0.0f && t <= maxDistance) {
            hits.push_back({c, origin + dir * t, t});
        }
        return true;
    });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    const size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

namespace {

// One box query made ready for the world's boxes: its axes and its bounds'
// extents worked out once.
struct PreparedBox {
    PreparedBox() = default;
    PreparedBox(Vector3 center, Vector3 halfExtents, Quaternion rotation)
        : query{center, rotation, Abs(halfExtents)}
    {
        Axes(query.rotation, axes);
        extents = Abs(axes[0]) * query.halfExtents.x + Abs(axes[1]) * query.halfExtents.y +
            Abs(axes[2]) * query.halfExtents.z;
        unrotated = Unrotated(query);
    }

    // Boxes whose bounds are apart by more than a margin well above the
    // exact test's tolerance cannot overlap; only the others are tested.
    static constexpr float kMargin = 1e-3f;

    float Low() const { return query.center.z - extents.z - kMargin; }
    float High() const { return query.center.z + extents.z + kMargin; }

    // `bounds`, `box` and `boxAxes`: the collider's own, as its last sync
    // left them.
    bool Meets(const BoxCollider& c, const Bounds& bounds, const OrientedBox& box, const Vector3* boxAxes,
               uint32_t layerMask, QueryTriggers triggers) const
    {
        auto apart = [&](const Bounds& b, float margin) {
            const Vector3 d = Abs(b.center - query.center);
            const Vector3 r = b.extents + extents;
            return d.x > r.x + margin || d.y > r.y + margin || d.z > r.z + margin;
        };
        // The bounds first: most boxes are far away, and the layer is read
        // from the object. Two unrotated boxes with finite places overlap
        // exactly when their bounds do within the exact test's tolerance (its
        // every axis is a world axis then).
        return !apart(bounds, kMargin) && Passes(c, layerMask, triggers) &&
            ((unrotated && Unrotated(box)) ? !apart(bounds, 1e-5f) : OverlapsOnAxes(query, axes, box, boxAxes));
    }

    OrientedBox query;
    Vector3 axes[3];
    Vector3 extents;
    bool unrotated = false;
};

} // namespace

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<BoxCollider*> results,
                                Quaternion rotation, uint32_t layerMask, QueryTriggers triggers)
{
    if (results.empty()) {
        return 0;
    }
    const PreparedBox box(center, halfExtents, rotation);
    size_t n = 0;
    ForEachNear(box.Low(), box.High(), [&](BoxCollider* c) {
        if (box.Meets(*c, c->m_bounds, c->m_box, c->m_axes.data(), layerMask, triggers)) {
            results[n++] = c;
        }
        return n < results.size();
    });
    return static_cast<int>(n);
}

void Physics::OverlapBoxesNonAlloc(std::span<BoxQuery> queries, QueryTriggers triggers)
{
    // A few at a time, their boxes ready on the stack: one pass over the
    // boxes near any of them.
    constexpr size_t kAtOnce = 8;
    for (size_t first = 0; first < queries.size(); first += kAtOnce) {
        const std::span<BoxQuery> part = queries.subspan(first, std::min(kAtOnce, queries.size() - first));
        std::array<PreparedBox, kAtOnce> boxes;
        float lo = 0.0f;
        float hi = 0.0f;
        size_t open = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            BoxQuery& q = part[i];
            q.count = 0;
            boxes[i] = PreparedBox(q.center, q.halfExtents, q.rotation);
            if (q.results.empty()) {
                continue;
            }
            lo = open == 0 ? boxes[i].Low() : std::min(lo, boxes[i].Low());
            hi = open == 0 ? boxes[i].High() : std::max(hi, boxes[i].High());
            ++open;
        }
        if (open > 0) {
            // Every box near one query is near the span of them all, and one
            // outside a query's own span is apart from it by more than the
            // exact test's tolerance: each query finds what it finds alone,
            // in the same world order.
            ForEachNear(lo, hi, [&](BoxCollider* c) {
                for (size_t i = 0; i < part.size(); ++i) {
                    BoxQuery& q = part[i];
                    if (static_cast<size_t>(q.count) < q.results.size() &&
                        boxes[i].Meets(*c, c->m_bounds, c->m_box, c->m_axes.data(), q.layerMask, triggers)) {
                        q.results[static_cast<size_t>(q.count++)] = c;
                        if (static_cast<size_t>(q.count) == q.results.size()) {
                            --open;
                        }
                    }
                }
                return open > 0;
            });
        }
    }
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<BoxCollider*> results, uint32_t layerMask,
                                   QueryTriggers triggers)
{
    const float r = std::fabs(radius);
    size_t n = 0;
    if (results.empty()) {
        return 0;
    }
    ForEachNear(center.z - r, center.z + r, [&](BoxCollider* c) {
        if (Passes(*c, layerMask, triggers) && (c->m_box.ClosestPoint(center) - center).SqrMagnitude() <= r * r) {
            results[n++] = c;
        }
        return n < results.size();
    });
    return static_cast<int>(n);
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const
{
    const float len = direction.Magnitude();
    if (!m_registered || len <= 0.0f) {
        return false;
    }
    const Vector3 dir = direction / len;
    const float t = RayBox(m_box, m_axes.data(), origin, dir);
    if (t < 0.0f || t > maxDistance) {
        return false;
    }
    hit = {const_cast<BoxCollider*>(this), origin + dir * t, t};
    return true;
}

} // namespace engine::physics
