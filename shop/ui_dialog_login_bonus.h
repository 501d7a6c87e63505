#pragma once
// The login bonus dialog "UIDialogLoginBonusY": the calendar of the event
// held now, one cell per day with its item and count, a stamp on every day
// received, a top frame with today's item and then tomorrow's (or the
// completion notice), and a line spoken by the artist.
//
// It grants nothing and writes nothing: the login chain reserved the day on
// the cloud and put it into the save before the home screen opened this.
// Two ways to run: after a receive (no string argument): today's stamp
// falls, today's item shows in the top frame, the presentation-only item-get
// chain runs, then the top frame turns to tomorrow or to the completion; the
// menu's view ([0] "10", state Menu): the same end picture at once, without
// sounds or the item-get chain. A release of a touch anywhere hurries the
// stamp and the top frame (no pauses, no sounds, animations at their end).
//
// The engine stand-in has no authored animations for the stamp and the top
// frame: each of their animations lasts a fixed time here (StampSec,
// FrameInSec, FrameOutSec), 0 while hurried.
//
// The OK button ("Frame/Layout/UIDialogButtonOK") is hidden, its disabled
// picture shown, until the run enables it; an event that ended between the
// receive and this dialog, or a held event without a received day, shows an
// empty calendar with OK enabled at once.
//
// Sections:
//   1. The cell classes
//   2. UIDialogLoginBonusY
//   3. Templates
#include <memory>
#include <string>
#include <vector>

#include "cloud/content_records.h"
#include "platform/engine/engine.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/localize_text.h"

// ---------------------------------------------------------------------------
// 1. The cell classes (they only hold their parts)
// ---------------------------------------------------------------------------

class LoginBonusMass : public engine::Component {
public:
    enum class EnableGenre {
        None = 0,
        GameItem = 1,
        RoomItem = 2
    };
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DateText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemCountText;
    engine::Handle<engine::SceneObject> m_GameItemIcon;
    engine::Handle<engine::SceneObject> m_RoomItemIconSquare;
    engine::Handle<UIItemIcon> m_GameItemUIItemIcon;
    engine::Handle<UIItemIcon> m_RoomItemUIItemIcon;
    engine::Handle<engine::SceneObject> m_Next;
    EnableGenre m_State = EnableGenre::None;
};

class LoginBonusStamp : public engine::Component {
public:
    // The cell the stamp marks.
    engine::Handle<engine::SceneObject> m_Mass;
    bool m_Animated = false;
};

class LoginBonusTopFrame : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DayText;
    engine::Handle<engine::SceneObject> m_TopFrameObj;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemNumText;
    engine::Handle<engine::SceneObject> m_RoomItemIconObj;
    engine::Handle<UIItemIcon> m_RoomItemIcon;
    engine::Handle<engine::SceneObject> m_GameItemIconObj;
    engine::Handle<UIItemIcon> m_GameItemIcon;
    engine::Handle<engine::SceneObject> m_CompleteTopObj;
};

// ---------------------------------------------------------------------------
// 2. UIDialogLoginBonusY
// ---------------------------------------------------------------------------

