// The animator's advancing (see animator.h): a layer's time, its
// transitions, the events and curves of the passes it makes.
//
// Section: 9. advancing.
#include "platform/animation/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/animation/animator_parts.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace engine {

using animator_parts::kMaxPassesPerUpdate;

// ===========================================================================
// 9. advancing
// ===========================================================================

void Animator::FrameUpdate()
{
    // Both deltas come as floats and are widened to double before m_speed scales them, so the
    // layers add up their times in double.
    const float delta = m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                         : Time::DeltaTime();
    Advance(static_cast<double>(delta) * m_speed);
}

void Animator::Update(float deltaSeconds) { Advance(static_cast<double>(deltaSeconds) * m_speed); }

// True once a callback has made the rest of the update stale: another controller, a destroyed
// animator, one switched off during the update, a removed layer, or a layer whose epoch has moved
// on. An animator that was already inactive when the update began is not stopped for being
// inactive, so Update can still drive it. The layer bound is tested before m_layers is indexed.
bool Animator::Interrupted(const AdvanceContext& ctx, int layer) const
{
    return ctx.generation != m_controllerGeneration || !IsAlive() || (ctx.startedActive && !IsActiveAndEnabled()) ||
        layer >= LayerCount() || m_layers[static_cast<size_t>(layer)].epoch != ctx.epoch;
}

void Animator::Advance(double delta)
{
    if (!m_resolved) {
        return;
    }
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative steps. A negative m_speed therefore holds the animation still and does not play it
    // backwards.
    if (!(delta >= 0.0)) {
        delta = 0.0;
    }
    // Held here, so a callback that replaces the controller cannot free what
    // this update is reading.
    const std::shared_ptr<const Resolved> resolved = m_resolved;
    // The epoch of 0 is only a filler: AdvanceLayer sets it for each layer before anything
    // compares it.
    AdvanceContext ctx{*resolved, m_controllerGeneration, IsActiveAndEnabled(), 0};
    // Without a root-motion key in the first layer's states every root
    // sample is zero, and so is the update's move: nothing to read for it.
    const bool rootMotion = HasRootMotion();
    // Has to be read before the layers advance, since it gives the start of the root move.
    const AnimatorStateInfo before =
        rootMotion && LayerCount() > 0 ? GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
    // One index serves both m_layers and the resolved layers, so the loop stays within the shorter
    // of the two.
    const int layers = std::min(LayerCount(), static_cast<int>(resolved->layers.size()));
    for (int li = 0; li < layers; ++li) {
        AdvanceLayer(ctx, li, delta);
        // The epoch is left out of this test on purpose of scope: a callback that changes the
        // state of one layer ends that layer's step, and the layers after it still advance.
        // Returning here leaves m_deltaPosition as it was and skips the move callback.
        if (ctx.generation != m_controllerGeneration || !IsAlive() || (ctx.startedActive && !IsActiveAndEnabled())) {
            return;
        }
    }
    if (!rootMotion) {
        m_deltaPosition = Vector3::Zero();
    } else if (LayerCount() > 0) {
        const AnimatorStateInfo after = GetCurrentAnimatorStateInfo(0);
        // A state entered in this update moves from its own start.
        const Vector3 from = after.fullPathHash == before.fullPathHash
            ? RootAt(before.fullPathHash, before.normalizedTime)
            : RootAt(after.fullPathHash, 0.0f);
        m_deltaPosition = RootAt(after.fullPathHash, after.normalizedTime) - from;
    }
    if (m_onAnimatorMove) {
        // The copy is what runs, so the callback may assign m_onAnimatorMove without destroying
        // itself in the middle of the call.
        auto callback = m_onAnimatorMove;
        callback();
    }
}

namespace {

// Linear between keys and held past both ends; `none` where there are no keys.
template <class Key, class Value>
Value Interpolate(const std::vector<Key>& keys, float t, Value none)
{
    if (keys.empty()) {
        return none;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    // Keys must be in ascending time, as the first key at or after t ends the span. With keys 0.2
    // -> 1 and 0.6 -> 3, t = 0.3 gives u = 0.25 and the value 1.5. Where two keys share a time,
    // the earlier gives the value at that time and the later begins the next span.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * u;
        }
    }
    return keys.back().value;
}

