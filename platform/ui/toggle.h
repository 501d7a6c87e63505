#pragma once
// An on/off switch of the UI system. A click on it (its image takes the
// touches) flips it; headless, tests and tools flip it through the same
// setter, which raises the change event.
//
//   toggle->onValueChanged.Add([](bool on) { ... });
//   toggle->SetIsOn(true);            // raises onValueChanged(true)
//
// Main thread only.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace engine::ui {

class Toggle : public Component, public IPointerClickHandler {
public:
    // The image the player touches.
    Handle<Image> m_Image;
    // Shown while the switch is on (the check mark), when there is one.
    Handle<SceneObject> m_Graphic;

    bool IsOn() const { return m_isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Event<bool> onValueChanged;

    // A click flips the switch, unless it is disabled.
    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowGraphic();
    bool m_isOn = false;
};

} // namespace engine::ui