class UIDialogLoginBonusY : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class State {
        None = 0,
        Initialize = 1,
        Initialized = 2,
        Stamp = 3,
        TopIconItemEnable = 4,
        ItemGetDialog = 5,
        TopIconItemDisable = 6,
        TopIconItemTomorrow = 7,
        TopIconItemDisableComplete = 8,
        TopIconItemCompleteEnable = 9,
        Menu = 10,
        OKButtonWait = 11,
        End = 12
    };
    static constexpr const char* PERIOD_MESSAGE_KEY = "UI_OUTGAME_LOGIN_BONUS_PERIODOFHOLDING_TEXT";
    static constexpr const char* DATES_MESSAGE_KEY = "UI_OUTGAME_LOGIN_BONUS_DATES_TEXT";
    static constexpr const char* TOMORROW_DAY_KEY = "UI_OUTGAME_LOGIN_BONUS_02";
    static constexpr const char* COMPLETE_DAY_KEY = "UI_OUTGAME_LOGIN_BONUS_03";
    // Followed by "0" and a number from 1 to 3.
    static constexpr const char* TOMORROW_LINE_FORMAT = "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TOMORROW_";
    static constexpr const char* COMPLETE_LINE_KEY = "UI_OUTGAME_MESSAGE_LOGIN_BONUS_COMPLETE";
    static constexpr int Row = 4;

    // Template settings.
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DateText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CharacterText;
    engine::Handle<engine::SceneObject> m_ScrollContent;
    std::string m_RareBonusMass = "LoginBonusMassRare";
    std::string m_NormalBonusMass = "LoginBonusMassNormal";
    engine::Handle<LoginBonusTopFrame> m_TopFrame;
    std::string m_StampObj = "LoginBonusStamp";
    engine::Handle<engine::SceneObject> m_ViewportStampObj;
    engine::Handle<engine::SceneObject> m_OKButtonDisableImage;
    std::string m_SEStampSheet = "MenuCommon_SE";
    std::string m_SEStamp = "Menu_SE_Stamp";
    std::string m_SETopShow = "Menu_SE_Get";
    std::string m_SEComplete = "Menu_SE_Achievement";
    float m_DelaySeconds = 0.2f;
    float m_CellHeight = 180.0f;
    float m_CellWidth = 260.0f;
    // The stand-in animation lengths (seconds of unscaled time).
    float m_StampSec = 0.5f;
    float m_FrameInSec = 0.3f;
    float m_FrameOutSec = 0.3f;

    void SetParams(std::shared_ptr<DialogParams> params) override;

    State GetState() const { return m_State; }
    State ReserveState() const { return m_ReserveState; }
    int CurrentIndex() const { return m_CurrentIndex; }
    bool IsLastDay() const { return m_isLastDay; }
    bool IsHurrying() const { return m_IsAnyTouchUp; }
    bool IsOKButtonEnabled() const { return m_OKEnabled; }
    const std::string& TitleText() const { return m_TitleText; }
    const std::vector<engine::Handle<engine::SceneObject>>& Masses() const { return m_Mass; }
    // Stamps in the order they were placed; each knows its cell.
    const std::vector<engine::Handle<LoginBonusStamp>>& Stamps() const { return m_Stamps; }
    int SoundsPlayed() const { return m_SoundsPlayed; }
    float ContentOffsetY() const { return m_ContentOffsetY; }
    // The title of the event for a language: that key, else key 0, else "".
    static std::string TitleFor(const LoginBonustData::Data& event, int languageIndex);

protected:
    void OnUpdate() override;
    void UpdateSelect() override;
    void OpenAnimEnd() override;
    void OnDestroy() override;

private:
    void Setup();
    void StartRun();
    void Step();
    void Enter(State next, bool pause);
    void PlaceStamp(int index, bool animated);
    void ShowTopItem(int index);
    void ShowTomorrow(bool withLine, bool sound);
    void ShowComplete(bool sound);
    void EnableOKButton();
    void PlaySE(const std::string& cue);
    void FollowCells();
    void Hurry();
    float Len(float sec) const { return m_IsAnyTouchUp ? 0.0f : sec; }

    State m_State = State::None;
    State m_ReserveState = State::None;
    bool m_Running = false;
    bool m_Opened = false;
    // Before each step: the pause, then the step's own animation time.
    float m_Wait = 0.0f;
    bool m_Waiting = false;
    bool m_StepStarted = false;
    bool m_ItemGetOpen = false;
    LoginBonustData::Data m_LoginBonusData;
    bool m_HasEvent = false;
    std::vector<engine::Handle<engine::SceneObject>> m_Mass;
    std::vector<LoginBonustData::ItemData> m_Days;
    int m_CurrentIndex = -1;
    bool m_isLastDay = false;
    int m_ItemGenre = -1;
    std::vector<engine::Handle<LoginBonusStamp>> m_Stamps;
    bool m_IsAnyTouchUp = false;
    float m_DelaySecondTemp = 0.0f;
    bool m_OKEnabled = false;
    std::string m_TitleText;
    int m_SoundsPlayed = 0;
    float m_ContentOffsetY = 0.0f;
};

// ---------------------------------------------------------------------------
// 3. Templates
// ---------------------------------------------------------------------------

// "UIDialogLoginBonusY", its cells "LoginBonusMassRare" and
// "LoginBonusMassNormal" and "LoginBonusStamp".
void RegisterLoginBonusTemplates(engine::Engine& eng);
