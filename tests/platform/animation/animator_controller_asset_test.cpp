// Controllers read from JSON documents: what a document gives the controller
// it makes, and the documents refused with a clear error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/animation/animator_controller_asset.h"

namespace {

using nlohmann::json;

// Loads one document that uses each kind of entry, then checks the result field by field,
// including the values that stand in for keys the document leaves out.
TEST(AnimatorControllerAsset, ADocumentGivesItsParametersStatesCurvesAndTransitions)
{
    engine::AnimatorControllerAsset asset;
    std::string error;
    // Stops the test on failure, because the controller dereferenced below would be null. The
    // error text is printed to show why the load failed.
    ASSERT_TRUE(asset.FromJson(json::parse(R"({
        "name": "Body",
        "parameters": [{"name": "Vault", "type": "Bool", "default": true}, {"name": "Speed", "type": "Float", "default": 1.5},
                       {"name": "Mode", "type": "Int", "default": 3}, {"name": "Jump", "type": "Trigger"}],
        "layers": [{"default": "Idle",
                    "states": [{"name": "Run", "loop": true},
                               {"name": "Idle", "length": 2, "tag": "TagIdle", "speed": "Speed",
                                "rootMotion": [[0, [0, 0, 0]], [0.5, [0, 1, 2]]], "bones": {"LeftHand": [[0, 1], [1, 2]]}}],
                    "transitions": [{"from": "AnyState", "to": "Run", "when": [["Vault", true], ["Mode", 2]], "self": false},
                                    {"from": "Run", "to": "Idle", "when": [["Jump"]], "duration": 0.25},
                                    {"from": "Idle", "to": "Run", "exit": 0.9}]},
                   {"name": "Face", "states": [{"name": "Blink", "length": 0.2}]}]})"),
                               error))
        << error;
    ASSERT_NE(asset.controller, nullptr);
    const engine::AnimatorController& c = *asset.controller;
    EXPECT_EQ(c.Name(), "Body");
    ASSERT_EQ(c.Parameters().size(), 4u);
    ASSERT_EQ(c.LayerCount(), 2);
    const auto& base = c.Layers()[0];
    // Idle is the second state listed, so this proves the default comes from the "default" key and
    // not from the order of the states.
    EXPECT_EQ(base.defaultState, "Idle");
    ASSERT_EQ(base.states.size(), 2u);
    // States keep the order of the document: index 0 is Run and index 1 is Idle.
    EXPECT_TRUE(base.states[0].loop);
    EXPECT_FLOAT_EQ(base.states[0].length, 1.0f) << "a state without a length lasts 1 s";
    const engine::AnimatorState& idle = base.states[1];
    EXPECT_FLOAT_EQ(idle.length, 2.0f);
    // Idle has no "loop" key, and a state without one does not loop.
    EXPECT_FALSE(idle.loop);
    EXPECT_EQ(idle.tag, "TagIdle");
    // In a state, "speed" is the name of a parameter, not a number.
    EXPECT_EQ(idle.speedParameter, "Speed");
    ASSERT_EQ(idle.rootMotion.size(), 2u);
    EXPECT_FLOAT_EQ(idle.rootMotion[1].time, 0.5f);
    // A key is written as [time, [x, y, z]], so the last number of [0.5, [0, 1, 2]] arrives as z.
    EXPECT_FLOAT_EQ(idle.rootMotion[1].value.z, 2.0f);
    ASSERT_EQ(idle.boneHeights.size(), 1u);
    EXPECT_EQ(idle.boneHeights[0].bone, "LeftHand");
    ASSERT_EQ(base.transitions.size(), 3u);
    EXPECT_EQ(base.transitions[0].conditions.size(), 2u);
    // The "self" key becomes canTransitionToSelf.
    EXPECT_FALSE(base.transitions[0].canTransitionToSelf);
    // This transition has no "exit" key and so no exit time; the one after it has "exit": 0.9,
    // which sets both the flag and the time.
    EXPECT_FALSE(base.transitions[1].hasExitTime);
    EXPECT_FLOAT_EQ(base.transitions[1].duration, 0.25f);
    EXPECT_TRUE(base.transitions[2].hasExitTime);
    EXPECT_FLOAT_EQ(base.transitions[2].exitTime, 0.9f);
    EXPECT_EQ(c.Layers()[1].name, "Face");
    // The Face layer gives neither a default state nor transitions and still loads.
    ASSERT_EQ(c.Layers()[1].states.size(), 1u);
    EXPECT_EQ(c.Layers()[1].states[0].name, "Blink");
}

// Feeds in documents with one mistake apiece and checks that the load fails, names the mistake and
// leaves no controller behind.
TEST(AnimatorControllerAsset, DocumentsThatAreNoControllerAreRefusedWithAClearError)
{
    struct Case {
        const char* what;
        const char* doc;
        // A part of the expected message; the rest of the wording is free to change.
        const char* inError;
    };
    // The two documents with a missing state give their transition an exit time, so that they are
    // not also transitions that can never fire.
    const Case cases[] = {
        {"an unknown parameter type", R"({"parameters": [{"name": "X", "type": "Color"}]})", "unknown type"},
        {"a state without a name", R"({"layers": [{"states": [{"length": 1}]}]})", "no name"},
        {"a negative length", R"({"layers": [{"states": [{"name": "Run", "length": -1}]}]})", "negative length"},
        {"root motion out of order",
         R"({"layers": [{"states": [{"name": "V", "rootMotion": [[0.5, [0, 0, 0]], [0.2, [0, 1, 0]]]}]}]})",
         "out of time order"},
        {"bone keys out of order", R"({"layers": [{"states": [{"name": "V", "bones": {"Hand": [[1, 0], [0, 1]]}}]}]})",
         "\"Hand\" out of time order"},
        {"a transition to a missing state",
         R"({"layers": [{"states": [{"name": "Run"}], "transitions": [{"from": "Run", "to": "Fly", "exit": 1}]}]})",
         "lacks"},
        {"a transition from a missing state",
         R"({"layers": [{"states": [{"name": "Run"}], "transitions": [{"from": "Fly", "to": "Run", "exit": 1}]}]})",
         "lacks"},
        {"a transition that can never fire",
         R"({"layers": [{"states": [{"name": "Run"}, {"name": "B"}], "transitions": [{"from": "Run", "to": "B"}]}]})",
         "neither"},
        {"a malformed vector", R"({"layers": [{"states": [{"name": "V", "rootMotion": [[0, [0, 0]]]}]}]})",
         "malformed controller"},
    };
    for (const Case& c : cases) {
        // A new asset per row: a controller left by an earlier row could not be mistaken for the
        // result of this one.
        engine::AnimatorControllerAsset asset;
        std::string error;
        EXPECT_FALSE(asset.FromJson(json::parse(c.doc), error)) << c.what;
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.what << ": " << error;
        // A refused document must not leave a half-built controller in the asset.
        EXPECT_EQ(asset.controller, nullptr) << c.what;
    }
}

} // namespace
