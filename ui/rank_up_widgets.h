#pragma once
// The widgets of the artist's rank, which hearts raise:
//   UIVeskRankHeart   the rank drawn with digit sprites inside a heart;
//   UIDialogRankUp    the celebration dialog (template "UIDialogRankUp"),
//                     inputs in m_StringArgs: [0] old rank, [1] new rank;
//   UIHeartCountCtrl  the short pop-up of the hearts gained;
//   UIHeartMoveCtrl   a shower of heart points flying to a target.
#include <functional>
#include <string>
#include <vector>

#include "core/ease_utility.h"
#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "ui/dialog_num_a_to_b.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

// ---- UIVeskRankHeart ------------------------------------------------------------------

class UIVeskRankHeart : public engine::Component {
public:
    // Enabled or disabled to show or hide the heart.
    engine::Handle<engine::ui::Image> m_Image;
    // Digit images are ordered from the right: [0] ones, [1] tens, [2] hundreds.
    engine::Handle<engine::SceneObject> m_Num1Top;
    std::vector<engine::Handle<engine::ui::Image>> m_Num1Images;
    engine::Handle<engine::SceneObject> m_Num2Top;
    std::vector<engine::Handle<engine::ui::Image>> m_Num2Images;
    engine::Handle<engine::SceneObject> m_Num3Top;
    std::vector<engine::Handle<engine::ui::Image>> m_Num3Images;
    // Sprite d draws the digit d.
    std::vector<std::string> m_NumSprites;
    int m_RankNumber = 0;
    // The digit group in use; none before the first Setup.
    engine::Handle<engine::SceneObject> m_NumTop;

    // Draws the rank (999 or more shows 999) and shows or hides the digits
    // and the heart. Callers pass ranks of 0 or more.
    void Setup(int rankNumber, bool isVisible);
    void Initialize();
    void SetVisibleNumbers(bool sw);
    void SetVisibleImage(bool sw);
    bool IsVisibleNumbers() const { return m_NumTop && m_NumTop->ActiveSelf(); }
    bool IsVisibleImage() const { return m_Image && m_Image->Enabled(); }
};

// ---- UIDialogRankUp -----------------------------------------------------------------------

class UIDialogRankUp : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        ShowEffect = 1,
        OtherShow = 2,
        Wait = 3,
        End = 4
    };

    static constexpr int IDX_SRC_RANK = 0;
    static constexpr int IDX_DST_RANK = 1;
    static constexpr const char* LEVEL_CAP_TEMPLATE = "UIDialogTrellNormalOK";
    static constexpr const char* LEVEL_CAP_HEADER_KEY = "UI_OUTGAME_RANKUP_LEVEL_CAP_HEADER";
    static constexpr const char* LEVEL_CAP_MESSAGE_KEY = "UI_OUTGAME_RANKUP_LEVEL_CAP";

    engine::Handle<engine::SceneObject> m_EffectTop;
    engine::Handle<engine::SceneObject> m_EffectBGTop;
    // Template names of the effects shown once the window has opened.
    std::string m_EffectTemplate;
    std::string m_EffectBGTemplate;
    engine::Handle<UIVeskRankHeart> m_VeskRankHeart;
    engine::Handle<DialogNumAtoB> m_DialogNumAtoB;
    // Scaled seconds of the celebration before the OK button shows, and
    // before the heart and its number show.
    float m_EffectShowSec = 3.0f;
    float m_ImageDelaySec = 0.8f;
    std::string m_ShowEffectCue = "Menu_SE_LankUp";
    std::string m_ShowEffectSheet = "MenuCommon_SE";

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    void Hide() override { UIDialogNormalOK::Hide(); }
    void PlaySEShowEffect();

    SelectMode GetSelectMode() const { return m_SelectMode; }
    int SrcRank() const { return m_SrcRank; }
    int DstRank() const { return m_DstRank; }
    float EffectShowTimer() const { return m_EffectShowTimer; }
    bool IsOKButtonShown() const;
    engine::SceneObject* EffectObject() const { return m_EffectObject.Get(); }
    engine::SceneObject* EffectBGObject() const { return m_EffectBGObject.Get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override { UIDialogNormalOK::OnUpdate(); }
    void OnDestroy() override;
    void MainProc() override { UIDialogNormalOK::MainProc(); }
    void UpdateSelect() override;
    void OpenAnimEnd() override;
    void ProcSelectDecide() override {}

private:
    void SetOKButtonShown(bool shown);
    void OpenLevelCapNotice();

    float m_EffectShowTimer = 0.0f;
    engine::Handle<engine::SceneObject> m_EffectObject;
    engine::Handle<engine::SceneObject> m_EffectBGObject;
    SelectMode m_SelectMode = SelectMode::None;
    int m_SrcRank = 0;
    int m_DstRank = 0;
};

// ---- UIHeartCountCtrl -----------------------------------------------------------------------

class UIHeartCountCtrl : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Show = 1,
        End = 2
    };
    static constexpr const char* PLUS_HEART_MESSAGE_KEY = "UI_OUTGAME_PLUS_HEART";

    engine::Handle<UIVeskRankHeart> m_UIVeskRankHeart;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ExpText;
    std::string m_SndAppearanceCue = "Menu_SE_Heart_Appearance";
    std::string m_SndAppearanceSheet = "MenuCommon_SE";

    // Shows the rank and the hearts gained for `sec` unscaled seconds, then
    // calls endFunc (and destroys its own object when autoDestroy).
    void Setup(int rankNo, int getExp, float sec, std::function<void()> endFunc, bool autoDestroy);
    Mode GetMode() const { return m_Mode; }
    float Timer() const { return m_Timer; }

protected:
    void OnUpdate() override;

private:
    int m_RankNo = 0;
    int m_GetExp = 0;
    float m_Sec = 0.0f;
    float m_Timer = 0.0f;
    bool m_AutoDestroy = false;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
};

// ---- UIHeartMoveCtrl -------------------------------------------------------------------------

class UIHeartMoveCtrl : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Shooting = 1,
        EndWait = 2,
        End = 3
    };

    engine::Handle<engine::SceneObject> m_MoveBegin;
    engine::Handle<engine::SceneObject> m_MoveTarget;
    engine::Handle<engine::SceneObject> m_MovePool;
    // The template of one point; it carries a MoveTarget.
    std::string m_MovePointTemplate;
    QX::ZLUtil::EaseType m_EaseType = static_cast<QX::ZLUtil::EaseType>(0);

    // Shoots a point every intervalSec for totalSec (scaled time), each
    // flying moveSec; endFunc runs once every point has landed.
    void Setup(float totalSec, float moveSec, float intervalSec, std::function<void()> endFunc, float curveLen);
    // True when no point is in flight (the pool has no live children).
    bool IsEndShot() const;
    Mode GetMode() const { return m_Mode; }
    int ShotCount() const { return m_ShotCount; }

protected:
    void OnUpdate() override;

private:
    void Shoot();

    float m_WaitTimer = 0.0f;
    float m_IntervalTimer = 0.0f;
    std::function<void()> m_EndFunc;
    float m_TotalSec = 3.0f;
    float m_MoveSec = 0.5f;
    float m_MoveIntervalSec = 0.2f;
    float m_MoveCurveLen = 0.0f;
    Mode m_Mode = Mode::None;
    int m_ShotCount = 0;
};
