// The analytics events: gacha results in batches of 23, the run result, the
// one-shot tutorial events with and without the analytics-ids file, and the
// privacy answer that turns them all off.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "cloud/connection.h"
#include "platform/engine/engine.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

namespace {

// Each test sends through the static Connection calls and reads the result back from the in-memory
// cloud store, so no network is involved. The store, the cloud-initialized flag and the save
// folder are shared state outside the fixture, which is why SetUp prepares them and TearDown
// clears them for each test. Tests that need a second start repeat the same order themselves:
// reset the cloud, set the initialized flag, then send. Events() reads the store directly, so its
// counts cover what was sent since the last ResetCloud.
class AnalyticsTest : public ::testing::Test {
protected:
    engine::Engine eng;
    // Optional so that a test can drop the folder midway and put another in its place, as the
    // reinstall case does.
    std::optional<vesktest::SaveFolder> folder;

    void SetUp() override
    {
        folder.emplace("vesk-cloud-analytics");
        vesktest::ResetCloud();
        Connection::SetCloudInitializedForTesting(true);
    }
    void TearDown() override
    {
        Connection::ResetForTesting();
        folder.reset();
    }
    const std::vector<backend::AnalyticsEvent>& Events() { return vesktest::CloudStore().Events(); }
};

TEST_F(AnalyticsTest, GachaResultsGoTwentyThreeToAnEvent)
{
    struct Case {
        int results;
        // Parameters per event (the two fixed ones included) and each
        // event's first and last result names.
        std::vector<size_t> sizes;
        // A name is the prefix, the index of the batch's first result, then the position inside
        // the batch, neither padded. With 30 results the second batch starts at 23, so its seven
        // names run from 23 and 0 to 23 and 6.
        std::vector<std::pair<std::string, std::string>> names;
    };
    // Zero results still give one event, holding just the two fixed parameters; the empty name
    // pair skips the name checks. For 30 results the sizes are 23 + 2 = 25 and 7 + 2 = 9.
    const std::vector<Case> cases = {
        {0, {2}, {{"", ""}}},
        {5, {7}, {{"gacha_result00", "gacha_result04"}}},
        {23, {25}, {{"gacha_result00", "gacha_result022"}}},
        {30, {25, 9}, {{"gacha_result00", "gacha_result022"}, {"gacha_result230", "gacha_result236"}}},
    };
    for (const auto& c : cases) {
        // Without this, events of the previous case would add to the count. The last case's events
        // stay in the store for the check after the loop, which therefore needs the 30-result case
        // to come last.
        vesktest::ResetCloud();
        Connection::SetCloudInitializedForTesting(true);
        std::vector<int32_t> ids;
        std::vector<int32_t> nums;
        for (int i = 0; i < c.results; ++i) {
            ids.push_back(100000001 + i);
            nums.push_back(i + 1);
        }
        Connection::SendKPILogGachaEvent(ids, nums);
        // Must be an ASSERT: the loop below indexes Events() by the expected count.
        ASSERT_EQ(Events().size(), c.sizes.size()) << c.results;
        for (size_t e = 0; e < c.sizes.size(); ++e) {
            const auto& event = Events()[e];
            EXPECT_EQ(event.name, "gacha_result");
            EXPECT_EQ(event.text.size() + event.numbers.size(), c.sizes[e]) << c.results;
            EXPECT_TRUE(event.text.contains("dateTime"));
            EXPECT_TRUE(event.text.contains("userID"));
            if (!c.names[e].first.empty()) {
                EXPECT_TRUE(event.text.contains(c.names[e].first)) << c.results << " " << c.names[e].first;
                EXPECT_TRUE(event.text.contains(c.names[e].second)) << c.results << " " << c.names[e].second;
            }
        }
    }
    // The value is the id and the count of that position.
    EXPECT_EQ(Events()[1].text.at("gacha_result230"), "100000024_24");
}

TEST_F(AnalyticsTest, TheRunResultCarriesItsNumbersAsIntegers)
{
    Connection::SendKPILogRunGameResult(30001, Const::KPI::RunResult::GameOver, 120, 4);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "rungame_result");
    // The course goes in as a number but arrives as text, unlike the three values below.
    EXPECT_EQ(Events()[0].text.at("courseType"), "30001");
    // GameOver is sent as 3.
    EXPECT_EQ(Events()[0].numbers.at("cleared"), 3);
    EXPECT_EQ(Events()[0].numbers.at("noteNum"), 120);
    EXPECT_EQ(Events()[0].numbers.at("coolNum"), 4);
}

