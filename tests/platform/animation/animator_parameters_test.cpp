// Animator parameters (triggers, bools, ints, floats by name and by hash) and
// how a controller's authoring mistakes are reported and left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "tests/platform/animation/animation_fixture.h"

namespace {

using animationtest::AnimatorFixture;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::LogLevel;

// One parameter of each type and two states with no transition between them, so nothing consumes
// "Go" until a test adds a transition. Returned by value, so a test can extend its own controller.
AnimatorController ParameterController()
{
    AnimatorController c("Params");
    c.AddTrigger("Go")
        .AddBool("Visible", true)
        .AddInt("Count", 3)
        .AddFloat("Speed", 0.5f)
        .AddState({.name = "Idle", .loop = true})
        .AddState({.name = "Next"});
    return c;
}

class AnimatorParameterTest : public AnimatorFixture {
protected:
    // Tests that need a transition or a deliberate mistake replace this controller with their own.
    AnimatorParameterTest() { animator->SetController(ParameterController()); }
};

// ---- values ---------------------------------------------------------------------

TEST_F(AnimatorParameterTest, ParametersStartAtTheirDefaultsAndNameAndHashReachTheSameValue)
{
    // A trigger is declared without a default and starts unset.
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
    EXPECT_TRUE(animator->GetBool("Visible"));
    EXPECT_EQ(animator->GetInteger("Count"), 3);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);

    // Values are written by hash and read by name, and Count the other way round, so both routes
    // must lead to the same storage.
    animator->SetBool(Animator::StringToHash("Visible"), false);
    animator->SetInteger("Count", -7);
    animator->SetFloat(Animator::StringToHash("Speed"), 2.25f);
    animator->SetTrigger(Animator::StringToHash("Go"));
    EXPECT_FALSE(animator->GetBool("Visible"));
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Count")), -7);
    EXPECT_EQ(animator->GetFloat("Speed"), 2.25f);
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    EXPECT_TRUE(animator->HasParameter(Animator::StringToHash("Count")));
    // Hashes depend on case: "count" is not "Count".
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("count")));

    // A new controller starts every parameter over.
    animator->SetController(ParameterController());
    EXPECT_TRUE(animator->GetBool("Visible"));
    EXPECT_EQ(animator->GetInteger("Count"), 3);
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
}

TEST_F(AnimatorParameterTest, ATriggerStaysSetUntilATransitionTakesItOrItIsReset)
{
    // Extends the shared controller, which has no transitions of its own.
    AnimatorController c = ParameterController();
    // The transition tests the trigger but also waits for Visible to go false.
    c.AddTransition({.from = "Idle",
                     .to = "Next",
                     .conditions = {AnimatorCondition::Trigger("Go"), AnimatorCondition::Bool("Visible", false)}});
    animator->SetController(c);

    animator->SetTrigger("Go");
    // Five updates of 0.25 s go past a full pass of Idle, and the trigger is not lost on the way.
    // Visible is still true, so the transition cannot be taken.
    for (int i = 0; i < 5; ++i) {
        animator->Update(0.25f);
    }
    EXPECT_TRUE(animator->IsTriggerSet("Go")) << "a transition that was not taken leaves the trigger set";
    EXPECT_TRUE(animator->IsInState(0, "Idle"));

    // The reset must come before Visible goes false. With the trigger still set, the next update
    // would find both conditions met and leave Idle.
    animator->ResetTrigger("Go");
    animator->SetBool("Visible", false);
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "Idle")) << "a reset trigger no longer holds";

    // Visible is already false, so the trigger is the last condition missing and the next update
    // takes the transition.
    animator->SetTrigger("Go");
    animator->Update(0.25f);
    EXPECT_TRUE(animator->IsInState(0, "Next"));
    EXPECT_FALSE(animator->IsTriggerSet("Go")) << "taking the transition consumes the trigger";
}

// ---- misuse -----------------------------------------------------------------------

