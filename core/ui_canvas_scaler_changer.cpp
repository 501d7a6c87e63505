/*
 * Copies the shared parameters of the settings manager into the scaler on the same object, then
 * picks the side to match. Setup keeps no cache: each call looks the scaler up again and applies
 * what the settings hold at that time.
 */
#include "core/ui_canvas_scaler_changer.h"

#include "core/device_screen_utility.h"
#include "core/game_event.h"
#include "core/global_settings_manager.h"

void UICanvasScalerChanger::ScalerParams::CopyToCanvasScaler(engine::ui::CanvasScaler* canvasScaler) const
{
    if (engine::IsNull(canvasScaler)) {
        return;
    }
    canvasScaler->SetUiScaleMode(uiScaleMode);
    canvasScaler->SetReferenceResolution(referenceResolution);
    canvasScaler->SetScreenMatchMode(screenMatchMode);
    canvasScaler->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void UICanvasScalerChanger::OnCreate()
{
    if (m_SelfSetupOnAwake) {
        Setup();
    }
}

void UICanvasScalerChanger::OnStart()
{
    if (m_SelfSetupOnAwake) {
        Setup();
    }
}

// Paired with the removal in OnDisable, which must name the same object and method for the event
// to let go of this changer.
void UICanvasScalerChanger::OnEnable() { GameEvent::reacquireScreenSizeEvent.Add(this, &UICanvasScalerChanger::Setup); }

void UICanvasScalerChanger::OnDisable()
{
    GameEvent::reacquireScreenSizeEvent.Remove(this, &UICanvasScalerChanger::Setup);
}

void UICanvasScalerChanger::Setup()
{
    if (m_DontUse) {
        return;
    }
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    GlobalSettingsManager* settings = GlobalSettingsManager::Instance();
    if (scaler == nullptr || settings == nullptr) {
        return;
    }
    settings->GetCanvasScalerParams().CopyToCanvasScaler(scaler);
    if (m_IsAspectStretch) {
        const engine::Vector2Int size = DeviceScreenUtility::ScreenSize();
        m_ScreenWidth = size.x;
        m_ScreenHeight = size.y;
        // On a 2400 x 1080 screen, matching the width would scale by 1.25 and leave 864 of the
        // 1080 reference units of height; matching the height keeps scale 1 and all 1080.
        if (DeviceScreenUtility::IsDefaultAspect()) {
            m_AspectStretchMatchWidthOrHeight = 0.0f;
        } else if (DeviceScreenUtility::IsLandscapeByDefault()) {
            m_AspectStretchMatchWidthOrHeight = 1.0f;
        } else {
            m_AspectStretchMatchWidthOrHeight = 0.0f;
        }
        scaler->SetMatchWidthOrHeight(m_AspectStretchMatchWidthOrHeight);
    }
}
