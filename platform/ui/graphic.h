#pragma once
// Graphics: UI elements that are drawn (images, later text) and may take
// pointer hits. The hit area is the element's RectTransform; an element
// without one is never hit.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Whether the element takes pointer hits (touchability is switched here).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

private:
    Color m_color;
    bool m_raycastTarget = true;
};

} // namespace engine::ui
