#pragma once
// The debug clock's dialog: a fixed date and time, entered as a wall-clock
// time with its offset in hours from UTC, switches the debug clock of
// DateTimeUtility on; its reset button switches it off. The debug clock is
// only stored: no game rule reads it.
//
//   UICreateDialogButtonDateWithDiff::OnClick()  opens "UIDialogDebugDateWithDiff"
//   (once at a time) and connects its Yes to SetDebugTime and its reset
//   button to ReleaseDebugTime.
//
// Sections: 1 the time widget · 2 the dialog · 3 the opening button · 4 templates
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/engine.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_widgets.h"
#include "ui/localize_text.h"

// ---- 1. DialogWidgetDateWithDiff ------------------------------------------------------------

// Hour, minute, second and offset, each a dropdown filled by its own
// integer option filler, with the placeholder m_LastText last.
class DialogWidgetDateWithDiff : public engine::Component, public QX::ZLDialog::IDialogWidget {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;
    engine::Handle<QX::ZLDialog::DialogWidgetDropdown> m_DropdownHour;
    engine::Handle<QX::ZLDialog::DialogWidgetDropdown> m_DropdownMin;
    engine::Handle<QX::ZLDialog::DialogWidgetDropdown> m_DropdownSec;
    engine::Handle<QX::ZLDialog::DialogWidgetDropdown> m_DropdownDiff;
    std::string m_LastText = "-";

    void SetChangeEvent(QX::ZLDialog::ChangeFunc func) override { m_ChangeFunc = std::move(func); }
    void SetEnable(bool sw) override;
    void SetResetValue() override {}
    bool IsChanged() const override { return true; }
    std::string GetValue() const override { return GetDate(); }
    void SetUseModify(bool) override {}

    // Fills the four dropdowns and selects the options of the values (the
    // placeholder for a value none has).
    void Setup(const std::string& headerLabel, int hour, int minute, int second, int diff);
    // "HH:mm:ss D"; "" while hour, minute or second shows the placeholder.
    std::string GetDate() const;
    // The four selected option texts.
    std::tuple<std::string, std::string, std::string, std::string> GetDateHMSD() const;
    static int SearchIndexFromDropdown(const engine::ui::Dropdown* dropdown, const std::string& text);
    bool IsActive() const { return m_IsActive; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnValueChanged(int);
    bool m_IsActive = false;
    QX::ZLDialog::ChangeFunc m_ChangeFunc;
    std::vector<std::pair<engine::Handle<QX::ZLDialog::DialogWidgetDropdown>, engine::ListenerId>> m_Listeners;
};

// ---- 2. UIDialogDebugDateWithDiff -----------------------------------------------------------

class UIDialogDebugDateWithDiff : public QX::ZLDialog::UIDialogNormalYN {
public:
    struct DateInfo {
        int Year = 0;
        int Month = 0;
        int Day = 0;
        int Hour = 0;
        int Minute = 0;
        int Second = 0;
        // The offset from UTC in hours.
        int Diff = 0;
        // "yyyy/MM/dd HH:mm:ssZ" of the six fields.
        std::string DateUtcStr() const;
    };
    struct DialogParamsExtra {
        std::function<void(const DateInfo&)> m_SettingFunc;
        std::function<void()> m_ResetFunc;
    };
    enum class SelectMode {
        None = 0,
        ShowOther = 1,
        Normal = 2,
        End = 3
    };

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NowText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<QX::ZLDialog::DialogWidgetBirthDate> m_DialogWidgetBirthDate;
    engine::Handle<DialogWidgetDateWithDiff> m_DialogWidgetDateWithDiff;
    ButtonInfo m_ResetButton;

    void SetParamsExtra(DialogParamsExtra extra) { m_DialogParamsExtra = std::move(extra); }
    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    const std::string& YMD() const { return m_YMD; }
    const std::string& HMSD() const { return m_HMSD; }
    // The DateInfo Yes would pass; nothing while a part is the placeholder.
    std::optional<DateInfo> CurrentDateInfo() const;

protected:
    void OnCreate() override;
    void OpenAnimEnd() override;
    void UpdateSelect() override;

private:
    SelectMode m_SelectMode = SelectMode::None;
    std::string m_YMD;
    std::string m_HMSD;
    bool m_IsChanged = false;
    DialogParamsExtra m_DialogParamsExtra;
};

// ---- 3. UICreateDialogButtonDateWithDiff ----------------------------------------------------

class UICreateDialogButtonDateWithDiff : public QX::ZLUI::UICreateDialogButton {
public:
    UIDialogDebugDateWithDiff::DateInfo m_DateInfo;
    // Opens the dialog unless one is shown; no click event of the base.
    void OnClick() override;
};

// ---- 4. Templates ---------------------------------------------------------------------------

// "UIDialogWidgetDateWithDiff" (dropdowns "Hour" 0-23, "Min" 0-59, "Sec"
// 0-59, "Diff" -12 to 14) and "UIDialogDebugDateWithDiff" (the date widget
// "BirthDate", the time widget "Time", "ButtonYes", "ButtonNo",
// "ButtonReset", the texts "Now" and "Text").
void RegisterDebugDateTemplates(engine::Engine& eng);
