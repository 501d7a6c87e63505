#pragma once
// The framework's ready dialogs, each the component of a template of the same
// name: "UIDialogNormalOK", "UIDialogNormalYN", "UIDialogWarningYN" and
// "UIDialogWebViewOK". The OK and Yes/No dialogs are the bases of every other
// dialog of the game.
//
// A decision is taken only in Select mode, by both kinds, and a cancel only
// before the window closes: a second decision while the first is being
// reported or the window closes would run the decided callback twice (a
// double purchase, a double grant).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/web_view.h"
#include "ui/dialog_base.h"

namespace QX::ZLDialog {

class UIDialogNormalOK : public UIDialogBase {
public:
    ButtonInfo m_ButtonInfoOK;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    void Hide() override { UIDialogBase::Hide(); }
    // Decides OK; only in Select mode.
    virtual void SelectDecide();
    // Result OK and the decided callback, without any change of mode.
    void CallbackOK();
    bool DidClickOutside() const { return false; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void UpdateSelect() override;
    void UpdateDecideAnim() override;
    void UpdateWaitEnd() override { UIDialogBase::UpdateWaitEnd(); }
    // Runs at the moment of a decision, before the decide wait.
    virtual void ProcSelectDecide() {}
};

class UIDialogNormalYN : public UIDialogBase {
public:
    enum class ButtonIdx {
        Yes = 0,
        No = 1,
        Num = 2
    };

    std::array<ButtonInfo, 2> m_ButtonInfos;
    // After a touch-down changes the selection, wait m_WaitTimeMax first.
    bool m_IsWaitSelected = false;
    // Without button animations, show the selection through the looks.
    bool m_UseButtonColor = true;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override { UIDialogBase::Show(); }
    ButtonInfo* GetButtonInfo(int idx);
    bool DidTouchEvent();
    void SelectYes();
    void SelectNo();
    void SetSelect(int idx);
    virtual void SetButtonSelect(ButtonInfo& info);
    virtual void SetButtonUnselect(ButtonInfo& info);
    // Decides the current selection; only in Select mode.
    virtual void SelectDecide();
    // No, closing at once: the decided callback now, the closed one after
    // the close animation. Ignored once the dialog is closing.
    void SelectCancel();
    void CallbackYes();
    void CallbackNo();
    virtual void SetTouchable(bool sw);
    bool DidClickOutside() const { return false; }

protected:
    void OnStart() override;
    void UpdateSelect() override;
    void UpdateDecideAnim() override;
    virtual void ProcSelectDecide() {}

private:
    void ChangeSelection(SelectType selection);
};

// Behaves as the Yes/No dialog, on a template of its own.
class UIDialogWarningYN : public UIDialogNormalYN {};

class UIDialogWebViewOK : public UIDialogNormalOK {
public:
    engine::Handle<engine::SceneObject> m_PointLeftTop;
    engine::Handle<engine::SceneObject> m_PointRightBottom;
    std::vector<engine::Handle<engine::SceneObject>> m_ForDebugPoints;
    engine::Handle<engine::WebView> m_WebView;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    void ReleaseWebView();
    virtual void CalcPoints();
    virtual void CallWebView();

    int LeftPoint() const { return m_LeftPoint; }
    int TopPoint() const { return m_TopPoint; }
    int RightPoint() const { return m_RightPoint; }
    int BottomPoint() const { return m_BottomPoint; }
    const std::string& URL() const { return m_URL; }
    engine::ui::RectTransform* GetWebViewLayoutRect();

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;
    void ProcSelectDecide() override;

private:
    bool m_IsFirstTimeUpdateSelect = false;
    std::string m_URL;
    engine::Vector2 m_ScreenPosLeftTop;
    engine::Vector2 m_ScreenPosRightBottom;
    int m_LeftPoint = 0;
    int m_TopPoint = 0;
    int m_RightPoint = 0;
    int m_BottomPoint = 0;
    engine::Handle<engine::ui::RectTransform> m_WebViewLayoutRect;
};

} // namespace QX::ZLDialog
