// The animator (see animator.h): its state behaviours, the controller as it
// plays it, the frame update's list, the component hooks and layers, and the
// reads and writes from outside. Behaviours, the controller's parameters and
// playing are in animator_playing.cpp; advancing in animator_advance.cpp.
//
// Sections: 1. state behaviours, 2. the resolved controller, 3. the frame
// update's list, 4. component hooks and layers, 5. reads and writes from
// outside.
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

using animator_parts::DeclarationFor;
using animator_parts::FormatTime;
using animator_parts::HashOrZero;
using animator_parts::kMaxPassesPerUpdate;
using animator_parts::TypeTestedBy;

// ===========================================================================
// 1. state behaviours
// ===========================================================================

StateMachineBehaviour::~StateMachineBehaviour() = default;
// The hooks do nothing by default, so a behaviour overrides just the ones it needs.
void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

// ===========================================================================
// 2. the resolved controller
// ===========================================================================

std::shared_ptr<const Animator::Resolved> Animator::Resolved::Build(const AnimatorController& controller,
                                                                    std::vector<ParameterValue>& parameters,
                                                                    const std::string& objectName)
{
    // Resolves in dependency order: parameters first, then for each layer its states, its default
    // state and its transitions. Conditions and transitions store indices into what was resolved
    // before them, so the filled `parameters` belongs to this result and must not be reordered or
    // paired with another one.
    auto out = std::make_shared<Resolved>();
    out->controllerName = controller.Name();
    const std::string where = "Animator on '" + objectName + "', controller '" + controller.Name() + "': ";

    parameters.clear();
    for (const AnimatorParameter& p : controller.Parameters()) {
        const int32_t hash = StringToHash(p.name);
        // Compares hashes rather than names because lookups go by hash too; each hash stays unique
        // in the list.
        const bool taken = std::any_of(parameters.begin(), parameters.end(),
                                       [hash](const ParameterValue& v) { return v.hash == hash; });
        if (taken) {
            Log::Warning(where + "parameter '" + p.name + "' is declared twice; the first declaration is used");
            continue;
        }
        ParameterValue& v = parameters.emplace_back();
        v.name = p.name;
        v.hash = hash;
        v.type = p.type;
        v.floatValue = p.defaultFloat;
        v.intValue = p.defaultInt;
        // A trigger starts unset whatever default was authored, so no transition can fire on it
        // before someone sets it.
        v.boolValue = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
    }
    // Answers an index, not a pointer, because a condition keeps it for later use against the
    // animator's parameter list.
    auto findParameter = [&](const std::string& name) -> std::optional<size_t> {
        const int32_t hash = StringToHash(name);
        for (size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].hash == hash) {
                return i;
            }
        }
        return std::nullopt;
    };

    for (const AnimatorController::Layer& authored : controller.Layers()) {
        // Every authored layer gets an entry, even one without usable states, so layer indices
        // here match the controller's.
        Layer& layer = out->layers.emplace_back();
        layer.name = authored.name;
        const std::string inLayer = where + "layer '" + authored.name + "': ";

        for (const AnimatorState& s : authored.states) {
            // Transitions use this name as a source to mean "from any state", so a real state of
            // that name could not be told apart from it.
            if (s.name == AnimatorController::kAnyState) {
                Log::Warning(inLayer + "a state may not be called '" + std::string(AnimatorController::kAnyState) +
                             "' (that name starts any-state transitions); rename it. It is left out");
                continue;
            }
            const int32_t shortHash = StringToHash(s.name);
            const bool taken = std::any_of(layer.states.begin(), layer.states.end(),
                                           [shortHash](const State& st) { return st.shortNameHash == shortHash; });
            if (taken) {
                Log::Warning(inLayer + "state '" + s.name + "' exists twice; the first one is used");
                continue;
            }
            State& state = layer.states.emplace_back();
            state.name = s.name;
            state.shortNameHash = shortHash;
            state.fullPathHash = StringToHash(authored.name + "." + s.name);
            state.tagHash = HashOrZero(s.tag);
            state.length = s.length;
            // 0 marks a state without a speed parameter. Hashing the empty name would not do,
            // since that gives the offset basis and not 0.
            state.speedParameter = s.speedParameter.empty() ? 0 : StringToHash(s.speedParameter);
            // Written as a negated comparison so that a NaN length, for which every comparison is
            // false, is caught along with negative ones.
            if (!(s.length >= 0.0f)) {
                Log::Warning(inLayer + "state '" + s.name + "' has a length below 0; it plays as 0 s");
                state.length = 0.0;
            }
            state.loop = s.loop;
            // A looping state of length 0 has no pass to come round, so it does not wrap; `loop`
            // still keeps the authored flag, which is what InfoOf reports.
            state.wraps = s.loop && state.length > 0.0;
            state.events = s.events;
            for (AnimationEvent& e : state.events) {
                // The negated test catches NaN as well. A time of 1.3 moves to 1, while -0.2 and
                // NaN both move to 0.
                if (!(e.normalizedTime >= 0.0f && e.normalizedTime <= 1.0f)) {
                    const float clamped = e.normalizedTime > 1.0f ? 1.0f : 0.0f;
                    Log::Warning(inLayer + "event '" + e.functionName + "' of state '" + s.name +
                                 "' lies outside one pass (normalised time " + FormatTime(e.normalizedTime) +
                                 "); it is moved to " + FormatTime(clamped));
                    e.normalizedTime = clamped;
                }
            }
            // The sort must be stable: events at the same time keep the order in which they were
            // authored.
            std::stable_sort(
                state.events.begin(), state.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.normalizedTime < b.normalizedTime; });
        }
        // Searches the states kept above, so a name that was left out answers -1 just like one
        // that was never authored.
        auto findState = [&](const std::string& name) -> int {
            for (size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == name) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };

        if (!layer.states.empty()) {
            layer.defaultState = 0;
            // An empty default name is accepted without a warning and means the first kept state;
            // a name that cannot be found falls back to the same state.
            if (!authored.defaultState.empty()) {
                const int named = findState(authored.defaultState);
                if (named < 0) {
                    Log::Warning(inLayer + "default state '" + authored.defaultState +
                                 "' does not exist; the first state, '" + layer.states[0].name + "', is used");
                } else {
                    layer.defaultState = named;
                }
            }
        }

        // Runs after all states of the layer are in place, so a transition may name a state that
        // is authored later than its source.
        for (const AnimatorTransition& t : authored.transitions) {
            const bool fromAny = t.from == AnimatorController::kAnyState;
            const std::string label = inLayer + "transition '" + t.from + " -> " + t.to + "': ";
            const int from = fromAny ? -1 : findState(t.from);
            if (!fromAny && from < 0) {
                Log::Warning(label + "source state '" + t.from + "' does not exist; the transition is left out");
                continue;
            }
            const int to = findState(t.to);
            if (to < 0) {
                Log::Warning(label + "destination state '" + t.to + "' does not exist; the transition is left out");
                continue;
            }
            // ConditionsHold answers true for an empty list and ExitTimeReached answers true
            // without an exit time, so such a transition would hold on every try.
            if (t.conditions.empty() && !t.hasExitTime) {
                Log::Warning(label +
                             "has neither a condition nor an exit time, so it would be taken at once "
                             "and forever; give it one. It is left out");
                continue;
            }
            // Built on the side and moved into the layer only when every condition resolved; a
            // transition with one bad condition is dropped whole, because keeping the rest would
            // make it easier to take than authored.
            Transition r;
            r.to = to;
            bool ok = true;
            for (const AnimatorCondition& c : t.conditions) {
                const std::optional<size_t> index = findParameter(c.parameter);
                const AnimatorParameterType wanted = TypeTestedBy(c.kind);
                if (!index) {
                    Log::Warning(label + "its condition tests '" + c.parameter +
                                 "', which the controller does not declare; declare it with " + DeclarationFor(wanted) +
                                 ". The transition is left out");
                    ok = false;
                    break;
                }
                // Checking the type here lets ConditionsHold read the value field that belongs to
                // the condition's kind without testing it again.
                if (parameters[*index].type != wanted) {
                    Log::Warning(label + "its " + ToString(wanted) + " condition tests '" + c.parameter +
                                 "', which is of type " + ToString(parameters[*index].type) +
                                 "; use the condition of that type. The transition is left out");
                    ok = false;
                    break;
                }
                Condition& rc = r.conditions.emplace_back();
                rc.kind = c.kind;
                rc.parameter = *index;
                rc.boolValue = c.boolValue;
                rc.intCompare = c.intCompare;
                rc.intValue = c.intValue;
                rc.floatCompare = c.floatCompare;
                rc.floatValue = c.floatValue;
            }
            if (!ok) {
                continue;
            }
            r.hasExitTime = t.hasExitTime;
            // Negative values become 0. With 0.0 as the first argument std::max also answers 0 for
            // NaN, so the argument order matters.
            r.exitTime = std::max(0.0, static_cast<double>(t.exitTime));
            r.duration = std::max(0.0, static_cast<double>(t.duration));
            r.offset = std::max(0.0, static_cast<double>(t.offset));
            r.canTransitionToSelf = t.canTransitionToSelf;
            // For a layer "Base Layer", Idle to Run hashes "Base Layer.Idle -> Base Layer.Run";
            // the any-state source has no layer prefix, since it names no state of the layer.
            const std::string sourcePath = fromAny ? std::string(AnimatorController::kAnyState)
                                                   : authored.name + "." + t.from;
            r.info.fullPathHash = StringToHash(sourcePath + " -> " + authored.name + "." + t.to);
            r.info.nameHash = StringToHash(t.from + " -> " + t.to);
            r.info.userNameHash = HashOrZero(t.name);
            // Any-state transitions are stored once on the layer instead of being copied to each
            // state. Both lists keep the authored order, which decides between transitions that
            // hold at the same time.
            if (fromAny) {
                layer.anyState.push_back(std::move(r));
            } else {
                layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(r));
            }
        }
    }
    return out;
}

