#pragma once
// The post-run gacha's controller: the component at the root of the scene
// "Gacha". It turns the run's notes into boxes, draws every box from the
// course's line-up, works out pieces, level-ups and crystals, and writes the
// whole outcome to the main save in one step right after the draw, before
// anything is shown. The screens then present that applied outcome.
//
// Sections:
//   1. Draw records (boxes, item piece states, one box's effect).
//   2. The applied outcome (what went into the save).
//   3. GachaRoot: the draw, the save step, the modes and the white fade,
//      and what the screens ask of it (sounds, 3D objects, icons, buttons,
//      tutorial reports).
//
// Why the save comes first: the player has paid for the run before the gacha
// opens, and a presentation takes a minute; a crash in between must lose
// nothing. The main save's gameData carries the serial of the last applied
// draw, so a draw is written exactly once and the result screen never writes
// it again. The hearts of every level-up are part of the same write, so
// skipping the piece-get screen keeps them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "master/util_calc_rate.h"
#include "platform/engine/component.h"

struct GachaDataRow;
struct RoomItemDataRow;
class UIRoomItemIcon;
namespace QX::ZLAudio {
class AudioCueSource;
}

// ======================================================================
// 1. Draw records
// ======================================================================

class GachaRoot : public engine::Component {
public:
    enum class ItemType {
        CrystalSmall = 0,
        CrystalLarge = 1,
        Item = 2
    };

    struct BoxInfo {
        ItemType m_ItemType = ItemType::CrystalSmall;
        std::string m_ItemName;
        int32_t m_ItemId = 0;
        int32_t m_RareLevel = 0;
        int32_t m_PartsNum = 0;
        int32_t m_Index = 0;
        int32_t m_GachaDataID = 0;
    };

    struct ItemData {
        int32_t m_ItemId = 0;
        int32_t m_Rarity = 0;
        int32_t m_PieceNow = 0;
        int32_t m_PieceNeed = 10;
        std::string m_ItemName;
        int32_t m_OrgPieceNow = 0;
        int32_t m_LocalPieceNow = 0;

        // Advances the pieces held, never past the top level; the save's share
        // never passes it either.
        void AddPieceNow(int32_t add);
    };

    struct CalcPieceResult {
        BoxInfo m_BoxInfo;
        ItemData m_ItemData;
        int32_t m_OverPiece = 0;
        int32_t m_FromLevel = 0;
        int32_t m_ToLevel = 0;
        bool m_IsNowLevelUp = false;
        int32_t m_ToTotalPiece = 0;
        int32_t m_FromPiece = 0;
        int32_t m_ToPiece = 0;
        int32_t m_UnlockLevel = 0;
    };

    // ======================================================================
    // 2. The applied outcome
    // ======================================================================

    // One level-up of the draw and the hearts it brought.
    struct LevelUp {
        int32_t m_BoxIndex = 0;
        int32_t m_ItemId = 0;
        int32_t m_ToLevel = 0;
        int32_t m_AddExp = 0;
        int32_t m_RankBefore = 0;
        int32_t m_RankAfter = 0;
    };

    struct AppliedOutcome {
        // The serial the save's marker holds for this draw; 0 when the draw
        // could not be written (no main save record).
        int64_t m_DrawSerial = 0;
        // The write did not fail: it reached the file, or the first-time
        // tutorial held it back (m_HeldBack). When it failed, the record is
        // as before the draw: the draw is still owed and is not presented.
        bool m_Saved = false;
        bool m_HeldBack = false;
        int32_t m_GrantedCrystalNum = 0;
        bool m_IsOverflowCrystal = false;
        int64_t m_HeartBefore = 0;
        int64_t m_HeartAfter = 0;
        std::vector<LevelUp> m_LevelUps;
        // The analytics event's lists, in step: the crystal first.
        std::vector<int32_t> m_KPIItemIDTbl;
        std::vector<int32_t> m_KPIItemNumTbl;
    };

    enum class Mode {
        FirstFade = 0,
        WhiteOut = 1,
        WhiteIn = 2,
        GachaList = 3,
        GachaAppearance = 4,
        GachaPieceGet = 5,
        GachaResult = 6,
        End = 7,
        // The draw's write failed: its notice is up, nothing is drawn.
        WriteError = 8
    };

