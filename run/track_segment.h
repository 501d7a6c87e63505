#pragma once
// One road segment of the track: the path the runner follows, the mirror
// node, the root of the objects spawners place, and the notes' node.
//
// Node layout once the segment wakes (for nodes the template does not set):
// the root has one child "Scale" (the mirror node) holding every former child
// of the root in order, then "Exclude" and "ObjectRoot"; "ObjectRoot" holds
// "Collectibles".
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Trell {
class TrackManager;
}

class TrackSegment : public engine::Component {
public:
    // Set on the template (or made on wake).
    engine::Handle<engine::SceneObject> pathParent;
    engine::Handle<engine::SceneObject> mirrorScale;
    engine::Handle<engine::SceneObject> excludeFromCombine;
    engine::Handle<engine::SceneObject> objectRoot;
    engine::Handle<engine::SceneObject> collectibleTransform;

    // Set by the streamer.
    int SegmentId = 0;
    engine::Handle<Trell::TrackManager> manager;
    engine::Handle<engine::SceneObject> Backdrop;

    engine::Transform* MirrorScale() const { return Node(mirrorScale); }
    engine::Transform* ExcludeFromCombine() const { return Node(excludeFromCombine); }
    engine::Transform* ObjectRoot() const { return Node(objectRoot); }
    engine::Transform* CollectibleTransform() const { return Node(collectibleTransform); }
    float worldLength() const { return m_worldLength; }
    void setWorldLength(float length) { m_worldLength = length; }
    float LaneOffset() const;

    // The pose at parameter t (clamped to [0, 1]) along the path; t is spread
    // evenly over the path points, whatever the distances between them.
    void GetPointAt(float t, engine::Vector3& position, engine::Quaternion& rotation) const;
    void GetPointAtInWorldUnit(float distance, engine::Vector3& position, engine::Quaternion& rotation) const;
    // Sum of the straight distances between consecutive path points.
    void UpdateWorldLength();

protected:
    void OnCreate() override;
    void OnEnable() override { UpdateWorldLength(); }

private:
    static engine::Transform* Node(const engine::Handle<engine::SceneObject>& h)
    {
        return h ? &h->GetTransform() : nullptr;
    }
    float m_worldLength = 0.0f;
};
