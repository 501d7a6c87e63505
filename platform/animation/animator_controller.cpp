/*
 * Builds a controller's description piece by piece: condition factories fill small records, and
 * chained methods append parameters, layers, states and transitions to vectors the controller
 * owns. Methods that write into a layer go through one shared bounds check, which logs and yields
 * null, so a bad index changes nothing and the chain goes on. Names are stored as given:
 * duplicates and transitions to absent states are accepted here.
 */
#include "platform/animation/animator_controller.h"

#include <utility>

#include "platform/engine/log.h"

namespace engine {

const char* ToString(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "?";
}

// ---- conditions -------------------------------------------------------------------

AnimatorCondition AnimatorCondition::Trigger(std::string parameter)
{
    AnimatorCondition c;
    // A trigger has no value to compare, so only the kind and the name are set and the value
    // fields keep their defaults.
    c.kind = Kind::Trigger;
    c.parameter = std::move(parameter);
    return c;
}

AnimatorCondition AnimatorCondition::Bool(std::string parameter, bool value)
{
    AnimatorCondition c;
    c.kind = Kind::Bool;
    c.parameter = std::move(parameter);
    c.boolValue = value;
    return c;
}

AnimatorCondition AnimatorCondition::Int(std::string parameter, IntCompare compare, int value)
{
    AnimatorCondition c;
    c.kind = Kind::Int;
    c.parameter = std::move(parameter);
    c.intCompare = compare;
    c.intValue = value;
    return c;
}

AnimatorCondition AnimatorCondition::Float(std::string parameter, FloatCompare compare, float value)
{
    AnimatorCondition c;
    c.kind = Kind::Float;
    c.parameter = std::move(parameter);
    c.floatCompare = compare;
    c.floatValue = value;
    return c;
}

// ---- controller -------------------------------------------------------------------

AnimatorController::AnimatorController(std::string name)
    : m_name(std::move(name))
{
    // The authoring methods default to layer 0, so it has to exist before the first of them is
    // called.
    m_layers.emplace_back().name = "Base Layer";
}

AnimatorController& AnimatorController::AddTrigger(std::string name)
{
    m_parameters.push_back({std::move(name), AnimatorParameterType::Trigger});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue)
{
    // The reference points into the vector and is good only until the next append, so the entry is
    // filled at once.
    AnimatorParameter& p = m_parameters.emplace_back();
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue)
{
    AnimatorParameter& p = m_parameters.emplace_back();
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue)
{
    AnimatorParameter& p = m_parameters.emplace_back();
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddLayer(std::string name)
{
    m_layers.emplace_back().name = std::move(name);
    return *this;
}

// The pointer leads into m_layers, and a later AddLayer may move the elements, so callers use it
// straight away and don't keep it.
AnimatorController::Layer* AnimatorController::LayerAt(int layer, const char* operation)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // two layers, 0 and 1 pass and 2 is logged.
    if (layer < 0 || layer >= LayerCount()) {
        Log::Warning("AnimatorController::" + std::string(operation) + " on '" + m_name + "': layer " +
                     std::to_string(layer) + " does not exist (the controller has " + std::to_string(LayerCount()) +
                     "); add it with AddLayer first");
        return nullptr;
    }
    return &m_layers[static_cast<size_t>(layer)];
}

AnimatorController& AnimatorController::AddState(AnimatorState state, int layer)
{
    if (Layer* l = LayerAt(layer, "AddState")) {
        l->states.push_back(std::move(state));
    }
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition, int layer)
{
    if (Layer* l = LayerAt(layer, "AddTransition")) {
        l->transitions.push_back(std::move(transition));
    }
    return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string stateName, int layer)
{
    if (Layer* l = LayerAt(layer, "SetDefaultState")) {
        // The name is not looked up, so the default may be set before its state is added.
        l->defaultState = std::move(stateName);
    }
    return *this;
}

} // namespace engine

namespace engine {

// A bad layer gives null without a warning, unlike LayerAt. With duplicate names the first state
// added wins. The pointer holds until that layer's states, or the layers themselves, are added to.
AnimatorState* AnimatorController::FindState(int layer, std::string_view name)
{
    if (layer < 0 || layer >= LayerCount()) {
        return nullptr;
    }
    for (AnimatorState& state : m_layers[static_cast<size_t>(layer)].states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

} // namespace engine
