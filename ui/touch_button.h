#pragma once
// Touch buttons: the button control of every screen, dialog and widget.
//
// Sections: 1. TouchButtonAction (per-state looks), 2. TouchButton,
// 3. UIButtonCtrl (show, hide, sleep), 4. IButtonReceiver and
// UISimpleTouchButton.
//
// Besides the click event a TouchButton keeps per-frame flags, so a screen
// asks from its own per-frame step whether the button was clicked, pressed
// or released in this frame:
//
//   if (m_OkButton->DidTouchClicked()) { m_OkButton->ClearTouchFlag(); ... }
//
// The event system delivers a frame's pointer events before the update
// phase; the flags hold until the button's after-update step at the end of
// the late update (the EndOfLateUpdate point), so every per-frame step of the
// frame, early or late, sees them. DidTouchLong lives from the first long
// touch to the release.
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "ui/localize_text.h"

namespace QX::ZLUI {

class TouchButton;

// ---- 1. TouchButtonAction --------------------------------------------------------------
class TouchButtonAction : public engine::Component {
public:
    enum class State {
        Unknown = 0,
        Idle = 1,
        Select = 2,
        Disable = 3,
        DisableCanTouch = 4,
        Special01 = 5,
        Special02 = 6,
        Special03 = 7,
        Special04 = 8,
        Special05 = 9,
    };
    struct StateInfo {
        State m_State = State::Unknown;
        // One sprite per entry of the button's m_ButtonImages ("" is none).
        std::vector<std::string> m_ImageSpriteTbl;
        // One colour per entry of m_ButtonTexts.
        std::vector<engine::Color> m_TextColorTbl;
        std::vector<engine::Handle<engine::SceneObject>> m_ActiveObjects;
        bool m_CantTouch = false;
    };

    std::vector<StateInfo> m_StateInfoTable;

    State GetState() const { return m_State; }
    // Changes the look when `state` differs from the current one or `force`.
    virtual void SetState(State state, bool force);

private:
    const StateInfo* Find(State state) const;
    TouchButton* Button();

    State m_State = State::Idle;
    engine::Handle<TouchButton> m_TouchButton;
};

// ---- 2. TouchButton ---------------------------------------------------------------
class TouchButton : public engine::ui::Button {
public:
    // Listeners get the button's object and the pointer data (null for onLong).
    using TouchButtonEvent = engine::Event<engine::SceneObject*, const engine::ui::PointerEventData*>;

    static constexpr float m_NoTouchToIdleSec = 0.5f;
    static constexpr const char* AnimStateNameIdle = "Idle";
    static constexpr const char* AnimStateNameDown = "Down";
    static constexpr int32_t AnimHashStateIdle = engine::Animator::StringToHash("Idle");
    static constexpr int32_t AnimHashStateDown = engine::Animator::StringToHash("Down");

    // Input-gating flags other screens set; the button does not act on them.
    bool m_CheckPlayerInput = false;
    bool m_CheckDialogInput = true;
    bool m_UseLongTouch = false;
    // Seconds of unscaled time a press lasts before the first long touch.
    float m_LongTouchSec = 0.5f;
    // The press animation: layer 0 has "Idle" and "Down".
    engine::Handle<engine::Animator> m_Animator;
    bool m_IsAnimation = false;
    // True: leaving the button returns to "Idle"; false: a click does, and
    // the idle fallback runs.
    bool m_IsExitAnimation = true;
    std::vector<engine::Handle<engine::ui::Image>> m_ButtonImages;
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>> m_ButtonTexts;
    std::vector<engine::Handle<engine::ui::Image>> m_RaycastImages;
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>> m_RaycastTexts;
    std::vector<engine::Handle<engine::ui::Image>>& ButtonImages() { return m_ButtonImages; }
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>>& ButtonTexts() { return m_ButtonTexts; }
    std::vector<engine::Handle<engine::ui::Image>>& RaycastImages() { return m_RaycastImages; }
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>>& RaycastTexts() { return m_RaycastTexts; }
    bool m_IsOnClickedPlaySE = true;
    std::string m_OnClickedPlaySESheet = "MenuCommon_SE";
    std::string m_OnClickedPlaySECue = "Menu_SE_Tap";

    TouchButtonEvent onClicked, onDown, onUp, onEnter, onExit, onLong, onIsClicked;