    enum class TutorialStep {
        Unknown = 0,
        First = 1,
        FirstAnyTouched = 2,
        ListDispEnd = 3,
        ResultStart = 4,
        End = 5
    };

    static constexpr int32_t LevelMax = 3;
    static constexpr const char* SE_SHEET = "Out_Gacha_SE";
    static constexpr const char* VOICE_SHEET = "JA_Voice_Vesk_Gacha";

    // ======================================================================
    // 3. GachaRoot
    // ======================================================================

    // The one-more draw has been used since the run ended.
    static inline bool DoneOnceOneMore = false;

    // Test settings a developer tool may set; the draw reads none of them.
    static inline bool GlobalUseDebugNote = false;
    static inline int GlobalDebugNoteNum = 0;
    static inline int GlobalUseDebugCourseID = 0;
    static inline int GlobalFirstGetRewardID = 0;
    static inline bool GlobalDebugRare4 = false;
    static inline bool GlobalDebugPiece9 = false;
    static inline bool GlobalDebugPiece19 = false;
    static inline bool GlobalDebugPiece29 = false;
    static inline bool GlobalDebugPiece30 = false;

    // Called with the name of each step the scene reaches ("Drawn" once the
    // outcome is in the save, then each mode's name as it is entered). Tests
    // end the process there to check what a fresh start finds.
    static inline std::function<void(std::string_view)> StepHook;

    // A line for the trace, through StepHook as the step "Note <line>".
    static void Note(const std::string& line);

    // The controller of the gacha scene now loaded, null when none is.
    static GachaRoot* Current() { return s_Current.Get(); }

    // Scene settings.
    float m_WhiteFadeSec = 0.25f;
    std::string m_BGMCue = "BGM_Gacha";
    std::string m_BGMSheet = "BGM_Gacha";
    // Cue pairs: the first for a rarity up to 3, the second for rarity 4.
    std::string m_CueGoalEffectBlight_3 = "Menu_SE_Gacha_GoalEffect_Blight";
    std::string m_CueGoalEffectBlight_4 = "Menu_SE_Gacha_GoalEffect_Blight";
    std::string m_CueGoalEffectMax_3 = "Menu_SE_Gacha_GoalEffect_MAX";
    std::string m_CueGoalEffectMax_4 = "Menu_SE_Gacha_GoalEffect_MAX";
    std::string m_CueLightScatter_3 = "Menu_SE_Gacha_Light_Scatter";
    std::string m_CueLightScatter_4 = "Menu_SE_Gacha_Light_Scatter";
    std::string m_CueWhiteOut1_3 = "Menu_SE_Gacha_WhiteOut_1";
    std::string m_CueWhiteOut1_4 = "Menu_SE_Gacha_WhiteOut_1";
    std::string m_CueStarPop3 = "Menu_SE_Gacha_Star_Pop";
    std::string m_CueStarPop4 = "Menu_SE_Gacha_Star_Pop";
    std::string m_CueLightTurn3 = "Menu_SE_Gacha_Light_Turn";
    std::string m_CueLightTurn4 = "Menu_SE_Gacha_Light_Turn";
    // The dialog templates the screens open, registered while the scene runs.
    std::vector<std::string> m_AddTemplates = {"UIDialogUseGameItem", "UIDialogGameItemNothing",
                                               "UIDialogTrellNormalOK", "UIDialogRankUp"};
    int32_t m_CrystalSmallGetNum = 1;
    int32_t m_CrystalLargeGetNum = 5;

    // Draw results.
    int32_t m_BoxNum = 0;
    std::vector<BoxInfo> m_BoxInfoList;
    int32_t m_CrystalNum = 0;
    std::vector<ItemData> m_ItemDataList;
    std::vector<BoxInfo> m_ResultRoomOrPieceItemList;
    std::vector<ItemData> m_ResultItemDataList;
    int32_t m_ResultCrystalNum = 0;
    int32_t m_MaxRarity = 3;
    bool m_IsGetGachaDatas = false;
    AppliedOutcome m_Applied;
    // The draw's save is written even while the tutorial holds saves back:
    // the start's draw of one paid for, whose charge is in the cloud.
    bool m_SavePastTheTutorialHold = false;

