#pragma once
// The runner's three trigger boxes under its character offset. Each
// republishes what enters it (the parkour box also what leaves it) and
// changes its shape with the runner's move. Which layers a box meets is
// the scene's collision matrix, given as `layerMask`.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/physics/physics.h"

namespace Trell {

// The shapes a box takes while running, vaulting, sliding and rolling.
struct CharacterBoxShapes {
    engine::Vector3 center;
    engine::Vector3 size{0.5f, 1.5f, 0.5f};
    engine::Vector3 vaultCenter;
    engine::Vector3 vaultSize{0.5f, 1.5f, 0.5f};
    engine::Vector3 slideCenter;
    engine::Vector3 slideSize{0.5f, 0.5f, 0.5f};
    engine::Vector3 rollCenter;
    engine::Vector3 rollSize{0.5f, 0.5f, 0.5f};
};

class CharacterBox : public engine::Component, public engine::physics::ITriggerHandler {
public:
    CharacterBoxShapes shapes;
    // Sets the shapes and applies the current one at once (the box may
    // already exist when its shapes are chosen).
    void SetShapes(const CharacterBoxShapes& value)
    {
        shapes = value;
        Apply();
    }
    uint32_t layerMask = engine::physics::Physics::kAllLayers;
    engine::physics::BoxCollider* Collider() const { return collider.Get(); }
    engine::Subject<engine::physics::BoxCollider*>& OnEnter() { return onEnter; }
    void SetVault(bool value);
    void SetSlide(bool value);
    void SetRoll(bool value);
    bool Vault() const { return vault; }
    bool Slide() const { return slide; }
    bool Roll() const { return roll; }

    void OnTriggerEnter(engine::physics::BoxCollider& other) override;
    void OnTriggerExit(engine::physics::BoxCollider& other) override { (void)other; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // The shape for the current move flags.
    void Shape(engine::Vector3& c, engine::Vector3& s) const;
    virtual void Apply();
    bool Passes(const engine::physics::BoxCollider& other) const;
    engine::Handle<engine::physics::BoxCollider> collider;
    engine::Subject<engine::physics::BoxCollider*> onEnter;
    bool vault = false;
    bool slide = false;
    bool roll = false;
};

class CharacterObstacleCollider : public CharacterBox {};

// The note box also spans the path travelled since the last physics step.
class CharacterNoteCollider : public CharacterBox {
public:
    // Also turns the box's forward axis along the summed displacement.
    void SetDeltaPosition(engine::Vector3 value);
    engine::Vector3 TotalDeltaPosition() const { return deltaPosition; }
    // The world rotation whose forward axis is `direction`: none for zero,
    // -90 / +90 degrees about x for straight up / down, else a look rotation
    // with world up kept up.
    static engine::Quaternion LookAlong(engine::Vector3 direction);

protected:
    void Apply() override;

private:
    engine::Task<void> ClearAsync();
    engine::Vector3 deltaPosition;
    engine::Vector3 accumulated;
    bool clear = false;
};

class CharacterParkourCollider : public engine::Component, public engine::physics::ITriggerHandler {
public:
    engine::Vector3 minCenter;
    engine::Vector3 minSize{0.5f, 1.0f, 2.0f};
    engine::Vector3 maxCenter;
    engine::Vector3 maxSize{0.5f, 1.0f, 4.0f};
    uint32_t layerMask = (1u << 23) | (1u << 24) | (1u << 25);
    void SetSpeedRatio(float value);
    engine::physics::BoxCollider* Collider() const { return collider.Get(); }
    engine::Subject<engine::physics::BoxCollider*>& OnEnter() { return onEnter; }
    engine::Subject<engine::physics::BoxCollider*>& OnExit() { return onExit; }
    void OnTriggerEnter(engine::physics::BoxCollider& other) override;
    void OnTriggerExit(engine::physics::BoxCollider& other) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::physics::BoxCollider> collider;
    engine::Subject<engine::physics::BoxCollider*> onEnter;
    engine::Subject<engine::physics::BoxCollider*> onExit;
    float speedRatio = -1.0f;
};

} // namespace Trell
