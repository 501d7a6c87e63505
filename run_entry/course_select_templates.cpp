/*
 * Registers the templates of the course selection, the power-empty dialog and the item selectors,
 * each with a function that builds its object tree in code. Each builder gets a root object, adds
 * children at fixed positions and stores the resulting widgets in the fields of the dialog or
 * selector component. MakeButtonInfo, Cell and Gauge make the parts these builders share.
 * Positions are offsets from the parent's centre with y upwards, so moving one band means checking
 * its neighbours. The item cells come from the UIGameItemIcon template, which must be registered
 * before a dialog is built.
 */
#include "run_entry/course_select_templates.h"

#include <memory>
#include <string>

#include "platform/engine/scene_object.h"
#include "run_entry/ui_course_select_widgets.h"
#include "run_entry/ui_dialog_course_select.h"
#include "run_entry/ui_dialog_item_get.h"
#include "run_entry/ui_dialog_power_empty.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using Press = std::shared_ptr<engine::AnimatorController>;

namespace {

// Builds a button whose sprite follows its state through the action table; the Disable entry also
// blocks touches. The label box is 20 smaller than the button each way, so the default 320 x 110
// leaves 300 x 90 for the text, and a size of 20 or less in either direction leaves none. The text
// is added to the button's own list as well as returned, and the third field of the result stays
// null.
QX::ZLDialog::UIDialogBase::ButtonInfo MakeButtonInfo(SceneObject& parent, const char* name, engine::Vector2 at,
                                                      const Press& press, const char* label,
                                                      engine::Vector2 size = {320, 110})
{
    SceneObject* o = parts::Child(parent, name, at, size);
    auto* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* action = o->AddComponent<QX::ZLUI::TouchButtonAction>();
    action->m_StateInfoTable = {
        {.m_State = QX::ZLUI::TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"ui_button_base"}},
        {.m_State = QX::ZLUI::TouchButtonAction::State::Select, .m_ImageSpriteTbl = {"ui_button_select"}},
        {.m_State = QX::ZLUI::TouchButtonAction::State::Disable,
         .m_ImageSpriteTbl = {"ui_button_disable"},
         .m_CantTouch = true},
    };
    auto* text = parts::Text(*o, "Label", {0, 0}, {size.x - 20, size.y - 20});
    text->SetLabel(label);
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

// Returns null when the icon template cannot be instantiated or carries no UIGameItemIcon, so a
// caller has to test the result before using it.
UIGameItemIcon* Cell(SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size)
{
    SceneObject* o = engine::Instantiate("UIGameItemIcon", &parent.GetTransform());
    if (o == nullptr) {
        return nullptr;
    }
    o->SetName(name);
    parts::Place(*o, at, size);
    return o->GetComponent<UIGameItemIcon>();
}

UIPowerGauge* Gauge(SceneObject& parent, const char* name, engine::Vector2 at)
{
    SceneObject* o = parts::Child(parent, name, at, {500, 80});
    auto* gauge = o->AddComponent<UIPowerGauge>();
    SceneObject* back = parts::Child(*o, "Back", {0, 0}, {400, 30});
    back->AddComponent<engine::ui::Image>()->SetSprite("ui_power_gauge_back");
    // Back and bar begin as the same 400 x 30 rectangle, and the gauge gets both, along with the
    // bar's image. Resizing one here without the other breaks that match.
    gauge->m_BackRectTransform = &engine::ui::RectTransform::Of(*back);
    SceneObject* bar = parts::Child(*o, "Bar", {0, 0}, {400, 30});
    gauge->m_BarImage = bar->AddComponent<engine::ui::Image>();
    gauge->m_BarImage->SetSprite("ui_power_gauge_bar");
    gauge->m_BarRectTransform = &engine::ui::RectTransform::Of(*bar);
    gauge->m_Text = parts::Text(*o, "Text", {0, 40}, {500, 40});
    return gauge;
}

void BuildSelector(SceneObject& root, const Press& press, const char* buyLabel)
{
    // 170 x 200: the cell over its get-more button, so that a row of seven
    // fits the window between the course's text and the item texts.
    parts::Root(root, {170, 200});
    // Seven selectors side by side take 7 x 170 = 1190 of the 1200 wide row in BuildCourseSelect,
    // so there is room for 10 more units in all. The component sits on the root itself, where
    // BuildPowerEmpty looks it up.
    auto* selector = root.AddComponent<UICourseItemSelector>();
    SceneObject* top = parts::Child(root, "IconTop", {0, 15}, {140, 140});
    selector->m_UIGameItemIcon = Cell(*top, "GameItemIcon", {0, 0}, {140, 140});
    if (selector->m_UIGameItemIcon) {
        // The check mark is a child of the cell's icon and moves with it. Without a cell there is
        // no mark and m_CheckIconObject stays unset. It starts hidden, as nothing is selected yet.
        SceneObject* check = &parts::Picture(selector->m_UIGameItemIcon->GetSceneObject(), "Check", {45, 45}, {50, 50},
                                             "ui_check_mark")
                                  ->GetSceneObject();
        check->SetActive(false);
        selector->m_CheckIconObject = check;
    }
    // The button is 50 high and centred at -75, so it ends at -100, the lower edge of the 200 high
    // root.
    selector->m_ButtonInfo = MakeButtonInfo(root, "Buy", {0, -75}, press, buyLabel, {170, 50});
}

void BuildCourseSelect(SceneObject& root, const Press& window, const Press& press)
{
    auto* d = parts::Window<UIDialogCourseSelect>(root, window, {0, 300}, {1200, 60});
    d->m_TitleMessageText->SetLabel("UI_OUTGAME_MAIN_RUNSETTING_TITLE");
    // The window's own buttons sit in "Frame/Layout", as in the other dialogs
    // of the home screen.
    SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
    // Index 0 is the start button and index 1 the cancel button. The first must be filled before
    // its touch button is used below as the parent of the start pictures.
    d->m_ButtonInfos[0] = MakeButtonInfo(*layout, "UIDialogButtonYes", {240, -300}, press,
                                         "UI_OUTGAME_MAIN_RUNSETTING_START");
    d->m_ButtonInfos[1] = MakeButtonInfo(*layout, "ButtonNo", {-240, -300}, press, "UI_OUTGAME_COMMON_CANCEL_BUTTON");
    SceneObject* yes = &d->m_ButtonInfos[0].m_TouchButton->GetSceneObject();
    // The enabled and disabled pictures both cover the full 320 x 110 of the start button and are
    // handed to the dialog as separate objects.
    d->m_DecideEnableImage = &parts::Picture(*yes, "Enable", {0, 0}, {320, 110}, "ui_run_start")->GetSceneObject();
    d->m_DecideDisableImage =
        &parts::Picture(*yes, "Disable", {0, 0}, {320, 110}, "ui_run_start_disable")->GetSceneObject();
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Course" + std::to_string(i);
        // The centres fall at x = -450 and -150; at 280 wide that leaves a gap of 20 between the
        // courses. The second one ends at -10, clear of the gauges, which begin at 350 - 250 =
        // 100.
        SceneObject* o = parts::Child(root, name.c_str(), {-450.0f + 300.0f * static_cast<float>(i), 170}, {280, 160});
        auto* button = o->AddComponent<UICourseSelectButton>();
        button->m_Image = o->AddComponent<engine::ui::Image>();
        button->m_ButtonInfo.m_TouchButton = o->AddComponent<QX::ZLUI::TouchButton>();
        // A course button is wired by hand instead of by MakeButtonInfo: the one image on its
        // object is both the picture the button controls and the area that takes touches.
        button->m_ButtonInfo.m_TouchButton->m_ButtonImages.emplace_back(button->m_Image);
        button->m_ButtonInfo.m_TouchButton->m_RaycastImages.emplace_back(button->m_Image);
        button->m_CostText = parts::Text(*o, "Cost", {0, -60}, {260, 40});
        SceneObject* cursor = &parts::Picture(*o, "Cursor", {0, 0}, {280, 160}, "ui_course_cursor")->GetSceneObject();
        // Cursor and lock mask cover the whole button and start hidden; the course button keeps
        // both objects so that they can be shown later.
        cursor->SetActive(false);
        button->m_CursorTop = cursor;
        SceneObject* mask = &parts::Picture(*o, "Mask", {0, 0}, {280, 160}, "ui_course_lock")->GetSceneObject();
        mask->SetActive(false);
        button->m_MaskObject = mask;
        // Appended in loop order, so a table index equals the number in the object's name.
        d->m_UICourseSelectButtonTbl.emplace_back(button);
    }
    // At 80 high and centred at 200 and 120, the two gauges meet at y = 160 without overlapping.
    d->m_UIPowerGaugeTbl[0] = Gauge(root, "Gauge0", {350, 200});
    d->m_UIPowerGaugeTbl[1] = Gauge(root, "Gauge1", {350, 120});
    d->m_CourseDescpription = parts::Text(root, "CourseText", {0, 60}, {1200, 50});
    // Bands from the top: courses and gauges, the course's text, the row of
    // item selectors, the item texts beside the two slots, the window's
    // buttons; no band covers another's buttons.
    d->m_CourseItemSelectorTop = parts::Child(root, "Selectors", {0, -50}, {1200, 200});
    d->m_ItemName = parts::Text(root, "ItemName", {-300, -170}, {600, 40});
    d->m_ItemDescpription = parts::Text(root, "ItemText", {-300, -215}, {600, 40});
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        // The slots are centred at x = 380 and 500, 20 apart, while the item texts end at x = 0,
        // so the two never meet.
        SceneObject* o = parts::Child(root, name.c_str(), {380.0f + 120.0f * static_cast<float>(i), -195}, {100, 100});
        auto* slot = o->AddComponent<UICourseItemSelect>();
        slot->m_UIGameItemIcon = Cell(*o, "Icon", {0, 0}, {100, 100});
        d->m_UICourseItemSelectTbl[static_cast<size_t>(i)] = slot;
    }
    // Lies straight below the second gauge, from y = 80 down to 40, at the height of the course's
    // text. It starts hidden.
    SceneObject* empty = parts::Child(root, "PowerEmpty", {350, 60}, {500, 40});
    parts::Label(*empty, "UI_OUTGAME_MAIN_RUNSETTING_POWER_EMPTY");
    empty->SetActive(false);
    d->m_PowerEmptyTextTop = empty;
}

