#include "ui/data_widget_templates.h"

#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_num_a_to_b.h"
#include "ui/dialog_widgets.h"
#include "ui/item_icons.h"
#include "ui/move_target.h"
#include "ui/rank_up_widgets.h"
#include "ui/snap_banner.h"
#include "ui/template_parts.h"
#include "ui/ui_cloth_item_icon.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace QX::ZLUI {
namespace {

using engine::SceneObject;
using engine::Vector2;
using QX::ZLMess::LocalizeRichTextUI;

using parts::Child;
using parts::MakeButton;
using parts::Picture;
using parts::Root;
using parts::Text;

UIItemIcon* BuildItemIcon(SceneObject& root)
{
    Root(root, {160, 160});
    auto* icon = root.AddComponent<UIItemIcon>();
    SceneObject* picture = &Picture(root, "Icon", {0, 0}, {150, 150})->GetSceneObject();
    picture->SetActive(false);
    icon->m_IconImage = picture;
    icon->m_NumText = Text(root, "Num", {40, -60}, {120, 40});
    return icon;
}

UINumIcon* BuildNumIcon(SceneObject& root)
{
    Root(root, {100, 40});
    auto* badge = root.AddComponent<UINumIcon>();
    auto* frame = Picture(root, "Frame", {0, 0}, {100, 40}, "ui_num_frame");
    badge->m_FrameObject = &frame->GetSceneObject();
    badge->m_NumText = Text(frame->GetSceneObject(), "Num", {0, 0}, {100, 40});
    return badge;
}

template <class Cell>
void BuildItemCell(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& press)
{
    Root(root, {180, 180});
    TouchButton* button = MakeButton(root, press, "ui_item_cell");
    auto* cell = root.AddComponent<Cell>();
    cell->m_ButtonInfo.m_TouchButton = button;
    SceneObject* top = Child(root, "IconTop", {0, 0}, {160, 160});
    cell->m_IconTop = top;
    cell->m_UIItemIcon = BuildItemIcon(*Child(*top, "UIItemIcon", {0, 0}, {160, 160}));
    SceneObject* cursor = &Picture(root, "Cursor", {0, 0}, {180, 180}, "ui_item_cursor")->GetSceneObject();
    cursor->SetActive(false);
    cell->m_CursorTop = cursor;
    cell->m_UINumIcon = BuildNumIcon(*Child(root, "NumIcon", {40, -70}, {100, 40}));
    SceneObject* gray = &Picture(root, "GrayMask", {0, 0}, {180, 180}, "ui_item_gray")->GetSceneObject();
    gray->SetActive(false);
    cell->m_GrayItemMaskObject = gray;
}

UIVeskRankHeart* BuildRankHeart(SceneObject& root)
{
    Root(root, {200, 180});
    auto* heart = root.AddComponent<UIVeskRankHeart>();
    heart->m_Image = Picture(root, "Heart", {0, 0}, {200, 180}, "ui_rank_heart");
    for (int d = 0; d <= 9; ++d) {
        heart->m_NumSprites.push_back("ui_heart_num_" + std::to_string(d));
    }
    auto group = [&root](const char* name, int digits, std::vector<engine::Handle<engine::ui::Image>>& images) {
        SceneObject* top = Child(root, name, {0, 0}, {150, 80});
        for (int i = 0; i < digits; ++i) {
            // Element 0 is the ones digit, drawn rightmost.
            const float x = 25.0f * static_cast<float>(digits - 1) - 50.0f * static_cast<float>(i);
            const std::string digit = "Digit" + std::to_string(i);
            images.emplace_back(Picture(*top, digit.c_str(), {x, 0}, {48, 72}));
        }
        return top;
    };
    heart->m_Num1Top = group("Num1", 1, heart->m_Num1Images);
    heart->m_Num2Top = group("Num2", 2, heart->m_Num2Images);
    heart->m_Num3Top = group("Num3", 3, heart->m_Num3Images);
    return heart;
}

DialogNumAtoB* BuildNumAtoB(SceneObject& root)
{
    Root(root, {800, 100});
    auto* line = root.AddComponent<DialogNumAtoB>();
    line->m_PieceSprite = "ui_icon_piece";
    line->m_CrystalSprite = "ui_icon_crystal";
    line->m_IconImageTop = &Picture(root, "Icon", {-330, 0}, {90, 90})->GetSceneObject();
    line->m_NumSrcText = Text(root, "Src", {-120, 0}, {300, 90});
    line->m_NumDstText = Text(root, "Dst", {220, 0}, {300, 90});
    return line;
}

template <class Dialog>
Dialog* Window(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window)
{
    return parts::Window<Dialog>(root, window, {0, 160}, {1200, 120});
}

QX::ZLDialog::UIDialogBase::ButtonInfo OkButton(SceneObject& root, Vector2 position,
                                                const std::shared_ptr<engine::AnimatorController>& press,
                                                const char* name = "ButtonOK")
{
    SceneObject* o = Child(root, name, position, {320, 110});
    TouchButton* button = MakeButton(*o, press, "ui_button_base");
    auto* label = Text(*o, "Label", {0, 0}, {300, 90});
    label->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
    button->m_ButtonTexts.emplace_back(label);
    return {label, button, nullptr};
}

QX::ZLDialog::DialogWidgetDropdown* Dropdown(SceneObject& root, const char* name, Vector2 position, int begin, int end,
                                             int step, bool fromNowYear)
{
    SceneObject* o = Child(root, name, position, {220, 80});
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite("ui_dropdown");
    auto* dropdown = o->AddComponent<QX::ZLDialog::DialogWidgetDropdown>();
    dropdown->m_Image = image;
    auto* options = o->AddComponent<QX::ZLDialog::UtilDropDownAddIntOptions>();
    options->m_Begin = begin;
    options->m_End = end;
    options->m_AddStep = step;
    options->m_BeginToNowYear = fromNowYear;
    return dropdown;
}

// An arrow: the button's own image takes the touches, the "Arrow" child is its look.
void Arrow(SceneObject& root, const char* name, Vector2 position,
           const std::shared_ptr<engine::AnimatorController>& press, engine::Handle<TouchButton>& button,
           engine::Handle<engine::ui::Image>& look)
{
    SceneObject* o = Child(root, name, position, {100, 100});
    button = MakeButton(*o, press, "ui_arrow_hit");
    look = Picture(*o, "Arrow", {0, 0}, {80, 80});
}

template <class Slider>
Slider* BuildSlider(SceneObject& root)
{
    Root(root, {900, 120});
    SceneObject* bar = Child(root, "Slider", {0, -20}, {600, 40});
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    bar->AddComponent<engine::ui::Image>()->SetSprite("ui_slider_bar");
    auto* pointer = bar->AddComponent<SliderPointerEvent>();
    SceneObject* handle = Child(*bar, "Handle", {0, 0}, {60, 60});
    handle->AddComponent<engine::ui::Image>()->SetSprite("ui_slider_handle");
    slider->m_HandleRect = &engine::ui::RectTransform::Of(*handle);
    auto* widget = root.AddComponent<Slider>();
    widget->m_Slider = slider;
    widget->m_SliderPointerEvent = pointer;
    widget->m_HeaderText = Text(root, "Header", {-380, 30}, {200, 50});
    SceneObject* modify = &Picture(root, "Modify", {420, 30}, {40, 40}, "ui_modify")->GetSceneObject();
    modify->SetActive(false);
    widget->m_ModifyIconObject = modify;
    return widget;
}

} // namespace

