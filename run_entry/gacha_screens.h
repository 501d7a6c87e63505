#pragma once
// The four screens of the post-run gacha, each a template the controller
// (GachaRoot) instantiates, sets up and destroys behind a white fade. They
// only present the outcome the controller has already written to the save.
// Every timer runs on scaled frame time unless stated.
//
// Sections:
//   1. GachaAppearance: the note count-down and the appearance.
//   2. GachaList: the boxes line up, flash, and the rings vanish.
//   3. GachaPieceGet: each item box's pieces, level-up and surplus.
//   4. GachaResult: the items won and the one more draw.
//   5. Templates and the scene.
//
// Defined in gacha_screens.cpp (1-2 and the star), gacha_piece_get.cpp,
// gacha_result.cpp and gacha_templates.cpp.
//
// 3D scenes, effects, rings and boxes are stand-ins: objects named after
// what they show ("GachaAppearance3D_2", "Ring", ...), made and destroyed
// when the content's would be, so tests and the trace can see them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "ui/address_sprite.h"
#include "ui/dialog_base.h"
#include "ui/localize_text.h"

class GachaRoot;
class UIGameItemIcon;
class UIPieceMeter;
class UIRarityIconCtrl;
class UIRoomItemIcon;
class UIUnlockLevelIcon;
class VeskMessageVoiceWindow;
class VeskMessageWindow;
struct ConnectionResponse;
namespace QX::ZLUI {
class TouchButton;
}
struct RoomItemDataRow;
namespace engine {
class Animator;
class Engine;
} // namespace engine

// ======================================================================
// 1. GachaAppearance
// ======================================================================

class GachaAppearance : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Wait3D = 1,
        WaitNoteDisp = 2,
        MovePoint = 3,
        Normal = 4,
        MovePointWaitEnd = 5,
        LastEffect = 6,
        WaitTutorialFirst = 7,
        End = 8
    };

    static constexpr const char* NOTE_SCORE_MESSAGE_KEY = "UI_RUNGAME_RESULT_GET_NOTE_SCORE";

    float m_Appearance3DWaitSec = 3.0f;
    float m_AppearanceWaitNoteDisp = 1.0f;
    float m_AppearanceMoveSec = 3.0f;
    float m_AppearanceMovePointIntervalSec = 0.2f;
    float m_AppearanceMovePointSec = 0.5f;
    float m_AppearanceLastEffectSec = 0.5f;
    // Unscaled seconds before the tutorial takes a touch.
    float m_TutorialFirstSec = 1.0f;
    engine::Handle<engine::SceneObject> m_NoteDisp;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NoteNumText;

    void Setup(GachaRoot* root, int32_t noteNum, std::function<void()> endFunc);
    // False once ended.
    bool DoSkip();
    Mode GetMode() const { return m_Mode; }
    // The count shown, cut toward zero.
    int32_t ShownNoteNum() const { return static_cast<int32_t>(m_NoteNumWork); }
    int32_t PointsShot() const { return m_PointsShot; }
    // 1, 2 or 3: the 3D scene and last effect the draw's best rarity takes.
    static int32_t TemplateNoByRarity(int32_t maxRarity);

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Start3D();
    void ShotPoint();
    void SetNoteNumText(int32_t num);
    void End();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_NoteNum = 0;
    float m_NoteNumWork = 0.0f;
    float m_NoteDecOnce = 0.0f;
    float m_WaitTimer = 0.0f;
    float m_AppearanceMovePointIntervalTimer = 0.0f;
    int32_t m_MaxRarity = -1;
    // Remaining flight time of each point in the air.
    std::vector<float> m_PointsInFlight;
    int32_t m_PointsShot = 0;
    engine::Handle<engine::SceneObject> m_3DScene;
    engine::Handle<engine::SceneObject> m_LastEffect;
    engine::Handle<engine::SceneObject> m_BlastEffect;
};

// ======================================================================
// 2. GachaList
// ======================================================================

// The ring of an item box in the list: its visible parts and the effect that
// plays when the rings vanish.
class GachaRingIcon : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> m_MainObjects;
    engine::Handle<engine::SceneObject> m_RemoveEffectObject;

    void SetRemoveEffect(bool on);
    void SetDispMainObjects(bool on);
};

class GachaList : public engine::Component {
public:
    enum class Mode {
        None = 0,
        FirstWait = 1,
        Appearance = 2,
        SkipAppearance = 3,
        Flash = 4,
        RemoveRing = 5,
        Normal = 6,
        End = 7
    };

    // One box shown: its stand-in and, for an item box, its ring.
    struct Info {
        engine::Handle<engine::SceneObject> m_Box;
        bool m_IsCrystal = false;
        engine::Handle<GachaRingIcon> m_RingIcon;
    };