TEST_F(AnimatorParameterTest, UnknownOrMistypedParametersChangeNothingAndSayHowToFixIt)
{
    // One wrong call and a part of the warning it must log. The warning names the parameter and
    // the method that fits it.
    struct Case {
        const char* what;
        std::function<void(Animator&)> call;
        const char* warning;
    };
    // The hint follows the direction of the mistake. An undeclared name is told how to declare it,
    // as with AddBool; a declared one is told the setter for its real type, so SetTrigger on the
    // Bool "Visible" answers "use SetBool". Reading the Int "Count" as a float gives 0, not 3:
    // values are not converted.
    const Case cases[] = {
        {"unknown name", [](Animator& a) { a.SetBool("Visibel", false); },
         "parameter 'Visibel' does not exist in controller 'Params'; declare it with AddBool"},
        {"unknown hash", [](Animator& a) { a.SetInteger(12345, 1); },
         "parameter with hash 12345 does not exist in controller 'Params'; declare it with AddInt"},
        {"bool set as trigger", [](Animator& a) { a.SetTrigger("Visible"); },
         "parameter 'Visible' is of type Bool, not Trigger; use SetBool"},
        {"trigger set as bool", [](Animator& a) { a.SetBool("Go", true); },
         "parameter 'Go' is of type Trigger, not Bool; use SetTrigger"},
        {"float set as int", [](Animator& a) { a.SetInteger(Animator::StringToHash("Speed"), 9); },
         "is of type Float, not Int; use SetFloat"},
        {"int read as float", [](Animator& a) { EXPECT_EQ(a.GetFloat("Count"), 0.0f); },
         "parameter 'Count' is of type Int, not Float; use SetInteger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per row, so a warning logged by an earlier row cannot satisfy this one.
        engine::ScopedLogCapture log;
        c.call(*animator);
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.warning;
        // These are the defaults of ParameterController. The animator is shared by all rows, so
        // one call that changed a value would also show up in the rows after it.
        EXPECT_FALSE(animator->IsTriggerSet("Go"));
        EXPECT_TRUE(animator->GetBool("Visible"));
        EXPECT_EQ(animator->GetInteger("Count"), 3);
        EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
    }
}

TEST(AnimatorNoControllerTest, AnAnimatorWithoutControllerWarnsOnceAndIgnoresParameters)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* animator = eng.CreateObject("Icon")->AddComponent<Animator>();
    // The capture starts before the first parameter call, so it counts the warnings of all the
    // calls below.
    engine::ScopedLogCapture log;
    animator->SetBool("OnShow", true);
    animator->SetTrigger("Open");
    EXPECT_FALSE(animator->GetBool("OnShow"));
    // Two writes and a read have gone by, but one warning is logged. ASSERT stops here if the
    // count is off.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(
        log.Contains("'Icon': the animator has no controller; give it one with SetController", LogLevel::Warning));
    // Frames without a controller are harmless: no further warning, and the state name stays
    // empty.
    eng.StepFrames(3);
    EXPECT_EQ(animator->GetCurrentStateName(0), "");
    EXPECT_EQ(log.Entries().size(), 1u);
}

// ---- authoring mistakes ---------------------------------------------------------------

