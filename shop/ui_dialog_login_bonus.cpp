/*
 * Runs the login bonus calendar as a state machine stepped once per frame. SetParams copies the
 * held event and builds the cells and the earlier stamps; the run starts there when a state was
 * reserved, otherwise when the opening animation ends. Each frame OnUpdate reads touch releases,
 * moves the stamps to their cells and lets Step carry one state through its pause, its action and
 * its animation time, after which Enter sets the next. m_CurrentIndex, today's place counted from
 * 0 or -1 without a received day, links the day list, the cells and the top frame. The cells and
 * stamps are instantiated by name, so RegisterLoginBonusTemplates has to run before the dialog
 * opens.
 */
#include "shop/ui_dialog_login_bonus.h"

#include <cstdio>

#include "cloud/connection.h"
#include "cloud/login_bonus.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "core/input_touch_manager.h"
#include "core/text_reading.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "platform/ui/rect_transform.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using QX::ZLDialog::UIDialogManager;

namespace {

using Genre = Const::Genre;

// Takes an empty handle without complaint, so callers pass optional parts of the template without
// a check of their own.
void LoginBonusShow(const engine::Handle<SceneObject>& o, bool shown)
{
    if (o) {
        o->SetActive(shown);
    }
}

// Both room genres share the rare cell, the room icon and the room item count; the callers rely on
// this one test to keep those choices in step.
bool LoginBonusIsRoom(int genre) { return genre == Genre::ROOM_ITEM || genre == Genre::ROOM_ITEM_PIECE; }

// The tomorrow line's pick: a sequence of its own, seeded from the run's
// seed, so a calendar shown or not never shifts the shared draws (runs,
// gacha) of a seeded run.
os::Rng& LoginBonusLineRng()
{
    // Built at the first call, so the seed current at the first tomorrow line counts for the rest
    // of the process; a later change of the shared seed does not restart this sequence.
    static os::Rng rng(os::Random::CurrentSeed() ^ 0x6c6f67696e626f6eULL);
    return rng;
}

} // namespace

// ---- 2. UIDialogLoginBonusY --------------------------------------------------------------

std::string UIDialogLoginBonusY::TitleFor(const LoginBonustData::Data& event, int languageIndex)
{
    if (auto it = event.Title.find(languageIndex); it != event.Title.end()) {
        return it->second;
    }
    if (auto it = event.Title.find(0); it != event.Title.end()) {
        return it->second;
    }
    return {};
}

// Builds the whole calendar before any run starts, because StartRun picks its first state from
// m_CurrentIndex and m_Mass, which Setup fills.
void UIDialogLoginBonusY::SetParams(std::shared_ptr<DialogParams> params)
{
    m_State = State::Initialize;
    m_Mass.clear();
    UIDialogNormalOK::SetParams(params);
    m_ReserveState = State::None;
    if (params) {
        // A missing or non-decimal argument counts as 0 and reserves nothing. Only values strictly
        // between None and End are taken: "10" gives Menu, while "0" and "12" leave the normal run
        // after a receive.
        const int v = QX::DecimalArg(params->m_StringArgs, 0).value_or(0);
        if (v > 0 && v < static_cast<int>(State::End)) {
            m_ReserveState = static_cast<State>(v);
        }
    }
    Setup();
    m_State = State::Initialized;
    // A reserved run starts without waiting for the opening animation; its first step still comes
    // with the next OnUpdate, since Enter only sets the state up.
    if (m_ReserveState != State::None) {
        StartRun();
    }
}

