// The rank rewards ladder: where the hearts put the player, the rows, a
// reward taken once and saved, and a reward the player cannot hold refused
// without a record.
#include <gtest/gtest.h>

#include <algorithm>

#include "shop/ui_dialog_rank_rewards.h"
#include "tests/shop/reward_fixture.h"

namespace rewardtest {
namespace {

// Rank r from r x 100 hearts (so fewer than 100 is rank 0); ranks 1 to 3
// give kPower x r; the cap is rank 20 and rank 21 the row above it.
class RankRewardsTest : public RewardFixture {
protected:
    void Author() override {}
    void SetUp() override
    {
        for (int rank = 1; rank <= 21; ++rank) {
            levelRows.push_back({rank, rank * 100, rank <= 3 ? kPower : 0, rank <= 3 ? rank : 0, 1});
        }
        RewardFixture::SetUp();
    }
    // A handle, not a pointer: a press that closes the ladder by mistake
    // leaves it empty, and the test says so instead of reading freed memory.
    engine::Handle<UIDialogRankRewards> OpenLadder(long hearts)
    {
        auto* d = Open("UIDialogRankRewards")->GetComponent<UIDialogRankRewards>();
        auto extra = std::make_shared<UIDialogRankRewards::DialogParamsExtra>();
        extra->m_NowExp = hearts;
        d->SetParamsExtra(extra);
        for (int i = 0; i < 120 && d->GetSelectMode() != UIDialogRankRewards::SelectMode::Normal; ++i) {
            Frames(1);
        }
        Frames(30); // the window opens before it takes touches
        return engine::Handle<UIDialogRankRewards>(d);
    }
};

TEST_F(RankRewardsTest, TheHeartsPlaceThePlayerOnTheLadder)
{
    struct Case {
        int64_t hearts;
        int rank;
        float rate;
        float filled; // rows 400 apart
    };
    const std::vector<Case> cases = {
        {0, 0, 0.0f, 0.0f},     // below the first row: rank 0, the bar empty
        {99, 0, 0.99f, 0.0f},   // (the marker still climbs towards rank 1)
        {100, 1, 0.0f, 200.0f}, // exactly at a threshold: that rank, rate 0
        {150, 1, 0.5f, 400.0f},
        {575, 5, 0.75f, 200.0f + 4 * 400.0f + 300.0f},
        {2100, 21, 0.0f, 200.0f + 20 * 400.0f}, // the top row: no way left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hearts);
        const auto ladder = UIDialogRankRewards::CalcLadder(c.hearts, 400.0f);
        EXPECT_EQ(ladder.m_Rank, c.rank);
        EXPECT_FLOAT_EQ(ladder.m_Rate, c.rate);
        EXPECT_FLOAT_EQ(ladder.m_FilledHeight, c.filled);
    }
}

TEST_F(RankRewardsTest, TheLadderHasARowPerRankUpToTheCapAndOneAboveIt)
{
    auto d = OpenLadder(150);
    ASSERT_EQ(d->GetSelectMode(), UIDialogRankRewards::SelectMode::Normal);
    EXPECT_EQ(d->RowCount(), 21);
    EXPECT_EQ(d->NowRank(), 1);
    // Rank 1 reached and claimable; ranks 2 and 3 locked.
    ASSERT_NE(d->RewardIcon(1), nullptr);
    EXPECT_FALSE(d->RewardIcon(1)->IsLock());
    EXPECT_TRUE(d->RewardIcon(2)->IsLock());
    EXPECT_TRUE(d->RewardIcon(3)->IsLock());
}

TEST_F(RankRewardsTest, AReachedRewardIsTakenOnceAndTheTakingIsSaved)
{
    M::SetHeart(250);
    EXPECT_TRUE(UIDialogRankRewards::CheckIsNewIcon());
    auto d = OpenLadder(250);
    d->RequestReceive(2);
    Frames(2);
    EXPECT_EQ(d->GetSelectMode(), UIDialogRankRewards::SelectMode::ShowDialog);
    Frames(2);
    ASSERT_NE(Front<UIDialogItemGet>(), nullptr);
    EXPECT_EQ(Front<UIDialogItemGet>()->ItemId(), kPower);
    EXPECT_EQ(Front<UIDialogItemGet>()->BeforeNum(), 0);
    EXPECT_EQ(Front<UIDialogItemGet>()->GetNum(), 2);
    ASSERT_TRUE(PressFrontOK());
    ASSERT_TRUE(d) << "the item-get's OK closed the ladder";
    EXPECT_TRUE(d->RewardIcon(2)->IsCheckMark());
    EXPECT_EQ(d->GetSelectMode(), UIDialogRankRewards::SelectMode::Normal);
    // Again: nothing more.
    d->RequestReceive(2);
    Frames(10);
    EXPECT_EQ(Front<UIDialogRankRewards>(), d.Get());
    EXPECT_EQ(M::GetGameItemNum(kPower), 2);
    EXPECT_TRUE(UIDialogRankRewards::CheckIsNewIcon()) << "rank 1 is still untaken";
    ASSERT_TRUE(d);
    d->RequestReceive(1);
    Frames(4);
    ASSERT_TRUE(PressFrontOK());
    EXPECT_TRUE(d) << "the item-get's OK closed the ladder";
    EXPECT_FALSE(UIDialogRankRewards::CheckIsNewIcon());
    Reopen();
    EXPECT_TRUE(M::CheckRewardReceivedRank(1));
    EXPECT_TRUE(M::CheckRewardReceivedRank(2));
    EXPECT_FALSE(M::CheckRewardReceivedRank(3));
    EXPECT_EQ(M::GetGameItemNum(kPower), 3);
    EXPECT_FALSE(UIDialogRankRewards::CheckIsNewIcon());
}

TEST_F(RankRewardsTest, ARewardOverTheHoldingCapIsRefusedAndRecordsNothing)
{
    M::AddGameItem(kPower, 99);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    auto d = OpenLadder(150);
    d->RequestReceive(1);
    Frames(4);
    EXPECT_EQ(opened.back(), "UIDialogTrellNormalOK");
    ASSERT_TRUE(PressFrontOK(120));
    ASSERT_TRUE(d) << "the notice's OK closed the ladder";
    EXPECT_EQ(d->GetSelectMode(), UIDialogRankRewards::SelectMode::Normal);
    EXPECT_FALSE(d->RewardIcon(1)->IsCheckMark()) << "still claimable";
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "UIDialogItemGet"), 0);
    Reopen();
    EXPECT_FALSE(M::CheckRewardReceivedRank(1));
    EXPECT_EQ(M::GetGameItemNum(kPower), 99);
}

TEST_F(RankRewardsTest, ARankWithoutARewardNeverLightsTheBadge)
{
    for (int rank = 1; rank <= 3; ++rank) {
        M::AddRewardReceivedRank(rank);
    }
    M::SetHeart(450); // rank 4: its row gives nothing
    EXPECT_FALSE(UIDialogRankRewards::CheckIsNewIcon());
}

TEST_F(RankRewardsTest, RankZeroHasNothingNew)
{
    M::SetHeart(50);
    EXPECT_FALSE(UIDialogRankRewards::CheckIsNewIcon());
    auto d = OpenLadder(50);
    EXPECT_EQ(d->NowRank(), 0);
    EXPECT_TRUE(d->RewardIcon(1)->IsLock());
    d->RequestReceive(1);
    Frames(4);
    EXPECT_EQ(Front<UIDialogRankRewards>(), d.Get());
    EXPECT_EQ(M::GetGameItemNum(kPower), 0);
}

} // namespace
} // namespace rewardtest
