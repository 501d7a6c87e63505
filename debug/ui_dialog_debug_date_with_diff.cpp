/*
 * Lets a developer pick a date, a time and a UTC offset and set the debug clock from them. The
 * time widget fills four dropdowns and reports each change as text; the dialog keeps that text for
 * its label, but on Yes it reads the dropdowns again and parses them into numbers. The button
 * component opens the dialog and supplies the callbacks that set or release the clock. Touches
 * stay off from the widget's creation until OpenAnimEnd, and the dialog's choices count only while
 * its mode is Normal.
 */
#include "debug/ui_dialog_debug_date_with_diff.h"

#include <cstdio>

#include "core/date_time_utility.h"
#include "core/text_reading.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"
#include "ui/template_parts.h"
#include "ui/ui_sound.h"
#include "ui/ui_templates.h"

using QX::ZLUtil::DateTimeUtility;

namespace {

// None when the text is not a number, which is how a placeholder entry in a dropdown is told from
// a real value.
std::optional<int> ClockWhole(const std::string& text) { return QX::ParseDecimal(text); }

std::string ClockTwo(int value)
{
    // Room for any int: the longest, with its sign, takes 11 characters and the terminator. 7
    // becomes "07", while wider values are printed whole.
    char out[16];
    std::snprintf(out, sizeof out, "%02d", value);
    return out;
}

// An unset dropdown reads as empty text, so callers need no null check of their own.
std::string ClockSelected(const engine::Handle<QX::ZLDialog::DialogWidgetDropdown>& dropdown)
{
    return dropdown ? dropdown->CaptionText() : std::string();
}

} // namespace

// ---- 1. DialogWidgetDateWithDiff ------------------------------------------------------------

void DialogWidgetDateWithDiff::OnCreate()
{
    // No touches until the dialog enables the widget.
    for (auto* d : {&m_DropdownHour, &m_DropdownMin, &m_DropdownSec, &m_DropdownDiff}) {
        if (*d && (*d)->m_Image) {
            (*d)->m_Image->SetRaycastTarget(false);
        }
    }
}

// The listeners sit on the dropdowns, not on this widget, so each is taken off by the id kept in
// Setup. A dropdown that went first is skipped through its handle.
void DialogWidgetDateWithDiff::OnDestroy()
{
    for (auto& [dropdown, id] : m_Listeners) {
        if (dropdown) {
            dropdown->onValueChanged.Remove(id);
        }
    }
    m_Listeners.clear();
}

// Works on two levels: the images stop taking touches, and m_IsActive silences OnValueChanged for
// a change that arrives by another way.
void DialogWidgetDateWithDiff::SetEnable(bool sw)
{
    m_IsActive = sw;
    for (auto* d : {&m_DropdownHour, &m_DropdownMin, &m_DropdownSec, &m_DropdownDiff}) {
        if (*d && (*d)->m_Image) {
            (*d)->m_Image->SetRaycastTarget(sw);
        }
    }
}

