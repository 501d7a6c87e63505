// Power-ups (see consumable.h) and the runner's use of them.
#include "run/consumable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "master/item_tables.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/note.h"

using engine::Vector3;
using engine::physics::Physics;

namespace Trell {

// ---- the shared timer loop ----------------------------------------------------------

engine::Task<void> Consumable::Timer::StartAsync(float due, engine::FramePoint point, engine::CancellationToken token)
{
    // The first Update runs here, before any wait, and the loop lasts as long as Update returns
    // true. Reaching p = 1 does not end it by itself, so a timer can finish leftover work after
    // its time is up.
    timing = point;
    dueTime = std::max(due, 0.0f);
    active.SetValue(true);
    startFrame = restartFrame = engine::Time::FrameCount();
    elapsed = 0.0f;
    try {
        // A due time of zero or less starts at p = 1, which also keeps the division below from
        // dividing by zero.
        float p = dueTime > 0.0f ? 0.0f : 1.0f;
        if (Update(p)) {
            progress.SetValue(p);
            for (;;) {
                co_await engine::Yield(timing, token);
                const int64_t frame = engine::Time::FrameCount();
                float d = 0.0f;
                // While elapsed is still 0 the frame number decides. A wait that ends in the start
                // frame is skipped, since Update has already run there. A restart made in the
                // current frame steps with d = 0, so p = 0 is seen once before time counts again.
                // Later frames add their delta: with dueTime 2 and a delta of 0.5, p becomes 0.25.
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
        // Cancellation arrives as an exception from the wait. Progress and activity are brought to
        // the same end values as on a normal finish before it goes on to the caller.
        progress.SetValue(1.0f);
        active.SetValue(false);
        throw;
    }
    progress.SetValue(1.0f);
    active.SetValue(false);
}

void Consumable::Timer::Restart(float due)
{
    // The running loop picks up the new values at its next step, so no second loop is needed. A 10
    // second timer restarted with 10 at 7 seconds falls from p = 0.7 to 0 and then runs 10 more.
    // An inactive timer is left untouched.
    if (!active.Value()) {
        return;
    }
    restartFrame = engine::Time::FrameCount();
    elapsed = 0.0f;
    dueTime = std::max(due, 0.0f);
}

// ---- helpers ------------------------------------------------------------------------

namespace {

// Destroys the effect's object, if it is still there.
void DestroyEffect(engine::Handle<engine::SceneObject>& effect)
{
    // Cleanup can run while the engine itself is going away, when there is no current engine to
    // destroy the object through. The handle is cleared in either case.
    if (engine::SceneObject* o = effect.Get(); o != nullptr && engine::Engine::Current() != nullptr) {
        engine::Destroy(o);
    }
    effect = nullptr;
}

// Runs `cleanup` when the routine holding it ends in any way: normally, by
// cancellation, or destroyed at its wait when the engine goes.
struct AtExit {
    // Called from a destructor, so it must not throw: an exception leaving it would terminate the
    // program.
    std::function<void()> cleanup;
    ~AtExit()
    {
        if (cleanup) {
            cleanup();
        }
    }
};

} // namespace

// ---- magnet -------------------------------------------------------------------------

engine::ReactiveProperty<bool>& Magnet::IsActive() { return m_timer ? m_timer->active : m_idleActive; }
// Before Use there is no timer and the idle property is returned; afterwards it is the one on the
// runner's shared timer. A subscription made before Use would therefore watch the wrong property.
engine::ReactiveProperty<float>& Magnet::Progress() { return m_timer ? m_timer->progress : m_idleProgress; }

// The settings are written to the runner's timer even while a magnet is running. The new box size
// and attraction then act from the next step and the duration through Restart, but the particle
// template is read only when a fresh routine starts.
void Magnet::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    m_timer = controller.Powerups().magnet;
    auto& t = *m_timer;
    t.target = controller.characterOffset;
    t.duration = duration;
    t.halfExtents = halfExtents;
    t.attraction = attraction;
    t.particleTemplate = particleTemplate;
    MagnetTimer::Start(m_timer, controller, token).Forget();
}

engine::Task<void> Magnet::MagnetTimer::Start(std::shared_ptr<MagnetTimer> self, CharacterInputController& controller,
                                              engine::CancellationToken token)
{
    // The routine holds the timer through self, and its locals are destroyed before its
    // parameters, so t is still valid when the cleanup below runs.
    MagnetTimer& t = *self;
    // A second magnet extends the first instead of adding a routine: the one already running
    // continues with the full new duration, and this one ends.
    if (t.active.Value()) {
        t.Restart(t.duration);
        co_return;
    }
    engine::Subscription entries;
    // A note that touches the note box is dropped from the carried list, so the magnet stops
    // pulling it. This also lets the routine end, because after its time is up it waits for that
    // list to empty.
    if (auto* box = controller.NoteCollider()) {
        entries = box->OnEnter().Subscribe([&t](engine::physics::BoxCollider* const& other) {
            if (other != nullptr && other->GetSceneObject().Layer() == CharacterInputController::Layer::Note) {
                std::erase_if(t.lastNotes, [other](const auto& h) { return h.Get() == &other->GetSceneObject(); });
            }
        });
    }
    if (!t.particleTemplate.empty()) {
        if (engine::SceneObject* target = t.target.Get()) {
            t.particle = engine::Instantiate(t.particleTemplate, &target->GetTransform());
        }
    }
    // Set up before the wait so that cancellation passes through it too. The timer outlives the
    // routine, so the note lists and the effect must be emptied for the next magnet.
    AtExit end{[&t, entries]() mutable {
        entries.Dispose();
        t.lastNotes.clear();
        t.notes.clear();
        DestroyEffect(t.particle);
        // A routine destroyed at its wait never reaches the loop's own end.
        t.progress.SetValue(1.0f);
        t.active.SetValue(false);
    }};
    co_await t.StartAsync(t.duration, engine::FramePoint::AfterUpdate, token);
}

bool Magnet::MagnetTimer::Update(float p)
{
    engine::SceneObject* t = target.Get();
    // Notes still on their way from the last step are carried over first; those destroyed or
    // deactivated since then drop out here.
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
    // New notes are caught only while time remains. After that, the step just brings in those
    // already being pulled.
    if (p < 1.0f) {
        // The overlap test must see transforms moved earlier in this frame, not the positions
        // physics last knew.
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
            // A carried note usually still lies inside the box; without this check it would be
            // listed twice and moved twice in one step.
            if (std::none_of(notes.begin(), notes.end(), [&o](const auto& h) { return h.Get() == &o; })) {
                notes.emplace_back(&o);
            }
        }
    }
    // Chosen so that a note at the box's front edge covers the share `attraction` of its remaining
    // way per step. An attraction of 0.1 gives k = 9; 1 or more gives 0, which moves notes onto
    // the target at once; very small values stop at 1000.
    const float k = std::clamp(1.0f / attraction - 1.0f, 0.0f, 1000.0f);
    for (auto& h : notes) {
        engine::SceneObject* o = h.Get();
        if (o == nullptr) {
            continue;
        }
        auto& tr = o->GetTransform();
        const Vector3 pos = tr.Position();
        const float dz = std::max(pos.z - at.z, 0.0f);
        // The share grows as the note comes nearer along z. With k = 9 and a half depth of 10, a
        // note 10 ahead moves by 0.1 of the way and one 5 ahead by about 0.18. Level with the
        // target or behind it, dz is 0 and the note lands exactly on it.
        const float s = std::clamp(1.0f / (k * dz / halfExtents.z + 1.0f), 0.0f, 1.0f);
        tr.SetPosition(pos + (at - pos) * s);
        // A share of 1 has put the note on the target, so it needs no further pull.
        if (s < 1.0f) {
            lastNotes.push_back(h);
        }
    }
    notes.clear();
    return p < 1.0f || !lastNotes.empty();
}

// ---- barrier ------------------------------------------------------------------------

engine::ReactiveProperty<bool>& Barrier::IsActive() { return m_timer ? m_timer->active : m_idleActive; }
engine::ReactiveProperty<float>& Barrier::Progress() { return m_timer ? m_timer->progress : m_idleProgress; }

void Barrier::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    m_timer = controller.Powerups().barrier;
    if (m_timer->active.Value()) {
        // A second barrier during a barrier adds nothing, and leaves the
        // running one's settings alone.
        return;
    }
    auto& t = *m_timer;
    // Copied into the timer because the routine reads its settings from there and does not refer
    // back to this component.
    t.life = life;
    t.particleTemplates = particleTemplates;
    t.breakParticleTemplate = breakParticleTemplate;
    t.breakCue = breakCue;
    BarrierTimer::Start(m_timer, controller, token).Forget();
}

