/*
 * Keeps the runner's trigger boxes in step with its moves and passes on the colliders that touch
 * them. A changed move flag or speed ratio reshapes the collider at once, and a trigger callback
 * tests the other object's layer against a mask before it publishes. The note box also sums the
 * displacements it is given between two physics steps, and turns and lengthens itself over that
 * path. A task started by the first of them empties the sum after the next fixed step.
 */
#include "run/character_colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"

namespace Trell {

using engine::Vector3;
using engine::physics::BoxCollider;

void CharacterBox::OnCreate()
{
    // A collider already on the object keeps its own trigger setting; one added here is made a
    // trigger.
    collider = GetComponent<BoxCollider>();
    if (!collider) {
        collider = GetSceneObject().AddComponent<BoxCollider>();
        collider->SetIsTrigger(true);
    }
    Apply();
}

void CharacterBox::OnDestroy() { onEnter.OnCompleted(); }

bool CharacterBox::Passes(const BoxCollider& other) const
{
    // The range test comes before the shift, since shifting a 32-bit value by a negative count or
    // by 32 or more is undefined.
    const int layer = other.GetSceneObject().Layer();
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

void CharacterBox::OnTriggerEnter(BoxCollider& other)
{
    if (Passes(other)) {
        onEnter.OnNext(&other);
    }
}

void CharacterBox::SetVault(bool value)
{
    if (vault != value) {
        vault = value;
        Apply();
    }
}

void CharacterBox::SetSlide(bool value)
{
    if (slide != value) {
        slide = value;
        Apply();
    }
}

void CharacterBox::SetRoll(bool value)
{
    if (roll != value) {
        roll = value;
        Apply();
    }
}

void CharacterBox::Shape(Vector3& c, Vector3& s) const
{
    // The flags are independent and may overlap, so this order decides: vault before slide before
    // roll.
    if (vault) {
        c = shapes.vaultCenter;
        s = shapes.vaultSize;
    } else if (slide) {
        c = shapes.slideCenter;
        s = shapes.slideSize;
    } else if (roll) {
        c = shapes.rollCenter;
        s = shapes.rollSize;
    } else {
        c = shapes.center;
        s = shapes.size;
    }
}

void CharacterBox::Apply()
{
    if (!collider) {
        return;
    }
    Vector3 c, s;
    Shape(c, s);
    collider->SetCenter(c);
    collider->SetSize(s);
}

void CharacterNoteCollider::Apply()
{
    if (!collider) {
        return;
    }
    Vector3 c, s;
    Shape(c, s);
    // Stretched backwards over the path since the last physics step.
    const float m = deltaPosition.Magnitude();
    // The front face stays where it was. With a depth of 0.5 and m = 2 the centre moves back by 1
    // and the depth becomes 2.5, so all the added length lies behind.
    collider->SetCenter({c.x, c.y, c.z - m / 2.0f});
    collider->SetSize({s.x, s.y, s.z + m});
}

engine::Quaternion CharacterNoteCollider::LookAlong(Vector3 direction)
{
    if (direction.x == 0.0f && direction.z == 0.0f) {
        if (direction.y == 0.0f) {
            return engine::Quaternion::Identity();
        }
        return engine::Quaternion::Euler(direction.y > 0.0f ? -90.0f : 90.0f, 0.0f, 0.0f);
    }
    // Forward (+z) turned onto the direction with world up kept up: pitch
    // about x, then yaw about y.
    const Vector3 d = direction * (1.0f / direction.Magnitude());
    constexpr float kDegrees = 57.29577951308232f;
    // Rounding can leave d.y just past 1, where asin gives NaN, hence the clamp. A positive turn
    // about x tips the forward axis down, hence the minus.
    const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kDegrees;
    const float yaw = std::atan2(d.x, d.z) * kDegrees;
    return engine::Quaternion::Euler(pitch, yaw, 0.0f);
}

void CharacterNoteCollider::SetDeltaPosition(Vector3 value)
{
    // Two calls a and b before a physics step give the box the path a, then a + b.
    deltaPosition = accumulated + value;
    accumulated = accumulated + value;
    // The box spans the path travelled since the last physics step, also on
    // a road that turns or climbs.
    GetTransform().SetRotation(LookAlong(deltaPosition));
    Apply();
    if (!clear) {
        clear = true;
        ClearAsync().Forget();
    }
}

engine::Task<void> CharacterNoteCollider::ClearAsync()
{
    engine::Handle<CharacterNoteCollider> self(this);
    co_await engine::NextFixedStep();
    if (self) {
        accumulated = Vector3::Zero();
        clear = false;
    }
}

void CharacterParkourCollider::OnCreate()
{
    collider = GetComponent<BoxCollider>();
    if (!collider) {
        collider = GetSceneObject().AddComponent<BoxCollider>();
        collider->SetIsTrigger(true);
    }
    // speedRatio starts at -1, so this 0 differs from it and the smallest shape is applied.
    SetSpeedRatio(0.0f);
}

void CharacterParkourCollider::OnDestroy()
{
    onEnter.OnCompleted();
    onExit.OnCompleted();
}

void CharacterParkourCollider::SetSpeedRatio(float value)
{
    if (value == speedRatio || !collider) {
        return;
    }
    speedRatio = value;
    const float t = std::clamp(value, 0.0f, 1.0f);
    collider->SetCenter(minCenter + (maxCenter - minCenter) * t);
    collider->SetSize(minSize + (maxSize - minSize) * t);
}

void CharacterParkourCollider::OnTriggerEnter(BoxCollider& other)
{
    const int layer = other.GetSceneObject().Layer();
    if (layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0) {
        onEnter.OnNext(&other);
    }
}

void CharacterParkourCollider::OnTriggerExit(BoxCollider& other)
{
    const int layer = other.GetSceneObject().Layer();
    if (layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0) {
        onExit.OnNext(&other);
    }
}

} // namespace Trell
