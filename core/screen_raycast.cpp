/*
 * Sizes the blocker image to its canvas at start, then rechecks on each update while the image is
 * a raycast target.
 */
#include "core/screen_raycast.h"

void ScreenRaycast::OnStart()
{
    // Without an image object both handles stay empty, and OnUpdate and Cover do nothing.
    if (m_RaycastImageObj) {
        m_Image = m_RaycastImageObj->GetComponent<engine::ui::Image>();
        m_RaycastImageLayoutRect = &engine::ui::RectTransform::Of(*m_RaycastImageObj);
    }
    Cover();
}

void ScreenRaycast::OnUpdate()
{
    // The screen may change size (rotation, a resized window): keep covering it.
    if (m_Image && m_Image->RaycastTarget()) {
        Cover();
    }
}

void ScreenRaycast::Cover()
{
    if (m_CanvasRect && m_RaycastImageLayoutRect) {
        const engine::Vector2 size = m_CanvasRect->Size();
        if (m_RaycastImageLayoutRect->Size() != size) {
            m_RaycastImageLayoutRect->SetSizeDelta(size);
        }
    }
}
