/*
 * Runs the guided tutorial as chapters (big steps) made of numbered small steps. StartTutorial
 * builds the overlay and launches ChapterRoutine, which turns each step's table row into Data,
 * starts the step's own action through ActStep and lets RunStep find the screen objects, place
 * window, arrow and finger, and wait for the player. Screens report back by clearing the shared
 * pause and dialog flags or by saving done flags, which decide which chapter is due next. OnUpdate
 * watches for dialogs that block a step. EndBigStep and StopChapter both finish through
 * ClearChapter, so a chapter must end by one of them.
 */
#include "app/tutorial_manager.h"

#include <array>
#include <string>
#include <utility>

#include "app/asset_dl_manager.h"
#include "app/room_tutorial_adapter.h"
#include "cloud/connection.h"
#include "device/review_system_popup.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "room/room_framework.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

// Sections:
//   1. Chapters, steps and the step table
//   2. Starting, the chapter routine and one step
//   3. Questions on the done flags
//   4. Reports from the screens
//   5. Saving
//   6. Creation and the overlay

namespace {

using BigStep = TutorialManager::BigStep;
using SmallStep = TutorialManager::SmallStep;
using Data = TutorialManager::Data;
using Hand = TutorialTappoint::Hand;
using FingerDir = TutorialTappoint::TapPointDirection;
using ArrowDir = TutorialArrow::ArrowDirection;
using Raycast = QX::ZLUI::UnmaskRaycastFilter::Raycast;
using QX::ZLDialog::UIDialogManager;

// A marker that cannot be mistaken for a hierarchy path or for the empty string, which already
// means "default point". StepSetting replaces it with the row's first target, so a row using it
// must list at least one.
constexpr const char* kOnTarget = "\x01"; // the finger sits on the step's single target

// One row of the step table.
struct Row {
    // Seconds RunStep waits before it starts to look for the targets; 0 skips the wait altogether.
    float wait = 0.0f;
    // RunStep needs every listed object to be found before it goes on, but a click on one of them
    // is enough to end the step.
    std::vector<std::string> targets;
    // No value hides the finger for the step, which is different from an empty string.
    std::optional<std::string> finger; // kOnTarget, "" (default point) or a path
    Hand hand = Hand::Right;
    FingerDir fingerDir = FingerDir::Down;
    std::optional<std::string> arrow; // "" (default point) or a path
    ArrowDir arrowDir = ArrowDir::Down;
    std::optional<std::string> message;
    // Passed to the filter's ReSize only when above 0, so 0 leaves the opening as Startup made it.
    float resize = 0.0f;
};

// These paths are matched against the live hierarchy. A path that matches nothing gives no error:
// FindObject keeps searching for it frame after frame, so renaming a screen object means changing
// its path here too.
const std::string kRankUpOK = "UIDialogRankUp(Clone)/Frame/Layout/UIDialogButtonOK";
const std::string kAnyTouch = "ResultPopup/AnyTouch_TutorialOnly";
const std::string kGachaNext = "Canvas/UISafeAnchorBottom/GachaButtonNext";
const std::string kLevelButton = "MoveRootTop/MainTopRoot/MainMenuUILevelButton";
const std::string kItemGetOK = "UIDialogItemGet(Clone)/Frame/Layout/UIDialogButtonOK";
const std::string kRankRewardsOK = "UIDialogRankRewards(Clone)/Frame/Layout/UIDialogButtonOK";
const std::string kCancel = "FooterGroup/UIButtonCancel/UICancel";
const std::string kDecorationOK = "TabRoot/LayoutDummy/UIRoomDecorationOKButton";

Row R(float wait) { return Row{.wait = wait}; }
// Builds a step that ends with a click on its one target, with the finger on that target. Without
// a message there is no window either, because StepSetting asks for a window only when a text is
// set.
Row Click(float wait, std::string target, Hand hand = Hand::Right, FingerDir dir = FingerDir::Down,
          std::optional<std::string> message = std::nullopt)
{
    return Row{.wait = wait,
               .targets = {std::move(target)},
               .finger = kOnTarget,
               .hand = hand,
               .fingerDir = dir,
               .message = std::move(message)};
}
// Builds a step without targets or finger. RunStep then waits for a tap on the overlay only if the
// step's name contains "ScreenTap"; the row itself does not ask for one.
Row Tap(float wait, std::optional<std::string> arrow, ArrowDir dir, std::string message)
{
    return Row{.wait = wait, .arrow = std::move(arrow), .arrowDir = dir, .message = std::move(message)};
}
Row Message(float wait, std::string message) { return Row{.wait = wait, .message = std::move(message)}; }

// Steps 1..64; steps 62-64 take their arrow from the floor direction.
const std::array<Row, 65>& Table()
{
    // Built on the first call and shared afterwards, so callers copy a row before changing it.
    // Index 0 stays an empty row, which lets the step number serve as the index.
    static const std::array<Row, 65> table = [] {
        std::array<Row, 65> t{};
        t[1] = R(0);
        t[2] = Click(3.4f, kRankUpOK);
        t[3] = Row{.targets = {kAnyTouch},
                   .arrow = "page01/hud_ResultHeart/Top/NumScore",
                   .message = "UI_RUNGAME_TUTORIAL_RESULT_TEXT01"};
        t[4] = R(0);
        t[5] = Row{.targets = {kAnyTouch},
                   .arrow = "Resultscore/hud_ResultNote/Top/NumScore",
                   .message = "UI_RUNGAME_TUTORIAL_RESULT_TEXT02"};
        t[6] = Row{.targets = {"Game/ResultPopup/UITrellTouchButton"},
                   .finger = "ResultPopup/UITrellTouchButton/UITouchButtonTop"};
        t[7] = Row{.wait = 0.9f, .targets = {"GachaRoot/Canvas/AnyTouch"}, .message = "UI_OUTGAME_TUTORIAL_GACHA_01"};
        t[8] = R(0);
        t[9] = Click(0, kGachaNext, Hand::Right, FingerDir::Down, "UI_OUTGAME_TUTORIAL_GACHA_02");
        t[10] = R(0);
        t[11] = Tap(0, "", ArrowDir::UP, "UI_OUTGAME_TUTORIAL_GACHA_03");
        t[12] = Tap(0, "", ArrowDir::UP, "UI_OUTGAME_TUTORIAL_GACHA_04");
        t[13] = Tap(0, "", ArrowDir::Down, "UI_OUTGAME_TUTORIAL_GACHA_05");
        t[14] = Tap(0, "", ArrowDir::Down, "UI_OUTGAME_TUTORIAL_GACHA_06");
        t[15] = Click(0, kGachaNext);
        t[16] = Row{.wait = 0.3f,
                    .targets = {kLevelButton},
                    .finger = "",
                    .fingerDir = FingerDir::UP,
                    .message = "UI_OUTGAME_TUTORIAL_VESK_RANK_01"};
        t[17] = Row{.wait = 0.175f,
                    .targets = {"UIRewardIcon1/Top/UIDialogButton_RewardReceive"},
                    .finger = "",
                    .hand = Hand::Left,
                    .fingerDir = FingerDir::UP,
                    .arrow = "UIRewardIcon1/Top/IconTop/GameItemIcon(Clone)/UITouchButtonTop/IconTop",
                    .message = "UI_OUTGAME_TUTORIAL_VESK_RANK_02"};
        t[18] = Row{.wait = 0.3f, .targets = {kItemGetOK}};
        t[19] = Row{.wait = 0.41f, .targets = {kRankRewardsOK}, .finger = ""};
        t[20] = Click(1.27f, "MoveRootBottom/MainBottomRoot/MainMenuUIRunButton", Hand::Right, FingerDir::Down,
                      "UI_OUTGAME_TUTORIAL_BEFORE_RUN_01");
        // Set after the helper call because Click has no parameter for it.
        t[20].resize = 0.9f;
        t[21] = Message(0.375f, "UI_OUTGAME_TUTORIAL_BEFORE_RUN_02");
        t[22] = Click(0, "CourseItemSelectorCrystalShop(Clone)/IconTop/GameItemIcon", Hand::Right, FingerDir::Down,
                      "UI_OUTGAME_TUTORIAL_BEFORE_RUN_03");
        t[23] = Click(0, "UIDialogCourseSelect(Clone)/Frame/Layout/UIDialogButtonYes");
        t[24] = R(0);
        t[25] = Row{.wait = 0.27f,
                    .targets = {kLevelButton},
                    .finger = "MainMenuUILevelButton/UITouchButtonTop/Image/Rank",
                    .fingerDir = FingerDir::UP,
                    .message = "UI_OUTGAME_TUTORIAL_VESK_RANK_03"};
        t[26] = Row{.wait = 0.175f,
                    .targets = {"UIRewardIcon2/Top/UIDialogButton_RewardReceive"},
                    .finger = "UIRewardIcon2/Top/UIDialogButton_RewardReceive/UITouchButtonTop",
                    .hand = Hand::Left,
                    .fingerDir = FingerDir::UP,
                    .arrow = "UIRewardIcon2/Top/IconTop/GameItemIcon(Clone)/UITouchButtonTop/IconTop",
                    .message = "UI_OUTGAME_TUTORIAL_VESK_RANK_04"};
        t[27] = Row{.wait = 0.3f, .targets = {kItemGetOK}};
        t[28] = Click(0.6f, kRankRewardsOK);
        t[29] = Click(1.5f, "bottom/horizonal_pos/MainMenuUICristalButton", Hand::Right, FingerDir::Down,
                      "UI_OUTGAME_TUTORIAL_EXCHANGE_CRYSTAL_01");
        t[30] = Tap(0.5f, "Layout/BodyTop/Top/CrystalNumTop", ArrowDir::UP, "UI_OUTGAME_TUTORIAL_EXCHANGE_CRYSTAL_02");
        t[31] = Click(0.3f, "CrystalShopOriginal/CrystalShopTab3/UIDialogButton2", Hand::Right, FingerDir::Down,
                      "UI_OUTGAME_TUTORIAL_EXCHANGE_CRYSTAL_03");
        t[32] = Click(0.3f, "CrystalShopOriginalOne/IconTop/Icon/RoomItemIconSquare", Hand::Right, FingerDir::UP,
                      "UI_OUTGAME_TUTORIAL_EXCHANGE_CRYSTAL_04");
        t[33] = Click(0.3f, "UIDialogCrystalShop(Clone)/Frame/Layout/UIDialogButton_Exchange", Hand::Left,
                      FingerDir::Down, "UI_OUTGAME_TUTORIAL_EXCHANGE_CRYSTAL_05");
        t[33].arrow = "";
        t[33].arrowDir = ArrowDir::UP;
        t[34] = Click(0.5f, "UIDialogUseCrystal(Clone)/Frame/Layout/UIDialogButtonYes", Hand::Left);
        t[35] = Click(1.3f, kItemGetOK, Hand::Left);
        t[36] = Click(0.5f, "UIDialogCrystalShop(Clone)/Frame/Layout/UIDialogButtonOK");
        t[37] = Click(1.2f, "bottom/horizonal_pos/MainMenuUIRoomButton", Hand::Right, FingerDir::Down,
                      "UI_OUTGAME_TUTORIAL_ROOM_01");
        t[38] = Click(0.5f, "ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton", Hand::Left);
        t[39] = Click(0, "UISafeAnchorBottom/TabRoot/UIRoomViewSelectTabButton (1)");
        t[40] = Click(0, "TabRoot/LayoutDummy/UIRoomDecorationAddButton");
        t[41] = Click(0.5f, "Tab/DialogTab8/UIDialogButton2");
        t[42] = Click(0, "DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_101700004");
        t[43] = Click(0, "UIDialogRoomAddItems(Clone)/Frame/Layout/UIDialogButton_Place", Hand::Left);
        t[44] = Tap(1.3f, "", ArrowDir::Down, "UI_OUTGAME_TUTORIAL_ROOM_02");
        t[45] = Tap(0, "UISafeAnchorBottom/TabRoot/UIRoomDecorationDeleteButton", ArrowDir::Down,
                    "UI_OUTGAME_TUTORIAL_ROOM_03");
        t[46] = Row{.targets = {kDecorationOK, "RoomUIMiscCanvas/UISafeAnchorBottom/TutorialRaycastFilter"},
                    .finger = kDecorationOK,
                    .message = "UI_OUTGAME_TUTORIAL_ROOM_04"};
        t[47] = Click(0, kCancel);
        t[48] = Click(0, kCancel);
        t[49] = Tap(0, "ModeSelectGroup/Top_Pos/UIRoomClothDressButton", ArrowDir::Down, "UI_OUTGAME_TUTORIAL_ROOM_05");
        t[50] = Click(0, kCancel);
        t[51] = Message(0.5f, "UI_OUTGAME_TUTORIAL_MAIN_01");
        t[52] = Tap(0.3f, "bottom/horizonal_pos/MainMenuUIShopButton", ArrowDir::Down, "UI_OUTGAME_TUTORIAL_MAIN_02");
        t[53] = Tap(0.3f, "UISafeAnchorBottomRight/MoveRootRight/MainRightRoot/MainMenuUIMailButton", ArrowDir::Down,
                    "UI_OUTGAME_TUTORIAL_MAIN_03");
        t[54] = Message(0, "UI_OUTGAME_TUTORIAL_MAIN_06");
        t[55] = R(0);
        t[56] = Message(1, "UI_OUTGAME_TUTORIAL_MAIN_04");
        t[57] = Message(0.3f, "UI_OUTGAME_TUTORIAL_MAIN_05");
        for (int i = 58; i <= 61; ++i) {
            t[i] = R(0);
        }
        t[62] = Message(0, "UI_OUTGAME_TUTORIAL_ROOM_06");
        t[63] = Message(0, "UI_OUTGAME_TUTORIAL_ROOM_07");
        t[64] = Message(0, "UI_OUTGAME_TUTORIAL_ROOM_08");
        return t;
    }();
    return table;
}

engine::SceneObject* OpenDialog(const std::shared_ptr<UIDialogManager::DialogParams>& params)
{
    return UIDialogManager::OpenRegisteringTemplate(params);
}

// Decides the argument Save hands to the save manager. Four chapters are saved unforced; a chapter
// added to the enum later is forced unless it is listed here.
bool Forced(BigStep bigStep)
{
    switch (bigStep) {
    case BigStep::FirstLaunchApp_:
    case BigStep::FirstRunResult_:
    case BigStep::MaintoRun_:
    case BigStep::MaintoRoom_: return false;
    default: return true;
    }
}

} // namespace