// Brings every part to its starting look, then lays out one cell per day. The early return for no
// event comes after the resets, so the button, the title and the completion notice are in a
// defined state even then.
void UIDialogLoginBonusY::Setup()
{
    const LoginBonustData::Data* held = LoginBonusManager::GetLoginBonusData(0);
    m_HasEvent = held != nullptr;
    // The dialog keeps its own copy, so its later steps do not go back to the manager for the
    // event.
    m_LoginBonusData = held ? *held : LoginBonustData::Data{};
    m_TitleText = m_HasEvent ? TitleFor(m_LoginBonusData, QX::ZLMess::MessDatabaseManager::GetLanguageCodeIndex())
                             : std::string();
    if (m_TitleMessageText) {
        m_TitleMessageText->SetLabel(m_TitleText);
    }
    if (m_TopFrame && m_TopFrame->m_CompleteTopObj) {
        m_TopFrame->m_CompleteTopObj->SetActive(false);
    }
    // The flag, the hidden button and the visible disabled picture belong together; EnableOKButton
    // turns all three around.
    m_OKEnabled = false;
    if (m_ButtonInfoOK.m_TouchButton) {
        m_ButtonInfoOK.m_TouchButton->GetSceneObject().SetActive(false);
    }
    LoginBonusShow(m_OKButtonDisableImage, true);
    m_Days.clear();
    m_CurrentIndex = -1;
    m_isLastDay = false;
    if (!m_HasEvent) {
        // The event ended between the receive and this dialog: nothing to show.
        return;
    }
    // The period is stored as Unix seconds in UTC and shown in Japan time, whatever time zone the
    // phone is set to.
    auto jst = [](int64_t unix) {
        return QX::ZLUtil::DateTimeUtility::JSTDateTimeFromUTC(
            QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(unix));
    };
    const os::DateTime start = jst(m_LoginBonusData.StartTime);
    const os::DateTime end = jst(m_LoginBonusData.EndTime);
    // Pads the minutes only: 9 hours and 5 minutes are passed as "9" and "05".
    auto two = [](int v) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d", v);
        return std::string(b);
    };
    // The message takes its arguments by position: year, month, day, hour and minute of the start,
    // then the same five for the end. A change of order here needs the same change in the message
    // text.
    if (m_DateText) {
        m_DateText->SetLabel(std::string(PERIOD_MESSAGE_KEY),
                             {std::to_string(start.Year()), std::to_string(start.Month()), std::to_string(start.Day()),
                              std::to_string(start.Hour()), two(start.Minute()), std::to_string(end.Year()),
                              std::to_string(end.Month()), std::to_string(end.Day()), std::to_string(end.Hour()),
                              two(end.Minute())});
    }
    const int progress = Connection::GetLoginBonusProgress(m_LoginBonusData.EventID);
    // Progress counts received days from 1, the index from 0. With progress 3 the index is 2:
    // cells 0 and 1 get their stamps during the layout, and cell 2 waits for the run. Progress 0
    // gives -1, which matches no cell.
    m_CurrentIndex = progress - 1;
    int i = 0;
    // The cell number comes from the position in ItemList, not from the day key, so gaps between
    // keys leave no gaps in the grid.
    for (const auto& [day, item] : m_LoginBonusData.ItemList) {
        (void)day;
        m_Days.push_back(item);
        const int genre = Genre::GetGenre(item.commonId);
        const std::string& name = LoginBonusIsRoom(genre) ? m_RareBonusMass : m_NormalBonusMass;
        SceneObject* cell = m_ScrollContent ? engine::Instantiate(name, &m_ScrollContent->GetTransform()) : nullptr;
        if (cell == nullptr) {
            ++i;
            continue;
        }
        cell->SetName(name + std::to_string(i));
        // Four columns centred on the content, rows going down. With a width of 260 and a height
        // of 180 the columns sit at -390, -130, 130 and 390; cell 5 is column 1 of row 1, at
        // (-130, -180).
        engine::ui::RectTransform::Of(*cell).SetAnchoredPosition(
            {-1.5f * m_CellWidth + m_CellWidth * static_cast<float>(i % Row),
             -m_CellHeight * static_cast<float>(i / Row)});
        m_Mass.emplace_back(cell);
        if (auto* mass = cell->GetComponent<LoginBonusMass>()) {
            if (mass->m_DateText) {
                mass->m_DateText->SetLabel(std::string(DATES_MESSAGE_KEY), {std::to_string(i + 1)});
            }
            if (mass->m_ItemCountText) {
                mass->m_ItemCountText->SetLabel(std::string("x{0}"), {std::to_string(item.num)});
            }
            // Each cell carries both icon holders; the one that does not fit the genre is hidden.
            // A genre that is neither room nor game item hides both and leaves only the day and
            // the count.
            if (LoginBonusIsRoom(genre)) {
                LoginBonusShow(mass->m_GameItemIcon, false);
                if (mass->m_RoomItemUIItemIcon) {
                    mass->m_RoomItemUIItemIcon->Setup(item.commonId, item.num);
                }
                mass->m_State = LoginBonusMass::EnableGenre::RoomItem;
            } else if (genre == Genre::GAME_ITEM) {
                LoginBonusShow(mass->m_RoomItemIconSquare, false);
                if (mass->m_GameItemUIItemIcon) {
                    mass->m_GameItemUIItemIcon->Setup(item.commonId, item.num);
                }
                mass->m_State = LoginBonusMass::EnableGenre::GameItem;
            } else {
                LoginBonusShow(mass->m_GameItemIcon, false);
                LoginBonusShow(mass->m_RoomItemIconSquare, false);
                mass->m_State = LoginBonusMass::EnableGenre::None;
            }
            LoginBonusShow(mass->m_Next, false);
        }
        // The cell has to be in m_Mass by now, because PlaceStamp looks it up there and does
        // nothing for an index past the end.
        if (i < m_CurrentIndex) {
            PlaceStamp(i, false);
        }
        // Today's own stamp is left out here, as the run places it: falling in the Stamp state, or
        // at rest in the Menu state.
        if (i == m_CurrentIndex) {
            m_ItemGenre = genre;
            // With seven days, index 6 is the last one (7 == 6 + 1). This flag later sends the run
            // to the completion notice instead of tomorrow's item.
            m_isLastDay = static_cast<int>(m_LoginBonusData.ItemList.size()) == i + 1;
            if (m_CharacterText) {
                m_CharacterText->SetLabel(item.MessId());
            }
        }
        ++i;
    }
    // Today in a later row: the content starts scrolled up to its row.
    if (m_CurrentIndex >= Row && m_ScrollContent) {
        // Whole-number division gives the row: index 9 is in row 2, so the content moves up by
        // 360. Indexes 0 to 3 need no shift.
        m_ContentOffsetY = m_CellHeight * static_cast<float>(m_CurrentIndex / Row);
        auto& content = engine::ui::RectTransform::Of(*m_ScrollContent);
        content.SetAnchoredPosition({content.AnchoredPosition().x, content.AnchoredPosition().y + m_ContentOffsetY});
    }
    // The content may just have moved, and the stamps are not its children, so they are placed
    // again.
    FollowCells();
}

