#pragma once
// A small track world for the run's tests: the run templates from an
// in-memory description, a theme document in the catalogue, a runner and an
// inactive track, and helpers that step frames and check what streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/os/random.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"
#include "run/character_input_controller.h"
#include "run/run_content.h"
#include "run/spawner.h"
#include "run/track_manager.h"
#include "run/track_segment.h"

namespace runtest {

using nlohmann::json;

// Roads of the given length with 2 path points and no spawners, plus one
// road with notes and obstacles.
inline json Templates()
{
    return json::parse(R"({
      "notes": {"note": "T/Note", "pkNote": "T/PkNote", "effect": "T/Spark"},
      "backdrops": ["T/Backdrop"],
      "goals": ["T/Goal"],
      "obstacles": [{"address": "T/Barrier", "size": [1, 1, 0.5], "zones": [{"layer": 23, "size": [1, 0.5, 2]}]}],
      "roads": [
        {"address": "T/Road100", "length": 100, "points": 2},
        {"address": "T/Road30", "length": 30, "points": 4},
        {"address": "T/Busy30", "length": 30, "points": 4,
         "spawners": [{"kind": "RandomNote", "z": 3}, {"kind": "RandomObstacle", "z": 20, "obstacles": ["T/Barrier"]},
                      {"kind": "Note", "z": 10, "count": 3}]}
      ]})");
}

inline json Segment(const std::string& road, float distance)
{
    return {{"distance", distance}, {"road", road}, {"backdrops", {"T/Backdrop"}}};
}

// A theme of one zone and one group whose one run is `items`.
inline json Theme(std::vector<json> items, float total = 100000.0f)
{
    json run = json::object();
    run["items"] = items;
    json group = json::object();
    group["segments"] = json::array({run});
    json zone = json::object();
    zone["distance"] = 1000.0f;
    zone["groups"] = json::array({group});
    json theme = json::object();
    theme["totalDistance"] = total;
    theme["noteTemplate"] = "T/Note";
    theme["pkNoteTemplate"] = "T/PkNote";
    theme["zones"] = json::array({zone});
    return theme;
}

class TrackFixture : public ::testing::Test {
protected:
    TrackFixture()
    {
        engine::catalogue::Catalogue::ResetForTesting();
        engine::catalogue::Templates::ResetForTesting();
        engine::StaticBatching::ResetForTesting();
        engine::physics::Physics::ResetForTesting();
        Trell::Spawner::ResetSpawnTrigger();
        os::Random::Seed(1234);
        eng.CreateScene("Run");
        engine::physics::Physics::Install(eng);
        RegisterRunAssetTypes();
        std::string error;
        EXPECT_TRUE(RegisterRunTemplates(eng, Templates(), error)) << error;
    }
    ~TrackFixture() override
    {
        engine::catalogue::Templates::ResetForTesting();
        engine::catalogue::Catalogue::ResetForTesting();
    }

    // Builds the runner and the (inactive) track and starts the track on
    // `theme`; steps until the start-up has ended.
    void Start(const json& theme, bool expectReady = true)
    {
        const std::string address = "T/Theme" + std::to_string(++themes);
        engine::catalogue::Catalogue::AddDocument(address, {}, "ThemeData", theme);
        auto* runnerObject = eng.CreateObject("Runner");
        runner = runnerObject->AddComponent<CharacterInputController>();
        runner->input = std::make_unique<Trell::ScriptedInput>();
        configureRunner(*runner);
        auto* trackObject = eng.CreateObject("Track");
        trackObject->SetActive(false);
        track = trackObject->AddComponent<Trell::TrackManager>();
        track->m_CharacterController = runner;
        configure(*track);
        init = track->InitializeAsync(address, "", {}, {});
        const bool done = eng.StepUntil([this] { return init.IsCompleted(); }, 2000);
        if (expectReady) {
            ASSERT_TRUE(done);
            ASSERT_TRUE(init.IsSucceeded());
        }
    }

    // Ids of the placed segments, oldest first.
    std::vector<int> PlacedIds() const
    {
        std::vector<int> ids;
        for (const auto& s : track->segmentList().segments) {
            ids.push_back(s ? s->SegmentId : -1);
        }
        return ids;
    }
    int LiveSegments() const { return static_cast<int>(eng.FindObjectsOfType<TrackSegment>(true).size()); }

    // Every placed segment starts where the one before it ends.
    ::testing::AssertionResult EndToEnd() const
    {
        const auto& list = track->segmentList().segments;
        for (size_t i = 1; i < list.size(); ++i) {
            engine::Vector3 end, entry;
            engine::Quaternion r;
            list[i - 1]->GetPointAt(1.0f, end, r);
            list[i]->GetPointAt(0.0f, entry, r);
            if ((end - entry).Magnitude() > 1e-3f) {
                return ::testing::AssertionFailure()
                    << "segment " << list[i]->SegmentId << " starts " << (end - entry).Magnitude()
                    << " away from the end of segment " << list[i - 1]->SegmentId;
            }
        }
        return ::testing::AssertionSuccess();
    }

    engine::Engine eng;
    CharacterInputController* runner = nullptr;
    Trell::TrackManager* track = nullptr;
    engine::Task<void> init;
    int themes = 0;
    std::function<void(Trell::TrackManager&)> configure = [](Trell::TrackManager&) {};
    std::function<void(CharacterInputController&)> configureRunner = [](CharacterInputController&) {};
};

} // namespace runtest
