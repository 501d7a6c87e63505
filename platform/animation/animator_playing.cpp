// The animator's behaviours, its controller and parameters, and playing a
// state (see animator.h).
//
// Sections: 6. behaviours, 7. controller and parameters, 8. playing.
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
using animator_parts::SetterFor;

// ===========================================================================
// 6. behaviours
// ===========================================================================

bool Animator::AttachBehaviour(int32_t fullPathHash, int layerIndex, std::unique_ptr<StateMachineBehaviour> behaviour)
{
    // Keeps one StateData per full path hash in a layer, made when its first behaviour arrives;
    // the lookups below rely on that and stop at the first match. No hook runs here, even when the
    // state is already playing. If the layer is not found, the behaviour is destroyed along with
    // the parameter.
    LayerData* layer = FindLayer(layerIndex, "AddBehaviour");
    if (layer == nullptr) {
        return false;
    }
    for (StateData& state : layer->states) {
        if (state.fullPathHash == fullPathHash) {
            state.behaviours.push_back(std::move(behaviour));
            return true;
        }
    }
    StateData& state = layer->states.emplace_back();
    state.fullPathHash = fullPathHash;
    state.behaviours.push_back(std::move(behaviour));
    return true;
}

// The animator keeps ownership: these pointers are borrowed from its unique_ptrs and die with
// them, for example when SetController drops the layer. A missing layer and a state without
// behaviours both give an empty list.
std::vector<StateMachineBehaviour*> Animator::GetBehaviours(int32_t fullPathHash, int layerIndex) const
{
    std::vector<StateMachineBehaviour*> out;
    const LayerData* layer = FindLayer(layerIndex, "GetBehaviours");
    if (layer == nullptr) {
        return out;
    }
    for (const StateData& state : layer->states) {
        if (state.fullPathHash == fullPathHash) {
            for (const auto& b : state.behaviours) {
                out.push_back(b.get());
            }
            break;
        }
    }
    return out;
}

// Calls one hook on the behaviours of the state that info.fullPathHash names, in the order they
// were attached. The layer index is not checked. The callers below finish changing the layer's
// slots first, because a hook may call back into Play, CrossFade or SetController and must not
// find a half-made change.
void Animator::RunBehaviours(int layer, const AnimatorStateInfo& info, Hook hook)
{
    const LayerData& data = m_layers[static_cast<size_t>(layer)];
    if (data.states.empty()) {
        return;
    }
    // A hook may attach behaviours, which moves the lists: call a copy.
    std::vector<StateMachineBehaviour*> behaviours;
    for (const StateData& state : data.states) {
        if (state.fullPathHash == info.fullPathHash) {
            for (const auto& b : state.behaviours) {
                behaviours.push_back(b.get());
            }
            break;
        }
    }
    // Indexed by the Hook value, so the order here must follow the enum's.
    static constexpr const char* kHookNames[] = {"OnStateEnter", "OnStateUpdate", "OnStateExit"};
    for (StateMachineBehaviour* b : behaviours) {
        // The try sits inside the loop so that one failing behaviour is logged and the rest still
        // get their call.
        try {
            switch (hook) {
            case Hook::Enter: b->OnStateEnter(*this, info, layer); break;
            case Hook::Update: b->OnStateUpdate(*this, info, layer); break;
            case Hook::Exit: b->OnStateExit(*this, info, layer); break;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(kHookNames[static_cast<int>(hook)]) + " of a state behaviour on '" + Name() +
                       "' failed: " + e.what());
        }
    }
}

// ===========================================================================
// 7. controller and parameters
// ===========================================================================

void Animator::SetController(const AnimatorController& controller)
{
    // The animator holds a copy of its own, so the caller's object need not outlive the call.
    SetController(std::make_shared<const AnimatorController>(controller));
}

