// Playing a controller: the Fade flow, transitions and their conditions,
// events, Play and CrossFade, speed, layers, state behaviours, and callbacks
// that change the animator while it updates. Updates are driven by hand
// (Animator::Update); animator_frame_update_test.cpp covers the engine's
// frame update.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "tests/platform/animation/animation_fixture.h"

namespace {

using animationtest::AnimatorFixture;
using animationtest::MakeFadeController;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::AnimatorStateInfo;
using engine::FloatCompare;
using engine::IntCompare;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hashes a name or a path such as "Base Layer.In", so that expected values are computed with the
// same function the animator offers its callers.
constexpr int32_t H(const char* name) { return Animator::StringToHash(name); }

// Sets no controller, so each test builds the one it needs. Time steps are in seconds: 0.25 s
// moves a state of 1 s by 0.25, and the 0.5 s "In" state by 0.5.
class AnimatorPlaybackTest : public AnimatorFixture {};

// ---- the fade flow ------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, FadeWaitsInIdleThenPlaysInOnTheTriggerAndEndsWithItsEvent)
{
    // Setting the controller enters its first state at once; no update is needed before the state
    // can be read.
    animator->SetController(MakeFadeController());
    EXPECT_TRUE(animator->IsInState(0, "Idle"));
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");

    animator->Update(0.25f);
    animator->Update(0.25f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    animator->SetTrigger("In");
    // The update that takes the transition does not also advance the new state, which is why its
    // time is exactly 0 below.
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "In"));
    EXPECT_FALSE(animator->IsTriggerSet("In"));
    const AnimatorStateInfo in = animator->GetCurrentAnimatorStateInfo(0);
    // The three hashes differ in what they cover: the full path includes the layer's name, the
    // short one is the state's name alone, and the tag is the authored "Fading".
    EXPECT_EQ(in.fullPathHash, H("Base Layer.In"));
    EXPECT_EQ(in.shortNameHash, H("In"));
    EXPECT_EQ(in.tagHash, H("Fading"));
    EXPECT_EQ(in.normalizedTime, 0.0f);
    EXPECT_EQ(in.length, 0.5f);
    EXPECT_FALSE(in.loop);

    animator->Update(0.25f);
    // 0.25 s of a 0.5 s state is half of it.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_THAT(events->heard, IsEmpty());

