/*
 * Drives the concert check-in dialog as a set of steps held in m_SelectMode. When the opening
 * animation ends, the dialog settles on location off, no concert, or waiting for a position, and
 * UpdateSelect then advances the current step. TakeReading turns a position into m_Distance and
 * m_InArea, which the drawing functions and the click both rely on, so a reading has to come
 * before SetUp. A click judges everything afresh, sends the check-in and then presents the rewards
 * one dialog after another. Mode Other ignores input from the click until the last of those
 * dialogs has closed.
 */
#include "shop/ui_dialog_event_check_in.h"

// Sections:
//   1. Opening, the location-off view, readings
//   2. The event and check-in parts
//   3. The steps and the check-in

#include <cstdio>
#include <memory>

#include "cloud/artist_event.h"
#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "core/extensions/scene_object_extensions.h"
#include "platform/device/permission_prompts.h"
#include "platform/engine/time.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;
using CheckInLook = QX::ZLUI::TouchButtonAction::State;
using CheckInDT = QX::ZLUtil::DateTimeUtility;
using QX::ZLLocationService::MapCoordinate;

namespace {

// These are message keys, not shown texts. The remembered m_CheckInTitleMes and m_CheckInButtonMes
// are compared with them to tell whether a label has to be written again.
const char* const kCheckInNotFound = "UI_OUTGAME_CHECKIN_CHECKINLIST_NOTFOUND";
const char* const kCheckInButton = "UI_OUTGAME_CHECKIN_CHECKINLIST_BUTTON_CHECKIN";
const char* const kCheckInComplete = "UI_OUTGAME_CHECKIN_CHECKINLIST_BUTTON_COMPLETE";

// Year, month, day, hour and two-digit minute of a moment in the device's
// local time, as the texts' five arguments.
void CheckInLocalFields(int64_t unix, std::vector<std::string>& out)
{
    // Appends to `out` without clearing it, so two calls in a row build the ten arguments of a
    // period: the start's five fields, then the end's five. Only the minute is padded: 9:05 gives
    // "9" and "05".
    const os::DateTime t = CheckInDT::UnixTimeUTCToDateTimeLocal(unix);
    char minute[8];
    std::snprintf(minute, sizeof minute, "%02d", t.Minute());
    out.push_back(std::to_string(t.Year()));
    out.push_back(std::to_string(t.Month()));
    out.push_back(std::to_string(t.Day()));
    out.push_back(std::to_string(t.Hour()));
    out.push_back(minute);
}

// Reads entry 0 only. An event without that entry gives an empty string, so the label is still
// written, with an empty argument.
std::string CheckInText(const std::map<int, std::string>& texts)
{
    const auto it = texts.find(0);
    return it == texts.end() ? std::string() : it->second;
}

void SetShown(engine::SceneObject* o, bool shown) { QX::SceneObjectExtensions::SafeSetActiveIfNotNull(o, shown); }

} // namespace

// ---- 1. Opening, the location-off view, readings --------------------------------------------

namespace {
// Location is usable when the player has it on and, on a phone that asks,
// has let the app have it: a refused app never gets a position, so the
// dialog says location is off instead of waiting for one.
bool CheckInLocationUsable()
{
    if (!device::LocationService::IsEnabledByUser()) {
        return false;
    }
    // Where no permission prompt exists, the player's own setting checked above decides alone.
    return !device::PermissionPrompts::Available() ||
        device::PermissionPrompts::IsGranted(device::Permission::ACCESS_FINE_LOCATION);
}
} // namespace

// Uses no dialog instance: the check-in's callbacks call it even when their handle to the dialog
// has gone. Without a listener in Report the line is dropped.
void UIDialogEventCheckIn::Say(const std::string& line)
{
    if (Report) {
        Report(line);
    }
}

void UIDialogEventCheckIn::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    // All three parts start hidden, because which of them applies is not known before OpenAnimEnd.
    SetShown(m_DiableGPSTop.Get(), false);
    SetShown(m_CheckInTop.Get(), false);
    SetShown(m_NowEventTop.Get(), false);
}