// Replaces the controller and puts each of its layers into the default state; null takes the
// controller away. Either way the slots are simply overwritten: states that were playing get no
// exit hook.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    m_controller = std::move(controller);
    // Lets an outer SetController that is still running enter hooks notice that a nested call has
    // replaced its controller.
    ++m_controllerGeneration;
    m_warnedNoController = false;
    if (!m_controller) {
        m_resolved.reset();
        m_parameters.clear();
        // The layers themselves stay, and with them the attached behaviours; only what they were
        // playing is cleared.
        for (LayerData& layer : m_layers) {
            layer.current = {};
            layer.next = {};
            layer.inTransition = false;
            layer.transition = {};
            layer.transitionDuration = -1.0;
            layer.transitionElapsed = 0.0;
            // Tells a JumpTo still waiting on its exit hook that its new state is gone, so that it
            // skips the enter hook.
            ++layer.epoch;
        }
        return;
    }
    // Build starts from an empty list, so values set under the former controller do not carry
    // over, even if the same controller is given again.
    std::vector<ParameterValue> parameters;
    m_resolved = Resolved::Build(*m_controller, parameters, Name());
    m_parameters = std::move(parameters);
    // Layers that keep their index keep their attached behaviours, since the loop below resets
    // only the name and the playing slots. Layers past the new count are destroyed with theirs.
    m_layers.resize(m_resolved->layers.size());
    for (size_t i = 0; i < m_layers.size(); ++i) {
        LayerData& layer = m_layers[i];
        const Resolved::Layer& resolved = m_resolved->layers[i];
        layer.name = resolved.name;
        // A negative defaultState means that the layer starts with nothing playing; the last loop
        // then runs no enter hook for it.
        layer.current = Slot{resolved.defaultState, 0.0, true, {}};
        layer.next = {};
        layer.inTransition = false;
        layer.transition = {};
        layer.transitionDuration = -1.0;
        layer.transitionElapsed = 0.0;
        ++layer.epoch;
    }
    // Enter hooks wait until all layers are reset, so that a hook that looks at another layer
    // finds it already under the new controller.
    const uint64_t generation = m_controllerGeneration;
    for (int i = 0; i < LayerCount(); ++i) {
        if (m_layers[static_cast<size_t>(i)].current.state >= 0) {
            RunBehaviours(i, InfoOf(i, m_layers[static_cast<size_t>(i)].current), Hook::Enter);
            // The nested SetController has already entered its own default states; going on would
            // enter them a second time.
            if (generation != m_controllerGeneration) {
                return; // a behaviour gave the animator another controller
            }
        }
    }
}

// The one lookup behind the parameter setters and getters. It matches by hash alone; the name only
// serves the message. Each way to fail returns null, so setters change nothing and getters fall
// back to false or 0.
const Animator::ParameterValue* Animator::FindParameter(int32_t id, std::string_view name, AnimatorParameterType type,
                                                        const char* operation) const
{
    if (!m_resolved) {
        if (!m_warnedNoController) {
            // One flag covers all parameter calls: the first is logged and the others stay quiet
            // until SetController clears it, which it does even when given null.
            m_warnedNoController = true;
            Log::Warning(std::string("Animator::") + operation + " on '" + Name() +
                         "': the animator has no controller; give it one with SetController (until then "
                         "its parameters are ignored without further warnings)");
        }
        return nullptr;
    }
    // A lambda, so the text is built only when a warning needs it. The hash overloads pass an
    // empty name, which shows the hash instead.
    auto shown = [&] { return name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'"; };
    for (const ParameterValue& p : m_parameters) {
        if (p.hash != id) {
            continue;
        }
        // Triggers and bools share boolValue, so without this test SetBool could set a trigger.
        if (p.type != type) {
            Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': parameter " + shown() +
                         " is of type " + ToString(p.type) + ", not " + ToString(type) + "; use " + SetterFor(p.type));
            return nullptr;
        }
        return &p;
    }
    Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': parameter " + shown() +
                 " does not exist in controller '" + m_resolved->controllerName + "'; declare it with " +
                 DeclarationFor(type));
    return nullptr;
}

Animator::ParameterValue* Animator::FindParameter(int32_t id, std::string_view name, AnimatorParameterType type,
                                                  const char* operation)
{
    // The cast only takes back the const added on this line; the animator itself is not const in
    // this overload.
    return const_cast<ParameterValue*>(static_cast<const Animator*>(this)->FindParameter(id, name, type, operation));
}