    // Reaching the end fires the event while still in "In", then leaves by exit time.
    animator->Update(0.25f);
    EXPECT_THAT(events->heard, ElementsAre("OnFadeFinish@In"));
    EXPECT_TRUE(animator->IsInState(0, "End"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    // 8 x 0.25 s is two lengths of the 1 s state, so its time reads 2. The event is not repeated
    // meanwhile.
    for (int i = 0; i < 8; ++i) {
        animator->Update(0.25f);
    }
    EXPECT_TRUE(animator->IsInState(0, "End"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f) << "a state that does not loop counts on";
    EXPECT_EQ(events->heard.size(), 1u);
}

// ---- transitions ------------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, ConditionsCompareParametersAsAuthored)
{
    // A condition, a way to set the parameter it tests, and whether the transition must be taken.
    struct Case {
        const char* what;
        AnimatorCondition condition;
        std::function<void(Animator&)> set;
        bool taken;
    };
    // Each helper returns a setter that holds its own copy of the value, since the setter is
    // called long after the helper has returned.
    auto setInt = [](int v) { return [v](Animator& a) { a.SetInteger("I", v); }; };
    auto setFloat = [](float v) { return [v](Animator& a) { a.SetFloat("F", v); }; };
    // The comparisons are tried on the boundary too: Greater and Less are strict, so 3 is neither
    // above nor below 3. The rows whose setter does nothing rely on a Bool starting out false.
    const Case cases[] = {
        {"bool equals true, is true", AnimatorCondition::Bool("B", true), [](Animator& a) { a.SetBool("B", true); },
         true},
        {"bool equals true, is false", AnimatorCondition::Bool("B", true), [](Animator&) {}, false},
        {"bool equals false, is false", AnimatorCondition::Bool("B", false), [](Animator&) {}, true},
        {"int > 3 with 4", AnimatorCondition::Int("I", IntCompare::Greater, 3), setInt(4), true},
        {"int > 3 with 3", AnimatorCondition::Int("I", IntCompare::Greater, 3), setInt(3), false},
        {"int < 3 with 2", AnimatorCondition::Int("I", IntCompare::Less, 3), setInt(2), true},
        {"int < 3 with 3", AnimatorCondition::Int("I", IntCompare::Less, 3), setInt(3), false},
        {"int == 3 with 3", AnimatorCondition::Int("I", IntCompare::Equals, 3), setInt(3), true},
        {"int == 3 with -3", AnimatorCondition::Int("I", IntCompare::Equals, 3), setInt(-3), false},
        {"int != 3 with 4", AnimatorCondition::Int("I", IntCompare::NotEqual, 3), setInt(4), true},
        {"int != 3 with 3", AnimatorCondition::Int("I", IntCompare::NotEqual, 3), setInt(3), false},
        {"float > 0.5 with 0.75", AnimatorCondition::Float("F", FloatCompare::Greater, 0.5f), setFloat(0.75f), true},
        {"float > 0.5 with 0.5", AnimatorCondition::Float("F", FloatCompare::Greater, 0.5f), setFloat(0.5f), false},
        {"float < 0.5 with 0.25", AnimatorCondition::Float("F", FloatCompare::Less, 0.5f), setFloat(0.25f), true},
        {"float < 0.5 with 0.5", AnimatorCondition::Float("F", FloatCompare::Less, 0.5f), setFloat(0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller also resets the parameters, so a value set by one row does not reach
        // the next.
        AnimatorController controller("Conditions");
        controller.AddBool("B").AddInt("I").AddFloat("F");
        controller.AddState({.name = "Idle", .loop = true}).AddState({.name = "Next"});
        controller.AddTransition({.from = "Idle", .to = "Next", .conditions = {c.condition}});
        animator->SetController(controller);
        c.set(*animator);
        // Parameters alone decide: a frozen update takes the transition too.
        animator->Update(0.0f);
        EXPECT_EQ(animator->IsInState(0, "Next"), c.taken);
    }
}

TEST_F(AnimatorPlaybackTest, TheFirstTransitionThatHoldsIsTakenAndAnyStateComesFirst)
{
    AnimatorController c("Order");
    c.AddTrigger("Go").AddBool("Alt");
    c.AddState({.name = "Idle", .loop = true})
        .AddState({.name = "A"})
        .AddState({.name = "B"})
        .AddState({.name = "Hit"});
    // Both transitions wait for the same trigger, which leaves the order in which they were added
    // as the one thing that can decide between them.
    c.AddTransition({.from = "Idle", .to = "A", .conditions = {AnimatorCondition::Trigger("Go")}});
    c.AddTransition({.from = "Idle", .to = "B", .conditions = {AnimatorCondition::Trigger("Go")}});
    // Added last on purpose: it still has to win over the two before it.
    c.AddTransition({.from = "AnyState", .to = "Hit", .conditions = {AnimatorCondition::Bool("Alt", true)}});
    animator->SetController(c);

    animator->SetTrigger("Go");
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "A")) << "authored order decides between the state's own transitions";

    // Nothing leads back from A, so the test returns to Idle by hand. The trigger was consumed on
    // the way to A and must be set again.
    animator->Play("Idle");
    animator->SetTrigger("Go");
    animator->SetBool("Alt", true);
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "Hit")) << "an any-state transition is tried first";
    EXPECT_TRUE(animator->IsTriggerSet("Go")) << "only the taken transition consumes triggers";
}

TEST_F(AnimatorPlaybackTest, AnAnyStateTransitionRestartsItsStateOnlyWhenAllowedTo)
{
    struct Case {
        bool canTransitionToSelf;
        float timeAfterThreeUpdates;
    };
    // Entered on the first update; the bool stays true.
    const Case cases[] = {{true, 0.0f}, {false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canTransitionToSelf);
        AnimatorController controller("Flash");
        controller.AddBool("Flashing");
        controller.AddState({.name = "Idle", .loop = true}).AddState({.name = "Flash", .length = 1.0f});
        controller.AddTransition({.from = "AnyState",
                                  .to = "Flash",
                                  .conditions = {AnimatorCondition::Bool("Flashing", true)},
                                  .canTransitionToSelf = c.canTransitionToSelf});
        animator->SetController(controller);
        animator->SetBool("Flashing", true);
        for (int i = 0; i < 3; ++i) {
            animator->Update(0.25f);
        }
        EXPECT_TRUE(animator->IsInState(0, "Flash"));
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.timeAfterThreeUpdates);
    }
}

