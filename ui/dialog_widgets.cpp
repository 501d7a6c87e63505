/*
 * Implements the form controls that dialogs use to collect a birth date, a list choice, a slider
 * step or typed text. The value-holding widgets share one pattern: OnCreate hooks up the platform
 * control and blocks its touches, Setup fills it, SetEnable opens it, and a player's change runs
 * through a handler that checks m_IsActive before calling the change callback. Starting values are
 * kept by the selector and the sliders, so that they can reset and show a modified icon. Listeners
 * are removed again in OnDestroy. Handles to scene parts are tested before use, so a layout may
 * leave parts out.
 */
#include "ui/dialog_widgets.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/date_time.h"
#include "ui/ui_sound.h"

namespace QX::ZLDialog {
namespace {

void SetTouchable(const engine::Handle<engine::ui::Image>& image, bool sw)
{
    if (image) {
        image->SetRaycastTarget(sw);
    }
}

void SetShown(const engine::Handle<engine::SceneObject>& o, bool shown)
{
    // Compares the object's own flag first, so asking for the state it already has does not call
    // SetActive again.
    if (o && o->ActiveSelf() != shown) {
        o->SetActive(shown);
    }
}

void Label(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text, const std::string& key,
           std::vector<std::string> args = {})
{
    if (text) {
        text->SetLabel(key, std::move(args));
    }
}

// Reads leading decimal digits: "07" gives 7 and "12a" gives 12. Text without a leading number
// leaves the initial 0.
int ToInt(const std::string& s)
{
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

// ---- 2. dropdown pieces ------------------------------------------------------------------

void DialogWidgetDropdown::OnPointerClick(const engine::ui::PointerEventData& data)
{
    engine::ui::Dropdown::OnPointerClick(data);
    if (m_OnPointerClickFunc) {
        // Calls a copy, because the callback may replace m_OnPointerClickFunc, and a function
        // object must not be destroyed while it runs. The change callbacks below are copied for
        // the same reason.
        auto func = m_OnPointerClickFunc;
        func();
    }
}

// Looks the dropdown up on first use and keeps the handle, so the other methods work whatever
// order the components are created in.
engine::ui::Dropdown* UtilDropDownAddIntOptions::GetDropdown()
{
    if (!m_Dropdown) {
        m_Dropdown = GetComponent<engine::ui::Dropdown>();
    }
    return m_Dropdown.Get();
}

void UtilDropDownAddIntOptions::CreateIntOptions(bool selectIndexZero)
{
    engine::ui::Dropdown* dropdown = GetDropdown();
    if (dropdown != nullptr) {
        dropdown->ClearOptions();
    }
    m_StepNum = 0;
    if (m_BeginToNowYear) {
        // Overwrites m_Begin and m_End. The list runs back from this year only with a negative
        // m_AddStep, since the sign of the step alone sets the direction.
        m_Begin = os::DateTime::Now().Year();
        m_End = m_Begin - m_BeginToYearRange;
    }
    // Widened to 64 bits before taking the absolute value, as the lowest int has no positive
    // counterpart in 32 bits.
    const int64_t step = std::llabs(int64_t{m_AddStep});
    if (m_Begin != m_End && step != 0) {
        const int64_t distance = std::llabs(int64_t{m_End} - int64_t{m_Begin});
        // Rounds up so that the end is covered. Begin 1, end 11, step 3: distance 10, (10 + 2) / 3
        // = 4 steps, giving 1, 4, 7, 10, 13. With begin equal to end, or a step of 0, m_StepNum
        // stays 0 and the list holds just the begin value.
        m_StepNum = static_cast<int>((distance + step - 1) / step);
    }
    if (dropdown == nullptr) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(m_StepNum) + 1);
    for (int i = 0; i <= m_StepNum; ++i) {
        texts.push_back(std::to_string(int64_t{m_Begin} + int64_t{i} * m_AddStep));
    }
    dropdown->AddOptions(texts);
    if (selectIndexZero) {
        dropdown->SetValueWithoutNotify(0);
    }
}

void UtilDropDownAddIntOptions::ClearIntOptions()
{
    if (engine::ui::Dropdown* dropdown = GetDropdown()) {
        dropdown->ClearOptions();
    }
    m_StepNum = 0;
}

void UtilDropDownAddIntOptions::AddOptions(const std::string& text)
{
    if (engine::ui::Dropdown* dropdown = GetDropdown()) {
        dropdown->AddOptions({text});
    }
}

int UtilDropDownAddIntOptions::GetOptionsNum()
{
    engine::ui::Dropdown* dropdown = GetDropdown();
    return dropdown ? dropdown->OptionCount() : 0;
}

// Moves the content by one row height for each option before the selected one. With rows 40 high
// and option 5 selected, y becomes 200. This takes all rows to be as high as "Item", with no gaps
// between them.
void RichTextDropdownScrollTemplate::OnStart()
{
    auto* dropdown = GetSceneObject().GetComponentInParent<engine::ui::Dropdown>(true);
    if (dropdown == nullptr || !m_ScrollRect || !m_ScrollRect->m_Content) {
        return;
    }
    engine::ui::RectTransform& content = *m_ScrollRect->m_Content;
    engine::Transform* item = content.GetTransform().Find("Item");
    if (item == nullptr) {
        return;
    }
    const float height = engine::ui::RectTransform::Of(item->GetSceneObject()).Size().y;
    const engine::Vector2 p = content.AnchoredPosition();
    content.SetAnchoredPosition({p.x, height * static_cast<float>(dropdown->Value())});
}

// ---- 3. DialogWidgetBirthDate ------------------------------------------------------------

void DialogWidgetBirthDate::OnCreate()
{
    auto imageOf = [](const engine::Handle<DialogWidgetDropdown>& d) {
        return d ? engine::Handle<engine::ui::Image>(d->m_Image) : engine::Handle<engine::ui::Image>();
    };
    m_YearImage = imageOf(m_DropdownYear);
    m_MonthImage = imageOf(m_DropdownMonth);
    m_DayImage = imageOf(m_DropdownDay);
    SetTouchable(m_YearImage, false);
    SetTouchable(m_MonthImage, false);
    SetTouchable(m_DayImage, false);
}

void DialogWidgetBirthDate::SetEnable(bool sw)
{
    m_IsActive = sw;
    SetTouchable(m_YearImage, sw);
    SetTouchable(m_MonthImage, sw);
    SetTouchable(m_DayImage, sw);
}

int DialogWidgetBirthDate::SearchIndexFromDropdown(const engine::ui::Dropdown* dropdown, const std::string& text)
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

void DialogWidgetBirthDate::RemoveListeners()
{
    for (auto& [dropdown, id] : m_Listeners) {
        // A dropdown may be gone before this widget, so its handle is tested. Clearing the list
        // afterwards lets Setup and OnDestroy both call this without removing an id twice.
        if (dropdown) {
            dropdown->onValueChanged.Remove(id);
        }
    }
    m_Listeners.clear();
}

void DialogWidgetBirthDate::Setup(const std::string& headerMssageKey, int year, int month, int day)
{
    Label(m_HeaderText, headerMssageKey);
    // A second Setup must not report each change twice.
    RemoveListeners();
    const std::pair<engine::Handle<DialogWidgetDropdown>, int> parts[] = {
        {m_DropdownYear, year}, {m_DropdownMonth, month}, {m_DropdownDay, day}};
    for (const auto& [dropdown, number] : parts) {
        if (!dropdown) {
            continue;
        }
        // The numbers must be in place before the placeholder is added, because the fallback below
        // relies on the placeholder being the last option.
        if (auto* options = dropdown->GetSceneObject().GetComponent<UtilDropDownAddIntOptions>()) {
            options->CreateIntOptions(true);
        }
        if (!m_LastText.empty()) {
            dropdown->AddOptions({m_LastText});
        }
        // Matches by text, without zero padding, as CreateIntOptions writes it. With months 1 to
        // 12 and "-" added, month 3 finds "3" at index 2, while month 0 finds nothing and takes
        // index 12, the "-".
        const int index = SearchIndexFromDropdown(dropdown.Get(), std::to_string(number));
        dropdown->SetValueWithoutNotify(index >= 0 ? index : dropdown->OptionCount() - 1);
    }
    // Listeners are attached in a second pass, once all three dropdowns hold their starting
    // values, so that the callback cannot be given a half-filled date.
    for (const auto& [dropdown, number] : parts) {
        (void)number;
        if (dropdown) {
            dropdown->SetOnPointerClickFunc([this] { DrowdownOnPointerClick(); });
            m_Listeners.emplace_back(dropdown,
                                     dropdown->onValueChanged.Add(this, &DialogWidgetBirthDate::OnValueChanged));
        }
    }
}

// Runs for a change in any of the three dropdowns. The callback gets the whole date, which is
// empty until year, month and day are all chosen, so it must accept an empty string.
void DialogWidgetBirthDate::OnValueChanged(int)
{
    if (!m_IsActive) {
        return;
    }
    if (m_ChangeFunc) {
        auto func = m_ChangeFunc;
        func(GetDate());
    }
    PlaySEArrow();
}

void DialogWidgetBirthDate::PlaySEArrow() { QX::ZLUI::UISound::PlayMenuSE(m_SndSheetArrow, m_SndCueArrow); }

std::tuple<std::string, std::string, std::string> DialogWidgetBirthDate::GetDateYMD() const
{
    auto caption = [](const engine::Handle<DialogWidgetDropdown>& d) { return d ? d->CaptionText() : std::string(); };
    return {caption(m_DropdownYear), caption(m_DropdownMonth), caption(m_DropdownDay)};
}

bool DialogWidgetBirthDate::IsDateSelect() const
{
    const auto [y, m, d] = GetDateYMD();
    return y != m_LastText && m != m_LastText && d != m_LastText;
}

// Builds the date from the captions on show. Month and day are padded to two digits and the year
// is left as it is: "1990", "3", "7" become "1990/03/07" with a slash and "19900307" with an empty
// separator.
std::string DialogWidgetBirthDate::FormatDate(const char* separator) const
{
    if (!IsDateSelect()) {
        return {};
    }
    const auto [y, m, d] = GetDateYMD();
    char tail[32];
    std::snprintf(tail, sizeof tail, "%s%02d%s%02d", separator, ToInt(m), separator, ToInt(d));
    return y + tail;
}

std::string DialogWidgetBirthDate::GetDate() const { return FormatDate("/"); }
std::string DialogWidgetBirthDate::GetDataNonSlash() const { return FormatDate(""); }

void DialogWidgetBirthDate::EditorTestSetup()
{
    Setup("BIRTH DATE", 0, 0, 0);
    SetChangeEvent([](const std::string&) {});
    SetEnable(true);
}

bool DialogWidgetBirthDate::CheckExistDate(const std::string& date) const
{
    const std::string text = date.empty() ? GetDate() : date;
    if (text.empty()) {
        return false;
    }
    // Accepts slashes, hyphens or plain digits, and one format that parses is enough. "2023/02/31"
    // fits the first pattern in form but names no real day, so it is refused.
    for (const char* format : {"yyyy/M/d", "yyyy-M-d", "yyyyMMdd"}) {
        if (os::DateTime::ParseExact(text, format, os::DateTimeKind::Utc)) {
            return true;
        }
    }
    return false;
}

// ---- 4. DialogWidgetSelector ----------------------------------------------------------------

std::vector<DialogWidgetSelector::ItemData> DialogWidgetSelector::SampleItems()
{
    return {{0, "Zero"}, {1, "One"}, {2, "Two"}, {3, "Three"}, {4, "Four"}, {5, "Five"}};
}

void DialogWidgetSelector::EditorTestSetup()
{
    const std::vector<ItemData> items = SampleItems();
    Setup("VOLUME", 1, &items);
    SetChangeEvent([](const std::string&) {});
    SetEnable(true);
}

void DialogWidgetSelector::OnCreate()
{
    if (m_LeftArrowTouchButton) {
        m_LeftArrowTouchButton->onClicked.Add(this, &DialogWidgetSelector::OnLeftClicked);
    }
    if (m_RightArrowTouchButton) {
        m_RightArrowTouchButton->onClicked.Add(this, &DialogWidgetSelector::OnRightClicked);
    }
    // UpdateArrowImages later switches touches on the TouchButtons, not on these images.
    SetTouchable(m_LeftArrowImage, false);
    SetTouchable(m_RightArrowImage, false);
}

void DialogWidgetSelector::OnDestroy()
{
    if (m_LeftArrowTouchButton) {
        m_LeftArrowTouchButton->onClicked.Remove(this, &DialogWidgetSelector::OnLeftClicked);
    }
    if (m_RightArrowTouchButton) {
        m_RightArrowTouchButton->onClicked.Remove(this, &DialogWidgetSelector::OnRightClicked);
    }
}

void DialogWidgetSelector::SetEnable(bool sw)
{
    m_IsActive = sw;
    UpdateArrowImages();
}

void DialogWidgetSelector::SetResetValue()
{
    if (m_IsActive) {
        // Goes through SetSelectItem, so a reset that moves the selection is reported like a click
        // and hides the modified icon. When nothing has changed, nothing is reported.
        SetSelectItem(m_OriginalIndex);
    }
}

// Gives the item's m_Value as text, not its position in the list. The result is empty when the
// index has no item, as with an empty list.
std::string DialogWidgetSelector::GetValue() const
{
    if (m_SelectIndex < 0 || static_cast<size_t>(m_SelectIndex) >= m_ItemList.size()) {
        return {};
    }
    return std::to_string(m_ItemList[static_cast<size_t>(m_SelectIndex)].m_Value);
}

void DialogWidgetSelector::SetUseModify(bool sw)
{
    m_UseModify = sw;
    RefreshModifyIcon();
}

void DialogWidgetSelector::RefreshModifyIcon()
{
    SetShown(m_ModifyIconObject, m_UseModify && m_SelectIndex != m_OriginalIndex);
}

void DialogWidgetSelector::Setup(const std::string& headerMssageKey, int firstSelectIndex,
                                 const std::vector<ItemData>* itemDataList)
{
    Label(m_HeaderText, headerMssageKey);
    // Set before the selection moves, so that a callback run by SetSelectItem already finds
    // IsChanged() false.
    m_OriginalIndex = firstSelectIndex;
    if (itemDataList != nullptr) {
        m_ItemList = *itemDataList;
    }
    if (firstSelectIndex == m_SelectIndex && firstSelectIndex >= 0 &&
        static_cast<size_t>(firstSelectIndex) < m_ItemList.size()) {
        // The selection rule skips an unchanged index; the first set-up must
        // still show its item and arrows (the index starts at 0).
        ShowSelection();
    } else {
        // Unlike the branch above, this reports the new value if a change callback is already
        // registered.
        SetSelectItem(firstSelectIndex);
    }
    SetShown(m_ModifyIconObject, false);
}

// Needs m_SelectIndex to be a valid position in m_ItemList; both callers check that first.
void DialogWidgetSelector::ShowSelection()
{
    Label(m_SelectText, m_ItemList[static_cast<size_t>(m_SelectIndex)].m_Text);
    UpdateArrowImages();
}

// The single path for clicks, resets and set-up. Indexes that are negative, unchanged or past the
// end are ignored, so callers need no check of their own. Index and display are updated before the
// callback, which can therefore read the new state.
void DialogWidgetSelector::SetSelectItem(int index)
{
    if (index < 0 || index == m_SelectIndex || static_cast<size_t>(index) >= m_ItemList.size()) {
        return;
    }
    m_SelectIndex = index;
    ShowSelection();
    if (m_ChangeFunc) {
        auto func = m_ChangeFunc;
        func(GetValue());
    }
    RefreshModifyIcon();
}

void DialogWidgetSelector::UpdateArrowImages()
{
    // Converted to int before subtracting, so an empty list gives -1 and both arrows are off. With
    // six items last is 5: index 0 turns off the left arrow and index 5 the right one.
    const int last = static_cast<int>(m_ItemList.size()) - 1;
    const bool left = m_SelectIndex > 0;
    const bool right = m_SelectIndex < last;
    if (m_LeftArrowTouchButton) {
        m_LeftArrowTouchButton->SetRaycastTarget(left);
    }
    if (m_LeftArrowImage) {
        m_LeftArrowImage->SetSprite(left ? m_LeftArrowEnableSprite : m_LeftArrowDisableSprite);
    }
    if (m_RightArrowTouchButton) {
        m_RightArrowTouchButton->SetRaycastTarget(right);
    }
    if (m_RightArrowImage) {
        m_RightArrowImage->SetSprite(right ? m_RightArrowEnableSprite : m_RightArrowDisableSprite);
    }
}

void DialogWidgetSelector::OnLeftClicked(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    // m_IsActive is tested here because UpdateArrowImages looks only at the position and may leave
    // an arrow touchable on a disabled widget. The selection stops at either end and does not
    // wrap.
    if (m_IsActive && m_SelectIndex > 0) {
        SetSelectItem(m_SelectIndex - 1);
    }
}

void DialogWidgetSelector::OnRightClicked(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    if (m_IsActive && m_SelectIndex < static_cast<int>(m_ItemList.size()) - 1) {
        SetSelectItem(m_SelectIndex + 1);
    }
}

// ---- 5. sliders -----------------------------------------------------------------------------

void DialogWidgetIntSlider::OnCreate()
{
    if (m_Slider && m_Slider->m_HandleRect) {
        m_HandleImage = m_Slider->m_HandleRect->GetComponent<engine::ui::Image>();
    }
    SetTouchable(m_HandleImage, false);
    if (m_Slider) {
        // The listener holds a handle and resolves it on each call, so a widget that no longer
        // exists is skipped. The call is virtual, which is how DialogWidgetAudioSlider gets to
        // update its number and picture.
        engine::Handle<DialogWidgetIntSlider> self(this);
        m_ValueListener = m_Slider->onValueChanged.Add([self](float v) {
            if (DialogWidgetIntSlider* s = self.Get()) {
                s->ProcValueChanged(v);
            }
        });
    }
    if (m_SliderPointerEvent) {
        engine::Handle<DialogWidgetIntSlider> self(this);
        m_PointerUpListener = m_SliderPointerEvent->onPointerUp.Add(
            [self](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (DialogWidgetIntSlider* s = self.Get()) {
                    s->ProcValuePointUp();
                }
            });
    }
}

void DialogWidgetIntSlider::OnDestroy()
{
    if (m_Slider) {
        m_Slider->onValueChanged.Remove(m_ValueListener);
    }
    if (m_SliderPointerEvent) {
        m_SliderPointerEvent->onPointerUp.Remove(m_PointerUpListener);
    }
}

void DialogWidgetIntSlider::OnUpdate()
{
    if (m_IsActive) {
        // ProcUpdate is an empty hook for subclasses; it runs only while the widget is enabled.
        ProcUpdate();
    }
}

void DialogWidgetIntSlider::SetEnable(bool sw)
{
    m_IsActive = sw;
    SetTouchable(m_HandleImage, sw);
}

// Cuts off any fraction. Setup switches the slider to whole numbers, so after that nothing is
// lost.
int DialogWidgetIntSlider::IntValue() const { return m_Slider ? static_cast<int>(m_Slider->Value()) : 0; }

std::string DialogWidgetIntSlider::GetValue() const { return std::to_string(IntValue()); }

void DialogWidgetIntSlider::SetUseModify(bool sw)
{
    m_UseModify = sw;
    SetModifyIcon(IsChanged());
}

void DialogWidgetIntSlider::SetModifyIcon(bool sw) { SetShown(m_ModifyIconObject, m_UseModify && sw); }

void DialogWidgetIntSlider::Setup(const std::string& headerMssageKey, int num, int firstStep)
{
    Label(m_HeaderText, headerMssageKey);
    if (m_Slider) {
        m_Slider->SetWholeNumbers(true);
        m_Slider->SetMinValue(0.0f);
        // Steps count from 0, so num 10 gives the range 0 to 9. The range is set before the value
        // so that firstStep is placed within the new limits and not the previous ones.
        m_Slider->SetMaxValue(static_cast<float>(num - 1));
        m_Slider->SetValue(static_cast<float>(firstStep));
    }
    m_OriginalStep = firstStep;
    // Hidden last, so that an icon shown by a change during SetValue, judged against the previous
    // m_OriginalStep, does not remain.
    SetShown(m_ModifyIconObject, false);
}

void DialogWidgetIntSlider::EditorTestSetup()
{
    Setup("VOLUME", 10, 5);
    SetChangeEvent([](const std::string&) {});
    SetEnable(true);
}

void DialogWidgetIntSlider::SetResetValue()
{
    if (m_IsActive && m_Slider) {
        // Only moves the slider. The callback and the icon follow through ProcValueChanged when
        // the slider reports the change.
        m_Slider->SetValue(static_cast<float>(m_OriginalStep));
    }
}

void DialogWidgetIntSlider::ProcValueChanged(float value)
{
    if (!m_IsActive) {
        return;
    }
    if (m_ChangeFunc) {
        auto func = m_ChangeFunc;
        func(std::to_string(static_cast<int>(value)));
    }
    // Compares the reported value, not IntValue(), with the starting step. The icon appears only
    // if SetUseModify(true) was called, and goes away when the player returns to that step.
    SetModifyIcon(static_cast<int>(value) != m_OriginalStep);
    PlaySEArrow();
}

// Reports the value once the pointer is released, for dialogs that need the final step and not
// each one passed on the way.
void DialogWidgetIntSlider::ProcValuePointUp()
{
    if (m_IsActive && m_PointerUpFunc) {
        auto func = m_PointerUpFunc;
        func(GetValue());
    }
}

void DialogWidgetAudioSlider::Setup(const std::string& headerMssageKey, int num, int firstStep)
{
    DialogWidgetIntSlider::Setup(headerMssageKey, num, firstStep);
    // Refreshed directly, as the slider may already stand at firstStep and then have no change to
    // report. IntValue() is used so that the text shows what the slider really holds.
    SetValueTextAndIcon(IntValue());
}

void DialogWidgetAudioSlider::ProcValueChanged(float value)
{
    DialogWidgetIntSlider::ProcValueChanged(value);
    // Runs even while the widget is disabled, because the early return in the base method leaves
    // only that method. Number and picture thus keep following the slider without the callback
    // being called.
    SetValueTextAndIcon(static_cast<int>(value));
}

void DialogWidgetAudioSlider::SetResetValue()
{
    DialogWidgetIntSlider::SetResetValue();
    SetValueTextAndIcon(IntValue());
}

void DialogWidgetAudioSlider::SetValueTextAndIcon(int value)
{
    // The number is passed as the label key itself, with no arguments.
    Label(m_ValueText, std::to_string(value));
    if (m_VolumeImage) {
        m_VolumeImage->SetSprite(value <= 0 ? m_VolumeDisableSprite : m_VolumeEnableSprite);
    }
}

// ---- 6. DialogWidgetInputNumber ---------------------------------------------------------------

void DialogWidgetInputNumber::OnCreate()
{
    if (m_InputField) {
        // The image is taken from the input field, so blocking its touches keeps the player from
        // opening the field until SetEnable(true).
        m_InputImage = m_InputField->m_Image;
        m_EndEditListener = m_InputField->onEndEdit.Add(this, &DialogWidgetInputNumber::OnEndEdit);
    }
    SetTouchable(m_InputImage, false);
}

void DialogWidgetInputNumber::OnDestroy()
{
    if (m_InputField) {
        m_InputField->onEndEdit.Remove(m_EndEditListener);
    }
}

void DialogWidgetInputNumber::SetEnable(bool sw)
{
    m_IsActive = sw;
    SetTouchable(m_InputImage, sw);
}

// Returns the text as entered, without converting it to a number; leading zeros stay and an empty
// field gives an empty string.
std::string DialogWidgetInputNumber::GetValue() const { return m_InputField ? m_InputField->Text() : std::string(); }

void DialogWidgetInputNumber::Setup(const std::string& headerMssageKey, int charNum)
{
    if (!headerMssageKey.empty()) {
        Label(m_HeaderText, headerMssageKey);
    }
    // A charNum of 0 or less keeps the limit the field already has.
    if (charNum > 0 && m_InputField) {
        m_InputField->SetCharacterLimit(charNum);
    }
}

void DialogWidgetInputNumber::EditorTestSetup()
{
    Setup("Text", 10);
    SetChangeEvent([](const std::string&) {});
    SetEnable(true);
}

// Runs when editing ends, not on each keystroke. The callback receives the field's text unchanged,
// and the PlaySEInputEnd hook follows it, even when no callback is set.
void DialogWidgetInputNumber::OnEndEdit(const std::string& text)
{
    if (!m_IsActive) {
        return;
    }
    if (m_ChangeFunc) {
        auto func = m_ChangeFunc;
        func(text);
    }
    PlaySEInputEnd();
}

} // namespace QX::ZLDialog