void UIDialogLoginBonusY::OpenAnimEnd()
{
    m_Opened = true;
    // A reserved run began in SetParams already; without this check the end of the opening
    // animation would start it over.
    if (m_ReserveState == State::None && !m_Running) {
        StartRun();
    }
}

void UIDialogLoginBonusY::StartRun()
{
    m_Running = true;
    m_DelaySecondTemp = m_DelaySeconds;
    if (m_ReserveState != State::None) {
        // A reserved state makes OK usable before its first step, so the player need not wait for
        // the picture to be filled in.
        EnableOKButton();
        Enter(m_ReserveState, false);
    } else {
        // The stamp needs a cell to land on. Without a received day, or without cells, the run
        // goes straight to the state that enables OK and ends.
        const bool today = m_CurrentIndex >= 0 && m_CurrentIndex < static_cast<int>(m_Mass.size());
        Enter(today ? State::Stamp : State::OKButtonWait, true);
    }
    shop::RewardTrace("login bonus: \"" + m_TitleText + "\", day " + std::to_string(m_CurrentIndex + 1) + " of " +
                      std::to_string(m_Days.size()) + (m_ReserveState == State::Menu ? ", view only" : ""));
}

// Prepares a state without doing its work: the next Step call counts the pause down, then performs
// the action once. m_StepStarted has to be cleared here, or the new state would skip its action.
void UIDialogLoginBonusY::Enter(State next, bool pause)
{
    m_State = next;
    const bool noPause = next == State::Menu || next == State::OKButtonWait || !pause;
    // Once a release is hurrying the run, the pause is 0; otherwise it is m_DelaySeconds, except
    // for the two states that never pause.
    m_Wait = noPause ? 0.0f : (m_IsAnyTouchUp ? 0.0f : m_DelaySeconds);
    m_Waiting = true;
    m_StepStarted = false;
}

