#pragma once
// Canvases: roots of UI trees, drawn and hit in sort order (higher in front).
#include "platform/engine/component.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    // Whether the canvas takes part in pointer hit tests (its graphic raycaster).
    bool RaycasterEnabled() const { return m_raycasterEnabled; }
    void SetRaycasterEnabled(bool enabled) { m_raycasterEnabled = enabled; }

private:
    int m_sortingOrder = 0;
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    bool m_raycasterEnabled = true;
};

} // namespace engine::ui