    // The boxes a number of notes gives: 1 below 100, else one per 100.
    static int32_t CalcNoteToBoxNum(int32_t notesNum);
    // What one box of `box.m_PartsNum` pieces does to an item in `itemData`.
    static CalcPieceResult CalcGetPiece(const BoxInfo& box, const ItemData& itemData);

    // The draw, once: boxes, piece states and crystals, then the save step.
    void GetGachaDatas();
    void MakeGachaDatas();
    // Writes the draw to the main save (each box's pieces through
    // TrellSaveDataManager::GrantRoomItemPieces with its surplus crystals and
    // the hearts of the level reached, the crystal boxes within the cap, the
    // applied marker), saves once and sends the one analytics event.
    void ApplyDrawToSave();
    // The serial of the last draw the main save holds as applied.
    static int64_t SavedDrawSerial();

    // A draw paid for and not drawn yet, as the main save holds it.
    // The cloud charge that pays for a draw: its request id (empty once it
    // is known to have landed), the power and the items it takes.
    struct PendingCharge {
        std::string m_RequestId;
        int32_t m_Power = 0;
        std::vector<int32_t> m_Items;
        // Given up after a failure: only asked after, never sent whole.
        bool m_GivenUp = false;
    };
    struct PendingDraw {
        int64_t m_Serial = 0;
        int32_t m_CourseId = 0;
        int32_t m_NotesNum = 0;
        PendingCharge m_Charge;
    };
    // The draw the save waits for: its serial is past the applied one.
    static std::optional<PendingDraw> SavedPendingDraw();
    // Marks the next draw as paid for, with its course and notes and the
    // charge that pays for it, in the main record (memory only: the spend's
    // own save writes it before the charge is sent). False while the main
    // record is absent.
    static bool SetPendingDraw(int32_t courseId, int32_t notesNum, PendingCharge charge);
    // A draw whose spend is local (a ticket): no charge to settle.
    static bool SetPendingDraw(int32_t courseId, int32_t notesNum);
    // The charge landed (memory only): the mark keeps the draw, not the id.
    static void SetPendingChargeLanded();
    // The player gave a failed charge up (memory only): its answer may have
    // been lost, so the mark stays, and settling it only asks the cloud
    // whether it landed (the draw then) and never charges.
    static void SetPendingChargeGivenUp();
    // Takes the mark back (memory only), after a spend that did not happen.
    static void ClearPendingDraw();
    // How a start settled the charge of a pending draw.
    enum class ChargeSettled {
        // No draw waits on a charge whose answer is unknown.
        None,
        // The charge landed (before or now): the mark keeps the draw, saved.
        Landed,
        // It never landed and cannot be paid now: the mark is taken back, saved.
        Dropped,
        // The cloud did not answer: the mark stays for the next start.
        Unanswered,
    };
    // At start, once the cloud account is logged in: a draw whose charge
    // was sent without its answer being heard (the app ended) has the charge
    // sent again with the same request id, which the cloud applies once.
    static engine::Task<ChargeSettled> SettlePendingCharge();
    // At start: a draw the save holds as paid for and not drawn (the app
    // ended between the spend and the draw) is drawn now, from the course
    // and notes kept with the spend, and written as one draw (also while
    // the tutorial holds saves back: what the cloud was charged and what it
    // bought go to the file together); the outcome is handed to `report`.
    // False when none waited, its charge is not settled yet
    // (SettlePendingCharge), the master data is not ready (it waits for the
    // next start then) or the draw's write failed (the file keeps the mark).
    static bool CompletePendingDraw(const std::function<void(const GachaRoot&)>& report = nullptr);
    // This draw's outcome is in the save (the marker holds its serial).
    bool IsDrawApplied() const;
    int32_t GetMostRarityLevel() const;

    // The line-up of the course in SceneToRun; empty when it has none.
    std::vector<GachaDataRow> GetGachaDataList() const;
    ItemData* GetItemData(int32_t itemId);
    ItemData* GetResultItemData(int32_t itemId);

    // Item lookups by room item or piece id.
    static std::string GetItemName(int32_t itemId);
    static int32_t GetItemRarity(int32_t itemId);
    static int32_t GetItemNeedPiece(int32_t itemId);
    static int32_t GetPieceNum(int32_t itemId);
    static bool IsPieceItem(int32_t itemId);
    bool IsNewIcon(int32_t itemId) const;
    void EntryNewIcon(int32_t itemId) { m_NewIconHash.insert(itemId); }
    int32_t CrystalMax();