void BuildPowerEmpty(SceneObject& root, const Press& window, const Press& press)
{
    auto* d = parts::Window<UIDialogPowerEmpty>(root, window, {0, 300}, {1200, 60});
    d->m_TitleMessageText->SetLabel("UI_OUTGAME_MAIN_POWERCHARGE_TITLE");
    // Here the button hangs directly under the root, without the Frame/Layout levels of the course
    // dialog, so a lookup by path differs between the two.
    d->m_ButtonInfoOK = MakeButtonInfo(root, "ButtonOK", {0, -300}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    d->m_UIPowerGauge = Gauge(root, "Gauge", {0, 200});
    d->m_TopText = parts::Text(root, "TopText", {0, 120}, {1200, 50});
    d->m_BottomText = parts::Text(root, "BottomText", {0, -200}, {1200, 50});
    // Entry 0 is not used by the loop, which reads entries 1 to 3. Slot 0 at x = -400 gets the
    // video label, slot 1 at 0 the crystal shop and slot 2 at 400 the shop.
    static const char* const kBuy[4] = {"", "UI_OUTGAME_COMMON_GET_BY_VIDEO", "UI_OUTGAME_COMMON_GET_IN_CRYSTAL_SHOP",
                                        "UI_OUTGAME_COMMON_GET_IN_SHOP"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        SceneObject* o = parts::Child(root, name.c_str(), {-400.0f + 400.0f * static_cast<float>(i), -20}, {200, 300});
        // The three recovery items are got by video, in the crystal shop and
        // in the pack shop, in that order.
        BuildSelector(*o, press, kBuy[i + 1]);
        // BuildSelector returns nothing, so the selector it added to the slot object is fetched
        // from there.
        d->m_UICourseItemSelectorTable[static_cast<size_t>(i)] = o->GetComponent<UICourseItemSelector>();
    }
}

} // namespace