void Barrier::BarrierTimer::ShowPips(bool on)
{
    // The count is one-based: with 3 lives left, the pip at index 2 is switched. A count of zero
    // or less, or one beyond the list, switches nothing.
    if (count >= 1 && static_cast<size_t>(count) <= particles.size()) {
        if (engine::SceneObject* o = particles[static_cast<size_t>(count - 1)].Get()) {
            o->SetActive(on);
        }
    }
}

engine::Task<void> Barrier::BarrierTimer::Start(std::shared_ptr<BarrierTimer> self, CharacterInputController& c,
                                                engine::CancellationToken token)
{
    BarrierTimer& t = *self;
    if (t.active.Value()) {
        co_return;
    }
    engine::Subscription hits = c.onHit.Subscribe([&t](const int& damage) { t.OnHit(damage); });
    t.controller = &c;
    engine::Transform* offset = c.CharacterOffset();
    for (const std::string& name : t.particleTemplates) {
        engine::SceneObject* pip = name.empty() ? nullptr : engine::Instantiate(name, offset);
        if (pip != nullptr) {
            pip->SetActive(false);
        }
        // Empty names still take a slot, so that a pip's index stays tied to its life count.
        t.particles.emplace_back(pip);
    }
    if (!t.breakParticleTemplate.empty()) {
        t.breakParticle = engine::Instantiate(t.breakParticleTemplate, offset);
        if (auto* ps = t.breakParticle ? t.breakParticle->GetComponent<engine::ParticleSystem>() : nullptr) {
            // The break effect is made in advance and held stopped until a hit plays it.
            ps->Stop();
        }
    }
    c.Life += t.life;
    t.count = t.life;
    t.ShowPips(true);
    AtExit end{[&t, hits]() mutable {
        hits.Dispose();
        for (auto& pip : t.particles) {
            DestroyEffect(pip);
        }
        // Left in place, the old entries would come before the next barrier's pips and ShowPips
        // would pick the wrong ones.
        t.particles.clear();
        DestroyEffect(t.breakParticle);
        t.controller = nullptr;
        t.progress.SetValue(1.0f);
        t.active.SetValue(false);
    }};
    // Dividing by an infinite due time leaves p at 0, so time never ends a barrier; it stops when
    // Update returns false or the token is cancelled.
    co_await t.StartAsync(std::numeric_limits<float>::infinity(), engine::FramePoint::Update, token);
}

