// The weighted-pick bench: its entries get their rates and thresholds from
// the picker and all stay; the statistics' text; one draw's text; an empty
// list leaves the log as it was.
#include <gtest/gtest.h>

#include "debug/sample_calc_rate.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/random.h"

namespace {

// Thresholds are running sums of the weights, so 1 and 3 give 1 and 4, and the rates are 1/4 and
// 3/4. The text after Result= depends on the draws, so the checks stop just before it.
TEST(SampleCalcRateTest, TheStatisticsListEachEntryWithTheShareItGot)
{
    engine::Engine eng;
    eng.CreateScene("Bench");
    auto* bench = eng.CreateObject("Bench")->AddComponent<SampleCalcRate>();
    *bench->m_RandomList = {{7, 1}, {9, 3}};
    bench->m_LoopMax = 4000;
    // A fixed seed makes the draws the same on every run.
    os::Random::Seed(5);
    bench->OnClickButton1();
    ASSERT_EQ(bench->m_RandomList->size(), 2u) << "the bench keeps its entries";
    EXPECT_EQ((*bench->m_RandomList)[1].m_Threshold, 4);
    // rfind with position 0 matches at the very start or not at all, which makes it a prefix test.
    EXPECT_EQ(bench->m_Log.rfind("LoopMax:4,000\nID:7 Weight=1 Rate=25.00%(0.25) Threshold=1\n  Result=", 0), 0u)
        << bench->m_Log;
    EXPECT_NE(bench->m_Log.find("\nID:9 Weight=3 Rate=75.00%(0.75) Threshold=4\n  Result="), std::string::npos);
    ASSERT_EQ(bench->m_ResultList.size(), 2u);
    // Every draw must be credited to exactly one entry, whatever the split.
    EXPECT_EQ(bench->m_ResultList[0].m_Count + bench->m_ResultList[1].m_Count, 4000);

    bench->OnClickButton2();
    EXPECT_TRUE(bench->m_Log.rfind("ID:7 index=0 Weight=1", 0) == 0 ||
                bench->m_Log.rfind("ID:9 index=1 Weight=3", 0) == 0)
        << bench->m_Log;
    EXPECT_EQ(SampleCalcRate::WithThousands(100000), "100,000");
    EXPECT_EQ(SampleCalcRate::WithThousands(999), "999");
}

TEST(SampleCalcRateTest, AnEmptyListLeavesTheLogAsItWas)
{
    engine::Engine eng;
    eng.CreateScene("Bench");
    auto* bench = eng.CreateObject("Bench")->AddComponent<SampleCalcRate>();
    // A text put in beforehand tells an untouched log from one that was cleared.
    bench->m_Log = "earlier";
    bench->OnClickButton2();
    EXPECT_EQ(bench->m_Log, "earlier");
}

} // namespace