// Compares the whole text, so the caller must pass the form the options have: "7" does not find
// "07". The first match wins; -1 for no dropdown or no match.
int DialogWidgetDateWithDiff::SearchIndexFromDropdown(const engine::ui::Dropdown* dropdown, const std::string& text)
{
    if (dropdown == nullptr) {
        return -1;
    }
    const auto& options = dropdown->Options();
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Expects one call per widget, as each call adds a listener to every dropdown present. The order
// inside matters: options first, then the placeholder, then the starting value, and the listener
// last.
void DialogWidgetDateWithDiff::Setup(const std::string& headerLabel, int hour, int minute, int second, int diff)
{
    if (m_HeaderText) {
        m_HeaderText->SetLabel(headerLabel);
    }
    const std::pair<engine::Handle<QX::ZLDialog::DialogWidgetDropdown>*, int> parts[] = {
        {&m_DropdownHour, hour}, {&m_DropdownMin, minute}, {&m_DropdownSec, second}, {&m_DropdownDiff, diff}};
    for (auto& [dropdown, value] : parts) {
        if (!*dropdown) {
            continue;
        }
        if (auto* filler = (*dropdown)->GetComponent<QX::ZLDialog::UtilDropDownAddIntOptions>()) {
            filler->CreateIntOptions(true);
        }
        // The placeholder is added after the numbers, which makes it the last entry, the one the
        // fallback below selects.
        if (!m_LastText.empty()) {
            (*dropdown)->AddOptions({m_LastText});
        }
        // A value without an option selects the last entry. The choice is made without notice and
        // before the listener exists, so setting up reports no change.
        const int index = SearchIndexFromDropdown(dropdown->Get(), std::to_string(value));
        (*dropdown)->SetValueWithoutNotify(index >= 0 ? index : (*dropdown)->OptionCount() - 1);
        // The listener reaches the widget through a handle, so a late notice after the widget's
        // end does nothing.
        engine::Handle<DialogWidgetDateWithDiff> self(this);
        const engine::ListenerId id = (*dropdown)->onValueChanged.Add([self](int index) {
            if (DialogWidgetDateWithDiff* widget = self.Get()) {
                widget->OnValueChanged(index);
            }
        });
        m_Listeners.emplace_back(*dropdown, id);
        (*dropdown)->SetOnPointerClickFunc([] { QX::ZLUI::UISound::PlayMenuSE("MenuCommon_SE", "Menu_SE_Tap"); });
    }
}

// Gives the captions as they stand, placeholders included; checking them is left to the caller.
std::tuple<std::string, std::string, std::string, std::string> DialogWidgetDateWithDiff::GetDateHMSD() const
{
    return {ClockSelected(m_DropdownHour), ClockSelected(m_DropdownMin), ClockSelected(m_DropdownSec),
            ClockSelected(m_DropdownDiff)};
}

// Hour 7, minute 5, second 30 and offset 9 give "07:05:30 9". Only the three time parts must be
// numbers: the offset's caption is passed on unchecked, and CurrentDateInfo is what rejects a
// placeholder there.
std::string DialogWidgetDateWithDiff::GetDate() const
{
    const auto [h, m, s, d] = GetDateHMSD();
    const auto hour = ClockWhole(h);
    const auto minute = ClockWhole(m);
    const auto second = ClockWhole(s);
    if (!hour || !minute || !second) {
        return {};
    }
    return ClockTwo(*hour) + ":" + ClockTwo(*minute) + ":" + ClockTwo(*second) + " " + d;
}

// The index is ignored because the report holds the whole time: all four dropdowns are read
// afresh, whichever one changed.
void DialogWidgetDateWithDiff::OnValueChanged(int)
{
    if (!m_IsActive) {
        return;
    }
    const std::string date = GetDate();
    // A placeholder in the time is no time: nothing is reported.
    if (date.empty()) {
        return;
    }
    if (m_ChangeFunc) {
        m_ChangeFunc(date);
    }
    QX::ZLUI::UISound::PlayMenuSE("MenuCommon_SE", "Menu_SE_Tap");
}

// ---- 2. UIDialogDebugDateWithDiff -----------------------------------------------------------

std::string UIDialogDebugDateWithDiff::DateInfo::DateUtcStr() const
{
    return std::to_string(Year) + "/" + ClockTwo(Month) + "/" + ClockTwo(Day) + " " + ClockTwo(Hour) + ":" +
        ClockTwo(Minute) + ":" + ClockTwo(Second) + "Z";
}

void UIDialogDebugDateWithDiff::OnCreate()
{
    // The base goes first, so nothing it sets up can overwrite the flag below.
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogDebugDateWithDiff::SetParams(std::shared_ptr<DialogParams> params)
{
    // The pointer is moved into the base here, so params must not be used further down.
    UIDialogNormalYN::SetParams(std::move(params));
    // Japan time: the device's UTC time plus 9 hours.
    const os::DateTime now = DateTimeUtility::JSTDateTimeFromUTC(DateTimeUtility::GetNowUTC());
    // Both change callbacks only store text and raise m_IsChanged. The label itself is written in
    // UpdateSelect, once however many changes came in between.
    engine::Handle<UIDialogDebugDateWithDiff> self(this);
    if (m_DialogWidgetBirthDate) {
        m_DialogWidgetBirthDate->Setup("", now.Year(), now.Month(), now.Day());
        m_DialogWidgetBirthDate->SetChangeEvent([self](const std::string& date) {
            if (UIDialogDebugDateWithDiff* dialog = self.Get()) {
                dialog->m_YMD = date;
                dialog->m_IsChanged = true;
            }
        });
    }
    // The picker was set up before its change callback was attached, so the starting text is put
    // together by hand. It is set even when the picker is missing.
    m_YMD = std::to_string(now.Year()) + "/" + ClockTwo(now.Month()) + "/" + ClockTwo(now.Day());
    if (m_DialogWidgetDateWithDiff) {
        m_DialogWidgetDateWithDiff->Setup("", now.Hour(), now.Minute(), now.Second(),
                                          DateTimeUtility::TIME_DIFF_JST_FROM_UTC);
        m_DialogWidgetDateWithDiff->SetChangeEvent([self](const std::string& time) {
            if (UIDialogDebugDateWithDiff* dialog = self.Get()) {
                dialog->m_HMSD = time;
                dialog->m_IsChanged = true;
            }
        });
    }
    // Has the same form as the text from GetDate, so the label looks alike before and after the
    // first change.
    m_HMSD = ClockTwo(now.Hour()) + ":" + ClockTwo(now.Minute()) + ":" + ClockTwo(now.Second()) + " " +
        std::to_string(DateTimeUtility::TIME_DIFF_JST_FROM_UTC);
    // Makes the first UpdateSelect write the label without waiting for a change.
    m_IsChanged = true;
}

void UIDialogDebugDateWithDiff::Show()
{
    UIDialogNormalYN::Show();
    // A Yes or No leaves the mode at End, where UpdateSelect returns at once; this lets a dialog
    // that is shown again take choices.
    m_SelectMode = SelectMode::Normal;
}

// Until this runs the time widget ignores both touches and value changes, so nothing can be picked
// while the dialog is still opening.
void UIDialogDebugDateWithDiff::OpenAnimEnd()
{
    if (m_DialogWidgetBirthDate) {
        m_DialogWidgetBirthDate->SetEnable(true);
    }
    if (m_DialogWidgetDateWithDiff) {
        m_DialogWidgetDateWithDiff->SetEnable(true);
    }
}

// All or nothing: a missing widget or one caption of the seven that is not a number gives none, so
// a caller does not see a half-filled date.
std::optional<UIDialogDebugDateWithDiff::DateInfo> UIDialogDebugDateWithDiff::CurrentDateInfo() const
{
    if (!m_DialogWidgetBirthDate || !m_DialogWidgetDateWithDiff) {
        return std::nullopt;
    }
    const auto [y, mo, d] = m_DialogWidgetBirthDate->GetDateYMD();
    const auto [h, mi, s, diff] = m_DialogWidgetDateWithDiff->GetDateHMSD();
    // The order has to match DateInfo's members, as the result below is filled by position and a
    // swap of two ints would still compile.
    const std::optional<int> fields[] = {ClockWhole(y),  ClockWhole(mo), ClockWhole(d),   ClockWhole(h),
                                         ClockWhole(mi), ClockWhole(s),  ClockWhole(diff)};
    for (const auto& f : fields) {
        if (!f) {
            return std::nullopt;
        }
    }
    return DateInfo{*fields[0], *fields[1], *fields[2], *fields[3], *fields[4], *fields[5], *fields[6]};
}

// Refreshes the labels, then looks at Yes, No and Reset in that order. A click on Yes or No ends
// the call, so one call acts on one button at most.
void UIDialogDebugDateWithDiff::UpdateSelect()
{
    // Once a choice is made the mode is End, so a further click cannot decide a second time.
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    if (m_IsChanged) {
        if (m_Text) {
            m_Text->SetLabel(m_YMD + "\n" + m_HMSD);
        }
        m_IsChanged = false;
    }
    // Rewritten on every call, unlike the label above, because the time moves on by itself.
    if (m_NowText) {
        const os::DateTime utc = DateTimeUtility::GetNowUTC();
        m_NowText->SetLabel("Local: " + utc.ToLocalTime().ToString() + "\nUTC: " + utc.ToString());
    }
    // The slots are fixed: 0 is Yes and 1 is No, as the template fills them. Reset has its own
    // member because it does not close the dialog.
    QX::ZLUI::TouchButton* yes = m_ButtonInfos[0].m_TouchButton.Get();
    QX::ZLUI::TouchButton* no = m_ButtonInfos[1].m_TouchButton.Get();
    QX::ZLUI::TouchButton* reset = m_ResetButton.m_TouchButton.Get();
    if (yes != nullptr && yes->DidTouchEvent() && yes->DidTouchClicked()) {
        // Cleared before the fields are checked, so a refused Yes is not tried again on the next
        // call; the user has to press it again.
        yes->ClearTouchFlag();
        const std::optional<DateInfo> info = CurrentDateInfo();
        // A placeholder in a field: the dialog stays open, the clock as it was.
        if (!info) {
            return;
        }
        // Runs before SelectDecide, so the clock is already set when the closing begins.
        if (m_DialogParamsExtra.m_SettingFunc) {
            m_DialogParamsExtra.m_SettingFunc(*info);
        }
        m_SelectType = SelectType::Yes;
        m_SelectMode = SelectMode::End;
        SelectDecide();
        return;
    }
    if (no != nullptr && no->DidTouchEvent() && no->DidTouchClicked()) {
        no->ClearTouchFlag();
        m_SelectType = SelectType::No;
        m_SelectMode = SelectMode::End;
        SelectDecide();
        return;
    }
    // The mode stays Normal and the dropdowns keep their values, so the same date can be set again
    // with Yes.
    if (reset != nullptr && reset->DidTouchEvent() && reset->DidTouchClicked()) {
        reset->ClearTouchFlag();
        if (m_DialogParamsExtra.m_ResetFunc) {
            m_DialogParamsExtra.m_ResetFunc();
        }
    }
}

// ---- 3. UICreateDialogButtonDateWithDiff ----------------------------------------------------

void UICreateDialogButtonDateWithDiff::OnClick()
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    // A dialog of this name that already exists makes the click a no-op, so repeated presses do
    // not stack dialogs.
    if (manager == nullptr || manager->IsCreatedDialog(m_DialogName)) {
        return;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = m_DialogName;
    params->m_ClosedCallback = [](QX::ZLDialog::UIDialogManager::ResultType) {};
    engine::SceneObject* created = manager->CreateDialog(params);
    auto* dialog = created != nullptr ? created->GetComponent<UIDialogDebugDateWithDiff>() : nullptr;
    if (dialog == nullptr) {
        return;
    }
    engine::Handle<UICreateDialogButtonDateWithDiff> self(this);
    // The callbacks can only be attached once the dialog exists. UpdateSelect tests each one
    // before calling it, so the gap until then does no harm.
    dialog->SetParamsExtra({
        .m_SettingFunc =
            [self](const UIDialogDebugDateWithDiff::DateInfo& info) {
                // The button may be gone by the time Yes is pressed. Then only its copy of the
                // date is skipped; the clock is set regardless.
                if (UICreateDialogButtonDateWithDiff* button = self.Get()) {
                    button->m_DateInfo = info;
                }
                DateTimeUtility::SetDebugTime(info.Year, info.Month, info.Day, info.Hour, info.Minute, info.Second,
                                              info.Diff);
            },
        .m_ResetFunc = [] { DateTimeUtility::ReleaseDebugTime(); },
    });
}

// ---- 4. Templates ---------------------------------------------------------------------------

void RegisterDebugDateTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    eng.RegisterTemplate("UIDialogWidgetDateWithDiff", [](engine::SceneObject& root) {
        parts::Root(root, {900, 160});
        auto* w = root.AddComponent<DialogWidgetDateWithDiff>();
        w->m_HeaderText = parts::Text(root, "Header", {0, 50}, {900, 50});
        // The end is begin + steps: Hour runs from 0 to 0 + 23 = 23, and Diff from -12 to -12 + 26
        // = 14, which spans the UTC offsets in use.
        const auto dropdown = [&root](const char* name, float x, int begin, int steps) {
            engine::SceneObject* o = parts::Child(root, name, {x, -30}, {180, 60});
            auto* d = o->AddComponent<QX::ZLDialog::DialogWidgetDropdown>();
            d->m_Image = o->AddComponent<engine::ui::Image>();
            d->m_Image->SetSprite("ui_dropdown");
            auto* filler = o->AddComponent<QX::ZLDialog::UtilDropDownAddIntOptions>();
            filler->m_Begin = begin;
            filler->m_End = begin + steps;
            filler->m_AddStep = 1;
            filler->m_StepNum = steps;
            return engine::Handle<QX::ZLDialog::DialogWidgetDropdown>(d);
        };
        w->m_DropdownHour = dropdown("Hour", -330, 0, 23);
        w->m_DropdownMin = dropdown("Min", -110, 0, 59);
        w->m_DropdownSec = dropdown("Sec", 110, 0, 59);
        w->m_DropdownDiff = dropdown("Diff", 330, -12, 26);
    });
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    // The two controllers are captured by value because the builder outlives this function.
    eng.RegisterTemplate("UIDialogDebugDateWithDiff", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogDebugDateWithDiff>(root, window, {0, 240}, {1200, 60});
        d->m_TitleMessageText->SetLabel("Debug clock");
        d->m_Text = parts::Text(root, "Text", {0, -130}, {1000, 100});
        d->m_NowText = parts::Text(root, "Now", {0, 180}, {1000, 100});
        // Both pickers are made by template name, so those templates must be registered before a
        // dialog is built. If one cannot be made, its member stays unset: Yes then finds no date
        // and keeps the dialog open, while No still closes it.
        if (engine::SceneObject* date = engine::Instantiate("UIDialogWidgetBirthDate", &root.GetTransform())) {
            date->SetName("BirthDate");
            parts::Place(*date, {0, 70}, {900, 160});
            d->m_DialogWidgetBirthDate = date->GetComponent<QX::ZLDialog::DialogWidgetBirthDate>();
        }
        if (engine::SceneObject* time = engine::Instantiate("UIDialogWidgetDateWithDiff", &root.GetTransform())) {
            time->SetName("Time");
            parts::Place(*time, {0, -40}, {900, 160});
            d->m_DialogWidgetDateWithDiff = time->GetComponent<DialogWidgetDateWithDiff>();
        }
        // Capturing by reference is fine here, as this helper is used only while the builder runs.
        const auto button = [&root, &press](const char* name, engine::Vector2 at, const char* label) {
            engine::SceneObject* o = parts::Child(root, name, at, {320, 110});
            QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_button_base");
            auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
            text->SetLabel(label);
            b->m_ButtonTexts.emplace_back(text);
            return QX::ZLDialog::UIDialogBase::ButtonInfo{text, b, nullptr};
        };
        d->m_ButtonInfos[0] = button("ButtonYes", {-360, -260}, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = button("ButtonNo", {0, -260}, "UI_OUTGAME_COMMON_NO_BUTTON");
        d->m_ResetButton = button("ButtonReset", {360, -260}, "RESET");
    });
}