    bool DidTouchClicked() const { return m_DidTouchClicked; }
    bool DidTouchDown() const { return m_DidTouchDown; }
    bool DidTouchUp() const { return m_DidTouchUp; }
    bool DidTouchEnter() const { return m_DidTouchEnter; }
    bool DidTouchExit() const { return m_DidTouchExit; }
    bool DidTouchLong() const { return m_DidTouchLong; }
    bool DidTouchEvent() const
    {
        return m_DidTouchClicked || m_DidTouchDown || m_DidTouchUp || m_DidTouchEnter || m_DidTouchExit ||
            m_DidTouchLong;
    }
    engine::SceneObject* DidSceneObject() const { return m_DidSceneObject.Get(); }
    const engine::Handle<engine::Animator>& Animator() const { return m_Animator; }
    bool CheckPlayerInput() const { return m_CheckPlayerInput; }
    void SetCheckPlayerInput(bool on) { m_CheckPlayerInput = on; }
    bool CheckDialogInput() const { return m_CheckDialogInput; }
    void SetCheckDialogInput(bool on) { m_CheckDialogInput = on; }
    // Pressed here and neither left nor released yet.
    bool IsClickedDown() const { return m_IsClickedDown; }
    bool DontOnClickFromLongTouch() const { return m_DontOnClickFromLongTouch; }

    // Clears the clicked, down, up, enter and exit flags (not the long one),
    // so a second reader in the same frame sees nothing.
    void ClearTouchFlag();
    // Ends the current press without onIsClicked.
    void ClearIsClicked() { m_IsClickedDown = false; }
    // Makes the button touchable or not (its interactable flag is not used).
    void SetRaycastTarget(bool sw);
    void SetButtonImagesColor(engine::Color color);
    void SetButtonTextsColor(engine::Color color);
    TouchButtonAction* GetTouchButtonAction();
    void SetButtonState(TouchButtonAction::State state, bool force);
    void GatherRaycastTarget();

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;
    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    virtual void OnPointerLong();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    engine::Task<void> AfterUpdateRoutine();
    void AfterUpdate();
    bool AnimatorUsable() const { return engine::Animator::IsUsable(m_Animator); }
    bool AnimatorIn(const char* state) const { return m_Animator->IsInState(0, state); }

    bool m_DidTouchClicked = false;
    bool m_DidTouchDown = false;
    bool m_DidTouchUp = false;
    bool m_DidTouchEnter = false;
    bool m_DidTouchExit = false;
    bool m_DidTouchLong = false;
    engine::Handle<engine::SceneObject> m_DidSceneObject;
    bool m_IsClickedDown = false;
    bool m_IsLongTouchBegin = false;
    float m_LongTouchCount = 0.0f;
    bool m_DontOnClickFromLongTouch = false;
    engine::Handle<TouchButtonAction> m_TouchButtonAction;
    float m_NoTouchToIdleTimer = 0.0f;
    engine::RoutineHandle m_AfterUpdateRoutine;
};

// ---- 3. UIButtonCtrl ------------------------------------------------------------------------
class UIButtonCtrl : public engine::Component {
public:
    static constexpr int32_t AnimHashValueVisible = engine::Animator::StringToHash("Visible");

    engine::Handle<TouchButton> m_TouchButton;
    bool m_FirstEnable = true;
    std::vector<engine::Handle<engine::ui::Image>> m_RaycastTargetImageTbl;
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>> m_RaycastTargetTextTbl;
    std::vector<engine::Handle<engine::ui::Image>> m_GrayImageTbl;
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>> m_GrayTextTbl;

    TouchButton* GetTouchButton() const { return m_TouchButton.Get(); }
    engine::Animator* ButtonAnimator();
    engine::Animator* TopAnimator();
    bool IsEnable() const { return m_Enable; }

    void SetEnable(bool sw);
    void SetEnableTrue() { SetEnable(true); }
    void SetEnableFalse() { SetEnable(false); }
    void SetVisible(bool sw);
    void SetVisibleTrue() { SetVisible(true); }
    void SetVisibleFalse() { SetVisible(false); }
    bool IsSleep() const { return m_IsSleep; }
    void SetSleep(bool sw);
    void OnSleep() { SetSleep(true); }
    void OffSleep() { SetSleep(false); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override {}
    void OnUpdate() override;

private:
    engine::Handle<engine::SceneObject> m_TouchButtonObject;
    bool m_IsSleep = false;
    engine::Handle<engine::Animator> m_Animator;
    engine::Handle<engine::Animator> m_ButtonAnimator;
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    bool m_Enable = true;
};

// ---- 4. IButtonReceiver and UISimpleTouchButton ----------------------------------------------
class IButtonReceiver {
public:
    virtual ~IButtonReceiver() = default;
    virtual void OnClick() = 0;
    virtual void OnDown() = 0;
};

// Forwards a button's press and click to the IButtonReceiver on its own object.
class UISimpleTouchButton : public engine::Component {
public:
    engine::Handle<TouchButton> m_TouchButton;

protected:
    void OnCreate() override;

private:
    IButtonReceiver* Receiver() const;
    engine::Handle<engine::Component> m_Receiver;
};

} // namespace QX::ZLUI
