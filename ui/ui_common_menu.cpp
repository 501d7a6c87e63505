/*
 * Binds each menu button to its entry and relays the button's touches to that entry's events.
 * Set-up runs once, at creation or at the first lookup by name, and hooks the pointer handlers
 * that OnDestroy unhooks again. A touch arrives with the button's object; ActiveEntry turns it
 * into an entry or drops it, then the handler raises the event and drives the animator.
 * Separately, OnUpdate compares the wanted shown state with the last applied one and calls
 * ApplyShowable when they differ.
 */
#include "ui/ui_common_menu.h"

namespace QX::ZLUI {

void UICommonMenu::OnCreate()
{
    std::string name = GetSceneObject().Name();
    // Searching from the start after each erase also removes repeated marks: "Menu(Clone)(Clone)"
    // becomes "Menu". The 7 is the length of the mark.
    for (size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)")) {
        name.erase(at, 7);
    }
    GetSceneObject().SetName(name);
    if (m_Canvas) {
        m_GraphicRaycaster = m_Canvas->GetSceneObject().GetComponent<engine::ui::Canvas>();
    }
    SetupTouchButtonList();
}

void UICommonMenu::SetupTouchButtonList()
{
    // Both OnCreate and the lookup by name come through here; the flag keeps a second call from
    // adding the handlers again.
    if (m_IsSetupTouchButtonList) {
        return;
    }
    m_IsSetupTouchButtonList = true;
    for (Info& info : m_InfoList) {
        UIButtonCtrl* ctrl = info.m_ButtonCtrl.Get();
        TouchButton* button = ctrl != nullptr ? ctrl->GetTouchButton() : nullptr;
        // An entry without a button keeps its configured name and gets no handlers. It is not
        // tried again later, since the flag is already set.
        if (button == nullptr) {
            continue;
        }
        info.m_TouchButton = button;
        info.m_TouchButtonObject = &button->GetSceneObject();
        info.m_Name = ctrl->GetSceneObject().Name();
        // The control may not have been created yet; its button's animator is
        // the one on the button's object either way.
        engine::Animator* animator = ctrl->ButtonAnimator();
        if (animator == nullptr) {
            animator = button->GetSceneObject().GetComponent<engine::Animator>();
        }
        info.m_ButtonAnimator = animator;
        if (animator != nullptr) {
            // Unscaled time lets the press animation run on while the game's time scale is 0.
            animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        }
        info.m_TopAnimator = ctrl->TopAnimator();
        button->onClicked.Add(this, &UICommonMenu::OnPointerClick);
        button->onLong.Add(this, &UICommonMenu::OnPointerLong);
        button->onUp.Add(this, &UICommonMenu::OnPointerUp);
        button->onDown.Add(this, &UICommonMenu::OnPointerDown);
        button->onExit.Add(this, &UICommonMenu::OnPointerExit);
    }
}

void UICommonMenu::OnDestroy()
{
    // A button that outlives the menu must not call into it.
    for (Info& info : m_InfoList) {
        if (TouchButton* button = info.m_TouchButton.Get()) {
            button->onClicked.Remove(this, &UICommonMenu::OnPointerClick);
            button->onLong.Remove(this, &UICommonMenu::OnPointerLong);
            button->onUp.Remove(this, &UICommonMenu::OnPointerUp);
            button->onDown.Remove(this, &UICommonMenu::OnPointerDown);
            button->onExit.Remove(this, &UICommonMenu::OnPointerExit);
        }
    }
}

// Applies the state without comparing: m_PreShowable starts false, so for a menu that starts
// disabled OnUpdate would see no difference and leave the buttons as they were.
void UICommonMenu::OnStart() { ApplyShowable(!m_AllDisable); }

void UICommonMenu::OnUpdate()
{
    if (!m_AllDisable != m_PreShowable) {
        ApplyShowable(!m_AllDisable);
    }
}

void UICommonMenu::ApplyShowable(bool sw)
{
    m_PreShowable = sw;
    if (m_GraphicRaycaster) {
        m_GraphicRaycaster->SetRaycasterEnabled(sw);
    }
    for (Info& info : m_InfoList) {
        if (info.m_ButtonCtrl) {
            info.m_ButtonCtrl->SetVisible(sw);
        }
    }
    UpdateSetVisible(sw);
}

