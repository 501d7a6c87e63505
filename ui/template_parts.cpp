/*
 * Builds small UI subtrees in code. Child creates and places an object, and Picture, Text and the
 * two labelled buttons put their components on top of it; texts go through CentredText and buttons
 * through MakeButton. The helpers keep no state of their own and hand back what they made, so the
 * caller can go on to wire it into its own component. One press controller can be passed to many
 * buttons, which then share it.
 */
#include "ui/template_parts.h"

#include "platform/engine/engine.h"

namespace QX::ZLUI::parts {

engine::ui::RectTransform& Place(engine::SceneObject& o, engine::Vector2 position, engine::Vector2 size)
{
    auto& rect = engine::ui::RectTransform::Of(o);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::ui::RectTransform& Root(engine::SceneObject& root, engine::Vector2 size)
{
    auto& rect = engine::ui::RectTransform::Of(root);
    rect.SetSizeDelta(size);
    return rect;
}

engine::SceneObject* Child(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                           engine::Vector2 size)
{
    engine::SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    Place(*o, position, size);
    return o;
}

engine::ui::Image* Picture(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                           engine::Vector2 size, const std::string& sprite)
{
    auto* image = Child(parent, name, position, size)->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    // A picture laid over a button must not catch the pointer, or the press would end on the
    // picture instead of the button's own image.
    image->SetRaycastTarget(false);
    return image;
}

namespace {
QX::ZLMess::LocalizeRichTextUI* CentredText(engine::SceneObject& o)
{
    auto* text = o.AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    text->SetRaycastTarget(false);
    text->SetAlignment(engine::ui::TextAlignmentOptions::Center);
    return text;
}
} // namespace

QX::ZLMess::LocalizeRichTextUI* Text(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                                     engine::Vector2 size)
{
    return CentredText(*Child(parent, name, position, size));
}

QX::ZLMess::LocalizeRichTextUI* Label(engine::SceneObject& o, const char* label)
{
    auto* text = CentredText(o);
    // The label must not be null here: building a std::string from a null pointer is undefined.
    // StateButton and PlainButton test theirs first.
    text->SetLabel(std::string(label));
    return text;
}

std::shared_ptr<engine::AnimatorController> PressController(const char* name, bool withClick)
{
    auto c = std::make_shared<engine::AnimatorController>(name);
    // The names have to match TouchButton's AnimStateNameIdle and AnimStateNameDown, which it uses
    // both to test the current state and to fade. With other names the press would no longer
    // animate.
    c->AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "Down", .length = 1.0f, .loop = true});
    if (withClick) {
        // TouchButton itself fades only between "Idle" and "Down", so whoever wants "Click" has to
        // start it; the exit-time transition then brings it back without further calls.
        c->AddState({.name = "Click", .length = 0.3f})
            .AddTransition({.from = "Click", .to = "Idle", .hasExitTime = true});
    }
    return c;
}

TouchButton* MakeButton(engine::SceneObject& o, const std::shared_ptr<engine::AnimatorController>& press,
                        const std::string& sprite)
{
    auto* image = o.AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    auto* animator = o.AddComponent<engine::Animator>();
    animator->SetController(press);
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    auto* button = o.AddComponent<TouchButton>();
    button->m_Animator = animator;
    // Off by default, and without it the button leaves its animator alone. m_IsExitAnimation keeps
    // its default of true, so sliding off the button also returns it to "Idle".
    button->m_IsAnimation = true;
    // The one image goes into both lists: the first for sprites and colours, the second for
    // switching touches. As entry 0 it receives the first sprite of a state's table.
    button->m_ButtonImages.emplace_back(image);
    button->m_RaycastImages.emplace_back(image);
    return button;
}

QX::ZLDialog::UIDialogBase::ButtonInfo StateButton(engine::SceneObject& parent, const char* name,
                                                   engine::Vector2 position,
                                                   const std::shared_ptr<engine::AnimatorController>& press,
                                                   const char* label, const StateButtonShape& shape)
{
    engine::SceneObject* o = Child(parent, name, position, shape.size);
    TouchButton* button = MakeButton(*o, press, "ui_button_base");
    auto* action = o->AddComponent<TouchButtonAction>();
    using State = TouchButtonAction::State;
    action->m_StateInfoTable = {{.m_State = State::Idle, .m_ImageSpriteTbl = {"ui_button_base"}}};
    // Without this row a change to Select finds nothing to apply, so the button keeps its present
    // sprite although the state is recorded.
    if (shape.selectLook) {
        action->m_StateInfoTable.push_back({.m_State = State::Select, .m_ImageSpriteTbl = {"ui_button_select"}});
    }
    // Going to Disable switches the button's touches off; the Idle and Select rows leave
    // m_CantTouch false, so changing to either switches them on again.
    action->m_StateInfoTable.push_back(
        {.m_State = State::Disable, .m_ImageSpriteTbl = {"ui_button_disable"}, .m_CantTouch = true});
    auto* text = Text(*o, "Label", {0, 0}, shape.labelSize);
    if (label != nullptr) {
        text->SetLabel(std::string(label));
    }
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

QX::ZLDialog::UIDialogBase::ButtonInfo PlainButton(engine::SceneObject& parent, const char* name,
                                                   engine::Vector2 position,
                                                   const std::shared_ptr<engine::AnimatorController>& press,
                                                   const char* label, const StateButtonShape& shape)
{
    // No TouchButtonAction is added, so SetButtonState has nothing to act on unless the caller
    // adds one.
    engine::SceneObject* o = Child(parent, name, position, shape.size);
    TouchButton* button = MakeButton(*o, press, "ui_button_base");
    auto* text = Text(*o, "Label", {0, 0}, shape.labelSize);
    if (label != nullptr) {
        text->SetLabel(std::string(label));
    }
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

} // namespace QX::ZLUI::parts
