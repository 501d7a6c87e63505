/*
 * Builds a road segment's node tree and turns a path parameter or a distance into a world pose.
 * OnCreate fills in the nodes that are not set, parents before children, and GetPointAtInWorldUnit
 * divides by the length that UpdateWorldLength measured. Poses are read from the path nodes on
 * each call, so they follow the segment when it moves, while the length stays cached until it is
 * measured or set again.
 */
#include "run/track_segment.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "run/track_manager.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

Quaternion Nlerp(Quaternion a, Quaternion b, float t)
{
    // The shorter way round.
    if (Quaternion::Dot(a, b) < 0.0f) {
        // A quaternion and its negation are the same rotation, so the flip changes only which way
        // the blend turns.
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const float u = 1.0f - t;
    return Quaternion(a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t, a.w * u + b.w * t).Normalized();
}

engine::SceneObject* MakeNode(const char* name, engine::Transform& parent)
{
    auto* o = engine::CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(Vector3::Zero());
    o->GetTransform().SetLocalRotation(Quaternion::Identity());
    o->GetTransform().SetLocalScale(Vector3::One());
    return o;
}

} // namespace

float TrackSegment::LaneOffset() const { return manager ? manager->laneOffset() : 1.0f; }

void TrackSegment::OnCreate()
{
    engine::Transform& root = GetTransform();
    if (!mirrorScale) {
        auto* scale = MakeNode("Scale", root);
        scale->GetTransform().SetAsFirstSibling();
        // The mirror node sits at index 0, so index 1 is the next former child; the loop ends when
        // only the mirror node is left.
        while (root.ChildCount() > 1) {
            root.GetChild(1)->SetParent(&scale->GetTransform(), true);
        }
        mirrorScale = scale;
    }
    if (!excludeFromCombine) {
        excludeFromCombine = MakeNode("Exclude", *MirrorScale());
    }
    if (!objectRoot) {
        objectRoot = MakeNode("ObjectRoot", *MirrorScale());
    }
    if (!collectibleTransform) {
        collectibleTransform = MakeNode("Collectibles", *ObjectRoot());
    }
}

void TrackSegment::UpdateWorldLength()
{
    float length = 0.0f;
    if (pathParent) {
        const auto& points = pathParent->GetTransform().Children();
        for (size_t i = 1; i < points.size(); ++i) {
            length += Vector3::Distance(points[i - 1]->Position(), points[i]->Position());
        }
    }
    m_worldLength = length;
}

void TrackSegment::GetPointAt(float t, Vector3& position, Quaternion& rotation) const
{
    if (!pathParent || pathParent->GetTransform().ChildCount() == 0) {
        position = GetTransform().Position();
        rotation = GetTransform().Rotation();
        return;
    }
    const auto& points = pathParent->GetTransform().Children();
    const int n = static_cast<int>(points.size());
    const float scaled = engine::Clamp01(t) * static_cast<float>(n - 1);
    const int i = static_cast<int>(std::floor(scaled));
    // Catches t = 1 and a one-point path, where points[i + 1] would be past the end. With 5
    // points, t = 0.6 gives scaled = 2.4, so i = 2 and w = 0.4.
    if (i >= n - 1) {
        position = points[static_cast<size_t>(n - 1)]->Position();
        rotation = points[static_cast<size_t>(n - 1)]->Rotation();
        return;
    }
    const float w = engine::Clamp01(scaled - static_cast<float>(i));
    const Vector3 a = points[static_cast<size_t>(i)]->Position();
    const Vector3 b = points[static_cast<size_t>(i + 1)]->Position();
    position = a + (b - a) * w;
    rotation = Nlerp(points[static_cast<size_t>(i)]->Rotation(), points[static_cast<size_t>(i + 1)]->Rotation(), w);
}

void TrackSegment::GetPointAtInWorldUnit(float distance, Vector3& position, Quaternion& rotation) const
{
    // A zero length (no path, or fewer than two points) maps to t = 0 instead of dividing by zero.
    GetPointAt(m_worldLength > 0.0f ? distance / m_worldLength : 0.0f, position, rotation);
}
