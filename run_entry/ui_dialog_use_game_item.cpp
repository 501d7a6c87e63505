/*
 * Turns a dialog's string arguments into the item icon, the before and after counts and the body
 * message of an item-use confirmation, and registers builders for that dialog and for a plain OK
 * notice. The builders fill the handles that SetParams later reads, and a handle left empty just
 * drops its part of the display. Yes/No selection stays with the base dialog.
 */
#include "run_entry/ui_dialog_use_game_item.h"

#include <string>

#include "core/text_reading.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

// -1 for a missing or empty entry, 0 for one that is not a number.
int ArgNum(const std::vector<std::string>& args, size_t index)
{
    return QX::HasArg(args, index) ? QX::DecimalArg(args, index).value_or(0) : -1;
}

} // namespace

void UIDialogUseGameItem::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    // The decision does not wait for the button animator.
    m_NoUseButtonAnimState = true;
}

void UIDialogUseGameItem::SetParams(std::shared_ptr<DialogParams> params)
{
    // Null params read as an empty list: all three numbers become -1 and no icon is made.
    const std::vector<std::string> args = params ? params->m_StringArgs : std::vector<std::string>{};
    m_ItemId = ArgNum(args, 1);
    m_SrcItemNum = ArgNum(args, 2);
    m_DstItemNum = ArgNum(args, 3);
    // Must come before the base SetParams, which receives this same params object. An absent or
    // empty entry keeps the message key already in it.
    if (params && args.size() > 4 && !args[4].empty()) {
        params->m_MessageKey = args[4];
    }
    if (m_ItemId > 0 && m_IconRoot) {
        if (engine::SceneObject* o = engine::Instantiate("UIGameItemIcon", &m_IconRoot->GetTransform())) {
            m_ItemIcon = o->GetComponent<UIGameItemIcon>();
            if (UIGameItemIcon* icon = m_ItemIcon.Get()) {
                icon->Setup(m_ItemId, m_SrcItemNum, nullptr, 0);
                icon->SetTouchable(false);
            }
        }
    }
    if (m_DialogNumAtoB) {
        m_DialogNumAtoB->Setup(m_ItemId, m_SrcItemNum, m_DstItemNum);
    }
    UIDialogNormalYN::SetParams(params);
}

void RegisterGachaDialogTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // The builders capture the controllers and the button helper by value, so they do not depend
    // on this function's locals.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    auto button = [press](engine::SceneObject& root, const char* name, engine::Vector2 position, const char* label) {
        engine::SceneObject* o = parts::Child(root, name, position, {320, 110});
        auto* b = parts::MakeButton(*o, press, "ui_button_base");
        auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
        text->SetLabel(label);
        b->m_ButtonTexts.emplace_back(text);
        return QX::ZLDialog::UIDialogBase::ButtonInfo{text, b, nullptr};
    };
    eng.RegisterTemplate("UIDialogUseGameItem", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogUseGameItem>(root, window, {0, 200}, {1200, 80});
        d->m_IconRoot = parts::Child(root, "IconRoot", {0, 60}, {180, 180});
        // The count line is a template of its own. If it cannot be made, the handle stays empty
        // and SetParams skips it.
        if (engine::SceneObject* line = engine::Instantiate("DialogNumAtoB", &root.GetTransform())) {
            d->m_DialogNumAtoB = line->GetComponent<DialogNumAtoB>();
        }
        // Index 0 is Yes and index 1 is No. Positions 480 apart with 320-wide buttons leave a gap
        // of 160.
        d->m_ButtonInfos[0] = button(root, "ButtonYes", {-240, -250}, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = button(root, "ButtonNo", {240, -250}, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
    eng.RegisterTemplate("UIDialogGameItemNothing", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 160}, {1200, 120});
        d->m_ButtonInfoOK = button(root, "ButtonOK", {0, -250}, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
