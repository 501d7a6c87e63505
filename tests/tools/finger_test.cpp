// A script's finger: it presses only what a player's finger can, says why
// not otherwise, and scrolls a list by dragging it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tools/driver/game_driver.h"
#include "tools/driver/script.h"

namespace {

using ::testing::HasSubstr;

class FingerTest : public uitest::UiTest {
protected:
    FingerTest()
    {
        AddEventSystem();
        button = Element("Button", canvasObject, {0, 0}, {200, 100});
        button->AddComponent<engine::ui::Button>()->onClick.Add([this] { ++clicks; });
    }

    tools::ScriptRun Run(const std::string& text)
    {
        auto p = tools::ParseScript(text);
        EXPECT_EQ(p.error, "");
        return tools::RunScript(p.commands, driver, [](const std::string&) {});
    }

    tools::GameDriver driver{eng};
    engine::SceneObject* button = nullptr;
    int clicks = 0;
};

TEST_F(FingerTest, AButtonInViewAndInFrontIsPressedThroughTheInput)
{
    const auto r = Run("tap UI:Canvas/Button\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::Done) << r.message;
    EXPECT_EQ(clicks, 1);
}

// What a finger cannot press is refused with the reason, and nothing is
// pressed.
TEST_F(FingerTest, WhatAFingerCannotPressIsAScriptError)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    const Case cases[] = {
        {"off the screen",
         [this] {
             engine::ui::RectTransform::Of(*button).SetAnchoredPosition({0, -3460});
         },
         "\"UI:Canvas/Button\" lies off the screen at (960, -2920)"},
        {"covered",
         [this] {
             Element("Sheet", canvasObject, {0, 0}, {1920, 1080});
         },
         "\"UI:Canvas/Button\" is covered at (960, 540) by \"UI:Canvas/Sheet\""},
        {"disabled", [this] { button->GetComponent<engine::ui::Button>()->SetInteractable(false); },
         "\"UI:Canvas/Button\" is not interactable"},
        {"in a group that takes no input",
         [this] { canvasObject->AddComponent<engine::ui::CanvasGroup>()->SetInteractable(false); },
         "is not interactable (the group \"Canvas\" takes no input)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto r = Run("frames 1\ntap UI:Canvas/Button\n");
        EXPECT_EQ(r.outcome, tools::ScriptOutcome::ExpectationFailed);
        EXPECT_THAT(r.message, HasSubstr("line 2: cannot tap: "));
        EXPECT_THAT(r.message, HasSubstr(c.says));
        EXPECT_EQ(clicks, 0);
        // Back to a plain button for the next case.
        engine::ui::RectTransform::Of(*button).SetAnchoredPosition({0, 0});
        button->GetComponent<engine::ui::Button>()->SetInteractable(true);
        if (auto* sheet = driver.Find("UI:Canvas/Sheet")) {
            engine::Destroy(sheet);
        }
        if (auto* group = canvasObject->GetComponent<engine::ui::CanvasGroup>()) {
            group->SetInteractable(true);
        }
        driver.Step();
    }
}

// A list taller than its window: a row below the window cannot be pressed
// until the list is dragged up, as a finger scrolls it.
TEST_F(FingerTest, ARowOutsideItsScrollWindowIsScrolledToByDragging)
{
    auto* view = Element("View", canvasObject, {0, 300}, {400, 300});
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    auto* content = Element("Content", view, {0, 0}, {400, 1500});
    auto& contentRect = engine::ui::RectTransform::Of(*content);
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetAnchoredPosition({0, 150});
    scroll->m_Content = &contentRect;
    auto* row = Element("Row", content, {0, -100}, {400, 100});
    int rowClicks = 0;
    row->AddComponent<engine::ui::Button>()->onClick.Add([&rowClicks] { ++rowClicks; });

    auto r = Run("tap UI:Canvas/View/Content/Row\n");
    EXPECT_THAT(r.message, HasSubstr("lies outside the window of \"View\""));
    r = Run("scroll-to UI:Canvas/View/Content/Row\ntap UI:Canvas/View/Content/Row\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::Done) << r.message;
    EXPECT_EQ(rowClicks, 1);
    // The drags kept the list over its window: its bottom did not rise past
    // the window's.
    EXPECT_LE(engine::ui::ScreenRectOf(*content).y, engine::ui::ScreenRectOf(*view).y);

    // A drag by hand moves it back down, never beyond its top.
    r = Run("drag 0 -5000 UI:Canvas/View/Content/Row\n");
    EXPECT_EQ(r.outcome, tools::ScriptOutcome::Done) << r.message;
    EXPECT_FLOAT_EQ(contentRect.AnchoredPosition().y, 150.0f);
}

} // namespace
