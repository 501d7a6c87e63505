/*
 * Registers builder functions under fixed template names; each fills the root object it is given
 * with rectangles, components and children. The helpers in the unnamed namespace hold what the
 * builders draw on: two animator controllers and the tab-style button, which the tab strip and the
 * common menu share. Builders wire the handles between the parts themselves. Templates also refer
 * to one another by name, as "DialogTabStrip" does with "DialogTabContent", so a name has to
 * change in both places.
 */
#include "ui/widget_templates.h"

#include <memory>
#include <string>

#include "core/screen_raycast.h"
#include "core/ui_touch_point.h"
#include "platform/animation/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_tab_controller.h"
#include "ui/move_target.h"
#include "ui/template_parts.h"
#include "ui/ui_common_menu.h"
#include "ui/ui_hyper_link_on_rich_text.h"
#include "ui/ui_pop_up.h"
#include "ui/ui_scroll_check_into_vertical_area.h"
#include "ui/ui_text_line_scroll.h"
#include "ui/unmask_raycast_filter.h"
#include "ui/util_partical_system.h"

namespace QX::ZLUI {
namespace {

using engine::SceneObject;
using engine::Vector2;
using QX::ZLMess::LocalizeRichTextUI;

using parts::Child;
using parts::Label;
using parts::Place;

// "Tap" plays once for 0.25 s and passes to the looping "End" by exit time alone; no parameter has
// to be set.
std::shared_ptr<engine::AnimatorController> TapController()
{
    auto c = std::make_shared<engine::AnimatorController>("TouchPoint");
    c->AddState({.name = "Tap", .length = 0.25f})
        .AddState({.name = "End", .length = 1.0f, .loop = true})
        .AddTransition({.from = "Tap", .to = "End", .hasExitTime = true});
    return c;
}

// The bool "Press" switches between "Idle" and "Press" in both directions. No transition leads
// into "On", so code has to play that state directly; after its 0.2 s it falls back to "Idle".
std::shared_ptr<engine::AnimatorController> MenuButtonController()
{
    auto c = std::make_shared<engine::AnimatorController>("CommonMenuButton");
    c->AddBool("Press")
        .AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "Press", .length = 1.0f, .loop = true})
        .AddState({.name = "On", .length = 0.2f})
        .AddTransition({.from = "Idle", .to = "Press", .conditions = {engine::AnimatorCondition::Bool("Press", true)}})
        .AddTransition({.from = "Press", .to = "Idle", .conditions = {engine::AnimatorCondition::Bool("Press", false)}})
        .AddTransition({.from = "On", .to = "Idle", .hasExitTime = true});
    return c;
}

// A tab or menu button: image, label and Idle/Select looks.
TouchButton* TabButton(SceneObject& o, const char* label)
{
    auto* image = o.AddComponent<engine::ui::Image>();
    image->SetSprite("ui_tab_idle");
    auto* button = o.AddComponent<TouchButton>();
    // The same image serves as the button's look and as its hit area; UnmaskRaycastFilter reads
    // m_RaycastImages when the button is a tutorial target.
    button->m_ButtonImages.emplace_back(image);
    button->m_RaycastImages.emplace_back(image);
    auto* action = o.AddComponent<TouchButtonAction>();
    // The Idle entry names the sprite set above, so a button returning to Idle looks as it did
    // when built.
    action->m_StateInfoTable = {
        {.m_State = TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"ui_tab_idle"}},
        {.m_State = TouchButtonAction::State::Select, .m_ImageSpriteTbl = {"ui_tab_select"}},
    };
    SceneObject* text = Child(o, "Label", {0, 0}, {200, 60});
    button->m_ButtonTexts.emplace_back(Label(*text, label));
    return button;
}

} // namespace

