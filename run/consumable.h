#pragma once
// Power-ups: the magnet pulls notes toward the runner for a while, the
// barrier adds life pips that hits take first, the big jump jumps twice as
// high at once. Magnet and barrier each tick on one timer shared by the
// whole app, so a second magnet restarts the first and a second barrier
// during a barrier adds nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"

class CharacterInputController;
namespace engine::physics {
class BoxCollider;
}

namespace Trell {

class Consumable : public engine::Component {
public:
    std::string powerupParticleTemplate;
    std::string powerupCue = "Item_SE_PowerUp_Get";
    std::string powerupEndCue = "Item_SE_PowerUp_Release";
    // A name for the trace ("Magnet", "Barrier", "BigJump").
    virtual const char* Kind() const = 0;
    virtual engine::ReactiveProperty<bool>& IsActive() = 0;
    virtual engine::ReactiveProperty<float>& Progress() = 0;
    virtual void Use(CharacterInputController& controller, engine::CancellationToken token) = 0;

    // The timed loop shared by the magnet and the barrier.
    class Timer {
    public:
        virtual ~Timer() = default;
        engine::ReactiveProperty<bool> active{false};
        engine::ReactiveProperty<float> progress{0.0f};
        int64_t startFrame = 0;
        int64_t restartFrame = 0;
        float elapsed = 0.0f;
        float dueTime = 0.0f;
        engine::FramePoint timing = engine::FramePoint::Update;
        engine::Task<void> StartAsync(float due, engine::FramePoint point, engine::CancellationToken token);
        // Only while active: counts the duration again from now.
        void Restart(float due);

    protected:
        // One tick; false stops the timer.
        virtual bool Update(float p) = 0;
    };
};

class Magnet : public Consumable {
public:
    float duration = 15.0f;
    engine::Vector3 halfExtents{5.0f, 4.5f, 3.0f};
    float attraction = 0.1f;
    const char* Kind() const override { return "Magnet"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;

    class MagnetTimer : public Timer {
    public:
        static MagnetTimer& Instance();
        engine::Handle<engine::SceneObject> target;
        float duration = 15.0f;
        engine::Vector3 halfExtents{5.0f, 4.5f, 3.0f};
        float attraction = 0.1f;
        std::vector<engine::Handle<engine::SceneObject>> notes;
        std::vector<engine::Handle<engine::SceneObject>> lastNotes;
        engine::Task<void> Start(CharacterInputController& controller, engine::CancellationToken token);

    protected:
        bool Update(float p) override;

    private:
        std::array<engine::physics::BoxCollider*, 16> results{};
    };
};

class Barrier : public Consumable {
public:
    int life = 1;
    std::string breakCue = "Item_SE_BarrierBreak";
    int Life() const { return life; }
    const char* Kind() const override { return "Barrier"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;

    class BarrierTimer : public Timer {
    public:
        static BarrierTimer& Instance();
        int life = 1;
        std::string breakCue;
        int count = 0;
        engine::Handle<CharacterInputController> controller;
        engine::Task<void> Start(CharacterInputController& controller, engine::CancellationToken token);
        void OnHit(int damage);

    protected:
        bool Update(float p) override
        {
            (void)p;
            return count > 0;
        }
    };
};

class BigJump : public Consumable {
public:
    float multiplier = 2.0f;
    const char* Kind() const override { return "BigJump"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;
};

} // namespace Trell
