/*
 * Implements the transform setters as thin calls into one read, edit, write helper, each giving it
 * a getter, the matching setter and a lambda that overwrites the wanted components. The whole-pose
 * operations call the transform's own setters directly, because they touch several properties at
 * once. Every public method first passes its transform through detail::ExpectLive, so a null or
 * destroyed one is logged and left alone.
 */
#include "core/extensions/transform_extensions.h"

#include "core/extensions/subject_check.h"

namespace QX {
namespace {

constexpr const char* kClass = "TransformExtensions";

// The one way every setter below works: read the value, let `edit` overwrite
// the component(s), write it back. The work vector is a local, so the setters
// are re-entrant.
template <class Read, class Write, class Edit>
void Modify(engine::Transform* tf, const char* operation, Read read, Write write, Edit edit)
{
    // The operation text is what the log shows, so it has to follow the public method's name. The
    // default fix applies, so the message suggests no IfNotNull form.
    if (!detail::ExpectLive(tf, kClass, operation)) {
        return;
    }
    // Components that edit leaves alone are written back as the getter returned them here.
    engine::Vector3 work = (tf->*read)();
    edit(work);
    (tf->*write)(work);
}

// Getter and setter pointers are passed in pairs from the same space. Mixing a world getter with a
// local setter would still compile, since both work on a Vector3, but would write a world value
// into a local property. Deducing with auto needs each named method to have a single overload.
constexpr auto kPos = &engine::Transform::Position;
constexpr auto kSetPos = &engine::Transform::SetPosition;
constexpr auto kLocalPos = &engine::Transform::LocalPosition;
constexpr auto kSetLocalPos = &engine::Transform::SetLocalPosition;
constexpr auto kEuler = &engine::Transform::EulerAngles;
constexpr auto kSetEuler = &engine::Transform::SetEulerAngles;
constexpr auto kLocalEuler = &engine::Transform::LocalEulerAngles;
constexpr auto kSetLocalEuler = &engine::Transform::SetLocalEulerAngles;
constexpr auto kLocalScale = &engine::Transform::LocalScale;
constexpr auto kSetLocalScale = &engine::Transform::SetLocalScale;

} // namespace

// ---- world position ------------------------------------------------------------------

void TransformExtensions::SetPosition(engine::Transform* tf, float x, float y, float z)
{
    // All three components are replaced, so the value read first is discarded. The lambda may
    // capture by reference because Modify runs it before returning.
    Modify(tf, "SetPosition", kPos, kSetPos, [&](engine::Vector3& v) { v = {x, y, z}; });
}
void TransformExtensions::SetPositionX(engine::Transform* tf, float x)
{
    // With a position of (1, 2, 3) and x = 9, this writes (9, 2, 3).
    Modify(tf, "SetPositionX", kPos, kSetPos, [&](engine::Vector3& v) { v.x = x; });
}
void TransformExtensions::SetPositionY(engine::Transform* tf, float y)
{
    Modify(tf, "SetPositionY", kPos, kSetPos, [&](engine::Vector3& v) { v.y = y; });
}
void TransformExtensions::SetPositionZ(engine::Transform* tf, float z)
{
    Modify(tf, "SetPositionZ", kPos, kSetPos, [&](engine::Vector3& v) { v.z = z; });
}

// ---- local position ------------------------------------------------------------------

void TransformExtensions::SetLocalPosition(engine::Transform* tf, float x, float y, float z)
{
    Modify(tf, "SetLocalPosition", kLocalPos, kSetLocalPos, [&](engine::Vector3& v) { v = {x, y, z}; });
}
void TransformExtensions::SetLocalPositionX(engine::Transform* tf, float x)
{
    Modify(tf, "SetLocalPositionX", kLocalPos, kSetLocalPos, [&](engine::Vector3& v) { v.x = x; });
}
void TransformExtensions::SetLocalPositionY(engine::Transform* tf, float y)
{
    Modify(tf, "SetLocalPositionY", kLocalPos, kSetLocalPos, [&](engine::Vector3& v) { v.y = y; });
}
void TransformExtensions::SetLocalPositionZ(engine::Transform* tf, float z)
{
    Modify(tf, "SetLocalPositionZ", kLocalPos, kSetLocalPos, [&](engine::Vector3& v) { v.z = z; });
}

// ---- world Euler angles ------------------------------------------------------------------

void TransformExtensions::SetEulerAngles(engine::Transform* tf, float x, float y, float z)
{
    Modify(tf, "SetEulerAngles", kEuler, kSetEuler, [&](engine::Vector3& v) { v = {x, y, z}; });
}
void TransformExtensions::SetEulerAnglesX(engine::Transform* tf, float x)
{
    // The y and z written back are the angles the getter reports for the current rotation, which
    // need not be the numbers an earlier call passed in.
    Modify(tf, "SetEulerAnglesX", kEuler, kSetEuler, [&](engine::Vector3& v) { v.x = x; });
}
void TransformExtensions::SetEulerAnglesY(engine::Transform* tf, float y)
{
    Modify(tf, "SetEulerAnglesY", kEuler, kSetEuler, [&](engine::Vector3& v) { v.y = y; });
}
void TransformExtensions::SetEulerAnglesZ(engine::Transform* tf, float z)
{
    Modify(tf, "SetEulerAnglesZ", kEuler, kSetEuler, [&](engine::Vector3& v) { v.z = z; });
}

// ---- local Euler angles ------------------------------------------------------------------

void TransformExtensions::SetLocalEulerAngles(engine::Transform* tf, float x, float y, float z)
{
    Modify(tf, "SetLocalEulerAngles", kLocalEuler, kSetLocalEuler, [&](engine::Vector3& v) { v = {x, y, z}; });
}
void TransformExtensions::SetLocalEulerAnglesX(engine::Transform* tf, float x)
{
    Modify(tf, "SetLocalEulerAnglesX", kLocalEuler, kSetLocalEuler, [&](engine::Vector3& v) { v.x = x; });
}
void TransformExtensions::SetLocalEulerAnglesY(engine::Transform* tf, float y)
{
    Modify(tf, "SetLocalEulerAnglesY", kLocalEuler, kSetLocalEuler, [&](engine::Vector3& v) { v.y = y; });
}
void TransformExtensions::SetLocalEulerAnglesZ(engine::Transform* tf, float z)
{
    Modify(tf, "SetLocalEulerAnglesZ", kLocalEuler, kSetLocalEuler, [&](engine::Vector3& v) { v.z = z; });
}

// ---- local scale ----------------------------------------------------------------------------

void TransformExtensions::SetLocalScale(engine::Transform* tf, float x, float y, float z)
{
    Modify(tf, "SetLocalScale", kLocalScale, kSetLocalScale, [&](engine::Vector3& v) { v = {x, y, z}; });
}
void TransformExtensions::SetLocalScaleX(engine::Transform* tf, float x)
{
    Modify(tf, "SetLocalScaleX", kLocalScale, kSetLocalScale, [&](engine::Vector3& v) { v.x = x; });
}
void TransformExtensions::SetLocalScaleY(engine::Transform* tf, float y)
{
    Modify(tf, "SetLocalScaleY", kLocalScale, kSetLocalScale, [&](engine::Vector3& v) { v.y = y; });
}
void TransformExtensions::SetLocalScaleZ(engine::Transform* tf, float z)
{
    Modify(tf, "SetLocalScaleZ", kLocalScale, kSetLocalScale, [&](engine::Vector3& v) { v.z = z; });
}

// ---- whole poses ------------------------------------------------------------------------------

void TransformExtensions::SetTransformValues(engine::Transform* tf, const engine::Transform* other)
{
    // The || stops at the first failure, so a call with both transforms null logs one message; the
    // text does not say which of the two it was.
    if (!detail::ExpectLive(tf, kClass, "SetTransformValues") ||
        !detail::ExpectLive(other, kClass, "SetTransformValues")) {
        return;
    }
    // Joining the parent comes first; the world rotation and position written afterwards then
    // settle the final pose.
    if (engine::Transform* parent = other->Parent()) {
        tf->SetParent(parent, /*worldPositionStays=*/true);
    }
    tf->SetRotation(other->Rotation());
    tf->SetPosition(other->Position());
}

void TransformExtensions::Reset(engine::Transform* tf, bool isLocal)
{
    if (!detail::ExpectLive(tf, kClass, "Reset")) {
        return;
    }
    if (isLocal) {
        tf->SetLocalPosition(engine::Vector3::Zero());
        tf->SetLocalRotation(engine::Quaternion::Identity());
        tf->SetLocalScale(engine::Vector3::One());
        return;
    }
    tf->SetPosition(engine::Vector3::Zero());
    tf->SetRotation(engine::Quaternion::Identity());
    // Read after the rotation is reset, so the division works with the scale as it stands in the
    // final orientation.
    const engine::Vector3 world = tf->LossyScale();
    engine::Vector3 local = tf->LocalScale();
    // A local scale of 2 under a parent scaled by 3 gives a world scale of 6, so 2 / 6 leaves
    // about 0.333, and 0.333 times 3 is 1. A world component of 0 keeps the local value, avoiding
    // a division by zero.
    auto divide = [](float value, float by) { return by == 0.0f ? value : value / by; };
    local = {divide(local.x, world.x), divide(local.y, world.y), divide(local.z, world.z)};
    tf->SetLocalScale(local);
}

} // namespace QX
