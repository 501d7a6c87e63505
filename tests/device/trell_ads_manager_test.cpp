// The rewarded-video front over the scripted ad service: every Show gets
// exactly one callback with its code, whatever the service reports, and a
// show that ended (however) leaves the slot free for the next one.
#include "device/trell_ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device/video_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using device::AdEnding;
using device::VideoAdService;
using Answer = std::pair<bool, AdsErrorCode>;

// The ad service and the settings are static, so they outlive a single test; the constructor and
// destructor both reset them so that no test inherits another's script, call log or ids. The
// engine is a member, so it is destroyed after the destructor's body: a front still alive at the
// end is torn down when the service has already been reset.
class AdsTest : public ::testing::Test {
protected:
    AdsTest()
    {
        VideoAdService::ResetForTesting();
        AdsSettings::Set({.gameId = "test-game"});
        eng.CreateScene("Resident");
    }
    ~AdsTest() override
    {
        VideoAdService::ResetForTesting();
        AdsSettings::Set({});
    }

    // The front and its controllers, started (initialised and loaded).
    TrellAdsManager* MakeFront(TrellAdsManager::AdsType type = TrellAdsManager::AdsType::VideoAds)
    {
        TrellAdsManager* front = TrellAdsManager::Create(type);
        // This one frame is where the service gets its initialise and load calls, so a test that
        // wants either to fail, or wants other settings, must set that before calling MakeFront.
        eng.StepFrames(1);
        return front;
    }
    // A Show whose answers are gathered into `answers`.
    void Show(std::vector<Answer>& answers)
    {
        // The callback holds a reference, so the vector must outlive any late answer. Appending
        // rather than overwriting makes a second callback visible as a second entry.
        TrellAdsManager::Show([&answers](bool rewarded, AdsErrorCode code) { answers.emplace_back(rewarded, code); });
    }
    int Loads() const
    {
        // The log runs from the last reset, so a caller compares the count before and after a step
        // instead of expecting a fixed number.
        const auto& calls = VideoAdService::Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "load rewardedVideo"));
    }

    engine::Engine eng;
};

TEST_F(AdsTest, EachServiceEndingGivesExactlyOneCallbackWithItsCode)
{
    struct Case {
        const char* name;
        bool initFails;
        bool loadFails;
        std::optional<AdEnding> ending;
        Answer expected;
    };
    // The two rows that fail before a show still script a Watched ending, so a show that wrongly
    // got through would be rewarded and would not match the expected refusal.
    const Case cases[] = {
        {"init failed", true, false, AdEnding::Watched, {false, AdsErrorCode::InvalidVideoReady}},
        {"load failed", false, true, AdEnding::Watched, {false, AdsErrorCode::InvalidVideoReady}},
        {"show failed", false, false, AdEnding::Failed, {false, AdsErrorCode::InvalidError}},
        {"skipped", false, false, AdEnding::Skipped, {false, AdsErrorCode::NoReward}},
        {"completed", false, false, AdEnding::Watched, {true, AdsErrorCode::NoError}},
        {"unknown", false, false, AdEnding::Unknown, {false, AdsErrorCode::NoReward}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure switches and the call log would otherwise carry over from the previous row.
        // The reset comes before the new script is set, and the script before MakeFront.
        VideoAdService::ResetForTesting();
        VideoAdService::SetInitializationFails(c.initFails);
        VideoAdService::SetLoadFails(c.loadFails);
        VideoAdService::SetAutoEnding(c.ending);
        TrellAdsManager* front = MakeFront();
        std::vector<Answer> answers;
        Show(answers);
        // More frames than an ending needs, so a repeated callback has time to arrive; comparing
        // with a one-element vector catches both a missing and a double answer.
        eng.StepFrames(30);
        EXPECT_EQ(answers, std::vector<Answer>{c.expected});
        // Each row makes its own front, so the old one has to be gone before the next row starts.
        // The frame after it lets the destruction run, and the count must then still be one.
        engine::Destroy(&front->GetSceneObject());
        eng.StepFrames(1);
        EXPECT_EQ(answers.size(), 1u) << "the destroyed controller answers nothing again";
    }
}

TEST_F(AdsTest, AFailedShowFreesTheSlotForTheNextShow)
{
    VideoAdService::SetAutoEnding(AdEnding::Failed);
    MakeFront();
    std::vector<Answer> first;
    Show(first);
    eng.StepFrames(3);
    ASSERT_EQ(first, (std::vector<Answer>{{false, AdsErrorCode::InvalidError}}));

    // No new front and no explicit Load: the second show can succeed only with an ad loaded after
    // the first one failed.
    VideoAdService::SetAutoEnding(AdEnding::Watched);
    std::vector<Answer> second;
    Show(second);
    eng.StepFrames(3);
    EXPECT_EQ(second, (std::vector<Answer>{{true, AdsErrorCode::NoError}}));
    EXPECT_EQ(VideoAdService::ShowCount(), 2) << "the failure loaded a new ad";
}

TEST_F(AdsTest, AShowWhileOneRunsIsRefusedAtOnceAndTheFirstGetsItsOwnAnswer)
{
    VideoAdService::SetAutoEnding(std::nullopt); // the video stays on screen
    MakeFront();
    std::vector<Answer> first;
    std::vector<Answer> second;
    Show(first);
    Show(second);
    // No frame has been stepped since the two calls, so the refusal must have come from inside
    // Show itself.
    EXPECT_EQ(second, (std::vector<Answer>{{false, AdsErrorCode::ProcessRunning}})) << "before Show returned";
    eng.StepFrames(20);
    EXPECT_TRUE(first.empty()) << "still watching";
    ASSERT_TRUE(VideoAdService::End(AdEnding::Watched));
    eng.StepFrames(2);
    EXPECT_EQ(first, (std::vector<Answer>{{true, AdsErrorCode::NoError}}));
    EXPECT_EQ(second.size(), 1u);
    // The refused show never reached the service, which counted only the first.
    EXPECT_EQ(VideoAdService::ShowCount(), 1);
}

TEST_F(AdsTest, WithoutAFrontAShowAnswersInvalidErrorAtOnceAndALoadDoesNothing)
{
    std::vector<Answer> answers;
    Show(answers);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::InvalidError}}));
    TrellAdsManager::Load();
    EXPECT_TRUE(VideoAdService::Calls().empty());
}

