// The script commands of a run's end panels: they find the panel in the
// active scene, refuse a press the panel does not offer now, and describe
// what it shows.
#include <gtest/gtest.h>

#include "app/run_screens_script.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "run/run_screen_templates.h"
#include "run/ui_result_menu.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

class RunScreensScriptTest : public ::testing::Test {
protected:
    engine::Engine eng;
    std::vector<std::string> lines;

    RunScreensScriptTest()
    {
        engine::catalogue::Catalogue::ResetForTesting();
        QX::ZLUI::RegisterUiTemplates(eng);
        Trell::RegisterRunScreenTemplates(eng);
        eng.CreateScene("Run");
        SetRunScreenTrace([this](const std::string& l) { lines.push_back(l); });
    }
    ~RunScreensScriptTest() override
    {
        SetRunScreenTrace({});
        engine::catalogue::Catalogue::ResetForTesting();
    }
    bool Run(std::vector<std::string> words, std::string* why = nullptr)
    {
        std::string error;
        const bool ok = RunRunScreenScriptCommand(words, error);
        if (why != nullptr) {
            *why = error;
        }
        return ok;
    }
};

TEST_F(RunScreensScriptTest, TheResultPanelIsDrivenAndDescribedAndRefusesOkBeforeItShows)
{
    EXPECT_EQ(CheckRunScreenScriptCommand({"result", "jump"}), "result takes skip, ok or describe");
    EXPECT_EQ(CheckRunScreenScriptCommand({"game-over", "exit"}), "");
    std::string why;
    EXPECT_FALSE(Run({"result", "describe"}, &why));
    EXPECT_EQ(why, "no result panel is up");

    // On the run's canvas, where the run scene places it, with the event
    // system the game keeps resident for a finger's touches.
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::SceneObject* canvas = engine::CreateObject("RunCanvas");
    QX::ZLUI::parts::Root(*canvas, {1080, 1920});
    canvas->AddComponent<engine::ui::Canvas>();
    auto* menu = Trell::PlaceResultPanel(*canvas)->GetComponent<Trell::ResultMenu>();
    menu->SetNote(100);
    menu->SetTotalNote(130);
    menu->SetLifeBonus(30);
    menu->OnRankUp = [] { return engine::CompletedTask(); };
    int oks = 0;
    menu->okButton->onClicked.Add([&oks](engine::SceneObject*, const engine::ui::PointerEventData*) { ++oks; });
    menu->GetSceneObject().SetActive(true);
    for (int i = 0; i < 3; ++i) {
        eng.Step(1.0f / 60.0f);
    }
    EXPECT_FALSE(Run({"result", "ok"}, &why));
    EXPECT_EQ(why, "the result panel shows no OK button yet");
    EXPECT_TRUE(Run({"result", "skip"}));
    for (int i = 0; i < 60 * 10 && !menu->IsOkShown(); ++i) {
        eng.Step(1.0f / 60.0f);
        if (menu->IsSkipShown()) {
            Run({"result", "skip"});
        }
    }
    ASSERT_TRUE(Run({"result", "describe"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "result: shown notes 00130, hearts 0000; phase 3; OK shown");
    // No message table is loaded here: the texts are their labels.
    EXPECT_EQ(lines[2],
              "result: texts UI_RUN_RESULT_Note | 00130 | UI_RUN_RESULT_Trick | 000 | UI_RUN_RESULT_Bonus | 0000 | "
              "UI_RUN_RESULT_Heart | 0000 | UI_RUN_RESULT_Life | pips 0/3 | 0030 | UI_RUN_RESULT_Barrier | pips 0/3 | "
              "0000 | UI_OUTGAME_COMMON_OK_BUTTON");
    EXPECT_TRUE(Run({"result", "ok"}));
    EXPECT_EQ(oks, 1);
}

} // namespace