TEST_F(AnalyticsTest, TutorialBeginIsSentOncePerAnalyticsRecord)
{
    Connection::SendKPILogTutorialBeginEvent();
    Connection::SendKPILogTutorialBeginEvent();
    ASSERT_EQ(Events().size(), 1u);
    // The exists test comes first because is_empty throws on a missing path.
    EXPECT_TRUE(std::filesystem::exists(folder->saves) && !std::filesystem::is_empty(folder->saves))
        << "the analytics file was written at once";

    // A reinstall without the file sends it again.
    folder.reset();
    folder.emplace("vesk-cloud-analytics-reinstall");
    // Clears the first event, so the count of one below can come only from the new send.
    vesktest::ResetCloud();
    Connection::SetCloudInitializedForTesting(true);
    Connection::SendKPILogTutorialBeginEvent();
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "tutorial_begin");
}

TEST_F(AnalyticsTest, NotAgreeIsStoredAndNoEventIsSentAfterIt)
{
    const auto sendEveryKind = [] {
        Connection::SendKPILogLoginEvent();
        Connection::SendKPILogLevelUpEvent(3);
        Connection::SendKPILogRunGameResult(30001, Const::KPI::RunResult::GameOver, 1, 1);
        Connection::SendKPILogGachaEvent({100000001}, {1});
        // Not yet sent in this folder, so its absence below is due to the answer and not to the
        // once-only rule.
        Connection::SendKPILogTutorialBeginEvent();
    };
    EXPECT_FALSE(Connection::IsAnalyticsDeclined()) << "no answer yet: analytics are on";
    ASSERT_TRUE(Connection::SetAnalyticsDeclined(true));
    // On the file: a new start of the same installation reads the answer.
    const auto file = folder->saves / TrellSaveDataManager::PrivacyFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    TrellSaveDataManager::ResetForTesting();
    vesktest::ResetCloud();
    Connection::SetCloudInitializedForTesting(true);
    EXPECT_TRUE(Connection::IsAnalyticsDeclined());
    sendEveryKind();
    EXPECT_TRUE(Events().empty());

    // Agreeing again turns them back on, after a restart too.
    ASSERT_TRUE(Connection::SetAnalyticsDeclined(false));
    TrellSaveDataManager::ResetForTesting();
    vesktest::ResetCloud();
    Connection::SetCloudInitializedForTesting(true);
    EXPECT_FALSE(Connection::IsAnalyticsDeclined());
    Connection::SendKPILogLoginEvent();
    // Login was among the calls that left the store empty above, so its arrival here shows the
    // answer was what held it back.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "login");
}

TEST_F(AnalyticsTest, AnAnswerThatCannotBeStoredIsSaidSoAndStillHolds)
{
    // A folder where the file should be: the write fails.
    std::filesystem::create_directories(folder->saves / TrellSaveDataManager::PrivacyFileName / "inside");
    // The result reports whether the answer was stored, not whether it took effect. The "inside"
    // entry keeps the blocking folder non-empty, so a plain remove of that path fails too.
    EXPECT_FALSE(Connection::SetAnalyticsDeclined(true));
    Connection::SendKPILogLoginEvent();
    EXPECT_TRUE(Events().empty()) << "the answer holds for this run";
}

} // namespace
