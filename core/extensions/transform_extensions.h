#pragma once
// TransformExtensions: setters that replace all or one component of a
// transform's position, Euler angles or scale, copying one transform's world
// pose onto another, and resetting a pose.
//
// Each setter reads the transform's current value (or takes the three given
// numbers), overwrites the component(s) named, and writes the value back.
// World Euler angles start from the transform's current world rotation; angles
// are in degrees.
//
// The transform must be live (see SceneObjectExtensions for IfNotNull forms);
// a null or destroyed one changes nothing and logs how to fix the call.
#include "platform/engine/transform.h"

namespace QX {

class TransformExtensions {
public:
    // World position.
    static void SetPosition(engine::Transform* tf, float x, float y, float z);
    static void SetPositionX(engine::Transform* tf, float x);
    static void SetPositionY(engine::Transform* tf, float y);
    static void SetPositionZ(engine::Transform* tf, float z);

    // Local position.
    static void SetLocalPosition(engine::Transform* tf, float x, float y, float z);
    static void SetLocalPositionX(engine::Transform* tf, float x);
    static void SetLocalPositionY(engine::Transform* tf, float y);
    static void SetLocalPositionZ(engine::Transform* tf, float z);

    // World rotation as Euler angles.
    static void SetEulerAngles(engine::Transform* tf, float x, float y, float z);
    static void SetEulerAnglesX(engine::Transform* tf, float x);
    static void SetEulerAnglesY(engine::Transform* tf, float y);
    static void SetEulerAnglesZ(engine::Transform* tf, float z);

    // Local rotation as Euler angles.
    static void SetLocalEulerAngles(engine::Transform* tf, float x, float y, float z);
    static void SetLocalEulerAnglesX(engine::Transform* tf, float x);
    static void SetLocalEulerAnglesY(engine::Transform* tf, float y);
    static void SetLocalEulerAnglesZ(engine::Transform* tf, float z);

    // Local scale.
    static void SetLocalScale(engine::Transform* tf, float x, float y, float z);
    static void SetLocalScaleX(engine::Transform* tf, float x);
    static void SetLocalScaleY(engine::Transform* tf, float y);
    static void SetLocalScaleZ(engine::Transform* tf, float z);

    // Puts `tf` where `other` is: re-parents it under the parent of `other`
    // (keeping its world pose), then copies the world rotation and then the
    // world position of `other`. When `other` is at the scene root, `tf` keeps
    // its own parent. The scale is left as it is.
    static void SetTransformValues(engine::Transform* tf, const engine::Transform* other);

    // isLocal true: local position zero, local rotation identity, local scale
    // one. false: world position zero, world rotation identity, and each local
    // scale component divided by the same component of the world scale, which
    // brings the world scale to one (a zero world component leaves that local
    // component as it is rather than making it infinite).
    static void Reset(engine::Transform* tf, bool isLocal);
};

} // namespace QX
