// Power-ups (see consumable.h) and the runner's use of them.
#include "run/consumable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/note.h"

using engine::Vector3;
using engine::physics::Physics;

namespace Trell {

// ---- the shared timer loop ----------------------------------------------------------

engine::Task<void> Consumable::Timer::StartAsync(float due, engine::FramePoint point, engine::CancellationToken token)
{
    timing = point;
    dueTime = std::max(due, 0.0f);
    active.SetValue(true);
    startFrame = restartFrame = engine::Time::FrameCount();
    elapsed = 0.0f;
    try {
        float p = dueTime > 0.0f ? 0.0f : 1.0f;
        if (Update(p)) {
            progress.SetValue(p);
            for (;;) {
                co_await engine::Yield(timing, token);
                const int64_t frame = engine::Time::FrameCount();
                float d = 0.0f;
                if (elapsed != 0.0f) {
                    d = engine::Time::DeltaTime();
                } else if (frame == startFrame) {
                    continue;
                } else if (frame == restartFrame) {
                    d = 0.0f;
                } else {
                    d = engine::Time::DeltaTime();
                }
                elapsed += d;
                p = dueTime > 0.0f ? std::clamp(elapsed / dueTime, 0.0f, 1.0f) : 1.0f;
                if (!Update(p)) {
                    break;
                }
                progress.SetValue(p);
            }
        }
    } catch (...) {
        progress.SetValue(1.0f);
        active.SetValue(false);
        throw;
    }
    progress.SetValue(1.0f);
    active.SetValue(false);
}

void Consumable::Timer::Restart(float due)
{
    if (!active.Value()) {
        return;
    }
    restartFrame = engine::Time::FrameCount();
    elapsed = 0.0f;
    dueTime = std::max(due, 0.0f);
}

// ---- magnet -------------------------------------------------------------------------

Magnet::MagnetTimer& Magnet::MagnetTimer::Instance()
{
    static MagnetTimer timer;
    return timer;
}

engine::ReactiveProperty<bool>& Magnet::IsActive() { return MagnetTimer::Instance().active; }
engine::ReactiveProperty<float>& Magnet::Progress() { return MagnetTimer::Instance().progress; }

void Magnet::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    auto& t = MagnetTimer::Instance();
    t.target = controller.characterOffset;
    t.duration = duration;
    t.halfExtents = halfExtents;
    t.attraction = attraction;
    t.Start(controller, token).Forget();
}

engine::Task<void> Magnet::MagnetTimer::Start(CharacterInputController& controller, engine::CancellationToken token)
{
    if (active.Value()) {
        Restart(duration);
        co_return;
    }
    engine::Subscription entries;
    if (auto* box = controller.NoteCollider()) {
        entries = box->OnEnter().Subscribe([this](engine::physics::BoxCollider* const& other) {
            if (other != nullptr && other->GetSceneObject().Layer() == CharacterInputController::Layer::Note) {
                std::erase_if(lastNotes, [other](const auto& h) { return h.Get() == &other->GetSceneObject(); });
            }
        });
    }
    // Effect: the magnet's particle goes under the target here.
    try {
        co_await StartAsync(duration, engine::FramePoint::AfterUpdate, token);
    } catch (...) {
        entries.Dispose();
        lastNotes.clear();
        throw;
    }
    entries.Dispose();
    lastNotes.clear();
}

bool Magnet::MagnetTimer::Update(float p)
{
    engine::SceneObject* t = target.Get();
    for (auto& h : lastNotes) {
        if (h && h->ActiveInHierarchy()) {
            notes.push_back(h);
        }
    }
    lastNotes.clear();
    if (t == nullptr) {
        notes.clear();
        return false;
    }
    const Vector3 at = t->GetTransform().Position();
    if (p < 1.0f) {
        Physics::SyncTransforms();
        const int n = Physics::OverlapBoxNonAlloc(at, halfExtents, results, engine::Quaternion::Identity(),
                                                  CharacterInputController::LayerMask::Note);
        for (int i = 0; i < n; ++i) {
            engine::SceneObject& o = results[static_cast<size_t>(i)]->GetSceneObject();
            auto* note = o.GetComponent<Note>();
            if (note == nullptr) {
                continue;
            }
            if (auto* pk = dynamic_cast<PkNote*>(note); pk != nullptr && pk->IsLock()) {
                continue;
            }
            if (std::none_of(notes.begin(), notes.end(), [&o](const auto& h) { return h.Get() == &o; })) {
                notes.emplace_back(&o);
            }
        }
    }
    const float k = std::clamp(1.0f / attraction - 1.0f, 0.0f, 1000.0f);
    for (auto& h : notes) {
        engine::SceneObject* o = h.Get();
        if (o == nullptr) {
            continue;
        }
        auto& tr = o->GetTransform();
        const Vector3 pos = tr.Position();
        const float dz = std::max(pos.z - at.z, 0.0f);
        const float s = std::clamp(1.0f / (k * dz / halfExtents.z + 1.0f), 0.0f, 1.0f);
        tr.SetPosition(pos + (at - pos) * s);
        if (s < 1.0f) {
            lastNotes.push_back(h);
        }
    }
    notes.clear();
    return p < 1.0f || !lastNotes.empty();
}

