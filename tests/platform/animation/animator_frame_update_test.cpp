// The engine's frame update of animators: where in the frame it runs, which
// clock it reads, which animators it advances (enabled, active, not
// destroyed, in enable order), and that it leaves the engine with the last
// animator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/time.h"
#include "tests/platform/animation/animation_fixture.h"

namespace {

using animationtest::AnimatorFixture;
using animationtest::EventLog;
using animationtest::kFrame;
using animationtest::MakeFadeController;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorUpdateMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a test's own code in the engine's update and late-update hooks, so the test can look at or
// change an animator at a known point of the frame. An empty hook does nothing.
class Probe : public engine::Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

protected:
    void OnUpdate() override
    {
        if (onUpdate) {
            onUpdate();
        }
    }
    void OnLateUpdate() override
    {
        if (onLateUpdate) {
            onLateUpdate();
        }
    }
};

// Normalised time on layer 0. The Idle state of the Fade controller lasts 1 s, so there the value
// is also the number of seconds played.
float TimeOf(const Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; }

class AnimatorFrameUpdateTest : public AnimatorFixture {
protected:
    // The tests start in Idle at time 0, with the "In" trigger unset.
    AnimatorFrameUpdateTest() { animator->SetController(MakeFadeController()); }
};

TEST_F(AnimatorFrameUpdateTest, AnimatorsAdvanceAfterTheUpdateHooksAndBeforeTheLateOnes)
{
    auto* probe = object->AddComponent<Probe>();
    std::vector<std::string> seen;
    // The trigger is set in the update hook and its effect is read in the late one. Were animators
    // advanced before the update hooks, the second entry would be "late Idle".
    probe->onUpdate = [&] {
        seen.push_back("update " + animator->GetCurrentStateName(0));
        animator->SetTrigger("In");
    };
    probe->onLateUpdate = [&] { seen.push_back("late " + animator->GetCurrentStateName(0)); };
    eng.Step(kFrame);
    EXPECT_THAT(seen, ElementsAre("update Idle", "late In"));
}

TEST_F(AnimatorFrameUpdateTest, TheUpdateModeChoosesTheClock)
{
    struct Case {
        AnimatorUpdateMode mode;
        float timeScale;
        float timeAfterTwoFrames;
    };
    // Two frames of 1/8 s make 0.25. Normal mode multiplies that by the time scale, so 0.5 gives
    // 0.125 and 0 gives 0; UnscaledTime gives 0.25 whatever the scale.
    const Case cases[] = {
        {AnimatorUpdateMode::Normal, 1.0f, 0.25f},       {AnimatorUpdateMode::Normal, 0.5f, 0.125f},
        {AnimatorUpdateMode::Normal, 0.0f, 0.0f},        {AnimatorUpdateMode::UnscaledTime, 0.5f, 0.25f},
        {AnimatorUpdateMode::UnscaledTime, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unscaled " << (c.mode == AnimatorUpdateMode::UnscaledTime)
                                        << ", time scale " << c.timeScale);
        // The explicit time 0 restarts Idle. Without it, Play would keep the time the previous row
        // had reached.
        animator->Play("Idle", 0, 0.0f);
        animator->SetUpdateMode(c.mode);
        engine::Time::SetTimeScale(c.timeScale);
        eng.StepFrames(2, kFrame);
        EXPECT_EQ(TimeOf(animator), c.timeAfterTwoFrames);
    }
}

TEST_F(AnimatorFrameUpdateTest, AnUnscaledFadePlaysToItsEndDuringAPause)
{
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    engine::Time::SetTimeScale(0.0f);
    animator->SetTrigger("In");
    // This frame takes the transition and enters "In" at time 0; none of its 1/8 s counts towards
    // the new state.
    eng.Step(kFrame);
    EXPECT_TRUE(animator->IsInState(0, "In"));
    // 3/8 s of 0.5 s is a normalised time of 0.75, still short of the event at 1.
    eng.StepFrames(3, kFrame);
    EXPECT_THAT(events->heard, IsEmpty());
    eng.Step(kFrame); // 4 x 1/8 s: the end of the 0.5 s state
    EXPECT_THAT(events->heard, ElementsAre("OnFadeFinish@In"));
    EXPECT_TRUE(animator->IsInState(0, "End"));
}