void RegisterWidgetTemplates(engine::Engine& eng)
{
    eng.RegisterTemplate("UITrellPopUpNormal", [](SceneObject& root) {
        Place(root, {0, 380}, {900, 120});
        root.AddComponent<engine::ui::Image>()->SetSprite("ui_popup_normal");
        auto* toast = root.AddComponent<UITrellPopUpNormal>();
        // Hidden well above the top edge of a 1080-unit canvas.
        toast->m_CustomOfsHideY = 200.0f;
        toast->m_Text = Label(*Child(root, "Text", {0, 0}, {860, 100}), "");
    });

    // Created once and captured by value: the lambda's shared pointer keeps the controller alive
    // after this function returns, and all tap effects built from it share the one controller.
    const auto tap = TapController();
    eng.RegisterTemplate("UITouchPoint", [tap](SceneObject& root) {
        Place(root, {0, 0}, {0, 0});
        SceneObject* top = Child(root, "TouchPointTop", {0, 0}, {120, 120});
        auto* image = top->AddComponent<engine::ui::Image>();
        image->SetSprite("ui_touch_point");
        // A tap effect never takes the touch it shows.
        image->SetRaycastTarget(false);
        auto* animator = top->AddComponent<engine::Animator>();
        animator->SetController(tap);
        // Unscaled time lets the effect play on while the game's time scale is 0.
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        auto* point = root.AddComponent<UITouchPoint>();
        point->m_TouchPointTop = top;
        point->m_Animator = animator;
        point->m_IsFollowPoint = true;
    });

    eng.RegisterTemplate("DialogTabContent", [](SceneObject& root) {
        Place(root, {0, -60}, {900, 400});
        root.AddComponent<engine::ui::Image>()->SetSprite("ui_tab_page");
        Label(*Child(root, "Label", {0, 0}, {800, 80}), "UI_WIDGET_SAMPLE_TAB_PAGE");
    });
    eng.RegisterTemplate("DialogTabStrip", [](SceneObject& root) {
        Place(root, {0, 0}, {960, 560});
        // Pages get a parent of their own, apart from the tab buttons, which are children of the
        // root.
        SceneObject* pages = Child(root, "Pages", {0, 0}, {960, 560});
        auto* strip = root.AddComponent<DialogTabController>();
        strip->m_Top = pages;
        strip->m_ContentTemplate = "DialogTabContent";
        const char* labels[] = {"UI_WIDGET_SAMPLE_TAB_0", "UI_WIDGET_SAMPLE_TAB_1", "UI_WIDGET_SAMPLE_TAB_2"};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Tab" + std::to_string(i);
            // The tabs stand at x -300, 0 and 300; with a width of 280 that leaves 20 units
            // between neighbours.
            SceneObject* tab = Child(root, name.c_str(), {-300.0f + 300.0f * static_cast<float>(i), 220}, {280, 90});
            TouchButton* button = TabButton(*tab, labels[i]);
            // front() is valid because TabButton has just added exactly one label.
            strip->m_TabInfoTbl.push_back({{button->m_ButtonTexts.front(), button, nullptr}, nullptr, false});
        }
    });

    const auto menuPress = MenuButtonController();
    eng.RegisterTemplate("UICommonMenu", [menuPress](SceneObject& root) {
        Place(root, {0, 0}, {400, 300});
        auto* canvas = root.AddComponent<engine::ui::Canvas>();
        auto* menu = root.AddComponent<UICommonMenu>();
        menu->m_Canvas = canvas;
        const char* names[] = {"MenuStart", "MenuOption"};
        const char* labels[] = {"UI_WIDGET_SAMPLE_MENU_START", "UI_WIDGET_SAMPLE_MENU_OPTION"};
        for (int i = 0; i < 2; ++i) {
            // The two entries stand at y 70 and -70; at a height of 110 this leaves a gap of 30
            // units.
            SceneObject* entry = Child(root, names[i], {0, 70.0f - 140.0f * static_cast<float>(i)}, {320, 110});
            entry->AddComponent<engine::ui::CanvasGroup>();
            auto* ctrl = entry->AddComponent<UIButtonCtrl>();
            // The button is a child of the entry, so its Animator sits on a different object from
            // the CanvasGroup and the UIButtonCtrl.
            SceneObject* buttonObject = Child(*entry, "Button", {0, 0}, {320, 110});
            auto* animator = buttonObject->AddComponent<engine::Animator>();
            animator->SetController(menuPress);
            TouchButton* button = TabButton(*buttonObject, labels[i]);
            button->m_UseLongTouch = true;
            ctrl->m_TouchButton = button;
            // Must follow TabButton, which fills m_RaycastImages; taken earlier, the list would be
            // empty.
            ctrl->m_RaycastTargetImageTbl = button->m_RaycastImages;
            UICommonMenu::Info info;
            // The info's name differs from the object's: the object "MenuStart" is listed as
            // "ConfiguredMenuStart".
            info.m_Name = std::string("Configured") + names[i];
            info.m_ButtonCtrl = ctrl;
            info.m_UseButtonAnimLegacy = true;
            // True for "MenuStart" and false for "MenuOption", so the template covers both
            // settings.
            info.m_IsAnimationOnClicked = i == 0;
            menu->m_InfoList.push_back(std::move(info));
        }
    });

    eng.RegisterTemplate("UITextLineScroll", [](SceneObject& root) {
        auto& window = Place(root, {0, 0}, {400, 60});
        root.AddComponent<engine::ui::Mask>();
        SceneObject* textObject = Child(root, "Text", {0, 0}, {400, 60});
        auto* text = Label(*textObject, "");
        text->SetFontSize(40.0f);
        auto* scroll = root.AddComponent<UITextLineScroll>();
        scroll->m_Text = text;
        scroll->m_MaskRectTrans = &window;
        // Comes after both handles are set: EditorSetup returns at once without m_Text and skips
        // the window's size without m_MaskRectTrans.
        scroll->EditorSetup();
    });

    eng.RegisterTemplate("UIScrollList", [](SceneObject& root) {
        Place(root, {0, 0}, {400, 300});
        auto* scroll = root.AddComponent<engine::ui::ScrollRect>();
        SceneObject* viewport = Child(root, "Viewport", {0, 0}, {400, 300});
        SceneObject* content = engine::CreateObject("Content", &viewport->GetTransform());
        auto& contentRect = engine::ui::RectTransform::Of(*content);
        // Top-anchored: y 0 shows the first row, y grows as the list scrolls up.
        contentRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        contentRect.SetPivot({0.5f, 1.0f});
        // Six rows of 100 units make the height 600; the viewport shows 300, so three rows fit and
        // 300 units are left to scroll. A change in the number or height of rows has to be matched
        // here.
        contentRect.SetSizeDelta({400, 600});
        contentRect.SetAnchoredPosition({0, 0});
        scroll->m_Content = &contentRect;
        scroll->m_Viewport = &engine::ui::RectTransform::Of(*viewport);
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Item" + std::to_string(i);
            SceneObject* item = engine::CreateObject(name, &content->GetTransform());
            auto& rect = engine::ui::RectTransform::Of(*item);
            rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect.SetSizeDelta({400, 100});
            // Offsets run from -50 to -550 below the content's top edge. With a centred pivot row
            // 0 covers 0 to -100 and row 5 ends at -600, the content's bottom.
            rect.SetAnchoredPosition({0, -50.0f - 100.0f * static_cast<float>(i)});
            item->AddComponent<engine::ui::Image>()->SetSprite("ui_list_row");
            // The rows share one ScrollRect, the one on the root.
            item->AddComponent<UIScrollCheckIntoVerticalArea>()->m_ScrollRect = scroll;
        }
    });

    eng.RegisterTemplate("UnmaskOverlay", [](SceneObject& root) {
        auto& rect = engine::ui::RectTransform::Of(root);
        // Anchors at opposite corners with a zero size delta make the overlay as large as its
        // parent, whatever the resolution.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        auto* image = root.AddComponent<engine::ui::Image>();
        image->SetColor({0, 0, 0, 0.5f});
        // A new filter is inactive and in Normal mode, so the dimming image takes no touch until
        // Startup or SetIsActive(true) is called.
        root.AddComponent<UnmaskRaycastFilter>();
        // The cut-out starts with no size; whoever shows the overlay has to place and size it.
        SceneObject* cut = Child(root, "Unmask", {0, 0}, {0, 0});
        cut->AddComponent<Unmask>();
    });

    eng.RegisterTemplate("UIHyperLinkText", [](SceneObject& root) {
        Place(root, {0, 0}, {800, 60});
        auto* text = root.AddComponent<LocalizeRichTextUI>();
        text->SetAlignment(engine::ui::TextAlignmentOptions::Left);
        text->SetFontSize(40.0f);
        text->SetLabel(std::string("UI_WIDGET_SAMPLE_LINK"));
        root.AddComponent<UIHyperLinkOnRichText>();
    });

    eng.RegisterTemplate("MoveTargetPoint", [](SceneObject& root) {
        Place(root, {0, 0}, {60, 60});
        auto* image = root.AddComponent<engine::ui::Image>();
        image->SetSprite("ui_heart_point");
        // The flying image must not catch touches meant for the widgets it passes over.
        image->SetRaycastTarget(false);
        root.AddComponent<MoveTarget>()->m_MoveSec = 0.5f;
    });

    eng.RegisterTemplate("ParticleEffect", [](SceneObject& root) {
        Place(root, {0, 0}, {0, 0});
        auto* particles = root.AddComponent<engine::ParticleSystem>();
        particles->Main().duration = 0.5f;
        // With looping on, the system would not stop by itself after 0.5 s, and the stop callback
        // would wait for an explicit stop.
        particles->Main().loop = false;
        // Set while building because UtilParticalSystem::OnStart installs the relay from this
        // handle and gives up when it is empty.
        root.AddComponent<UtilParticalSystem>()->m_ParticleSystemTop = particles;
    });

    eng.RegisterTemplate("ScreenRaycast", [](SceneObject& root) {
        auto& rect = engine::ui::RectTransform::Of(root);
        // The canvas is a child, so it can be switched off while the root and its ScreenRaycast
        // stay active.
        SceneObject* canvasObject = engine::CreateObject("RaycastCanvas", &root.GetTransform());
        auto& canvasRect = engine::ui::RectTransform::Of(*canvasObject);
        canvasRect.SetAnchors({0, 0}, {1, 1});
        canvasRect.SetSizeDelta({0, 0});
        canvasObject->AddComponent<engine::ui::Canvas>()->SetSortingOrder(900);
        SceneObject* imageObject = Child(*canvasObject, "RaycastImage", {0, 0}, {100, 100});
        // Alpha 0 keeps the image invisible; unlike the tap and flying images, it keeps its
        // default raycast setting.
        imageObject->AddComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
        auto* blocker = root.AddComponent<ScreenRaycast>();
        blocker->m_CanvasObj = canvasObject;
        blocker->m_CanvasRect = &canvasRect;
        blocker->m_RaycastImageObj = imageObject;
        (void)rect;
        // The blocker starts switched off, so a new instance does not cover the screen until the
        // canvas object is activated.
        canvasObject->SetActive(false);
    });
}

} // namespace QX::ZLUI
