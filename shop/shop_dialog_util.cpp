/*
 * Opens dialogs by template name and builds the small widgets their templates share. OpenDialog
 * packs everything into one parameter block and still answers the caller when no dialog comes up;
 * the opened dialog reads the strings back by position through ReadArg. Button registers its label
 * on the button, and ButtonInfoOf later picks that label up for the dialog's button record.
 */
#include "shop/shop_dialog_util.h"

#include "core/extensions/scene_object_extensions.h"
#include "core/text_reading.h"
#include "ui/template_parts.h"

namespace parts = QX::ZLUI::parts;

namespace shop {

void OpenDialog(const std::string& name, std::vector<std::string> args, std::function<void(ResultType)> closed,
                const std::string& title, const std::string& message)
{
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = name;
    params->m_StringArgs = std::move(args);
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    // The wrapper lets callers pass nullptr for `closed`; calling an empty std::function would
    // throw.
    params->m_ClosedCallback = [closed](ResultType result) {
        if (closed) {
            closed(result);
        }
    };
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        if (closed) {
            // A caller that locked itself before opening is released by this answer; otherwise it
            // would wait for a close that never comes.
            closed(ResultType::Unknown);
        }
    }
}

void RewardTrace(const std::string& line)
{
    if (RewardReport) {
        RewardReport(line);
    }
}

void ReadArg(const std::vector<std::string>& args, size_t i, int& out)
{
    if (QX::HasArg(args, i)) {
        out = QX::DecimalArg(args, i).value_or(0);
    }
}

const std::shared_ptr<engine::AnimatorController>& ButtonPress()
{
    // Built on the first call and shared by all buttons made afterwards.
    static const std::shared_ptr<engine::AnimatorController> press = parts::PressController("ShopPress", true);
    return press;
}

QX::ZLUI::TouchButton* Button(engine::SceneObject& parent, const char* name, engine::Vector2 at, const char* label,
                              std::function<void()> clicked, engine::Vector2 size)
{
    engine::SceneObject* o = parts::Child(parent, name, at, size);
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, ButtonPress(), "ui_button_base");
    // The label box is inset from the button: the default 240 x 70 gives 220 x 60.
    auto* text = parts::Text(*o, "Label", {0, 0}, {size.x - 20, size.y - 10});
    if (label != nullptr && *label != '\0') {
        text->SetLabel(std::string(label));
    }
    // Registered even when the label is empty, so ButtonInfoOf finds a text on any button made
    // here.
    button->m_ButtonTexts.emplace_back(text);
    if (clicked) {
        button->onClicked.Add([clicked](engine::SceneObject*, const engine::ui::PointerEventData*) { clicked(); });
    }
    return button;
}

engine::SceneObject* FrameLayout(engine::SceneObject& root)
{
    engine::SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    return parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
}

QX::ZLDialog::UIDialogBase::ButtonInfo ButtonInfoOf(QX::ZLUI::TouchButton* button)
{
    return {button->m_ButtonTexts.empty() ? engine::Handle<QX::ZLMess::LocalizeRichTextUI>()
                                          : button->m_ButtonTexts.front(),
            engine::Handle<QX::ZLUI::TouchButton>(button), button->Animator()};
}

void Show(engine::SceneObject* o, bool on) { QX::SceneObjectExtensions::SafeSetActiveIfNotNull(o, on); }

} // namespace shop
