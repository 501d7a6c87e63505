#pragma once
// The concert check-in "UIDialogEventCheckIn": the phone's position against
// the venue of the concert the login chain holds. Within the check-in
// window and closer than m_InAreaDistance metres, the check-in button
// records the check-in on the cloud; the event's rewards are granted and
// saved in that same step, then shown one item-get dialog at a time. Each
// event is checked in once per player.
//
// The click itself judges the window and the distance again (a fresh
// reading on the game clock), so a button drawn a moment earlier checks in
// nobody who has left the area or the window.
//
// Main thread only; one cloud write per check-in. Position readings count
// scaled frame time. The dialog asks for no permission: with the location
// service off, the app refused its location on a phone that asks, the
// service not running, failed, or silent for m_LocationStartTimeoutSec, it
// shows the location-off panel.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/content_records.h"
#include "core/map_coordinate.h"
#include "platform/device/location_service.h"
#include "ui/dialog_standard.h"

class UIDialogEventCheckIn : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        DisableGPS = 1,
        WaitLocation = 2,
        Normal = 3,
        Other = 4,
        End = 5
    };
    struct RewardInfo {
        int ItemID = 0;
        int Num = 0;
    };

    // ---- set on the template ---------------------------------------------------------
    // Seconds to wait for the first position.
    float m_LocationStartTimeoutSec = 20.0f;
    // Seconds between position readings.
    float m_LocationIntervalSec = 1.0f;
    // Metres: inside the area when the distance is below it.
    float m_InAreaDistance = 500.0f;
    engine::Handle<engine::SceneObject> m_DiableGPSTop;
    engine::Handle<engine::SceneObject> m_CheckInTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CheckInText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CheckInTextDate;
    ButtonInfo m_ButtonInfoCheckIn;
    engine::Handle<engine::SceneObject> m_NowEventTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NowEventTextHeader;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NowEventTextTitle;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NowEventTextAddress;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NowEventTextDate;
    ButtonInfo m_ButtonInfoHelp;
    // Dialog templates registered with the dialog manager while the dialog exists.
    std::vector<std::string> m_AddTemplates;

    void Show() override;

    // ---- state, for the trace and tests ------------------------------------------------
    SelectMode GetSelectMode() const { return m_SelectMode; }
    int EventId() const { return m_EventId; }
    double Distance() const { return m_Distance; }
    bool InArea() const { return m_InArea; }
    QX::ZLUI::TouchButtonAction::State CheckInButtonState() const { return m_CheckInButtonState; }
    const std::string& CheckInButtonMes() const { return m_CheckInButtonMes; }
    const std::string& CheckInTextMes() const { return m_CheckInTextMes; }

    // Told each step the dialog takes; the trace sets it.
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OpenAnimEnd() override;
    void UpdateSelect() override;

private:
    void ShowLocationOff();
    void WriteNoEventTexts();
    // A reading every m_LocationIntervalSec (at once when `now`); false
    // when the service is off or not running, or gives no position.
    bool TakeReading(bool now);
    void SetUp();
    void WriteEventPart(const ConcertEventData::Data& event);
    // The check-in part; `keepDoneButton`: an event already checked in
    // keeps its button as it is.
    void UpdateCheckInPart(bool keepDoneButton);
    void ClickCheckIn();
    void PresentRewards(std::vector<RewardInfo> rewards, std::vector<int> before, size_t index);
    void OpenOK(const std::string& title, const std::string& text, std::function<void()> closed);
    void OpenHelp();

    void SetButton(const std::string& label, QX::ZLUI::TouchButtonAction::State state);
    void SetCheckInTitle(const std::string& name);
    void SetCheckInTime(const std::string& label, std::vector<std::string> args);
    void HideCheckInTime();
    static void Say(const std::string& line);

    SelectMode m_SelectMode = SelectMode::None;
    int m_EventId = 0;
    bool m_IsEnableGPS = false;
    bool m_IsStartLocation = false;
    device::LocationStatus m_LocationStatus = device::LocationStatus::Stopped;
    float m_LocationStartTimer = 0.0f;
    float m_LocationIntervalTimer = 0.0f;
    std::optional<os::LocationFix> m_LocationInfo;
    QX::ZLLocationService::MapCoordinate m_UserCoord;
    double m_Distance = 0.0;
    bool m_InArea = false;
    QX::ZLUI::TouchButtonAction::State m_CheckInButtonState = QX::ZLUI::TouchButtonAction::State::Disable;
    std::string m_CheckInButtonMes;
    std::string m_CheckInTextMes;
    std::string m_CheckInTitleMes;
    // What this dialog registered, to remove again.
    std::vector<std::string> m_RegisteredTemplates;
};