// ---- 1. Chapters, steps and the step table -------------------------------------------------

bool TutorialManager::IsStepOf(BigStep bigStep, int smallStep)
{
    // A step belongs to a chapter when its name contains the chapter's name, so the spelling of
    // the names is what groups them. If the names are the enumerators' own, Main_CheckAgeWait
    // belongs to Main_ but not to Main2_, because the underscore is part of the match. An empty
    // name belongs to nothing, or an empty chapter name would match every step.
    const std::string_view step = ToString(static_cast<SmallStep>(smallStep));
    const std::string_view chapter = ToString(bigStep);
    return !step.empty() && !chapter.empty() && step.find(chapter) != std::string_view::npos;
}

// Finds the lowest-numbered step of the chapter, or 0 when it has none. ChapterRoutine counts up
// from here and stops at the first number outside the chapter, so the steps of a chapter must be
// numbered without gaps.
int TutorialManager::FirstSmallStep(BigStep bigStep)
{
    for (int s = 1; s <= Const::TutorialOut::SMALL_STEP_COUNT; ++s) {
        if (IsStepOf(bigStep, s)) {
            return s;
        }
    }
    return 0;
}

// Turns a step number into everything RunStep needs. A number outside 1 to SMALL_STEP_COUNT gives
// empty Data, which matters for ExpectsDialog, since it can ask while the current step is 0. The
// floor affects only the arrow of steps 62 and up.
TutorialManager::Data TutorialManager::StepSetting(SmallStep smallStep, UPDOWN floor)
{
    Data data;
    const int value = static_cast<int>(smallStep);
    if (value < 1 || value > Const::TutorialOut::SMALL_STEP_COUNT) {
        return data;
    }
    // A copy, because the floor arrow below is written into it and the table is shared. The index
    // is not checked again here, so SMALL_STEP_COUNT must stay within the table's 64 steps.
    Row row = Table()[static_cast<size_t>(value)];
    if (value >= 62) {
        // The floor-change button: the arrow points at the way the room can go.
        if (floor == UPDOWN::Down) {
            row.arrow = "UIRoomArwDWButton/UITouchButtonTop/Image";
            row.arrowDir = ArrowDir::UP;
        } else {
            // UPDOWN::None lands here too and gets the up button.
            row.arrow = "UIRoomArwUPButton/UITouchButtonTop/Image";
            row.arrowDir = ArrowDir::Down;
        }
    }
    data.m_WaitForSeconds = row.wait;
    data.m_TargetButtonNameList = row.targets;
    if (row.finger) {
        // Hand and direction are copied only when the row has a finger; otherwise Data keeps its
        // own defaults.
        data.m_FingerPointName = *row.finger == kOnTarget ? row.targets.front() : *row.finger;
        data.m_FingerHand = row.hand;
        data.m_FingerDirection = row.fingerDir;
    }
    data.m_ArrowPointName = row.arrow;
    data.m_ArrowDirection = row.arrowDir;
    if (row.message) {
        // A message always brings the title label with it, and either of them makes the name rule
        // below ask for a window point.
        data.m_WindowTitleLabelName = WindowTitleLabel;
        data.m_WindowMassageLabelName = row.message;
    }
    data.m_isReSizeMagnification = row.resize;

    // The name rules.
    const std::string name = ToString(smallStep);
    if (data.m_FingerPointName && data.m_FingerPointName->empty()) {
        // Turns "default point" into the name of a marker object the screen must provide. Step 16
        // has an empty finger, so its point is "FingerPoint_" followed by that step's name.
        data.m_FingerPointName = "FingerPoint_" + name;
    }
    if (data.m_ArrowPointName && data.m_ArrowPointName->empty()) {
        data.m_ArrowPointName = "ArrowPoint_" + name;
    }
    if (data.m_WindowPointName || data.m_WindowTitleLabelName || data.m_WindowMassageLabelName) {
        // Window points have no column in the table: a step with a message needs an active object
        // of this name on the screen, or the step never gets past its set-up.
        data.m_WindowPointName = "WindowPoint_" + name;
    }
    // The step's behaviour hangs on its name: "Wait" makes it pause until code resumes it,
    // "ScreenTap" makes it wait for a tap on the overlay. Renaming a step can therefore change how
    // it ends.
    data.m_isPause = name.find("Wait") != std::string::npos;
    data.m_isTouchRaycastFilter = name.find("ScreenTap") != std::string::npos;
    return data;
}