void UIDialogEventCheckIn::OnStart()
{
    UIDialogNormalOK::OnStart();
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogEventCheckIn::OnDestroy()
{
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    // The service is stopped only when this dialog started it, so closing before OpenAnimEnd got
    // that far, or with no concert held, does not call Stop.
    if (m_IsStartLocation && device::LocationService::IsEnabledByUser()) {
        device::LocationService::Stop();
    }
}

void UIDialogEventCheckIn::Show()
{
    UIDialogNormalOK::Show();
    m_SelectMode = SelectMode::Normal;
}

void UIDialogEventCheckIn::OpenAnimEnd()
{
    m_IsEnableGPS = CheckInLocationUsable();
    if (!m_IsEnableGPS) {
        ShowLocationOff();
        return;
    }
    SetShown(m_DiableGPSTop.Get(), false);
    m_EventId = ConcertEventManager::GetNowHoldEventId();
    // The mode stays Normal from Show here, so the OK and help buttons work, while UpdateSelect
    // returns on id 0 before it would take a reading.
    if (m_EventId == 0) {
        // No concert: both parts say so, and no position is asked for.
        WriteNoEventTexts();
        SetShown(m_CheckInTop.Get(), true);
        SetShown(m_NowEventTop.Get(), true);
        Say("check-in: no concert is held");
        return;
    }
    m_LocationStartTimer = 0.0f;
    device::LocationService::Start();
    // Remembered for OnDestroy, which pairs this Start with a Stop.
    m_IsStartLocation = true;
    m_SelectMode = SelectMode::WaitLocation;
    Say("check-in: waiting for the position (concert " + std::to_string(m_EventId) + ")");
}

// The common end of each path on which no position can be had: refused or switched off, failed,
// timed out, or lost later in mode Normal. It hides the other two parts because they may already
// be on screen. The location service is not stopped here; that is left to OnDestroy.
void UIDialogEventCheckIn::ShowLocationOff()
{
    SetShown(m_CheckInTop.Get(), false);
    SetShown(m_NowEventTop.Get(), false);
    SetShown(m_DiableGPSTop.Get(), true);
    m_SelectMode = SelectMode::DisableGPS;
    Say("check-in: location is off");
}

void UIDialogEventCheckIn::WriteNoEventTexts()
{
    SetButton(kCheckInButton, CheckInLook::Disable);
    if (m_CheckInText && m_CheckInTitleMes != kCheckInNotFound) {
        m_CheckInTitleMes = kCheckInNotFound;
        m_CheckInText->SetLabel(std::string(kCheckInNotFound));
    }
    HideCheckInTime();
    if (m_NowEventTextTitle) {
        m_NowEventTextTitle->SetLabel(std::string("UI_OUTGAME_CHECKIN_EVENTLIST_NOTFOUND"));
    }
    if (m_NowEventTextAddress) {
        m_NowEventTextAddress->GetSceneObject().SetActive(false);
    }
    if (m_NowEventTextDate) {
        m_NowEventTextDate->GetSceneObject().SetActive(false);
    }
}

// False means that no position can be had, and callers then switch to the location-off view. True
// means either a new reading or, when `now` is false and the interval has not passed, that
// m_Distance and m_InArea still hold the previous one. With `now` the interval is ignored, as the
// first reading and the click need.
bool UIDialogEventCheckIn::TakeReading(bool now)
{
    m_LocationIntervalTimer += engine::Time::DeltaTime();
    if (!now && m_LocationIntervalTimer < m_LocationIntervalSec) {
        return true;
    }
    // Restarted for forced readings too, so the next unforced one comes a full interval after this
    // one.
    m_LocationIntervalTimer = 0.0f;
    m_LocationStatus = device::LocationService::Status();
    if (!CheckInLocationUsable() || m_LocationStatus != device::LocationStatus::Running) {
        return false;
    }
    // A running service may still have no position to give, which counts as a failed reading.
    const auto fix = device::LocationService::LastData();
    if (!fix) {
        return false;
    }
    m_LocationInfo = fix;
    m_UserCoord = QX::ZLLocationService::MapCoordinateUtility::GetMapCoordinate(*fix);
    // The coordinate takes longitude first, then latitude. Without an event row the distance is
    // measured from the zero coordinate, but the drawing and the click look the row up themselves
    // and stop when it is missing.
    const ConcertEventData::Data* event = ConcertEventManager::GetConcertEvent(m_EventId);
    const MapCoordinate venue = event != nullptr ? MapCoordinate(event->Longitude, event->Latitude)
                                                 : MapCoordinate::zero();
    m_Distance = MapCoordinate::Distance(venue, m_UserCoord);
    // The limit itself is outside: with a limit of 500, a distance of 499.9 is in the area and
    // 500.0 is not.
    m_InArea = m_Distance < static_cast<double>(m_InAreaDistance);
    return true;
}

// ---- 2. The event and check-in parts --------------------------------------------------------

void UIDialogEventCheckIn::SetButton(const std::string& label, CheckInLook state)
{
    // Called again and again in mode Normal, so the label is set only when its key changes. The
    // state is passed on at every call and also kept in m_CheckInButtonState, which UpdateSelect
    // checks before it accepts a click.
    if (m_CheckInButtonMes != label) {
        m_CheckInButtonMes = label;
        if (m_ButtonInfoCheckIn.m_Message) {
            m_ButtonInfoCheckIn.m_Message->SetLabel(label);
        }
    }
    m_CheckInButtonState = state;
    if (m_ButtonInfoCheckIn.m_TouchButton) {
        m_ButtonInfoCheckIn.m_TouchButton->SetButtonState(state, false);
    }
}

void UIDialogEventCheckIn::SetCheckInTitle(const std::string& name)
{
    // The remembered key joins the message key and the event name, so another name under the same
    // message still rewrites the label.
    const std::string key = "UI_OUTGAME_CHECKIN_CHECKINLIST_EVENTTITLE\x1f" + name;
    if (m_CheckInTitleMes != key && m_CheckInText) {
        m_CheckInText->SetLabel(std::string("UI_OUTGAME_CHECKIN_CHECKINLIST_EVENTTITLE"), {name});
    }
    m_CheckInTitleMes = key;
    // Undoes HideCheckInTime. SetCheckInTime only writes the text, so the time line becomes
    // visible again through this call alone.
    if (m_CheckInTextDate) {
        m_CheckInTextDate->GetSceneObject().SetActive(true);
    }
}

void UIDialogEventCheckIn::SetCheckInTime(const std::string& label, std::vector<std::string> args)
{
    // The separator keeps different arguments apart: {"1", "23"} and {"12", "3"} would both end in
    // "123" without it, and the second text would not be written.
    std::string key = label;
    for (const std::string& a : args) {
        key += "\x1f" + a;
    }
    if (m_CheckInTextMes != key && m_CheckInTextDate) {
        m_CheckInTextDate->SetLabel(label, std::move(args));
    }
    m_CheckInTextMes = key;
}

// Leaves m_CheckInTextMes as it is: the label keeps its text while hidden, so showing it again
// with the same key needs no rewrite.
void UIDialogEventCheckIn::HideCheckInTime()
{
    if (m_CheckInTextDate) {
        m_CheckInTextDate->GetSceneObject().SetActive(false);
    }
}

// Called from SetUp only, so this part is drawn once after the first reading, unlike the check-in
// part, which is refreshed in mode Normal.
void UIDialogEventCheckIn::WriteEventPart(const ConcertEventData::Data& event)
{
    // A nonzero m_EventId is not enough: the concert must also be open, otherwise this part reads
    // as if there were none and hides the address and the period.
    if (!ConcertEventManager::IsEventOpen(m_EventId)) {
        if (m_NowEventTextTitle) {
            m_NowEventTextTitle->SetLabel(std::string("UI_OUTGAME_CHECKIN_EVENTLIST_NOTFOUND"));
        }
        SetShown(m_NowEventTextAddress ? &m_NowEventTextAddress->GetSceneObject() : nullptr, false);
        SetShown(m_NowEventTextDate ? &m_NowEventTextDate->GetSceneObject() : nullptr, false);
        return;
    }
    if (m_NowEventTextTitle) {
        m_NowEventTextTitle->SetLabel(std::string("UI_OUTGAME_CHECKIN_CHECKINLIST_EVENTTITLE"),
                                      {CheckInText(event.EventName)});
    }
    if (m_NowEventTextAddress) {
        m_NowEventTextAddress->GetSceneObject().SetActive(true);
        m_NowEventTextAddress->SetLabel(std::string("UI_OUTGAME_CHECKIN_EVENTLIST_EVENTADDRESS"),
                                        {CheckInText(event.EventAddress)});
    }
    if (m_NowEventTextDate) {
        std::vector<std::string> fields;
        CheckInLocalFields(event.OpenTime, fields);
        CheckInLocalFields(event.CloseTime, fields);
        m_NowEventTextDate->GetSceneObject().SetActive(true);
        m_NowEventTextDate->SetLabel(std::string("UI_OUTGAME_CHECKIN_EVENTLIST_EVENTPERIOD"), fields);
    }
}

// Chooses among four views: checked in, check-in possible, check-in not possible now (with its
// period), and not found when the check-in is not to be shown or the player is outside the area.
// With `keepDoneButton` the button of a completed check-in is left as it stands; SetUp passes
// false so that the first drawing always writes it.
void UIDialogEventCheckIn::UpdateCheckInPart(bool keepDoneButton)
{
    const ConcertEventData::Data* event = ConcertEventManager::GetConcertEvent(m_EventId);
    if (event == nullptr) {
        return;
    }
    const std::string name = CheckInText(event->EventName);
    const bool done = TrellSaveDataManager::IsConcertEventCheckIn(m_EventId);
    if (ConcertEventManager::IsCheckInSshow(m_EventId) && m_InArea) {
        if (done) {
            if (!keepDoneButton) {
                SetButton(kCheckInComplete, CheckInLook::Disable);
            }
            SetCheckInTitle(name);
            SetCheckInTime("UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME", {});
        } else if (ConcertEventManager::IsCheckInPossible(m_EventId)) {
            SetCheckInTitle(name);
            SetButton(kCheckInButton, CheckInLook::Idle);
            SetCheckInTime("UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME", {});
        } else {
            SetButton(kCheckInButton, CheckInLook::Disable);
            SetCheckInTitle(name);
            std::vector<std::string> fields;
            CheckInLocalFields(event->CheckInStartTime, fields);
            CheckInLocalFields(event->CheckInEndTime, fields);
            SetCheckInTime("UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME_BEFORE", fields);
        }
        return;
    }
    if (done && keepDoneButton) {
        // Checked in already: the button keeps saying so.
    } else {
        SetButton(kCheckInButton, CheckInLook::Disable);
    }
    if (m_CheckInTitleMes != kCheckInNotFound && m_CheckInText) {
        m_CheckInText->SetLabel(std::string(kCheckInNotFound));
    }
    m_CheckInTitleMes = kCheckInNotFound;
    HideCheckInTime();
}

void UIDialogEventCheckIn::SetUp()
{
    SetShown(m_CheckInTop.Get(), true);
    SetShown(m_NowEventTop.Get(), true);
    const ConcertEventData::Data* event = ConcertEventManager::GetConcertEvent(m_EventId);
    if (event == nullptr) {
        WriteNoEventTexts();
        return;
    }
    WriteEventPart(*event);
    UpdateCheckInPart(false);
    // The cast drops the fraction for the trace only, so 123.9 is reported as 123 m; m_InArea was
    // judged on the full value.
    Say("check-in: " + std::to_string(static_cast<long long>(m_Distance)) + " m from the venue, " +
        (m_InArea ? "in the area" : "outside the area") + "; button " + m_CheckInButtonMes +
        (m_CheckInButtonState == CheckInLook::Idle ? "" : " (off)"));
}

// ---- 3. The steps and the check-in ----------------------------------------------------------

void UIDialogEventCheckIn::OpenOK(const std::string& title, const std::string& text, std::function<void()> closed)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = title;
    params->m_MessageKey = text;
    params->m_ClosedCallback = [closed](UIDialogManager::ResultType) {
        if (closed) {
            closed();
        }
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    // When the dialog cannot be opened, `closed` runs at once. Callers use it to return from mode
    // Other to Normal, and without this the buttons would stay dead.
    if ((manager == nullptr || manager->CreateDialog(params) == nullptr) && closed) {
        closed();
    }
}

void UIDialogEventCheckIn::OpenHelp()
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogEventCheckInHelp";
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        manager->CreateDialog(params);
    }
}

