#pragma once
// Transforms: the pose of a scene object and its place in the hierarchy.
//
// A transform has a parent (or none) and ordered children. Its local pose is
// stored; the world pose is derived through the parents and cached: a change
// of a local pose or of the parent marks the subtree's cached world poses
// stale, and a read recomputes only the stale part of the chain. Every scene
// object has exactly one transform, which lives and dies with it.
//
// Caches kept above the engine over a subtree (the UI layout) learn what
// changed from two things here: the structure stamp, raised by every change
// of the hierarchy's shape or of what its objects carry, and the change
// marks of each transform, set by a change of its local position, its parent
// or its object's components.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class SceneObject;

// A number raised by every change of the hierarchy's shape or of what its
// objects carry: a move to another parent or another place among siblings, a
// component added, enabled, disabled or destroyed, an object destroyed. A
// cache of values derived from them keeps the number it was filled under:
// while the number holds, none of these happened since. Activation is not
// among them (nothing cached this way reads it). Main thread only.
uint64_t StructureStamp();
void RaiseStructureStamp();

// A number raised whenever an object's active-in-hierarchy state changes
// (SetActive, or a move under a parent of another state). Main thread only.
uint64_t ActivationStamp();

// A number raised whenever the world pose of a transform marked with
// SetPoseTracked may have changed (its local pose, a parent's, or its
// parent itself): while it holds, every tracked transform's world values
// read as before. A change to an already stale transform raises nothing,
// since its world values were not read since the change that staled it.
// Main thread only.
uint64_t TrackedPoseStamp();

// The same for the transforms marked with SetColliderTracked (those that
// carry a physics box): while it holds, no box's pose changed. Main thread
// only.
uint64_t ColliderPoseStamp();

class Transform {
public:
    explicit Transform(SceneObject& owner)
        : m_owner(&owner)
    {
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *m_owner; }
    const std::shared_ptr<detail::Life>& LifeBlock() const;
    bool IsAlive() const;

    // --- hierarchy ---------------------------------------------------------
    Transform* Parent() const { return m_parent; }
    // Re-parents under `parent` (nullptr: to the scene root). With
    // `worldPositionStays` the world position, rotation and scale are kept;
    // otherwise the local values are kept. Moving under a parent of another
    // scene moves the object (and its children) to that scene. Refuses (with a
    // log message) to make an object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at `index` in child order; nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;
    // The first direct child with exactly this name, or nullptr.
    Transform* Find(std::string_view name) const;

    // --- local pose --------------------------------------------------------
    Vector3 LocalPosition() const { return m_localPosition; }
    // Setting the value a pose already holds (bit for bit) changes nothing:
    // the cached world poses below stay good. Layout and animation set most
    // poses every frame to what they were.
    void SetLocalPosition(Vector3 p)
    {
        if (!SameBits(m_localPosition, p)) {
            m_localPosition = p;
            MarkWorldStale();
            SetChangeMark();
        }
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) { SetLocalRotationAsIs(q.Normalized()); }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotationAsIs(Quaternion::Euler(e)); }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s)
    {
        if (!SameBits(m_localScale, s)) {
            m_localScale = s;
            MarkWorldStale();
        }
    }

    // --- world pose --------------------------------------------------------
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q)
    {
        SetPosition(p);
        SetRotation(q);
    }
    // The product of the local scales up the chain (ignores skew, as usual).
    Vector3 LossyScale() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    // Brings the world pose up to date and answers a number that changes
    // whenever it was recomputed since: an unchanged number means every world
    // value above (position, rotation, scale, matrix) reads as before, so a
    // copy made of them is still good.
    uint64_t WorldVersion() const
    {
        RefreshWorld();
        return m_worldVersion;
    }
    // --- change marks ------------------------------------------------------
    // A change of the local position sets the transform's own change mark; a
    // move to another parent, or a component of its object added, enabled,
    // disabled or destroyed, sets its structure mark (the subtree is to be
    // looked at whole). Either sets the "below" mark of each ancestor. Only
    // the keeper of a cache over a subtree clears them (the UI layout: its
    // update is the one reader), from the top down as it catches up, and
    // sets a mark itself where it has to look again. So a transform without
    // marks has had nothing changed in or below it since they were cleared.
    // An object the keeper never reaches keeps its marks; they cost a test.
    bool ChangeMarked() const { return m_changeMark; }
    bool StructureMarked() const { return m_structureMark; }
    bool ChangeMarkedBelow() const { return m_changeMarkBelow; }
    void SetChangeMark()
    {
        if (!m_changeMark) {
            m_changeMark = true;
            MarkAncestorsChanged();
        }
    }
    void SetStructureMark()
    {
        if (!m_structureMark) {
            m_structureMark = true;
            MarkAncestorsChanged();
        }
    }
    void ClearChangeMark() { m_changeMark = false; }
    void ClearStructureMark() { m_structureMark = false; }
    void ClearChangeMarkBelow() { m_changeMarkBelow = false; }
    // Makes every later change of the world pose raise TrackedPoseStamp()
    // (the UI's elements are tracked: the pointer's hit depends on them).
    void SetPoseTracked() { m_poseTracked = true; }
    // Makes every later change of the world pose raise ColliderPoseStamp().
    void SetColliderTracked() { m_colliderTracked = true; }

    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees)); }

private:
    friend class SceneObject;
    friend class Engine;
    void DetachFromParentList();
    template <class T>
    static bool SameBits(const T& a, const T& b)
    {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    void SetLocalRotationAsIs(Quaternion q)
    {
        if (!SameBits(m_localRotation, q)) {
            m_localRotation = q;
            MarkWorldStale();
        }
    }
    // Marks this transform's and its descendants' world poses stale. A stale
    // transform's descendants are stale already, so the walk stops there.
    void MarkWorldStale()
    {
        if (!m_worldStale) {
            MarkSubtreeStale();
        }
    }
    void MarkSubtreeStale();
    // Sets the "below" mark up the chain, up to the first ancestor that has
    // it already (whose own ancestors have it too).
    void MarkAncestorsChanged();
    // Brings the cached world pose of this transform (and its stale
    // ancestors) up to date.
    void RefreshWorld() const;

    SceneObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
    // The world pose, valid while !m_worldStale.
    mutable Matrix4x4 m_worldMatrix;
    mutable Quaternion m_worldRotation;
    mutable Vector3 m_worldScale = Vector3::One();
    mutable bool m_worldStale = true;
    bool m_changeMark = false;
    bool m_structureMark = false;
    bool m_changeMarkBelow = false;
    bool m_poseTracked = false;
    bool m_colliderTracked = false;
    mutable uint64_t m_worldVersion = 0; // raised by every recomputation
};

} // namespace engine
