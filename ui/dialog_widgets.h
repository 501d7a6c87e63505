#pragma once
// Form controls placed inside dialogs. Each offers one value to its dialog
// through IDialogWidget. A widget starts disabled: the dialog calls Setup,
// registers a change callback (one at a time; a new one replaces the old)
// and enables it, and reads GetValue when the player confirms.
//
// Sections: 1. IDialogWidget, 2. dropdown pieces (DialogWidgetDropdown,
// UtilDropDownAddIntOptions, RichTextDropdownScrollTemplate), 3.
// DialogWidgetBirthDate, 4. DialogWidgetSelector, 5. SliderPointerEvent,
// DialogWidgetIntSlider and DialogWidgetAudioSlider, 6. DialogWidgetInputNumber.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/image.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace QX::ZLUI {

// Reports pointer down and up on a slider's object.
class SliderPointerEvent : public engine::Component,
                           public engine::ui::IPointerDownHandler,
                           public engine::ui::IPointerUpHandler {
public:
    using PointerEvent = engine::Event<engine::SceneObject*, const engine::ui::PointerEventData*>;
    PointerEvent onPointerDown;
    PointerEvent onPointerUp;

    void OnPointerDown(const engine::ui::PointerEventData& data) override
    {
        onPointerDown.Invoke(&GetSceneObject(), &data);
    }
    void OnPointerUp(const engine::ui::PointerEventData& data) override
    {
        onPointerUp.Invoke(&GetSceneObject(), &data);
    }
};

} // namespace QX::ZLUI

namespace QX::ZLDialog {

using ChangeFunc = std::function<void(const std::string& value)>;

// ---- 1. IDialogWidget ----------------------------------------------------------------

class IDialogWidget {
public:
    virtual ~IDialogWidget() = default;
    virtual void SetChangeEvent(ChangeFunc func) = 0;
    virtual void SetEnable(bool sw) = 0;
    virtual void SetResetValue() = 0;
    virtual bool IsChanged() const = 0;
    virtual std::string GetValue() const = 0;
    virtual void SetUseModify(bool sw) = 0;
};

// ---- 2. dropdown pieces ------------------------------------------------------------------

class DialogWidgetDropdown : public engine::ui::Dropdown {
public:
    void SetOnPointerClickFunc(std::function<void()> func) { m_OnPointerClickFunc = std::move(func); }
    // The control's own click handling first, then the callback.
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

private:
    std::function<void()> m_OnPointerClickFunc;
};

// Fills the dropdown on its object with integers.
class UtilDropDownAddIntOptions : public engine::Component {
public:
    // From the device clock's year, back over m_BeginToYearRange years.
    bool m_BeginToNowYear = false;
    int m_BeginToYearRange = 150;
    int m_Begin = 1;
    int m_End = 12;
    // Its sign gives the direction, whatever the order of begin and end.
    int m_AddStep = 1;
    int m_StepNum = 0;

    engine::ui::Dropdown* GetDropdown();
    // m_StepNum + 1 options: begin, begin + step, ...; the last may pass the end.
    void CreateIntOptions(bool selectIndexZero);
    void ClearIntOptions();
    void AddOptions(const std::string& text);
    int GetOptionsNum();
    // Editor checks (not used at run time).
    void EditorCreateOptions() { CreateIntOptions(true); }
    void EditorClearOptions() { ClearIntOptions(); }

private:
    engine::Handle<engine::ui::Dropdown> m_Dropdown;
};

// On the scroll view of a dropdown's opened list: puts the selection at the top.
class RichTextDropdownScrollTemplate : public engine::Component {
public:
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;

protected:
    void OnCreate() override { m_ScrollRect = GetComponent<engine::ui::ScrollRect>(); }
    void OnStart() override;
};

// ---- 3. DialogWidgetBirthDate ------------------------------------------------------------

class DialogWidgetBirthDate : public engine::Component, public IDialogWidget {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;
    engine::Handle<DialogWidgetDropdown> m_DropdownYear;
    engine::Handle<DialogWidgetDropdown> m_DropdownMonth;
    engine::Handle<DialogWidgetDropdown> m_DropdownDay;
    // The option that stands for no choice.
    std::string m_LastText = "-";
    std::string m_SndSheetArrow = "MenuCommon_SE";
    std::string m_SndCueArrow = "Menu_SE_Tap";