// Answers whether the step from `prev` to `now` satisfies the transition's exit time; a transition
// without one is never held back here.
bool Animator::Resolved::ExitTimeReached(const Transition& t, const State& source, const StepResult& step)
{
    if (!t.hasExitTime) {
        return true;
    }
    // Here the exit time is compared with the total time, so once reached it stays reached. An
    // exit time of 2.5 on a looping state holds from the middle of the third pass onwards.
    if (!source.wraps || t.exitTime >= 1.0) {
        return step.now >= t.exitTime;
    }
    // An exit time inside a looping state's pass comes round once per pass.
    double pass = std::floor(step.prev);
    // After a very long step the search starts at a later pass, which bounds the number of rounds
    // below however large the step was.
    if (std::floor(step.now) - pass > kMaxPassesPerUpdate) {
        pass = std::floor(step.now) - kMaxPassesPerUpdate;
    }
    // With exit time 0.75, a step from 1.6 to 1.8 starts at pass 1 and finds 1.75 inside, so it
    // holds. A step from 1.8 to 2.1 tries 1.75 and 2.75, finds both outside, and fails.
    for (; pass <= step.now; pass += 1.0) {
        const double at = pass + t.exitTime;
        // The lower bound is left out normally, because the step that ended there has already
        // counted it. A freshly entered state had no such step, so an exit time exactly at its
        // entry time counts.
        if ((step.fresh ? at >= step.prev : at > step.prev) && at <= step.now) {
            return true;
        }
    }
    return false;
}