TEST_F(AnimatorPlaybackTest, AnExitTimeIsReachedOnceWithoutLoopAndOncePerPassInALoop)
{
    struct Case {
        bool loop;
        float takenAtTime; // the state's time on the update that leaves it
    };
    // Exit time 0.5; "Leave" goes true at time 0.75, after the first pass's 0.5.
    const Case cases[] = {{false, 1.0f}, {true, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "once");
        AnimatorController controller("Exit");
        controller.AddBool("Leave");
        controller.AddState({.name = "Play", .length = 1.0f, .loop = c.loop}).AddState({.name = "Done"});
        controller.AddTransition({.from = "Play",
                                  .to = "Done",
                                  .conditions = {AnimatorCondition::Bool("Leave", true)},
                                  .hasExitTime = true,
                                  .exitTime = 0.5f});
        animator->SetController(controller);
        // Three updates bring the state to 0.75, beyond the exit time, while "Leave" is still
        // false.
        for (int i = 0; i < 3; ++i) {
            animator->Update(0.25f);
        }
        EXPECT_TRUE(animator->IsInState(0, "Play")) << "the exit time alone is not enough";
        animator->SetBool("Leave", true);
        float timeBefore = 0.0f;
        // The limit of 8 updates ends the loop even if the transition is never taken; the check
        // after it then fails.
        for (int i = 0; i < 8 && animator->IsInState(0, "Play"); ++i) {
            // Read before the update, because once the transition is taken the current state's
            // time belongs to "Done".
            timeBefore = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
            animator->Update(0.25f);
        }
        EXPECT_TRUE(animator->IsInState(0, "Done"));
        // Adding the last step gives the time "Play" had reached when it was left.
        EXPECT_EQ(timeBefore + 0.25f, c.takenAtTime);
    }
}

TEST_F(AnimatorPlaybackTest, ATimedTransitionBlendsBothStatesAndThenLeavesTheNextOneCurrent)
{
    AnimatorController c("Blend");
    c.AddTrigger("Go");
    c.AddState({.name = "Idle", .length = 1.0f, .loop = true}).AddState({.name = "Run", .length = 1.0f, .loop = true});
    // The blend lasts 0.5 s, and Run starts from a normalised time of 0.25 instead of 0.
    c.AddTransition({.from = "Idle",
                     .to = "Run",
                     .conditions = {AnimatorCondition::Trigger("Go")},
                     .duration = 0.5f,
                     .offset = 0.25f,
                     .name = "StartRunning"});
    animator->SetController(c);

    animator->SetTrigger("Go");
    // This update moves Idle to 0.25 and starts the blend. Run stands at its offset, 0.25, and has
    // not advanced yet.
    animator->Update(0.25f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->IsInState(0, "Idle")) << "the source stays current until the blend is over";
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, H("Run"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f);
    const engine::AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(0);
    // A transition has three hashes: from the full paths of both states, from their short names,
    // and from the name its author gave it.
    EXPECT_EQ(info.fullPathHash, H("Base Layer.Idle -> Base Layer.Run"));
    EXPECT_EQ(info.nameHash, H("Idle -> Run"));
    EXPECT_EQ(info.userNameHash, H("StartRunning"));

    // From here both states advance by 0.25 per update: Idle goes from 0.25 to 0.5, and so does
    // Run.
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);

    animator->Update(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->IsInState(0, "Run"));
    // Run keeps the time it gained during the blend, 0.25 + 2 x 0.25, and is not restarted when it
    // becomes current.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    // Outside a blend there is no next state and no transition; both queries return default
    // values.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0), AnimatorStateInfo{});
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0), engine::AnimatorTransitionInfo{});
}

