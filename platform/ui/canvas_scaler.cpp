/*
 * Turns the scaler's settings and the current screen into one factor and writes it to the canvas
 * on the same object. Setters store their value and go through ApplyIfActive, while OnEnable and
 * the canvas update call Apply directly. Both end in Canvas::SetScaleFactor, which lays out again
 * only when the factor differs, so applying every frame is cheap.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

namespace engine::ui {
namespace {

constexpr float kPointsPerInch = 72.0f;
constexpr float kFallbackDpi = 96.0f;

} // namespace

void CanvasScaler::SetUiScaleMode(ScaleMode mode)
{
    m_scaleMode = mode;
    ApplyIfActive();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution)
{
    m_referenceResolution = resolution;
    ApplyIfActive();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode)
{
    m_matchMode = mode;
    ApplyIfActive();
}

void CanvasScaler::SetMatchWidthOrHeight(float match)
{
    m_match = Clamp01(match);
    ApplyIfActive();
}

void CanvasScaler::SetScaleFactor(float factor)
{
    m_constantScaleFactor = factor;
    ApplyIfActive();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const
{
    switch (m_scaleMode) {
    case ScaleMode::ConstantPixelSize: return m_constantScaleFactor;
    // 144 dpi gives 2; a dpi of 0 gives 96 / 72, about 1.33.
    case ScaleMode::ConstantPhysicalSize: return (dpi > 0.0f ? dpi : kFallbackDpi) / kPointsPerInch;
    case ScaleMode::ScaleWithScreenSize: break;
    }
    const Vector2 ref = m_referenceResolution;
    // A zero side would divide by zero or take the log of zero; such a
    // scaler has nothing sensible to say, so it leaves the canvas unscaled.
    if (!(ref.x > 0.0f && ref.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        // A NaN side fails its comparison and ends here too.
        return 1.0f;
    }
    const double ratioW = static_cast<double>(screenSize.x) / ref.x;
    const double ratioH = static_cast<double>(screenSize.y) / ref.y;
    switch (m_matchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
        const double logW = std::log2(ratioW);
        const double logH = std::log2(ratioH);
        // With reference 800 x 600 and screen 1600 x 600 the ratios are 2 and 1, their logs 1 and
        // 0; match 0.5 blends to 0.5, and 2 ^ 0.5 is about 1.41.
        const double blended = logW + (logH - logW) * static_cast<double>(m_match);
        return static_cast<float>(std::exp2(blended));
    }
    case ScreenMatchMode::Expand: return static_cast<float>(std::min(ratioW, ratioH));
    case ScreenMatchMode::Shrink: return static_cast<float>(std::max(ratioW, ratioH));
    }
    return 1.0f;
}

float CanvasScaler::ComputeScaleFactor() const
{
    return ComputeScaleFactor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                              Screen::Dpi());
}

void CanvasScaler::Apply()
{
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->IsRootCanvas()) {
        return;
    }
    canvas->SetScaleFactor(ComputeScaleFactor());
}

void CanvasScaler::ApplyIfActive()
{
    // Values set while disabled are only stored; OnEnable applies them later.
    if (IsAlive() && IsActiveAndEnabled()) {
        Apply();
    }
}

void CanvasScaler::OnEnable() { Apply(); }

void CanvasScaler::OnDisable()
{
    Canvas* canvas = GetComponent<Canvas>();
    // A canvas nested under another enabled one keeps its factor, as Apply does not write to it
    // either.
    if (canvas != nullptr && canvas->IsRootCanvas()) {
        canvas->SetScaleFactor(1.0f);
    }
}

} // namespace engine::ui
