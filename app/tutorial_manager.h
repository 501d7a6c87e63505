#pragma once
// The guided tutorial: sixteen chapters of fixed steps over the title, run,
// gacha, home and room screens. A chapter is started by the screen on which
// it takes place; the manager lays an overlay over that screen which lets
// touches through only at the step's targets, shows the finger, the arrow
// and the message window, and waits for the player's click or tap, for the
// screen's Resume or for a dialog to close. A done flag per chapter lives in
// the main save; predicates on the flags tell each screen whether its
// chapter is due, and the save layer asks isTutorialSave() before a plain
// write.
//
// Sections:
//   1. Chapters, steps and the step settings
//   2. Starting and following a chapter
//   3. Questions on the done flags
//   4. Reports from the screens
//   5. Saving
//
// One chapter runs at a time; callers start one only while none runs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tutorial_widgets.h"
#include "core/const.h"
#include "core/singleton.h"
#include "core/tutorial_link.h"
#include "platform/engine/event.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "room/room_tutorial_link.h"
#include "ui/touch_button.h"
#include "ui/unmask_raycast_filter.h"

class TutorialManager : public QX::SimpleSingletonComponent<TutorialManager>, public TutorialLink {
public:
    using BigStep = Const::TutorialOut::BigStep;
    using SmallStep = Const::TutorialOut::SmallStep;
    using TutorialCompleteEvent = engine::Event<>;
    // Gives the gift of step 59: (item, count, save, success, failure).
    using GiftGrant = std::function<void(int, int, bool, std::function<void()>, std::function<void()>)>;

    // The post-run gacha's steps as it reports them.
    enum class GachaStep {
        Unknown = 0,
        First = 1,
        FirstAnyTouched = 2,
        ListDispEnd = 3,
        ResultStart = 4,
        End = 5
    };
    // The room's placement frame states.
    using RoomItemFrameState = ::RoomItemFrameState;
    // The direction in which the room can change floor.
    enum class UPDOWN {
        None = 0,
        UP = 1,
        Down = 2
    };

    // ---- 1. Chapters, steps and the step settings -----------------------------------------
    struct Data {
        std::vector<std::string> m_TargetButtonNameList;
        std::optional<std::string> m_FingerPointName;
        TutorialTappoint::Hand m_FingerHand = TutorialTappoint::Hand::Right;
        TutorialTappoint::TapPointDirection m_FingerDirection = TutorialTappoint::TapPointDirection::Down;
        std::optional<std::string> m_WindowTitleLabelName;
        std::optional<std::string> m_WindowMassageLabelName;
        std::optional<std::string> m_WindowPointName;
        bool m_isWindowTargetPosArrow = false;
        std::optional<std::string> m_ArrowPointName;
        TutorialArrow::ArrowDirection m_ArrowDirection = TutorialArrow::ArrowDirection::Down;
        float m_WaitForSeconds = 0.0f;
        bool m_isDialogReleaseWait = false;
        bool m_isButtonTapEndFlag = false;
        float m_WaitForSecondsArrow = 0.0f;
        float m_WaitForSecondsWindow = 0.0f;
        float m_isReSizeMagnification = 0.0f;
        // Set by the name rules: a step named with "Wait" pauses, one named
        // with "ScreenTap" waits for a tap on the overlay.
        bool m_isPause = false;
        bool m_isTouchRaycastFilter = false;
    };

    static constexpr const char* WindowTitleLabel = "UI_OUTGAME_DIALOG_TUTORIAL_HINT";
    static constexpr int FIRST_TUTORIAL_COURSE_ID = 30000;

    // Whether the step's name contains the chapter's name (trailing
    // underscore included): "Main_" takes Main_StartScreenTap, not
    // Main2_HintEndScreenTap. A value without a name belongs to none.
    static bool IsStepOf(BigStep bigStep, int smallStep);
    // The chapter's lowest step, or 0 when no step belongs to it.
    static int FirstSmallStep(BigStep bigStep);
    // The settings of a step: its row of the step table and the name rules
    // (no side effects; the acting steps act in the routine). `floor` is
    // the room's floor direction (steps 62-64).
    static Data StepSetting(SmallStep smallStep, UPDOWN floor = UPDOWN::None);

    // ---- fields ----------------------------------------------------------------------------
    float m_FingerWaitDuration = 0.3f;
    float m_ArrowWaitDuration = 0.3f;
    float m_WindowWaitDuration = 0.3f;
    engine::Handle<engine::ui::Canvas> m_TutorialManagerCanvas;

