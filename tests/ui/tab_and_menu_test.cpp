// The dialog tab strip (pages made once and reused, callbacks only on a
// change) and the common menu (per-entry events, hiding, disabled entries).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_tab_controller.h"
#include "ui/ui_common_menu.h"
#include "ui/widget_templates.h"

using namespace QX::ZLUI;

namespace {

// Gives each test the registered widget templates and an empty canvas to place a widget on. Tests
// find their controls by object path below "Canvas", so the canvas's name is part of those paths.
class TabAndMenuTest : public uitest::UiTest {
protected:
    TabAndMenuTest()
    {
        engine::InputInjector::SetMousePosition({5, 5});
        // Has to come before the tests call Instantiate, which looks templates up by name.
        RegisterWidgetTemplates(eng);
        canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // Hidden pages are counted too, so the number tells how many pages were made, not how many are
    // shown.
    int Pages(const DialogTabController& strip) const { return strip.m_Top->GetTransform().ChildCount(); }
    void Tap(const std::string& path)
    {
        ASSERT_TRUE(driver.Tap(path)) << path;
        // The tap leaves the mouse where the finger was. Parking it in the corner and stepping
        // once more ends the hover before the caller checks or taps again.
        engine::InputInjector::SetMousePosition({5, 5});
        driver.Step(1);
    }
    engine::SceneObject* canvas = nullptr;
};

TEST_F(TabAndMenuTest, TabStripMakesPagesOnceAndReportsChanges)
{
    auto* strip = engine::Instantiate("DialogTabStrip", &canvas->GetTransform())->GetComponent<DialogTabController>();
    eng.Step();
    EXPECT_EQ(strip->SelectIndex(), -1);
    std::vector<int> changes;
    // Selecting the first tab counts as a change from -1, so the callback runs inside Setup.
    strip->Setup(0, [&](int i) { changes.push_back(i); });
    EXPECT_EQ(changes, std::vector<int>{0});
    EXPECT_EQ(Pages(*strip), 1);
    engine::SceneObject* first = strip->GetTabObject(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(strip->TabInfoTbl()[0].m_ButtonInfo.m_TouchButton->GetTouchButtonAction()->GetState(),
              TouchButtonAction::State::Select);
    // The second page is made on its first selection. The first page is only hidden, which is why
    // going back to Tab0 leaves the count at 2.
    Tap("Canvas/DialogTabStrip(Clone)/Tab2");
    EXPECT_EQ(changes, (std::vector<int>{0, 2}));
    EXPECT_EQ(Pages(*strip), 2);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(strip->TabInfoTbl()[0].m_ButtonInfo.m_TouchButton->GetTouchButtonAction()->GetState(),
              TouchButtonAction::State::Idle);
    Tap("Canvas/DialogTabStrip(Clone)/Tab0");
    EXPECT_EQ(Pages(*strip), 2) << "the first page is reused";
    EXPECT_TRUE(first->ActiveSelf());
    Tap("Canvas/DialogTabStrip(Clone)/Tab0");
    EXPECT_EQ(changes, (std::vector<int>{0, 2, 0})) << "a click on the selected tab calls nothing";
    // Out of range: every tab idle and hidden, the index still reported.
    strip->SelectTab(7, false);
    EXPECT_EQ(changes.back(), 7);
    EXPECT_FALSE(first->ActiveSelf());
    // An index outside the table gives null, although the strip has just reported 7 as its
    // selection.
    EXPECT_EQ(strip->GetTabObject(7), nullptr);
    strip->DestroyAllTabContent(false);
    EXPECT_EQ(strip->GetTabObject(0), nullptr) << "made pages go without force";
}

TEST_F(TabAndMenuTest, PagesPlacedOnTheTemplateNeedForce)
{
    auto* o = engine::CreateObject("Strip", &canvas->GetTransform());
    auto* page = engine::CreateObject("OwnPage", &o->GetTransform());
    DialogTabController* strip = nullptr;
    // The row is added inside Build, so the table is already filled when the strip initialises.
    // That is when the strip hides the page and sets m_DontDestroy, which the test does not set
    // itself.
    eng.Build([&] {
        strip = o->AddComponent<DialogTabController>();
        strip->m_TabInfoTbl.push_back({{}, page, false});
    });
    EXPECT_FALSE(page->ActiveSelf()) << "hidden until chosen";
    EXPECT_TRUE(strip->TabInfoTbl()[0].m_DontDestroy);
    strip->Setup(0, {});
    EXPECT_TRUE(page->ActiveSelf());
    // Without force, a page that came with the template survives, unlike the pages the strip made
    // itself in the test above.
    strip->DestroyTabContent(0, false);
    EXPECT_EQ(strip->GetTabObject(0), page);
    strip->DestroyTabContent(0, true);
    EXPECT_EQ(strip->GetTabObject(0), nullptr);
}

TEST_F(TabAndMenuTest, CommonMenuEventsVisibilityAndDisabledEntries)
{
    auto* menu = engine::Instantiate("UICommonMenu", &canvas->GetTransform())->GetComponent<UICommonMenu>();
    EXPECT_EQ(menu->GetSceneObject().Name(), "UICommonMenu") << "(Clone) removed";
    EXPECT_EQ(menu->GetInfo(std::string("ConfiguredMenuStart")), nullptr) << "names are the controls' object names";
    UICommonMenu::Info* start = menu->GetInfo(std::string("MenuStart"));
    ASSERT_NE(start, nullptr);
    std::vector<std::string> events;
    // Makes a handler that logs the event and the entry's name, with "?" appended when no object
    // is passed. The exact comparisons below therefore also prove that the object was there.
    auto note = [&](const char* what) {
        return [&events, what](engine::SceneObject* o, UICommonMenu::Info* i) {
            events.push_back(std::string(what) + ":" + i->m_Name + (o != nullptr ? "" : "?"));
        };
    };
    start->m_OnClickEvent.Add(note("click"));
    start->m_OnDownEvent.Add(note("down"));
    start->m_OnUpEvent.Add(note("up"));
    eng.Step();
    Tap("Canvas/UICommonMenu/MenuStart/Button");
    EXPECT_EQ(events, (std::vector<std::string>{"down:MenuStart", "up:MenuStart", "click:MenuStart"}));
    // The animator may have reached On or still be blending towards it, so either answer is
    // accepted.
    EXPECT_TRUE(start->m_ButtonAnimator->IsInState(0, "On") || start->m_ButtonAnimator->GetCurrentStateName(0) == "On")
        << "style true: cross-fade to On at the click";
    events.clear();
    // A requested click invokes only the click event, without down and up. An unknown name is
    // ignored.
    menu->RequestPointerClick("MenuStart");
    menu->RequestPointerClick("NoSuchEntry");
    EXPECT_EQ(events, std::vector<std::string>{"click:MenuStart"});

    // Hidden: every control hidden and the canvas not hit-tested, from the next frame.
    menu->SetAllDisable(true);
    // The call only notes the wish; the raycaster follows in the next step, both when hiding and
    // when showing.
    EXPECT_TRUE(menu->GetCanvas()->RaycasterEnabled());
    eng.Step();
    EXPECT_FALSE(menu->GetCanvas()->RaycasterEnabled());
    EXPECT_FALSE(menu->PreShowable());
    menu->SetAllDisable(false);
    eng.Step();
    EXPECT_TRUE(menu->GetCanvas()->RaycasterEnabled());

    // A disabled control's entry invokes nothing and animates nothing.
    events.clear();
    start->m_ButtonCtrl->SetEnable(false);
    // The earlier clicks may have left the animator in On. Starting from Idle makes an unwanted
    // animation visible.
    start->m_ButtonAnimator->Play("Idle", 0, 0.0f);
    menu->RequestPointerClick("MenuStart");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(start->m_ButtonAnimator->IsInState(0, "Idle"));
}

} // namespace
