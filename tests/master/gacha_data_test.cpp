/*
 * Checks how a line-up of weighted rewards is read, indexed and refused. LineUp shapes the
 * document, Build gives a table whose id lookup works at once, Initialize comes before the special
 * flag is read, and InitLottery before the total weight. Refusal returns the error text for a
 * document that breaks a rule, or an empty string when it is accepted.
 */
#include "master/gacha_data.h"

#include <gtest/gtest.h>

#include "tests/master/table_fixture.h"

// Sections: the special flag | the id index | content rules.

namespace {

using master_test::Build;
using master_test::Refusal;
using nlohmann::json;

// DataIndex belongs to the table and sits beside the rows, not in them.
json LineUp(json rows)
{
    return {
        {"DataIndex", 2}, {"columns", {"ID", "Weight", "SWeight", "Reward", "RewardNum"}}, {"rows", std::move(rows)}};
}

TEST(GachaDataSpecial, IsSpecialWhenAnyRowHasASpecialWeightAboveZero)
{
    struct Case {
        const char* name;
        json rows;
        bool special;
    };
    // The sign matters, not just a value other than 0: -3 leaves the flag off, while a single 1 in
    // the last row sets it.
    const Case cases[] = {
        {"every special weight 0", {{1, 10, 0, 804100001, 1}, {2, 5, 0, 101000001, 1}}, false},
        {"negative special weights only", {{1, 10, -3, 804100001, 1}, {2, 5, 0, 101000001, 1}}, false},
        {"one row of the last box", {{1, 10, 0, 804100001, 1}, {2, 5, 1, 101000001, 1}}, true},
    };
    for (const auto& c : cases) {
        auto table = Build<GachaData>(LineUp(c.rows));
        table->Initialize();
        EXPECT_EQ(table->IsSpecial, c.special) << c.name;
        EXPECT_EQ(table->DataIndex, 2) << c.name;
    }
}

TEST(GachaDataIndex, TheFirstRowOfAnIdWinsAndBothStayInTheList)
{
    auto table = Build<GachaData>(LineUp({{7, 10, 0, 804100001, 2}, {7, 90, 0, 101000001, 1}}));
    ASSERT_NE(table->Get(7), nullptr);
    EXPECT_EQ(table->Get(7)->Reward, 804100001);
    EXPECT_EQ(table->DataList.size(), 2u);
    EXPECT_EQ(table->Get(8), nullptr);
}

TEST(GachaDataIndex, TheLotteryTotalCountsIndexedRowsOnlyNegativeWeightsIncluded)
{
    // The total is 10 + (-4) = 6; the 500 belongs to a repeated id and is left out.
    auto table = Build<GachaData>(
        LineUp({{1, 10, 0, 804100001, 1}, {2, -4, 0, 101000001, 1}, {1, 500, 0, 101000002, 1}}));
    table->InitLottery();
    EXPECT_EQ(table->TotalWeight(), 6);
    EXPECT_EQ(table->DrawLot(), nullptr);
}

TEST(GachaDataRules, ALineUpWithNothingToDrawIsRefused)
{
    // The special weight of 5 does not help: one ordinary Weight must be above 0.
    const std::string error = Refusal<GachaData>(LineUp({{1, 0, 5, 804100001, 1}, {2, -1, 0, 101000001, 1}}));
    EXPECT_NE(error.find("GachaData"), std::string::npos) << error;
    EXPECT_NE(error.find("Weight above 0"), std::string::npos) << error;
}

TEST(GachaDataRules, WeightsBeyondThirtyTwoBitsAreRefused)
{
    // 2147483647 + 0 still fits a signed 32-bit total; adding 1 does not. Weight and SWeight are
    // totalled separately.
    EXPECT_EQ(Refusal<GachaData>(LineUp({{1, 2147483647, 0, 804100001, 1}, {2, 0, 0, 101000001, 1}})), "");
    EXPECT_NE(Refusal<GachaData>(LineUp({{1, 2147483647, 0, 804100001, 1}, {2, 1, 0, 101000001, 1}})).find("Weight"),
              std::string::npos);
    EXPECT_NE(Refusal<GachaData>(LineUp({{1, 1, 2147483647, 804100001, 1}, {2, 1, 2, 101000001, 1}})).find("SWeight"),
              std::string::npos);
}

} // namespace
