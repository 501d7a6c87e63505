// A chapter whose scene goes away: the chapter's objects are gone with it,
// so the chapter stops where it stands (unsaved, its overlay closed, its end
// callback never run) and starts again from its first step when its screen
// next asks for it; a scene the chapter does not take place on may come and
// go meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/scene.h"
#include "platform/ui/raycast.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using M = TrellSaveDataManager;
using BigStep = Const::TutorialOut::BigStep;
using SmallStep = Const::TutorialOut::SmallStep;

class TutorialSceneUnloadTest : public uitest::UiTest {
protected:
    std::optional<vesktest::SaveFolder> folder;
    TutorialManager* manager = nullptr;
    std::vector<std::string> trace;
    int ends = 0;

    void SetUp() override
    {
        folder.emplace("vesk-tutorial-unload");
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterTutorialTemplates(eng);
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        TutorialManager::Report = [this](const std::string& l) { trace.push_back(l); };
        // The manager lives in the resident scene ("Test").
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        eng.StepFrames(3);
    }
    void TearDown() override
    {
        TutorialManager::Report = nullptr;
        folder.reset();
    }

    // The gacha's stand-in scene, made active, with the first gacha
    // chapter's first targets and points.
    void OpenGachaScene()
    {
        eng.CreateScene("Gacha");
        namespace parts = QX::ZLUI::parts;
        engine::SceneObject* root = engine::CreateObject("GachaRoot");
        engine::SceneObject* canvas = parts::Child(*root, "Canvas", {0, 0}, {1920, 1080});
        canvas->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
        parts::MakeButton(*parts::Child(*canvas, "AnyTouch", {-400, 300}, {200, 120}),
                          parts::PressController("TestPress"), "ui_button");
        engine::SceneObject* bottom = parts::Child(*canvas, "UISafeAnchorBottom", {0, -400}, {1920, 200});
        parts::MakeButton(*parts::Child(*bottom, "GachaButtonNext", {600, 0}, {200, 120}),
                          parts::PressController("TestPress"), "ui_button");
        for (const char* step : {"FirstGacha_Start", "FirstGacha_CrystalandJewalDescription"}) {
            parts::Child(*canvas, (std::string("WindowPoint_") + step).c_str(), {0, 200}, {200, 100});
        }
    }
    void Start()
    {
        manager->StartTutorial(
            BigStep::FirstGacha_, [this] { ++ends; }, false);
    }
    // Until the step waits for the player.
    void WaitFor(SmallStep step)
    {
        ASSERT_TRUE(driver.StepUntil(
            [&] {
                return manager->GetSmallStep() == step && manager->CurrentWait() != TutorialManager::StepWait::SetUp;
            },
            600))
            << ToString(step) << " (at " << static_cast<int>(manager->GetSmallStep()) << ")";
    }
    void Tap(const std::string& path)
    {
        engine::SceneObject* o = engine::FindActiveByHierarchyPath(path);
        ASSERT_NE(o, nullptr) << path;
        driver.TouchDown(0, engine::ui::ScreenCenterOf(*o));
        driver.Step();
        driver.TouchUp(0);
        driver.Step(2);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(trace.begin(), trace.end(), line)); }
};

TEST_F(TutorialSceneUnloadTest, AChapterWhoseSceneUnloadsStopsUnsavedAndStartsAgainFromItsFirstStep)
{
    eng.CreateScene("Other");
    OpenGachaScene();
    Start();
    EXPECT_EQ(manager->ChapterScene(), "Gacha");
    WaitFor(SmallStep::FirstGacha_Start);
    Tap("GachaRoot/Canvas/AnyTouch");
    WaitFor(SmallStep::FirstGacha_GachaDirectingWait);
    ASSERT_FALSE(HasFatalFailure());

    // A scene the chapter does not take place on goes: the chapter goes on.
    eng.UnloadSceneAsync("Other");
    driver.Step(3);
    ASSERT_TRUE(manager->isTutorialRunning());
    EXPECT_EQ(manager->GetSmallStep(), SmallStep::FirstGacha_GachaDirectingWait);
    EXPECT_NE(manager->m_RaycastFilterObject.Get(), nullptr);

    // Its own scene goes with the step's objects.
    eng.UnloadSceneAsync("Gacha");
    driver.Step(3);
    EXPECT_FALSE(manager->isTutorialRunning());
    EXPECT_EQ(manager->GetBigStep(), static_cast<BigStep>(0));
    EXPECT_EQ(manager->GetSmallStep(), static_cast<SmallStep>(0));
    EXPECT_TRUE(manager->ChapterScene().empty());
    EXPECT_EQ(manager->m_RaycastFilterObject.Get(), nullptr) << "the overlay closes";
    EXPECT_EQ(manager->m_FingerObject.Get(), nullptr);
    EXPECT_EQ(manager->m_WindowObject.Get(), nullptr);
    EXPECT_EQ(manager->m_ArrowObject.Get(), nullptr);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(BigStep::FirstGacha_)) << "an interrupted chapter is not done";
    EXPECT_EQ(Count("tutorial chapter stopped FirstGacha_ at step 8 (its scene \"Gacha\" unloaded)"), 1);
    // The stopped routine never comes back, even when the gacha reports.
    manager->Resume();
    driver.Step(120);
    EXPECT_EQ(Count("tutorial step 9 FirstGacha_CrystalandJewalDescription"), 0);
    EXPECT_EQ(Count("tutorial chapter end FirstGacha_"), 0);
    EXPECT_EQ(ends, 0) << "the end callback belongs to the scene that went";

    // The next visit starts the chapter from its first step, and plays it.
    OpenGachaScene();
    Start();
    WaitFor(SmallStep::FirstGacha_Start);
    EXPECT_EQ(Count("tutorial step 7 FirstGacha_Start"), 2);
    Tap("GachaRoot/Canvas/AnyTouch");
    WaitFor(SmallStep::FirstGacha_GachaDirectingWait);
    manager->Resume();
    WaitFor(SmallStep::FirstGacha_CrystalandJewalDescription);
    EXPECT_EQ(manager->CurrentTargets().size(), 1u);
}

} // namespace
