/*
 * Turns the gap between the scaled screen and its safe area into margins, and offsets an element
 * by them. OnEnable computes the margins first, because SetAnchorPos only reads the stored ones.
 * SetAnchorMinMaxPos is a separate preparation that nothing here calls: apart from Bottom,
 * SetAnchorPos takes the anchors as they are, so they must already suit the type.
 */
#include "core/ui_safe_anchor.h"

#include "core/device_screen.h"
#include "platform/engine/scene_object.h"

namespace QX::ZLUI {

using ZLDevice::DeviceScreen;

void UISafeAnchor::OnEnable()
{
    CalcDeviceSafeArea();
    SetAnchorPos();
}

void UISafeAnchor::CalcDeviceSafeArea()
{
    const engine::Vector2Int size = DeviceScreen::ScreenSize();
    if (size.x == m_PreScreenWidth && size.y == m_PreScreenHeight) {
        return;
    }
    m_PreScreenWidth = size.x;
    m_PreScreenHeight = size.y;
    m_LocalSafeAreaSize = DeviceScreen::CalcLocalSafeAreaSize(size.x, size.y);
    m_ScaledScreenSize = DeviceScreen::ScaledScreenSize();
    // The gap is split evenly over two opposite sides: a scaled width of 2340 with a safe width of
    // 2160 leaves 90 on the left and 90 on the right.
    m_DeviceSafeHorizontal = (m_ScaledScreenSize.x - m_LocalSafeAreaSize.x) * 0.5f;
    m_DeviceSafeVertical = (m_ScaledScreenSize.y - m_LocalSafeAreaSize.y) * 0.5f;
}

engine::ui::RectTransform* UISafeAnchor::LayoutRect()
{
    // Looked up on first use and again once the handle is no longer valid. The result can be null,
    // so callers check it.
    if (!m_LayoutRect.IsValid()) {
        m_LayoutRect = GetComponent<engine::ui::RectTransform>();
    }
    return m_LayoutRect.Get();
}

void UISafeAnchor::SetAnchorPos()
{
    m_SafeHorizontal = m_DeviceSafeHorizontal;
    m_SafeVertical = m_DeviceSafeVertical;
    engine::ui::RectTransform* rt = LayoutRect();
    if (rt == nullptr) {
        return;
    }
    const float h = m_SafeHorizontal;
    const float v = m_SafeVertical;
    // Offsets point inward, with x growing to the right and y upward: margins of 90 and 20 put
    // TopRight at (-90, -20). The position is replaced, not added to, so running this again does
    // not push the element further in.
    switch (m_AnchorType) {
    case AnchorType::Bottom:
        rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rt->SetAnchoredPosition({0.0f, v});
        break;
    case AnchorType::BottomLeft: rt->SetAnchoredPosition({h, v}); break;
    case AnchorType::BottomRight: rt->SetAnchoredPosition({-h, v}); break;
    case AnchorType::Left: rt->SetAnchoredPosition({h, 0.0f}); break;
    case AnchorType::Right: rt->SetAnchoredPosition({-h, 0.0f}); break;
    case AnchorType::Top: rt->SetAnchoredPosition({0.0f, -v}); break;
    case AnchorType::TopLeft: rt->SetAnchoredPosition({h, -v}); break;
    case AnchorType::TopRight: rt->SetAnchoredPosition({-h, -v}); break;
    case AnchorType::None: break;
    }
}

void UISafeAnchor::SetAnchorMinMaxPos()
{
    engine::ui::RectTransform* rt = LayoutRect();
    if (rt == nullptr) {
        return;
    }
    engine::Vector2 point;
    switch (m_AnchorType) {
    case AnchorType::Bottom: point = {0.5f, 0.0f}; break;
    case AnchorType::BottomLeft: point = {0.0f, 0.0f}; break;
    case AnchorType::BottomRight: point = {1.0f, 0.0f}; break;
    case AnchorType::Left: point = {0.0f, 0.5f}; break;
    case AnchorType::Right: point = {1.0f, 0.5f}; break;
    case AnchorType::Top: point = {0.5f, 1.0f}; break;
    case AnchorType::TopLeft: point = {0.0f, 1.0f}; break;
    case AnchorType::TopRight: point = {1.0f, 1.0f}; break;
    // No point to anchor to: the early return keeps the element's present anchors.
    case AnchorType::None: rt->SetPivot({0.5f, 0.5f}); return;
    }
    rt->SetAnchors(point, point);
    rt->SetPivot({0.5f, 0.5f});
}

} // namespace QX::ZLUI