float SampleKeys(const std::vector<CurveKey>& keys, float t) { return Interpolate(keys, t, 0.0f); }

Vector3 SampleKeys(const std::vector<CurveKey3>& keys, float t) { return Interpolate(keys, t, Vector3::Zero()); }

// The time within one pass: a looping state wraps, one that does not holds
// at its end.
float PassTime(const AnimatorState& s, float normalizedTime)
{
    if (s.loop) {
        // 2.25 becomes 0.25, and exactly 1.0 becomes 0.0, so the end of a pass reads as the start
        // of the next.
        return normalizedTime - std::floor(normalizedTime);
    }
    return std::clamp(normalizedTime, 0.0f, 1.0f);
}

} // namespace

// Finds a state of the first layer by hash, or returns null. The result points into the
// controller's own array and lasts no longer than that array. Although const, this writes
// m_foundStates and m_nextFound when a search succeeds; a hash that matches nothing is not
// remembered and is searched for again each time.
const AnimatorState* Animator::AuthoredState(int32_t fullPathHash) const
{
    if (!m_controller || m_controller->Layers().empty()) {
        return nullptr;
    }
    const auto& layer = m_controller->Layers().front();
    // (A controller's states are not renamed while it plays: the name's
    // length is checked all the same.)
    for (const FoundState& f : m_foundStates) {
        // The generation, array address and count are compared before f.state is followed, because
        // the remembered pointer means something only while the same array is in place.
        if (f.state != nullptr && f.hash == fullPathHash && f.generation == m_controllerGeneration &&
            f.states == layer.states.data() && f.count == layer.states.size() && f.state->name.size() == f.nameSize) {
            return f.state;
        }
    }
    // The hash of "<layer>.<state>", carried on from the layer's part (the
    // hash reads one character after another), without making the string.
    auto extend = [](uint32_t hash, std::string_view more) {
        for (const char c : more) {
            // These are the steps of 32-bit FNV-1a: xor first, then multiply, with unsigned
            // overflow wrapping. The cast keeps a char above 127 from being sign-extended into the
            // upper bits.
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return hash;
    };
    const uint32_t layerPart = extend(extend(2166136261u, layer.name), ".");
    for (const auto& s : layer.states) {
        // Either the full path or the bare state name matches, and the first state in order wins.
        if (static_cast<int32_t>(extend(layerPart, s.name)) == fullPathHash || StringToHash(s.name) == fullPathHash) {
            m_foundStates[m_nextFound] = {m_controllerGeneration, layer.states.data(), layer.states.size(),
                                          fullPathHash,           s.name.size(),       &s};
            // Entries are replaced in turn, so the oldest one found goes first.
            m_nextFound = static_cast<uint8_t>((m_nextFound + 1) % m_foundStates.size());
            return &s;
        }
    }
    return nullptr;
}

bool Animator::HasRootMotion() const
{
    if (!m_controller || m_controller->Layers().empty()) {
        return false;
    }
    const auto& states = m_controller->Layers().front().states;
    return std::any_of(states.begin(), states.end(), [](const AnimatorState& s) { return !s.rootMotion.empty(); });
}

// An unknown state and a state without root keys both give zero.
Vector3 Animator::RootAt(int32_t fullPathHash, float normalizedTime) const
{
    const AnimatorState* s = AuthoredState(fullPathHash);
    return s != nullptr ? SampleKeys(s->rootMotion, PassTime(*s, normalizedTime)) : Vector3::Zero();
}

// Returns 0 when there is no layer, state, curve for the bone or key, which a caller cannot tell
// from a real height of 0.
float Animator::GetBoneHeight(std::string_view bone) const
{
    if (LayerCount() == 0) {
        return 0.0f;
    }
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(0);
    const AnimatorState* s = AuthoredState(info.fullPathHash);
    if (s == nullptr) {
        return 0.0f;
    }
    for (const auto& curve : s->boneHeights) {
        if (curve.bone == bone) {
            return SampleKeys(curve.keys, PassTime(*s, info.normalizedTime));
        }
    }
    return 0.0f;
}

// Moves the slot's time on and returns the interval covered, which FireEvents and the exit-time
// tests then read. Times are in passes: a step of 0.5 in a state of length 2 adds 0.25. The slot
// must hold a state; AdvanceLayer checks that its index is not negative.
Animator::StepResult Animator::StepSlot(const AdvanceContext& ctx, int layer, Slot& slot, double delta) const
{
    const Resolved::State& s = ctx.resolved.layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    StepResult r{slot.state, slot.time, slot.time, slot.fresh};
    if (s.speedParameter != 0) {
        for (const auto& p : m_parameters) {
            if (p.hash == s.speedParameter && p.type == AnimatorParameterType::Float) {
                // A negative parameter counts as 0 and pauses the state. If no Float parameter has
                // this hash, the step keeps its full size.
                delta *= static_cast<double>(std::max(p.floatValue, 0.0f));
                break;
            }
        }
    }
    if (s.length > 0.0) {
        slot.time += delta / s.length;
    } else if (delta > 0.0 && slot.time < 1.0) {
        slot.time = 1.0; // nothing to play: the end is reached at once
    }
    // Cleared only after r has taken its copy, so just the first step of a slot includes its
    // starting time.
    slot.fresh = false;
    r.now = slot.time;
    return r;
}

// Fires the events within the step and returns false if a receiver interrupted the layer, in which
// case the caller must stop at once.
bool Animator::FireEvents(AdvanceContext& ctx, int layer, const StepResult& step)
{
    const Resolved::State& s = ctx.resolved.layers[static_cast<size_t>(layer)].states[static_cast<size_t>(step.state)];
    if (s.events.empty()) {
        return true;
    }
    // The start is excluded and the end included, so an event exactly where two steps meet fires
    // once. A fresh slot includes its start, or an event at the entry time would be missed.
    auto due = [&](double at) { return (step.fresh ? at >= step.prev : at > step.prev) && at <= step.now; };
    // The events due, in one stack every update shares (a receiver may
    // advance another animator, whose part goes above this one's and is
    // given back before this one goes on): nothing is allocated once it has
    // grown.
    static std::vector<const AnimationEvent*> stack = [] {
        std::vector<const AnimationEvent*> room;
        room.reserve(32);
        return room;
    }();
    struct Part {
        std::vector<const AnimationEvent*>& stack;
        size_t base;
        // Runs on every way out, exceptions included, and cuts the stack back to where this call
        // found it.
        ~Part() { stack.resize(base); }
    } firing{stack, stack.size()};
    if (!s.wraps) {
        for (const AnimationEvent& e : s.events) {
            if (due(e.normalizedTime)) {
                stack.push_back(&e);
            }
        }
    } else {
        double pass = std::floor(step.prev);
        const double lastPass = std::floor(step.now);
        // Bounds the work after a very long step: the earliest passes are dropped and the latest
        // kept.
        if (lastPass - pass > kMaxPassesPerUpdate) {
            pass = lastPass - kMaxPassesPerUpdate;
        }
        for (; pass <= lastPass; pass += 1.0) {
            for (const AnimationEvent& e : s.events) {
                // A step from 0.9 to 2.1 looks at passes 0, 1 and 2: an event at 0.0 fires for 1.0
                // and 2.0, and one at 0.5 fires only for 1.5.
                if (due(pass + e.normalizedTime)) {
                    stack.push_back(&e);
                }
            }
        }
    }
    // Goes by index because a nested update may grow the stack and move its storage. The nested
    // call restores the size before returning, so stack.size() is again the end of this call's
    // part.
    for (size_t i = firing.base; i < stack.size(); ++i) {
        Deliver(*stack[i], s.name);
        if (Interrupted(ctx, layer)) {
            return false;
        }
    }
    return true;
}

void Animator::Deliver(const AnimationEvent& event, const std::string& stateName)
{
    bool handled = false;
    // The receivers as the event came (a receiver may add components), in a
    // stack every delivery shares, as the events above.
    static std::vector<AnimationEventReceiver*> stack = [] {
        std::vector<AnimationEventReceiver*> room;
        room.reserve(32);
        return room;
    }();
    struct Part {
        std::vector<AnimationEventReceiver*>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } receivers{stack, stack.size()};
    for (const auto& c : GetSceneObject().Components()) {
        if (c->IsAlive()) {
            if (auto* receiver = detail::CastComponent<AnimationEventReceiver>(c.get())) {
                stack.push_back(receiver);
            }
        }
    }
    for (size_t i = receivers.base; i < stack.size(); ++i) {
        AnimationEventReceiver* receiver = stack[i];
        // An earlier receiver may have destroyed this one.
        const auto* component = dynamic_cast<const Component*>(receiver);
        if (component != nullptr && !component->IsAlive()) {
            continue;
        }
        try {
            // The call stands left of the ||, so later receivers still get an event that an
            // earlier one has handled.
            handled = receiver->OnAnimationEvent(event) || handled;
        } catch (const std::exception& e) {
            // A receiver that throws did exist, so the warning about a missing receiver must not
            // follow the error.
            handled = true;
            Log::Error("animation event '" + event.functionName + "' on '" + Name() + "' failed: " + e.what());
        }
    }
    if (!handled) {
        Log::Warning("animation event '" + event.functionName + "' of state '" + stateName + "' on '" + Name() +
                     "' has no receiver: add a component that derives from AnimationEventReceiver and handles "
                     "that name");
    }
}

// Steps the current state, then either carries on a running transition or looks for a new one.
// Events and behaviours can run outside code, so each is followed by an interruption check, and
// m_layers is indexed afresh instead of being held by reference across them.
void Animator::AdvanceLayer(AdvanceContext& ctx, int layer, double delta)
{
    const size_t index = static_cast<size_t>(layer);
    // Taken before any callback can run; a later difference shows that the layer was changed from
    // outside this step.
    ctx.epoch = m_layers[index].epoch;

    std::optional<StepResult> current;
    if (m_layers[index].current.state >= 0) {
        current = StepSlot(ctx, layer, m_layers[index].current, delta);
        if (!FireEvents(ctx, layer, *current)) {
            return;
        }
        RunBehaviours(layer, InfoOf(layer, m_layers[index].current), Hook::Update);
        if (Interrupted(ctx, layer)) {
            return;
        }
    }

    if (m_layers[index].inTransition) {
        if (m_layers[index].next.state >= 0) {
            const StepResult next = StepSlot(ctx, layer, m_layers[index].next, delta);
            if (!FireEvents(ctx, layer, next)) {
                return;
            }
            RunBehaviours(layer, InfoOf(layer, m_layers[index].next), Hook::Update);
            if (Interrupted(ctx, layer)) {
                return;
            }
        }
        LayerData& data = m_layers[index];
        // With a negative duration the elapsed time is not counted and the transition does not
        // complete here. The elapsed time grows by the layer's delta, without the states' speed
        // parameters.
        if (data.transitionDuration >= 0.0) {
            data.transitionElapsed += delta;
            if (data.transitionElapsed >= data.transitionDuration) {
                CompleteTransition(layer);
            }
        }
        // No new transition is looked for while one is running, nor in the update that completes
        // it.
        return;
    }
    if (!current) {
        return;
    }

    const Resolved::Layer& rl = ctx.resolved.layers[index];
    const Resolved::State& source = rl.states[static_cast<size_t>(current->state)];
    const Resolved::Transition* chosen = nullptr;
    // Any-state transitions come before the state's own, and within each list the first that
    // passes wins, so the order of the lists is their priority.
    for (const Resolved::Transition& t : rl.anyState) {
        if (!t.canTransitionToSelf && t.to == current->state) {
            continue;
        }
        if (Resolved::ExitTimeReached(t, source, *current) && Resolved::ConditionsHold(t, m_parameters)) {
            chosen = &t;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const Resolved::Transition& t : source.transitions) {
            if (Resolved::ExitTimeReached(t, source, *current) && Resolved::ConditionsHold(t, m_parameters)) {
                chosen = &t;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        return;
    }
    // Only the triggers of the chosen transition are used up; others that are set stay set for
    // later updates.
    for (const Resolved::Condition& c : chosen->conditions) {
        if (c.kind == AnimatorCondition::Kind::Trigger) {
            m_parameters[c.parameter].boolValue = false;
        }
    }
    // A duration of zero or less switches at once. Either way this function ends here, without
    // stepping the entered state by what is left of delta.
    if (chosen->duration > 0.0) {
        StartTimedTransition(layer, chosen->to, chosen->offset, chosen->duration, chosen->info);
    } else {
        JumpTo(layer, chosen->to, chosen->offset, false);
    }
}

} // namespace engine
