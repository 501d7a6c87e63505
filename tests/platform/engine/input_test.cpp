// Injected input becomes the state of exactly the next frame.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

using namespace engine;

namespace {

// Queues input through InputInjector, steps an engine and reads the result through Input, since a
// step is what turns the queue into readable state. Touches, press and release edges and wheel
// turns are gone after one more step, while a held button or key stays until its release is
// queued. The screen test needs no step, as its values change at once.
TEST(InputTest, QueuedTouchesAreReadDuringTheNextFrameOnly)
{
    Engine eng;
    InputInjector::SetTouches({Touch{.fingerId = 3, .position = {10, 20}, .phase = TouchPhase::Began}});
    EXPECT_EQ(Input::TouchCount(), 0);
    eng.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    eng.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputTest, AtMostTenTouchesAreRead)
{
    Engine eng;
    // Twelve are queued, so two must be dropped.
    InputInjector::SetTouches(std::vector<Touch>(12));
    eng.Step();
    EXPECT_EQ(Input::TouchCount(), 10);
}

TEST(InputTest, ButtonAndKeyEdgesLastOneFrame)
{
    Engine eng;
    InputInjector::SetMouseButton(0, true);
    InputInjector::SetKey(KeyCode::Space, true);
    eng.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    // Nothing new is queued for this frame: the press edge ends, but the button and key remain
    // held.
    eng.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    InputInjector::SetMouseButton(0, false);
    InputInjector::SetKey(KeyCode::Space, false);
    eng.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputTest, WheelTurnsQueuedBeforeAFrameAddUpAndLastThatFrameOnly)
{
    Engine eng;
    // The turns add up per axis: x is 0 - 1 = -1 and y is 1.5 + 0.5 = 2. These values are exact in
    // binary, so the test can compare for equality.
    InputInjector::AddMouseScroll({0, 1.5f});
    InputInjector::AddMouseScroll({-1, 0.5f});
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.0f) << "not before the frame samples it";
    eng.Step();
    EXPECT_EQ(Input::MouseScrollDelta().x, -1.0f);
    EXPECT_EQ(Input::MouseScrollDelta().y, 2.0f);
    eng.Step();
    EXPECT_EQ(Input::MouseScrollDelta().x, 0.0f);
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.0f) << "the wheel stopped";
    InputInjector::AddMouseScroll({0, -3});
    InputInjector::Reset();
    eng.Step();
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.0f) << "a reset forgets a queued turn";
}

TEST(InputTest, SettingTheResolutionResetsTheSafeArea)
{
    Engine eng;
    Screen::SetResolution(2400, 1080);
    // An area 2200 wide could not fit the 1920 set next, so it must not survive the change.
    Screen::SetSafeArea({100, 0, 2200, 1080});
    EXPECT_EQ(Screen::SafeArea().x, 100);
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1920, 1080}));
    EXPECT_FALSE(Input::IsPointerOverUi({5, 5})); // no UI layer installed
}

} // namespace
