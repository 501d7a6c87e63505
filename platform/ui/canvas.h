#pragma once
// Canvases: roots of UI trees, drawn and hit in sort order (higher in front).
//
// A UI element belongs to the nearest enabled Canvas on its object or above
// it; that canvas's sorting order and raycaster flag decide how the element is
// hit (every canvas sorts by its own order, nested ones included). A root
// canvas (no enabled canvas above it) in a screen-space mode has its
// RectTransform driven by the screen and its scale factor (rect_transform.h).
// Headless there is no camera projection: a screen-space camera canvas is
// laid out like an overlay, and world-space canvases are hit-tested as if
// their world x and y were screen pixels.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace engine::ui {

enum class RenderMode {
    ScreenSpaceOverlay,
    ScreenSpaceCamera,
    WorldSpace
};

class Canvas : public Component {
public:
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    // Whether the canvas takes part in pointer hit tests (its graphic raycaster).
    bool RaycasterEnabled() const { return m_raycasterEnabled; }
    void SetRaycasterEnabled(bool enabled);

    // Screen pixels per canvas unit of a root canvas; 1 by default. The
    // canvas scaler on the same object sets it. Values that are not positive
    // and finite are taken as 1. Setting another value re-lays out the canvas.
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor);

    // No enabled canvas on any ancestor object.
    bool IsRootCanvas() const;

    // The nearest enabled canvas on the object or above it (active objects
    // only), or nullptr.
    static Canvas* NearestOf(const SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void ForceUpdateCanvases();
    void Relayout();
    // The per-frame update of a root canvas; passes over one that nothing
    // changed since its update in the pass before.
    void UpdateAsRoot(uint64_t pass);

    // What the last update of this root canvas saw.
    struct Seen {
        uint64_t pass = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        float dpi = 0.0f;
        uint64_t worldVersion = 0;
    };
    Seen m_seen;
    // IsRootCanvas as last found, under this structure stamp: it reads the
    // ancestors' components, and every layout pass and canvas update asks.
    mutable uint64_t m_rootStamp = UINT64_MAX;
    mutable bool m_isRoot = true;

    int m_sortingOrder = 0;
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    bool m_raycasterEnabled = true;
    float m_scaleFactor = 1.0f;
};

// Brings every enabled root canvas up to date with the screen: applies its
// canvas scaler, then recomputes its layout tree (raising size-changed
// callbacks where sizes changed). Runs by itself in the UI events step of
// every frame while a canvas is enabled; the hit queries call it too, so they
// answer for the current screen. Each update recomputes what changed since
// the last one, with the result of recomputing every element
// (rect_transform.h).
void ForceUpdateCanvases();

// For tests: with `whole`, every update recomputes every element, the
// reference the narrower update is held to.
void SetWholeCanvasUpdatesForTesting(bool whole);

} // namespace engine::ui