void Barrier::BarrierTimer::OnHit(int damage)
{
    if (damage < 1) {
        return;
    }
    // The old pip must be hidden before the count changes, since ShowPips finds it by the count.
    // With 2 left, a damage of 1 hides index 1 and shows index 0; a damage of 3 gives -1 and shows
    // none.
    ShowPips(false);
    if (auto* ps = breakParticle ? breakParticle->GetComponent<engine::ParticleSystem>() : nullptr) {
        ps->Play();
    }
    if (auto* c = controller.Get()) {
        c->PlayCue(CharacterInputController::itemSheet, breakCue);
    }
    count -= damage;
    ShowPips(true);
}

// ---- big jump -----------------------------------------------------------------------

// Never active: a big jump has no end cue and no gauge.
engine::ReactiveProperty<bool>& BigJump::IsActive() { return m_idleActive; }
engine::ReactiveProperty<float>& BigJump::Progress() { return m_idleProgress; }

void BigJump::Use(CharacterInputController& controller, engine::CancellationToken token)
{
    (void)token;
    // The multiplier is raised only around the forced jump, so that later jumps do not inherit it.
    // No routine is started, which is why the token goes unused.
    controller.SetJumpMultiplier(multiplier);
    controller.ForceJump();
    controller.SetJumpMultiplier(1.0f);
}

