// Input sources: swipe thresholds and directions, fingers, mouse, keys,
// random and scripted input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/os/random.h"
#include "run/character_input.h"

using engine::InputInjector;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Feeds injected touches, mouse and key states through the engine into the input sources and reads
// their answers back as a short string. For touches, Frame fixes the order: inject, step the
// engine, then update the source, and the checks are read after that. The injector and the screen
// size are static state, so the fixture resets the injector before and after each test and
// restores the screen at the end.
class InputSourcesTest : public ::testing::Test {
protected:
    InputSourcesTest()
    {
        InputInjector::Reset();
        engine::Screen::SetResolution(1080, 1920);
        eng.CreateScene("S");
    }
    ~InputSourcesTest() override
    {
        InputInjector::Reset();
        engine::Screen::Reset();
    }
    // One frame with these touches; the source reads it.
    void Frame(Trell::CharacterInput& source, std::vector<Touch> touches)
    {
        InputInjector::SetTouches(std::move(touches));
        eng.Step();
        source.Update();
    }
    static Touch At(float x, float y, TouchPhase phase, int finger = 0)
    {
        Touch t;
        t.fingerId = finger;
        t.position = {x, y};
        t.phase = phase;
        return t;
    }
    // Joins the actions in the fixed order L, R, J, S, so several in one frame read the same
    // whatever order they came in. CheckAnyInput is left out and tested on its own.
    static std::string Read(Trell::CharacterInput& s)
    {
        std::string out;
        out += s.CheckLeftInput() ? "L" : "";
        out += s.CheckRightInput() ? "R" : "";
        out += s.CheckJumpInput() ? "J" : "";
        out += s.CheckSlideInput() ? "S" : "";
        return out;
    }
    engine::Engine eng;
};

TEST_F(InputSourcesTest, ASwipeIsClassifiedOnceItPassesOnePercentOfTheShorterSide)
{
    struct Case {
        Vector2 move; // pixels from where the finger landed
        std::string action;
    };
    // 1 % of 1080 is 10.8 pixels.
    const Case cases[] = {
        {{10.8f, 0}, ""}, {{10.9f, 0}, "R"}, {{-10.9f, 0}, "L"}, {{0, 11}, "J"},     {{0, -11}, "S"},
        {{20, 20}, "R"},  {{-20, 20}, "L"},  {{5, 30}, "J"},     {{7.6f, 7.6f}, ""}, {{7.7f, -7.8f}, "S"},
    };
    for (const Case& c : cases) {
        // A new source for each case, so no earlier touch carries over.
        Trell::DefaultInput input;
        Frame(input, {At(500, 500, TouchPhase::Began)});
        EXPECT_TRUE(input.CheckAnyInput());
        EXPECT_EQ(Read(input), "");
        Frame(input, {At(500 + c.move.x, 500 + c.move.y, TouchPhase::Moved)});
        EXPECT_EQ(Read(input), c.action) << "move (" << c.move.x << ", " << c.move.y << ")";
        // "Any" belongs to the frame in which the finger lands and is gone in the next, even when
        // a swipe is found there.
        EXPECT_FALSE(input.CheckAnyInput());
    }
}

TEST_F(InputSourcesTest, ExactlyOnePercentIsNotYetASwipe)
{
    engine::Screen::SetResolution(2000, 1000);
    Trell::TouchInput input;
    Frame(input, {At(0, 0, TouchPhase::Began)});
    Frame(input, {At(0, 10, TouchPhase::Moved)}); // 10 / 1000: exactly 1 %
    EXPECT_EQ(Read(input), "");
    // The finger moved only 0.01 pixels since the last frame. The jump shows that the distance is
    // taken from the landing point, not from the previous position.
    Frame(input, {At(0, 10.01f, TouchPhase::Moved)});
    EXPECT_EQ(Read(input), "J");
}