    // Modes and the white fade.
    Mode GetMode() const { return m_Mode; }
    float WhiteFadeRate() const { return m_WhiteFadeRate; }
    bool IsWhiteFadeShown() const { return m_WhiteFadeShown; }
    // With `useDefaultSE` the white-out cue of the draw's rarity plays on
    // the fade source.
    void StartWhiteOut(std::function<void()> funcOut, std::function<void()> funcEnd, bool useDefaultSE = true);
    // The player's buttons: a click on a shown button sets its request for
    // this frame; a hidden button takes no touch.
    void RequestNext()
    {
        if (m_NextShown)
            m_RequestNextButton = true;
    }
    void RequestSkip()
    {
        if (m_SkipShown)
            m_RequestSkipButton = true;
    }
    // A touch on the full-screen area; taken only while it is touchable.
    void RequestAnyTouch()
    {
        if (m_AnyTouchRaycast)
            m_RequstAnyTouch = true;
    }
    bool IsAnyTouch() const { return m_RequstAnyTouch; }
    void ClearAnyTouch() { m_RequstAnyTouch = false; }
    bool IsSkipShown() const { return m_SkipShown; }
    bool IsNextShown() const { return m_NextShown; }
    // Skip shows only when asked and the gacha tutorial is not running.
    void SetTouchButtonSkip(bool on) { m_SkipShown = on && !IsTutorial(); }
    void SetTouchButtonNext(bool on) { m_NextShown = on; }
    void SetAnyTouchRaycast(bool on) { m_AnyTouchRaycast = on; }
    bool IsAnyTouchRaycast() const { return m_AnyTouchRaycast; }
    // The screen now showing (null in between) and its object's name.
    engine::SceneObject* CurrentScreen() const { return m_Screen.Get(); }
    std::string CurrentScreenName() const;

    // Sounds. Game effects play on the effect source, forced; the fade, loop
    // and environment sources are not forced. A stop with an empty name
    // stops whatever the source plays.
    void PlayGameSE(const std::string& cue, const std::string& sheet = SE_SHEET);
    void PlayFadeSE(const std::string& cue, const std::string& sheet = SE_SHEET);
    void PlayLoopSE(const std::string& cue, const std::string& sheet = SE_SHEET);
    void PlayEnvSE(const std::string& cue, const std::string& sheet = SE_SHEET);
    void StopGameSE(const std::string& name = {});
    void StopFadeSE(const std::string& name = {});
    void StopLoopSE(const std::string& name = {});
    void StopEnvSE(const std::string& name = {});
    // A voice through the audio front end, forced.
    static void PlayVoice(const std::string& cue, const std::string& sheet = VOICE_SHEET);
    void PlayBGM();
    static void StopBGM();
    const std::string& CueWhiteOut1() const { return m_MaxRarity < 4 ? m_CueWhiteOut1_3 : m_CueWhiteOut1_4; }
    const std::string& CueGoalEffectBlight() const
    {
        return m_MaxRarity < 4 ? m_CueGoalEffectBlight_3 : m_CueGoalEffectBlight_4;
    }
    const std::string& CueGoalEffectMax() const
    {
        return m_MaxRarity < 4 ? m_CueGoalEffectMax_3 : m_CueGoalEffectMax_4;
    }
    const std::string& CueLightScatter() const { return m_MaxRarity < 4 ? m_CueLightScatter_3 : m_CueLightScatter_4; }
    const std::string& GetCueStarPop(int32_t rarity) const { return rarity < 4 ? m_CueStarPop3 : m_CueStarPop4; }
    const std::string& GetCueLightTurn(int32_t rarity) const { return rarity < 4 ? m_CueLightTurn3 : m_CueLightTurn4; }