TEST_F(AdsTest, EveryEndedShowIsFollowedByALoadOfTheSamePlacement)
{
    MakeFront();
    ASSERT_EQ(VideoAdService::Calls(),
              (std::vector<std::string>{"initialise test-game test-mode off", "load rewardedVideo"}));
    // Both passes use the same front, so the second show also depends on the reload of the first:
    // loads go from 1 to 2, then from 2 to 3.
    for (AdEnding ending : {AdEnding::Watched, AdEnding::Skipped}) {
        VideoAdService::SetAutoEnding(ending);
        const int before = Loads();
        std::vector<Answer> answers;
        Show(answers);
        eng.StepFrames(3);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(Loads(), before + 1);
        EXPECT_EQ(VideoAdService::Calls().back(), "load rewardedVideo");
    }
}

TEST_F(AdsTest, TheLoadedAdIsUsedUpByItsShowUntilTheReloadAnswers)
{
    VideoAdService::SetAutoEnding(AdEnding::Watched);
    auto* front = MakeFront();
    auto* video = front->GetComponent<VideoAdsController>();
    ASSERT_TRUE(video->IsAdsLoaded());
    // The reload after this show finds no ad: the next show is refused.
    VideoAdService::SetAutoEnding(std::nullopt);
    std::vector<Answer> first;
    Show(first);
    // The video is still open here, so the ad counts as used from the start of its show, not from
    // its end.
    EXPECT_FALSE(video->IsAdsLoaded());
    // Set after the first load has succeeded and before End, because it is the ending that
    // triggers the reload. The first show still gets its reward; only the next one is refused.
    VideoAdService::SetLoadFails(true);
    VideoAdService::End(AdEnding::Watched);
    eng.StepFrames(2);
    ASSERT_EQ(first, (std::vector<Answer>{{true, AdsErrorCode::NoError}}));
    std::vector<Answer> second;
    Show(second);
    EXPECT_EQ(second, (std::vector<Answer>{{false, AdsErrorCode::InvalidVideoReady}}));
}

TEST_F(AdsTest, AControllerDestroyedMidShowAnswersOnceAndTheLateEndingIsDropped)
{
    VideoAdService::SetAutoEnding(std::nullopt);
    auto* front = MakeFront();
    std::vector<Answer> answers;
    Show(answers);
    eng.StepFrames(2);
    engine::Destroy(&front->GetSceneObject());
    eng.StepFrames(1);
    // The service has reported no ending yet, so this answer comes from the destruction alone.
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::InvalidError}}));
    VideoAdService::End(AdEnding::Watched); // the service reports after the scene is gone
    eng.StepFrames(2);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdsTest, TheMediatedControllerRefusesEveryShowAsNotReady)
{
    VideoAdService::SetAutoEnding(AdEnding::Watched);
    MakeFront(TrellAdsManager::AdsType::RewardedVideo);
    std::vector<Answer> answers;
    Show(answers);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::InvalidVideoReady}}));
    EXPECT_EQ(VideoAdService::ShowCount(), 0);
}