// ---- 2. Starting, the chapter routine and one step -------------------------------------------

void TutorialManager::StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart)
{
    if (bigStep == BigStep::FirstLaunchApp_) {
        Connection::SendKPILogTutorialBeginEvent();
    }
    const int first = FirstSmallStep(bigStep);
    m_CurrentSmallStep = static_cast<SmallStep>(first);
    // With saveStart the chapter is recorded as done before its first step, so leaving it halfway
    // does not bring it back. Without it, EndBigStep records the chapter, unless a screen report
    // or a step has done so earlier.
    if (saveStart) {
        Save(bigStep, true);
    }
    m_CurrentBigStep = bigStep;
    Trace(std::string("tutorial chapter ") + ToString(bigStep));
    CreateOverlay();
    SetFilterMode(Raycast::TRUE);
    m_CRRun = true;
    // The scene's name is kept so that OnSceneUnloaded can stop a chapter whose screen goes away.
    // With no active scene the name is empty, and no unload stops the chapter.
    const engine::Engine* eng = engine::Engine::Current();
    m_ChapterScene = eng != nullptr && eng->ActiveScene() != nullptr ? eng->ActiveScene()->Name() : std::string();
    // The linked source lets the routine end either through StopChapter or through the destruction
    // of this component. It must exist before the routine starts, since the routine takes its
    // token.
    m_ChapterCancel = engine::CancellationTokenSource::CreateLinked({GetCancellationTokenOnDestroy()});
    ChapterRoutine(bigStep, first, std::move(endCallback), saveStart, m_ChapterCancel->Token()).Forget();
}

// Plays the chapter from firstStep to its last step and then hands control back. Steps run
// strictly one after another: each is fully cleaned up by RunStep before the number goes up, and a
// frame passes in between.
engine::Task<void> TutorialManager::ChapterRoutine(BigStep bigStep, int firstStep, std::function<void()> endCallback,
                                                   bool saveStart, engine::CancellationToken token)
{
    co_await engine::NextFrame(token);
    // The callback is stored in a member, not kept in the routine, so that CheckForUpdateFinished
    // and StopChapter can take it over.
    m_EndCallBack = std::move(endCallback);
    m_CurrentSmallStep = static_cast<SmallStep>(firstStep);
    SetFilterMode(Raycast::Normal);
    while (IsStepOf(bigStep, static_cast<int>(m_CurrentSmallStep))) {
        const SmallStep step = m_CurrentSmallStep;
        if (m_SkipSmallStep == static_cast<int>(step)) {
            // Its screen will not show what the step waits for.
            m_SkipSmallStep = 0;
            Trace("tutorial step " + std::to_string(static_cast<int>(step)) + " " + ToString(step) + " passed over");
            // The number moves on by exactly one, so passing over the last step of a chapter leads
            // out of the loop and ends the chapter normally.
            m_CurrentSmallStep = static_cast<SmallStep>(static_cast<int>(step) + 1);
            co_await engine::NextFrame(token);
            continue;
        }
        Trace("tutorial step " + std::to_string(static_cast<int>(step)) + " " + ToString(step));
        SetFilterMode(Raycast::TRUE);
        // The closing of the item-get dialog sets this to 1 s, so the step that follows it starts
        // later.
        if (m_NextStepWaitSeconds > 0.0f) {
            co_await WaitSeconds(m_NextStepWaitSeconds, token);
        }
        // Read after the wait above, so that steps 62 to 64 point according to the floor the room
        // is on now.
        Data data = StepSetting(step, isRoomChangeUpOrDown());
        // Both flags must be set before the step's action runs. ActStep can resume the step at
        // once when its dialog does not open; setting the pause afterwards would undo that and
        // leave the step waiting.
        m_isPause = data.m_isPause;
        m_isTouchRaycastFilter = data.m_isTouchRaycastFilter;
        if (m_SpecialSmallStep) {
            // Taken out and cleared before the call, so the action runs for this step only and may
            // register another one for a later step without having it wiped.
            auto special = std::move(m_SpecialSmallStep);
            m_SpecialSmallStep = nullptr;
            special();
        }
        ActStep(step);
        co_await RunStep(std::move(data), token);
        m_CurrentSmallStep = static_cast<SmallStep>(static_cast<int>(step) + 1);
        co_await engine::NextFrame(token);
    }
    // EndBigStep clears the chapter state first, so the callback below is free to start the next
    // chapter. The other way round, the clean-up would tear down the new chapter's overlay.
    EndBigStep(saveStart);
    if (m_EndCallBack) {
        // A moved-from std::function has no specified content, so the member is emptied
        // explicitly. If CheckForUpdateFinished has already taken the callback, the member is
        // empty here and the callback is not run a second time.
        auto callback = std::move(m_EndCallBack);
        m_EndCallBack = nullptr;
        callback();
    }
}

// Counts a share of the wait down from 1, using scaled game time. With 0.5 s and frames of 0.25 s
// each frame takes 0.5 off, so the wait lasts two frames. A duration of 0 still takes one frame:
// the division gives infinity or NaN, and both end the loop.
engine::Task<void> TutorialManager::WaitSeconds(float seconds, engine::CancellationToken token, bool takeTouches)
{
    float counter = 1.0f;
    while (counter > 0.0f) {
        if (takeTouches && m_RaycastFilter) {
            // Repeated each frame of the wait that opens a step: the filter is started without
            // targets, so there is no opening to press yet.
            m_RaycastFilter->Startup(nullptr);
        }
        co_await engine::NextFrame(token);
        counter -= engine::Time::DeltaTime() / seconds;
    }
}

// Waits until an active object matches the path, and so never returns null. It has no time limit
// of its own: m_Searching tells OnUpdate that a search is running, and OnUpdate may stop the
// chapter, which ends this wait through the token.
engine::Task<engine::SceneObject*> TutorialManager::FindObject(const std::string& path, engine::CancellationToken token)
{
    // One search per frame until the object exists; every search takes a frame.
    for (;;) {
        m_Searching = true;
        co_await engine::NextFrame(token);
        if (engine::SceneObject* found = engine::FindActiveByHierarchyPath(path)) {
            m_Searching = false;
            co_return found;
        }
    }
}

namespace {

// Moves the content of the scroll view holding `target` so that the target's
// middle is in the middle of the window, when the target lies outside it.
void ScrollIntoView(engine::SceneObject& target)
{
    auto* scroll = target.GetComponentInParent<engine::ui::ScrollRect>();
    engine::ui::RectTransform* content = scroll != nullptr ? scroll->Content() : nullptr;
    const engine::ui::RectTransform* window = scroll != nullptr ? scroll->Viewport() : nullptr;
    // The target must hang below the scrolling content, because only then does moving the content
    // move the target. A fixed button inside the same scroll view is left alone.
    if (content == nullptr || window == nullptr || !target.GetTransform().IsChildOf(&content->GetTransform())) {
        return;
    }
    const engine::Rect t = engine::ui::ScreenRectOf(target);
    const engine::Rect w = engine::ui::WorldCornerBounds(*window);
    const engine::Vector2 middle{t.x + 0.5f * t.width, t.y + 0.5f * t.height};
    // Only the middle counts: a target that is partly cut off but has its middle inside the window
    // stays where it is.
    if (w.Contains(middle)) {
        return;
    }
    const engine::Transform* parent = content->GetTransform().Parent();
    const engine::Vector3 scale = parent != nullptr ? parent->LossyScale() : engine::Vector3{1.0f, 1.0f, 1.0f};
    // The distance is measured on the screen but applied in the parent's units, hence the
    // division. With the window's middle at 400, the target's at 700 and a scale of 1.5, the
    // content moves by (400 - 700) / 1.5 = -200. An axis that does not scroll, or has scale 0,
    // gets no movement.
    const float dx = scroll->m_Horizontal && scale.x != 0.0f ? (w.x + 0.5f * w.width - middle.x) / scale.x : 0.0f;
    const float dy = scroll->m_Vertical && scale.y != 0.0f ? (w.y + 0.5f * w.height - middle.y) / scale.y : 0.0f;
    content->SetAnchoredPosition(content->AnchoredPosition() + engine::Vector2{dx, dy});
}

} // namespace