// Tests for the hash whatever the parameter's type, and logs nothing. Without a controller the
// list is empty and the answer is false.
bool Animator::HasParameter(int32_t id) const
{
    return std::any_of(m_parameters.begin(), m_parameters.end(),
                       [id](const ParameterValue& p) { return p.hash == id; });
}

// A trigger is a flag and not a count: setting it twice and resetting it once leaves it unset.
// Hashing the name leads both overloads to the same parameter.
void Animator::SetTrigger(std::string_view name)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->boolValue = true;
    }
}
void Animator::SetTrigger(int32_t id)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->boolValue = true;
    }
}
void Animator::ResetTrigger(std::string_view name)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->boolValue = false;
    }
}
void Animator::ResetTrigger(int32_t id)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->boolValue = false;
    }
}
// Reading does not clear the trigger. A failed lookup reads as false, the same as a trigger that
// is not set.
bool Animator::IsTriggerSet(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->boolValue;
}
bool Animator::IsTriggerSet(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->boolValue;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Bool, "SetBool")) {
        p->boolValue = value;
    }
}
void Animator::SetBool(int32_t id, bool value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Bool, "SetBool")) {
        p->boolValue = value;
    }
}
bool Animator::GetBool(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}
bool Animator::GetBool(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Int, "SetInteger")) {
        p->intValue = value;
    }
}
void Animator::SetInteger(int32_t id, int value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Int, "SetInteger")) {
        p->intValue = value;
    }
}
// A result of 0 can be the stored value or a failed lookup; only the logged warning tells them
// apart.
int Animator::GetInteger(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->intValue : 0;
}
int Animator::GetInteger(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Int, "GetInteger");
    return p ? p->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Float, "SetFloat")) {
        p->floatValue = value;
    }
}
void Animator::SetFloat(int32_t id, float value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Float, "SetFloat")) {
        p->floatValue = value;
    }
}
float Animator::GetFloat(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0.0f;
}
float Animator::GetFloat(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0.0f;
}

// ===========================================================================
// 8. playing
// ===========================================================================

void Animator::SetSpeed(float speed)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // 0.
    if (!(speed >= 0.0f)) {
        Log::Warning("Animator::SetSpeed on '" + Name() + "': speed " + FormatTime(speed) +
                     " would run time backwards; it plays at 0 (use 0 to freeze, 1 for the authored rate)");
        speed = 0.0f;
    }
    m_speed = speed;
}

bool Animator::IsUsable(const Animator* animator)
{
    // The null test must come first, since the other two call through the pointer.
    return animator != nullptr && animator->IsAlive() && animator->IsActiveAndEnabled();
}

// Finds a state by the hash of its short name or of its full path. Layer -1 searches from layer 0
// upwards and the first match wins, so a short name used on two layers gives the lower one. The
// out parameters are written only on success.
bool Animator::FindState(int32_t stateHash, std::string_view shownName, int layer, const char* operation, int& layerOut,
                         int& stateOut) const
{
    if (!m_resolved) {
        Log::Warning(std::string("Animator::") + operation + " on '" + Name() +
                     "': the animator has no controller, so it has no state " + std::string(shownName) +
                     "; give it one with SetController");
        return false;
    }
    if (layer != -1 && FindLayer(layer, operation) == nullptr) {
        return false;
    }
    const int first = layer == -1 ? 0 : layer;
    // For a layer the controller lacks, last falls below first and the loop does not run: layer 3
    // of a two-layer controller gives first 3 and last 1, and ends in the warning.
    const int last = layer == -1 ? static_cast<int>(m_resolved->layers.size()) - 1
                                 : std::min(layer, static_cast<int>(m_resolved->layers.size()) - 1);
    for (int li = first; li <= last; ++li) {
        const auto& states = m_resolved->layers[static_cast<size_t>(li)].states;
        for (size_t si = 0; si < states.size(); ++si) {
            if (states[si].shortNameHash == stateHash || states[si].fullPathHash == stateHash) {
                layerOut = li;
                stateOut = static_cast<int>(si);
                return true;
            }
        }
    }
    Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': state " + std::string(shownName) +
                 " does not exist " +
                 (layer == -1 ? std::string("on any layer") : "on layer " + std::to_string(layer)) +
                 " of controller '" + m_resolved->controllerName + "'; check the state's name and layer");
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    PlayState(StringToHash(stateName), "'" + std::string(stateName) + "'", layer, normalizedTime);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime)
{
    PlayState(stateHash, "with hash " + std::to_string(stateHash), layer, normalizedTime);
}

