#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/ui/raycast.h"

namespace engine::ui {
namespace {

// The part of a move `d` that keeps [lo, hi] covering [viewLo, viewHi]; a
// content that does not cover the window moves no further away from it.
float KeptMove(float lo, float hi, float viewLo, float viewHi, float d)
{
    const float a = viewHi - hi;
    const float b = viewLo - lo;
    return std::clamp(d, std::min({a, b, 0.0f}), std::max({a, b, 0.0f})) * (hi - lo >= viewHi - viewLo ? 1.0f : 0.0f);
}

} // namespace

void ScrollRect::OnDrag(const PointerEventData& data)
{
    RectTransform* content = Content();
    RectTransform* view = Viewport();
    if (content == nullptr || view == nullptr) {
        return;
    }
    const Rect c = ScreenRectOf(content->GetSceneObject());
    const Rect v = WorldCornerBounds(*view);
    const float dx = m_Horizontal ? KeptMove(c.x, c.xMax(), v.x, v.xMax(), data.delta.x) : 0.0f;
    const float dy = m_Vertical ? KeptMove(c.y, c.yMax(), v.y, v.yMax(), data.delta.y) : 0.0f;
    const Transform* parent = content->GetTransform().Parent();
    const Vector3 scale = parent != nullptr ? parent->LossyScale() : Vector3{1.0f, 1.0f, 1.0f};
    content->SetAnchoredPosition(content->AnchoredPosition() +
                                 Vector2{scale.x != 0.0f ? dx / scale.x : 0.0f, scale.y != 0.0f ? dy / scale.y : 0.0f});
}

} // namespace engine::ui
