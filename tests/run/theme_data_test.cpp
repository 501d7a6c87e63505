// The theme's segment sequence over its plan, with a seeded generator, and
// the checks the theme's content passes at load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/os/random.h"
#include "run/theme_data.h"

using nlohmann::json;

namespace {

// Gives the segment one backdrop, because a segment with an empty backdrop list is refused at
// load.
json Seg(const std::string& road, float distance)
{
    json s = {{"distance", distance}, {"road", road}};
    s["backdrops"] = json::array({"B"});
    return s;
}

json RunOf(std::vector<json> items)
{
    json r = json::object();
    r["items"] = items;
    return r;
}

// A null start or end leaves the key out of the object altogether, which is how a group without
// that segment is described.
json Group(std::vector<json> runs, json start = nullptr, json end = nullptr)
{
    json g = json::object();
    g["segments"] = runs;
    if (!start.is_null()) {
        g["start"] = start;
    }
    if (!end.is_null()) {
        g["end"] = end;
    }
    return g;
}

json Zone(float distance, std::vector<json> groups)
{
    json z = json::object();
    z["distance"] = distance;
    z["groups"] = groups;
    return z;
}

json ThemeDoc(std::vector<json> zones, float total, json goal = nullptr)
{
    json t = json::object();
    t["totalDistance"] = total;
    t["zones"] = zones;
    if (!goal.is_null()) {
        t["goal"] = goal;
    }
    return t;
}

// Goes through the same parsing and checks as real content. OnCreate is called by hand, and only
// after parsing, since the theme is built directly here.
ThemeData Load(const json& doc)
{
    ThemeData theme;
    std::string error;
    EXPECT_TRUE(theme.FromJson(doc, error)) << error;
    theme.OnCreate();
    return theme;
}

// Draws from the sequence it is given and so moves it forward. A second call continues where the
// first ended.
std::vector<std::string> Roads(ThemeData::Sequence& seq, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        auto s = seq.Next();
        out.push_back(s ? s->road : "(none)");
    }
    return out;
}

TEST(ThemeSequenceTest, RunsFillTheZoneBudgetAndTheNextZoneStartsShort)
{
    // No start; an end of 10; runs of 30, 50 and 95; a zone budget of 100.
    const json doc = ThemeDoc({Zone(100,
                                    {Group({RunOf({Seg("R30", 30)}), RunOf({Seg("R50", 50)}), RunOf({Seg("R95", 95)})},
                                           nullptr, Seg("End", 10))})},
                              100000);
    int fiftyFirst = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Seeded before loading, so that all draws made from here on repeat for the same seed.
        os::Random::Seed(seed);
        ThemeData theme = Load(doc);
        auto seq = theme.GetEnumerator();
        // Both accepted orders add up to 50 + 30 + 30 = 110 against a budget of 100, and the end
        // takes another 10, which gives the -20 below. The 95-run and the end would need 105, more
        // than the whole budget.
        const auto roads = Roads(*seq, 4);
        // Either order of the first two; the 95-run never fits; the same run
        // never twice in a row while another fits.
        EXPECT_THAT(roads,
                    ::testing::AnyOf(::testing::ElementsAre("R50", "R30", "R30", "End"),
                                     ::testing::ElementsAre("R30", "R50", "R30", "End")))
            << "seed " << seed;
        fiftyFirst += roads[0] == "R50";
        // -10 after the runs, -20 after the end: the next zone starts 20 short.
        EXPECT_FLOAT_EQ(seq->ZoneBudget(), -20.0f);
        // The next zone adds its full budget of 100 on top.
        seq->Next();
        // The carried -20 and the new 100 make 80. The bound is an upper one because the segment
        // just drawn may already have been taken off.
        EXPECT_LE(seq->ZoneBudget(), 80.0f);
    }
    // Across 40 seeds both orders have to turn up. The wide limits rule out a fixed order without
    // demanding an even split.
    EXPECT_GT(fiftyFirst, 5);
    EXPECT_LT(fiftyFirst, 35);
}

TEST(ThemeSequenceTest, AGroupWithoutStartAndEndEmitsOnlyRuns)
{
    os::Random::Seed(5);
    // Six segments of 30 are worth three budgets of 60, so the sequence has to go on past its only
    // zone. A is also the only run, so it must be allowed to follow itself.
    ThemeData theme = Load(ThemeDoc({Zone(60, {Group({RunOf({Seg("A", 30)})})})}, 100000));
    auto seq = theme.GetEnumerator();
    EXPECT_THAT(Roads(*seq, 6), ::testing::Each(::testing::Eq("A")));
}

