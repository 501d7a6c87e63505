/*
 * Both setters and a click end in the same store-and-show step, so the flag and the check mark's
 * active state change together; listeners run last and read the new value.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/scene_object.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on)
{
    if (on == m_isOn) {
        return;
    }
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
