// The pause dialog (see ui_dialog_pause.h) and its templates.
#include "run/ui_dialog_pause.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "run/hud_widgets.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

using QX::ZLDialog::UIDialogManager;

// The base runs first, so that whatever it sets up cannot replace the flag written here.
void UIDialogPause::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    // A decision waits the fixed decide time, whatever the template holds.
    m_NoUseButtonAnimState = true;
}

void UIDialogPause::OnStart()
{
    UIDialogNormalYN::OnStart();
    // The second list takes the names that were actually registered. OnDestroy works from that one
    // and not from m_AddTemplates, which may hold names registered by someone else.
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogPause::OnDestroy()
{
    UIDialogNormalYN::OnDestroy();
    // Only what this dialog registered: a dialog that never started, or
    // started with no manager, takes nobody else's registration away.
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
}

void UIDialogPause::SetParamsExtra(const DialogParamsExtra& extra)
{
    // The whole parameter set is kept, including an absent list, before the row is shown or
    // hidden.
    m_DialogParamsExtra = extra;
    if (!extra.m_UseItemList || extra.m_UseItemList->empty()) {
        if (auto* top = m_UseItemsTop.Get()) {
            top->SetActive(false);
        }
        // Without items the method ends here, so the icon template is never instantiated for a
        // hidden row.
        return;
    }
    if (auto* top = m_UseItemsTop.Get()) {
        top->SetActive(true);
    }
    for (int id : *extra.m_UseItemList) {
        // Each id becomes one more child of the icon parent, in list order, so a list {4, 9} adds
        // two icons. The returned object is not needed here.
        GetItemIcon(id, -1, m_UseItemsIconTransform.Get());
    }
}

// Builds one icon from the m_TestItemIcon template and returns it, or null when the template
// cannot be instantiated. A null parent is allowed and leaves the icon without one.
engine::SceneObject* UIDialogPause::GetItemIcon(int itemId, int num, engine::SceneObject* parent)
{
    engine::SceneObject* icon = engine::Instantiate(m_TestItemIcon,
                                                    parent != nullptr ? &parent->GetTransform() : nullptr);
    if (icon == nullptr) {
        return nullptr;
    }
    engine::Transform& t = icon->GetTransform();
    t.SetPosition({0, 0, 0});
    t.SetRotation(engine::Quaternion::Identity());
    // The local values are written last and decide the result: the icon sits at its parent's
    // origin, unrotated and at scale 1, whatever the template held.
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(engine::Quaternion::Identity());
    t.SetLocalScale({1, 1, 1});
    if (auto* item = icon->GetComponent<::UIItemIcon>()) {
        item->Setup(itemId, num);
    }
    return icon;
}

namespace {

// Builds a 320 by 110 button with its label and returns the entry for m_ButtonInfos. The text is
// also added to the button's own m_ButtonTexts, so dialog and button refer to the same label.
QX::ZLDialog::UIDialogBase::ButtonInfo Button(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                                              const std::shared_ptr<engine::AnimatorController>& press,
                                              const char* label)
{
    engine::SceneObject* o = QX::ZLUI::parts::Child(parent, name, position, {320, 110});
    auto* button = QX::ZLUI::parts::MakeButton(*o, press, "ui_button_base");
    auto* text = QX::ZLUI::parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(label);
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

} // namespace

// Must run before a dialog is opened by one of these three names. The builders run later, when a
// template is instantiated, so they hold the window and press controllers by value.
void RegisterPauseDialogTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = QX::ZLUI::parts::PressController("TouchButtonPress");
    auto pause = [window, press](engine::SceneObject& root, bool tutorial) {
        auto* d = QX::ZLUI::parts::Window<UIDialogPause>(root, window, {0, 160}, {1200, 120});
        // Index 0 is the Yes side, which resumes, and index 1 the No side, which gives up. The
        // tutorial branch below relies on this order.
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_INGAME_PAUSE_RESUME_BUTTON");
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_INGAME_PAUSE_GIVEUP_BUTTON");
        d->m_AddTemplates = {"UIDialogPauseExit"};
        // The strip of used items: three slots.
        engine::SceneObject* top = QX::ZLUI::parts::Child(root, "UseItems", {0, -40}, {900, 160});
        // The same object is the row to hide and the parent for icons, and it also carries the
        // strip component. Hiding it in SetParamsExtra therefore hides the three slots as well.
        d->m_UseItemsTop = top;
        d->m_UseItemsIconTransform = top;
        auto* strip = top->AddComponent<Trell::RunItemIcon>();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Slot" + std::to_string(i);
            // The slots are centred on the row: i = 0, 1, 2 gives x = -300, 0, 300.
            engine::SceneObject* slot = QX::ZLUI::parts::Child(*top, name.c_str(), {-300.0f + 300.0f * i, 0},
                                                               {140, 140});
            auto* icon = QX::ZLUI::parts::Picture(*slot, "Icon", {0, 0}, {128, 128}, "");
            strip->itemIcons.push_back({&engine::ui::RectTransform::Of(*slot), icon});
        }
        d->runItemIcon = strip;
        if (tutorial) {
            // The first tutorial run cannot be given up.
            d->m_ButtonInfos[1].m_TouchButton->GetSceneObject().SetActive(false);
        }
    };
    eng.RegisterTemplate("UIDialogPause", [pause](engine::SceneObject& root) { pause(root, false); });
    eng.RegisterTemplate("UIDialogPause_Tutorial", [pause](engine::SceneObject& root) { pause(root, true); });
    eng.RegisterTemplate("UIDialogPauseExit", [window, press](engine::SceneObject& root) {
        auto* d = QX::ZLUI::parts::Window<QX::ZLDialog::UIDialogNormalYN>(root, window, {0, 40}, {1200, 360});
        d->m_ButtonInfos[0] = Button(root, "ButtonYes", {-240, -250}, press, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = Button(root, "ButtonNo", {240, -250}, press, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
}
