/*
 * Runs a tutorial step when the runner enters a trigger: it announces the step, polls a detector
 * until the wanted gesture comes, then lends the runner a one-shot input that performs that
 * gesture once. The two waits are driven by messages: the detector publishes RunTutorialInput and
 * the one-shot publishes RunTutorialInputConsume. Once the one-shot is spent, the runner gets its
 * previous input back. Two further triggers replace the runner's input with an empty one and later
 * give it a new player input.
 */
#include "run/tutorial_trigger.h"

#include "platform/engine/scene_object.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"

namespace Trell {

namespace {

template <class Query>
class Detector : public TutorialTrigger::TutorialInput {
public:
    explicit Detector(Query q)
        : m_query(q)
    {
    }
    bool CheckInput() override { return m_query(*input); }

private:
    Query m_query;
};

// Deduces the lambda's type, which has no name that could be written out for make_unique.
template <class Query>
std::unique_ptr<TutorialTrigger::TutorialInput> MakeDetector(Query q)
{
    return std::make_unique<Detector<Query>>(q);
}

// This class and the three after it route one gesture check each to the shared CheckInput, so the
// runner's first matching check both gets true and spends the input.
class LeftInput : public TutorialTrigger::SingleInput {
public:
    bool CheckLeftInput() override { return CheckInput(); }
};
class RightInput : public TutorialTrigger::SingleInput {
public:
    bool CheckRightInput() override { return CheckInput(); }
};
class JumpInput : public TutorialTrigger::SingleInput {
public:
    bool CheckJumpInput() override { return CheckInput(); }
};
class SlideInput : public TutorialTrigger::SingleInput {
public:
    bool CheckSlideInput() override { return CheckInput(); }
};
// Answers nothing and uses itself up on its first update.
class NoInput : public TutorialTrigger::SingleInput {
public:
    // No gesture check is overridden here, so spending the value on update is what lets
    // WaitConsumeAsync finish after a tap.
    void Update() override { CheckInput(); }
};

// Of the runner's boxes only the obstacle box meets the tutorial layer, so
// one entry of the runner starts one sequence.
CharacterInputController* RunnerOf(engine::physics::BoxCollider& other)
{
    if (other.GetSceneObject().GetComponent<CharacterObstacleCollider>() == nullptr) {
        return nullptr;
    }
    return other.GetSceneObject().GetComponentInParent<CharacterInputController>(true);
}

// One slot for all triggers: the latest sequence to start overwrites it. It is not cleared at the
// end, so Waiting() also tests m_waitsForGesture.
engine::Handle<TutorialTrigger>& WaitingTrigger()
{
    static engine::Handle<TutorialTrigger> waiting;
    return waiting;
}

// A run whose player input is replaced (the autoplay, a tape) gets that
// back at the unlock instead of the touch screen.
std::unique_ptr<CharacterInput> PlayerInput(CharacterInputController& runner)
{
    if (GameState::inputOverride) {
        return GameState::inputOverride(runner);
    }
    return std::make_unique<DefaultInput>();
}

} // namespace

std::function<std::unique_ptr<CharacterAndAnyInput>(TutorialTrigger::Input)> TutorialTrigger::detectorSource;

TutorialTrigger* TutorialTrigger::Waiting()
{
    TutorialTrigger* t = WaitingTrigger().Get();
    return t != nullptr && t->m_waitsForGesture ? t : nullptr;
}

const char* TutorialTrigger::GestureName(Input gesture)
{
    switch (gesture) {
    case Input::Left: return "left";
    case Input::Right: return "right";
    case Input::Jump: return "jump";
    case Input::Slide: return "slide";
    case Input::Tap: return "tap";
    case Input::None: break;
    }
    return "none";
}

// Searches by GestureName, so the two directions cannot disagree. "none" gives Input::None, while
// an unknown name gives nullopt; a new gesture must be added to this list as well as to the
// switch.
std::optional<TutorialTrigger::Input> TutorialTrigger::GestureNamed(const std::string& name)
{
    for (Input g : {Input::None, Input::Left, Input::Right, Input::Jump, Input::Slide, Input::Tap}) {
        if (name == GestureName(g)) {
            return g;
        }
    }
    return std::nullopt;
}

void TutorialTrigger::TutorialInput::Update()
{
    // The source must be refreshed before it is queried, or the check would see the state of the
    // frame before.
    input->Update();
    if (CheckInput()) {
        engine::MessageBroker::Default().Publish(RunTutorialInput{});
    }
}

bool TutorialTrigger::SingleInput::CheckInput()
{
    if (!value) {
        return false;
    }
    // Cleared before publishing, so a check made from within a handler finds the input already
    // spent and the message goes out once.
    value = false;
    engine::MessageBroker::Default().Publish(RunTutorialInputConsume{});
    return true;
}

// Pairs a detector, which watches for the player's gesture, with the one-shot input that later
// replays it to the runner. Input::None leaves both null, and OnTriggerEnter then does nothing.
void TutorialTrigger::OnCreate()
{
    switch (input) {
    case Input::Left:
        tutorialInput = MakeDetector([](CharacterAndAnyInput& i) { return i.CheckLeftInput(); });
        characterInput = std::make_unique<LeftInput>();
        break;
    case Input::Right:
        tutorialInput = MakeDetector([](CharacterAndAnyInput& i) { return i.CheckRightInput(); });
        characterInput = std::make_unique<RightInput>();
        break;
    case Input::Jump:
        tutorialInput = MakeDetector([](CharacterAndAnyInput& i) { return i.CheckJumpInput(); });
        characterInput = std::make_unique<JumpInput>();
        break;
    case Input::Slide:
        tutorialInput = MakeDetector([](CharacterAndAnyInput& i) { return i.CheckSlideInput(); });
        characterInput = std::make_unique<SlideInput>();
        break;
    case Input::Tap:
        tutorialInput = MakeDetector([](CharacterAndAnyInput& i) { return i.CheckAnyInput(); });
        characterInput = std::make_unique<NoInput>();
        break;
    case Input::None: break;
    }
    if (tutorialInput && detectorSource) {
        // A source that returns null leaves the detector's existing input in place.
        if (auto source = detectorSource(input)) {
            tutorialInput->input = std::move(source);
        }
    }
}

void TutorialTrigger::OnTriggerEnter(engine::physics::BoxCollider& other)
{
    if (!tutorialInput) {
        OnCreate(); // the gesture was set after the component was made
    }
    if (!tutorialInput) {
        return;
    }
    // Each of the runner's boxes enters; one sequence serves them all, and
    // a trigger whose one-shot input was used stays quiet.
    if (running || !characterInput || !characterInput->value) {
        return;
    }
    if (auto* runner = RunnerOf(other)) {
        StartTutorialAsync(runner).Forget();
    }
}

// Takes a handle because the sequence spans many frames and the runner may be gone after either
// wait; it is tested again before each SetInput.
engine::Task<void> TutorialTrigger::StartTutorialAsync(engine::Handle<CharacterInputController> controller)
{
    running = true;
    m_waitsForGesture = true;
    WaitingTrigger() = this;
    engine::MessageBroker::Default().Publish(RunTutorialStart{tutorialTemplate, menuSheet, pauseCue});
    auto token = GetCancellationTokenOnDestroy();
    co_await WaitInputAsync(token);
    m_waitsForGesture = false;
    engine::MessageBroker::Default().Publish(RunTutorialEnd{menuSheet, resumeCue});
    if (!controller || !characterInput) {
        co_return;
    }
    // The one-shot input is lent to the runner; it comes back here once
    // the runner has used it.
    SingleInput* lentInput = characterInput.get();
    // Moving the input out leaves characterInput null while the runner owns it; the runner's
    // former input is kept in this coroutine until the one-shot is spent.
    std::unique_ptr<CharacterInput> previous = controller->SetInput(std::move(characterInput));
    co_await WaitConsumeAsync(token);
    if (controller) {
        std::unique_ptr<CharacterInput> back = controller->SetInput(std::move(previous));
        // Another SetInput during the wait, such as one from InputLockTrigger, can leave a
        // different object in the runner. Ownership is taken back only if the pointer matches,
        // which also makes the downcast valid. The returned input has value false, so the trigger
        // does not start again.
        if (back.get() == lentInput) {
            characterInput.reset(static_cast<SingleInput*>(back.release()));
        }
    }
    running = false;
}

engine::Task<void> TutorialTrigger::WaitInputAsync(engine::CancellationToken token)
{
    bool done = false;
    // The handler writes to a local by reference, so the subscription has to be disposed on both
    // the normal and the cancelled path before this coroutine's frame goes away.
    engine::Subscription s = engine::MessageBroker::Default().Receive<RunTutorialInput>(
        [&done](const RunTutorialInput&) { done = true; });
    try {
        while (!done) {
            // Yielding first puts the earliest poll after a wait for the update point, not inside
            // the trigger callback that started the sequence.
            co_await engine::Yield(engine::FramePoint::Update, token);
            if (tutorialInput) {
                tutorialInput->Update();
            }
        }
    } catch (...) {
        s.Dispose();
        throw;
    }
    s.Dispose();
}

engine::Task<void> TutorialTrigger::WaitConsumeAsync(engine::CancellationToken token)
{
    bool done = false;
    // Nothing suspends between the SetInput in StartTutorialAsync and this subscription, so a
    // consume message from a later update is not missed.
    engine::Subscription s = engine::MessageBroker::Default().Receive<RunTutorialInputConsume>(
        [&done](const RunTutorialInputConsume&) { done = true; });
    try {
        while (!done) {
            co_await engine::Yield(engine::FramePoint::Update, token);
        }
    } catch (...) {
        s.Dispose();
        throw;
    }
    s.Dispose();
}

void InputLockTrigger::OnTriggerEnter(engine::physics::BoxCollider& other)
{
    if (auto* runner = RunnerOf(other)) {
        // The input handed back by SetInput is dropped here, which is why the unlock trigger
        // builds a new one.
        runner->SetInput(std::make_unique<EmptyInput>());
    }
}

void InputUnlockTrigger::OnTriggerEnter(engine::physics::BoxCollider& other)
{
    if (auto* runner = RunnerOf(other)) {
        runner->SetInput(PlayerInput(*runner));
        // Published after the swap, so a receiver finds the runner with its new input already set.
        engine::MessageBroker::Default().Publish(RunInputUnlock{});
    }
}

} // namespace Trell
