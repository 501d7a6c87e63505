#pragma once
// Animation events: a named call placed at a normalised time of an animator
// state, delivered to the components of the animator's object.
//
// Events are plain data in the controller, so one controller serves every
// instance of a template; the name is resolved at delivery by each receiving
// component. A component joins in by deriving from AnimationEventReceiver
// next to Component and dispatching the names it knows:
//
//   class LoadingIcon : public engine::Component, public engine::AnimationEventReceiver {
//       bool OnAnimationEvent(const engine::AnimationEvent& e) override
//       {
//           if (e.functionName == "OnHideFinish") { OnHideFinish(); return true; }
//           return false;
//       }
//   };
#include <string>

namespace engine {

struct AnimationEvent {
    // Where in one pass of the state the event sits: 0 at its start, 1 at its
    // end. Values outside 0..1 are clamped when the controller is assigned.
    float normalizedTime = 0.0f;
    // The name the receivers dispatch on, e.g. "OnHideFinish".
    std::string functionName;
    // Optional arguments, as the author set them.
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

// Implemented by components that handle animation events. Every live
// component of the animator's object that implements it receives every event
// of that animator, in component order, enabled or not (a disabled panel
// still wants to hear that its fade ended).
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Answers true when the event's name was one this component handles. An
    // event that no receiver handles logs a warning naming it.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

} // namespace engine
