/*
 * Answers the hit test for the overlay: true means the overlay takes the touch, false lets it pass
 * to what lies below. Startup turns the highlighted objects into a list of rectangles, and
 * IsRaycastLocationValid compares the point with their screen rectangles at query time.
 */
#include "ui/unmask_raycast_filter.h"

#include "platform/ui/raycast.h"
#include "ui/touch_button.h"

namespace QX::ZLUI {

void UnmaskRaycastFilter::Initialize()
{
    // Clears the list on the first call only, so the later calls from Startup and
    // TargetUnmaskClear leave existing targets alone.
    if (!m_isInitialize) {
        m_TargetmaskTransform.clear();
        m_isInitialize = true;
    }
}

void UnmaskRaycastFilter::Startup(const std::vector<engine::SceneObject*>* targets)
{
    m_isActive = true;
    Initialize();
    if (targets == nullptr || targets->empty()) {
        return;
    }
    m_TargetmaskTransform.clear();
    for (engine::SceneObject* target : *targets) {
        if (engine::IsNull(target)) {
            continue;
        }
        bool added = false;
        if (auto* button = target->GetComponentInChildren<TouchButton>(true)) {
            for (const auto& image : button->m_RaycastImages) {
                if (image) {
                    m_TargetmaskTransform.emplace_back(&engine::ui::RectTransform::Of(image->GetSceneObject()));
                    added = true;
                }
            }
        }
        // Reached without a TouchButton, or with one whose hit images are all empty.
        if (!added) {
            m_TargetmaskTransform.emplace_back(&engine::ui::RectTransform::Of(*target));
        }
    }
}

// Leaves m_isActive as it is: an active filter in Normal mode with no targets takes all touches,
// unless it gives way.
void UnmaskRaycastFilter::TargetUnmaskClear()
{
    Initialize();
    m_TargetmaskTransform.clear();
}

void UnmaskRaycastFilter::ReSize(float magnification)
{
    if (!IsActiveAndEnabled() || m_TargetmaskTransform.empty()) {
        return;
    }
    // Resizes the targets' own rectangles from their current size, so calls multiply: 100 units
    // scaled twice by 1.5 become 225.
    for (const auto& rect : m_TargetmaskTransform) {
        if (rect) {
            const engine::Vector2 size = rect->Size();
            rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, size.x * magnification);
            rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, size.y * magnification);
        }
    }
}

bool UnmaskRaycastFilter::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera*)
{
    // Tested first so that giving way also overrides a forced TRUE.
    if (m_GiveWay) {
        m_InPoint = false;
        return false;
    }
    if (m_Raycast == Raycast::FALSE) {
        return false;
    }
    if (m_Raycast == Raycast::TRUE) {
        return true;
    }
    if (!m_isActive) {
        m_InPoint = false;
        return false;
    }
    bool overTarget = false;
    // While the component is disabled no target counts, so an active filter takes the touch
    // wherever it lands.
    if (IsActiveAndEnabled()) {
        for (const auto& rect : m_TargetmaskTransform) {
            if (rect && engine::ui::ScreenRectOf(rect->GetSceneObject()).Contains(screenPoint)) {
                overTarget = true;
                break;
            }
        }
    }
    m_InPoint = !overTarget;
    return m_InPoint;
}

} // namespace QX::ZLUI