    void SetChangeEvent(ChangeFunc func) override { m_ChangeFunc = std::move(func); }
    void SetEnable(bool sw) override;
    void SetResetValue() override {}
    bool IsChanged() const override { return true; }
    // The date text, or "" while any part is the placeholder.
    std::string GetValue() const override { return GetDate(); }
    void SetUseModify(bool) override {}

    // A number without an option (0, a year out of the list) selects the
    // last option, the placeholder when there is one. Reports nothing.
    void Setup(const std::string& headerMssageKey, int year, int month, int day);
    // "yyyy/MM/dd", or "" while a part is the placeholder.
    std::string GetDate() const;
    // "yyyyMMdd", or "".
    std::string GetDataNonSlash() const;
    std::tuple<std::string, std::string, std::string> GetDateYMD() const;
    bool IsDateSelect() const;
    // Whether the text (GetDate() when empty) is a real calendar date: the
    // dropdowns allow 31 February, this refuses it.
    bool CheckExistDate(const std::string& date) const;
    void PlaySEArrow();
    void DrowdownOnPointerClick() { PlaySEArrow(); }
    // The index of the option with this text, or -1.
    static int SearchIndexFromDropdown(const engine::ui::Dropdown* dropdown, const std::string& text);
    bool IsActive() const { return m_IsActive; }
    // Editor checks (not used at run time).
    void EditorTestSetup();
    void EditorResetValue() { SetResetValue(); }
    bool EditorCheckDate() const { return CheckExistDate(""); }

protected:
    void OnCreate() override;
    void OnDestroy() override { RemoveListeners(); }

private:
    std::string FormatDate(const char* separator) const;
    void OnValueChanged(int);
    void RemoveListeners();

    engine::Handle<engine::ui::Image> m_YearImage;
    engine::Handle<engine::ui::Image> m_MonthImage;
    engine::Handle<engine::ui::Image> m_DayImage;
    bool m_IsActive = false;
    ChangeFunc m_ChangeFunc;
    std::vector<std::pair<engine::Handle<DialogWidgetDropdown>, engine::ListenerId>> m_Listeners;
};

// ---- 4. DialogWidgetSelector ----------------------------------------------------------------

class DialogWidgetSelector : public engine::Component, public IDialogWidget {
public:
    struct ItemData {
        int m_Value = 0;
        // A message label.
        std::string m_Text;
    };

    engine::Handle<QX::ZLUI::TouchButton> m_LeftArrowTouchButton;
    engine::Handle<engine::ui::Image> m_LeftArrowImage;
    std::string m_LeftArrowEnableSprite;
    std::string m_LeftArrowDisableSprite;
    engine::Handle<QX::ZLUI::TouchButton> m_RightArrowTouchButton;
    engine::Handle<engine::ui::Image> m_RightArrowImage;
    std::string m_RightArrowEnableSprite;
    std::string m_RightArrowDisableSprite;
    engine::Handle<engine::SceneObject> m_ModifyIconObject;
    std::vector<ItemData> m_ItemList;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_SelectText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;

    void SetChangeEvent(ChangeFunc func) override { m_ChangeFunc = std::move(func); }
    void SetEnable(bool sw) override;
    void SetResetValue() override;
    bool IsChanged() const override { return m_SelectIndex != m_OriginalIndex; }
    std::string GetValue() const override;
    void SetUseModify(bool sw) override;

    // A null list keeps the one already set.
    void Setup(const std::string& headerMssageKey, int firstSelectIndex, const std::vector<ItemData>* itemDataList);
    void SetSelectItem(int index);
    void UpdateArrowImages();
    int SelectIndex() const { return m_SelectIndex; }