// Plays one step: wait, find the targets, find the points, show window, arrow and finger, wait for
// the player or the screen, clean up. Any co_await can be the last thing that runs if the chapter
// is stopped, which is why whatever StopChapter has to undo is kept in members and not only in
// locals.
engine::Task<void> TutorialManager::RunStep(Data data, engine::CancellationToken token)
{
    using engine::Handle;
    using engine::SceneObject;
    if (data.m_WaitForSeconds != 0.0f) {
        co_await WaitSeconds(data.m_WaitForSeconds, token, true);
    }

    // Targets.
    if (m_RaycastFilter) {
        // Drops the openings of the step before, so its button cannot be pressed while this step
        // is still looking for its own.
        m_RaycastFilter->TargetUnmaskClear();
    }
    std::vector<SceneObject*> targets;
    for (const std::string& name : data.m_TargetButtonNameList) {
        // The targets are searched one after another, each taking at least a frame, so a step with
        // two targets needs at least two frames here.
        targets.push_back(co_await FindObject(name, token));
    }
    // Lets ExpectsDialog recognise a dialog that holds one of the targets as part of the step.
    m_CurrentTargets = targets;
    // The overlay lets no drag through: a target that a scroll view holds
    // outside its window is brought into it, or the player could not reach it.
    for (SceneObject* target : targets) {
        if (target != nullptr) {
            ScrollIntoView(*target);
        }
    }
    if (m_RaycastFilter) {
        m_RaycastFilter->Startup(&targets);
        if (data.m_isReSizeMagnification > 0.0f) {
            m_RaycastFilter->ReSize(data.m_isReSizeMagnification);
        }
    }

    // Points.
    Handle<SceneObject> fingerPoint, arrowPoint, windowPoint;
    if (!data.m_FingerPointName || data.m_FingerPointName->empty()) {
        if (m_FingerTutorialTappoint) {
            m_FingerTutorialTappoint->Hide();
        }
    } else {
        fingerPoint = co_await FindObject(*data.m_FingerPointName, token);
    }
    if (!data.m_ArrowPointName || data.m_ArrowPointName->empty()) {
        if (m_ArrowTutorialArrow) {
            m_ArrowTutorialArrow->Hide();
        }
    } else {
        arrowPoint = co_await FindObject(*data.m_ArrowPointName, token);
        if (m_ArrowTutorialArrow) {
            m_ArrowTutorialArrow->CreateArrow(data.m_ArrowDirection);
        }
    }
    // Remembers where the window stood, so that the clean-up can put it back after the step has
    // hung it under a holder.
    engine::Vector3 windowHome{};
    if (!data.m_WindowPointName || data.m_WindowPointName->empty()) {
        if (m_WindowTutorialWindow) {
            m_WindowTutorialWindow->Hide();
        }
    } else {
        windowPoint = co_await FindObject(*data.m_WindowPointName, token);
        if (m_WindowObject && windowPoint) {
            engine::Transform* canvas = m_TutorialManagerCanvas
                ? &m_TutorialManagerCanvas->GetSceneObject().GetTransform()
                : nullptr;
            // The window is hung under a holder on the overlay's own canvas, placed where the
            // screen's point is, and not under the point itself. It therefore belongs to the
            // overlay and not to the screen's layout.
            SceneObject* holder = engine::CreateObject("RootWindow_" + windowPoint->Name(), canvas);
            holder->GetTransform().SetPosition(windowPoint->GetTransform().Position());
            // Kept in a member so that DestroyOverlay removes the holder if the chapter is stopped
            // before this step reaches its clean-up.
            m_WindowHolders.emplace_back(holder);
            windowHome = m_WindowObject->GetTransform().Position();
            m_WindowObject->GetTransform().SetParent(&holder->GetTransform(), false);
            m_WindowObject->GetTransform().SetLocalPosition({0, 0, 0});
        }
    }

    // Window, arrow, finger, each after its own wait.
    if (windowPoint && m_WindowTutorialWindow) {
        co_await WaitSeconds(m_WindowWaitDuration, token);
        m_WindowTutorialWindow->Set(data.m_WindowTitleLabelName.value_or(""),
                                    data.m_WindowMassageLabelName.value_or(""));
        if (data.m_WaitForSecondsWindow > 0.0f) {
            m_WindowTutorialWindow->SetWaitForSeconds(data.m_WaitForSecondsWindow);
        }
    }
    if (arrowPoint && m_ArrowTutorialArrow) {
        co_await WaitSeconds(m_ArrowWaitDuration, token);
        m_ArrowTutorialArrow->StartArrow(data.m_ArrowDirection);
        engine::Vector3 at = arrowPoint->GetTransform().Position();
        if (auto* rect = arrowPoint->GetComponent<engine::ui::RectTransform>()) {
            // Point at the edge: down for an arrow pointing up, up for one pointing down.
            const float half = rect->Size().y * 0.5f;
            // Half the height is added or taken off so the arrow touches the edge of the object.
            // For a point at y 300 with height 80, an arrow pointing up stands at 260 and one
            // pointing down at 340.
            at.y += data.m_ArrowDirection == ArrowDir::UP ? -half : half;
        }
        m_ArrowTutorialArrow->GetSceneObject().GetTransform().SetPosition(at);
    }
    if (fingerPoint && m_FingerTutorialTappoint) {
        co_await WaitSeconds(m_FingerWaitDuration, token);
        m_FingerTutorialTappoint->StartTapPoint(data.m_FingerHand, data.m_FingerDirection);
        if (SceneObject* shown = m_FingerTutorialTappoint->ShownFinger()) {
            m_FingerCanvas = shown->GetComponent<engine::ui::Canvas>();
            // Unlike the window, the finger becomes a child of the point itself and so moves along
            // with it, for example with a button that slides. CentreFinger must follow, since the
            // old offset means nothing under the new parent.
            shown->GetTransform().SetParent(&fingerPoint->GetTransform(), false);
            CentreFinger();
        }
        if (data.m_WaitForSecondsArrow > 0.0f) {
            m_FingerTutorialTappoint->SetWaitForSeconds(data.m_WaitForSecondsArrow);
        }
    }

    // Only now is everything in place. Until here the filter was in mode TRUE, set by
    // ChapterRoutine before the step began.
    SetFilterMode(Raycast::Normal);
    // The member is tested, not data.m_isPause, because the screen may have resumed the step while
    // it was still being set up; the pause is then skipped.
    if (m_isPause) {
        m_StepWait = StepWait::Resume;
    }
    while (m_isPause) {
        // The screen beneath is fully usable until it resumes the step.
        if (m_RaycastFilter) {
            m_RaycastFilter->SetIsActive(false);
        }
        co_await engine::NextFrame(token);
    }
    if (m_RaycastFilter) {
        m_RaycastFilter->SetIsActive(true);
    }

    // The closure holds the captures its coroutine uses while suspended, so it must outlive each
    // call. It does, because it is a local of RunStep and RunStep awaits every call.
    auto overlayTap = [this, token]() -> engine::Task<void> {
        // Cleared at the start so that a step with targets, which has already waited for its tap,
        // does not wait for a second one at the check further down.
        m_isTouchRaycastFilter = false;
        m_StepWait = StepWait::Tap;
        co_await engine::WaitUntil(
            [this] { return m_RaycastFilterTouchButton && m_RaycastFilterTouchButton->DidTouchClicked(); }, token);
    };
    // Targets and the tap flag give four cases. Targets with the flag wait for a tap on the
    // overlay, targets without it for a click on one of them, and the flag alone for a tap. With
    // neither, the step ends as soon as its pause, if it has one, is over.
    if (!targets.empty()) {
        if (m_isTouchRaycastFilter) {
            co_await overlayTap();
        } else {
            // Reset before listening, so that a click left over from earlier cannot end this step.
            m_ButtonTouch = false;
            m_ListenedButtons.clear();
            for (SceneObject* target : targets) {
                if (auto* button = target->GetComponentInChildren<QX::ZLUI::TouchButton>()) {
                    button->onClicked.Add(this, &TutorialManager::OnClickedButtonTouchEvent);
                    // Remembered in a member so that StopChapter can take the listeners off when
                    // the chapter ends during the wait.
                    m_ListenedButtons.emplace_back(button);
                }
            }
            m_StepWait = StepWait::Click;
            co_await engine::WaitUntil([this] { return m_ButtonTouch; }, token);
            m_ButtonTouch = false;
            for (auto& button : m_ListenedButtons) {
                // The click may have closed the screen the button was on, so each handle is tested
                // before its listener is removed.
                if (button) {
                    button->onClicked.Remove(this, &TutorialManager::OnClickedButtonTouchEvent);
                }
            }
            m_ListenedButtons.clear();
            // For steps with this flag the click itself completes the chapter in the save data,
            // even if later steps are still to come.
            if (data.m_isButtonTapEndFlag) {
                Save(m_CurrentBigStep, true);
            }
        }
    }
    if (m_isTouchRaycastFilter) {
        co_await overlayTap();
    }
    // ActStep sets this flag for the birthday dialog and the dialog's close callback clears it.
    // That callback clears it before it resumes the step, so after such a pause the step does not
    // stop here again.
    if (m_isDialogReleaseWait) {
        if (m_RaycastFilter) {
            m_RaycastFilter->SetIsActive(false);
        }
        m_StepWait = StepWait::DialogClose;
        co_await engine::WaitUntil([this] { return !m_isDialogReleaseWait; }, token);
        if (m_RaycastFilter) {
            m_RaycastFilter->SetIsActive(true);
        }
    }

    // Clean-up.
    m_StepWait = StepWait::SetUp;
    if (m_WindowObject && windowPoint) {
        engine::Transform* home = &GetSceneObject().GetTransform();
        if (m_TutorialManagerCanvas) {
            home = &m_TutorialManagerCanvas->GetSceneObject().GetTransform();
        }
        // Parent first, position second: changing the parent would shift a position set before it.
        m_WindowObject->GetTransform().SetParent(home, false);
        m_WindowObject->GetTransform().SetPosition(windowHome);
    }
    for (auto& holder : m_WindowHolders) {
        if (holder) {
            engine::Destroy(holder.Get());
        }
    }
    m_WindowHolders.clear();
    if (m_FingerTutorialTappoint) {
        if (SceneObject* shown = m_FingerTutorialTappoint->ShownFinger()) {
            // The finger goes back under its own manager before the step ends; left under the
            // point, it would be lost together with the screen.
            shown->GetTransform().SetParent(&m_FingerTutorialTappoint->GetSceneObject().GetTransform(), false);
        }
    }
    if (m_RaycastFilter) {
        m_RaycastFilter->SetIsActive(true);
        m_RaycastFilter->TargetUnmaskClear();
    }
    m_CurrentTargets.clear();
    if (m_ArrowTutorialArrow) {
        m_ArrowTutorialArrow->Hide();
    }
    if (m_WindowTutorialWindow) {
        m_WindowTutorialWindow->Hide();
    }
    if (m_FingerTutorialTappoint) {
        m_FingerTutorialTappoint->Hide();
    }
    m_FingerCanvas = nullptr;
}

