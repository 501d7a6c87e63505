// The message balloon: its fades, a close asked during the fade-in, an Open
// while open, and Clear from any state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "room/room_ui_message_balloon.h"

namespace room_message_balloon_test {

// Drives one balloon in a fresh engine by stepping simulated time in 0.05 s frames and reading
// back IsOpen, Label and Alpha. SetUp builds the scene and the component and steps once before a
// test touches them; after that the fades advance only when a test calls Frames. Exact alphas are
// checked at rest or after more than a whole fade, and inequalities cover the frames in between.
class MessageBalloonTest : public ::testing::Test {
protected:
    engine::Engine eng;
    RoomUIMessageBalloon* balloon = nullptr;

    void SetUp() override
    {
        eng.CreateScene("Balloon");
        balloon = engine::CreateObject("Balloon")->AddComponent<RoomUIMessageBalloon>();
        eng.Step(0.05);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(0.05);
        }
    }
};

TEST_F(MessageBalloonTest, FadesInStaysUntilClosedAndFadesOut)
{
    EXPECT_FALSE(balloon->IsOpen());
    EXPECT_FLOAT_EQ(balloon->Alpha(), 0.0f);
    balloon->Open("UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT");
    EXPECT_TRUE(balloon->IsOpen());
    EXPECT_EQ(balloon->Label(), "UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT");
    Frames(2); // 0.1 of 0.25 s
    const float midway = balloon->Alpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // With the two frames above this makes 0.6 s, well past the fade-in, so alpha has to stop at 1
    // and the balloon stay open.
    Frames(10);
    EXPECT_FLOAT_EQ(balloon->Alpha(), 1.0f);
    EXPECT_TRUE(balloon->IsOpen());
    balloon->Close();
    Frames(2);
    EXPECT_TRUE(balloon->IsOpen());
    EXPECT_LT(balloon->Alpha(), 1.0f);
    EXPECT_GT(balloon->Alpha(), 0.0f);
    // Seven frames since Close are 0.35 s, longer than the fade-out; IsOpen turns false only once
    // that has ended.
    Frames(5);
    EXPECT_FALSE(balloon->IsOpen());
    EXPECT_FLOAT_EQ(balloon->Alpha(), 0.0f);
}

TEST_F(MessageBalloonTest, CloseDuringFadeInShowsFullyFirst)
{
    balloon->Open("A");
    Frames(1);
    balloon->Close();
    // Frames of 0.05 s: the fade-in's 0.25 s plays out (alpha rising over
    // frames 2 to 5), then the fade-out's.
    std::vector<float> alphas;
    // The cap of 20 frames ends the loop even if the balloon stays open, and the check below then
    // fails.
    for (int i = 0; i < 20 && balloon->IsOpen(); ++i) {
        Frames(1);
        alphas.push_back(balloon->Alpha());
    }
    EXPECT_FALSE(balloon->IsOpen());
    const auto top = std::find(alphas.begin(), alphas.end(), 1.0f);
    ASSERT_NE(top, alphas.end()) << "fully visible once";
    // Index 0 is the second frame after Open, so index 3 is the fifth: 5 x 0.05 = 0.25 s.
    EXPECT_GE(top - alphas.begin(), 3) << "reached by fading in, not at once";
    for (auto it = alphas.begin(); it != top; ++it) {
        EXPECT_LT(*it, 1.0f);
        if (it != alphas.begin()) {
            EXPECT_GT(*it, *(it - 1)) << "still rising after the close was asked";
        }
    }
    EXPECT_GE(alphas.end() - top, 5) << "then the whole fade-out";
}

TEST_F(MessageBalloonTest, OpenWhileOpenIsDroppedAndClearEndsAtOnce)
{
    balloon->Open("A");
    Frames(10);
    balloon->Open("B");
    EXPECT_EQ(balloon->Label(), "A");
    balloon->Close();
    Frames(1);
    // Still fading out: still open, a new label still dropped.
    balloon->Open("B");
    EXPECT_EQ(balloon->Label(), "A");
    balloon->Clear();
    EXPECT_FALSE(balloon->IsOpen());
    EXPECT_FLOAT_EQ(balloon->Alpha(), 0.0f);
    balloon->Open("B");
    EXPECT_EQ(balloon->Label(), "B");
    Frames(10);
    EXPECT_FLOAT_EQ(balloon->Alpha(), 1.0f);
}

} // namespace room_message_balloon_test
