// Transforms: hierarchy edits and the cached world pose.
#include "platform/engine/transform.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace engine {
namespace {
uint64_t g_structureStamp = 0;
uint64_t g_trackedPoseStamp = 0;
uint64_t g_colliderPoseStamp = 0;
} // namespace

namespace detail {
uint64_t g_activationStamp = 0;
} // namespace detail

uint64_t StructureStamp() { return g_structureStamp; }
void RaiseStructureStamp() { ++g_structureStamp; }
uint64_t ActivationStamp() { return detail::g_activationStamp; }
uint64_t TrackedPoseStamp() { return g_trackedPoseStamp; }
uint64_t ColliderPoseStamp() { return g_colliderPoseStamp; }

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
    if (m_parent) {
        const auto& list = m_parent->m_children;
        auto it = std::find(list.begin(), list.end(), this);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin());
    }
    if (Scene* s = m_owner->GetScene()) {
        const auto& list = s->RootObjects();
        auto it = std::find(list.begin(), list.end(), m_owner);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin());
    }
    return 0;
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
    RaiseStructureStamp();
    if (m_parent) {
        MoveToIndex(m_parent->m_children, this, index);
    } else if (Scene* s = m_owner->GetScene()) {
        MoveToIndex(s->m_roots, m_owner, index);
    }
    if (Engine* e = Engine::Current()) {
        e->TouchOrder(*m_owner);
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
    // A destroyed object goes with the subtree it was destroyed in, so that
    // its hooks run and it is freed; and nothing live may move under a
    // destroyed parent, which is about to be freed.
    if (!m_owner->IsAlive() || (parent && !parent->IsAlive())) {
        Log::Warning("SetParent: '" + m_owner->Name() +
                     "' was not moved: " + (!m_owner->IsAlive() ? "it is destroyed" : "the new parent is destroyed"));
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent: '" + m_owner->Name() + "' cannot be moved under itself or its own descendant '" +
                     parent->GetSceneObject().Name() + "'");
        return;
    }
    RaiseStructureStamp();
    Engine* e = Engine::Current();
    const bool wasActive = m_owner->ActiveInHierarchy();
    // The world pose is read (and the world cache refreshed) only when it is
    // to be kept.
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }

    if (e) {
        e->TouchOrder(*m_owner); // the lists it leaves
    }
    DetachFromParentList();
    Scene* oldScene = m_owner->GetScene();
    Scene* newScene = parent ? parent->GetSceneObject().GetScene() : oldScene;
    m_parent = parent;
    // Nothing between the collection and the last use of the subtree calls
    // out, so one buffer serves every move.
    static std::vector<SceneObject*> subtree;
    subtree.clear();
    detail::CollectSubtree(*m_owner, true, subtree);
    if (newScene != oldScene && oldScene && newScene) {
        // Move the subtree's ownership to the new scene.
        for (SceneObject* o : subtree) {
            auto& from = oldScene->m_objects;
            const size_t at = o->m_sceneIndex;
            auto owned = std::move(from[at]);
            if (at + 1 != from.size()) {
                from[at] = std::move(from.back());
                from[at]->m_sceneIndex = at;
            }
            from.pop_back();
            o->m_scene = newScene;
            o->m_sceneIndex = newScene->m_objects.size();
            newScene->m_objects.push_back(std::move(owned));
        }
    }
    if (parent) {
        parent->m_children.push_back(this);
    } else if (newScene) {
        newScene->m_roots.push_back(m_owner);
    }
    // Where the subtree now sits among the engine's per-frame lists.
    for (SceneObject* o : subtree) {
        SceneObject* up = o->ParentObject();
        const bool unit = up == nullptr || up->ParentObject() == nullptr;
        o->m_unitTop = (up == nullptr || unit) ? o : up->m_unitTop;
        if (unit && o->m_order) {
            o->m_order->stale = true;
        } else if (!unit) {
            o->m_order.reset();
        }
    }
    if (e) {
        e->TouchOrder(*m_owner); // the lists it joins
    }
    m_owner->RefreshActiveInHierarchy();
    MarkSubtreeStale();
    // Marked anew under the new parent (the mark may stand from before, with
    // the old chain marked instead).
    m_structureMark = false;
    SetStructureMark();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    const bool nowActive = m_owner->ActiveInHierarchy();
    if (e && wasActive != nowActive && m_owner->IsAlive() && !e->Building()) {
        Engine::PropagateActivation(*m_owner, nowActive);
    }
}

void Transform::MarkSubtreeStale()
{
    // Nothing here calls out, so one stack serves every walk; it starts with
    // room for a deep subtree, so a run's frames do not grow it.
    static std::vector<Transform*> stack = [] {
        std::vector<Transform*> room;
        room.reserve(1024);
        return room;
    }();
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->m_worldStale = true;
        if (t->m_poseTracked) {
            ++g_trackedPoseStamp;
        }
        if (t->m_colliderTracked) {
            ++g_colliderPoseStamp;
        }
        for (Transform* c : t->m_children) {
            if (!c->m_worldStale) {
                stack.push_back(c);
            }
        }
    }
}

void Transform::MarkAncestorsChanged()
{
    for (Transform* t = m_parent; t != nullptr && !t->m_changeMarkBelow; t = t->m_parent) {
        t->m_changeMarkBelow = true;
    }
}

void Transform::RefreshWorld() const
{
    if (!m_worldStale) {
        return;
    }
    // The stale part of the chain, nearest first; computed from the top down.
    // Nothing here calls out, so one buffer serves every refresh.
    static std::vector<const Transform*> chain;
    chain.clear();
    for (const Transform* t = this; t != nullptr && t->m_worldStale; t = t->m_parent) {
        chain.push_back(t);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        const Matrix4x4 local = Matrix4x4::TRS(t->m_localPosition, t->m_localRotation, t->m_localScale);
        if (const Transform* p = t->m_parent) {
            t->m_worldMatrix = p->m_worldMatrix * local;
            t->m_worldRotation = (p->m_worldRotation * t->m_localRotation).Normalized();
            t->m_worldScale = Vector3::Scale(p->m_worldScale, t->m_localScale);
        } else {
            t->m_worldMatrix = local;
            t->m_worldRotation = t->m_localRotation;
            t->m_worldScale = t->m_localScale;
        }
        t->m_worldStale = false;
        ++t->m_worldVersion;
    }
}

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    RefreshWorld();
    return m_worldMatrix;
}

Vector3 Transform::Position() const
{
    if (!m_parent) {
        return m_localPosition;
    }
    m_parent->RefreshWorld();
    return m_parent->m_worldMatrix.MultiplyPoint(m_localPosition);
}

void Transform::SetPosition(Vector3 p)
{
    SetLocalPosition(m_parent ? m_parent->WorldToLocalMatrix().MultiplyPoint(p) : p);
}

Quaternion Transform::Rotation() const
{
    RefreshWorld();
    return m_worldRotation;
}

void Transform::SetRotation(Quaternion q)
{
    SetLocalRotationAsIs(m_parent ? (m_parent->Rotation().Inverse() * q).Normalized() : q.Normalized());
}

Vector3 Transform::LossyScale() const
{
    RefreshWorld();
    return m_worldScale;
}

} // namespace engine
