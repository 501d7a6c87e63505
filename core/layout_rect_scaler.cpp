/*
 * Keeps a UI element at the announced canvas size by listening to the ScreenController event from
 * creation to destruction. OnCreate records the authored size, OnStart applies the current size
 * once, and later sizes arrive through the event.
 */
#include "core/layout_rect_scaler.h"

#include "core/screen_controller.h"

namespace QX::ZLScreen {

void LayoutRectScaler::OnCreate()
{
    m_LayoutRect = GetComponent<engine::ui::RectTransform>();
    if (auto* rt = m_LayoutRect.Get()) {
        const engine::Rect rect = rt->GetRect();
        // Has to be read before the first OnSetSize, which overwrites the element's size.
        m_DefaultWidth = static_cast<int>(rect.width);
        m_DefaultHeight = static_cast<int>(rect.height);
    }
    ScreenController::screenDimensionsChangedEvent.Add(this, &LayoutRectScaler::OnSetSize);
}

void LayoutRectScaler::OnStart() { OnSetSize(ScreenController::Width(), ScreenController::Height()); }

void LayoutRectScaler::OnDestroy()
{
    ScreenController::screenDimensionsChangedEvent.Remove(this, &LayoutRectScaler::OnSetSize);
}

void LayoutRectScaler::OnSetSize(int width, int height)
{
    engine::ui::RectTransform* rt = m_LayoutRect.Get();
    if (rt == nullptr) {
        return;
    }
    // An axis not in use gets the truncated authored size: created 640.5 wide, it is set to 640
    // whatever width is announced.
    const int w = m_UseWidth ? width : m_DefaultWidth;
    const int h = m_UseHeight ? height : m_DefaultHeight;
    // -1 means "not measured": applying it would turn the element inside out.
    if (w >= 0) {
        rt->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, static_cast<float>(w));
    }
    if (h >= 0) {
        rt->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, static_cast<float>(h));
    }
}

} // namespace QX::ZLScreen
