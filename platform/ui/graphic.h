#pragma once
// Graphics: UI elements that are drawn (images, later text) and may take
// pointer hits. The hit area is the element's RectTransform; an element
// without one is never hit.
//
// Every graphic is kept in the list the hit queries walk (raycast.h), from
// its construction to its destruction, so a query looks at the UI's graphics
// only, never at the rest of the world.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine::ui {

class Graphic;

namespace graphics {
// Every graphic in existence (live or destroyed and not yet freed), in no
// particular order.
const std::vector<Graphic*>& All();
// A number raised by every change of what decides a hit other than the
// hierarchy, activation and poses (raycast.h): a graphic made or freed, a
// hit-target flag, a canvas's sorting order or raycaster, a canvas group's
// blocks-raycasts flag, an element's rectangle.
uint64_t HitStamp();
void RaiseHitStamp();
} // namespace graphics

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Whether the element takes pointer hits (touchability is switched here).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target)
    {
        if (m_raycastTarget != target) {
            m_raycastTarget = target;
            graphics::RaiseHitStamp();
        }
    }

private:
    Color m_color;
    bool m_raycastTarget = true;
    size_t m_listIndex = 0;
};

} // namespace engine::ui