// ---- barrier ------------------------------------------------------------------------

Barrier::BarrierTimer& Barrier::BarrierTimer::Instance()
{
    static BarrierTimer timer;
    return timer;
}

engine::ReactiveProperty<bool>& Barrier::IsActive() { return BarrierTimer::Instance().active; }
engine::ReactiveProperty<float>& Barrier::Progress() { return BarrierTimer::Instance().progress; }

void Barrier::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    auto& t = BarrierTimer::Instance();
    t.life = life;
    t.breakCue = breakCue;
    t.Start(controller, token).Forget();
}

engine::Task<void> Barrier::BarrierTimer::Start(CharacterInputController& c, engine::CancellationToken token)
{
    if (active.Value()) {
        co_return;
    }
    engine::Subscription hits = c.onHit.Subscribe([this](const int& damage) { OnHit(damage); });
    controller = &c;
    c.Life += life;
    count = life;
    // Effect: the pip effect for `count` pips shows here.
    try {
        co_await StartAsync(std::numeric_limits<float>::infinity(), engine::FramePoint::Update, token);
    } catch (...) {
        hits.Dispose();
        controller = nullptr;
        throw;
    }
    hits.Dispose();
    controller = nullptr;
}

void Barrier::BarrierTimer::OnHit(int damage)
{
    if (damage < 1) {
        return;
    }
    // Effect: the pip goes and the break effect plays.
    if (auto* c = controller.Get()) {
        c->onCue.OnNext(std::string(CharacterInputController::itemSheet) + "/" + breakCue);
    }
    count -= damage;
}

// ---- big jump -----------------------------------------------------------------------

namespace {
engine::ReactiveProperty<bool>& NeverActive()
{
    static engine::ReactiveProperty<bool> value{false};
    return value;
}
engine::ReactiveProperty<float>& NoProgress()
{
    static engine::ReactiveProperty<float> value{0.0f};
    return value;
}
} // namespace

engine::ReactiveProperty<bool>& BigJump::IsActive() { return NeverActive(); }
engine::ReactiveProperty<float>& BigJump::Progress() { return NoProgress(); }

void BigJump::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    (void)token;
    controller.SetJumpMultiplier(multiplier);
    controller.ForceJump();
    controller.SetJumpMultiplier(1.0f);
}

} // namespace Trell

// ---- the runner's use -----------------------------------------------------------------

void CharacterInputController::UseConsumable(Trell::Consumable& consumable)
{
    engine::Handle<Trell::Consumable> handle(&consumable);
    // Effect: a template replaces the current power-up effect here.
    PlayCue(itemSheet, consumable.powerupCue);
    if (!consumableTokenSource) {
        consumableTokenSource = std::make_unique<engine::CancellationTokenSource>();
    }
    consumable.Use(*this, consumableTokenSource->Token());
    onUseConsumable.OnNext(&consumable);
    if (handle && !consumable.powerupEndCue.empty() && consumable.IsActive().Value()) {
        // The end cue plays at the next change of the power-up's activity.
        auto fired = std::make_shared<bool>(false);
        const std::string cue = consumable.powerupEndCue;
        subscriptions.push_back(consumable.IsActive().SubscribeSkipCurrent([this, cue, fired](const bool&) {
            if (!*fired) {
                *fired = true;
                PlayCue(itemSheet, cue);
            }
        }));
    }
    if (handle) {
        consumable.GetSceneObject().SetActive(false);
    }
}
