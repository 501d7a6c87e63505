#pragma once
// Images: a sprite (by content address) tinted by a colour.
#include <string>

#include "platform/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    // Filled images: the shown fraction, kept in [0, 1].
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

private:
    std::string m_sprite;
    float m_fillAmount = 1.0f;
};

} // namespace engine::ui
