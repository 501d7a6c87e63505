/*
 * Gives a canvas scaler its reference size and match side, once for each new screen size.
 * Creation, start and outside callers all go through Setup, which remembers the last size and
 * returns early on a repeat. The match side follows the stretch pattern held by DeviceScreen,
 * which is refreshed for the measured size before it is read.
 */
#include "core/ui_canvas_scaler_aspect_stretch.h"

namespace QX::ZLUI {

using ZLDevice::DeviceScreen;

UICanvasScalerAspectStretch::ScalerParams::ScalerParams()
    : m_ReferenceResolution(static_cast<float>(DeviceScreen::DefaultScreenWidth()),
                            static_cast<float>(DeviceScreen::DefaultScreenHeight()))
{
}

void UICanvasScalerAspectStretch::ScalerParams::CopyToCanvasScaler(engine::ui::CanvasScaler* canvasScaler) const
{
    if (engine::IsNull(canvasScaler)) {
        return;
    }
    canvasScaler->SetUiScaleMode(m_UIScaleMode);
    canvasScaler->SetReferenceResolution(m_ReferenceResolution);
    canvasScaler->SetScreenMatchMode(m_ScreenMatchMode);
    canvasScaler->SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void UICanvasScalerAspectStretch::OnCreate()
{
    if (m_SelfSetupOnAwake) {
        Setup();
    }
}

void UICanvasScalerAspectStretch::OnStart()
{
    if (m_SelfSetupOnAwake) {
        Setup();
    }
}

void UICanvasScalerAspectStretch::Setup()
{
    if (m_DontUse) {
        return;
    }
    if (!m_CanvasScaler.IsValid()) {
        m_CanvasScaler = GetComponent<engine::ui::CanvasScaler>();
        if (!m_CanvasScaler.IsValid()) {
            return;
        }
    }
    const engine::Vector2Int size = DeviceScreen::ScreenSize();
    if (size.x == m_PreScreenWidth && size.y == m_PreScreenHeight) {
        return;
    }
    // Recorded only after a scaler was found, so a setup that had none is tried in full by the
    // next call, even at the same size.
    m_PreScreenWidth = size.x;
    m_PreScreenHeight = size.y;

    // Built anew each time, because the constructor reads the default screen size at that moment;
    // a kept object would hold the values of an earlier display direction.
    m_ScalerParams.emplace();
    m_ScalerParams->CopyToCanvasScaler(m_CanvasScaler.Get());
    if (m_IsAspectStretch && CalcAspectStretch(size.x, size.y)) {
        m_CanvasScaler->SetMatchWidthOrHeight(m_AspectStretchMatchWidthOrHeight);
    }
}

bool UICanvasScalerAspectStretch::CalcAspectStretch(int screenWidth, int screenHeight)
{
    // The pattern is brought up to date for this size: one computed for an
    // earlier size (before a resolution change) would match the wrong side.
    // For the size DeviceScreen saw last this reads its cache and changes
    // nothing.
    DeviceScreen::CalcLocalSafeAreaSize(screenWidth, screenHeight);
    m_StretchPattern = DeviceScreen::GetStretchPattern();
    switch (m_StretchPattern) {
    // With no pattern known, the caller leaves the scaler's match value as it was.
    case DeviceScreen::StretchPattern::Unknown: return false;
    case DeviceScreen::StretchPattern::Landscape2to1:
    case DeviceScreen::StretchPattern::Portrait3to4: m_AspectStretchMatchWidthOrHeight = 1.0f; return true;
    default: m_AspectStretchMatchWidthOrHeight = 0.0f; return true;
    }
}

} // namespace QX::ZLUI
