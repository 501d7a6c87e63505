#pragma once
// The base of every dialog, with its mode machine, and the base of the
// components that prepare a dialog's data.
//
// A dialog drives itself one step per frame on unscaled time:
//   FirstWait (m_WaitTimeByShow) -> [WaitForSelect until every collector is
//   complete] -> Select (once the window is "Idle" and the dialog is front;
//   subclasses read their buttons in UpdateSelect) -> DecideAnim (a fixed
//   0.2 s, or the button's "Decided" state, at most m_TimeOutSec) ->
//   UpdateDecideAnim (the decided callback) -> WaitEnd (the window's
//   "Closed" state, at most m_TimeOutSec) -> UpdateWaitEnd (the closed
//   callback, then the dialog leaves the stack) -> End.
// With m_PushAndClose false a decision returns to Select instead of closing.
//
// Template contract: the root carries a Canvas, the window Animator
// (triggers "Open" and "Close"; layer-0 states "Idle" and "Closed") and the
// dialog component; data collectors sit on the root too.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace QX::ZLDialog {

class DialogCollectDataBase : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Collect = 1,
        End = 2
    };

    // One step of collecting; true when done. The base is done at once.
    virtual bool UpdateCollect() { return true; }
    virtual void StartCollect() { m_Mode = Mode::Collect; }
    virtual bool IsCompleteCollect() const { return m_Mode == Mode::End; }
    Mode GetMode() const { return m_Mode; }

protected:
    void OnCreate() override {}
    void OnStart() override {}
    void OnDestroy() override {}
    void OnUpdate() override;

    Mode m_Mode = Mode::None;
};

class UIDialogBase : public engine::Component, public IDialogParams {
public:
    using DialogParams = UIDialogManager::DialogParams;
    using ResultType = UIDialogManager::ResultType;

    enum class SelectType {
        Yes = 0,
        No = 1,
        OK = 2,
        Unknown = 3
    };
    enum class Mode {
        FirstWait = 0,
        Wait = 1,
        WaitForSelect = 2,
        Select = 3,
        DecideAnim = 4,
        WaitEnd = 5,
        End = 6
    };

    // One button of a dialog.
    struct ButtonInfo {
        engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Message;
        engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
        // Triggers "Selected", "Disable", "Decide"; state "Decided".
        engine::Handle<engine::Animator> m_Animator;
    };

    // ---- set on the template ---------------------------------------------------------
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TitleMessageText;
    float m_WaitTimeByShow = 0.1f;
    float m_WaitTimeMax = 0.1f;
    bool m_IgnoreFrontCheck = false;
    float m_TimeOutSec = 3.0f;
    bool m_NoUseButtonAnimState = true;
    float m_NoUseButtonAnimStateDecideSec = 0.2f;
    bool m_IsOpenAfterWait = false;
    std::string m_SndOpenSheet = "MenuCommon_SE";
    std::string m_SndOpenCue = "Menu_SE_Pagefeed";
    std::string m_SndCloseSheet = "MenuCommon_SE";
    std::string m_SndCloseCue = "Menu_SE_Pagefeed";

    // ---- IDialogParams ------------------------------------------------------------------
    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

    virtual void Hide();
    // Hide, then WaitEnd.
    virtual void CloseWindow();
    virtual void CallClosedCallback();
    virtual void CallDecidedCallback();
    virtual void PlayCloseSE();
    virtual void PlayOpenSE();

    Mode GetMode() const { return m_Mode; }
    // Whether its buttons are read this frame: selectable, in front (unless
    // it ignores that) and its window open and at rest.
    bool TakesChoices() const
    {
        return m_Mode == Mode::Select && (m_IgnoreFrontCheck || IsFront()) && WindowIn("Idle");
    }
    SelectType GetSelectType() const { return m_SelectType; }
    ResultType GetResultType() const { return m_ResultType; }
    const std::shared_ptr<DialogParams>& GetDialogParams() const { return m_DialogParams; }
    bool IsStarted() const { return m_IsStart; }

protected:
    void OnCreate() override;
    void OnStart() override {}
    void OnUpdate() override;
    void OnDestroy() override {}

    virtual void CalcDeltaTime();
    virtual void StartCollect();
    virtual bool IsCheckNext() const;
    virtual void MainProc();
    virtual void FirstUpdateSelect() {}
    virtual void UpdateSelect() {}
    virtual void UpdateDecideAnim() {}
    virtual void UpdateWaitEnd();
    virtual void OnOpenAnim() {}
    virtual void OpenAnimEnd() {}

    void SetWindowTrigger(const char* trigger);
    bool WindowIn(const char* state) const;
    bool IsFront() const;
    void ReloadDecideCounts();

    std::shared_ptr<DialogParams> m_DialogParams;
    ResultType m_ResultType = ResultType::Unknown;
    float m_TimeOutDecideCount = 0.0f;
    float m_NoUseButtonAnimStateDecideCount = 0.0f;
    float m_TimeOutCloseCount = 0.0f;
    engine::Handle<engine::ui::Canvas> m_Canvas;
    engine::Handle<engine::Animator> m_WindowAnimator;
    // The animator whose "Decided" state ends the decide wait.
    engine::Handle<engine::Animator> m_DecideAnim;
    float m_DeltaTime = 0.0f;
    bool m_IsStart = false;
    engine::Handle<engine::ui::RectTransform> m_RectTrans;
    float m_WaitTimer = 0.0f;
    SelectType m_SelectType = SelectType::Unknown;
    Mode m_Mode = Mode::Select;
    bool m_DoneOpenAnimEnd = false;
    std::vector<engine::Handle<DialogCollectDataBase>> m_DialogCollectDataBaseTable;
};

} // namespace QX::ZLDialog