UICommonMenu::Info* UICommonMenu::GetInfo(const std::string& name)
{
    // Set-up must come first because it writes the names compared below; it also lets a caller
    // look up entries before OnCreate has run. With equal names the first entry wins.
    SetupTouchButtonList();
    for (Info& info : m_InfoList) {
        if (info.m_Name == name) {
            return &info;
        }
    }
    return nullptr;
}

UICommonMenu::Info* UICommonMenu::GetInfo(const engine::SceneObject* object)
{
    // A null object would otherwise match an entry that has no button, whose handle is also null.
    if (object == nullptr) {
        return nullptr;
    }
    for (Info& info : m_InfoList) {
        if (info.m_TouchButtonObject.Get() == object) {
            return &info;
        }
    }
    return nullptr;
}

TouchButton* UICommonMenu::GetTouchButton(const std::string& name)
{
    Info* info = GetInfo(name);
    return info != nullptr ? info->m_TouchButton.Get() : nullptr;
}

void UICommonMenu::RequestPointerClick(const std::string& name)
{
    Info* info = GetInfo(name);
    if (info != nullptr && info->m_TouchButtonObject) {
        // Takes the same path as a real click, so a disabled control ignores it. Overrides of
        // OnPointerClick must accept the null data.
        OnPointerClick(info->m_TouchButtonObject.Get(), nullptr);
    }
}

UICommonMenu::Info* UICommonMenu::ActiveEntry(const engine::SceneObject* object)
{
    Info* info = GetInfo(object);
    if (info == nullptr || !info->m_ButtonCtrl || !info->m_ButtonCtrl->IsEnable()) {
        return nullptr;
    }
    return info;
}

void UICommonMenu::OnPointerDown(engine::SceneObject* object, const engine::ui::PointerEventData*)
{
    Info* info = ActiveEntry(object);
    if (info == nullptr) {
        return;
    }
    info->m_OnDownEvent.Invoke(object, info);
    if (Animated(*info) && !info->m_IsAnimationOnClicked) {
        info->m_ButtonAnimator->SetBool(AnimHashPress, true);
    }
}

void UICommonMenu::OnPointerUp(engine::SceneObject* object, const engine::ui::PointerEventData*)
{
    Info* info = ActiveEntry(object);
    if (info == nullptr) {
        return;
    }
    info->m_OnUpEvent.Invoke(object, info);
    info->m_IsLongTouchBegin = false;
    // Both animation modes end here: Press was set by OnPointerDown in one and by OnPointerLong in
    // the other, so m_IsAnimationOnClicked is not tested.
    if (Animated(*info)) {
        info->m_ButtonAnimator->SetBool(AnimHashPress, false);
    }
}

void UICommonMenu::OnPointerExit(engine::SceneObject* object, const engine::ui::PointerEventData*)
{
    Info* info = ActiveEntry(object);
    if (info == nullptr) {
        return;
    }
    info->m_OnExitEvent.Invoke(object, info);
    // With m_IsAnimationOnClicked set, leaving the button keeps Press on until OnPointerUp.
    if (Animated(*info) && !info->m_IsAnimationOnClicked) {
        info->m_ButtonAnimator->SetBool(AnimHashPress, false);
    }
}

void UICommonMenu::OnPointerClick(engine::SceneObject* object, const engine::ui::PointerEventData*)
{
    Info* info = ActiveEntry(object);
    if (info == nullptr) {
        return;
    }
    info->m_OnClickEvent.Invoke(object, info);
    if (Animated(*info) && info->m_IsAnimationOnClicked) {
        info->m_ButtonAnimator->CrossFade(AnimHashOn, 0.0f);
    }
}

void UICommonMenu::OnPointerLong(engine::SceneObject* object, const engine::ui::PointerEventData*)
{
    Info* info = ActiveEntry(object);
    if (info == nullptr) {
        return;
    }
    info->m_OnLongEvent.Invoke(object, info);
    // The event above is raised at each long report, but Press is set only at the first one until
    // OnPointerUp clears the flag.
    if (!info->m_IsLongTouchBegin) {
        info->m_IsLongTouchBegin = true;
        if (Animated(*info) && info->m_IsAnimationOnClicked) {
            info->m_ButtonAnimator->SetBool(AnimHashPress, true);
        }
    }
}

} // namespace QX::ZLUI
