#pragma once
// Animator controllers: the state machine an animator plays, authored in code.
//
// Sections: 1. parameters, 2. conditions, 3. states, 4. transitions,
// 5. AnimatorController.
//
// A controller is a description: parameters with their defaults, and per
// layer the states and the transitions between them. It holds no play state,
// so one controller (usually a shared_ptr made next to a template builder)
// serves every animator that plays it, and a copy is an independent
// controller. Names are checked when an animator is given the controller
// (Animator::SetController): what does not resolve is logged there and left
// out, so a controller is never refused as a whole.
//
//   auto fade = std::make_shared<engine::AnimatorController>("Fade");
//   fade->AddTrigger("In")
//       .AddState({.name = "Idle", .length = 1.0f, .loop = true})
//       .AddState({.name = "In", .length = 0.5f,
//                  .events = {{.normalizedTime = 1.0f, .functionName = "OnFadeFinish"}}})
//       .AddState({.name = "End"})
//       .AddTransition({.from = "Idle", .to = "In", .conditions = {engine::AnimatorCondition::Trigger("In")}})
//       .AddTransition({.from = "In", .to = "End", .hasExitTime = true});
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_event.h"
#include "platform/engine/math.h"

namespace engine {

// ---------------------------------------------------------------------------
// 1. parameters
// ---------------------------------------------------------------------------

enum class AnimatorParameterType {
    Float,
    Int,
    Bool,
    Trigger
};

const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    // The starting value; only the field of the parameter's type is read.
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// ---------------------------------------------------------------------------
// 2. conditions
// ---------------------------------------------------------------------------

enum class IntCompare {
    Greater,
    Less,
    Equals,
    NotEqual
};
// Floats compare by order only: equality of computed floats would hold by accident.
enum class FloatCompare {
    Greater,
    Less
};

// One test of a parameter; a transition holds when all of its conditions do.
// Made through the factories, which say what each kind reads.
struct AnimatorCondition {
    enum class Kind {
        Trigger,
        Bool,
        Int,
        Float
    };

    // The trigger is set. Taking the transition resets it (consumes it).
    static AnimatorCondition Trigger(std::string parameter);
    // The bool parameter equals `value`.
    static AnimatorCondition Bool(std::string parameter, bool value);
    // parameter <compare> value, e.g. Int("Count", IntCompare::Greater, 3).
    static AnimatorCondition Int(std::string parameter, IntCompare compare, int value);
    static AnimatorCondition Float(std::string parameter, FloatCompare compare, float value);

    Kind kind = Kind::Trigger;
    std::string parameter;
    bool boolValue = false;
    IntCompare intCompare = IntCompare::Equals;
    int intValue = 0;
    FloatCompare floatCompare = FloatCompare::Greater;
    float floatValue = 0.0f;
};

// ---------------------------------------------------------------------------
// 3. states
// ---------------------------------------------------------------------------

// A key of an authored curve, at a normalised time of its state's pass.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};
struct CurveKey3 {
    float time = 0.0f;
    Vector3 value;
};
// The height of one bone above the model's root over a pass.
struct BoneCurve {
    std::string bone;
    std::vector<CurveKey> keys;
};

struct AnimatorState {
    // Unique within its layer; the animator answers it by name and by hash
    // (short name "<name>", full path "<layer name>.<name>").
    std::string name;
    // Seconds one pass lasts at speed 1. A state of length 0 reaches its end
    // on its first update.
    float length = 1.0f;
    // A looping state starts a new pass at each end (its normalised time goes
    // on counting: 2.5 is half-way through the third pass); a state that does
    // not loop holds at its end while its time counts on.
    bool loop = false;
    // Optional; read back as AnimatorStateInfo::tagHash (0 when empty).
    std::string tag;
    // Authored clip data: the root's position over one pass (the animator's
    // root motion is the change of it between updates) and bone heights.
    // Keys are in rising time; between keys the value is linear, outside
    // them it holds the nearest key.
    std::vector<CurveKey3> rootMotion;
    // A float parameter whose value scales how fast the state plays (its
    // speed multiplier); empty: speed 1.
    std::string speedParameter;
    std::vector<BoneCurve> boneHeights;
    // Fired once per pass as the state's time crosses them, in time order
    // (authored order for equal times).
    std::vector<AnimationEvent> events;
};

// ---------------------------------------------------------------------------
// 4. transitions
// ---------------------------------------------------------------------------

struct AnimatorTransition {
    // A state of the same layer, or AnimatorController::kAnyState: such a
    // transition is tried from every state, before the current state's own.
    std::string from;
    std::string to;
    // All must hold. A transition without conditions needs an exit time.
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition also waits until the source state's
    // normalised time reaches `exitTime`: once reached it stays reached for a
    // state that does not loop (and for exitTime >= 1); in a looping state an
    // exit time below 1 comes round again in every pass.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds of blending (in the animator's time, times its speed). 0 jumps
    // at once; longer puts the layer in a transition (both states advance,
    // Animator::IsInTransition holds) until the time has passed.
    float duration = 0.0f;
    // Normalised time at which the destination starts.
    float offset = 0.0f;
    // For an any-state transition: whether it may restart the state it leads
    // to. On by default; with a bool condition that stays true this restarts
    // the state on every update, so such transitions usually switch it off.
    bool canTransitionToSelf = true;
    // Optional; read back as AnimatorTransitionInfo::userNameHash (0 when empty).
    std::string name;
};

// ---------------------------------------------------------------------------
// 5. AnimatorController
// ---------------------------------------------------------------------------

class AnimatorController {
public:
    // The source name of a transition that may start from any state; no state
    // may have this name.
    static constexpr std::string_view kAnyState = "AnyState";

    struct Layer {
        std::string name;
        // The state the layer starts in; empty: its first state.
        std::string defaultState;
        std::vector<AnimatorState> states;
        std::vector<AnimatorTransition> transitions;
    };

    // Layer 0, "Base Layer", exists from the start.
    explicit AnimatorController(std::string name = "Controller");

    const std::string& Name() const { return m_name; }

    // --- authoring -------------------------------------------------------------
    // Each returns the controller, so a description reads as one expression.
    // A layer index out of range logs a warning and adds nothing.
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    // Appends a layer; its index is LayerCount() - 1 afterwards.
    AnimatorController& AddLayer(std::string name);
    AnimatorController& AddState(AnimatorState state, int layer = 0);
    AnimatorController& AddTransition(AnimatorTransition transition, int layer = 0);
    AnimatorController& SetDefaultState(std::string stateName, int layer = 0);

    // --- reading ------------------------------------------------------------------
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    const std::vector<Layer>& Layers() const { return m_layers; }
    // The state of that name on the layer, or null (an override changes its
    // clip through it).
    AnimatorState* FindState(int layer, std::string_view name);

private:
    Layer* LayerAt(int layer, const char* operation);

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<Layer> m_layers;
};

} // namespace engine