// ---- chosen items ---------------------------------------------------------------------

std::pair<int, int> Consumables::GetKey(const Entry& entry)
{
    // The pair (0, 0) means "no key": other kinds stay out of the table and cannot be found by
    // TryGet.
    return entry.kind == "Barrier" ? std::make_pair(kBarrierUseType, entry.life) : std::make_pair(0, 0);
}

bool Consumables::ToDictionary(std::string& error)
{
    m_table.clear();
    // Set even if the build fails, so TryGet does not try again; it then finds an empty table.
    // Entries changed later need another call of this method.
    m_built = true;
    for (const Entry& e : consumables) {
        const auto key = GetKey(e);
        if (key == std::make_pair(0, 0)) {
            continue;
        }
        // Each remaining life needs its own pip for ShowPips, so a barrier with life 3 and 2 pips
        // is refused.
        if (e.life < 1 || e.life > e.pipEffects) {
            error = "barrier \"" + e.templateName + "\" has life " + std::to_string(e.life) + " but " +
                std::to_string(e.pipEffects) + " pip effect(s); its life must lie between 1 and that";
            m_table.clear();
            return false;
        }
        // A refused emplace keeps the earlier entry, which is how the message can name both
        // barriers.
        if (!m_table.emplace(key, e.templateName).second) {
            error = "barriers \"" + m_table[key] + "\" and \"" + e.templateName + "\" share the key (3, " +
                std::to_string(e.life) + "); each barrier life may appear once";
            m_table.clear();
            return false;
        }
    }
    return true;
}

bool Consumables::TryGet(int useType, int gain, std::string& templateName)
{
    if (!m_built) {
        std::string ignored;
        ToDictionary(ignored);
    }
    // When nothing matches, templateName is left as the caller passed it.
    const auto it = m_table.find({useType, gain});
    if (it == m_table.end()) {
        return false;
    }
    templateName = it->second;
    return true;
}

Consumables& RunConsumables()
{
    static Consumables table;
    return table;
}