void UIDialogLoginBonusY::OnUpdate()
{
    UIDialogNormalOK::OnUpdate();
    // Hurry goes before Step, so a release already shortens the step handled in this same frame.
    Hurry();
    FollowCells();
    if (m_Running) {
        Step();
    }
}

// Turns a release into a flag that outlasts its frame. During Stamp and TopIconItemEnable the flag
// stays up, so one release hurries both; in other states it drops on the first frame without a
// release, and later steps run at normal speed until the next one.
void UIDialogLoginBonusY::Hurry()
{
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    const bool released = touch != nullptr && touch->IsAnyTouchUp();
    if (released && !m_IsAnyTouchUp) {
        m_IsAnyTouchUp = true;
        // Ends the pause or animation under way; without it only the following waits would be
        // shortened.
        m_Wait = 0.0f;
    }
    if (m_IsAnyTouchUp && m_State != State::Stamp && m_State != State::TopIconItemEnable && !released) {
        m_IsAnyTouchUp = false;
    }
}

// m_Wait serves twice per state: first as the pause before the action, then as the length of the
// action's animation. Unscaled time keeps the run going when the game's time scale is changed.
void UIDialogLoginBonusY::Step()
{
    const float dt = engine::Time::UnscaledDeltaTime();
    if (m_Waiting) {
        m_Wait -= dt;
        if (m_Wait > 0.0f && !m_IsAnyTouchUp) {
            return;
        }
        m_Waiting = false;
    }
    if (!m_StepStarted) {
        m_StepStarted = true;
        switch (m_State) {
        case State::Stamp:
            PlaceStamp(m_CurrentIndex, true);
            if (!m_IsAnyTouchUp) {
                PlaySE(m_SEStamp);
            }
            m_Wait = Len(m_StampSec);
            break;
        case State::TopIconItemEnable:
            ShowTopItem(m_CurrentIndex);
            if (!m_IsAnyTouchUp) {
                PlaySE(m_SETopShow);
            }
            m_Wait = Len(m_FrameInSec);
            break;
        case State::ItemGetDialog: {
            // The index is used unchecked here: the normal run reaches this state only through
            // Stamp, which StartRun enters only for an index that has a cell, and every cell has
            // its entry in m_Days.
            const LoginBonustData::ItemData& day = m_Days[static_cast<size_t>(m_CurrentIndex)];
            const int genre = Genre::GetGenre(day.commonId);
            const bool counted = LoginBonusIsRoom(genre) || genre == Genre::GAME_ITEM;
            const int held = LoginBonusIsRoom(genre) ? RoomUtility::GetItemNum(day.commonId)
                : genre == Genre::GAME_ITEM          ? TrellSaveDataManager::GetGameItemNum(day.commonId)
                                                     : -1;
            // The count before the day's grant as the receive read it: by now
            // other grants (a boot event, a mail) may have moved the count.
            const bool kept = counted && LoginBonusManager::GetGrantedItemId() == day.commonId &&
                LoginBonusManager::GetGrantedBefore() >= 0;
            // Say the count was 10 before a grant of 5 and a mail has since added 3, making 18.
            // The kept count gives 10, while 18 - 5 would give 13. The subtraction is the fallback
            // when the receive left no matching count.
            const int before = kept ? LoginBonusManager::GetGrantedBefore() : held - day.num;
            auto params = std::make_shared<UIDialogManager::DialogParams>();
            params->m_DialogTemplateName = "UIDialogItemGetDirectingOnly";
            params->m_StringArgs = {std::to_string(day.commonId), std::to_string(before), std::to_string(day.num)};
            engine::Handle<UIDialogLoginBonusY> self(this);
            // The handle is tested first, so a close that arrives after this dialog is gone
            // touches nothing.
            params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
                if (self) {
                    self->m_ItemGetOpen = false;
                }
            };
            // If the item-get dialog cannot be opened, the flag stays false and the run moves on
            // instead of waiting for a close that never comes.
            m_ItemGetOpen = UIDialogManager::OpenRegisteringTemplate(params) != nullptr;
            m_Wait = 0.0f;
            break;
        }
        // Nothing changes at the start of these two states; they only let the frame-out time pass,
        // and the frame is hidden when they end.
        case State::TopIconItemDisable:
        case State::TopIconItemDisableComplete: m_Wait = Len(m_FrameOutSec); break;
        case State::TopIconItemTomorrow:
            ShowTomorrow(true, true);
            m_Wait = Len(m_FrameInSec);
            break;
        case State::TopIconItemCompleteEnable:
            ShowComplete(true);
            m_Wait = Len(m_FrameInSec);
            break;
        // Builds the end picture in one step: today's stamp at rest, then tomorrow's item or the
        // completion notice. The spoken line stays the one Setup chose for today.
        case State::Menu:
            PlaceStamp(m_CurrentIndex, false);
            if (m_CurrentIndex + 1 < static_cast<int>(m_Days.size())) {
                ShowTomorrow(false, false);
            } else {
                ShowComplete(false);
            }
            m_Wait = 0.0f;
            break;
        case State::OKButtonWait:
        default:
            EnableOKButton();
            // Stops OnUpdate from calling Step again. Hurry and FollowCells go on, so the stamps
            // still follow a scrolled list.
            m_Running = false;
            return;
        }
    }
    // Holds the state for as long as the player keeps the item-get dialog open; the time spent
    // there is not counted.
    if (m_State == State::ItemGetDialog && m_ItemGetOpen) {
        return;
    }
    m_Wait -= dt;
    if (m_Wait > 0.0f && !m_IsAnyTouchUp) {
        return;
    }
    switch (m_State) {
    case State::Stamp: Enter(State::TopIconItemEnable, true); break;
    case State::TopIconItemEnable: Enter(State::ItemGetDialog, true); break;
    case State::ItemGetDialog:
        // On the last day there is no next cell, so no mark is set.
        if (m_CurrentIndex + 1 < static_cast<int>(m_Mass.size())) {
            if (auto* next = m_Mass[static_cast<size_t>(m_CurrentIndex + 1)]->GetComponent<LoginBonusMass>()) {
                LoginBonusShow(next->m_Next, true);
            }
        }
        // OK works from here on, so the player may close the dialog while the top frame is still
        // turning to tomorrow or to the completion.
        EnableOKButton();
        Enter(m_isLastDay ? State::TopIconItemDisableComplete : State::TopIconItemDisable, true);
        break;
    case State::TopIconItemDisable:
        // The frame is hidden between the two items; ShowTopItem shows it again with tomorrow's
        // content.
        LoginBonusShow(m_TopFrame ? m_TopFrame->m_TopFrameObj : engine::Handle<SceneObject>(), false);
        Enter(State::TopIconItemTomorrow, true);
        break;
    case State::TopIconItemDisableComplete:
        LoginBonusShow(m_TopFrame ? m_TopFrame->m_TopFrameObj : engine::Handle<SceneObject>(), false);
        Enter(State::TopIconItemCompleteEnable, true);
        break;
    case State::TopIconItemTomorrow:
    case State::TopIconItemCompleteEnable:
    case State::Menu: Enter(State::OKButtonWait, false); break;
    default: break;
    }
}

