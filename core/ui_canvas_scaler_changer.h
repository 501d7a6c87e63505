#pragma once
// Fits a canvas from the global settings: copies the settings manager's
// canvas scaler parameters into the canvas scaler on the same object, then
// matches it to the height on screens wider than 16:9 and to the width
// otherwise (landscape-only tests of DeviceScreenUtility).
//
// Set up when created and when started (both while m_SelfSetupOnAwake), when
// the global settings manager sets up every changer, and whenever the
// app-wide reacquireScreenSizeEvent fires while the changer is active.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas_scaler.h"

class UICanvasScalerChanger : public engine::Component {
public:
    // The parameters the global settings manager holds for every changer.
    class ScalerParams {
    public:
        engine::ui::CanvasScaler::ScaleMode uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        engine::Vector2 referenceResolution{1920.0f, 1080.0f};
        engine::ui::CanvasScaler::ScreenMatchMode screenMatchMode =
            engine::ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        float referencePixelsPerUnit = 100.0f;

        // Copies the four values; nothing for a missing scaler.
        void CopyToCanvasScaler(engine::ui::CanvasScaler* canvasScaler) const;
    };

    void Setup();

    // Set on the object.
    bool m_DontUse = false;
    bool m_SelfSetupOnAwake = true;
    bool m_IsAspectStretch = true;

    // The screen size in pixels of the last setup that matched.
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    // The match value chosen (0 width, 1 height).
    float m_AspectStretchMatchWidthOrHeight = 0.0f;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
};
