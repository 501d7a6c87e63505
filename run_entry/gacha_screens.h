#pragma once
// The four screens of the post-run gacha, each a template the controller
// (GachaRoot) instantiates, sets up and destroys behind a white fade. They
// only present the outcome the controller has already written to the save.
// Every timer runs on scaled frame time.
//
// Sections:
//   1. GachaAppearance: the note count-down and the appearance.
//   2. GachaList: the boxes line up, flash, and the rings vanish.
//   3. GachaPieceGet: each item box's pieces, level-up and surplus.
//   4. GachaResult: the items won and the one more draw.
//   5. Templates and the scene.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

class GachaRoot;
struct ConnectionResponse;
namespace engine {
class Engine;
}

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

    float m_Appearance3DWaitSec = 3.0f;
    float m_AppearanceWaitNoteDisp = 1.0f;
    float m_AppearanceMoveSec = 3.0f;
    float m_AppearanceMovePointIntervalSec = 0.2f;
    float m_AppearanceMovePointSec = 0.5f;
    float m_AppearanceLastEffectSec = 0.5f;

    void Setup(GachaRoot* root, int32_t noteNum, std::function<void()> endFunc);
    // False once ended.
    bool DoSkip();
    Mode GetMode() const { return m_Mode; }
    // The count shown, cut toward zero.
    int32_t ShownNoteNum() const { return static_cast<int32_t>(m_NoteNumWork); }
    int32_t PointsShot() const { return m_PointsShot; }

protected:
    void OnUpdate() override;

private:
    void ShotPoint();
    void End();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_NoteNum = 0;
    float m_NoteNumWork = 0.0f;
    float m_NoteDecOnce = 0.0f;
    float m_WaitTimer = 0.0f;
    float m_AppearanceMovePointIntervalTimer = 0.0f;
    // Remaining flight time of each point in the air.
    std::vector<float> m_PointsInFlight;
    int32_t m_PointsShot = 0;
};

// ======================================================================
// 2. GachaList
// ======================================================================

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

    float m_FirstWaitSec = 0.1f;
    float m_AppearanceSec = 0.2f;
    float m_FlashSec = 1.5f;
    float m_RemoveSec = 1.0f;

    void Setup(GachaRoot* root, std::function<void()> endFunc);
    // True when it started the flash (Normal mode only).
    bool DoNext();
    bool DoSkip() { return false; }
    // A tap on the list during the line-up shows the remaining boxes at once.
    void Tap();
    Mode GetMode() const { return m_Mode; }
    int32_t ShownBoxNum() const { return m_Index; }

protected:
    void OnUpdate() override;

private:
    void SkipAppearance();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_Index = 0;
    float m_AppearanceTime = 0.0f;
    float m_FirstWaitTime = 0.0f;
    float m_FlashTime = 0.0f;
    float m_RemoveTime = 0.0f;
    bool m_Tapped = false;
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

    float m_RingIconScaleSec = 0.8f;
    float m_ChangeRingToIconEffectSec = 0.9f;
    float m_ChangeIconFlashEffectSec = 0.5f;
    float m_PieceNameSec = 0.3f;
    float m_PieceGetNumSec = 0.3f;
    float m_ItemNameSec = 3.0f;
    float m_3DZoomInSec = 0.5f;
    float m_ConvertCrystalSec = 3.0f;
    float m_ConvertCrystalMoveSec = 0.5f;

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

protected:
    void OnUpdate() override;

private:
    int32_t GetNextItemBox(int32_t startIdx) const;
    void SetupDatas();
    bool SetupNext();
    void StartRingZoomIn();
    void SkipStartShowItemName();
    void AfterItemName();
    void AfterComplete();
    void StartConvertThroughFade();
    void Finish();

    GachaRoot* m_Root = nullptr;
    std::function<void()> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_Index = -1;
    float m_WaitTimer = 0.0f;
    float m_Rate = 0.0f;
    bool m_Touched = false;
    bool m_RequestShowCompleteEnd = false;
    bool m_IsNowLevelUp = false;
    int32_t m_ToLevel = 0;
    int32_t m_OverPiece = 0;
    int32_t m_ShownHearts = 0;
    int32_t m_GetCrystalNum = 0;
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

    // Plays a rewarded video and answers (rewarded, error code) once it
    // ended. Without an ad service none is shown: (false, 4) at once.
    using VideoPlayer = std::function<void(std::function<void(bool, int)>)>;
    static inline VideoPlayer ShowVideo;

    int32_t m_OneMoreGachaCost = 1;

    void Setup(GachaRoot* root, std::function<void(const std::string&)> endFunc);
    // Normal mode: back to "Main" (true).
    bool DoNext();
    bool DoSkip() { return false; }
    // Not in the gacha tutorial and not used since the run ended.
    static bool CanDisplayOneMore();
    static int32_t GetOneMoreGachaNum();
    static int32_t GetUseAdMovie();
    // One more draw by ticket (Normal mode only); false when refused. The
    // Yes/No confirmation ("UIDialogUseGameItem") is not built yet: the
    // ticket is used at once.
    bool OnClickOneMoreGacha();
    // One more draw by video (Normal mode only); false when refused.
    bool OnClickVideo();

    Mode GetMode() const { return m_Mode; }
    int32_t GrantedCrystalNum() const { return m_NowGetCrytalNum; }
    // The footer's label.
    const std::string& FooterLabel() const { return m_FooterLabel; }
    // One icon per item box, named "RoomItem_<id>".
    const std::vector<std::string>& ItemIconNames() const { return m_ItemIconNames; }

protected:
    void OnUpdate() override;

private:
    void CheckVisibleFooter();
    void ChangeSceneOneMore();
    // What a spend for one more draw does when the server answers: saved and
    // on to the next draw, or back to the screen.
    std::function<void(const ConnectionResponse&)> OnOneMoreSpent();
    std::function<void(const ConnectionResponse&)> OnOneMoreRefused();

    GachaRoot* m_Root = nullptr;
    std::function<void(const std::string&)> m_EndFunc;
    Mode m_Mode = Mode::None;
    int32_t m_NowGetCrytalNum = 0;
    bool m_AdMovieShown = false;
    bool m_AdMovieResult = false;
    std::string m_FooterLabel;
    std::vector<std::string> m_ItemIconNames;
};

// ======================================================================
// 5. Templates and the scene
// ======================================================================

// Registers the four screen templates.
void RegisterGachaTemplates(engine::Engine& eng);
// The scene "Gacha": the controller at its root.
void BuildGachaScene();
