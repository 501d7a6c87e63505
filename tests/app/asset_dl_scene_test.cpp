// The download scene's running character: it rides the front of the bar's
// fill, leaves only after a full bar, half a second and this download's
// end, runs past the right edge and then calls back once.
#include <gtest/gtest.h>

#include "app/asset_dl_manager.h"
#include "app/asset_dl_scene.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "ui/template_parts.h"

namespace {

class AssetDLCharacterTest : public ::testing::Test {
protected:
    AssetDLCharacterTest()
    {
        AssetDLManager::ResetForTesting();
        m_eng.CreateScene("AssetDL");
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        m_canvas = &QX::ZLUI::parts::Root(*canvas, {1280, 720});
        m_bar = QX::ZLUI::parts::Picture(*canvas, "Bar", {0, -200}, {1000, 40});
        m_bar->GetSceneObject().AddComponent<AssetDLBar>();
        engine::SceneObject* character = QX::ZLUI::parts::Child(*canvas, "Character", {-500, -140}, {120, 120});
        m_character = character->AddComponent<AssetDLCharacter>();
        m_character->m_CanvasRectTransform = m_canvas;
        m_character->m_CharacterImageSceneObject = character;
    }
    ~AssetDLCharacterTest() override { AssetDLManager::ResetForTesting(); }
    float X() const { return engine::ui::RectTransform::Of(m_character->GetSceneObject()).AnchoredPosition().x; }

    engine::Engine m_eng;
    engine::ui::RectTransform* m_canvas = nullptr;
    engine::ui::Image* m_bar = nullptr;
    AssetDLCharacter* m_character = nullptr;
};

TEST_F(AssetDLCharacterTest, TheBarRegistersItselfWithTheManager)
{
    EXPECT_EQ(AssetDLManager::m_DownloadBar, &m_bar->GetSceneObject());
    engine::Destroy(&m_bar->GetSceneObject());
    m_eng.Step();
    EXPECT_EQ(AssetDLManager::m_DownloadBar, nullptr);
}

TEST_F(AssetDLCharacterTest, TheCharacterLeavesOnlyAfterAFullBarHalfASecondAndTheDownloadsEnd)
{
    int ended = 0;
    m_bar->SetFillAmount(0.0f);
    m_character->StartCharacterRun(&m_bar->GetSceneObject(), [&] { ++ended; });
    m_eng.Step();
    EXPECT_FLOAT_EQ(X(), -500.0f) << "the bar's left end";
    m_bar->SetFillAmount(0.25f);
    m_eng.Step();
    EXPECT_FLOAT_EQ(X(), -250.0f) << "the front of the fill";
    m_bar->SetFillAmount(1.0f);
    m_eng.Step();
    EXPECT_FLOAT_EQ(X(), 500.0f);
    // Full bar, but the download has not ended: the character waits.
    m_eng.StepFrames(120);
    EXPECT_FLOAT_EQ(X(), 500.0f);
    EXPECT_EQ(ended, 0);
    // The download ends (as its success does): the run-off starts.
    AssetDLManager::SetDownloadFinishedForTesting(true);
    m_eng.Step();
    m_eng.Step();
    EXPECT_GT(X(), 500.0f);
    // Past the right edge: bar left end + canvas width + half the picture.
    const float target = -500.0f + 1280.0f + 60.0f;
    const int frames = static_cast<int>((target - 500.0f) / 390.0f * 60.0f) + 5;
    m_eng.StepFrames(frames);
    EXPECT_GE(X(), target);
    EXPECT_EQ(ended, 1);
    m_eng.StepFrames(30);
    EXPECT_EQ(ended, 1) << "once";
}

TEST_F(AssetDLCharacterTest, AFullBarWaitsHalfAScaledSecondFirst)
{
    AssetDLManager::SetDownloadFinishedForTesting(true);
    m_bar->SetFillAmount(1.0f);
    m_character->StartCharacterRun(&m_bar->GetSceneObject(), [] {});
    m_eng.StepFrames(25);
    EXPECT_FLOAT_EQ(X(), 500.0f) << "still within the half second";
    m_eng.StepFrames(10);
    EXPECT_GT(X(), 500.0f);
}

} // namespace