    // 3D objects: stand-ins named after what they show, under the scene's
    // 3D roots. The piece-get screen's model is the current 3D object; each
    // effect made through these is the current effect object.
    engine::SceneObject* GachaAppearance3DTop() const { return m_Appearance3DTop.Get(); }
    engine::SceneObject* GetPieceGet3DTransform() const { return m_PieceGet3DTop.Get(); }
    engine::SceneObject* GetPieceGet3DObjectTransform() const { return m_PieceGet3DObjectTop.Get(); }
    engine::SceneObject* Effect3DTop() const { return m_Effect3DTop.Get(); }
    engine::SceneObject* CreatePieceGet3DObject(const std::string& model, float scale, float y);
    void DeletePieceGet3DObject();
    engine::SceneObject* CreatePieceEffect3DObject(const std::string& effect);
    engine::SceneObject* CreatePieceCompleteEffect3DObject(const std::string& effect);
    void DeletePieceEffect3D();
    engine::SceneObject* PieceGet3DObject() const { return m_3DObject.Get(); }
    engine::SceneObject* PieceEffect3DObject() const { return m_EffectObject.Get(); }

    // The room-item icon of an item under `parent`: set up from its row, no
    // click, untouchable, without stars, shown as a piece. Null without a
    // row or a template.
    static UIRoomItemIcon* GetItemIcon(int32_t itemId, int32_t num, engine::SceneObject& parent);
    static const RoomItemDataRow* GetRoomItemData(int32_t itemId);

    // The gacha tutorial runs: the save has not yet the chapter done that
    // follows the first gacha.
    static bool IsTutorial();
    // Stores the step and reports it: First begins the first gacha's chapter
    // when it is not done; ResultStart saves that chapter done.
    void SendTutorial(TutorialStep step);
    TutorialStep GetTutorialStep() const { return m_TutorialStep; }
    // Every step reported in this scene, in order.
    const std::vector<TutorialStep>& TutorialSteps() const { return m_TutorialSteps; }

    // Where the result screen goes: "Main", or "JumpScene" for one more
    // draw. Set by the scene change it asks for.
    static inline std::string LastRequestedScene;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void SetMode(Mode mode);
    void UpdateWhiteFade(float dt);
    void StartAppearance();
    void StartGachaList();
    void StartPieceGet();
    void StartResult();
    void EndResult(const std::string& nextScene);
    void ShowDrawWriteError();
    void DestroyScreen();

    static inline engine::Handle<GachaRoot> s_Current;
    Mode m_Mode = Mode::FirstFade;
    bool m_RequstAnyTouch = false;
    bool m_RequestRateButton = false;
    bool m_RequestSkipButton = false;
    bool m_RequestNextButton = false;
    bool m_SkipShown = false;
    bool m_NextShown = false;
    bool m_AnyTouchRaycast = false;
    float m_WhiteFadeRate = 0.0f;
    float m_WhiteFadeSpeed = 4.0f;
    bool m_WhiteFadeShown = false;
    std::function<void()> m_WhiteFadeOut;
    std::function<void()> m_WhiteFadeEnd;
    int32_t m_CrystalMax = -1;
    std::unordered_set<int32_t> m_NewIconHash;
    std::shared_ptr<UtilCalcRate::InfoList> m_RandomNormalList;
    std::shared_ptr<UtilCalcRate::InfoList> m_RandomSpecialList;
    UtilCalcRate m_NormalCalcRate;
    UtilCalcRate m_SpecialCalcRate;
    engine::Handle<engine::SceneObject> m_Screen;
    engine::Handle<engine::SceneObject> m_Appearance3DTop;
    engine::Handle<engine::SceneObject> m_PieceGet3DTop;
    engine::Handle<engine::SceneObject> m_PieceGet3DObjectTop;
    engine::Handle<engine::SceneObject> m_Effect3DTop;
    engine::Handle<engine::SceneObject> m_3DObject;
    engine::Handle<engine::SceneObject> m_EffectObject;
    engine::Handle<QX::ZLAudio::AudioCueSource> m_SoundEnv;
    engine::Handle<QX::ZLAudio::AudioCueSource> m_SoundEffect;
    engine::Handle<QX::ZLAudio::AudioCueSource> m_SoundFade;
    engine::Handle<QX::ZLAudio::AudioCueSource> m_SoundLoop;
    std::vector<std::string> m_RegisteredTemplates;
    TutorialStep m_TutorialStep = TutorialStep::Unknown;
    std::vector<TutorialStep> m_TutorialSteps;

    friend class GachaAppearance;
    friend class GachaList;
    friend class GachaPieceGet;
    friend class GachaResult;
};