    engine::Handle<engine::SceneObject> m_RaycastFilterObject, m_FingerObject, m_WindowObject, m_ArrowObject;
    engine::Handle<engine::SceneObject> m_WindowObjectParent;
    engine::Handle<QX::ZLUI::UnmaskRaycastFilter> m_RaycastFilter;
    engine::Handle<engine::ui::CanvasGroup> m_RaycastFilterCanvasGroup;
    engine::Handle<QX::ZLUI::TouchButton> m_RaycastFilterTouchButton;
    engine::Handle<TutorialTappoint> m_FingerTutorialTappoint;
    engine::Handle<TutorialWindow> m_WindowTutorialWindow;
    engine::Handle<TutorialArrow> m_ArrowTutorialArrow;
    engine::Handle<engine::ui::Canvas> m_FingerCanvas;

    static inline TutorialCompleteEvent tutorialCompleteEvent;

    // Replaceable for tests; by default TrellSaveDataManager::AddAnyItem.
    GiftGrant m_GiftGrant;
    // Lines for the trace ("tutorial chapter FirstGacha_", "tutorial step
    // 7 FirstGacha_Start", ...); null: none.
    static inline std::function<void(const std::string&)> Report;

    // ---- 2. Starting and following a chapter ---------------------------------------------
    void StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart);
    void Resume() override { m_isPause = false; }
    bool isTutorialRunning() override { return m_CRRun; }
    BigStep GetBigStep() const { return m_CurrentBigStep; }
    SmallStep GetSmallStep() const { return m_CurrentSmallStep; }
    std::function<void()>& SpecialSmallStep() { return m_SpecialSmallStep; }
    bool FingerCanvasEnabled() const;
    void SetFingerCanvasEnabled(bool on);
    // What the current step waits for: its set-up (the waits and the search
    // for its objects, while the overlay takes every touch), the screen's
    // Resume, a click on a target, a tap on the overlay, a dialog's close.
    enum class StepWait {
        SetUp,
        Resume,
        Click,
        Tap,
        DialogClose
    };
    StepWait CurrentWait() const { return m_StepWait; }
    static const char* WaitName(StepWait wait);
    // Whether the step now waits for Resume, a dialog's close, a click.
    bool IsPaused() const { return m_isPause; }
    bool IsDialogReleaseWait() const { return m_isDialogReleaseWait; }
    float NextStepWaitSeconds() const { return m_NextStepWaitSeconds; }
    // The targets the overlay lets through in this step.
    const std::vector<engine::SceneObject*>& CurrentTargets() const { return m_CurrentTargets; }
    // The scene the running chapter takes place on (the active scene when
    // it started); empty while idle. When that scene unloads, the chapter's
    // objects are gone with it: the chapter stops unsaved, its overlay
    // closes, and its screen starts it again from its first step.
    const std::string& ChapterScene() const { return m_ChapterScene; }

    // ---- 3. Questions on the done flags ---------------------------------------------------
    static bool isTutorialEnd(BigStep bigStep);
    bool isTutorial(BigStep bigStep) const;
    bool isTutorialSave() const;
    bool isTutorialTitle();
    bool isTutorialFirstRunResult() override;
    bool isTutorialGacha() override;
    bool isTutorialFirstMaintoVeskRank() const;
    bool isTutorialMaintoRun() const;
    bool isTutorialSecondMaintoVeskRank() const;
    bool isTutorialMaintoCrystalShop() const;
    bool isTutorialMaintoRoom() const;
    bool isTutorialRoomtoMakeOver() const;
    bool isTutorialMain() const;
    bool isTutorialMain2() const;
    bool isTutorialUpdateGuidance() const;
    bool isTutorialRoomAppreciation() const;
    bool isTutorialRoomEdit() const;
    // The room's floor change, from the room's current floor and the open
    // rooms (None / false without a room).
    static UPDOWN isRoomChangeUpOrDown();
    static bool isRoomChange();

    // ---- 4. Reports from the screens ------------------------------------------------------
    void SendTutorialGacha(GachaStep step);
    void SecondGachaFlagSave(BigStep bigStep) override;
    void RankRewardAddItem() override;
    void TutorialCrystalShopEndFlag();
    void RoomItemSetState(RoomItemFrameState state);
    void RoomItemDrag(bool drag);
    void CheckForUpdateFinished(bool isUpdate);
    void OnClickedButtonTouchEvent(engine::SceneObject* object, const engine::ui::PointerEventData* data);

    // ---- 5. Saving ----------------------------------------------------------------------------
    void Save(BigStep bigStep, bool endFlag);
    void ClickAddTutorialEndFlag();
    void ClickAddTutorialInitializeFlag();

    // TutorialLink
    int CurrentSmallStep() override { return static_cast<int>(m_CurrentSmallStep); }
    void StartChapter(BigStep bigStep) override { StartTutorial(bigStep, {}, false); }
    void SendTutorialGacha(int step) override { SendTutorialGacha(static_cast<GachaStep>(step)); }
    void SkipSmallStep(int smallStep) override { m_SkipSmallStep = smallStep; }

    // A dialog in front that the step did not expect (not its own, holding
    // none of its targets, and either come up while the step waited for the
    // player or in front while the step searched its objects in vain; say a
    // shortage notice or an error): the overlay gives way to it, so it can
    // be answered, until it closes. When
    // the step then goes on searching for its objects for this long, they
    // are not coming: the chapter stops unsaved and hands the screen back
    // through its end callback (the screen tells by isTutorialEnd).
    static constexpr float GiveUpAfterUnexpectedDialogSeconds = 3.0f;
    // A dialog up when the step began is the step's own while the step finds
    // its objects; after this long of searching with it in front, it is not.
    static constexpr float FindObjectsBesideADialogSeconds = 1.0f;
    bool GivesWayToADialog() const { return m_RaycastFilter && m_RaycastFilter->GivesWay(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    engine::Task<void> ChapterRoutine(BigStep bigStep, int firstStep, std::function<void()> endCallback, bool saveStart,
                                      engine::CancellationToken token);
    engine::Task<void> RunStep(Data data, engine::CancellationToken token);
    engine::Task<void> WaitSeconds(float seconds, engine::CancellationToken token, bool takeTouches = false);
    engine::Task<engine::SceneObject*> FindObject(const std::string& path, engine::CancellationToken token);
    // The side effects of the steps that act (55, 58, 59, 60).
    void ActStep(SmallStep smallStep);
    void GrantGift();
    void EndBigStep(bool saveStart);
    void CreateOverlay();
    void DestroyOverlay();
    void SetFilterMode(QX::ZLUI::UnmaskRaycastFilter::Raycast mode);
    void CentreFinger();
    void Trace(const std::string& line) const;
    void OnSceneUnloaded(const std::string& scene);
    // Ends the running chapter where it stands: no save; the end callback
    // runs only when `handBack` is set.
    void StopChapter(const std::string& why, bool handBack = false);
    // No chapter runs any more: steps, overlay, scene and the search for an
    // unexpected dialog back to their idle state.
    void ClearChapter();
    // Whether the current step accounts for the dialog in front.
    bool ExpectsDialog(engine::SceneObject& dialog) const;

    BigStep m_CurrentBigStep = static_cast<BigStep>(0);
    SmallStep m_CurrentSmallStep = static_cast<SmallStep>(0);
    bool m_CRRun = false;
    std::function<void()> m_EndCallBack;
    bool m_isPause = false;
    bool m_isTouchRaycastFilter = false;
    bool m_ButtonTouch = false;
    bool m_isDialogReleaseWait = false;
    bool m_isCheckFirstLaunchApp = false;
    float m_NextStepWaitSeconds = 0.0f;
    std::function<void()> m_SpecialSmallStep;
    bool m_isDrag = false;
    bool m_isPlace = false;
    std::vector<engine::SceneObject*> m_CurrentTargets;
    std::vector<engine::Handle<engine::SceneObject>> m_WindowHolders;
    StepWait m_StepWait = StepWait::SetUp;
    // A step of the running chapter its screen will not show (0: none).
    int m_SkipSmallStep = 0;
    std::string m_ChapterScene;
    // Stops the running chapter's routine (linked to the manager's life).
    std::optional<engine::CancellationTokenSource> m_ChapterCancel;
    engine::ListenerId m_SceneUnloadedListener = 0;
    // The target buttons the current step listens to for its click.
    std::vector<engine::Handle<QX::ZLUI::TouchButton>> m_ListenedButtons;
    // The step's object search is running (FindObject).
    bool m_Searching = false;
    // The dialog the overlay gives way to; whether one was given way to and
    // has closed, and the seconds of search since.
    engine::Handle<engine::SceneObject> m_UnexpectedDialog;
    bool m_HasUnexpectedDialog = false;
    // The front dialog last seen, the step then, and whether it came up
    // while that step waited for the player; the seconds of the current
    // object search.
    engine::Handle<engine::SceneObject> m_SeenFront;
    int m_SeenFrontStep = 0;
    bool m_SeenFrontDuringWait = false;
    float m_SearchSeconds = 0.0f;
    bool m_UnexpectedDialogClosed = false;
    float m_SearchSinceUnexpectedDialog = 0.0f;
};
