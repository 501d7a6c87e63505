/*
 * Holds the settings of a group as plain values that are read back through getters; only a change
 * of the raycast flag has an effect beyond the object, by raising the hit stamp.
 */
#pragma once
// Canvas groups: an alpha applied to a whole UI subtree.
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    // Clamped to [0, 1]: 1.5 is stored as 1 and -0.2 as 0.
    void SetAlpha(float alpha) { m_alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks)
    {
        if (m_blocksRaycasts != blocks) {
            m_blocksRaycasts = blocks;
            // Raised only for a real change, so repeating the same value leaves the stamp alone.
            graphics::RaiseHitStamp();
        }
    }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }

private:
    float m_alpha = 1.0f;
    bool m_blocksRaycasts = true;
    bool m_interactable = true;
};

} // namespace engine::ui
