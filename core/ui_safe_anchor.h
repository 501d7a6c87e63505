#pragma once
// Places a UI element inside the device's safe area, at one of eight edges or
// corners. The safe area is taken as centred on the screen, with equal
// margins on opposite sides; the margins are in reference units.
//
// Recomputed when the component becomes active; a screen size unchanged
// since the last computation keeps the previous margins.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLUI {

class UISafeAnchor : public engine::Component {
public:
    enum class AnchorType {
        None = 0,
        Bottom = 1,
        BottomLeft = 2,
        BottomRight = 3,
        Left = 4,
        Right = 5,
        Top = 6,
        TopLeft = 7,
        TopRight = 8,
    };

    // Moves the element in by the safe margins on the sides of its type (a
    // Bottom element also gets both anchors at the bottom centre).
    void SetAnchorPos();
    // Prepares an element whose anchors are not yet set for its type: both
    // anchors to the type's point, pivot to the centre (None: pivot only).
    void SetAnchorMinMaxPos();

    // Set on the object.
    AnchorType m_AnchorType = AnchorType::None;

    // Margin of the safe area per side, in reference units.
    float DeviceSafeHorizontal() const { return m_DeviceSafeHorizontal; }
    float DeviceSafeVertical() const { return m_DeviceSafeVertical; }

protected:
    void OnEnable() override;

private:
    void CalcDeviceSafeArea();
    engine::ui::RectTransform* LayoutRect();

    float m_DeviceSafeHorizontal = 0.0f;
    float m_DeviceSafeVertical = 0.0f;
    float m_SafeVertical = 0.0f;
    float m_SafeHorizontal = 0.0f;
    engine::Handle<engine::ui::RectTransform> m_LayoutRect;
    int m_PreScreenWidth = -1;
    int m_PreScreenHeight = -1;
    engine::Vector2 m_LocalSafeAreaSize;
    engine::Vector2 m_ScaledScreenSize;
};

} // namespace QX::ZLUI