void Animator::PlayState(int32_t stateHash, const std::string& shownName, int layer, float normalizedTime)
{
    int li = 0;
    int si = 0;
    if (!FindState(stateHash, shownName, layer, "Play", li, si)) {
        return;
    }
    // With keep, a state that is already current goes on from where it is, and 0 is used only if
    // it has to be started. If Run stands at 0.4, Play without a time leaves it there, while an
    // explicit 0 restarts it.
    const bool keep = !(normalizedTime >= 0.0f); // the default, negative infinity, and NaN
    JumpTo(li, si, keep ? 0.0 : static_cast<double>(normalizedTime), keep);
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTimeOffset)
{
    CrossFadeState(StringToHash(stateName), "'" + std::string(stateName) + "'", durationSeconds, layer,
                   normalizedTimeOffset);
}

void Animator::CrossFade(int32_t stateHash, float durationSeconds, int layer, float normalizedTimeOffset)
{
    CrossFadeState(stateHash, "with hash " + std::to_string(stateHash), durationSeconds, layer, normalizedTimeOffset);
}

void Animator::CrossFadeState(int32_t stateHash, const std::string& shownName, float durationSeconds, int layer,
                              float normalizedTimeOffset)
{
    int li = 0;
    int si = 0;
    if (!FindState(stateHash, shownName, layer, "CrossFade", li, si)) {
        return;
    }
    // Negative offsets and NaN both start the new state at 0.
    const double offset = normalizedTimeOffset >= 0.0f ? static_cast<double>(normalizedTimeOffset) : 0.0;
    // Zero, negative and NaN durations leave nothing to blend, so the state is entered at once.
    // Passing false restarts it even if it is already current.
    if (!(durationSeconds > 0.0f)) {
        JumpTo(li, si, offset, false);
        return;
    }
    const Resolved::Layer& rl = m_resolved->layers[static_cast<size_t>(li)];
    const Slot& current = m_layers[static_cast<size_t>(li)].current;
    const std::string& to = rl.states[static_cast<size_t>(si)].name;
    // The source is the current state even in the middle of another fade, because
    // StartTimedTransition cancels that fade. It is empty when the layer plays nothing.
    const std::string from = current.state >= 0 ? rl.states[static_cast<size_t>(current.state)].name : std::string();
    AnimatorTransitionInfo info;
    // On layer Base, going from Idle to Run hashes "Base.Idle -> Base.Run" here and "Idle -> Run"
    // for the short form.
    info.fullPathHash = StringToHash(rl.name + "." + from + " -> " + rl.name + "." + to);
    info.nameHash = StringToHash(from + " -> " + to);
    StartTimedTransition(li, si, offset, durationSeconds, info);
}

// Looks at the current slot only, so during a transition the state being left still counts and the
// one fading in does not.
bool Animator::IsInState(int layerIndex, std::string_view stateName) const
{
    const LayerData* layer = FindLayer(layerIndex, "IsInState");
    if (layer == nullptr) {
        return false;
    }
    const AnimatorStateInfo info = InfoOf(layerIndex, layer->current);
    const int32_t hash = StringToHash(stateName);
    // A full path hash of 0 is taken as no state, so that an empty info cannot match a name that
    // hashes to 0.
    return info.fullPathHash != 0 && (info.shortNameHash == hash || info.fullPathHash == hash);
}

