#pragma once
// Form controls of the UI system: a dropdown of text options, an on/off
// switch, a slider, a text input field and a scroll view. Headless there is no drawing and no
// keyboard: tests and tools change the values through the same setters the
// controls' own pointer handling uses, which raise the change events.
//
//   dropdown->AddOptions({"1", "2"});
//   dropdown->onValueChanged.Add([](int index) { ... });
//   dropdown->SetValue(1);            // raises onValueChanged(1)
//
// Main thread only.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
// The dropdown list scrolls through the one scroll view of the toolkit.
#include "platform/ui/scroll_rect.h"

namespace engine::ui {

// A list of text options, one selected. A click opens the list (headless:
// IsExpanded() turns true); choosing an option sets the value.
class Dropdown : public Component, public IPointerClickHandler {
public:
    // The image the player touches.
    Handle<Image> m_Image;
    // The scroll view of the opened list, when one is built (its template).
    Handle<SceneObject> m_ListTemplate;

    const std::vector<std::string>& Options() const { return m_options; }
    int OptionCount() const { return static_cast<int>(m_options.size()); }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    // The selected index; -1 without options.
    int Value() const { return m_value; }
    // Selects an option (kept inside the list); raises onValueChanged when
    // the index changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The selected option's text ("" without options).
    std::string CaptionText() const;
    bool IsExpanded() const { return m_expanded; }
    void Hide() { m_expanded = false; }

    Event<int> onValueChanged;

    void OnPointerClick(const PointerEventData& data) override;

private:
    int Clamp(int index) const;
    std::vector<std::string> m_options;
    int m_value = -1;
    bool m_expanded = false;
};

// An on/off switch. A click on its image flips it, unless the switch is
// disabled; headless, tests and tools flip it through the same setter.
// SetIsOn raises onValueChanged with the new value when the value changes.
class Toggle : public Component, public IPointerClickHandler {
public:
    // The image the player touches.
    Handle<Image> m_Image;
    // Shown while the switch is on (the check mark), when there is one.
    Handle<SceneObject> m_Graphic;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Event<bool> onValueChanged;

    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowGraphic();
    bool m_isOn = false;
};

// A value between a minimum and a maximum, optionally whole numbers; the
// handle is what the player drags.
class Slider : public Component {
public:
    Handle<RectTransform> m_HandleRect;

    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_whole; }
    void SetWholeNumbers(bool whole);
    float Value() const { return m_value; }
    // Kept in [min, max] and rounded for whole numbers; raises
    // onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    Event<float> onValueChanged;

private:
    float Constrain(float v) const;
    float m_min = 0.0f;
    float m_max = 1.0f;
    bool m_whole = false;
    float m_value = 0.0f;
};

// A one-line text input. EndEdit is what the keyboard's close does.
class InputField : public Component {
public:
    Handle<Image> m_Image;

    const std::string& Text() const { return m_text; }
    // Cut to the character limit (UTF-8 characters) when one is set.
    void SetText(std::string text);
    // 0: no limit.
    int CharacterLimit() const { return m_limit; }
    void SetCharacterLimit(int limit);
    // Sets the text as the player typed it, then raises onEndEdit.
    void EndEdit(std::string text);

    Event<const std::string&> onEndEdit;

private:
    std::string m_text;
    int m_limit = 0;
};

} // namespace engine::ui