// Callers may pass any index: -1, or one without a cell, places nothing.
void UIDialogLoginBonusY::PlaceStamp(int index, bool animated)
{
    if (index < 0 || index >= static_cast<int>(m_Mass.size()) || !m_ViewportStampObj) {
        return;
    }
    SceneObject* o = engine::Instantiate(m_StampObj, &m_ViewportStampObj->GetTransform());
    auto* stamp = o != nullptr ? o->GetComponent<LoginBonusStamp>() : nullptr;
    if (stamp == nullptr) {
        return;
    }
    o->SetName(m_StampObj + std::to_string(index));
    stamp->m_Mass = m_Mass[static_cast<size_t>(index)];
    stamp->m_Animated = animated;
    m_Stamps.emplace_back(stamp);
    // Puts the new stamp on its cell at once; otherwise it would stay at its template position
    // until the next FollowCells.
    FollowCells();
}

void UIDialogLoginBonusY::FollowCells()
{
    // The stamps live in their own layer and follow their cells as the list scrolls.
    const engine::Vector2 content = m_ScrollContent ? engine::ui::RectTransform::Of(*m_ScrollContent).AnchoredPosition()
                                                    : engine::Vector2{0, 0};
    for (const auto& stamp : m_Stamps) {
        if (!stamp || !stamp->m_Mass) {
            continue;
        }
        // A cell's position is relative to the content, and scrolling moves only the content. The
        // sum of both carries the scroll over to the stamp's layer.
        const engine::Vector2 cell = engine::ui::RectTransform::Of(*stamp->m_Mass).AnchoredPosition();
        engine::ui::RectTransform::Of(stamp->GetSceneObject())
            .SetAnchoredPosition({cell.x + content.x, cell.y + content.y});
    }
}