// Starts what a step does beyond pointing, without waiting for it. It runs before RunStep sets the
// step up, and the callbacks end the step later by clearing its flags. Steps not listed need no
// action.
void TutorialManager::ActStep(SmallStep smallStep)
{
    // The callbacks below can arrive after this component is gone, so they hold a handle and test
    // it instead of capturing this.
    engine::Handle<TutorialManager> self(this);
    switch (smallStep) {
    case SmallStep::Main_CheckAgeWait: {
        m_isDialogReleaseWait = true;
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogInputBirthDay";
        auto closed = [self](UIDialogManager::ResultType) {
            TutorialManager* m = self.Get();
            if (m == nullptr) {
                return;
            }
            m->m_isDialogReleaseWait = false;
            if (auto* dialogs = UIDialogManager::Instance()) {
                dialogs->RemoveForceBackDialogs();
            }
            // Saved before the step is resumed, so the answered birthday is on record as the end
            // of Main_ whatever happens in the steps that follow.
            m->Save(BigStep::Main_, true);
            m->Resume();
        };
        params->m_ClosedCallback = closed;
        if (OpenDialog(params) == nullptr) {
            // A chapter must not stay stuck behind a dialog that cannot open.
            engine::Log::Error("tutorial: the birthday dialog could not be opened");
            // The same function serves as the close callback and as the fallback, so a dialog that
            // fails to open leaves the same state as one that was closed.
            closed(UIDialogManager::ResultType::Unknown);
        }
        break;
    }
    case SmallStep::Main2_GiftOneMoreGachaTicketWait: {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogItemGet";
        // The dialog only announces the gift. Its item and number come from the same constants as
        // GrantGift, so the two cannot differ.
        params->m_StringArgs = {std::to_string(Const::TutorialOut::MAIN_GIFT_ITEM_ID), "0",
                                std::to_string(Const::TutorialOut::MAIN_GIFT_NUM)};
        auto closed = [self](UIDialogManager::ResultType) {
            if (TutorialManager* m = self.Get()) {
                m->m_NextStepWaitSeconds = 1.0f;
                m->Resume();
            }
        };
        params->m_ClosedCallback = closed;
        if (OpenDialog(params) == nullptr) {
            // Without the dialog the gift is still given in the next step.
            engine::Log::Error("tutorial: the item-get dialog could not be opened");
            closed(UIDialogManager::ResultType::OK);
        }
        break;
    }
    case SmallStep::Main2_AppReviewWait: GrantGift(); break;
    case SmallStep::UpdateGuidance_CraeteDialogWait:
        AssetDLManager::CheckForUpdates(
            [self](bool isUpdate) {
                if (TutorialManager* m = self.Get()) {
                    m->CheckForUpdateFinished(isUpdate);
                }
            },
            true);
        break;
    default: break;
    }
}

// Gives the gift and resumes the step only when that worked. The failure path opens an error
// dialog whose closing calls this method again, so the attempts go on until one succeeds or the
// dialog cannot be shown.
void TutorialManager::GrantGift()
{
    engine::Handle<TutorialManager> self(this);
    auto success = [self] {
        TutorialManager* m = self.Get();
        if (m == nullptr) {
            return;
        }
        // The chapter is saved after the gift was granted and before the step goes on. The review
        // prompt comes last, so neither depends on what the player does with it.
        m->Save(BigStep::Main2_, true);
        m->Resume();
        m->Trace("tutorial review prompt");
        // The store decides whether its rating prompt shows.
        ReviewSystemPopup::ShowPopup();
    };
    auto failure = [self] {
        // A failed grant shows an error and tries again when it closes, so
        // the chapter never stays paused for good.
        engine::Log::Error("tutorial: the gift could not be granted");
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogTrellNormalOK";
        params->m_TitleMesKey = "UI_OUTGAME_TUTORIAL_GIFT_ERROR_HEADER";
        params->m_MessageKey = "UI_OUTGAME_TUTORIAL_GIFT_ERROR_TEXT";
        params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
            if (TutorialManager* m = self.Get()) {
                m->GrantGift();
            }
        };
        if (OpenDialog(params) == nullptr) {
            engine::Log::Error("tutorial: the gift error could not be shown");
        }
    };
    // A function set here replaces the save manager's grant. It gets the same arguments and must
    // call one of the two callbacks, or the step stays paused.
    if (m_GiftGrant) {
        m_GiftGrant(Const::TutorialOut::MAIN_GIFT_ITEM_ID, Const::TutorialOut::MAIN_GIFT_NUM, true, success, failure);
        return;
    }
    TrellSaveDataManager::AddAnyItem(
        Const::TutorialOut::MAIN_GIFT_ITEM_ID, Const::TutorialOut::MAIN_GIFT_NUM, true,
        [success](const ConnectionResponse*) { success(); }, [failure](const ConnectionResponse&) { failure(); });
}

// The normal end of a chapter, reached after its last step. The order matters: the save and the
// trace read m_CurrentBigStep, which ClearChapter sets to 0.
void TutorialManager::EndBigStep(bool saveStart)
{
    m_SkipSmallStep = 0;
    if (!saveStart) {
        Save(m_CurrentBigStep, true);
    }
    Trace(std::string("tutorial chapter end ") + ToString(m_CurrentBigStep));
    // The source is dropped without being cancelled, because the routine that called this still
    // has its end callback to run.
    m_ChapterCancel.reset();
    ClearChapter();
}