void RegisterDataWidgetTemplates(engine::Engine& eng)
{
    const auto window = DialogWindowController();
    const auto press = parts::PressController("DataWidgetPress");
    const auto bannerPress = parts::PressController("BannerPress", true);

    eng.RegisterTemplate("UIItemIcon", [](SceneObject& root) { BuildItemIcon(root); });
    eng.RegisterTemplate("UINumIcon", [](SceneObject& root) { BuildNumIcon(root); });
    eng.RegisterTemplate("UIGameItemIcon", [press](SceneObject& root) { BuildItemCell<UIGameItemIcon>(root, press); });
    eng.RegisterTemplate("UIConstantItemIcon",
                         [press](SceneObject& root) { BuildItemCell<UIConstantItemIcon>(root, press); });
    eng.RegisterTemplate("UIRarityIconCtrl", [](SceneObject& root) {
        Root(root, {300, 60});
        auto* ctrl = root.AddComponent<UIRarityIconCtrl>();
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Star" + std::to_string(i);
            SceneObject* o = Child(root, name.c_str(), {-120.0f + 60.0f * static_cast<float>(i), 0}, {56, 56});
            auto* star = o->AddComponent<UIRarityIcon>();
            star->m_IconImage = o->AddComponent<engine::ui::Image>();
            star->m_IconImage->SetRaycastTarget(false);
            star->m_RarityIconColorSprite = "ui_rarity_star_color";
            star->m_RarityIconWhiteSprite = "ui_rarity_star_white";
            ctrl->m_UIRarityIconTable.emplace_back(star);
        }
    });
    eng.RegisterTemplate("UIUnlockLevelIcon", [](SceneObject& root) {
        Root(root, {150, 40});
        auto* pips = root.AddComponent<UIUnlockLevelIcon>();
        pips->m_IconEnableSprite = "ui_unlock_pip_on";
        pips->m_IconDisableSprite = "ui_unlock_pip_off";
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Pip" + std::to_string(i);
            pips->m_IconImages.emplace_back(
                Picture(root, name.c_str(), {-50.0f + 50.0f * static_cast<float>(i), 0}, {36, 36}));
        }
    });
    eng.RegisterTemplate("UIPieceMeter", [](SceneObject& root) {
        Root(root, {200, 30});
        auto* meter = root.AddComponent<UIPieceMeter>();
        meter->m_MeterBack = Picture(root, "Back", {0, 0}, {100, 30}, "ui_meter_back");
        // The fill grows from the left edge.
        auto* front = Picture(root, "Front", {0, 0}, {100, 30}, "ui_meter_front");
        auto& rect = engine::ui::RectTransform::Of(front->GetSceneObject());
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetAnchoredPosition({0, 0});
        meter->m_MeterFront = front;
        meter->m_MeterText = Text(root, "Text", {0, 0}, {100, 30});
        meter->m_OverImage = Picture(root, "Over", {0, 0}, {100, 30});
        meter->m_OverImage->GetSceneObject().SetActive(false);
        meter->m_ImageSpriteTable = {"ui_meter_new", "ui_meter_max"};
    });
    eng.RegisterTemplate("UIVeskRankHeart", [](SceneObject& root) { BuildRankHeart(root); });
    eng.RegisterTemplate("DialogNumAtoB", [](SceneObject& root) { BuildNumAtoB(root); });
    eng.RegisterTemplate("UIRankUpEffect", [](SceneObject& root) { Root(root, {1280, 720}); });
    eng.RegisterTemplate("UIRankUpEffectBG", [](SceneObject& root) { Root(root, {1920, 1080}); });
    eng.RegisterTemplate("UIDialogRankUp", [window, press](SceneObject& root) {
        SceneObject* bg = engine::CreateObject("EffectBGTop", &root.GetTransform());
        engine::ui::RectTransform::Of(*bg);
        auto* d = Window<UIDialogRankUp>(root, window);
        d->m_EffectBGTop = bg;
        d->m_EffectTop = Child(root, "EffectTop", {0, 0}, {1280, 720});
        d->m_EffectTemplate = "UIRankUpEffect";
        d->m_EffectBGTemplate = "UIRankUpEffectBG";
        d->m_VeskRankHeart = BuildRankHeart(*Child(root, "RankHeart", {0, 40}, {200, 180}));
        d->m_DialogNumAtoB = BuildNumAtoB(*Child(root, "NumAtoB", {0, -120}, {800, 100}));
        // "Frame/Layout/UIDialogButtonOK": where the first run's tutorial
        // points its finger after the result's rank-up.
        SceneObject* layout = Child(*Child(root, "Frame", {0, 0}, {1280, 720}), "Layout", {0, 0}, {1280, 720});
        d->m_ButtonInfoOK = OkButton(*layout, {0, -250}, press, "UIDialogButtonOK");
    });
    // The plain OK dialog, and the cloud's network-error dialog, which is one
    // (the connection opens it by its own name from any scene).
    for (const char* name : {"UIDialogTrellNormalOK", "UINetworkErrorOK"}) {
        eng.RegisterTemplate(name, [window, press](SceneObject& root) {
            auto* d = Window<QX::ZLDialog::UIDialogNormalOK>(root, window);
            d->m_ButtonInfoOK = OkButton(root, {0, -250}, press);
        });
    }
    eng.RegisterTemplate("UIHeartCountCtrl", [](SceneObject& root) {
        Root(root, {400, 200});
        auto* ctrl = root.AddComponent<UIHeartCountCtrl>();
        ctrl->m_UIVeskRankHeart = BuildRankHeart(*Child(root, "RankHeart", {-100, 0}, {200, 180}));
        ctrl->m_ExpText = Text(root, "Exp", {100, 0}, {200, 80});
    });
    eng.RegisterTemplate("UIHeartMovePoint", [](SceneObject& root) {
        Root(root, {40, 40});
        root.AddComponent<engine::ui::Image>()->SetSprite("ui_heart_point");
        root.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        root.AddComponent<MoveTarget>();
    });
    eng.RegisterTemplate("UISnapBanner", [bannerPress](SceneObject& root) {
        Root(root, {1200, 400});
        MakeButton(root, bannerPress, "ui_banner_frame");
        auto* banner = root.AddComponent<UISnapBannerButton>();
        auto* picture = Picture(root, "Picture", {0, 0}, {1180, 380});
        picture->GetSceneObject().SetActive(false);
        banner->m_Image = picture;
        auto* text = Text(root, "Text", {0, -150}, {1100, 60});
        text->GetSceneObject().SetActive(false);
        banner->m_Text = text;
    });
    eng.RegisterTemplate("UIBannerMarkerIcon", [](SceneObject& root) {
        Root(root, {30, 30});
        auto* marker = root.AddComponent<UIBannerMarkerIcon>();
        marker->m_Image = root.AddComponent<engine::ui::Image>();
        marker->m_Image->SetRaycastTarget(false);
        marker->m_SelectSprite = "ui_banner_marker_on";
        marker->m_UnselectSprite = "ui_banner_marker_off";
    });
    eng.RegisterTemplate("UIDialogWidgetBirthDate", [](SceneObject& root) {
        Root(root, {900, 160});
        auto* w = root.AddComponent<QX::ZLDialog::DialogWidgetBirthDate>();
        w->m_HeaderText = Text(root, "Header", {0, 50}, {900, 50});
        w->m_DropdownYear = Dropdown(root, "Year", {-250, -30}, 0, 0, -1, true);
        w->m_DropdownMonth = Dropdown(root, "Month", {0, -30}, 1, 12, 1, false);
        w->m_DropdownDay = Dropdown(root, "Day", {250, -30}, 1, 31, 1, false);
    });
    eng.RegisterTemplate("UIDialogWidgetSelector", [press](SceneObject& root) {
        Root(root, {900, 120});
        auto* w = root.AddComponent<QX::ZLDialog::DialogWidgetSelector>();
        w->m_HeaderText = Text(root, "Header", {-380, 0}, {200, 50});
        w->m_SelectText = Text(root, "Select", {100, 0}, {400, 60});
        Arrow(root, "Left", {-150, 0}, press, w->m_LeftArrowTouchButton, w->m_LeftArrowImage);
        Arrow(root, "Right", {350, 0}, press, w->m_RightArrowTouchButton, w->m_RightArrowImage);
        w->m_LeftArrowEnableSprite = "ui_arrow_left_on";
        w->m_LeftArrowDisableSprite = "ui_arrow_left_off";
        w->m_RightArrowEnableSprite = "ui_arrow_right_on";
        w->m_RightArrowDisableSprite = "ui_arrow_right_off";
        SceneObject* modify = &Picture(root, "Modify", {420, 40}, {40, 40}, "ui_modify")->GetSceneObject();
        modify->SetActive(false);
        w->m_ModifyIconObject = modify;
    });
    eng.RegisterTemplate("UIDialogWidgetIntSlider",
                         [](SceneObject& root) { BuildSlider<QX::ZLDialog::DialogWidgetIntSlider>(root); });
    eng.RegisterTemplate("UIDialogWidgetAudioSlider", [](SceneObject& root) {
        auto* w = BuildSlider<QX::ZLDialog::DialogWidgetAudioSlider>(root);
        w->m_VolumeImage = Picture(root, "Volume", {-330, -20}, {60, 60});
        w->m_VolumeEnableSprite = "ui_volume_on";
        w->m_VolumeDisableSprite = "ui_volume_off";
        w->m_ValueText = Text(root, "Value", {360, -20}, {100, 50});
    });
    eng.RegisterTemplate("UIDialogWidgetInputNumber", [](SceneObject& root) {
        Root(root, {900, 120});
        auto* w = root.AddComponent<QX::ZLDialog::DialogWidgetInputNumber>();
        w->m_HeaderText = Text(root, "Header", {-380, 0}, {200, 50});
        SceneObject* field = Child(root, "Input", {100, 0}, {500, 80});
        auto* input = field->AddComponent<engine::ui::InputField>();
        input->m_Image = field->AddComponent<engine::ui::Image>();
        input->m_Image->SetSprite("ui_input_field");
        w->m_InputField = input;
    });
    RegisterRoomItemIconTemplate(eng);
    RegisterClothItemIconTemplate(eng);
}

} // namespace QX::ZLUI
