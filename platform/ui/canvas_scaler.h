#pragma once
// Canvas scalers: how many screen pixels one canvas unit of a root canvas
// covers, so that a layout made for a reference resolution fits other screens.
//
// Modes:
//   ConstantPixelSize     the factor set with SetScaleFactor (default 1)
//   ScaleWithScreenSize   from the screen and the reference resolution:
//     MatchWidthOrHeight  2 ^ lerp(log2(screen.w / ref.w), log2(screen.h / ref.h), match)
//                         so match 0 fits the width, 1 the height, and values
//                         between blend in log space
//     Expand              min(screen.w / ref.w, screen.h / ref.h): the whole
//                         reference area stays on screen
//     Shrink              max of the two: the reference area covers the screen
//   ConstantPhysicalSize  screen dpi / 72 (one canvas unit is one point; a dpi
//                         of 0 counts as 96)
// A reference or screen side that is not positive gives a factor of 1.
//
// The scaler sits on the canvas's object and writes its factor into the
// canvas when it is enabled, when one of its values changes, and in every
// canvas update (ForceUpdateCanvases, once per frame), so screen changes are
// followed. Disabling it puts the canvas back to 1. Only root canvases are
// scaled.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,
        ScaleWithScreenSize,
        ConstantPhysicalSize
    };
    enum class ScreenMatchMode {
        MatchWidthOrHeight,
        Expand,
        Shrink
    };

    ScaleMode UiScaleMode() const { return m_scaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    // Canvas units of the layout's design, e.g. 1920 x 1080. Default 800 x 600.
    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    ScreenMatchMode GetScreenMatchMode() const { return m_matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    // 0 matches the width, 1 the height; kept in [0, 1].
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match);
    // Sprite pixels per canvas unit; stored for the renderer. Default 100.
    float ReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit) { m_referencePixelsPerUnit = pixelsPerUnit; }
    // The factor of ConstantPixelSize mode. Default 1.
    float ScaleFactor() const { return m_constantScaleFactor; }
    void SetScaleFactor(float factor);

    // The factor these settings give for a screen of `screenSize` pixels.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // The factor for the current engine::Screen.
    float ComputeScaleFactor() const;

    // Writes the factor for the current screen into the canvas on this object.
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyIfActive();

    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    Vector2 m_referenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_match = 0.0f;
    float m_referencePixelsPerUnit = 100.0f;
    float m_constantScaleFactor = 1.0f;
};

} // namespace engine::ui