// Shared by the normal end and StopChapter. It returns the step, the chapter, the overlay and
// everything OnUpdate tracks to "no chapter"; 0 stands for none in both enums. A new field that
// OnUpdate carries from frame to frame must be reset here too.
void TutorialManager::ClearChapter()
{
    m_CurrentSmallStep = static_cast<SmallStep>(0);
    m_CurrentBigStep = static_cast<BigStep>(0);
    DestroyOverlay();
    m_CRRun = false;
    m_ChapterScene.clear();
    m_Searching = false;
    m_UnexpectedDialog = nullptr;
    m_HasUnexpectedDialog = false;
    m_UnexpectedDialogClosed = false;
    m_SeenFront = nullptr;
    m_SeenFrontStep = 0;
    m_SeenFrontDuringWait = false;
    m_SearchSeconds = 0.0f;
}

void TutorialManager::OnSceneUnloaded(const std::string& scene)
{
    if (m_CRRun && !m_ChapterScene.empty() && scene == m_ChapterScene) {
        StopChapter("its scene \"" + scene + "\" unloaded");
    }
}

// Ends a running chapter from outside its routine. It records nothing in the save data, so a
// chapter not yet saved as done can be started again later. With handBack whoever started the
// chapter still gets the end callback; otherwise it is dropped.
void TutorialManager::StopChapter(const std::string& why, bool handBack)
{
    // Taken out first, because the reset further down empties the member.
    std::function<void()> callback = handBack ? std::move(m_EndCallBack) : nullptr;
    if (m_ChapterCancel) {
        // The routine leaves its wait at its next resume and does nothing more.
        m_ChapterCancel->Cancel();
        m_ChapterCancel.reset();
    }
    for (auto& button : m_ListenedButtons) {
        if (button) {
            button->onClicked.Remove(this, &TutorialManager::OnClickedButtonTouchEvent);
        }
    }
    m_ListenedButtons.clear();
    // Traced before the state is cleared, while chapter and step still have their values.
    Trace(std::string("tutorial chapter stopped ") + ToString(m_CurrentBigStep) + " at step " +
          std::to_string(static_cast<int>(m_CurrentSmallStep)) + " (" + why + ")");
    m_EndCallBack = nullptr;
    m_SpecialSmallStep = nullptr;
    m_SkipSmallStep = 0;
    // The cancelled routine never reaches the clean-up at the end of RunStep, so the flags it
    // would have left in order are reset by hand.
    m_isPause = false;
    m_isTouchRaycastFilter = false;
    m_ButtonTouch = false;
    m_isDialogReleaseWait = false;
    m_isDrag = false;
    m_isPlace = false;
    m_CurrentTargets.clear();
    m_StepWait = StepWait::SetUp;
    ClearChapter();
    if (callback) {
        // Called last, with all chapter state cleared, so the callback may start another chapter.
        callback();
    }
}

