#pragma once
// The touch filter of the tutorial overlay: while active it lets touches
// through only over the highlighted targets, and the overlay takes every
// other touch. The tutorial gives the targets (Startup) and takes them away
// (End); m_Raycast forces either answer.
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLUI {

// Marks the overlay's cut-out graphic; it has no behaviour of its own.
class Unmask : public engine::Component {};

class UnmaskRaycastFilter : public engine::Component, public engine::ui::ICanvasRaycastFilter {
public:
    enum class Raycast {
        TRUE = 0,
        FALSE = 1,
        Normal = 2
    };

    Raycast m_Raycast = Raycast::Normal;

    bool isActive() const { return m_isActive; }
    void SetIsActive(bool active) { m_isActive = active; }
    // While set the overlay takes no touch, whatever its mode and targets:
    // something in front of the screen it covers (a dialog) must be
    // answerable through it.
    void SetGiveWay(bool on) { m_GiveWay = on; }
    bool GivesWay() const { return m_GiveWay; }
    // The last answer in the Normal cases: true when the overlay took the touch.
    bool InPoint() const { return m_InPoint; }

    // Activates the filter. With targets, they replace the previous ones: for
    // each object, the hit images of the TouchButton on it or below it, or
    // else the object's own rectangle. A null or empty list keeps the
    // previous targets.
    void Startup(const std::vector<engine::SceneObject*>* targets);
    void End() { TargetUnmaskClear(); }
    void TargetUnmaskClear();
    // Scales every target rectangle's width and height (active and enabled,
    // with targets only).
    void ReSize(float magnification);
    void Initialize();

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;

    const std::vector<engine::Handle<engine::ui::RectTransform>>& Targets() const { return m_TargetmaskTransform; }

private:
    bool m_InPoint = false;
    std::vector<engine::Handle<engine::ui::RectTransform>> m_TargetmaskTransform;
    bool m_isActive = false;
    bool m_isInitialize = false;
    bool m_GiveWay = false;
};

} // namespace QX::ZLUI
