#pragma once
// Fits a canvas to the device screen: sets the canvas scaler on the same
// object to the reference size of the display direction, and matches it to
// the width or the height by the screen's stretch pattern, so the reference
// rectangle always stays whole on screen (screens wider than the default
// aspect scale by height, the others by width; in portrait the wider ones by
// height).
//
// Set up when created and when started (both while m_SelfSetupOnAwake), and
// by ScreenController each time it measures; a setup for an unchanged screen
// size does nothing.
#include <optional>

#include "core/device_screen.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/canvas_scaler.h"

namespace QX::ZLUI {

class UICanvasScalerAspectStretch : public engine::Component {
public:
    // The values a setup copies into the canvas scaler.
    class ScalerParams {
    public:
        // Reads the default screen size of the display direction.
        ScalerParams();

        engine::ui::CanvasScaler::ScaleMode m_UIScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // 1920 x 1080 in landscape, 1080 x 1920 in portrait.
        engine::Vector2 m_ReferenceResolution;
        engine::ui::CanvasScaler::ScreenMatchMode m_ScreenMatchMode =
            engine::ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        float m_ReferencePixelsPerUnit = 100.0f;

        // Copies the four values; nothing for a missing scaler.
        void CopyToCanvasScaler(engine::ui::CanvasScaler* canvasScaler) const;
    };

    void Setup();

    // Set on the object.
    bool m_DontUse = false;
    bool m_SelfSetupOnAwake = true;
    bool m_IsAspectStretch = true;

    // The match value chosen by the last setup (0 width, 1 height).
    float AspectStretchMatchWidthOrHeight() const { return m_AspectStretchMatchWidthOrHeight; }
    // The parameters last applied; empty before the first setup that applied.
    const std::optional<ScalerParams>& GetScalerParams() const { return m_ScalerParams; }
    // The stretch pattern last used.
    ZLDevice::DeviceScreen::StretchPattern GetStretchPattern() const { return m_StretchPattern; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    bool CalcAspectStretch(int screenWidth, int screenHeight);

    float m_AspectStretchMatchWidthOrHeight = 0.0f;
    std::optional<ScalerParams> m_ScalerParams;
    engine::Handle<engine::ui::CanvasScaler> m_CanvasScaler;
    int m_PreScreenWidth = -1;
    int m_PreScreenHeight = -1;
    ZLDevice::DeviceScreen::StretchPattern m_StretchPattern = ZLDevice::DeviceScreen::StretchPattern::Unknown;
};

} // namespace QX::ZLUI
