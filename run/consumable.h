#pragma once
// Power-ups: the magnet pulls notes toward the runner for a while, the
// barrier adds life pips that hits take first, the big jump jumps twice as
// high at once. Magnet and barrier each tick on one timer per runner
// (PowerupTimers), so a second magnet restarts the first and a second
// barrier during a barrier adds nothing. The timers belong to the runner and
// to the routines running on them, never to the process: a runner or an
// engine torn down mid-effect leaves no timer marked active behind.
//
// Sections: 1. Consumable and its timer, 2. Magnet, 3. Barrier, 4. BigJump,
// 5. PowerupTimers, 6. Consumables (chosen items to power-ups).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"

class CharacterInputController;
struct GameItemDataRow;
namespace engine {
class Engine;
}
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
    // The activity and progress of the timer this power-up last ran on (an
    // idle pair before its first use).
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

protected:
    engine::ReactiveProperty<bool> m_idleActive{false};
    engine::ReactiveProperty<float> m_idleProgress{0.0f};
};

class Magnet : public Consumable {
public:
    float duration = 15.0f;
    engine::Vector3 halfExtents{5.0f, 4.5f, 3.0f};
    float attraction = 0.1f;
    // Effect shown under the runner while the magnet runs.
    std::string particleTemplate;
    const char* Kind() const override { return "Magnet"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;

    class MagnetTimer : public Timer {
    public:
        // Room for the notes a magnet pulls at once, made with the runner
        // rather than in a frame of its pull.
        MagnetTimer()
        {
            notes.reserve(64);
            lastNotes.reserve(64);
        }
        engine::Handle<engine::SceneObject> target;
        float duration = 15.0f;
        engine::Vector3 halfExtents{5.0f, 4.5f, 3.0f};
        float attraction = 0.1f;
        std::string particleTemplate;
        std::vector<engine::Handle<engine::SceneObject>> notes;
        std::vector<engine::Handle<engine::SceneObject>> lastNotes;
        engine::Handle<engine::SceneObject> particle;
        // The routine holds `self`, so the timer lives as long as it runs.
        static engine::Task<void> Start(std::shared_ptr<MagnetTimer> self, CharacterInputController& controller,
                                        engine::CancellationToken token);

    protected:
        bool Update(float p) override;

    private:
        std::array<engine::physics::BoxCollider*, 16> results{};
    };

private:
    std::shared_ptr<MagnetTimer> m_timer;
};

class Barrier : public Consumable {
public:
    int life = 1;
    // One pip effect per pip count: particleTemplates[n - 1] shows n pips.
    std::vector<std::string> particleTemplates;
    std::string breakParticleTemplate;
    std::string breakCue = "Item_SE_BarrierBreak";
    int Life() const { return life; }
    const char* Kind() const override { return "Barrier"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;

    class BarrierTimer : public Timer {
    public:
        int life = 1;
        std::vector<std::string> particleTemplates;
        std::string breakParticleTemplate;
        std::string breakCue;
        int count = 0;
        // The pip effects (inactive but the one for `count` pips) and the
        // break effect, under the runner's character offset.
        std::vector<engine::Handle<engine::SceneObject>> particles;
        engine::Handle<engine::SceneObject> breakParticle;
        engine::Handle<CharacterInputController> controller;
        // The routine holds `self`, so the timer lives as long as it runs.
        static engine::Task<void> Start(std::shared_ptr<BarrierTimer> self, CharacterInputController& controller,
                                        engine::CancellationToken token);
        void OnHit(int damage);

    protected:
        bool Update(float p) override
        {
            (void)p;
            return count > 0;
        }

    private:
        void ShowPips(bool on);
    };

private:
    std::shared_ptr<BarrierTimer> m_timer;
};

class BigJump : public Consumable {
public:
    float multiplier = 2.0f;
    const char* Kind() const override { return "BigJump"; }
    engine::ReactiveProperty<bool>& IsActive() override;
    engine::ReactiveProperty<float>& Progress() override;
    void Use(CharacterInputController& controller, engine::CancellationToken token) override;
};

// ---- 5. the timers of one runner -------------------------------------------------------
struct PowerupTimers {
    std::shared_ptr<Magnet::MagnetTimer> magnet = std::make_shared<Magnet::MagnetTimer>();
    std::shared_ptr<Barrier::BarrierTimer> barrier = std::make_shared<Barrier::BarrierTimer>();
};

// ---- 6. chosen items to power-ups -----------------------------------------------------
// The power-up templates a run can bring in as items, keyed by (use type,
// gain) of the game item. Only barriers get a key, (3, life); other
// templates are listed but never found.
class Consumables : public engine::DataAsset {
public:
    static constexpr int kBarrierUseType = 3;
    struct Entry {
        // The registered template the runner instantiates.
        std::string templateName;
        // "Magnet", "Barrier" or "BigJump".
        std::string kind;
        // Barrier pips, and how many pip effects the template carries.
        int life = 0;
        int pipEffects = 0;
    };
    std::vector<Entry> consumables;

    // (3, life) for a barrier, (0, 0) (no key) for everything else.
    static std::pair<int, int> GetKey(const Entry& entry);
    // Builds the lookup table. False with `error` set when two barriers share
    // a key, or a barrier's life lies outside 1..its pip effects.
    bool ToDictionary(std::string& error);
    // The template for a chosen item's use type and gain; false when none.
    // Builds the table on first use (a table that cannot be built finds
    // nothing).
    bool TryGet(int useType, int gain, std::string& templateName);

private:
    bool m_built = false;
    std::map<std::pair<int, int>, std::string> m_table;
};

// The run content's power-ups: registers the effect templates of
// doc["effects"] ({"address", "duration", "loop"}) and the power-up
// templates of doc["powerups"] ({"address", "kind": "Magnet" | "Barrier" |
// "BigJump", "effect", and for a magnet "duration" and "particle", for a
// barrier "life", "pips" and "break"}), and fills `table` with them. False
// with `error` set for an unknown kind, a barrier whose life lies outside
// 1..its pips, or two barriers of one life.
bool RegisterPowerups(engine::Engine& eng, const nlohmann::json& doc, Consumables& table, std::string& error);
// The table the run content registered last.
Consumables& RunConsumables();

// Turns the run's chosen items (game item ids) into power-ups in the
// runner's inventory, in the order chosen; items without a power-up (and
// unknown ids) are skipped. Returns how many were added.
// Rows come from the master database, or from `lookup` when given.
int AddChosenItems(CharacterInputController& controller, Consumables& table, const std::vector<int>& itemIds,
                   const std::function<const GameItemDataRow*(int)>& lookup = {});

} // namespace Trell