// ---- events ---------------------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, EventsFireOncePerPassCrossedInTimeOrder)
{
    struct Case {
        const char* what;
        bool loop;
        std::vector<float> updates;
        std::vector<std::string> heard; // "<update>:<event>"
    };
    // Quarter steps meet "half" in update 1. Update 3 arrives at 1.0, which is the end of one pass
    // and the start of the next, so it fires both. A step of 2.25 covers two full passes and the
    // start of a third: seven events. With frozen time, "start" fires once and is not repeated by
    // the second update.
    const Case cases[] = {
        {"looping, quarter steps",
         true,
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {"0:start", "1:half", "3:end", "3:start"}},
        {"looping, one long update",
         true,
         {2.25f},
         {"0:start", "0:half", "0:end", "0:start", "0:half", "0:end", "0:start"}},
        {"once, then past the end", false, {0.5f, 0.5f, 1.0f, 1.0f}, {"0:start", "0:half", "1:end"}},
        {"frozen", true, {0.0f, 0.0f}, {"0:start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorController controller("Events");
        // Authored out of order on purpose: time decides.
        controller.AddState({.name = "Spin",
                             .length = 1.0f,
                             .loop = c.loop,
                             .events = {{.normalizedTime = 1.0f, .functionName = "end"},
                                        {.normalizedTime = 0.0f, .functionName = "start"},
                                        {.normalizedTime = 0.5f, .functionName = "half"}}});
        animator->SetController(controller);
        std::vector<std::string> heard;
        // Read by the callback through its reference, so each event is labelled with the update
        // that fired it.
        int update = 0;
        events->onEvent = [&](const engine::AnimationEvent& e) {
            heard.push_back(std::to_string(update) + ":" + e.functionName);
        };
        for (; update < static_cast<int>(c.updates.size()); ++update) {
            animator->Update(c.updates[static_cast<size_t>(update)]);
        }
        EXPECT_EQ(heard, c.heard);
        // The callback refers to locals of this round, so it has to go before they do.
        events->onEvent = nullptr;
    }
}

// A second receiver that also writes down the event's parameters. It returns true for "Known" and
// false for anything else, so it can hear an event without handling it.
class Second : public engine::Component, public engine::AnimationEventReceiver {
public:
    bool OnAnimationEvent(const engine::AnimationEvent& event) override
    {
        heard.push_back(event.functionName + ":" + event.stringParameter + ":" + std::to_string(event.intParameter));
        return event.functionName == "Known";
    }
    std::vector<std::string> heard;
};

TEST_F(AnimatorPlaybackTest, EveryReceiverOnTheObjectHearsAnEventAndAnUnhandledOneIsReported)
{
    auto* second = object->AddComponent<Second>();
    second->SetEnabled(false); // disabled components still hear events
    AnimatorController c("Receivers");
    c.AddState(
        {.name = "Pose",
         .events = {{.normalizedTime = 0.0f, .functionName = "Known", .stringParameter = "x", .intParameter = 7}}});
    engine::ScopedLogCapture log;
    animator->SetController(c);
    animator->Update(0.25f);
    // EventLog returns true for this event, yet Second hears it as well: handling an event does
    // not keep it from the other receivers.
    EXPECT_THAT(events->heard, ElementsAre("Known@Pose"));
    EXPECT_THAT(second->heard, ElementsAre("Known:x:7"));
    EXPECT_FALSE(log.Contains("has no receiver"));

    // Nobody handles it once the catch-all log is gone.
    engine::Destroy(events);
    AnimatorController lonely("Receivers");
    lonely.AddState({.name = "Pose", .events = {{.normalizedTime = 0.0f, .functionName = "Unknown"}}});
    animator->SetController(lonely);
    animator->Update(0.25f);
    // Second was on the object and could hear the event, but an event that no receiver accepts is
    // reported as having none.
    EXPECT_TRUE(
        log.Contains("animation event 'Unknown' of state 'Pose' on 'Panel' has no receiver", LogLevel::Warning));
}

// ---- Play and CrossFade ----------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, PlayJumpsAtOnceAndKeepsTheTimeOfTheStateItAlreadyPlaysByDefault)
{
    animator->SetController(MakeFadeController());
    // Takes effect without an update: the state and time can be read straight after the call.
    animator->Play("In", 0, 0.5f);
    EXPECT_TRUE(animator->IsInState(0, "In"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    // No time given and "In" is already playing, so the call leaves it at 0.5.
    animator->Play("In");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "playing the current state again";
    animator->Play("In", 0, 0.0f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "an explicit time restarts it";

    struct Case {
        const char* what;
        std::function<void(Animator&)> play;
        const char* state;
    };
    // Each row starts in the state the one before it left and asks for a different one, beginning
    // in "In", so a call that did nothing would be noticed. The last row passes -1 as the layer
    // and the state is still found.
    const Case ways[] = {
        {"full path", [](Animator& a) { a.Play("Base Layer.End"); }, "End"},
        {"short-name hash", [](Animator& a) { a.Play(H("Idle"), 0); }, "Idle"},
        {"full-path hash", [](Animator& a) { a.Play(H("Base Layer.In"), -1, 0.25f); }, "In"},
    };
    for (const Case& w : ways) {
        SCOPED_TRACE(w.what);
        w.play(*animator);
        EXPECT_TRUE(animator->IsInState(0, w.state));
    }
}

TEST_F(AnimatorPlaybackTest, PlayingTheEndOfAStateCountsAsHavingReachedIt)
{
    animator->SetController(MakeFadeController());
    // Play itself fires no event and takes no transition, so the state is still "In" on the next
    // line.
    animator->Play("In", 0, 1.0f);
    EXPECT_TRUE(animator->IsInState(0, "In"));
    // An update of no time is enough: the state already stands at its end, so the event fires
    // first and the exit-time transition follows.
    animator->Update(0.0f);
    EXPECT_THAT(events->heard, ElementsAre("OnFadeFinish@In"));
    EXPECT_TRUE(animator->IsInState(0, "End"));
}

TEST_F(AnimatorPlaybackTest, UnknownStatesAndLayersChangeNothingAndSaySo)
{
    animator->SetController(MakeFadeController());
    // Neither the default state nor time 0, so a failed call that reset the layer would show up.
    animator->Play("In", 0, 0.25f);
    struct Case {
        std::function<void(Animator&)> call;
        const char* warning;
    };
    // An unknown name, an unknown hash on a given layer, and a layer index beyond the controller's
    // single layer.
    const Case cases[] = {
        {[](Animator& a) { a.Play("Open"); },
         "Animator::Play on 'Panel': state 'Open' does not exist on any layer of controller 'Fade'"},
        {[](Animator& a) { a.CrossFade(12345, 0.0f, 0); }, "state with hash 12345 does not exist on layer 0"},
        {[](Animator& a) { a.Play("Idle", 2); }, "Animator::Play: layer index 2 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        engine::ScopedLogCapture log;
        c.call(*animator);
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        EXPECT_TRUE(animator->IsInState(0, "In"));
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    }
    engine::ScopedLogCapture log;
    // Takes the controller away. Playing a state then logs a warning, and the state name is empty.
    animator->SetController(nullptr);
    animator->Play("In");
    EXPECT_TRUE(log.Contains("the animator has no controller, so it has no state 'In'", LogLevel::Warning));
    EXPECT_EQ(animator->GetCurrentStateName(0), "");
}

TEST_F(AnimatorPlaybackTest, CrossFadeOverNoTimeRestartsAtOnceAndALongerOneBlends)
{
    animator->SetController(MakeFadeController());
    // Brings Idle to 0.5, so that the restart to 0 can be told from doing nothing.
    animator->Update(0.5f);
    animator->CrossFade("Idle", 0.0f);
    EXPECT_TRUE(animator->IsInState(0, "Idle"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "even the state it already plays";
    EXPECT_FALSE(animator->IsInTransition(0));

    // Blends over 0.5 s on layer 0, with End starting at 0.5. The blend is in place as soon as the
    // call returns.
    animator->CrossFade("End", 0.5f, 0, 0.5f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, H("End"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0).nameHash, H("Idle -> End"));

    // Play interrupts the blend.
    animator->Play("In", 0, 0.0f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->IsInState(0, "In"));

    // With no start time given, End begins at 0. This blend starts outside an update, so the first
    // update counts in full and two of 0.25 s finish it, with End at 0.5.
    animator->CrossFade("End", 0.5f);
    animator->Update(0.25f);
    animator->Update(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->IsInState(0, "End"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// ---- speed ----------------------------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, SpeedScalesTimeAndZeroFreezesItWhileParametersStillSwitchStates)
{
    animator->SetController(MakeFadeController());
    animator->SetSpeed(2.0f);
    // 0.125 s at speed 2 counts as 0.25 s.
    animator->Update(0.125f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);

    animator->SetSpeed(0.0f);
    animator->Update(0.5f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    animator->SetTrigger("In");
    // No time passes at speed 0, but the trigger is still tested, so the state changes.
    animator->Update(0.5f);
    EXPECT_TRUE(animator->IsInState(0, "In"));
    // 10 s times 0 is still 0, so "In" never gets to its end at 1.
    animator->Update(10.0f);
    EXPECT_TRUE(animator->IsInState(0, "In")) << "frozen: the exit time is never reached";

    engine::ScopedLogCapture log;
    // A negative speed is not accepted: it is reported, and the speed reads 0.
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(animator->Speed(), 0.0f);
    EXPECT_TRUE(log.Contains("would run time backwards", LogLevel::Warning));
}

TEST_F(AnimatorPlaybackTest, AStateOfLengthZeroReachesItsEndOnItsFirstUpdate)
{
    AnimatorController c("Instant");
    // With no length there is nothing to divide the elapsed time by, so the state counts as
    // finished on its first update. It is also marked as looping, yet the event is heard once, and
    // the exit-time transition follows in the same update.
    c.AddState(
         {.name = "Pop", .length = 0.0f, .loop = true, .events = {{.normalizedTime = 1.0f, .functionName = "popped"}}})
        .AddState({.name = "After"})
        .AddTransition({.from = "Pop", .to = "After", .hasExitTime = true});
    animator->SetController(c);
    animator->Update(0.125f);
    EXPECT_THAT(events->heard, ElementsAre("popped@Pop"));
    EXPECT_TRUE(animator->IsInState(0, "After"));
}

// ---- layers --------------------------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, LayersPlayTheirOwnStatesSideBySide)
{
    AnimatorController c("Body");
    c.AddLayer("Upper");
    // A state added without an index goes to layer 0; the two with a 1 go to "Upper".
    c.AddState({.name = "Walk", .length = 1.0f, .loop = true})
        .AddState({.name = "Idle", .length = 1.0f, .loop = true}, 1)
        .AddState({.name = "Wave", .length = 0.5f}, 1);
    animator->SetController(c);
    ASSERT_EQ(animator->LayerCount(), 2);
    EXPECT_EQ(animator->GetLayerName(1), "Upper");

    animator->Play("Wave"); // found on the layer that has it
    // The same 0.25 s is a quarter of Walk and half of the 0.5 s Wave, so the layers keep separate
    // times.
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "Walk"));
    EXPECT_TRUE(animator->IsInState(1, "Wave"));
    // A state is found by its short name or by its path with the layer's name in front.
    EXPECT_TRUE(animator->IsInState(1, "Upper.Wave"));
    EXPECT_FALSE(animator->IsInState(0, "Wave"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
    // HasState looks at the given layer only: Idle exists on layer 1 and not on layer 0.
    EXPECT_TRUE(animator->HasState(1, H("Upper.Idle")));
    EXPECT_FALSE(animator->HasState(0, H("Idle")));
}

// ---- writes from outside ------------------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, AStateInfoSetFromOutsidePlaysOnWhenTheControllerHasThatState)
{
    animator->SetController(MakeFadeController());
    // Gives just the full path and the time, with 0 for the short name and the tag. The state is
    // found by its path, and the animator supplies what was left out.
    animator->SetCurrentStateInfo(0, AnimatorStateInfo{H("Base Layer.In"), 0, 0, 0.5f});
    EXPECT_TRUE(animator->IsInState(0, "In"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).tagHash, H("Fading")) << "the rest comes from the state";
    // From 0.5, another 0.25 s of the 0.5 s state reaches 1, so the event and the exit follow as
    // if the state had been played normally.
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "End"));
    EXPECT_THAT(events->heard, ElementsAre("OnFadeFinish@In"));

    // A state the controller lacks is held as given.
    const AnimatorStateInfo foreign{H("Base Layer.Dance"), H("Dance"), 5, 0.75f};
    animator->SetCurrentStateInfo(0, foreign);
    // The update leaves the foreign info as it is: its time stays 0.75, since there is no authored
    // state to advance.
    animator->Update(0.25f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), foreign);
    // The check by name works because the short-name hash was supplied. The name itself cannot be
    // given back, as the controller has no such state, so it is empty.
    EXPECT_TRUE(animator->IsInState(0, "Dance"));
    EXPECT_EQ(animator->GetCurrentStateName(0), "");
}

// ---- state behaviours ------------------------------------------------------------------------------

class Journal : public engine::StateMachineBehaviour {
public:
    Journal(std::vector<std::string>* out, std::string state)
        : m_out(out)
        , m_state(std::move(state))
    {
    }
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int layer) override { Note("enter", layer); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int layer) override { Note("update", layer); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int layer) override { Note("exit", layer); }

private:
    void Note(const char* hook, int layer)
    {
        // The test uses layer 0 alone. Any other layer adds a " ?" that breaks the comparison with
        // the expected list.
        const std::string line = std::string(hook) + " " + m_state + (layer == 0 ? "" : " ?");
        // Consecutive updates of one state read as one line.
        if (m_out->empty() || m_out->back() != line || line.rfind("update", 0) != 0) {
            m_out->push_back(line);
        }
    }
    std::vector<std::string>* m_out;
    std::string m_state;
};

TEST_F(AnimatorPlaybackTest, StateBehavioursHearEnterUpdateAndExitAlongTheFade)
{
    std::vector<std::string> journal;
    for (const char* state : {"Idle", "In", "End"}) {
        // Registered before the controller is set, so that entering the first state is heard as
        // well.
        animator->AddBehaviour<Journal>(H((std::string("Base Layer.") + state).c_str()), 0, &journal, state);
    }
    animator->SetController(MakeFadeController());
    // Update 1 plays Idle, update 2 takes the trigger and enters "In", update 3 plays it to 0.5,
    // update 4 reaches its end and enters End, and update 5 plays End.
    animator->Update(0.25f);
    animator->SetTrigger("In");
    animator->Update(0.25f);
    animator->Update(0.25f);
    animator->Update(0.25f);
    animator->Update(0.25f);
    EXPECT_THAT(journal,
                ElementsAre("enter Idle", "update Idle", "exit Idle", "enter In", "update In", "exit In", "enter End",
                            "update End"));
}

// ---- callbacks that change the animator -----------------------------------------------------------------

TEST_F(AnimatorPlaybackTest, AnEventThatMovesTheLayerOnEndsThatUpdate)
{
    // What the event's handler does to the animator, and the state that must be current when the
    // update returns.
    struct Case {
        const char* what;
        std::function<void(Animator&)> reaction;
        const char* stateAfter;
    };
    const Case cases[] = {
        // The later event of the same instant and the exit-time transition do not happen.
        {"plays another state", [](Animator& a) { a.Play("Idle", 0, 0.0f); }, "Idle"},
        {"deactivates the object", [](Animator& a) { a.GetSceneObject().SetActive(false); }, "Hide"},
        {"disables the animator", [](Animator& a) { a.SetEnabled(false); }, "Hide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous round, which may have left the object inactive or the animator
        // disabled.
        object->SetActive(true);
        animator->SetEnabled(true);
        AnimatorController controller("Icon");
        controller.AddState({.name = "Idle", .loop = true})
            .AddState({.name = "Hide",
                       .length = 0.5f,
                       .events = {{.normalizedTime = 1.0f, .functionName = "OnHideFinish"},
                                  {.normalizedTime = 1.0f, .functionName = "After"}}})
            .AddState({.name = "Gone"})
            .AddTransition({.from = "Hide", .to = "Gone", .hasExitTime = true});
        animator->SetController(controller);
        // Idle is the first state and therefore the one entered, so Hide has to be played
        // explicitly.
        animator->Play("Hide", 0, 0.0f);
        // The log is shared by the rounds, and the check below expects this round's event alone.
        events->heard.clear();
        // Reacts to the first event only. "After" would still be written to the log if it were
        // delivered, which is how the test would notice it.
        events->onEvent = [&](const engine::AnimationEvent& e) {
            if (e.functionName == "OnHideFinish") {
                c.reaction(*animator);
            }
        };
        // One update covers the whole 0.5 s state, so both events and the exit fall into it. The
        // handler's change has to stop what is left: without that, "After" would be heard and the
        // state would be Gone.
        animator->Update(0.5f);
        EXPECT_THAT(events->heard, ElementsAre("OnHideFinish@Hide"));
        EXPECT_EQ(animator->GetCurrentStateName(0), c.stateAfter);
        // The callback refers to this round's row, so it is removed before the next round sets up
        // its own.
        events->onEvent = nullptr;
    }
}

TEST_F(AnimatorPlaybackTest, AnEventMayReplaceTheControllerItCameFrom)
{
    animator->SetController(MakeFadeController());
    // 0.125 s is a quarter of the 0.5 s state, so the update below goes from 0.75 to exactly 1 and
    // fires the event.
    animator->Play("In", 0, 0.75f);
    events->onEvent = [&](const engine::AnimationEvent&) {
        // This controller is a local of the callback and is gone by the time the update returns,
        // yet its state must be the one playing afterwards.
        AnimatorController other("Other");
        other.AddState({.name = "Fresh"});
        animator->SetController(other);
    };
    animator->Update(0.125f);
    EXPECT_TRUE(animator->IsInState(0, "Fresh"));
    // The update that was under way ends with the replacement: it neither advances Fresh nor takes
    // the old controller's transition to End.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

} // namespace
