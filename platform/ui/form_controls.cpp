/*
 * Dropdown, Slider and Toggle funnel a new value through one setter that stores it first and then
 * raises onValueChanged, only when it differs from the old one. The WithoutNotify variants store
 * it silently. InputField instead raises onEndEdit at each EndEdit, changed or not. Clicks are
 * ignored unless the control is active and enabled.
 */
#include "platform/ui/form_controls.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- Dropdown ------------------------------------------------------------------

void Dropdown::ClearOptions()
{
    m_options.clear();
    m_value = -1;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    m_options.insert(m_options.end(), texts.begin(), texts.end());
    // The first options added to an empty list select index 0 without raising onValueChanged; a
    // later call keeps the current selection.
    if (m_value < 0 && !m_options.empty()) {
        m_value = 0;
    }
}

int Dropdown::Clamp(int index) const
{
    if (m_options.empty()) {
        return -1;
    }
    return std::clamp(index, 0, static_cast<int>(m_options.size()) - 1);
}

void Dropdown::SetValue(int index)
{
    const int v = Clamp(index);
    // Closes the list before the equality test, so choosing the already selected option still
    // closes it.
    m_expanded = false;
    if (v == m_value) {
        return;
    }
    m_value = v;
    onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int index) { m_value = Clamp(index); }

std::string Dropdown::CaptionText() const
{
    return m_value >= 0 && static_cast<size_t>(m_value) < m_options.size() ? m_options[static_cast<size_t>(m_value)]
                                                                           : std::string();
}

void Dropdown::OnPointerClick(const PointerEventData&)
{
    if (IsActiveAndEnabled()) {
        m_expanded = true;
    }
}

// ---- Slider --------------------------------------------------------------------

float Slider::Constrain(float v) const
{
    // std::clamp needs lo <= hi, and the limits may be crossed while they are set one by one. On a
    // default slider, SetMinValue(5) gives the range 1 to 5 and moves the value from 0 to 1;
    // SetMaxValue(10) then moves it to 5, so onValueChanged is raised twice.
    const float lo = std::min(m_min, m_max);
    const float hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    return m_whole ? std::round(v) : v;
}

void Slider::SetMinValue(float v)
{
    m_min = v;
    SetValue(m_value);
}

void Slider::SetMaxValue(float v)
{
    m_max = v;
    SetValue(m_value);
}

void Slider::SetWholeNumbers(bool whole)
{
    m_whole = whole;
    SetValue(m_value);
}

void Slider::SetValue(float v)
{
    const float c = Constrain(v);
    if (c == m_value) {
        return;
    }
    m_value = c;
    onValueChanged.Invoke(c);
}

void Slider::SetValueWithoutNotify(float v) { m_value = Constrain(v); }

// ---- InputField ------------------------------------------------------------------

namespace {
// Bytes of the first `chars` UTF-8 characters.
size_t FormUtf8PrefixBytes(const std::string& s, int chars)
{
    size_t i = 0;
    for (int n = 0; i < s.size() && n < chars; ++n) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character, so a cut never splits one: a two-byte
        // letter followed by "a" with chars = 1 gives 2.
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}
} // namespace

void InputField::SetText(std::string text)
{
    if (m_limit > 0) {
        text.resize(FormUtf8PrefixBytes(text, m_limit));
    }
    m_text = std::move(text);
}

void InputField::SetCharacterLimit(int limit)
{
    m_limit = limit < 0 ? 0 : limit;
    // Cuts the present text to the new limit; raising the limit later does not restore what was
    // cut.
    SetText(m_text);
}

void InputField::EndEdit(std::string text)
{
    SetText(std::move(text));
    onEndEdit.Invoke(m_text);
}

// ---- Toggle --------------------------------------------------------------------
void Toggle::SetIsOn(bool on)
{
    if (on == m_isOn) {
        return;
    }
    // The graphic is switched before the event, so handlers see both already updated.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    m_isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic()
{
    if (SceneObject* graphic = m_Graphic.Get()) {
        graphic->SetActive(m_isOn);
    }
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (IsActiveAndEnabled()) {
        SetIsOn(!m_isOn);
    }
}

} // namespace engine::ui