TEST_F(AnimatorParameterTest, ControllerMistakesAreLoggedOnceAndLeftOutWhileTheRestPlays)
{
    using Build = std::function<void(AnimatorController&)>;
    // A change to the shared controller, the warning it must cause and the state reached
    // afterwards, which shows whether the faulty part was really left out.
    struct Case {
        const char* what;
        Build build;
        const char* warning;
        const char* stateAfterGo; // after SetTrigger("Go") and one update
    };
    // In most rows nothing usable listens to "Go", so the animator stays in Idle. The "state
    // twice" row also adds a sound transition and reaches Next, which proves that one mistake does
    // not disable the rest of the controller.
    const Case cases[] = {
        {"unknown destination",
         [](AnimatorController& c) {
             c.AddTransition({.from = "Idle", .to = "Nowhere", .conditions = {AnimatorCondition::Trigger("Go")}});
         },
         "transition 'Idle -> Nowhere': destination state 'Nowhere' does not exist", "Idle"},
        {"unknown source",
         [](AnimatorController& c) {
             c.AddTransition({.from = "Nowhere", .to = "Next", .conditions = {AnimatorCondition::Trigger("Go")}});
         },
         "source state 'Nowhere' does not exist", "Idle"},
        {"undeclared parameter",
         [](AnimatorController& c) {
             c.AddTransition({.from = "Idle", .to = "Next", .conditions = {AnimatorCondition::Trigger("Missing")}});
         },
         "tests 'Missing', which the controller does not declare; declare it with AddTrigger", "Idle"},
        {"condition of the wrong type",
         [](AnimatorController& c) {
             // "Go" is set by the loop below, yet a Bool condition does not accept a trigger as
             // true; the whole transition is dropped.
             c.AddTransition({.from = "Idle", .to = "Next", .conditions = {AnimatorCondition::Bool("Go", true)}});
         },
         "its Bool condition tests 'Go', which is of type Trigger", "Idle"},
        {"neither condition nor exit time",
         [](AnimatorController& c) { c.AddTransition({.from = "Idle", .to = "Next"}); },
         "has neither a condition nor an exit time", "Idle"},
        {"state twice (the first is kept)",
         [](AnimatorController& c) {
             c.AddState({.name = "Next", .length = 9.0f});
             c.AddTransition({.from = "Idle", .to = "Next", .conditions = {AnimatorCondition::Trigger("Go")}});
         },
         "state 'Next' exists twice; the first one is used", "Next"},
        {"unknown default state", [](AnimatorController& c) { c.SetDefaultState("Ghost"); },
         "default state 'Ghost' does not exist; the first state, 'Idle', is used", "Idle"},
        {"a state named like the any-state source", [](AnimatorController& c) { c.AddState({.name = "AnyState"}); },
         "a state may not be called 'AnyState'", "Idle"},
        {"parameter twice", [](AnimatorController& c) { c.AddInt("Count", 99); },
         "parameter 'Count' is declared twice; the first declaration is used", "Idle"},
        {"event outside one pass",
         [](AnimatorController& c) {
             c.AddState({.name = "Late", .events = {{.normalizedTime = 1.5f, .functionName = "Tick"}}});
         },
         "event 'Tick' of state 'Late' lies outside one pass (normalised time 1.5); it is moved to 1", "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so that the mistakes do not pile up.
        AnimatorController controller = ParameterController();
        c.build(controller);
        // Has to be in place before SetController, because that call is what reports the mistakes,
        // not the building of the controller.
        engine::ScopedLogCapture log;
        animator->SetController(controller);
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.warning;
        // The warnings also name the object and the controller, so the faulty asset can be found
        // from the log alone.
        EXPECT_TRUE(log.Contains("Animator on 'Panel', controller 'Params'", LogLevel::Warning));
        animator->SetTrigger("Go");
        animator->Update(0.25f);
        EXPECT_EQ(animator->GetCurrentStateName(0), c.stateAfterGo);
        // In the "parameter twice" row this shows that the first declaration, 3, won over the
        // second, 99. In the others it shows that parameters are unaffected.
        EXPECT_EQ(animator->GetInteger("Count"), 3);
    }
}

TEST_F(AnimatorParameterTest, AControllerOnALayerThatDoesNotExistAddsNothingAndSaysSo)
{
    AnimatorController c("Broken");
    engine::ScopedLogCapture log;
    // A new controller has one layer, index 0. Layer 1 does not exist until AddLayer is called,
    // and AddState reports this itself, without an animator being involved.
    c.AddState({.name = "Wave"}, 1);
    EXPECT_TRUE(log.Contains("AnimatorController::AddState on 'Broken': layer 1 does not exist", LogLevel::Warning));
    // The same call succeeds once the layer is there.
    c.AddLayer("Upper").AddState({.name = "Wave"}, 1);
    ASSERT_EQ(c.LayerCount(), 2);
    // One state and not two: the refused "Wave" was not kept for later.
    EXPECT_EQ(c.Layers()[1].states.size(), 1u);
}

} // namespace