std::string Animator::GetCurrentStateName(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetCurrentStateName");
    // Guards both indexes used below: the state may be negative when nothing plays, and the layer
    // must also exist in the resolved controller.
    if (layer == nullptr || layer->current.state < 0 || !m_resolved ||
        layerIndex >= static_cast<int>(m_resolved->layers.size())) {
        return {};
    }
    return m_resolved->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(layer->current.state)].name;
}

// A silent query, unlike FindState: bad layers give false without a warning, and -1 does not mean
// every layer.
bool Animator::HasState(int layerIndex, int32_t stateHash) const
{
    if (!m_resolved || layerIndex < 0 || layerIndex >= static_cast<int>(m_resolved->layers.size())) {
        return false;
    }
    const auto& states = m_resolved->layers[static_cast<size_t>(layerIndex)].states;
    return std::any_of(states.begin(), states.end(), [stateHash](const Resolved::State& s) {
        return s.shortNameHash == stateHash || s.fullPathHash == stateHash;
    });
}

// Switches the layer at once. The hooks run in a fixed order: exit of a state that was fading in,
// exit of the old state, enter of the new one.
void Animator::JumpTo(int layer, int state, double time, bool keepTimeIfPlaying)
{
    if (m_layers[static_cast<size_t>(layer)].inTransition) {
        CancelTransition(layer);
    }
    // Taken after the cancel, whose exit hook may have called SetController and resized m_layers.
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    // Tested after the cancel, so playing the current state during a fade still drops the fade and
    // then leaves the state's time alone.
    if (keepTimeIfPlaying && data.current.state == state) {
        return;
    }
    // Both are read before the slot is overwritten; the exit hook has to describe the state being
    // left.
    const AnimatorStateInfo old = InfoOf(layer, data.current);
    const bool hadState = data.current.state >= 0;
    data.current = Slot{state, time, true, {}};
    // Remembers this change's number. If the exit hook calls Play, the count moves on, the
    // comparison below fails, and the replaced state gets no enter hook.
    const uint64_t epoch = ++data.epoch;
    if (hadState) {
        RunBehaviours(layer, old, Hook::Exit);
    }
    // An exit hook that moved the layer on has the last word.
    if (m_layers[static_cast<size_t>(layer)].epoch == epoch) {
        RunBehaviours(layer, InfoOf(layer, m_layers[static_cast<size_t>(layer)].current), Hook::Enter);
    }
}

// Puts the target in the next slot and leaves the current state in place until CompleteTransition.
// The target is entered now, at the start of the fade, so both states count as entered while it
// lasts.
void Animator::StartTimedTransition(int layer, int state, double offset, double duration,
                                    const AnimatorTransitionInfo& info)
{
    if (m_layers[static_cast<size_t>(layer)].inTransition) {
        CancelTransition(layer);
    }
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    data.next = Slot{state, offset, true, {}};
    data.inTransition = true;
    data.transition = info;
    data.transitionDuration = duration;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    RunBehaviours(layer, InfoOf(layer, data.next), Hook::Enter);
}

// Drops the state that was fading in and keeps the current one. The dropped state was entered when
// the fade began, so it gets its exit hook here.
void Animator::CancelTransition(int layer)
{
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    // Copied because the slot is cleared before the hook runs. With inTransition still set, a hook
    // that called Play would cancel the same transition again.
    const Slot next = data.next;
    data.next = {};
    data.inTransition = false;
    data.transition = {};
    data.transitionDuration = -1.0;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    if (next.state >= 0) {
        RunBehaviours(layer, InfoOf(layer, next), Hook::Exit);
    }
}

// Makes the state that faded in the current one, with the time it has reached. Only the old
// state's exit hook runs, since the new one was entered by StartTimedTransition.
void Animator::CompleteTransition(int layer)
{
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    const AnimatorStateInfo old = InfoOf(layer, data.current);
    const bool hadState = data.current.state >= 0;
    data.current = data.next;
    data.next = {};
    data.inTransition = false;
    data.transition = {};
    data.transitionDuration = -1.0;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    if (hadState) {
        RunBehaviours(layer, old, Hook::Exit);
    }
}

} // namespace engine
