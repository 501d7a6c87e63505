// The relay scene "JumpScene": a scene re-enters itself by changing to the
// relay, which changes on to the stored scene once its own change is over.
#include <gtest/gtest.h>

#include "core/jump_scene.h"
#include "tests/core/scene_change_fixture.h"

namespace {

using QX::ZLScene::SceneController;

class JumpSceneTest : public ::testing::Test, public scenetest::SceneChangeFixture {
protected:
    void SetUp() override
    {
        eng.RegisterScene("JumpScene",
                          [](engine::Scene&) { engine::CreateObject("JumpScene")->AddComponent<JumpScene>(); });
    }
};

TEST_F(JumpSceneTest, ASceneIsEnteredAgainThroughTheRelay)
{
    BootInto("A");
    JumpScene::SetNextSceneName("A", "A");
    SceneController::ChangeScene("JumpScene", "A", std::string{}, std::string{}, std::string{});
    ASSERT_TRUE(RunUntilIdle());
    // The relay waits for its own change, then asks for the stored scene.
    ASSERT_TRUE(eng.StepUntil([&] { return journal.Has("loaded event A from 'A'"); }, 3000));
    EXPECT_TRUE(journal.Has("A unloaded"));
    EXPECT_TRUE(journal.Has("loaded event JumpScene from 'A'"));
    EXPECT_TRUE(journal.Has("A loaded"));
    EXPECT_LT(journal.FrameOf("loaded event JumpScene from 'A'"), journal.FrameOf("loaded event A from 'A'"));
    EXPECT_TRUE(JumpScene::NextSceneName().empty());
}

TEST_F(JumpSceneTest, WithoutAStoredSceneTheRelayGoesToTheTitle)
{
    eng.RegisterScene("Title", [this](engine::Scene&) {
        engine::CreateObject("TitleRoot")->AddComponent<scenetest::SceneMarker>(&journal, "Title");
    });
    BootInto("A");
    JumpScene::SetNextSceneName("", "");
    SceneController::ChangeScene("JumpScene", "A", std::string{}, std::string{}, std::string{});
    ASSERT_TRUE(eng.StepUntil([&] { return journal.Has("Title loaded"); }, 3000));
}

} // namespace
