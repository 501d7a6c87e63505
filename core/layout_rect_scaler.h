#pragma once
// Sizes a UI element to the canvas size that ScreenController announces, on
// the axes in use; an axis not in use keeps the element's authored size.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLScreen {

class LayoutRectScaler : public engine::Component {
public:
    // The listener of ScreenController::screenDimensionsChangedEvent, in
    // canvas units. A negative side (the controller has not measured, or is
    // missing) leaves that axis as it is.
    void OnSetSize(int width, int height);

    // Set on the object.
    bool m_UseWidth = true;
    bool m_UseHeight = true;

    // The element's size when created, truncated.
    int DefaultWidth() const { return m_DefaultWidth; }
    int DefaultHeight() const { return m_DefaultHeight; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::ui::RectTransform> m_LayoutRect;
    int m_DefaultWidth = 0;
    int m_DefaultHeight = 0;
};

} // namespace QX::ZLScreen