void UIDialogEventCheckIn::UpdateSelect()
{
    auto clicked = [](const ButtonInfo& info) { return info.m_TouchButton && info.m_TouchButton->DidTouchClicked(); };
    switch (m_SelectMode) {
    case SelectMode::DisableGPS:
        if (clicked(m_ButtonInfoOK)) {
            SelectDecide();
        } else if (clicked(m_ButtonInfoHelp)) {
            OpenHelp();
        }
        return;
    case SelectMode::WaitLocation: {
        if (clicked(m_ButtonInfoHelp)) {
            OpenHelp();
        }
        // Asked again at each call, since the player can switch location off while the dialog
        // waits.
        if (!CheckInLocationUsable()) {
            ShowLocationOff();
            return;
        }
        const device::LocationStatus status = device::LocationService::Status();
        if (status == device::LocationStatus::Running) {
            // The reading is forced because the interval need not have passed yet, and SetUp draws
            // from its distance.
            if (TakeReading(true)) {
                SetUp();
                m_SelectMode = SelectMode::Normal;
            } else {
                ShowLocationOff();
            }
            return;
        }
        if (status == device::LocationStatus::Failed) {
            ShowLocationOff();
            return;
        }
        // Time adds up only while the service is neither running nor failed, so this limits the
        // start of the service, not the dialog as a whole.
        m_LocationStartTimer += engine::Time::DeltaTime();
        if (m_LocationStartTimer > m_LocationStartTimeoutSec) {
            Say("check-in: no position within " + std::to_string(static_cast<int>(m_LocationStartTimeoutSec)) + " s");
            ShowLocationOff();
        }
        return;
    }
    case SelectMode::Normal:
        if (clicked(m_ButtonInfoOK)) {
            SelectDecide();
            return;
        }
        // The saved check-in is asked as well as the drawn state, so a button still drawn as idle
        // cannot send a second check-in for the same concert.
        if (clicked(m_ButtonInfoCheckIn) && m_CheckInButtonState == CheckInLook::Idle &&
            !TrellSaveDataManager::IsConcertEventCheckIn(m_EventId)) {
            ClickCheckIn();
            return;
        }
        if (clicked(m_ButtonInfoHelp)) {
            OpenHelp();
            return;
        }
        if (m_EventId == 0) {
            return;
        }
        if (!TakeReading(false)) {
            ShowLocationOff();
            return;
        }
        // Runs between readings too, when TakeReading returned true without a new position, so the
        // opening or closing of the check-in window shows without waiting for the interval.
        UpdateCheckInPart(true);
        return;
    // Mode Other ends here: clicks are ignored while the request runs or a refusal or reward
    // dialog is open.
    default: return;
    }
}