// Fills the one top frame for today and for tomorrow alike. A genre other than game item goes to
// the room icon, and the completion notice is hidden, as the two are not shown together.
void UIDialogLoginBonusY::ShowTopItem(int index)
{
    if (!m_TopFrame || index < 0 || index >= static_cast<int>(m_Days.size())) {
        return;
    }
    const LoginBonustData::ItemData& day = m_Days[static_cast<size_t>(index)];
    const bool game = Genre::GetGenre(day.commonId) == Genre::GAME_ITEM;
    LoginBonusShow(m_TopFrame->m_TopFrameObj, true);
    LoginBonusShow(m_TopFrame->m_GameItemIconObj, game);
    LoginBonusShow(m_TopFrame->m_RoomItemIconObj, !game);
    const auto& icon = game ? m_TopFrame->m_GameItemIcon : m_TopFrame->m_RoomItemIcon;
    if (icon) {
        icon->Setup(day.commonId, day.num);
    }
    if (m_TopFrame->m_ItemNumText) {
        m_TopFrame->m_ItemNumText->SetLabel(std::string("x{0}"), {std::to_string(day.num)});
    }
    LoginBonusShow(m_TopFrame->m_CompleteTopObj, false);
}

// After the last day, or without days, this leaves everything as it is.
void UIDialogLoginBonusY::ShowTomorrow(bool withLine, bool sound)
{
    const int next = m_CurrentIndex + 1;
    if (next < 0 || next >= static_cast<int>(m_Days.size())) {
        return;
    }
    if (m_TopFrame && m_TopFrame->m_DayText) {
        m_TopFrame->m_DayText->SetLabel(std::string(TOMORROW_DAY_KEY));
    }
    if (withLine && m_CharacterText) {
        // The upper bound of Range is not drawn, so the number is 1, 2 or 3; a 2 gives a key
        // ending in "_02". The draw happens only when the line is wanted, so the menu's view uses
        // up no number.
        m_CharacterText->SetLabel(std::string(TOMORROW_LINE_FORMAT) + "0" +
                                  std::to_string(LoginBonusLineRng().Range(1, 4)));
    }
    ShowTopItem(next);
    if (next < static_cast<int>(m_Mass.size())) {
        if (auto* mass = m_Mass[static_cast<size_t>(next)]->GetComponent<LoginBonusMass>()) {
            // The normal run marked this cell when the item-get step ended; the menu's view skips
            // that step and gets its mark here.
            LoginBonusShow(mass->m_Next, true);
        }
    }
    if (sound) {
        PlaySE(m_SETopShow);
    }
}