void RegisterCourseSelectTemplates(engine::Engine& eng)
{
    // Both controllers are made once and captured by value in the functions below, which keeps
    // them usable after this call returns and shares them among the objects built.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("CourseSelectButtonPress");
    RegisterItemGetTemplate(eng);
    eng.RegisterTemplate("UIDialogCourseSelect",
                         [window, press](SceneObject& root) { BuildCourseSelect(root, window, press); });
    // The three selector templates differ only in the label of their button. The registered name
    // is the key for instantiating one, so it has to match the caller's string exactly; the
    // crystal shop's has no UI prefix.
    eng.RegisterTemplate("UICourseItemSelectorShop",
                         [press](SceneObject& root) { BuildSelector(root, press, "UI_OUTGAME_COMMON_GET_IN_SHOP"); });
    eng.RegisterTemplate("CourseItemSelectorCrystalShop", [press](SceneObject& root) {
        BuildSelector(root, press, "UI_OUTGAME_COMMON_GET_IN_CRYSTAL_SHOP");
    });
    eng.RegisterTemplate("UICourseItemSelectorPlayMovie",
                         [press](SceneObject& root) { BuildSelector(root, press, "UI_OUTGAME_COMMON_GET_BY_VIDEO"); });
    eng.RegisterTemplate("UIDialogPowerEmpty",
                         [window, press](SceneObject& root) { BuildPowerEmpty(root, window, press); });
}
