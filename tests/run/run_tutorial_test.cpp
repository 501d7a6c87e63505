// The tutorial course's triggers: the stop and the taught gesture, the
// runner's one-shot input, and the input lock and unlock.
#include <gtest/gtest.h>

#include "platform/engine/reactive.h"
#include "run/tutorial_trigger.h"
#include "runner_fixture.h"

namespace {

using runtest::Press;
using runtest::RunnerFixture;

// The detector's own touch source, spoken by the test.
class SpokenInput : public Trell::CharacterAndAnyInput {
public:
    // These stay as set until the test clears them, so a gesture left on for several frames is
    // answered in each of them.
    bool left = false, right = false, jump = false, slide = false;
    void Update() override {}
    bool CheckLeftInput() override { return left; }
    bool CheckRightInput() override { return right; }
    bool CheckJumpInput() override { return jump; }
    bool CheckSlideInput() override { return slide; }
    bool CheckAnyInput() override { return left || right || jump || slide; }
};

class RunTutorialTest : public RunnerFixture {
protected:
    void SetUp() override
    {
        // The handlers capture this fixture while the default broker is shared, so the
        // subscriptions are kept in subs and disposed in TearDown; a later message would otherwise
        // call into a destroyed fixture.
        subs.push_back(engine::MessageBroker::Default().Receive<RunTutorialStart>(
            [this](const RunTutorialStart& m) { messages.push_back("start " + m.CueSheet + "/" + m.Cue); }));
        subs.push_back(engine::MessageBroker::Default().Receive<RunTutorialEnd>(
            [this](const RunTutorialEnd& m) { messages.push_back("end " + m.CueSheet + "/" + m.Cue); }));
        subs.push_back(engine::MessageBroker::Default().Receive<RunInputUnlock>(
            [this](const RunInputUnlock&) { messages.push_back("unlock"); }));
    }
    void TearDown() override
    {
        for (auto& s : subs) {
            s.Dispose();
        }
    }

    // A trigger zone `ahead` of the runner teaching `gesture`.
    Trell::TutorialTrigger* Trigger(Trell::TutorialTrigger::Input gesture, float ahead)
    {
        auto* o = eng.CreateObject("Tutorial");
        // Inactive until the gesture, layer, box and position are set, so the runner cannot meet a
        // half-configured trigger at the place where it was created.
        o->SetActive(false);
        o->SetLayer(CharacterInputController::Layer::Tutorial);
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({3.0f, 2.0f, 0.5f});
        // A z centre of half the depth puts the near face at the object's own z, so `ahead` is the
        // distance to that face. The width of 3 reaches 1.5 to each side and so covers the lanes
        // at -1, 0 and 1.
        c->SetCenter({0.0f, 1.0f, 0.25f});
        auto* t = o->AddComponent<Trell::TutorialTrigger>();
        t->input = gesture;
        o->GetTransform().SetPosition(runner->GetTransform().Position() + engine::Vector3(0.0f, 0.0f, ahead));
        o->SetActive(true);
        auto owned = std::make_unique<SpokenInput>();
        // The raw pointer is taken before the move gives ownership to the detector. It refers to
        // the latest trigger's input only, so a second call leaves the first trigger out of the
        // test's reach.
        spoken = owned.get();
        t->Detector()->input = std::move(owned);
        made.push_back(o);
        return t;
    }

    std::vector<engine::Subscription> subs;
    std::vector<std::string> messages;
    SpokenInput* spoken = nullptr;
};

TEST_F(RunTutorialTest, AJumpTriggerStopsWaitsForTheJumpAndLetsTheRunnerJumpOnce)
{
    StartRunner();
    auto* normal = runner->Input();
    auto* trigger = Trigger(Trell::TutorialTrigger::Input::Jump, 1.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return !messages.empty(); }, 60));
    EXPECT_EQ(messages, std::vector<std::string>{"start In_Menu_SE/Menu_SE_PauseMenuIn"});
    // Other gestures do nothing.
    spoken->left = true;
    eng.StepFrames(3);
    spoken->left = false;
    EXPECT_EQ(messages.size(), 1u);
    spoken->jump = true;
    // The jump is spoken to the detector and not through `press`, so the runner can jump below
    // only if the trigger passes the gesture on.
    eng.Step();
    spoken->jump = false;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "end In_Menu_SE/Menu_SE_PauseMenuOut");
    // The runner's next jump query answers once: it jumps; its other
    // queries answered false, and the normal input is back afterwards.
    EXPECT_NE(runner->Input(), normal);
    eng.Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_EQ(runner->TargetLane(), 0.0f);
    // Compares pointers: the very input object that was there before the stop has to come back,
    // not a new one of the same kind.
    EXPECT_EQ(runner->Input(), normal);
    // 60 frames are 1 s, longer than the 0.7 s of a jump, so the runner has landed by the first
    // check; the second 60 would show a repeated jump.
    eng.StepFrames(60);
    EXPECT_EQ(State(), "Run");
    eng.StepFrames(60);
    EXPECT_EQ(State(), "Run") << "the one-shot input answered only once";
    // Its one answer is spent: entering the trigger again stops nothing.
    trigger->GetTransform().SetPosition(runner->GetTransform().Position() + engine::Vector3(0.0f, 0.0f, 1.0f));
    eng.StepFrames(30);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(RunTutorialTest, ATapTriggerResumesOnAnyInputWithoutAMove)
{
    StartRunner();
    auto* normal = runner->Input();
    Trigger(Trell::TutorialTrigger::Input::Tap, 1.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return !messages.empty(); }, 60));
    // A slide stands for the tap here because CheckAnyInput accepts each of the four gestures.
    spoken->slide = true;
    eng.Step();
    spoken->slide = false;
    ASSERT_EQ(messages.size(), 2u);
    // One more frame, the one in which the jump trigger's runner made its move; here it has to
    // stay in Run.
    eng.Step();
    EXPECT_EQ(State(), "Run");
    EXPECT_EQ(runner->Input(), normal);
}

TEST_F(RunTutorialTest, AnInputLockIgnoresEveryGestureUntilTheUnlock)
{
    StartRunner();
    auto zone = [this](float ahead, bool lock) {
        auto* o = eng.CreateObject(lock ? "Lock" : "Unlock");
        o->SetLayer(CharacterInputController::Layer::Tutorial);
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({3.0f, 2.0f, 0.5f});
        c->SetCenter({0.0f, 1.0f, 0.25f});
        if (lock) {
            o->AddComponent<Trell::InputLockTrigger>();
        } else {
            o->AddComponent<Trell::InputUnlockTrigger>();
        }
        o->GetTransform().SetPosition(runner->GetTransform().Position() + engine::Vector3(0.0f, 0.0f, ahead));
        made.push_back(o);
    };
    zone(1.0f, true);
    eng.StepFrames(30);
    // The cast checks the kind of input, since the lock and the unlock install their own. After
    // the unlock the runner holds a DefaultInput, not the PressInput that StartRunner gave it.
    EXPECT_NE(dynamic_cast<Trell::EmptyInput*>(runner->Input()), nullptr);
    EXPECT_TRUE(messages.empty());
    zone(1.0f, false);
    eng.StepFrames(30);
    EXPECT_NE(dynamic_cast<Trell::DefaultInput*>(runner->Input()), nullptr);
    // The whole list is compared, so this also shows that neither zone published a tutorial start
    // or end.
    EXPECT_EQ(messages, std::vector<std::string>{"unlock"});
}

} // namespace