void UIDialogLoginBonusY::ShowComplete(bool sound)
{
    if (m_TopFrame) {
        if (m_TopFrame->m_DayText) {
            m_TopFrame->m_DayText->SetLabel(std::string(COMPLETE_DAY_KEY));
        }
        LoginBonusShow(m_TopFrame->m_CompleteTopObj, true);
    }
    // The menu's view keeps today's line and changes only the top frame.
    if (m_CharacterText && m_State != State::Menu) {
        m_CharacterText->SetLabel(std::string(COMPLETE_LINE_KEY));
    }
    if (sound) {
        PlaySE(m_SEComplete);
    }
}

// May be called more than once in a run, as it only sets fixed values: the item-get step calls it
// early and OKButtonWait calls it again.
void UIDialogLoginBonusY::EnableOKButton()
{
    m_OKEnabled = true;
    if (m_ButtonInfoOK.m_TouchButton) {
        m_ButtonInfoOK.m_TouchButton->GetSceneObject().SetActive(true);
    }
    LoginBonusShow(m_OKButtonDisableImage, false);
}

void UIDialogLoginBonusY::PlaySE(const std::string& cue)
{
    // An empty cue or "None" in the template settings turns that sound off, and such a call is not
    // counted in m_SoundsPlayed.
    if (cue.empty() || cue == "None") {
        return;
    }
    ++m_SoundsPlayed;
    QX::ZLUI::UISound::PlayMenuSE(m_SEStampSheet, cue);
}

void UIDialogLoginBonusY::UpdateSelect()
{
    // The closing press counts only once the run enabled the button.
    if (m_OKEnabled) {
        UIDialogNormalOK::UpdateSelect();
    }
}

// Leaves the run before the base class takes the dialog down, so the state reads End from then on.
void UIDialogLoginBonusY::OnDestroy()
{
    m_State = State::End;
    m_Running = false;
    UIDialogNormalOK::OnDestroy();
}

// ---- 3. Templates ------------------------------------------------------------------------

namespace {

// Serves the rare and the normal cell alike; at 240 by 160, the steps of 260 and 180 leave a gap
// of 20 between neighbours. Both icon holders are built because the genre is known only when Setup
// fills the cell.
void BuildLoginBonusMass(SceneObject& root)
{
    parts::Root(root, {240, 160});
    parts::Picture(root, "Back", {0, 0}, {240, 160}, "ui_login_bonus_mass");
    auto* mass = root.AddComponent<LoginBonusMass>();
    mass->m_DateText = parts::Text(root, "Date", {0, 60}, {220, 40});
    mass->m_ItemCountText = parts::Text(root, "Count", {0, -60}, {220, 40});
    mass->m_GameItemIcon = parts::Child(root, "GameItemIcon", {0, 0}, {100, 100});
    mass->m_RoomItemIconSquare = parts::Child(root, "RoomItemIconSquare", {0, 0}, {100, 100});
    // If no icon can be made, the handle stays empty and Setup skips filling it.
    if (SceneObject* icon = engine::Instantiate("UIItemIcon", &mass->m_GameItemIcon->GetTransform())) {
        mass->m_GameItemUIItemIcon = icon->GetComponent<UIItemIcon>();
    }
    if (SceneObject* icon = engine::Instantiate("UIItemIcon", &mass->m_RoomItemIconSquare->GetTransform())) {
        mass->m_RoomItemUIItemIcon = icon->GetComponent<UIItemIcon>();
    }
    mass->m_Next = &parts::Picture(root, "Next", {90, 60}, {60, 40}, "ui_login_bonus_next")->GetSceneObject();
}

} // namespace

void RegisterLoginBonusTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("LoginBonusPress");
    eng.RegisterTemplate("LoginBonusMassRare", [](SceneObject& root) { BuildLoginBonusMass(root); });
    eng.RegisterTemplate("LoginBonusMassNormal", [](SceneObject& root) { BuildLoginBonusMass(root); });
    eng.RegisterTemplate("LoginBonusStamp", [](SceneObject& root) {
        parts::Root(root, {200, 140});
        parts::Picture(root, "Stamp", {0, 0}, {200, 140}, "ui_login_bonus_stamp");
        root.AddComponent<LoginBonusStamp>();
    });
    // The window and press controllers are captured by value, since the builder is used after this
    // function has returned.
    eng.RegisterTemplate("UIDialogLoginBonusY", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogLoginBonusY>(root, window, {0, 330}, {1000, 40});
        d->m_DateText = parts::Text(root, "Date", {0, 240}, {1000, 40});
        d->m_CharacterText = parts::Text(root, "CharacterText", {300, -200}, {600, 80});
        SceneObject* scroll = parts::Child(root, "ScrollRect", {-200, 0}, {1100, 380});
        d->m_ScrollContent = parts::Child(*scroll, "Content", {0, 100}, {1100, 380});
        d->m_ViewportStampObj = parts::Child(*scroll, "Stamps", {0, 100}, {1100, 380});
        SceneObject* topTop = parts::Child(root, "TopFrame", {420, 80}, {300, 300});
        auto* top = topTop->AddComponent<LoginBonusTopFrame>();
        top->m_TopFrameObj = parts::Child(*topTop, "Frame", {0, 0}, {300, 300});
        top->m_DayText = parts::Text(*top->m_TopFrameObj, "Day", {0, 120}, {280, 40});
        top->m_ItemNumText = parts::Text(*top->m_TopFrameObj, "Num", {0, -120}, {280, 40});
        top->m_GameItemIconObj = parts::Child(*top->m_TopFrameObj, "GameItem", {0, 0}, {160, 160});
        top->m_RoomItemIconObj = parts::Child(*top->m_TopFrameObj, "RoomItem", {0, 0}, {160, 160});
        if (SceneObject* icon = engine::Instantiate("UIItemIcon", &top->m_GameItemIconObj->GetTransform())) {
            top->m_GameItemIcon = icon->GetComponent<UIItemIcon>();
        }
        if (SceneObject* icon = engine::Instantiate("UIItemIcon", &top->m_RoomItemIconObj->GetTransform())) {
            top->m_RoomItemIcon = icon->GetComponent<UIItemIcon>();
        }
        // A sibling of "Frame", not its child: the run hides the frame before it shows the
        // completion, and a child would disappear with it.
        top->m_CompleteTopObj = parts::Child(*topTop, "Complete", {0, 0}, {300, 300});
        parts::Label(*top->m_CompleteTopObj, "UI_OUTGAME_LOGIN_BONUS_COMPLETE_NOTICE");
        // Starts hidden, so the top frame stays empty until ShowTopItem fills it.
        top->m_TopFrameObj->SetActive(false);
        d->m_TopFrame = top;
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        // Takes the same place and size as the real button below, so swapping the two looks like
        // one button changing its state.
        d->m_OKButtonDisableImage = &parts::Picture(*layout, "UIDialogButtonOKDisable", {0, -300}, {320, 110},
                                                    "ui_button_disable")
                                         ->GetSceneObject();
        SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -300}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        button->m_ButtonTexts.emplace_back(text);
        d->m_ButtonInfoOK = {text, button, nullptr};
    });
}
