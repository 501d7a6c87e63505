/*
 * Turns pointer events into listener calls, per-frame flags and fades of a press animation. The
 * pointer handlers raise the flags, a routine at the end of the late update clears them and counts
 * the long touch, and the update step returns a button left in "Down" to "Idle". Looks per state
 * come from a companion component on the same object, which changes sprites, colours and extra
 * objects and switches touches through the button's raycast lists. A separate controller shows,
 * hides and greys a button, and a small forwarder passes press and click on to a receiver.
 */
#include "ui/touch_button.h"

#include "core/input_touch_manager.h"
#include "platform/engine/time.h"
#include "ui/ui_sound.h"

namespace QX::ZLUI {

// ---- 1. TouchButton -------------------------------------------------------------------

void TouchButton::OnCreate()
{
    // The base button's own transition is turned off because the look comes from the animator and
    // from TouchButtonAction.
    SetTransition(Transition::None);
    m_DidTouchLong = false;
    m_IsLongTouchBegin = false;
    m_DontOnClickFromLongTouch = false;
    // The countdown is loaded here and again at each release, so a change to m_LongTouchSec in
    // between counts only after the next release.
    m_LongTouchCount = m_LongTouchSec;
}

void TouchButton::OnEnable()
{
    // Exactly one after-update step per frame: switching the component off
    // and on again (which, unlike deactivating the object, leaves routines
    // running) must not add a second one.
    StopRoutine(m_AfterUpdateRoutine);
    m_AfterUpdateRoutine = StartRoutine(AfterUpdateRoutine());
}

void TouchButton::OnDisable()
{
    // A button switched off keeps no flag of a frame it no longer sees, and
    // counts no long touch while it is off.
    StopRoutine(m_AfterUpdateRoutine);
    ClearTouchFlag();
}

engine::Task<void> TouchButton::AfterUpdateRoutine()
{
    while (true) {
        // The wait comes before the step, so flags raised earlier in the frame last until its end.
        // The loop has no exit of its own; OnDisable stops it.
        co_await engine::Yield(engine::FramePoint::EndOfLateUpdate);
        AfterUpdate();
    }
}

// m_DidTouchLong is left alone because it spans frames and OnPointerUp still needs it to tell a
// long press from a short one. The object handle is dropped, so DidSceneObject gives null during a
// long hold.
void TouchButton::ClearTouchFlag()
{
    m_DidTouchClicked = false;
    m_DidTouchDown = false;
    m_DidTouchUp = false;
    m_DidTouchEnter = false;
    m_DidTouchExit = false;
    m_DidSceneObject = nullptr;
}

void TouchButton::AfterUpdate()
{
    ClearTouchFlag();
    if (m_UseLongTouch && m_IsLongTouchBegin) {
        // With m_LongTouchSec 0.5 and frames of 0.2 s the count goes 0.3, 0.1, -0.1, so the third
        // step fires and sets it to 0. It is reloaded only at release, so OnPointerLong repeats on
        // each further step while the press lasts.
        m_LongTouchCount -= engine::Time::UnscaledDeltaTime();
        if (m_LongTouchCount <= 0.0f) {
            m_LongTouchCount = 0.0f;
            OnPointerLong();
        }
    }
}

void TouchButton::OnUpdate()
{
    // This fallback is for a button that stays in "Down" because no release or click brought it
    // back. It runs only when m_IsExitAnimation is false.
    if (!AnimatorUsable() || !m_IsAnimation || m_IsExitAnimation || !AnimatorIn(AnimStateNameDown)) {
        return;
    }
    const auto* touch = QX::ZLInput::InputTouchManager::Instance();
    if (touch == nullptr) {
        return;
    }
    // A touch anywhere on the screen counts, not just one on this button, and restarts the wait.
    if (touch->IsAnyTouch()) {
        m_NoTouchToIdleTimer = 0.0f;
        return;
    }
    // With frames of 0.2 s and no touch the timer goes 0.2, 0.4, 0.6; the last passes
    // m_NoTouchToIdleSec (0.5), so it is capped there and the button fades to "Idle".
    m_NoTouchToIdleTimer += engine::Time::DeltaTime();
    if (m_NoTouchToIdleTimer >= m_NoTouchToIdleSec) {
        m_NoTouchToIdleTimer = m_NoTouchToIdleSec;
        m_Animator->CrossFade(AnimStateNameIdle, 0.0f, 0);
    }
}

void TouchButton::OnPointerDown(const engine::ui::PointerEventData& data)
{
    Button::OnPointerDown(data);
    m_DidTouchDown = true;
    m_DidSceneObject = &GetSceneObject();
    m_IsClickedDown = true;
    if (m_UseLongTouch) {
        // A long press released without a click following leaves this block set. Clearing it at
        // the next press keeps it from swallowing that press's click.
        m_DontOnClickFromLongTouch = false;
        m_IsLongTouchBegin = true;
    }
    // Only a button resting in "Idle" goes to "Down", so another running state such as "Click" is
    // not cut short.
    if (AnimatorUsable() && m_IsAnimation && AnimatorIn(AnimStateNameIdle)) {
        m_Animator->CrossFade(AnimStateNameDown, 0.0f, 0);
    }
    // Listeners run last, so they already see the flags of this press.
    onDown.Invoke(&GetSceneObject(), &data);
}

void TouchButton::OnPointerUp(const engine::ui::PointerEventData& data)
{
    Button::OnPointerUp(data);
    m_DidTouchUp = true;
    m_DidSceneObject = &GetSceneObject();
    // A long press blocks the click that comes after the release, which relies on the release
    // being delivered first. A short one fires onIsClicked, provided the pointer has not left and
    // ClearIsClicked was not called.
    if (m_DidTouchLong) {
        m_DontOnClickFromLongTouch = true;
    } else if (m_IsClickedDown) {
        onIsClicked.Invoke(&GetSceneObject(), &data);
    }
    // Reset only after the test above has read it. Clearing m_IsLongTouchBegin stops the count,
    // and the reload gives the next press its full time.
    m_DidTouchLong = false;
    m_IsLongTouchBegin = false;
    m_LongTouchCount = m_LongTouchSec;
    if (AnimatorUsable() && m_IsAnimation && AnimatorIn(AnimStateNameDown)) {
        m_Animator->CrossFade(AnimStateNameIdle, 0.0f, 0);
    }
    onUp.Invoke(&GetSceneObject(), &data);
    // Cleared after onUp, so its listeners can still ask IsClickedDown.
    m_IsClickedDown = false;
}

void TouchButton::OnPointerClick(const engine::ui::PointerEventData& data)
{
    // A blocked click does nothing at all: no base handling, flag, fade, sound or onClicked. The
    // block is lifted below, so it costs one click only.
    if (!m_DontOnClickFromLongTouch) {
        Button::OnPointerClick(data);
        m_DidTouchClicked = true;
        m_DidSceneObject = &GetSceneObject();
        if (AnimatorUsable() && m_IsAnimation && !m_IsExitAnimation && AnimatorIn(AnimStateNameDown)) {
            m_Animator->CrossFade(AnimStateNameIdle, 0.0f, 0);
        }
        if (m_IsOnClickedPlaySE) {
            UISound::PlayMenuSE(m_OnClickedPlaySESheet, m_OnClickedPlaySECue);
        }
        onClicked.Invoke(&GetSceneObject(), &data);
    }
    m_DontOnClickFromLongTouch = false;
}

void TouchButton::OnPointerEnter(const engine::ui::PointerEventData& data)
{
    Button::OnPointerEnter(data);
    m_DidTouchEnter = true;
    m_DidSceneObject = &GetSceneObject();
    onEnter.Invoke(&GetSceneObject(), &data);
}

void TouchButton::OnPointerExit(const engine::ui::PointerEventData& data)
{
    Button::OnPointerExit(data);
    m_DidTouchExit = true;
    m_DidSceneObject = &GetSceneObject();
    if (AnimatorUsable() && m_IsAnimation && m_IsExitAnimation && AnimatorIn(AnimStateNameDown)) {
        m_Animator->CrossFade(AnimStateNameIdle, 0.0f, 0);
    }
    onExit.Invoke(&GetSceneObject(), &data);
    // Coming back onto the button before the release does not set this again, so that release
    // gives no onIsClicked.
    m_IsClickedDown = false;
}

void TouchButton::OnPointerLong()
{
    // Set before the listeners run, so DidTouchLong is already true for them. The call comes from
    // the countdown in AfterUpdate, not from a pointer event, hence the null data.
    m_DidTouchLong = true;
    onLong.Invoke(&GetSceneObject(), nullptr);
}

// Reaches only what the two raycast lists hold, filled by hand as in MakeButton or by
// GatherRaycastTarget. With both empty the call changes nothing.
void TouchButton::SetRaycastTarget(bool sw)
{
    for (auto& image : m_RaycastImages) {
        if (image) {
            image->SetRaycastTarget(sw);
        }
    }
    for (auto& text : m_RaycastTexts) {
        if (text) {
            text->SetRaycastTarget(sw);
        }
    }
}

void TouchButton::SetButtonImagesColor(engine::Color color)
{
    for (auto& image : m_ButtonImages) {
        if (image) {
            image->SetColor(color);
        }
    }
}

void TouchButton::SetButtonTextsColor(engine::Color color)
{
    for (auto& text : m_ButtonTexts) {
        if (text) {
            text->SetColor(color);
        }
    }
}

TouchButtonAction* TouchButton::GetTouchButtonAction()
{
    // Looked up on first use and kept. While none is found each call searches again, so an action
    // added later is picked up.
    if (!m_TouchButtonAction) {
        m_TouchButtonAction = GetComponent<TouchButtonAction>();
    }
    return m_TouchButtonAction.Get();
}

void TouchButton::SetButtonState(TouchButtonAction::State state, bool force)
{
    if (TouchButtonAction* action = GetTouchButtonAction()) {
        action->SetState(state, force);
    }
}

void TouchButton::GatherRaycastTarget()
{
    // Only elements that take touches at this moment are gathered, so call it while the button is
    // touchable. After SetRaycastTarget(false) the lists would come out without those elements,
    // and a later SetRaycastTarget(true) could not turn them back on.
    m_RaycastImages.clear();
    m_RaycastTexts.clear();
    for (auto* image : GetSceneObject().GetComponentsInChildren<engine::ui::Image>()) {
        if (image->RaycastTarget()) {
            m_RaycastImages.emplace_back(image);
        }
    }
    for (auto* text : GetSceneObject().GetComponentsInChildren<QX::ZLMess::LocalizeRichTextUI>()) {
        if (text->RaycastTarget()) {
            m_RaycastTexts.emplace_back(text);
        }
    }
}

// ---- 2. TouchButtonAction -----------------------------------------------------------------

const TouchButtonAction::StateInfo* TouchButtonAction::Find(State state) const
{
    // The first row for a state wins and later duplicates are ignored. The pointer goes into
    // m_StateInfoTable, so it must not be kept across a change to that table.
    for (const StateInfo& info : m_StateInfoTable) {
        if (info.m_State == state) {
            return &info;
        }
    }
    return nullptr;
}

TouchButton* TouchButtonAction::Button()
{
    if (!m_TouchButton) {
        m_TouchButton = GetComponent<TouchButton>();
    }
    return m_TouchButton.Get();
}

void TouchButtonAction::SetState(State state, bool force)
{
    // A new action already counts as Idle, so applying the Idle row to a fresh button needs
    // `force`.
    if (state == m_State && !force) {
        return;
    }
    // The old state's objects go off before the new ones go on, so an object listed in both ends
    // up active.
    if (const StateInfo* old = Find(m_State)) {
        for (const auto& o : old->m_ActiveObjects) {
            if (o && o->ActiveSelf()) {
                o->SetActive(false);
            }
        }
    }
    if (const StateInfo* next = Find(state)) {
        if (TouchButton* button = Button()) {
            // Sprites and images pair up by index, and the shorter list ends the loop. With two
            // images and one sprite, image 0 changes and image 1 keeps what it had; the text
            // colours below work the same way.
            for (size_t i = 0; i < button->m_ButtonImages.size() && i < next->m_ImageSpriteTbl.size(); ++i) {
                if (button->m_ButtonImages[i]) {
                    button->m_ButtonImages[i]->SetSprite(next->m_ImageSpriteTbl[i]);
                }
            }
            for (size_t i = 0; i < button->m_ButtonTexts.size() && i < next->m_TextColorTbl.size(); ++i) {
                if (button->m_ButtonTexts[i]) {
                    button->m_ButtonTexts[i]->SetColor(next->m_TextColorTbl[i]);
                }
            }
        }
        for (const auto& o : next->m_ActiveObjects) {
            if (o && !o->ActiveSelf()) {
                o->SetActive(true);
            }
        }
        if (TouchButton* button = Button()) {
            button->SetRaycastTarget(!next->m_CantTouch);
        }
    }
    // Recorded even when the state has no row. In that case the old objects are off, while
    // sprites, colours and touches stay as they were.
    m_State = state;
}

// ---- 3. UIButtonCtrl --------------------------------------------------------------------------

void UIButtonCtrl::OnCreate()
{
    m_Animator = GetComponent<engine::Animator>();
    // m_TouchButton has to be set by the time this runs: m_TouchButtonObject is filled nowhere
    // else, and without it the button's object is neither switched on nor off.
    if (m_TouchButton) {
        m_TouchButtonObject = &m_TouchButton->GetSceneObject();
        m_ButtonAnimator = m_TouchButtonObject->GetComponent<engine::Animator>();
    }
    m_CanvasGroup = GetComponent<engine::ui::CanvasGroup>();
    m_Enable = m_FirstEnable;
}

void UIButtonCtrl::OnStart() { SetVisible(m_Enable); }

engine::Animator* UIButtonCtrl::ButtonAnimator()
{
    if (!m_ButtonAnimator && m_TouchButtonObject) {
        m_ButtonAnimator = m_TouchButtonObject->GetComponent<engine::Animator>();
    }
    return m_ButtonAnimator.Get();
}

engine::Animator* UIButtonCtrl::TopAnimator()
{
    if (!m_Animator && m_TouchButton) {
        m_Animator = GetComponent<engine::Animator>();
    }
    return m_Animator.Get();
}

void UIButtonCtrl::SetEnable(bool sw)
{
    // Stored before the call, because SetVisible(true) refuses to show a button whose m_Enable is
    // false.
    m_Enable = sw;
    SetVisible(sw);
}

void UIButtonCtrl::SetVisible(bool sw)
{
    if (!m_Animator) {
        return;
    }
    if (sw) {
        if (!m_Enable) {
            return;
        }
        // The object must be active before it can be seen fading in. Hiding only lowers the
        // "Visible" flag and leaves the object on, so that the fade-out can play; OnUpdate
        // switches it off later.
        if (m_TouchButtonObject && !m_TouchButtonObject->ActiveSelf()) {
            m_TouchButtonObject->SetActive(true);
        }
        m_Animator->SetBool(AnimHashValueVisible, true);
    } else {
        m_Animator->SetBool(AnimHashValueVisible, false);
    }
}

void UIButtonCtrl::OnUpdate()
{
    // Waits until the canvas group has faded fully out. The top animator's controller therefore
    // has to bring alpha down to 0, or the hidden button's object stays active.
    if (m_TouchButtonObject && m_CanvasGroup && m_Animator && m_TouchButtonObject->ActiveSelf() &&
        !m_Animator->GetBool(AnimHashValueVisible) && m_CanvasGroup->Alpha() <= 0.0f) {
        m_TouchButtonObject->SetActive(false);
    }
}

void UIButtonCtrl::SetSleep(bool sw)
{
    for (auto& image : m_RaycastTargetImageTbl) {
        if (image) {
            image->SetRaycastTarget(!sw);
        }
    }
    for (auto& text : m_RaycastTargetTextTbl) {
        if (text) {
            text->SetRaycastTarget(!sw);
        }
    }
    // Sleep paints half grey and waking paints plain white. An element's earlier colour is not
    // remembered, so one with its own tint does not belong in the grey lists.
    const engine::Color paint = sw ? engine::Color{0.5f, 0.5f, 0.5f, 1.0f} : engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    for (auto& image : m_GrayImageTbl) {
        if (image) {
            image->SetColor(paint);
        }
    }
    for (auto& text : m_GrayTextTbl) {
        if (text) {
            text->SetColor(paint);
        }
    }
    m_IsSleep = sw;
}

// ---- 4. UISimpleTouchButton ---------------------------------------------------------------------

IButtonReceiver* UISimpleTouchButton::Receiver() const { return dynamic_cast<IButtonReceiver*>(m_Receiver.Get()); }

void UISimpleTouchButton::OnCreate()
{
    if (!m_TouchButton) {
        return;
    }
    // The listeners hold a handle instead of `this`, since the button may outlive this component;
    // they then do nothing.
    engine::Handle<UISimpleTouchButton> self(this);
    // Every listener here was added at run time (content is built by code).
    m_TouchButton->onDown.Clear();
    // The receiver is looked up when the press arrives, which is why the listeners can be added
    // before the search below has set m_Receiver.
    m_TouchButton->onDown.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (self) {
            if (IButtonReceiver* r = self->Receiver()) {
                r->OnDown();
            }
        }
    });
    m_TouchButton->onClicked.Clear();
    m_TouchButton->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (self) {
            if (IButtonReceiver* r = self->Receiver()) {
                r->OnClick();
            }
        }
    });
    // The first live component that is an IButtonReceiver is taken. The search is not repeated, so
    // the receiver has to be on the object before this runs.
    for (const auto& c : GetSceneObject().Components()) {
        if (c->IsAlive() && dynamic_cast<IButtonReceiver*>(c.get()) != nullptr) {
            m_Receiver = c.get();
            break;
        }
    }
}

} // namespace QX::ZLUI
