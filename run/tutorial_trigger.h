#pragma once
// The tutorial course's trigger zones. A tutorial trigger stops the run
// (through messages the game state answers), waits for the gesture it
// teaches, resumes the run and lets the runner's input report that gesture
// exactly once; the lock and unlock triggers take control away and give it
// back. Messages go over the app-wide broker, delivered synchronously.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "platform/physics/physics.h"
#include "run/character_input.h"

class CharacterInputController;

struct RunTutorialStart {
    std::string Template;
    std::string CueSheet;
    std::string Cue;
};
struct RunTutorialEnd {
    std::string CueSheet;
    std::string Cue;
};
struct RunTutorialInput {};
struct RunTutorialInputConsume {};
struct RunInputUnlock {};

namespace Trell {

class TutorialTrigger : public engine::Component, public engine::physics::ITriggerHandler {
public:
    enum class Input {
        None = 0,
        Left = 1,
        Right = 2,
        Jump = 3,
        Slide = 4,
        Tap = 5
    };
    static constexpr const char* menuSheet = "In_Menu_SE";

    // Detects the taught gesture on a fresh default input of its own.
    class TutorialInput {
    public:
        virtual ~TutorialInput() = default;
        // The touch source; replaceable so tests and the autoplay can speak.
        std::unique_ptr<CharacterAndAnyInput> input = std::make_unique<DefaultInput>();
        virtual bool CheckInput() = 0;
        void Update();
    };
    // Answers the taught query once.
    class SingleInput : public CharacterInput {
    public:
        bool value = true;
        void Update() override {}
        bool CheckLeftInput() override { return false; }
        bool CheckRightInput() override { return false; }
        bool CheckJumpInput() override { return false; }
        bool CheckSlideInput() override { return false; }
        bool CheckInput();
    };

    // The source each detector reads (null: the touch screen, a fresh
    // DefaultInput). The autoplay puts its own answer here.
    static std::function<std::unique_ptr<CharacterAndAnyInput>(Input)> detectorSource;
    // The trigger whose panel is up and waits for its gesture, if any.
    static TutorialTrigger* Waiting();
    // "left", "right", "jump", "slide", "tap" ("none" for None); content
    // names a gesture by these words too.
    static const char* GestureName(Input gesture);
    static std::optional<Input> GestureNamed(const std::string& name);

    std::string tutorialTemplate;
    Input input = Input::None;
    std::string pauseCue = "Menu_SE_PauseMenuIn";
    std::string resumeCue = "Menu_SE_PauseMenuOut";

    TutorialInput* Detector() const { return tutorialInput.get(); }
    bool WaitsForGesture() const { return m_waitsForGesture; }
    engine::Task<void> StartTutorialAsync(engine::Handle<CharacterInputController> controller);
    void OnTriggerEnter(engine::physics::BoxCollider& other) override;
    void OnTriggerExit(engine::physics::BoxCollider& other) override { (void)other; }

protected:
    void OnCreate() override;

private:
    engine::Task<void> WaitInputAsync(engine::CancellationToken token);
    engine::Task<void> WaitConsumeAsync(engine::CancellationToken token);
    std::unique_ptr<TutorialInput> tutorialInput;
    std::unique_ptr<SingleInput> characterInput;
    bool running = false;
    bool m_waitsForGesture = false;
};

class InputLockTrigger : public engine::Component, public engine::physics::ITriggerHandler {
public:
    void OnTriggerEnter(engine::physics::BoxCollider& other) override;
    void OnTriggerExit(engine::physics::BoxCollider& other) override { (void)other; }
};

class InputUnlockTrigger : public engine::Component, public engine::physics::ITriggerHandler {
public:
    void OnTriggerEnter(engine::physics::BoxCollider& other) override;
    void OnTriggerExit(engine::physics::BoxCollider& other) override { (void)other; }
};

} // namespace Trell
