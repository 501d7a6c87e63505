/*
 * Keeps the pressed and hovered flags from pointer events whatever the interactable state, and
 * gates only the click, in Press, before onClick is raised.
 */
#include "platform/ui/button.h"

namespace engine::ui {

void Button::OnPointerDown(const PointerEventData&) { m_pressed = true; }
void Button::OnPointerUp(const PointerEventData&) { m_pressed = false; }
void Button::OnPointerClick(const PointerEventData&) { Press(); }
void Button::OnPointerEnter(const PointerEventData&) { m_hovered = true; }
void Button::OnPointerExit(const PointerEventData&) { m_hovered = false; }

void Button::Press()
{
    if (IsActiveAndEnabled() && m_interactable) {
        onClick.Invoke();
    }
}

} // namespace engine::ui
