#pragma once
// Shared by the animator tests: a receiver that writes down the animation
// events it hears, the "Fade" controller most tests play, and an engine with
// one animated object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace animationtest {

// Handles every event; writes "<name>@<state of layer 0>" so a test sees in
// which state the event arrived.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    std::function<void(const engine::AnimationEvent&)> onEvent;

    bool OnAnimationEvent(const engine::AnimationEvent& event) override
    {
        auto* animator = GetComponent<engine::Animator>();
        heard.push_back(event.functionName + "@" + (animator ? animator->GetCurrentStateName(0) : std::string("?")));
        if (onEvent) {
            onEvent(event);
        }
        return true;
    }
};

// A fade panel as templates build it: "Idle" (looping) until the "In"
// trigger, then "In" for 0.5 s, which calls OnFadeFinish at its end and
// leaves for "End" by exit time.
inline std::shared_ptr<const engine::AnimatorController> MakeFadeController()
{
    auto fade = std::make_shared<engine::AnimatorController>("Fade");
    fade->AddTrigger("In")
        .AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "In",
                   .length = 0.5f,
                   .tag = "Fading",
                   .events = {{.normalizedTime = 1.0f, .functionName = "OnFadeFinish"}}})
        .AddState({.name = "End", .length = 1.0f})
        .AddTransition({.from = "Idle", .to = "In", .conditions = {engine::AnimatorCondition::Trigger("In")}})
        .AddTransition({.from = "In", .to = "End", .hasExitTime = true});
    return fade;
}

// Frames of 1/8 s: every time in these tests is a sum of exact binary fractions.
constexpr double kFrame = 0.125;

class AnimatorFixture : public ::testing::Test {
protected:
    AnimatorFixture()
    {
        eng.CreateScene("S");
        object = eng.CreateObject("Panel");
        animator = object->AddComponent<engine::Animator>();
        events = object->AddComponent<EventLog>();
    }

    engine::Engine eng;
    engine::SceneObject* object = nullptr;
    engine::Animator* animator = nullptr;
    EventLog* events = nullptr;
};

} // namespace animationtest
