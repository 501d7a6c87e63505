#pragma once
// Measures the canvas it sits on and announces the size: whenever the
// canvas's layout rectangle changes size (and once when it starts) it sets
// up the UICanvasScalerAspectStretch on the same object, reads the canvas's
// size in canvas units and its scale, and raises screenDimensionsChangedEvent
// with (width, height). LayoutRectScaler listens to it.
#include "core/singleton.h"
#include "core/ui_canvas_scaler_aspect_stretch.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLScreen {

class ScreenController : public QX::SimpleSingletonComponent<ScreenController> {
    using Base = QX::SimpleSingletonComponent<ScreenController>;

public:
    struct ScreenDimensionsChangeEvent : engine::Event<int, int> {};

    // Listeners receive the canvas's (width, height) in canvas units.
    static inline constinit ScreenDimensionsChangeEvent screenDimensionsChangedEvent{};

    // The instance's measured size, or -1 without an instance (and before
    // the first measurement).
    static int Width();
    static int Height();
    // The instance's canvas scale (screen pixels per canvas unit). Without an
    // instance: logs "singleton is not available" and answers 1.
    static float CanvasScale();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void CalcScreenSize();

    engine::Handle<engine::ui::RectTransform> m_SelfLayoutRect;
    int m_Width = -1;
    int m_Height = -1;
    float m_CanvasScale = 1.0f;
    engine::Handle<ZLUI::UICanvasScalerAspectStretch> m_UICanvasScalerAspectStretch;
};

} // namespace QX::ZLScreen
