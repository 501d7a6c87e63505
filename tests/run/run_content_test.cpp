// The run's content: the shipped templates and course themes load and pass
// their checks, and the checks refuse what the run cannot work with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "run/run_content.h"
#include "run/theme_data.h"
#include "track_fixture.h"

using nlohmann::json;

namespace {

#ifndef VESK_ASSETS_DIR
#define VESK_ASSETS_DIR "assets"
#endif

TEST(RunContentTest, TheShippedTemplatesAndEveryCourseThemeLoad)
{
    engine::Engine eng;
    std::string error;
    ASSERT_TRUE(LoadRunTemplates(eng, VESK_ASSETS_DIR, error)) << error;
    for (const char* road : {"Run/Road/Plain30", "Run/Road/Barrier45", "Run/Road/Wall60", "Run/Road/Slope40",
                             "Run/Road/Goal30", "Run/Note", "Run/PkNote", "Run/Obstacle/Wall"}) {
        EXPECT_TRUE(eng.HasTemplate(road)) << road;
    }
    for (const char* theme : {"course_normal", "course_rare", "course_tutorial_1", "course_tutorial_2"}) {
        auto text = os::FileSystem::ReadAllText(std::string(VESK_ASSETS_DIR) + "/run/themes/" + theme + ".json");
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

TEST(RunContentTest, TemplateChecksRefuseWhatTheRunCannotWorkWith)
{
    struct Case {
        const char* what;
        const char* patch; // JSON merge patch applied to the fixture's description
        const char* message;
    };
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
        engine::Engine eng;
        json doc = runtest::Templates();
        doc.merge_patch(json::parse(c.patch));
        std::string error;
        EXPECT_FALSE(RegisterRunTemplates(eng, doc, error)) << c.what;
        EXPECT_THAT(error, ::testing::HasSubstr(c.message)) << c.what;
    }
}

} // namespace