TEST_F(InputSourcesTest, OneTouchGivesOneActionReportedInOneFrame)
{
    Trell::TouchInput input;
    Frame(input, {At(0, 0, TouchPhase::Began)});
    Frame(input, {At(0, 50, TouchPhase::Moved)});
    EXPECT_EQ(Read(input), "J");
    // The same frame's checks answer alike however often they are asked.
    EXPECT_EQ(Read(input), "J");
    // Eighty pixels sideways would be a swipe of its own, but this touch has already given its
    // action.
    Frame(input, {At(80, 50, TouchPhase::Moved)});
    EXPECT_EQ(Read(input), "");
    Frame(input, {At(80, 50, TouchPhase::Ended)});
    Frame(input, {});
    EXPECT_EQ(Read(input), "");
    // A tap reports only "any".
    Frame(input, {At(3, 3, TouchPhase::Began)});
    EXPECT_TRUE(input.CheckAnyInput());
    Frame(input, {At(3, 3, TouchPhase::Ended)});
    EXPECT_EQ(Read(input), "");
}

TEST_F(InputSourcesTest, ASecondFingerCancelsTheSwipeUntilANewSingleTouch)
{
    Trell::TouchInput input;
    Frame(input, {At(0, 0, TouchPhase::Began)});
    Frame(input, {At(0, 0, TouchPhase::Stationary), At(300, 300, TouchPhase::Began, 1)});
    // A hundred pixels is far past the threshold, so only the earlier second finger explains the
    // empty result. The remaining finger has to lift and land again before it counts.
    Frame(input, {At(100, 0, TouchPhase::Moved)}); // the second finger lifted
    EXPECT_EQ(Read(input), "");
    Frame(input, {At(100, 0, TouchPhase::Ended)});
    Frame(input, {At(0, 0, TouchPhase::Began)});
    Frame(input, {At(-100, 0, TouchPhase::Moved)});
    EXPECT_EQ(Read(input), "L");
}

TEST_F(InputSourcesTest, MouseKeysRandomAutoAndEmptySources)
{
    Trell::MouseInput mouse;
    InputInjector::SetMousePosition({100, 100});
    InputInjector::SetMouseButton(0, true);
    eng.Step();
    mouse.Update();
    EXPECT_TRUE(mouse.CheckAnyInput());
    // With the button held, the pointer drops 60 pixels from where it was pressed, which reads as
    // a slide.
    InputInjector::SetMousePosition({100, 40});
    eng.Step();
    mouse.Update();
    EXPECT_EQ(Read(mouse), "S");
    InputInjector::SetMouseButton(0, false);

    Trell::KeyInput keys;
    InputInjector::SetKey(engine::KeyCode::RightArrow, true);
    eng.Step();
    // The key source answers right after the engine step, with no Update of its own.
    EXPECT_EQ(Read(keys), "R");
    EXPECT_TRUE(keys.CheckAnyInput());
    eng.Step(); // held, not newly down
    EXPECT_EQ(Read(keys), "");
    InputInjector::SetKey(engine::KeyCode::RightArrow, false);

    Trell::RandomInput random;
    // All the weight lies on one direction, so the expected action does not hang on which number
    // is drawn.
    random.rightRatio = 1.0f;
    random.leftRatio = 0.0f;
    random.upRatio = 0.0f;
    random.downRatio = 0.0f;
    os::Random::Seed(4);
    random.Update();
    EXPECT_EQ(Read(random), "R");

    Trell::AutoInput autoInput;
    autoInput.up = true;
    EXPECT_EQ(Read(autoInput), "J");
    Trell::EmptyInput empty;
    EXPECT_EQ(Read(empty), "");
}

TEST_F(InputSourcesTest, ScriptedInputPlaysItsTapeFrameByFrame)
{
    using A = Trell::ScriptedInput::Action;
    // Entries are numbered from 0, and the first Update plays frame 0. Both entries for frame 2
    // are reported together, as "RJ" because of the order in Read, although the tape lists the
    // jump first.
    Trell::ScriptedInput tape({{0, A::Left}, {2, A::Jump}, {2, A::Right}, {5, A::Slide}});
    std::vector<std::string> frames;
    for (int i = 0; i < 7; ++i) {
        tape.Update();
        frames.push_back(Read(tape));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"L", "", "RJ", "", "", "S", ""}));
    // A source without a tape must stay silent however often it is updated.
    Trell::ScriptedInput idle;
    for (int i = 0; i < 100; ++i) {
        idle.Update();
        ASSERT_EQ(Read(idle), "");
    }
}

} // namespace