void UIDialogEventCheckIn::ClickCheckIn()
{
    // The button may have been drawn a moment ago: the window and the
    // distance are judged again now.
    if (!TakeReading(true)) {
        ShowLocationOff();
        return;
    }
    if (!ConcertEventManager::IsCheckInPossible(m_EventId) || !m_InArea) {
        Say(std::string("check-in: refused at the click, ") +
            (m_InArea ? "outside the check-in window" : "outside the area"));
        UpdateCheckInPart(true);
        return;
    }
    const ConcertEventData::Data* event = ConcertEventManager::GetConcertEvent(m_EventId);
    if (event == nullptr) {
        return;
    }
    // Set before anything that finishes later, so a second click cannot start another check-in.
    // From here on each outcome has to bring the mode back to Normal: the closed refusal, the
    // closed failure message, or the end of PresentRewards.
    m_SelectMode = SelectMode::Other;
    std::vector<RewardInfo> rewards;
    for (const auto& [id, num] : event->ItemList) {
        rewards.push_back({id, num});
    }
    // The callbacks may run after the dialog has gone, so they hold this handle and test it before
    // touching the dialog.
    engine::Handle<UIDialogEventCheckIn> self(this);
    for (const RewardInfo& r : rewards) {
        // Checked for the whole list before sending: one reward over its cap refuses the check-in,
        // and nothing is granted.
        if (RoomUtility::CheckLimitItem(r.ItemID, r.Num)) {
            Say("check-in: a reward is over its cap");
            OpenOK("UI_OUTGAME_MAIL_OVER_HEADER", "UI_OUTGAME_MAIL_OVER_TEXT", [self] {
                if (self) {
                    self->m_SelectMode = SelectMode::Normal;
                }
            });
            return;
        }
    }
    // The counts before the grant, which the check-in's write makes.
    std::vector<int> before;
    // `before` runs parallel to `rewards`; PresentRewards reads both with the same index. Read
    // after the write, these counts would already include the rewards.
    for (const RewardInfo& r : rewards) {
        before.push_back(RoomUtility::GetItemNum(r.ItemID));
    }
    // A copy for the callback's trace line, which is written even when the dialog no longer
    // exists.
    const int eventId = m_EventId;
    Connection::ConcertEventCheckIn(
        eventId,
        [self, rewards, before, eventId](const ConnectionResponse&) {
            std::string given;
            for (const RewardInfo& r : rewards) {
                given += " " + std::to_string(r.ItemID) + " x" + std::to_string(r.Num);
            }
            Say("check-in: concert " + std::to_string(eventId) + " checked in; granted and saved:" + given);
            // The grant does not depend on the dialog: if it has closed meanwhile, only the
            // presentation is left out.
            if (self) {
                self->PresentRewards(rewards, before, 0);
            }
        },
        [self](const ConnectionResponse&) {
            Say("check-in: the check-in failed");
            if (self) {
                self->OpenOK("UI_OUTGAME_CHECKIN_FAILURE_HEADER", "UI_OUTGAME_CHECKIN_FAILURE_TEXT", [self] {
                    if (self) {
                        self->m_SelectMode = SelectMode::Normal;
                    }
                });
            }
        })
        .Forget();
}