TEST(ThemeSequenceTest, TheGoalFollowsTheGroupDuringWhichTheRemainingDistanceReachedIt)
{
    json goal = json::object();
    goal["position"] = 100;
    goal["segment"] = Seg("Goal", 30);
    // All segments here are 30 long, so the emitted length is simply 30 times their number.
    const json doc = ThemeDoc({Zone(1000, {Group({RunOf({Seg("A", 30)})}, Seg("Start", 30), Seg("End", 30))})}, 3000,
                              goal);
    os::Random::Seed(9);
    ThemeData theme = Load(doc);
    auto seq = theme.GetEnumerator();
    // 200 segments make 6000 units, twice the course length, which is enough to notice a goal that
    // is emitted a second time.
    std::vector<std::string> roads = Roads(*seq, 200);
    const auto goalAt = std::find(roads.begin(), roads.end(), "Goal");
    ASSERT_NE(goalAt, roads.end());
    EXPECT_EQ(std::count(roads.begin(), roads.end(), "Goal"), 1);
    // The goal does not cut into a group that has begun: the runs and the end segment come first.
    EXPECT_EQ(*(goalAt - 1), "End");
    // The planned budget before the goal ends at a remaining distance of
    // about 100: the emitted length up to the goal is about 2900.
    float before = 0;
    for (auto it = roads.begin(); it != goalAt; ++it) {
        before += 30;
    }
    // The tolerance is one segment length, since the goal can only fall on a segment boundary.
    EXPECT_NEAR(before, 2900.0f, 30.0f);
}

TEST(ThemeSequenceTest, ChooseNextSegmentGivesTheRoadAndOneOfItsBackdrops)
{
    json seg = Seg("A", 30);
    seg["backdrops"] = json::array({"B1", "B2"});
    os::Random::Seed(3);
    ThemeData theme = Load(ThemeDoc({Zone(60, {Group({RunOf({seg})})})}, 100000));
    int b1 = 0;
    for (int i = 0; i < 200; ++i) {
        auto [road, backdrop] = theme.ChooseNextSegment();
        // Both parts of the result can be empty, so they are tested before being read.
        ASSERT_TRUE(road && backdrop);
        EXPECT_EQ(*road, "A");
        b1 += *backdrop == "B1";
    }
    // An even choice between two backdrops gives about 100 of 200. The limits catch a fixed or
    // strongly uneven choice.
    EXPECT_GT(b1, 60);
    EXPECT_LT(b1, 140);
    // A copy starts its own sequence from the beginning.
    auto copy = engine::InstantiateAsset(theme);
    EXPECT_EQ(*copy->ChooseNextSegment().first, "A");
}

TEST(ThemeContentTest, LoadRejectsWhatTheTrackCannotRunOn)
{
    struct Case {
        const char* what;
        json doc;
        const char* message;
    };
    // Each document has a single defect, so the expected message shows which check refused it. The
    // negative end is there because start and end segments lie outside the runs and need their own
    // check.
    const Case cases[] = {
        {"no zone", ThemeDoc({}, 3000), "no zone"},
        {"zone without group", ThemeDoc({Zone(100, {})}, 3000), "no group"},
        {"group without run", ThemeDoc({Zone(100, {Group({})})}, 3000), "no run"},
        {"run without segment", ThemeDoc({Zone(100, {Group({RunOf({})})})}, 3000), "no segment"},
        {"segment of distance 0", ThemeDoc({Zone(100, {Group({RunOf({Seg("A", 0)})})})}, 3000), "not positive"},
        {"negative end", ThemeDoc({Zone(100, {Group({RunOf({Seg("A", 30)})}, nullptr, Seg("E", -5))})}, 3000),
         "not positive"},
        {"course length 0", ThemeDoc({Zone(100, {Group({RunOf({Seg("A", 30)})})})}, 0), "totalDistance"},
        {"zone distance 0", ThemeDoc({Zone(0, {Group({RunOf({Seg("A", 30)})})})}, 3000), "distance"},
    };
    for (const Case& c : cases) {
        ThemeData theme;
        std::string error;
        EXPECT_FALSE(theme.FromJson(c.doc, error)) << c.what;
        EXPECT_THAT(error, ::testing::HasSubstr(c.message)) << c.what;
    }
    // Seg always fills in a backdrop, so the list is emptied afterwards to reach this check.
    json noBackdrop = Seg("A", 30);
    noBackdrop["backdrops"] = json::array();
    ThemeData theme;
    std::string error;
    EXPECT_FALSE(theme.FromJson(ThemeDoc({Zone(100, {Group({RunOf({noBackdrop})})})}, 3000), error));
    EXPECT_THAT(error, ::testing::HasSubstr("backdrop"));
}

} // namespace
