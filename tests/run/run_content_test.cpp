// The run's content: the shipped templates and course themes load and pass
// their checks, and the checks refuse what the run cannot work with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/const.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "run/run_content.h"
#include "run/theme_data.h"
#include "track_fixture.h"

using nlohmann::json;

namespace {

#ifndef VESK_ASSETS_DIR
// A path set by the build wins; without one, the assets are looked up relative to the working
// directory the test is started from.
#define VESK_ASSETS_DIR "assets"
#endif

TEST(RunContentTest, TheShippedTemplatesAndEveryCourseThemeLoad)
{
    engine::Engine eng;
    std::string error;
    // The templates have to be registered first, because the theme loop below looks each road up
    // in this same engine.
    ASSERT_TRUE(LoadRunTemplates(eng, VESK_ASSETS_DIR, error)) << error;
    for (const char* road : {"Run/Road/Plain30", "Run/Road/Barrier45", "Run/Road/Wall60", "Run/Road/Slope40",
                             "Run/Road/Goal30", "Run/Note", "Run/PkNote", "Run/Obstacle/Wall"}) {
        EXPECT_TRUE(eng.HasTemplate(road)) << road;
    }
    for (const char* theme : {"course_normal", "course_rare", "course_tutorial_1", "course_tutorial_2"}) {
        auto text = os::FileSystem::ReadAllText(std::string(VESK_ASSETS_DIR) + "/run/themes/" + theme + ".json");
        // A missing file has to end the test here, since the next step dereferences the text.
        ASSERT_TRUE(text) << theme;
        ThemeData data;
        ASSERT_TRUE(data.FromJson(json::parse(*text), error)) << theme << ": " << error;
        // Every road the plan names is a registered template.
        for (auto& zone : data.zones) {
            for (auto& group : zone.groups.items) {
                for (auto& run : group.segments) {
                    for (auto& s : run.items) {
                        EXPECT_TRUE(eng.HasTemplate(s.road)) << theme << ": " << s.road;
                    }
                }
            }
        }
    }
}

// A missing file is recorded as a failure and yields an empty object, so a caller's at() on it
// throws instead of reading made-up data. EXPECT is used because ASSERT cannot return from a
// function that has a result.
json ReadAsset(const std::string& relative)
{
    const auto text = os::FileSystem::ReadAllText(std::string(VESK_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(text) << relative;
    return text ? json::parse(*text) : json::object();
}

// Column `name` of a row of a table document.
const json& Cell(const json& table, const json& row, const std::string& name)
{
    // Rows are plain arrays whose cells follow the order of the table's columns: if "ID" is the
    // third column, the value is row.at(2). The result refers into the row, so the table must
    // outlive it.
    const auto& columns = table.at("columns");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) {
            return row.at(i);
        }
    }
    ADD_FAILURE() << "no column " << name;
    // Static, so that the returned reference stays valid after the call; reading a number from
    // this null value throws.
    static const json none;
    return none;
}

TEST(RunContentTest, TheSampleCoursesOfferOnlyRunItemsThatActInARun)
{
    // A notes gain scales the total and a barrier adds life; a power
    // recovery or a continue does nothing in a run, yet would be charged.
    const json items = ReadAsset("tables/game_item.json");
    std::map<int, int> useType;
    for (const json& row : items.at("rows")) {
        useType[Cell(items, row, "ID").get<int>()] = Cell(items, row, "SubCategory").get<int>();
    }
    const json courses = ReadAsset("tables/run_course.json");
    int offered = 0;
    for (const json& row : courses.at("rows")) {
        const int course = Cell(courses, row, "ID").get<int>();
        for (const json& id : Cell(courses, row, "ItemID")) {
            // Ids of zero or below name no item and are not counted as offered.
            if (id.get<int>() <= 0) {
                continue;
            }
            ++offered;
            // Checked before the lookup, as operator[] would insert an unknown id with type 0.
            ASSERT_TRUE(useType.count(id.get<int>())) << course << ": " << id;
            const int type = useType[id.get<int>()];
            EXPECT_TRUE(type == Const::GameItem::UseType::NOTES_GAIN || type == Const::GameItem::UseType::BARRIER)
                << "course " << course << " offers item " << id << " of use type " << type;
        }
    }
    // Without this the test would pass on courses that offer nothing at all.
    EXPECT_GT(offered, 0);
}

TEST(RunContentTest, CourseTenThousandTwoNeedsEveryMoveAndCarriesEveryPowerUp)
{
    const json templates = ReadAsset("run/templates.json");
    std::map<std::string, json> obstacles;
    for (const json& o : templates.at("obstacles")) {
        obstacles[o.at("address")] = o;
    }
    std::map<std::string, json> roads;
    for (const json& r : templates.at("roads")) {
        roads[r.at("address")] = r;
    }
    const json theme = ReadAsset("run/themes/course_rare.json");
    std::set<std::string> powerups;
    // Each flag is raised by the first obstacle that fits and stays up for the rest of the walk,
    // so one such obstacle anywhere in the course is enough.
    bool slideUnder = false, jumpOver = false, noWayThrough = false, wallRun = false;
    // An ASSERT in here leaves just this lambda: an unknown road fails the test, but the walk goes
    // on with the next segment.
    auto visit = [&](const json& segment) {
        const std::string road = segment.value("road", std::string());
        if (road.empty()) {
            return;
        }
        ASSERT_TRUE(roads.count(road)) << road;
        for (const json& s : roads[road].at("spawners")) {
            const std::string kind = s.value("kind", std::string());
            if (kind == "Powerup") {
                // A pickup that names no power-up counts as a Magnet.
                powerups.insert(s.value("powerup", std::string("Magnet")));
            } else if (kind == "Obstacle") {
                const json& o = obstacles.at(s.at("obstacle").get<std::string>());
                const float width = o.at("size")[0].get<float>();
                // The spawner's y is the obstacle's lower edge, the ground when absent; y 0.6 with
                // a height of 1 spans 0.6 to 1.6 and counts as one to slide under.
                const float bottom = s.value("y", 0.0f);
                const float top = bottom + o.at("size")[1].get<float>();
                // Zones are looked at before the width filter, so a narrow or off-centre obstacle
                // can still provide the wall run.
                for (const json& z : o.value("zones", json::array())) {
                    wallRun = wallRun || z.value("layer", 0) == 25;
                }
                if (width < 3.0f || s.value("x", 0.0f) != 0.0f) {
                    continue; // not across every lane
                }
                // An obstacle may fit none of the three: one from 0 to 1.5 is too low to slide
                // under, too high to jump and not tall enough to block the way.
                slideUnder = slideUnder || bottom >= 0.6f;
                jumpOver = jumpOver || (bottom == 0.0f && top <= 1.0f);
                noWayThrough = noWayThrough || (bottom < 0.5f && top > 2.0f);
            }
        }
    };
    for (const json& zone : theme.at("zones")) {
        for (const json& group : zone.at("groups")) {
            // A group's start and end are optional single segments kept outside its segments list,
            // so they are visited separately.
            for (const char* end : {"start", "end"}) {
                if (group.contains(end)) {
                    visit(group[end]);
                }
            }
            for (const json& run : group.value("segments", json::array())) {
                for (const json& segment : run.at("items")) {
                    visit(segment);
                }
            }
        }
    }
    // The sets must be equal, so an additional kind of power-up fails as well as a missing one;
    // repeated pickups collapse into one entry.
    EXPECT_EQ(powerups, (std::set<std::string>{"Barrier", "BigJump", "Magnet"}));
    EXPECT_TRUE(slideUnder);
    EXPECT_TRUE(jumpOver);
    EXPECT_TRUE(noWayThrough);
    EXPECT_TRUE(wallRun);
}

TEST(RunContentTest, TemplateChecksRefuseWhatTheRunCannotWorkWith)
{
    struct Case {
        const char* what;
        const char* patch; // JSON merge patch applied to the fixture's description
        const char* message;
    };
    // A merge patch replaces an array whole: a patch with "roads" leaves its one road as the
    // complete list, while top-level keys it does not name keep the fixture's values.
    const Case cases[] = {
        {"a road of length 0", R"({"roads": [{"address": "X", "length": 0, "points": 2}]})", "positive length"},
        {"a road of one point", R"({"roads": [{"address": "X", "length": 10, "points": 1}]})", "2 path points"},
        {"an obstacle off the obstacle layer", R"({"obstacles": [{"address": "O", "layer": 8}]})", "layer 9"},
        {"a zone that is no parkour zone", R"({"obstacles": [{"address": "O", "zones": [{"layer": 9}]}]})",
         "not a parkour zone"},
        {"a spawner naming nothing",
         R"({"roads": [{"address": "X", "length": 10, "points": 2, "spawners": [{"kind": "Obstacle", "obstacle": "Nope"}]}]})",
         "not registered"},
        {"a barrier pickup above its pips",
         R"({"roads": [{"address": "X", "length": 10, "points": 2,
                        "spawners": [{"kind": "Powerup", "powerup": "Barrier", "life": 2, "pips": ["E"]}]}]})",
         "life 2 but 1 pip"},
        {"two barrier items of one life",
         R"({"powerups": [{"address": "P1", "kind": "Barrier", "life": 1, "pips": ["E"]},
                          {"address": "P2", "kind": "Barrier", "life": 1, "pips": ["E"]}]})",
         "share the key (3, 1)"},
    };
    for (const Case& c : cases) {
        // A new engine and a new copy of the description per case keep one case's registrations
        // and patch out of the next.
        engine::Engine eng;
        json doc = runtest::Templates();
        doc.merge_patch(json::parse(c.patch));
        std::string error;
        EXPECT_FALSE(RegisterRunTemplates(eng, doc, error)) << c.what;
        EXPECT_THAT(error, ::testing::HasSubstr(c.message)) << c.what;
    }
}

} // namespace