bool RegisterPowerups(engine::Engine& eng, const nlohmann::json& doc, Consumables& table, std::string& error)
{
    using nlohmann::json;
    try {
        for (const json& e : doc.value("effects", json::array())) {
            const std::string address = e.at("address").get<std::string>();
            const float duration = e.value("duration", 1.0f);
            const bool loop = e.value("loop", false);
            // The lambda takes copies because it can run long after the JSON document is gone.
            eng.RegisterTemplate(address, [duration, loop](engine::SceneObject& root) {
                auto* ps = root.AddComponent<engine::ParticleSystem>();
                ps->Main().duration = duration;
                ps->Main().loop = loop;
            });
        }
        // Entries are gathered in a local table, so a failure leaves the caller's table as it was.
        // Templates registered before the failure stay registered.
        Consumables made;
        for (const json& p : doc.value("powerups", json::array())) {
            const std::string address = p.at("address").get<std::string>();
            const std::string kind = p.at("kind").get<std::string>();
            const std::string effect = p.value("effect", std::string());
            Consumables::Entry entry{address, kind, 0, 0};
            if (kind == "Magnet") {
                const float duration = p.value("duration", 15.0f);
                const std::string particle = p.value("particle", std::string());
                eng.RegisterTemplate(address, [effect, duration, particle](engine::SceneObject& root) {
                    auto* m = root.AddComponent<Magnet>();
                    m->powerupParticleTemplate = effect;
                    m->duration = duration;
                    m->particleTemplate = particle;
                });
            } else if (kind == "Barrier") {
                entry.life = p.value("life", 1);
                const auto pips = p.value("pips", std::vector<std::string>{});
                entry.pipEffects = static_cast<int>(pips.size());
                const int life = entry.life;
                const std::string breakEffect = p.value("break", std::string());
                eng.RegisterTemplate(address, [effect, life, pips, breakEffect](engine::SceneObject& root) {
                    auto* b = root.AddComponent<Barrier>();
                    b->powerupParticleTemplate = effect;
                    b->life = life;
                    b->particleTemplates = pips;
                    b->breakParticleTemplate = breakEffect;
                });
            } else if (kind == "BigJump") {
                eng.RegisterTemplate(address, [effect](engine::SceneObject& root) {
                    root.AddComponent<BigJump>()->powerupParticleTemplate = effect;
                });
            } else {
                error = "power-up '" + address + "' has the unknown kind '" + kind + "' (Magnet, Barrier, BigJump)";
                return false;
            }
            made.consumables.push_back(entry);
        }
        if (!made.ToDictionary(error)) {
            return false;
        }
        table = std::move(made);
    } catch (const nlohmann::json::exception& e) {
        // Missing required keys and values of the wrong type end up here, since the JSON library
        // reports both by throwing.
        error = std::string("malformed power-ups: ") + e.what();
        return false;
    }
    return true;
}

int AddChosenItems(CharacterInputController& controller, Consumables& table, const std::vector<int>& itemIds,
                   const std::function<const GameItemDataRow*(int)>& lookup)
{
    int added = 0;
    for (const int id : itemIds) {
        // An empty lookup falls back to the database. The row's SubCategory and Gain form the
        // table key, so a barrier item with Gain 2 selects the barrier of life 2. Unknown ids and
        // items without a match are skipped, and a repeated id is added again.
        const GameItemDataRow* row = lookup ? lookup(id) : TrellDatabase::GetGameItemData(id);
        std::string name;
        if (row != nullptr && table.TryGet(row->SubCategory, row->Gain, name)) {
            controller.Inventory().push_back(name);
            ++added;
        }
    }
    return added;
}

} // namespace Trell

// ---- the runner's use -----------------------------------------------------------------

void CharacterInputController::UseConsumable(Trell::Consumable& consumable)
{
    // Use or a subscriber of onUseConsumable may destroy the power-up, so the handle is checked
    // before it is touched again.
    engine::Handle<Trell::Consumable> handle(&consumable);
    if (!consumable.powerupParticleTemplate.empty()) {
        // An effect stays until the next power-up with an effect replaces it.
        if (engine::SceneObject* old = powerupParticle.Get()) {
            engine::Destroy(old);
        }
        powerupParticle = engine::Instantiate(consumable.powerupParticleTemplate, CharacterOffset());
    }
    PlayCue(itemSheet, consumable.powerupCue);
    // One source serves the power-ups used while it exists, so cancelling it reaches all their
    // routines.
    if (!consumableTokenSource) {
        consumableTokenSource = std::make_unique<engine::CancellationTokenSource>();
    }
    // Must come before the activity check below, because Use is what attaches a magnet or barrier
    // to its timer.
    consumable.Use(*this, consumableTokenSource->Token());
    onUseConsumable.OnNext(&consumable);
    if (handle && !consumable.powerupEndCue.empty() && consumable.IsActive().Value()) {
        // The end cue plays at the next change of the power-up's activity.
        auto fired = std::make_shared<bool>(false);
        const std::string cue = consumable.powerupEndCue;
        // The property belongs to a timer that later power-ups use again, and the subscription
        // stays in the list. The shared flag keeps this cue from playing again when they start or
        // end. The cue is copied because the power-up may be gone by then.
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