// Shows one reward and calls itself with the next index when that dialog closes. With two rewards,
// index 0 opens, closing it opens index 1, and closing that reaches index 2, which ends the chain.
// An empty list ends at once.
void UIDialogEventCheckIn::PresentRewards(std::vector<RewardInfo> rewards, std::vector<int> before, size_t index)
{
    if (index >= rewards.size()) {
        // The completed label has to be written here, because UpdateCheckInPart(true) in mode
        // Normal no longer touches the button once the check-in is saved.
        SetButton(kCheckInComplete, CheckInLook::Disable);
        m_SelectMode = SelectMode::Normal;
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogItemGet";
    // The item id, the count held before the grant, and the number given: item 12, held 3 times
    // and given twice, passes "12", "3", "2".
    params->m_StringArgs = {std::to_string(rewards[index].ItemID), std::to_string(before[index]),
                            std::to_string(rewards[index].Num)};
    engine::Handle<UIDialogEventCheckIn> self(this);
    params->m_ClosedCallback = [self, rewards, before, index](UIDialogManager::ResultType) {
        if (self) {
            self->PresentRewards(rewards, before, index + 1);
        }
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    // A reward whose dialog cannot be opened is skipped, so the chain still reaches its end and
    // the mode returns to Normal. The callback captured its own copies, so both lists can be moved
    // on here.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        PresentRewards(std::move(rewards), std::move(before), index + 1);
    }
}
