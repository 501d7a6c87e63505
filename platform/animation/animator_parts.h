#pragma once
// What the animator's sources share (animator.cpp, animator_playing.cpp,
// animator_advance.cpp): the small readings of names, types and times, and
// the records the animator keeps of its controller and of one step.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator.h"

namespace engine {

namespace animator_parts {

// More passes than this in one update (a long hitch on a short loop) fire the
// events of the last passes only, so one update cannot stall on a loop.
inline constexpr double kMaxPassesPerUpdate = 1000.0;

inline int32_t HashOrZero(std::string_view name) { return name.empty() ? 0 : Animator::StringToHash(name); }

inline const char* SetterFor(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Float: return "SetFloat";
    case AnimatorParameterType::Int: return "SetInteger";
    case AnimatorParameterType::Bool: return "SetBool";
    case AnimatorParameterType::Trigger: return "SetTrigger";
    }
    return "?";
}

inline const char* DeclarationFor(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Float: return "AddFloat";
    case AnimatorParameterType::Int: return "AddInt";
    case AnimatorParameterType::Bool: return "AddBool";
    case AnimatorParameterType::Trigger: return "AddTrigger";
    }
    return "?";
}

inline AnimatorParameterType TypeTestedBy(AnimatorCondition::Kind kind)
{
    switch (kind) {
    case AnimatorCondition::Kind::Trigger: return AnimatorParameterType::Trigger;
    case AnimatorCondition::Kind::Bool: return AnimatorParameterType::Bool;
    case AnimatorCondition::Kind::Int: return AnimatorParameterType::Int;
    case AnimatorCondition::Kind::Float: return AnimatorParameterType::Float;
    }
    return AnimatorParameterType::Bool;
}

inline std::string FormatTime(double t)
{
    std::string s = std::to_string(t);
    while (s.size() > 1 && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

} // namespace animator_parts

struct Animator::StepResult {
    int state = -1;
    double prev = 0.0;
    double now = 0.0;
    bool fresh = false;
};

struct Animator::AdvanceContext {
    const Resolved& resolved;
    uint64_t generation = 0;
    bool startedActive = false;
    uint64_t epoch = 0; // of the layer being advanced
};

// The controller as one animator plays it: names resolved to indices, what
// does not resolve left out (and logged once), everything copied, so the
// animator never depends on the description staying as it was.
struct Animator::Resolved {
    struct Condition {
        AnimatorCondition::Kind kind = AnimatorCondition::Kind::Trigger;
        size_t parameter = 0;
        bool boolValue = false;
        IntCompare intCompare = IntCompare::Equals;
        int intValue = 0;
        FloatCompare floatCompare = FloatCompare::Greater;
        float floatValue = 0.0f;
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        double exitTime = 1.0;
        double duration = 0.0;
        double offset = 0.0;
        bool canTransitionToSelf = true;
        AnimatorTransitionInfo info;
    };
    struct State {
        std::string name;
        int32_t fullPathHash = 0;
        int32_t shortNameHash = 0;
        int32_t tagHash = 0;
        double length = 1.0;
        int32_t speedParameter = 0;         // hash of the float that scales its play; 0: none
        bool loop = false;                  // as authored, for the state info
        bool wraps = false;                 // loops with a length to loop over
        std::vector<AnimationEvent> events; // in time order
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        std::vector<Transition> anyState;
        int defaultState = -1;
    };

    std::string controllerName;
    std::vector<Layer> layers;

    static std::shared_ptr<const Resolved> Build(const AnimatorController& controller,
                                                 std::vector<ParameterValue>& parameters,
                                                 const std::string& objectName);

    static bool ExitTimeReached(const Transition& t, const State& source, const StepResult& step);
    static bool ConditionsHold(const Transition& t, const std::vector<ParameterValue>& parameters);
};

} // namespace engine
