#pragma once
// The standard button: a selectable control that raises its click event when
// it is pressed and released over itself (as the event system reports it).
//
// Game buttons derive from it and override the pointer handlers; an override
// calls the base handler first, as the base's own handling (the press look of
// its colour transition) belongs before the game's.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/pointer_events.h"

namespace engine::ui {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    enum class Transition {
        None,
        ColorTint
    };

    // Raised by a click while the button is active, enabled and interactable.
    Event<> onClick;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    Transition GetTransition() const { return m_transition; }
    void SetTransition(Transition transition) { m_transition = transition; }
    // Pressed and not yet released (the colour transition's pressed look).
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

protected:
    // The click itself: raises onClick when active, enabled and interactable.
    void Press();

private:
    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace engine::ui