// Tells whether the dialog in front belongs to the current step. OnUpdate makes the overlay give
// way only to dialogs that do not, so a wrong "no" would let the player press past the step's
// target.
bool TutorialManager::ExpectsDialog(engine::SceneObject& dialog) const
{
    // The step's own dialog (the birthday's), or a paused step, whose
    // screen is fully usable anyway.
    if (m_isDialogReleaseWait || m_isPause) {
        return true;
    }
    for (engine::SceneObject* target : m_CurrentTargets) {
        if (!engine::IsNull(target) &&
            (target == &dialog || target->GetTransform().IsChildOf(&dialog.GetTransform()))) {
            return true;
        }
    }
    // A dialog whose own button the step names, not shown yet (the item-get
    // dialog's OK waits for its show time).
    const std::string prefix = dialog.Name() + "/";
    // Compares the start of each target path with the dialog's name and a slash.
    // "UIDialogItemGet(Clone)/" fits step 18's target, so that dialog is expected even before its
    // OK button can be found. The slash keeps a dialog from matching one whose name merely begins
    // the same.
    for (const std::string& path : StepSetting(m_CurrentSmallStep).m_TargetButtonNameList) {
        if (path.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Runs beside ChapterRoutine and keeps a foreign dialog from locking the player out. It has two
// parts: while such a dialog is in front the filter gives way to it, and once it has closed the
// step gets a limited time to find its objects before the chapter is stopped.
void TutorialManager::OnUpdate()
{
    if (!m_CRRun) {
        return;
    }
    const int step = static_cast<int>(m_CurrentSmallStep);
    // Goes back to 0 whenever no search is running. Unscaled time is used, so the count goes on
    // while game time stands still.
    m_SearchSeconds = m_Searching ? m_SearchSeconds + engine::Time::UnscaledDeltaTime() : 0.0f;
    UIDialogManager* dialogs = UIDialogManager::Instance();
    engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
    // The judgement is made only when the front dialog or the step changes and then kept. A
    // pressed target is left out of it, because the dialog that comes up after that click is most
    // likely its result.
    if (front != m_SeenFront.Get() || step != m_SeenFrontStep) {
        // A dialog that comes up while the step waits for the player is none
        // of its doing; one already up when the step began (opened by the
        // step before) may be the very screen it points at.
        m_SeenFrontDuringWait = front != nullptr && front != m_SeenFront.Get() && step == m_SeenFrontStep &&
            m_StepWait != StepWait::SetUp && !m_ButtonTouch;
        m_SeenFront = front;
        m_SeenFrontStep = step;
    }
    // Or the step has looked for its objects for a while with it in front:
    // they are not coming from it.
    const bool giveWay = front != nullptr && !ExpectsDialog(*front) &&
        (m_SeenFrontDuringWait || m_SearchSeconds >= FindObjectsBesideADialogSeconds);
    if (giveWay) {
        // True only when a different dialog comes to the front, so each one is traced once and not
        // every frame.
        if (!m_HasUnexpectedDialog || m_UnexpectedDialog.Get() != front) {
            if (m_HasUnexpectedDialog && !m_UnexpectedDialog) {
                // The one before closed; another is in front now.
                m_UnexpectedDialogClosed = true;
                m_SearchSinceUnexpectedDialog = 0.0f;
            }
            m_UnexpectedDialog = front;
            m_HasUnexpectedDialog = true;
            Trace("tutorial: dialog \"" + front->Name() + "\" in front at step " + std::to_string(step) +
                  ", which did not expect it; it can be answered");
        }
    } else if (m_HasUnexpectedDialog) {
        // It closed, or the step found its objects in it.
        m_HasUnexpectedDialog = false;
        // An empty handle means the dialog is gone. If it still exists, the step has come to
        // expect what is in front, and no deadline is started.
        const bool closed = !m_UnexpectedDialog;
        m_UnexpectedDialog = nullptr;
        if (closed) {
            m_UnexpectedDialogClosed = true;
            m_SearchSinceUnexpectedDialog = 0.0f;
        }
    }
    if (m_RaycastFilter) {
        // Set in every frame, also to false, so the filter closes again as soon as the dialog is
        // gone or expected.
        m_RaycastFilter->SetGiveWay(giveWay);
    }
    // Once such a dialog closed, the step goes on or is given up, whatever
    // is in front by then.
    if (!m_UnexpectedDialogClosed) {
        return;
    }
    // Without a running search there is nothing to time. If the step already waits for the player,
    // the matter is settled; if it is still in a timed part of its set-up, the question stays open
    // for the next frame.
    if (!m_Searching) {
        if (m_StepWait != StepWait::SetUp) {
            // The step found its objects: it goes on.
            m_UnexpectedDialogClosed = false;
        }
        return;
    }
    // Counts only frames in which the step is searching, starting from the moment the dialog
    // closed, so a step's own waits do not use up its time.
    m_SearchSinceUnexpectedDialog += engine::Time::UnscaledDeltaTime();
    if (m_SearchSinceUnexpectedDialog >= GiveUpAfterUnexpectedDialogSeconds) {
        // The last statement on purpose, since StopChapter clears the fields used above. The
        // callback is handed back, so the screen that started the chapter can carry on.
        StopChapter("after a dialog it did not expect, step " + std::to_string(static_cast<int>(m_CurrentSmallStep)) +
                        " finds nothing to point at",
                    true);
    }
}

const char* TutorialManager::WaitName(StepWait wait)
{
    switch (wait) {
    case StepWait::SetUp: return "set-up";
    case StepWait::Resume: return "resume";
    case StepWait::Click: return "click";
    case StepWait::Tap: return "tap";
    case StepWait::DialogClose: return "dialog close";
    }
    return "";
}

bool TutorialManager::FingerCanvasEnabled() const { return m_FingerCanvas && m_FingerCanvas->Enabled(); }

void TutorialManager::SetFingerCanvasEnabled(bool on)
{
    if (m_FingerCanvas) {
        m_FingerCanvas->SetEnabled(on);
    }
}

// Puts the finger in the middle of whatever it hangs under: anchors to the centre, offset to zero.
// Called after a change of parent and each time the finger reappears in the room step.
void TutorialManager::CentreFinger()
{
    if (!m_FingerCanvas) {
        return;
    }
    auto& rect = engine::ui::RectTransform::Of(m_FingerCanvas->GetSceneObject());
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    m_FingerCanvas->GetSceneObject().GetTransform().SetLocalPosition({0, 0, 0});
}

// ---- 3. Questions on the done flags ----------------------------------------------------------

bool TutorialManager::isTutorialEnd(BigStep bigStep)
{
    return TrellSaveDataManager::CheckTutorialOutDataEndFlag(bigStep);
}

bool TutorialManager::isTutorial(BigStep bigStep) const
{
    // A running chapter counts even when its done flag is set, because a chapter can be saved at
    // its start or in the middle and still be on the screen.
    return m_CurrentBigStep == bigStep || !isTutorialEnd(bigStep);
}

// Answers whether saving is allowed; OnCreate installs it as the save manager's guard. It is true
// until isTutorialTitle has been asked once, and from then on only when the first tutorial is
// over.
bool TutorialManager::isTutorialSave() const
{
    return !m_isCheckFirstLaunchApp || isTutorialEnd(BigStep::FirstTutorialEnd_);
}

// More than a question: asking it also switches on the check in isTutorialSave, so calling it from
// a new place changes when saves are allowed.
bool TutorialManager::isTutorialTitle()
{
    m_isCheckFirstLaunchApp = true;
    return !isTutorialEnd(BigStep::FirstTutorialEnd_) && !isTutorialEnd(BigStep::FirstGacha_);
}

bool TutorialManager::isTutorialFirstRunResult() { return !isTutorialEnd(BigStep::FirstGacha_); }
bool TutorialManager::isTutorialGacha() { return !isTutorialEnd(BigStep::FirstMaintoVeskRank_); }
// This and the next questions form a chain in which one chapter's flag opens the next. With only
// FirstMaintoVeskRank_ done, the run chapter is due; once MaintoRun_ is done as well, the second
// rank chapter is. MaintoRun_ is tested here too, so a player who is already past the run is not
// sent back.
bool TutorialManager::isTutorialFirstMaintoVeskRank() const
{
    return !isTutorialEnd(BigStep::MaintoRun_) && !isTutorialEnd(BigStep::FirstMaintoVeskRank_);
}
bool TutorialManager::isTutorialMaintoRun() const
{
    return !isTutorialEnd(BigStep::ScecondMaintoVeskRank_) && isTutorialEnd(BigStep::FirstMaintoVeskRank_) &&
        !isTutorialEnd(BigStep::MaintoRun_);
}
bool TutorialManager::isTutorialSecondMaintoVeskRank() const
{
    return isTutorialEnd(BigStep::MaintoRun_) && !isTutorialEnd(BigStep::ScecondMaintoVeskRank_);
}
bool TutorialManager::isTutorialMaintoCrystalShop() const
{
    return isTutorialEnd(BigStep::ScecondMaintoVeskRank_) && !isTutorialEnd(BigStep::MaintoCrystalShop_);
}
bool TutorialManager::isTutorialMaintoRoom() const
{
    return isTutorialEnd(BigStep::MaintoCrystalShop_) && !isTutorialEnd(BigStep::MaintoRoom_);
}
// Opens on the same flag as isTutorialMaintoRoom and does not ask for MaintoRoom_, so both can be
// true at the same time.
bool TutorialManager::isTutorialRoomtoMakeOver() const
{
    return isTutorialEnd(BigStep::MaintoCrystalShop_) && !isTutorialEnd(BigStep::RoomtoMakeOver_);
}
// This question and the next two all open on RoomtoMakeOver_ alone. With none of their own flags
// set all three are true, so the order in which the caller asks decides which chapter comes first.
bool TutorialManager::isTutorialMain() const
{
    return isTutorialEnd(BigStep::RoomtoMakeOver_) && !isTutorialEnd(BigStep::Main_);
}
bool TutorialManager::isTutorialMain2() const
{
    return isTutorialEnd(BigStep::RoomtoMakeOver_) && !isTutorialEnd(BigStep::Main2_);
}
bool TutorialManager::isTutorialUpdateGuidance() const
{
    return isTutorialEnd(BigStep::RoomtoMakeOver_) && !isTutorialEnd(BigStep::UpdateGuidance_) &&
        !isTutorialEnd(BigStep::FirstTutorialEnd_);
}
bool TutorialManager::isTutorialRoomAppreciation() const
{
    return isTutorialEnd(BigStep::FirstTutorialEnd_) && !isTutorialEnd(BigStep::RoomExpansionAppreciationMode_) &&
        isRoomChange();
}
bool TutorialManager::isTutorialRoomEdit() const
{
    return isTutorialEnd(BigStep::FirstTutorialEnd_) && !isTutorialEnd(BigStep::RoomExpansionEditMode_) &&
        isRoomChange();
}

// Tells which way the player can change floors, preferring up. With three open rooms, floor 2
// gives UP and floor 3 gives Down; with one room, floor 1 gives None, as does a missing room.
TutorialManager::UPDOWN TutorialManager::isRoomChangeUpOrDown()
{
    const RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr) {
        return UPDOWN::None;
    }
    const int floor = room->m_CurrentFloor;
    if (floor < TrellSaveDataManager::GetOpenRoomNum()) {
        return UPDOWN::UP;
    }
    return floor >= 2 ? UPDOWN::Down : UPDOWN::None;
}

// True when there is another floor to go to, above or below. With a single open room, floor 1 is
// neither above 1 nor below 1, so the room expansion chapters do not start.
bool TutorialManager::isRoomChange()
{
    const RoomFramework* room = RoomFramework::Instance();
    return room != nullptr &&
        (room->m_CurrentFloor > 1 || room->m_CurrentFloor < TrellSaveDataManager::GetOpenRoomNum());
}

// ---- 4. Reports from the screens -------------------------------------------------------------

void TutorialManager::SendTutorialGacha(GachaStep step)
{
    if (step == GachaStep::First && !isTutorialEnd(BigStep::FirstGacha_)) {
        // Started without saving; the chapter is recorded when the gacha screen reports
        // ResultStart, or at the latest when it ends.
        StartTutorial(
            BigStep::FirstGacha_, [] {}, false);
    } else if (step == GachaStep::ResultStart && m_CurrentBigStep == BigStep::FirstGacha_) {
        Save(BigStep::FirstGacha_, true);
    }
    // Each report resumes a paused step, whatever its kind. A chapter started just above is not
    // affected, since its routine waits a frame before it sets the pause of its first step.
    m_isPause = false;
}

void TutorialManager::SecondGachaFlagSave(BigStep bigStep)
{
    // Saves the given chapter only between the end of the run chapter and the end of the second
    // rank chapter; at other times the call does nothing.
    if (!isTutorialEnd(BigStep::ScecondMaintoVeskRank_) && isTutorialEnd(BigStep::MaintoRun_)) {
        Save(bigStep, true);
    }
}

void TutorialManager::RankRewardAddItem()
{
    // The first rank chapter is asked about first, and isTutorial stays true while that chapter
    // runs. A reward taken during it therefore cannot mark the second one as done.
    if (isTutorial(BigStep::FirstMaintoVeskRank_)) {
        Save(BigStep::FirstMaintoVeskRank_, true);
    } else if (isTutorial(BigStep::ScecondMaintoVeskRank_)) {
        Save(BigStep::ScecondMaintoVeskRank_, true);
    }
}

void TutorialManager::TutorialCrystalShopEndFlag()
{
    // The running check matters: isTutorial is also true for a chapter that has not begun, and
    // using the shop outside the tutorial must not complete it.
    if (isTutorial(BigStep::MaintoCrystalShop_) && m_CRRun) {
        Save(BigStep::MaintoCrystalShop_, true);
    }
}

// Keeps the finger on the OK button only while pressing it makes sense: the item fits where it is
// and is not being dragged. Reports during any other step are ignored.
void TutorialManager::RoomItemSetState(RoomItemFrameState state)
{
    if (m_CurrentSmallStep != SmallStep::RoomtoMakeOver_OK) {
        return;
    }
    if (state == RoomItemFrameState::CannotPlace) {
        m_isPlace = false;
        SetFingerCanvasEnabled(false);
    } else if (state == RoomItemFrameState::CanPlace) {
        // Remembered even during a drag, when the finger stays hidden; RoomItemDrag reads it once
        // the item is let go.
        m_isPlace = true;
        if (!m_isDrag) {
            SetFingerCanvasEnabled(true);
            CentreFinger();
        }
    }
}

void TutorialManager::RoomItemDrag(bool drag)
{
    if (m_CurrentSmallStep != SmallStep::RoomtoMakeOver_OK) {
        return;
    }
    m_isDrag = drag;
    if (drag) {
        SetFingerCanvasEnabled(false);
    } else if (m_isPlace) {
        SetFingerCanvasEnabled(true);
        CentreFinger();
    }
}

void TutorialManager::CheckForUpdateFinished(bool isUpdate)
{
    if (!isUpdate) {
        AssetDLManager::StartSceneChangeTitle();
    }
    Save(BigStep::UpdateGuidance_, true);
    m_isPause = false;
    // The callback runs here and not at the end of the routine. The member is emptied first, so
    // ChapterRoutine finds nothing to call when it finishes later.
    if (m_EndCallBack) {
        auto callback = std::move(m_EndCallBack);
        m_EndCallBack = nullptr;
        callback();
    }
}

void TutorialManager::OnClickedButtonTouchEvent(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    // Only raises a flag; RunStep picks it up in its wait. Until then OnUpdate also reads it, to
    // tell a dialog opened by this click from a foreign one.
    m_ButtonTouch = true;
}

// ---- 5. Saving --------------------------------------------------------------------------------

void TutorialManager::Save(BigStep bigStep, bool endFlag)
{
    // The flag is set in the save data before it is written. If writing fails, the error is logged
    // and the chapter goes on.
    TrellSaveDataManager::AddTutorialOutData(bigStep, endFlag);
    const bool forced = Forced(bigStep);
    const auto error = TrellSaveDataManager::Save(forced);
    if (error != TrellSaveDataManager::DataError::NoError) {
        engine::Log::Error(std::string("tutorial: the chapter ") + ToString(bigStep) + " could not be saved");
    }
    // The update guidance is the last part of the first tutorial, so saving it also saves
    // FirstTutorialEnd_. The inner call has a different chapter and does not come back here, so it
    // nests just once. The completion event follows both saves, so its listeners already see the
    // tutorial as over.
    if (bigStep == BigStep::UpdateGuidance_) {
        Save(BigStep::FirstTutorialEnd_, endFlag);
        tutorialCompleteEvent.Invoke();
        Connection::SendKPILogTutorialCompleteEvent();
    }
}

void TutorialManager::ClickAddTutorialEndFlag()
{
    // Chapters are numbered from 1, 0 being "none". All flags are set first and written with a
    // single save.
    for (int b = 1; b <= Const::TutorialOut::BIG_STEP_COUNT; ++b) {
        TrellSaveDataManager::AddTutorialOutData(static_cast<BigStep>(b), true);
    }
    TrellSaveDataManager::Save();
}

void TutorialManager::ClickAddTutorialInitializeFlag()
{
    TrellSaveDataManager::Debug_InitializeTutorialOut();
    TrellSaveDataManager::Save();
}

// ---- 6. Creation and the overlay -----------------------------------------------------------

void TutorialManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    // An instance that did not become the singleton stops here, so it does not replace the guard,
    // the links and the listener of the one in use.
    if (!IsSingletonOwner()) {
        return;
    }
    if (!m_TutorialManagerCanvas) {
        engine::SceneObject* canvas = engine::CreateObject("TutorialManagerCanvas", &GetSceneObject().GetTransform());
        m_TutorialManagerCanvas = canvas->AddComponent<engine::ui::Canvas>();
        m_TutorialManagerCanvas->SetSortingOrder(950);
    }
    // The guard looks the manager up on each call instead of capturing it, and allows saving when
    // there is none.
    TrellSaveDataManager::SetTutorialSaveGuard([] {
        TutorialManager* m = Instance();
        return m == nullptr || m->isTutorialSave();
    });
    TutorialLink::Install(this);
    // The content check before a scene change waits for the first tutorial
    // to be over and for no chapter to run.
    AssetDLManager::tutorialAllowsCheck = [] {
        TutorialManager* m = Instance();
        return m == nullptr || (!m->isTutorialRunning() && m->isTutorialEnd(BigStep::FirstTutorialEnd_));
    };
    if (engine::Engine* eng = engine::Engine::Current()) {
        engine::Handle<TutorialManager> self(this);
        // Kept as an id, with 0 meaning not registered, so OnDestroy can remove exactly this
        // listener.
        m_SceneUnloadedListener = eng->sceneUnloaded.Add([self](const std::string& scene) {
            if (TutorialManager* m = self.Get()) {
                m->OnSceneUnloaded(scene);
            }
        });
    }
    // The room screen reaches the manager through the same kind of link.
    RoomTutorialLink::Install(&TutorialManagerRoomLink());
}

void TutorialManager::OnDestroy()
{
    // The links and the scene listener belong to this component itself: they
    // go with it, even when the singleton slot no longer counts it as its
    // owner by now.
    if (TutorialLink::Installed() == this) {
        TutorialLink::Install(nullptr);
        // The room link is taken back only if it is still the one installed here; another one put
        // in its place stays.
        if (RoomTutorialLink::Installed() == &TutorialManagerRoomLink()) {
            RoomTutorialLink::Install(nullptr);
        }
    }
    if (engine::Engine* eng = engine::Engine::Current(); eng != nullptr && m_SceneUnloadedListener != 0) {
        eng->sceneUnloaded.Remove(m_SceneUnloadedListener);
    }
    m_SceneUnloadedListener = 0;
    // What follows belongs to the singleton as a whole. An instance that is not the owner must not
    // remove the guard and the check of the manager that is.
    if (!IsSingletonOwner()) {
        return;
    }
    DestroyOverlay();
    m_CRRun = false;
    TrellSaveDataManager::SetTutorialSaveGuard(nullptr);
    AssetDLManager::tutorialAllowsCheck = nullptr;
}

// Builds the four overlay parts for a chapter and looks up the components RunStep works with. A
// part whose template is missing is logged and its handles stay empty, so code using them has to
// test each one first.
void TutorialManager::CreateOverlay()
{
    // Leftovers are removed first, so a chapter that starts while another overlay exists does not
    // show two.
    DestroyOverlay();
    engine::Engine* eng = engine::Engine::Current();
    auto make = [&](const char* name) -> engine::SceneObject* {
        const std::string address = std::string("Tutorial/") + name;
        if (eng == nullptr || !eng->HasTemplate(address)) {
            engine::Log::Error("tutorial: no overlay template " + address);
            return nullptr;
        }
        return eng->Instantiate(address, &GetSceneObject().GetTransform());
    };
    m_RaycastFilterObject = make("TutorialRaycastFilter");
    m_FingerObject = make("FingerManager");
    m_WindowObject = make("TutorialUI_LayoutCenter Variant");
    m_ArrowObject = make("ArrowManager");
    if (m_RaycastFilterObject) {
        m_RaycastFilter = m_RaycastFilterObject->GetComponentInChildren<QX::ZLUI::UnmaskRaycastFilter>(true);
        m_RaycastFilterCanvasGroup = m_RaycastFilterObject->GetComponentInChildren<engine::ui::CanvasGroup>(true);
        m_RaycastFilterTouchButton = m_RaycastFilterObject->GetComponentInChildren<QX::ZLUI::TouchButton>(true);
    }
    if (m_FingerObject) {
        m_FingerTutorialTappoint = m_FingerObject->GetComponentInChildren<TutorialTappoint>(true);
    }
    if (m_WindowObject) {
        m_WindowTutorialWindow = m_WindowObject->GetComponentInChildren<TutorialWindow>(true);
        if (m_WindowTutorialWindow) {
            m_WindowObjectParent = &m_WindowTutorialWindow->GetSceneObject();
        }
    }
    if (m_ArrowObject) {
        m_ArrowTutorialArrow = m_ArrowObject->GetComponentInChildren<TutorialArrow>(true);
    }
}

// Safe to call with nothing built, since each handle is tested. It clears the component handles
// along with the objects, so the tests elsewhere see that the overlay is gone.
void TutorialManager::DestroyOverlay()
{
    // Loops over the addresses of the handles, because each one has to be emptied after its object
    // is destroyed.
    for (auto* o : {&m_RaycastFilterObject, &m_FingerObject, &m_WindowObject, &m_ArrowObject}) {
        if (*o) {
            engine::Destroy(o->Get());
        }
        *o = nullptr;
    }
    for (auto& holder : m_WindowHolders) {
        if (holder) {
            engine::Destroy(holder.Get());
        }
    }
    m_WindowHolders.clear();
    m_WindowObjectParent = nullptr;
    m_RaycastFilter = nullptr;
    m_RaycastFilterCanvasGroup = nullptr;
    m_RaycastFilterTouchButton = nullptr;
    m_FingerTutorialTappoint = nullptr;
    m_WindowTutorialWindow = nullptr;
    m_ArrowTutorialArrow = nullptr;
    m_FingerCanvas = nullptr;
}

// ChapterRoutine switches to TRUE at the start of each step and RunStep back to Normal once the
// step is ready. Without a filter the call does nothing.
void TutorialManager::SetFilterMode(Raycast mode)
{
    if (m_RaycastFilter) {
        m_RaycastFilter->m_Raycast = mode;
    }
}

void TutorialManager::Trace(const std::string& line) const
{
    if (Report) {
        Report(line);
    }
}