    // The sample list of the editor test: values 0 to 5.
    static std::vector<ItemData> SampleItems();
    // Editor checks (not used at run time).
    void EditorTestSetup();
    void EditorResetValue() { SetResetValue(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnLeftClicked(engine::SceneObject*, const engine::ui::PointerEventData*);
    void OnRightClicked(engine::SceneObject*, const engine::ui::PointerEventData*);
    void ShowSelection();
    void RefreshModifyIcon();

    bool m_UseModify = false;
    bool m_IsActive = false;
    int m_OriginalIndex = 0;
    int m_SelectIndex = 0;
    ChangeFunc m_ChangeFunc;
};

// ---- 5. sliders -----------------------------------------------------------------------------

class DialogWidgetIntSlider : public engine::Component, public IDialogWidget {
public:
    engine::Handle<engine::ui::Slider> m_Slider;
    engine::Handle<QX::ZLUI::SliderPointerEvent> m_SliderPointerEvent;
    engine::Handle<engine::SceneObject> m_ModifyIconObject;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;

    void SetChangeEvent(ChangeFunc func) override { m_ChangeFunc = std::move(func); }
    void SetEnable(bool sw) override;
    void SetResetValue() override;
    bool IsChanged() const override { return IntValue() != m_OriginalStep; }
    std::string GetValue() const override;
    void SetUseModify(bool sw) override;

    // Steps 0 .. num - 1, at firstStep.
    virtual void Setup(const std::string& headerMssageKey, int num, int firstStep);
    void SetPointerUpEvent(ChangeFunc func) { m_PointerUpFunc = std::move(func); }
    int IntValue() const;
    // Editor checks (not used at run time).
    void EditorTestSetup();
    void EditorResetValue() { SetResetValue(); }

protected:
    void OnCreate() override;
    void OnStart() override {}
    void OnUpdate() override;
    void OnDestroy() override;
    virtual void ProcUpdate() {}
    virtual void SetModifyIcon(bool sw);
    virtual void ProcValuePointUp();
    virtual void ProcValueChanged(float value);
    virtual void PlaySEArrow() {}

    bool m_UseModify = false;
    bool m_IsActive = false;
    engine::Handle<engine::ui::Image> m_HandleImage;
    int m_OriginalStep = 0;
    ChangeFunc m_PointerUpFunc;
    ChangeFunc m_ChangeFunc;

private:
    engine::ListenerId m_ValueListener = 0;
    engine::ListenerId m_PointerUpListener = 0;
};

class DialogWidgetAudioSlider : public DialogWidgetIntSlider {
public:
    engine::Handle<engine::ui::Image> m_VolumeImage;
    std::string m_VolumeEnableSprite;
    std::string m_VolumeDisableSprite;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ValueText;

    void SetResetValue() override;
    void Setup(const std::string& headerMssageKey, int num, int firstStep) override;
    // The number text, and the off picture at 0 or below.
    void SetValueTextAndIcon(int value);

protected:
    void ProcValueChanged(float value) override;
};

// ---- 6. DialogWidgetInputNumber ---------------------------------------------------------------

class DialogWidgetInputNumber : public engine::Component, public IDialogWidget {
public:
    engine::Handle<engine::ui::InputField> m_InputField;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;

    void SetChangeEvent(ChangeFunc func) override { m_ChangeFunc = std::move(func); }
    void SetEnable(bool sw) override;
    void SetResetValue() override {}
    bool IsChanged() const override { return true; }
    std::string GetValue() const override;
    void SetUseModify(bool) override {}

    // The header only for a non-empty key; the limit only when above 0.
    void Setup(const std::string& headerMssageKey, int charNum);
    virtual void PlaySEInputEnd() {}
    // Editor check (not used at run time).
    void EditorTestSetup();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnEndEdit(const std::string& text);

    bool m_IsActive = false;
    engine::Handle<engine::ui::Image> m_InputImage;
    ChangeFunc m_ChangeFunc;
    engine::ListenerId m_EndEditListener = 0;
};

} // namespace QX::ZLDialog
