#pragma once
// Scroll views: a viewport showing part of a larger content rectangle. The
// scroll offset is the content's anchored position; code or a finger's drag
// moves it. Headless nothing is clipped or drawn.
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Handle<RectTransform> m_Content;
    // The visible window; the scroll view's own rectangle when unset.
    Handle<RectTransform> m_Viewport;
    bool m_Horizontal = false;
    bool m_Vertical = true;

    RectTransform* Content() const { return m_Content.Get(); }
    RectTransform* Viewport() const
    {
        return m_Viewport ? m_Viewport.Get() : GetSceneObject().GetComponent<RectTransform>();
    }

    // A drag moves the content with the finger along the scrolling axes, as
    // far as the content still covers the window (a content smaller than the
    // window stays where it is).
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData&) override {}
};

// Clips the element's children to its rectangle (headless: a marker the
// layout code and the trace read). With m_ShowMaskGraphic off the element's
// own graphic is not drawn.
class Mask : public Component {
public:
    bool m_ShowMaskGraphic = false;
};

} // namespace engine::ui
