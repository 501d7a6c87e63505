#pragma once
// The pieces the templates built by code share (ui/ui_templates.cpp,
// ui/widget_templates.cpp, ui/data_widget_templates.cpp): placed children,
// pictures and texts that take no touches, touch buttons pressed on unscaled
// time, the press animation and the dialog window.
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_base.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace QX::ZLUI::parts {

// Sizes and places an object's rect.
engine::ui::RectTransform& Place(engine::SceneObject& o, engine::Vector2 position, engine::Vector2 size);
// Only sizes it (a template's root).
engine::ui::RectTransform& Root(engine::SceneObject& root, engine::Vector2 size);
// A new child, placed.
engine::SceneObject* Child(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                           engine::Vector2 size);
// A child picture that takes no touches.
engine::ui::Image* Picture(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                           engine::Vector2 size, const std::string& sprite = {});
// A child text, centred, that takes no touches.
QX::ZLMess::LocalizeRichTextUI* Text(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                                     engine::Vector2 size);
// The same on the object itself, showing a message label.
QX::ZLMess::LocalizeRichTextUI* Label(engine::SceneObject& o, const char* label);
// A touch button's press animation: "Idle" and "Down", and "Click" back to
// "Idle" when asked for.
std::shared_ptr<engine::AnimatorController> PressController(const char* name, bool withClick = false);
// A touch button on `o` whose own image takes the touches; pressed on
// unscaled time.
TouchButton* MakeButton(engine::SceneObject& o, const std::shared_ptr<engine::AnimatorController>& press,
                        const std::string& sprite);

// The size of a labelled state button, its label's, and whether it has a
// selected look (a button that is never selected has none).
struct StateButtonShape {
    engine::Vector2 size{320, 110};
    engine::Vector2 labelSize{300, 90};
    bool selectLook = true;
};
// A labelled touch button with a look per state: idle "ui_button_base",
// selected "ui_button_select" (when the shape has it), disabled
// "ui_button_disable", which takes no touch. `label` (a message label) may be
// null: the label stays empty for the dialog to fill.
QX::ZLDialog::UIDialogBase::ButtonInfo StateButton(engine::SceneObject& parent, const char* name,
                                                   engine::Vector2 position,
                                                   const std::shared_ptr<engine::AnimatorController>& press,
                                                   const char* label = nullptr, const StateButtonShape& shape = {});
// A labelled touch button of one look, "ui_button_base" (a dialog's OK
// button, a debug tool's buttons); the shape's select look is not used.
// `label` (a message label) may be null, as for StateButton.
QX::ZLDialog::UIDialogBase::ButtonInfo PlainButton(engine::SceneObject& parent, const char* name,
                                                   engine::Vector2 position,
                                                   const std::shared_ptr<engine::AnimatorController>& press,
                                                   const char* label = nullptr, const StateButtonShape& shape = {});

// A dialog's window on `root`: a canvas, its animator on unscaled time, the
// window image (which takes touches, so nothing behind it is hit), the title
// and the message at the given place.
template <class Dialog>
Dialog* Window(engine::SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window,
               engine::Vector2 messagePosition, engine::Vector2 messageSize)
{
    Place(root, {0, 0}, {1280, 720});
    root.AddComponent<engine::ui::Canvas>();
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(window);
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    root.AddComponent<engine::ui::Image>()->SetSprite("ui_dialog_window");
    auto* dialog = root.AddComponent<Dialog>();
    dialog->m_TitleMessageText = Text(root, "Title", {0, 280}, {1200, 100});
    dialog->m_MessageText = Text(root, "Message", messagePosition, messageSize);
    return dialog;
}

} // namespace QX::ZLUI::parts
