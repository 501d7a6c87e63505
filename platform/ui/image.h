#pragma once
// Images: a sprite (by content address) tinted by a colour.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine::ui {

class Image : public Component {
public:
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Whether the image takes pointer hits.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    // Filled images: the shown fraction, kept in [0, 1].
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

private:
    std::string m_sprite;
    Color m_color;
    bool m_raycastTarget = true;
    float m_fillAmount = 1.0f;
};

} // namespace engine::ui
