// The physics stand-in (see physics.h).
//
// Sections: 1. box geometry, 2. colliders, 3. the world and its step,
// 4. queries.
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "platform/engine/engine.h"

namespace engine::physics {

namespace {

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

// Separating axis test of two rotated boxes: the 3 + 3 face axes and the 9
// edge cross products. Touching boxes overlap.
bool OrientedBox::Overlaps(const OrientedBox& other) const
{
    Vector3 a[3];
    Vector3 b[3];
    Axes(rotation, a);
    Axes(other.rotation, b);
    const Vector3 t = other.center - center;
    auto separated = [&](Vector3 axis) {
        const float len = axis.SqrMagnitude();
        if (len < 1e-10f) {
            return false; // parallel edges: covered by the face axes
        }
        const float ra = halfExtents.x * std::fabs(Vector3::Dot(a[0], axis)) +
            halfExtents.y * std::fabs(Vector3::Dot(a[1], axis)) + halfExtents.z * std::fabs(Vector3::Dot(a[2], axis));
        const float rb = other.halfExtents.x * std::fabs(Vector3::Dot(b[0], axis)) +
            other.halfExtents.y * std::fabs(Vector3::Dot(b[1], axis)) +
            other.halfExtents.z * std::fabs(Vector3::Dot(b[2], axis));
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

// ===========================================================================
// 2. Colliders
// ===========================================================================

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

void BoxCollider::OnEnable()
{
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
    std::vector<BoxCollider*> colliders;                 // in world order
    std::set<std::pair<uint64_t, uint64_t>> overlapping; // by entry order
    uint64_t nextOrder = 0;
    int64_t steps = 0;
    int64_t syncs = 0;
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
    std::vector<Handle<engine::Component>> handlers;
    for (const auto& c : self.GetSceneObject().Components()) {
        if (c->IsAlive() && dynamic_cast<ITriggerHandler*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    Handle<BoxCollider> otherHandle(&other);
    for (auto& h : handlers) {
        engine::Component* c = h.Get();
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

bool Passes(const BoxCollider& c, uint32_t mask, QueryTriggers triggers)
{
    if (triggers == QueryTriggers::Ignore && c.IsTrigger()) {
        return false;
    }
    const int layer = c.Layer();
    return (mask & (1u << static_cast<uint32_t>(layer))) != 0;
}

} // namespace

void Physics::Register(BoxCollider& c)
{
    if (c.m_registered) {
        return;
    }
    c.m_registered = true;
    c.m_order = ++W().nextOrder;
    W().colliders.push_back(&c);
}

void Physics::Unregister(BoxCollider& c)
{
    if (!c.m_registered) {
        return;
    }
    c.m_registered = false;
    auto& list = W().colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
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
    ++W().syncs;
    for (BoxCollider* c : W().colliders) {
        c->Sync();
    }
}

void Physics::Step()
{
    World& w = W();
    ++w.steps;
    SyncTransforms();

    // The pairs of this step, in world order.
    struct Pair {
        Handle<BoxCollider> a;
        Handle<BoxCollider> b;
        std::pair<uint64_t, uint64_t> key;
    };
    std::vector<Pair> now;
    std::set<std::pair<uint64_t, uint64_t>> nowKeys;
    const auto list = w.colliders;
    for (size_t i = 0; i < list.size(); ++i) {
        const Bounds bi = list[i]->GetBounds();
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (!list[i]->IsTrigger() && !list[j]->IsTrigger()) {
                continue;
            }
            const Bounds bj = list[j]->GetBounds();
            const Vector3 d = Abs(bi.center - bj.center);
            const Vector3 r = bi.extents + bj.extents;
            if (d.x > r.x + 1e-5f || d.y > r.y + 1e-5f || d.z > r.z + 1e-5f) {
                continue;
            }
            if (!list[i]->WorldBox().Overlaps(list[j]->WorldBox())) {
                continue;
            }
            auto key = Key(*list[i], list[i]->m_order, *list[j], list[j]->m_order);
            now.push_back({list[i], list[j], key});
            nowKeys.insert(key);
        }
    }

    // Exits first (pairs that ended), then enters, each in world order.
    std::vector<std::pair<uint64_t, uint64_t>> ended;
    for (const auto& key : w.overlapping) {
        if (nowKeys.count(key) == 0) {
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
    std::vector<std::pair<Handle<BoxCollider>, Handle<BoxCollider>>> exits;
    for (const auto& key : ended) {
        exits.emplace_back(byOrder(key.first), byOrder(key.second));
    }
    std::vector<Pair> enters;
    for (const Pair& p : now) {
        if (w.overlapping.count(p.key) == 0) {
            enters.push_back(p);
        }
    }
    w.overlapping = std::move(nowKeys);

    for (auto& [a, b] : exits) {
        if (a && b) {
            Notify(*a, *b, false);
        }
        if (a && b) {
            Notify(*b, *a, false);
        }
    }
    for (Pair& p : enters) {
        if (p.a && p.b && p.a->InWorld() && p.b->InWorld()) {
            Notify(*p.a, *p.b, true);
        }
        if (p.a && p.b && p.a->InWorld() && p.b->InWorld()) {
            Notify(*p.b, *p.a, true);
        }
    }
}

const std::vector<BoxCollider*>& Physics::Colliders() { return W().colliders; }
int64_t Physics::StepCount() { return W().steps; }
int64_t Physics::SyncCount() { return W().syncs; }

void Physics::ResetForTesting()
{
    World& w = W();
    w.overlapping.clear();
    w.steps = 0;
    w.syncs = 0;
}

// ===========================================================================
// 4. Queries
// ===========================================================================

namespace {

// Ray against a rotated box (slabs in the box's own axes). Answers the entry
// distance, 0 when the origin is inside, or a negative value for a miss.
float RayBox(const OrientedBox& box, Vector3 origin, Vector3 dir)
{
    Vector3 axes[3];
    Axes(box.rotation, axes);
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

std::vector<RaycastHit> AllHits(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                QueryTriggers triggers)
{
    std::vector<RaycastHit> hits;
    const float len = direction.Magnitude();
    if (len <= 0.0f) {
        return hits;
    }
    const Vector3 dir = direction / len;
    for (BoxCollider* c : W().colliders) {
        if (!Passes(*c, mask, triggers)) {
            continue;
        }
        const float t = RayBox(c->WorldBox(), origin, dir);
        if (t >= 0.0f && t <= maxDistance) {
            hits.push_back({c, origin + dir * t, t});
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers)
{
    auto hits = AllHits(origin, direction, maxDistance, layerMask, triggers);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers)
{
    auto hits = AllHits(origin, direction, maxDistance, layerMask, triggers);
    const size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<BoxCollider*> results,
                                Quaternion rotation, uint32_t layerMask, QueryTriggers triggers)
{
    const OrientedBox query{center, rotation, Abs(halfExtents)};
    size_t n = 0;
    for (BoxCollider* c : W().colliders) {
        if (n >= results.size()) {
            break;
        }
        if (Passes(*c, layerMask, triggers) && query.Overlaps(c->WorldBox())) {
            results[n++] = c;
        }
    }
    return static_cast<int>(n);
}

} // namespace engine::physics
