// The orbit viewer: a drag with the left button turns the node about
// cross(drag direction, camera forward) by dt x 90 x (drag length) degrees;
// with the middle button it moves along the drag by 5 x dt; without a
// button nothing changes; the wheel adds wheel x 10 x dt to each axis of its
// scale, with the mouse still or not. The save sample's buttons save and load the main
// save file.
#include <gtest/gtest.h>

#include <optional>

#include "debug/sample_components.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"

namespace {

constexpr float kViewerDt = 1.0f / 60.0f;

class SimpleViewerTest : public ::testing::Test {
protected:
    engine::Engine eng;
    void SetUp() override
    {
        engine::InputInjector::Reset();
        eng.CreateScene("Samples");
    }
    void TearDown() override { engine::InputInjector::Reset(); }
};

TEST_F(SimpleViewerTest, ADragTurnsOrMovesTheNodeByItsButton)
{
    struct Case {
        const char* what;
        int button; // -1: none held
        engine::Vector2 drag;
        float turnY;           // degrees about the world's vertical axis
        engine::Vector3 moved; // world position afterwards
    };
    for (const Case& c : {Case{"left, 10 px right: 15 degrees about -y", 0, {10, 0}, -15.0f, {0, 0, 0}},
                          Case{"middle, 10 px up: 5 x dt along +y", 2, {0, 10}, 0.0f, {0, 5 * kViewerDt, 0}},
                          Case{"no button", -1, {10, 10}, 0.0f, {0, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        engine::InputInjector::Reset();
        engine::SceneObject* node = eng.CreateObject("Viewer");
        node->AddComponent<SimpleViewer>();
        engine::InputInjector::SetMousePosition({100, 100});
        eng.Step(kViewerDt);
        if (c.button >= 0) {
            engine::InputInjector::SetMouseButton(c.button, true);
        }
        engine::InputInjector::SetMousePosition({100 + c.drag.x, 100 + c.drag.y});
        eng.Step(kViewerDt);
        const engine::Vector3 forward = node->GetTransform().Rotation() * engine::Vector3::Forward();
        const float expected = c.turnY * 3.14159265f / 180.0f;
        EXPECT_NEAR(forward.x, std::sin(expected), 1e-3f);
        EXPECT_NEAR(forward.z, std::cos(expected), 1e-3f);
        EXPECT_NEAR(node->GetTransform().Position().x, c.moved.x, 1e-4f);
        EXPECT_NEAR(node->GetTransform().Position().y, c.moved.y, 1e-4f);
        engine::Destroy(node);
        eng.Step(kViewerDt);
    }
}

TEST_F(SimpleViewerTest, TheWheelScalesEveryAxisByTenTimesItsTurnAndTheFrameTime)
{
    struct Case {
        const char* what;
        float wheel;
        engine::Vector2 drag;
        float scale; // on each axis afterwards, from (1, 2, 3) less one
    };
    for (const Case& c : {Case{"one notch away, mouse still", 1.0f, {0, 0}, 10 * kViewerDt},
                          Case{"half a notch back while dragging", -0.5f, {10, 0}, -5 * kViewerDt},
                          Case{"no turn", 0.0f, {0, 0}, 0.0f}}) {
        SCOPED_TRACE(c.what);
        engine::InputInjector::Reset();
        engine::SceneObject* node = eng.CreateObject("Viewer");
        node->GetTransform().SetLocalScale({1, 2, 3});
        node->AddComponent<SimpleViewer>();
        engine::InputInjector::SetMousePosition({100, 100});
        eng.Step(kViewerDt);
        engine::InputInjector::SetMousePosition({100 + c.drag.x, 100 + c.drag.y});
        engine::InputInjector::AddMouseScroll({0, c.wheel});
        eng.Step(kViewerDt);
        const engine::Vector3 scale = node->GetTransform().LocalScale();
        EXPECT_NEAR(scale.x, 1 + c.scale, 1e-5f);
        EXPECT_NEAR(scale.y, 2 + c.scale, 1e-5f);
        EXPECT_NEAR(scale.z, 3 + c.scale, 1e-5f);
        // The next frame the wheel rests and the scale stays.
        eng.Step(kViewerDt);
        EXPECT_NEAR(node->GetTransform().LocalScale().x, 1 + c.scale, 1e-5f);
        engine::Destroy(node);
        eng.Step(kViewerDt);
    }
}

TEST(SaveSampleTest, ItsButtonsSaveAndLoadTheMainSaveFile)
{
    vesktest::SaveFolder folder("vesk-save-sample");
    using M = TrellSaveDataManager;
    M::ResetForTesting();
    M::SetHeart(40);
    SaveTest::SaveMain();
    M::ResetForTesting();
    SaveTest::LoadMain();
    EXPECT_EQ(M::GetHeart(), 40);
    SaveTest::WalkGameItems();
    M::ResetForTesting();
}

} // namespace
