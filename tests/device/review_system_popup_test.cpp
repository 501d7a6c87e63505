// The store's rating prompt: each ShowPopup asks the review service on its
// own; a failed request never launches the flow.
#include "device/review_system_popup.h"

#include <gtest/gtest.h>

#include "platform/device/review_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using device::ReviewService;

// Resets the static review service around each test and leaves the popup to MakePopup, as one test
// needs it absent.
class ReviewTest : public ::testing::Test {
protected:
    ReviewTest()
    {
        ReviewService::ResetForTesting();
        eng.CreateScene("Resident");
    }
    ~ReviewTest() override { ReviewService::ResetForTesting(); }

    ReviewSystemPopup* MakePopup()
    {
        auto* p = engine::CreateObject("ReviewSystemPopup")->AddComponent<ReviewSystemPopup>();
        eng.StepFrames(1);
        return p;
    }

    engine::Engine eng;
};

TEST_F(ReviewTest, TwoRequestsInARowRunTwoFlowsEachEndingWithItsPrompt)
{
    ReviewSystemPopup* popup = MakePopup();
    ReviewSystemPopup::ShowPopup();
    ReviewSystemPopup::ShowPopup();
    eng.StepFrames(2);
    EXPECT_EQ(ReviewService::RequestCount(), 2);
    EXPECT_EQ(ReviewService::LaunchCount(), 2);
    EXPECT_EQ(ReviewService::OpenPrompts(), 2);
    // A routine stays alive as long as its prompt is open: each Dismiss closes one prompt, and a
    // frame later one routine has ended, so the count goes 2, 1, 0.
    EXPECT_EQ(popup->RunningRoutineCount(), 2u);
    ASSERT_TRUE(ReviewService::Dismiss());
    eng.StepFrames(1);
    EXPECT_EQ(popup->RunningRoutineCount(), 1u);
    ASSERT_TRUE(ReviewService::Dismiss());
    eng.StepFrames(1);
    EXPECT_EQ(popup->RunningRoutineCount(), 0u);
}

TEST_F(ReviewTest, AFailedRequestNeverLaunchesTheFlow)
{
    ReviewSystemPopup* popup = MakePopup();
    ReviewService::SetRequestFails(true);
    ReviewSystemPopup::ShowPopup();
    eng.StepFrames(2);
    // The failing request is still counted, which shows that the popup did ask before it gave up.
    EXPECT_EQ(ReviewService::RequestCount(), 1);
    EXPECT_EQ(ReviewService::LaunchCount(), 0);
    EXPECT_EQ(popup->RunningRoutineCount(), 0u);
}

TEST_F(ReviewTest, WithoutAnInstanceNothingIsAsked)
{
    ReviewSystemPopup::ShowPopup();
    eng.StepFrames(2);
    EXPECT_EQ(ReviewService::RequestCount(), 0);
}

TEST_F(ReviewTest, APopupDestroyedWhileItsPromptShowsEndsItsRoutineQuietly)
{
    ReviewSystemPopup* popup = MakePopup();
    ReviewSystemPopup::ShowPopup();
    eng.StepFrames(1);
    // The popup pointer must not be used after this. The next frame lets the removal take effect,
    // so that Dismiss completes a flow whose popup is gone; the last two frames give a leftover
    // routine the chance to run into it.
    engine::Destroy(&popup->GetSceneObject());
    eng.StepFrames(1);
    EXPECT_TRUE(ReviewService::Dismiss()) << "the store's prompt outlives the request";
    eng.StepFrames(2);
}

} // namespace
