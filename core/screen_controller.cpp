#include "core/screen_controller.h"

#include <cmath>

#include "platform/engine/log.h"

namespace QX::ZLScreen {

int ScreenController::Width()
{
    const ScreenController* self = Instance();
    return self != nullptr ? self->m_Width : -1;
}

int ScreenController::Height()
{
    const ScreenController* self = Instance();
    return self != nullptr ? self->m_Height : -1;
}

float ScreenController::CanvasScale()
{
    const ScreenController* self = Instance();
    if (self == nullptr) {
        // Asked before the canvas is up (or after it went): a neutral scale
        // keeps the caller's maths finite.
        engine::Log::Error("ScreenController::CanvasScale: singleton is not available");
        return 1.0f;
    }
    return self->m_CanvasScale;
}

void ScreenController::OnCreate()
{
    Base::OnCreate();
    m_SelfLayoutRect = GetComponent<engine::ui::RectTransform>();
    m_UICanvasScalerAspectStretch = GetComponent<ZLUI::UICanvasScalerAspectStretch>();
    if (auto* rt = m_SelfLayoutRect.Get()) {
        rt->sizeChanged.Add(this, &ScreenController::CalcScreenSize);
    }
}

void ScreenController::OnStart() { CalcScreenSize(); }

void ScreenController::OnDestroy()
{
    if (auto* rt = m_SelfLayoutRect.Get()) {
        rt->sizeChanged.Remove(this, &ScreenController::CalcScreenSize);
    }
}

void ScreenController::CalcScreenSize()
{
    engine::ui::RectTransform* rt = m_SelfLayoutRect.Get();
    // A destroyed controller (a losing second one) listens until its destroy
    // hook; it must not announce anything meanwhile.
    if (rt == nullptr || !IsAlive()) {
        return;
    }
    if (auto* stretch = m_UICanvasScalerAspectStretch.Get()) {
        stretch->Setup();
    }
    const engine::Rect rect = rt->GetRect();
    m_Width = static_cast<int>(std::lround(rect.width));
    m_Height = static_cast<int>(std::lround(rect.height));
    m_CanvasScale = rt->GetTransform().LocalScale().x;
    screenDimensionsChangedEvent.Invoke(m_Width, m_Height);
}

} // namespace QX::ZLScreen