    float m_FirstWaitSec = 0.1f;
    float m_AppearanceSec = 0.2f;
    float m_FlashSec = 1.5f;
    float m_RemoveSec = 1.0f;
    // The list's own full-screen touch button: shown while the boxes line
    // up, its click is the player's tap on the list.
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;

    void Setup(GachaRoot* root, std::function<void()> endFunc);
    // True when it started the flash (Normal mode only).
    bool DoNext();
    bool DoSkip() { return false; }
    // A tap on the list during the line-up shows the remaining boxes at once
    // (not in the gacha tutorial).
    void Tap();
    Mode GetMode() const { return m_Mode; }
    int32_t ShownBoxNum() const { return m_Index; }
    const std::vector<Info>& Infos() const { return m_InfoList; }
    // "CrystalSmall", "CrystalLarge", "Ring" or "RingRare4".
    static const char* GetCrystalOrRingTemplate(int32_t itemType, int32_t rarity);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowBox(bool withCue);
    void SkipAppearance();
    void StartFlash();
    void RemoveRing();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_Index = 0;
    float m_AppearanceTime = 0.0f;
    float m_FirstWaitTime = 0.0f;
    float m_FlashTime = 0.0f;
    float m_RemoveTime = 0.0f;
    bool m_Tapped = false;
    std::vector<Info> m_InfoList;
};

// A rarity star with its own animation: hidden while it waits, then a
// zoom-in that settles into "Idle", when it reports its end once. No screen
// of the gacha drives it; its template is "GachaRarityStarWithAnim" (the
// animated object "AnimTop").
class GachaRarityStarWithAnim : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Wait = 1,
        Play = 2,
        End = 3
    };

    engine::Handle<engine::SceneObject> m_AnimTop;

    // Keeps the controller and the end callback, hides the star; Wait.
    void Setup(GachaRoot* root, std::function<void()> endFunc);
    // Shows it and plays "ZoomIn" from its start; Play.
    void StartAnim();
    // Shows it settled ("Idle") at once; End, without the end callback.
    void SetEnd();
    bool IsEnd() const { return m_Mode == Mode::End; }
    Mode GetMode() const { return m_Mode; }

protected:
    void OnUpdate() override;

private:
    engine::Animator* Anim() const;
    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
};

// ======================================================================
// 3. GachaPieceGet
// ======================================================================

class GachaPieceGet : public engine::Component {
public:
    enum class Mode {
        None = 0,
        RingZoomIn = 1,
        ChangeRingToIconEffect = 2,
        ChangeIconFlashEffect = 3,
        ShowPieceName = 4,
        ShowPieceGetNum = 5,
        ShowItemName = 6,
        ShowCompleteZoomIn = 7,
        ShowCompleteRotation = 8,
        ShowConvertCrystal = 9,
        WaitEndConvertCrystal = 10,
        WhiteOut = 11,
        End = 12
    };

    static constexpr const char* GACHA_PIECEGET_CRYSTAL_NUM_FORMAT_MESSAGE_KEY =
        "UI_OUTGAME_GACHA_GET_PIECE_CRYSTAL_NUM";
    static constexpr int32_t m_LevelMax = 3;

    float m_RingIconBeginScale = 6.0f;
    float m_RingIconScaleSec = 0.8f;
    float m_ChangeRingToIconEffectSec = 0.9f;
    float m_ChangeRingToIconOffSec = 0.65f;
    float m_ChangeIconFlashEffectSec = 0.5f;
    float m_PieceNameSec = 0.3f;
    float m_PieceGetNumSec = 0.3f;
    float m_ItemNameSec = 3.0f;
    engine::Vector3 m_3DStartPos{0.0f, 0.0f, -30.0f};
    engine::Vector3 m_3DEndPos{0.0f, 0.0f, -2.0f};
    float m_3DZoomInSec = 0.5f;
    float m_3DIncRotYSpeedSec = 3.0f;
    float m_3DRotY = 180.0f;
    float m_HeartTotalSec = 3.8f;
    float m_ConvertCrystalSec = 3.0f;
    float m_ConvertCrystalMoveIntervalSec = 0.2f;
    float m_ConvertCrystalMoveSec = 0.5f;