// All conditions must hold, and the first that fails ends the test. Parameter indices are used
// unchecked, so `parameters` has to be the list filled by the Build that made this transition.
bool Animator::Resolved::ConditionsHold(const Transition& t, const std::vector<ParameterValue>& parameters)
{
    for (const Condition& c : t.conditions) {
        const ParameterValue& p = parameters[c.parameter];
        bool holds = false;
        switch (c.kind) {
        // Only reads the trigger. Testing does not consume it, so a transition that fails on
        // another condition leaves it set.
        case AnimatorCondition::Kind::Trigger: holds = p.boolValue; break;
        case AnimatorCondition::Kind::Bool: holds = p.boolValue == c.boolValue; break;
        case AnimatorCondition::Kind::Int:
            switch (c.intCompare) {
            case IntCompare::Greater: holds = p.intValue > c.intValue; break;
            case IntCompare::Less: holds = p.intValue < c.intValue; break;
            case IntCompare::Equals: holds = p.intValue == c.intValue; break;
            case IntCompare::NotEqual: holds = p.intValue != c.intValue; break;
            }
            break;
        case AnimatorCondition::Kind::Float:
            // Both comparisons are strict: a value of 1.0 tested against 1.0 is neither greater
            // nor less, so the condition fails either way.
            holds = c.floatCompare == FloatCompare::Greater ? p.floatValue > c.floatValue : p.floatValue < c.floatValue;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// ===========================================================================
// 3. the frame update's list
// ===========================================================================

// Every enabled, active animator, in the order they were enabled, and the one
// Animation system that advances them. The system is added with the first
// animator and removed with the last: an engine without animators carries no
// system at all. An animator leaves the list in OnDisable, which the engine
// runs before it frees a component, and in its destructor as a backstop.
struct AnimatorRegistry {
    std::vector<Animator*> live; // null: left during an update pass
    // Counts the animators in `live` without its null entries, so during a pass it can be smaller
    // than the list's size.
    int count = 0;
    // True while UpdateAll walks the list; Remove then leaves a gap instead of shifting the
    // entries.
    bool updating = false;
    // The engine that `systemId` was issued by; the two are set and cleared together.
    Engine* engine = nullptr;
    // 0 means that no system is installed.
    uint64_t systemId = 0;

    static AnimatorRegistry& Get()
    {
        static AnimatorRegistry registry;
        return registry;
    }

    void Add(Animator* animator)
    {
        // A second Add of the same animator changes nothing, so it is advanced once per frame and
        // `count` stays equal to the entries.
        if (std::find(live.begin(), live.end(), animator) != live.end()) {
            return;
        }
        live.push_back(animator);
        ++count;
        // Without a current engine the animator is still listed and `systemId` stays 0, so the
        // next Add of a new animator tries again.
        if (systemId == 0) {
            if (Engine* e = Engine::Current()) {
                engine = e;
                systemId = e->AddSystem(SystemPhase::Animation, [] { Get().UpdateAll(); });
            }
        }
    }

    void Remove(Animator* animator)
    {
        // Both OnDisable and the destructor come here; whichever is second finds no entry and
        // returns before `count` could drop twice.
        auto it = std::find(live.begin(), live.end(), animator);
        if (it == live.end()) {
            return;
        }
        // The count falls at once, even during a pass. If the second of three animators is
        // disabled by the first one's update, `count` is 2 while the list still has three entries,
        // one of them null. Enabled again in the same pass, it is appended as a new entry.
        --count;
        if (updating) {
            *it = nullptr; // the pass walks the list by index
            return;
        }
        live.erase(it);
        if (count == 0) {
            DropSystem();
        }
    }

    void DropSystem()
    {
        // The engine runs its components' disable hooks while it is still
        // current, also when it is being destroyed.
        if (systemId != 0 && engine != nullptr && engine == Engine::Current()) {
            engine->RemoveSystem(systemId);
        }
        // Clearing the id lets the next Add install a system again, possibly in another engine.
        systemId = 0;
        engine = nullptr;
    }

    void UpdateAll()
    {
        // The clean-up sits in a destructor so that it also runs when an update throws. Otherwise
        // `updating` would stay true and later removals would leave null entries instead of
        // erasing. The system is dropped here, after the walk, if the pass removed the last
        // animator.
        struct PassEnd {
            AnimatorRegistry& r;
            ~PassEnd()
            {
                r.updating = false;
                std::erase(r.live, nullptr);
                if (r.count == 0) {
                    r.DropSystem();
                }
            }
        };
        updating = true;
        PassEnd end{*this};
        // Animators enabled during the pass are appended and wait for the next frame.
        const size_t n = live.size();
        // Walks by index because an Add during the pass may reallocate the list, which would
        // invalidate iterators.
        for (size_t i = 0; i < n; ++i) {
            Animator* a = live[i];
            // An entry is read only when its turn comes, so an animator removed earlier in this
            // pass shows up as null here.
            if (a != nullptr && a->IsAlive()) {
                a->FrameUpdate();
            }
        }
    }
};

int Animator::LiveAnimatorCount() { return AnimatorRegistry::Get().count; }

bool Animator::IsFrameUpdateInstalled()
{
    // Compares with the current engine as well, so a registration left from a different engine
    // does not count as installed.
    const AnimatorRegistry& r = AnimatorRegistry::Get();
    return r.systemId != 0 && r.engine != nullptr && r.engine == Engine::Current();
}

// ===========================================================================
// 4. component hooks and layers
// ===========================================================================

Animator::Animator() { AddLayer("Base Layer"); }

Animator::~Animator() { AnimatorRegistry::Get().Remove(this); }

void Animator::OnEnable() { AnimatorRegistry::Get().Add(this); }

void Animator::OnDisable() { AnimatorRegistry::Get().Remove(this); }

// Appending may reallocate m_layers, so a LayerData pointer or reference taken before this call
// must not be used after it. The constructor's own call makes layer 0, so the first later one
// returns 1.
int Animator::AddLayer(std::string name)
{
    m_layers.emplace_back().name = std::move(name);
    return LayerCount() - 1;
}

std::string Animator::GetLayerName(int layerIndex) const
{
    // A bad index is an ordinary answer here, with no warning, unlike the reads that go through
    // FindLayer.
    if (layerIndex < 0 || layerIndex >= LayerCount()) {
        return {};
    }
    return m_layers[static_cast<size_t>(layerIndex)].name;
}

int Animator::GetLayerIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The shared range check of the indexed reads and writes below. `operation` puts the public call's
// name into the warning, and null tells the caller to answer its default or change nothing.
const Animator::LayerData* Animator::FindLayer(int layerIndex, const char* operation) const
{
    if (layerIndex < 0 || layerIndex >= LayerCount()) {
        Log::Warning(std::string("Animator::") + operation + ": layer index " + std::to_string(layerIndex) +
                     " is out of range (the animator has " + std::to_string(LayerCount()) +
                     " layers); check LayerCount() first");
        return nullptr;
    }
    return &m_layers[static_cast<size_t>(layerIndex)];
}

Animator::LayerData* Animator::FindLayer(int layerIndex, const char* operation)
{
    // Reuses the const overload so the check and its message exist once. The cast is well defined
    // because this overload runs on a non-const animator.
    return const_cast<LayerData*>(static_cast<const Animator*>(this)->FindLayer(layerIndex, operation));
}

// ===========================================================================
// 5. reads and writes from outside
// ===========================================================================

AnimatorStateInfo Animator::InfoOf(int layer, const Slot& slot) const
{
    // Three cases answer the held info: the slot has no resolved state, no controller is resolved,
    // or the layer was added beyond the controller's own. An empty slot holds a default info, so
    // it reads as zero. The layer index must not be negative; the callers here have passed it
    // through FindLayer.
    if (slot.state < 0 || !m_resolved || layer >= static_cast<int>(m_resolved->layers.size())) {
        return slot.forced;
    }
    const Resolved::State& s = m_resolved->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    // The slot counts in double and is narrowed only for the snapshot, so rounding to float does
    // not build up in the running time.
    info.normalizedTime = static_cast<float>(slot.time);
    info.length = static_cast<float>(s.length);
    info.loop = s.loop;
    return info;
}

int Animator::ResolveForced(int layer, const AnimatorStateInfo& info) const
{
    // A layer appended with AddLayer can lie past the controller's layers and then has no states
    // to match.
    if (!m_resolved || layer >= static_cast<int>(m_resolved->layers.size())) {
        return -1;
    }
    const auto& states = m_resolved->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        // Only the full path decides; short name, tag, length and loop of the given info are not
        // compared.
        if (states[i].fullPathHash == info.fullPathHash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetCurrentAnimatorStateInfo");
    return layer ? InfoOf(layerIndex, layer->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetNextAnimatorStateInfo");
    // The slot is read only while the layer is in a transition, so the answer outside one does not
    // depend on what `next` holds.
    return layer && layer->inTransition ? InfoOf(layerIndex, layer->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "IsInTransition");
    return layer && layer->inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetAnimatorTransitionInfo");
    // Hands out the stored record without looking at `inTransition`, so code that ends a
    // transition has to zero the record, as EndTransition does.
    return layer ? layer->transition : AnimatorTransitionInfo{};
}

void Animator::SetCurrentStateInfo(int layerIndex, const AnimatorStateInfo& info)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetCurrentStateInfo")) {
        const int state = ResolveForced(layerIndex, info);
        // A time of -0.5 starts at 0, while 2.5 is kept as the third pass. The info is stored
        // unchanged too, since InfoOf answers it when no state matched. With `fresh` false the
        // state does not count as newly entered.
        layer->current = Slot{state, std::max(0.0, static_cast<double>(info.normalizedTime)), false, info};
        // Lets an update that is running notice the change when this is called from an event or a
        // behaviour.
        ++layer->epoch;
    }
}

void Animator::SetTransition(int layerIndex, const AnimatorStateInfo& next, const AnimatorTransitionInfo& transition)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetTransition")) {
        const int state = ResolveForced(layerIndex, next);
        // Replaces the whole next slot, also when the layer is already in a transition; the
        // current state is left alone.
        layer->next = Slot{state, std::max(0.0, static_cast<double>(next.normalizedTime)), false, next};
        layer->transition = transition;
        layer->inTransition = true;
        // A negative duration marks a transition set from outside, which elapsed time does not
        // complete.
        layer->transitionDuration = -1.0;
        layer->transitionElapsed = 0.0;
        ++layer->epoch;
    }
}

void Animator::EndTransition(int layerIndex, TransitionEnd end)
{
    LayerData* layer = FindLayer(layerIndex, "EndTransition");
    // Returns before the epoch is raised, so a call outside a transition does not look like a
    // state change to a running update.
    if (layer == nullptr || !layer->inTransition) {
        return;
    }
    if (end == TransitionEnd::ToNext) {
        // Copies the whole slot, time included: a next state that has come to 0.3 goes on from 0.3
        // as the current one. This has to happen before `next` is cleared below.
        layer->current = layer->next;
    }
    // Outside a transition the next state and the transition read zero, so
    // nothing stale can match a later query.
    layer->next = {};
    layer->transition = {};
    layer->inTransition = false;
    // Back to the values of a new layer, so nothing of this transition's timing carries over to
    // the next one.
    layer->transitionDuration = -1.0;
    layer->transitionElapsed = 0.0;
    ++layer->epoch;
}

} // namespace engine