// The mediated controller's handlers, raised by hand (nothing attaches
// them): with an ad kept from a load that answered one, a show waits for the
// closed handler and answers once, rewarded when the reward came first.
TEST_F(AdsTest, TheMediatedControllersHandlersEndAShowOfALoadedAdOnce)
{
    using Ad = RewardedVideoMediationController::RewardedAd;
    AdsSettings::Set({.gameId = "test-game", .unitIdAndroid = "test-unit/android"});
    TrellAdsManager* front = MakeFront(TrellAdsManager::AdsType::RewardedVideo);
    auto* mediated = front->GetComponent<RewardedVideoMediationController>();
    ASSERT_NE(mediated, nullptr);
    std::vector<std::pair<std::string, std::string>> asked;
    const auto answering = [&asked](std::optional<Ad> ad) {
        return [&asked, ad](const std::string& unit, const std::string& keyword) {
            asked.emplace_back(unit, keyword);
            return ad;
        };
    };
    // A load answered with an error keeps no ad; one with an ad keeps it.
    mediated->RequestRewardedAd(answering(std::nullopt));
    EXPECT_FALSE(mediated->HasLoadedAd());
    mediated->RequestRewardedAd(answering(Ad{"test-unit/android", "k", true}));
    ASSERT_TRUE(mediated->HasLoadedAd());
    EXPECT_EQ(asked.back(), (std::pair<std::string, std::string>{"test-unit/android", "vesk-run-sample"}));

    int rewardedEvents = 0;
    int closedEvents = 0;
    mediated->onUserEarnedReward.Add([&rewardedEvents] { ++rewardedEvents; });
    mediated->onAdClosed.Add([&closedEvents] { ++closedEvents; });
    std::vector<Answer> answers;
    Show(answers);
    // Both shows write to the same vector. The second is refused at once while the first is
    // pending, so the refusal is the first entry and the reward, after the close, the second.
    Show(answers);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::ProcessRunning}})) << "one show at a time";
    mediated->HandleUserEarnedReward();
    eng.StepFrames(3);
    EXPECT_EQ(answers.size(), 1u) << "the show waits for the close";
    mediated->HandleRewardedAdClosed();
    eng.StepFrames(2);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::ProcessRunning}, {true, AdsErrorCode::NoError}}));
    EXPECT_EQ(rewardedEvents, 2) << "the reward, and again at the close";
    EXPECT_EQ(closedEvents, 1);

    // Closed without a reward: no reward; an ad the service cannot show is
    // refused as not ready.
    answers.clear();
    // No new ad was requested, so the kept ad serves again. The NoReward answer shows that the
    // reward earned in the previous show is not carried over.
    Show(answers);
    mediated->HandleRewardedAdClosed();
    eng.StepFrames(2);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::NoReward}}));
    mediated->SetLoadedAdCanShow(false);
    answers.clear();
    Show(answers);
    EXPECT_EQ(answers, (std::vector<Answer>{{false, AdsErrorCode::InvalidVideoReady}}));
}

TEST_F(AdsTest, TheSettingsFileGivesTheIdsAndTestModeAndABadFileKeepsThem)
{
    const std::string dir = ::testing::TempDir();
    // Returns the path so that it can be passed straight to Load. Mode "w" truncates, so each bad
    // text replaces the one before it in the same file.
    const auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return path;
    };
    std::string error;
    ASSERT_TRUE(AdsSettings::Load(
        write("ads-ok.json", R"({"game_id": "g-1", "unit_id_android": "a", "unit_id_ios": "i", "test_mode": true})"),
        error));
    EXPECT_EQ(AdsSettings::Current().gameId, "g-1");
    EXPECT_EQ(AdsSettings::Current().unitIdAndroid, "a");
    EXPECT_TRUE(AdsSettings::Current().testMode);
    // In turn: a wrong type for the test mode, a wrong type for the game id, a root that is not an
    // object, and text that is not JSON.
    for (const char* bad : {R"({"test_mode": "yes"})", R"({"game_id": 7})", "[1, 2]", "not json"}) {
        EXPECT_FALSE(AdsSettings::Load(write("ads-bad.json", bad), error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(AdsSettings::Current().gameId, "g-1") << "unchanged";
    }
    EXPECT_FALSE(AdsSettings::Load(dir + "/no-such-ads.json", error));

    // Made only after the failed loads, so the initialise call proves that the service receives
    // the values kept from the good file.
    MakeFront();
    EXPECT_EQ(VideoAdService::Calls().front(), "initialise g-1 test-mode on");
}

TEST(AdsShippedSettings, TestModeIsOffInTheShippedSettings)
{
    std::string error;
    ASSERT_TRUE(AdsSettings::Load(VESK_ASSETS_DIR "/settings/ads.json", error)) << error;
    EXPECT_FALSE(AdsSettings::Current().testMode);
    EXPECT_FALSE(AdsSettings::Current().gameId.empty());
    // This test runs without the fixture, so it has to clear the shared settings itself.
    AdsSettings::Set({});
}

} // namespace