    // The screen's widgets (any may be absent).
    engine::Handle<engine::SceneObject> m_RingRoot;
    engine::Handle<engine::SceneObject> m_ItemIconRoot;
    engine::Handle<engine::SceneObject> m_NewMark;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PieceNameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PieceNumText;
    engine::Handle<UIPieceMeter> m_PieceMeter;
    engine::Handle<UIRarityIconCtrl> m_RarityStars;
    engine::Handle<UIUnlockLevelIcon> m_UnlockLevel;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemNameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CompleteMessage;
    engine::Handle<engine::SceneObject> m_CompleteNewMark;
    engine::Handle<UIRarityIconCtrl> m_CompleteStars;
    engine::Handle<VeskMessageWindow> m_MessageWindow;
    engine::Handle<VeskMessageVoiceWindow> m_VoiceWindow;
    engine::Handle<engine::SceneObject> m_ConvertCrystalArea;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CrystalNumText;
    engine::Handle<engine::SceneObject> m_HeartRoot;
    // The screen's own full-screen touch button: shown from each item's
    // ring zoom until its name display ends, its click is the player's
    // touch on the screen.
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;

    void Setup(GachaRoot* root, std::function<void()> endFunc);
    // In End the screen closes (true); in ShowCompleteRotation it asks the
    // level-up display to end.
    bool DoNext();
    // Ends the whole screen at once; false once ended. The outcome is already
    // in the save, the hearts of unshown level-ups included.
    bool DoSkip();
    void Tap() { m_Touched = true; }
    Mode GetMode() const { return m_Mode; }
    // The item box now shown (its index in the draw), -1 when none is left.
    int32_t CurrentBoxIndex() const { return m_Index; }
    // Hearts the shown level-ups have counted up so far.
    int32_t ShownHearts() const { return m_ShownHearts; }
    // The heart count-up or the rank-up dialog is under way.
    bool IsHeartProc() const { return m_IsNowHeartProc; }
    // The model address the latest level-up display asked for.
    const std::string& Requested3DAddress() const { return m_Requested3DAddress; }
    bool CanRotate() const { return m_CanRotate; }
    float Tilt() const { return m_3DRotX; }

    // Forward tilt of the 3D item by sub-category: floor and rug -45.
    static float GetRotXFromSubCategory(int32_t subCategory);
    // Room designs, walls and wall panels stand still; the rest turn.
    static bool CheckRotateSubCategory(int32_t subCategory);
    // 1, 2 or 3 by the item's rarity (show and complete effects).
    static int32_t EffectNoByRarity(int32_t rarity);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    int32_t GetNextItemBox(int32_t startIdx) const;
    void SetupDatas();
    bool SetupNext();
    void StartRingZoomIn();
    void ChangeRingToIcon();
    void ShowPieceAppearance();
    void SkipStartShowItemName();
    void AfterItemName();
    void StartShowComplete();
    void EndCompleteZoomIn();
    void EndHeartProc();
    void AfterComplete();
    void Load3DObjectWithExist(const RoomItemDataRow& row);
    void SetupShowConvertCrystal();
    void StartShowConvertCrystal();
    void StartConvertThroughFade();
    void ClearObjects();
    void HideAll();
    void SetCrystalNum(int32_t num);
    void Finish();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_Index = -1;
    int32_t m_Rarity = 0;
    float m_WaitTimer = 0.0f;
    float m_Rate = 0.0f;
    bool m_Touched = false;
    bool m_RequestShowCompleteEnd = false;
    bool m_IsNowLevelUp = false;
    bool m_IsNowHeartProc = false;
    int32_t m_ToLevel = 0;
    int32_t m_OverPiece = 0;
    int32_t m_ShownHearts = 0;
    int32_t m_GetCrystalNum = 0;
    float m_CrystalNumWork = 0.0f;
    float m_ConvertCrystalInc = 0.0f;
    float m_ConvertCrystalMoveTimer = 0.0f;
    std::vector<float> m_CrystalPointsInFlight;
    int32_t m_SubCategory = 0;
    bool m_CanRotate = false;
    float m_3DRotX = 0.0f;
    float m_3DRotYNow = 0.0f;
    std::string m_Requested3DAddress;
    QX::ZLUI::AddressSpriteLoad m_Load;
    engine::Handle<engine::SceneObject> m_Ring;
    engine::Handle<engine::SceneObject> m_RingEffect;
    engine::Handle<engine::SceneObject> m_FrameEffect;
    engine::Handle<engine::SceneObject> m_ConvertEffect;
};

// ======================================================================
// 4. GachaResult
// ======================================================================

class GachaResult : public engine::Component {
public:
    enum class Mode {
        None = 0,
        SendResult = 1,
        Normal = 2,
        WaitSendAdMovie = 3,
        SendAdMovieCount = 4,
        OneMoreGacha = 5,
        ShowDialog = 6,
        ChangeSceneOneMore = 7,
        ShowOverflowDialog = 8,
        End = 9
    };

