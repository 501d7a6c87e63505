#pragma once
// Hit-test filters: a component on a UI element (or on one of its parents)
// that decides, point by point, whether the element may take a pointer hit.
// The hit queries (raycast.h) ask every enabled filter on the element's
// object and above it, after the rectangle test; one answer false and the
// element is not hit at that point (the pointer goes on to what lies behind).
#include "platform/engine/math.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // `screenPoint` in pixels, origin bottom-left. `eventCamera` is the
    // canvas's camera, null for an overlay canvas (always null headless).
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

} // namespace engine::ui
