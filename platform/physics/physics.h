#pragma once
// The physics stand-in: box colliders, trigger events and queries. There are
// no dynamics: bodies move only when their transforms are set.
//
// Sections: 1. Bounds, 2. BoxCollider, 3. trigger handlers, 4. Physics
// (the step, queries, applying pending transform changes).
//
// Colliders keep a physics-side copy of their world pose. Moving a transform
// does not move that copy: it is refreshed for every enabled collider at the
// start of each physics step, and when someone calls
// Physics::SyncTransforms() ("apply pending transform changes"). Queries and
// trigger events read the copy.
//
// The physics step (installed into the engine's Physics phase by
// Physics::Install) first applies pending transform changes, then finds every
// overlapping pair of enabled colliders of which at least one is a trigger,
// and delivers edge-triggered events: OnTriggerEnter for a pair that did not
// overlap in the previous step, OnTriggerExit for a pair that no longer
// does. A pair whose collider was disabled or destroyed is dropped without an
// exit. Boxes that only touch count as overlapping. Pairs are handled in the
// order their colliders were enabled. A pair of boxes of which neither
// changed since the last step keeps its state without a test. Main thread
// only.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {
class Engine;
}

namespace engine::physics {

// ---- 1. Bounds -----------------------------------------------------------------

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    // Grows to enclose `other`.
    void Encapsulate(const Bounds& other);
    static Bounds FromMinMax(Vector3 min, Vector3 max);
};

// A rotated box in world space.
struct OrientedBox {
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    bool Overlaps(const OrientedBox& other) const;
    Vector3 ClosestPoint(Vector3 p) const;
    Bounds AxisAligned() const;
};

// ---- 2. BoxCollider -----------------------------------------------------------

class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0.0f;
};

class BoxCollider : public Component {
public:
    // Centre and size in the object's local space (scaled by its world scale;
    // a negative scale counts by its size).
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 c)
    {
        m_center = c;
        m_seenWorld = false;
        ++s_settingsVersion;
    }
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 s)
    {
        m_size = s;
        m_seenWorld = false;
        ++s_settingsVersion;
    }
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // The physics-side box (as of the last applied transform changes).
    const OrientedBox& WorldBox() const { return m_box; }
    // Its axis-aligned world bounds.
    Bounds GetBounds() const { return m_bounds; }
    // The point of the box nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const { return m_box.ClosestPoint(p); }
    // The box the transform describes right now.
    OrientedBox CurrentBox() const;
    // Copies the current transform into the physics-side box.
    void Sync();
    // This collider alone against a ray: the entry point within
    // `maxDistance` (distance 0 when the ray starts inside). False when the
    // ray misses, the direction is zero, or the collider is not in the world;
    // its layer does not matter.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const;
    // Enabled and its object active: takes part in queries and events.
    bool InWorld() const { return m_registered; }
    int Layer() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    // Raised by every change of a collider's centre or size and of the
    // world's colliders (SyncTransforms passes over a world in which it and
    // the colliders' poses held since its last pass).
    static inline uint64_t s_settingsVersion = 0;
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
    bool m_isTrigger = false;
    OrientedBox m_box;
    // Worked out from m_box whenever it changes: every query and step reads
    // them, and each costs rotations.
    Bounds m_bounds = OrientedBox{}.AxisAligned();
    std::array<Vector3, 3> m_axes = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    bool m_synced = false;
    // The transform's world version m_box was made from; while it and the
    // centre and size stay, the box would come out the same.
    uint64_t m_worldVersion = 0;
    bool m_seenWorld = false;
    bool m_registered = false;
    uint64_t m_order = 0; // when it entered the world
    // When its box, trigger flag or place in the world last changed (a value
    // of the physics' change counter): the step tests again only the pairs
    // of what changed since the last step.
    uint64_t m_changed = 0;
};

// ---- 3. Trigger handlers ---------------------------------------------------------

// Implemented by components that hear the trigger events of the colliders on
// their own object. `other` is the collider of the other party.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(BoxCollider& other) = 0;
    virtual void OnTriggerExit(BoxCollider& other) = 0;
};

// ---- 4. Physics -------------------------------------------------------------------

enum class QueryTriggers {
    Collide,
    Ignore
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    // Adds the physics step to the engine's Physics phase (once per engine).
    static void Install(Engine& engine);
    // One physics step: apply pending transform changes, then trigger events.
    static void Step();
    // Applies pending transform changes to every collider in the world.
    static void SyncTransforms();

    // The nearest hit along the ray within `maxDistance`; a ray that starts
    // inside a box hits it at distance 0.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Every hit, nearest first, into `results`; answers how many were written
    // (at most its size).
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                               uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // The colliders overlapping a box, in world order, into `results`;
    // answers how many were written (at most its size).
    //
    // The queries look only at the boxes whose z span can meet theirs (the
    // world's boxes are kept sorted along z, the track's direction) and
    // allocate nothing once their buffers have grown.
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<BoxCollider*> results,
                                  Quaternion rotation = Quaternion::Identity(), uint32_t layerMask = kAllLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);

    // One of several box queries made together: what OverlapBoxNonAlloc
    // would write into `results` for the same box and layers, and `count`.
    struct BoxQuery {
        Vector3 center;
        Vector3 halfExtents;
        Quaternion rotation = Quaternion::Identity();
        uint32_t layerMask = kAllLayers;
        std::span<BoxCollider*> results;
        int count = 0;
    };
    // Every query's answer as OverlapBoxNonAlloc gives it alone, in one pass
    // over the boxes near any of them.
    static void OverlapBoxesNonAlloc(std::span<BoxQuery> queries, QueryTriggers triggers = QueryTriggers::Collide);

    // The colliders that touch or overlap a sphere, in world order, into
    // `results`; answers how many were written (at most its size).
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<BoxCollider*> results,
                                     uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // Colliders in the world, in the order they entered it.
    static const std::vector<BoxCollider*>& Colliders();
    // Steps run since the last reset (tests).
    static int64_t StepCount();
    static int64_t SyncCount();
    // Forgets the overlap memory and the counters (tests).
    static void ResetForTesting();
    // Off: the queries walk every collider instead of their broad phase
    // (tests hold the two to the same answers).
    static void SetBroadPhaseForTesting(bool on);

private:
    friend class BoxCollider;
    static void Register(BoxCollider& c);
    static void Unregister(BoxCollider& c);
};

} // namespace engine::physics