TEST_F(AnimatorFrameUpdateTest, AnInactiveOrDisabledAnimatorPausesAndKeepsItsParametersAndState)
{
    struct Case {
        const char* what;
        std::function<void(bool)> setUsable;
    };
    // The parent lets the second row switch the object off from above, while the object's own
    // active flag stays on.
    engine::SceneObject* parent = eng.CreateObject("Canvas");
    object->GetTransform().SetParent(&parent->GetTransform());
    const Case cases[] = {
        {"object deactivated", [&](bool on) { object->SetActive(on); }},
        {"parent deactivated", [&](bool on) { parent->SetActive(on); }},
        {"animator disabled", [&](bool on) { animator->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the round afresh: the previous one ended in "In", and a new controller goes back
        // to Idle at time 0.
        animator->SetController(MakeFadeController());
        eng.StepFrames(2, kFrame);
        EXPECT_EQ(TimeOf(animator), 0.25f);

        c.setUsable(false);
        EXPECT_FALSE(Animator::IsUsable(animator));
        // The fixture's animator is the only one in this scene, so pausing it brings the count to
        // 0.
        EXPECT_EQ(Animator::LiveAnimatorCount(), 0);
        // A paused animator still accepts the trigger. Four frames pass without it being acted on,
        // and the first frame after the pause takes the transition.
        animator->SetTrigger("In");
        eng.StepFrames(4, kFrame);
        EXPECT_TRUE(animator->IsInState(0, "Idle"));
        EXPECT_EQ(TimeOf(animator), 0.25f);

        c.setUsable(true);
        EXPECT_TRUE(animator->IsTriggerSet("In")) << "parameters survive the pause";
        eng.Step(kFrame);
        EXPECT_TRUE(animator->IsInState(0, "In"));
    }
}

TEST_F(AnimatorFrameUpdateTest, AnAnimatorBuiltInactiveWaitsForItsFirstActivation)
{
    engine::SceneObject* hidden = eng.CreateObject("Hidden");
    // Deactivated before the animator is added, so the animator has never been live when the three
    // frames pass.
    hidden->SetActive(false);
    auto* late = hidden->AddComponent<Animator>();
    late->SetController(MakeFadeController());
    eng.StepFrames(3, kFrame);
    EXPECT_EQ(TimeOf(late), 0.0f);
    hidden->SetActive(true);
    eng.Step(kFrame);
    // Just the one frame since activation counts; the three earlier ones are not made up for.
    EXPECT_EQ(TimeOf(late), 0.125f);
}

TEST_F(AnimatorFrameUpdateTest, AnAnimatorDestroyedDuringTheFrameIsNotAdvancedInIt)
{
    AnimatorController c("Hello");
    // An event at time 0 fires on the first update, so one heard event means the animator was
    // advanced once.
    c.AddState({.name = "Pose", .events = {{.normalizedTime = 0.0f, .functionName = "hello"}}});
    // The false round is the control: it shows the event does arrive when nothing destroys the
    // animator.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        engine::SceneObject* o = eng.CreateObject("Greeter");
        auto* a = o->AddComponent<Animator>();
        auto* log = o->AddComponent<EventLog>();
        a->SetController(c);
        auto* probe = o->AddComponent<Probe>();
        // Runs in the update hook, which comes before animators advance. The animator is thus
        // destroyed in the same frame that would have played its event.
        probe->onUpdate = [a, destroy] {
            if (destroy) {
                engine::Destroy(a);
            }
        };
        eng.Step(kFrame);
        EXPECT_EQ(log->heard.size(), destroy ? 0u : 1u);
        // Takes this round's object away before the next one builds its own.
        engine::Destroy(o);
        eng.Step(kFrame);
    }
}

TEST_F(AnimatorFrameUpdateTest, AnimatorsAdvanceInTheOrderTheyWereEnabled)
{
    std::vector<std::string> order;
    AnimatorController c("Hello");
    c.AddState({.name = "Pose", .events = {{.normalizedTime = 0.0f, .functionName = "hello"}}});
    std::vector<Animator*> animators;
    for (const char* name : {"A", "B"}) {
        engine::SceneObject* o = eng.CreateObject(name);
        auto* a = o->AddComponent<Animator>();
        // The name is captured by value because the loop variable ends with each round; order
        // outlives the callbacks' use in the step below.
        o->AddComponent<EventLog>()->onEvent = [&order, name](const engine::AnimationEvent&) { order.push_back(name); };
        a->SetController(c);
        animators.push_back(a);
    }
    // A was enabled first. Going off and on again loses that place, so the expected order differs
    // from the order of creation.
    animators[0]->SetEnabled(false);
    animators[0]->SetEnabled(true); // A now joins after B
    eng.Step(kFrame);
    EXPECT_THAT(order, ElementsAre("B", "A"));
}

TEST(AnimatorRegistryTest, TheFrameUpdateIsInTheEngineOnlyWhileAnimatorsAreLive)
{
    {
        engine::Engine eng;
        eng.CreateScene("S");
        // A plain TEST without the fixture, so no animator exists yet at this point.
        EXPECT_FALSE(Animator::IsFrameUpdateInstalled());
        auto* first = eng.CreateObject("One")->AddComponent<Animator>();
        auto* second = eng.CreateObject("Two")->AddComponent<Animator>();
        EXPECT_TRUE(Animator::IsFrameUpdateInstalled());
        EXPECT_EQ(Animator::LiveAnimatorCount(), 2);

        engine::Destroy(&first->GetSceneObject());
        eng.Step();
        EXPECT_EQ(Animator::LiveAnimatorCount(), 1);
        // Disabling the last live animator takes the frame update out at once; the check below
        // comes before the next step.
        second->SetEnabled(false);
        EXPECT_EQ(Animator::LiveAnimatorCount(), 0);
        EXPECT_FALSE(Animator::IsFrameUpdateInstalled());
        eng.Step();

        // The engine is left with a live animator on purpose, so that its teardown has something
        // to clean up.
        second->SetEnabled(true);
        EXPECT_TRUE(Animator::IsFrameUpdateInstalled());
    }
    // The engine's teardown disables what it frees: nothing is left behind
    // for the next engine.
    EXPECT_EQ(Animator::LiveAnimatorCount(), 0);
    engine::Engine next;
    next.CreateScene("S");
    EXPECT_FALSE(Animator::IsFrameUpdateInstalled());
    // The second engine has to get the frame update installed anew. The time of 0.125 after one
    // frame shows that it did and that it runs once per frame.
    auto* a = next.CreateObject("Three")->AddComponent<Animator>();
    a->SetController(MakeFadeController());
    next.Step(kFrame);
    EXPECT_EQ(TimeOf(a), 0.125f);
}

TEST(AnimatorUsableTest, UsableMeansSetAliveActiveAndEnabled)
{
    engine::Engine eng;
    eng.CreateScene("S");
    struct Case {
        const char* what;
        std::function<void(engine::SceneObject&, Animator&)> arrange;
        bool usable;
    };
    const Case cases[] = {
        {"live", [](engine::SceneObject&, Animator&) {}, true},
        {"disabled", [](engine::SceneObject&, Animator& a) { a.SetEnabled(false); }, false},
        {"inactive", [](engine::SceneObject& o, Animator&) { o.SetActive(false); }, false},
        {"destroyed", [](engine::SceneObject&, Animator& a) { engine::Destroy(&a); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* o = eng.CreateObject("Icon");
        auto* a = o->AddComponent<Animator>();
        // Taken while the animator is alive, so in the "destroyed" row it is a handle whose target
        // has gone.
        const engine::Handle<Animator> handle(a);
        c.arrange(*o, *a);
        // The pointer and the handle overloads have to agree in each row.
        EXPECT_EQ(Animator::IsUsable(a), c.usable);
        EXPECT_EQ(Animator::IsUsable(handle), c.usable);
    }
    // The cast picks the pointer overload. A null pointer and an empty handle both count as not
    // usable.
    EXPECT_FALSE(Animator::IsUsable(static_cast<const Animator*>(nullptr)));
    EXPECT_FALSE(Animator::IsUsable(engine::Handle<Animator>()));
}

} // namespace