    int32_t m_OneMoreGachaCost = 1;
    engine::Handle<engine::SceneObject> m_TicketIconRoot;
    // One more draw by a video: Idle while videos are left, else Disable.
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfoVideo;
    engine::Handle<engine::SceneObject> m_ListContent;
    engine::Handle<engine::SceneObject> m_NoPiecesArea;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CrystalNumText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemNameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_FooterText;

    void Setup(GachaRoot* root, std::function<void(const std::string&)> endFunc);
    // Normal mode: back to "Main" (true).
    bool DoNext();
    bool DoSkip() { return false; }
    // Not in the gacha tutorial and not used since the run ended.
    static bool CanDisplayOneMore();
    static int32_t GetOneMoreGachaNum();
    static int32_t GetUseAdMovie();
    // A click on the ticket icon (Normal mode, one more draw offered): the
    // "no ticket" notice, or the confirmation of the ticket's use; Yes
    // spends it and reloads the scene. False when the click is not taken.
    bool OnClickOneMoreGacha();
    // A click on the video button (Normal mode, videos left): the
    // "item over" notice when one more ticket would pass its cap, else the
    // video; a video that could not be shown is told to the player (the ad
    // front has asked for another by then). False when the click is not
    // taken.
    bool OnClickVideo();
    // A click on a listed icon: its cursor and the item's name.
    void OnItemClick(int32_t selectIndex);

    Mode GetMode() const { return m_Mode; }
    int32_t GrantedCrystalNum() const { return m_NowGetCrytalNum; }
    // The footer's label.
    const std::string& FooterLabel() const { return m_FooterLabel; }
    const std::string& VideoButtonLook() const { return m_VideoButtonLook; }
    // One icon per item box, named "RoomItem_<id>".
    std::vector<std::string> ItemIconNames() const;
    const std::vector<engine::Handle<UIRoomItemIcon>>& ItemIcons() const { return m_ItemIconList; }
    UIGameItemIcon* TicketIcon() const;
    // The listed icon selected last, -1 when none.
    int32_t SelectedIndex() const { return m_SelectIndex; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void CreateItemList();
    void CheckVisibleFooter();
    void SetupTicketIcon();
    bool OpenDialog(const std::string& templateName, std::vector<std::string> args, const std::string& title,
                    const std::string& message, std::function<void(bool yes)> closed);
    void SendUseOneMoreGacha();
    // Marks the one more draw as paid for (and writes the mark when
    // `writeNow`); false, with the write error shown, when that write failed.
    bool MarkOneMoreDraw(bool writeNow);
    // The save could not be written: the player is told, the result stays.
    void ShowWriteError();
    void ChangeSceneOneMore();
    // What a spend for one more draw does when the server answers: saved and
    // on to the next draw, or back to the screen.
    // `localTicket`: the ticket was taken in memory and this callback's save
    // writes it with the draw's mark; `heldBefore` is the count before.
    std::function<void(const ConnectionResponse&)> OnOneMoreSpent(bool byVideo, bool localTicket, int32_t heldBefore);
    // `markWritten`: the mark was written before the cloud call and the
    // taking back is written too.
    std::function<void(const ConnectionResponse&)> OnOneMoreRefused(bool markWritten);

    GachaRoot* m_Root = nullptr;
    std::function<void(const std::string&)> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_NowGetCrytalNum = 0;
    int32_t m_UseAdMovieNum = 0;
    bool m_AdMovieShown = false;
    bool m_AdMovieResult = false;
    // The video could not be shown at all (not a video closed early).
    bool m_AdMovieRefused = false;
    int32_t m_SelectIndex = -1;
    std::string m_FooterLabel;
    std::string m_VideoButtonLook;
    std::vector<engine::Handle<UIRoomItemIcon>> m_ItemIconList;
    std::vector<int32_t> m_ItemIconIds;
    engine::Handle<UIGameItemIcon> m_TicketIcon;
};

// ======================================================================
// 5. Templates and the scene
// ======================================================================

// The scene's own buttons on "GachaRoot/Canvas": the full-screen touch area
// "AnyTouch", and "UISafeAnchorBottom/GachaButtonNext" and
// "GachaButtonSkip". Each is shown while the controller takes it and hands
// its click to the controller; the points the first gacha's tutorial chapter
// puts its arrows and windows at sit beside them.
class GachaButtons : public engine::Component {
public:
    engine::Handle<engine::SceneObject> m_AnyTouch;
    engine::Handle<engine::SceneObject> m_Next;
    engine::Handle<engine::SceneObject> m_Skip;

protected:
    void OnUpdate() override;
};

// Registers the four screen templates and the result's dialogs.
void RegisterGachaTemplates(engine::Engine& eng);
// The scene "Gacha": the controller at its root with its buttons.
void BuildGachaScene();
