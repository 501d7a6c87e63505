#pragma once
// Hit queries on the UI at screen points, and where elements are on screen.
//
// Candidates for a hit are the enabled graphics (images, ...) on active
// objects that
//   - are raycast targets (Graphic::RaycastTarget),
//   - have a RectTransform,
//   - belong to an enabled canvas (Canvas::NearestOf) whose raycaster is on,
//   - have no enabled CanvasGroup with blocks-raycasts off on the object or
//     above it.
// A candidate is hit when the point lies in its screen rectangle (the
// axis-aligned bounds of its world corners; left and bottom edges inside,
// right and top outside). Hits are ordered front to back: higher canvas
// sorting order first, then later in hierarchy order first (a child is in
// front of its parent, a later sibling in front of an earlier one, a later
// loaded scene in front of an earlier one).
//
// These work with or without an event system; they bring the canvases up to
// date first (ForceUpdateCanvases), so they answer for the current screen.
// Answer pointers are valid for the current frame only.
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine::ui {

class RectTransform;

// The objects hit at `screenPoint` (pixels), front-most first.
std::vector<SceneObject*> RaycastAll(Vector2 screenPoint);
// The front-most object hit at `screenPoint`, or nullptr.
SceneObject* RaycastFront(Vector2 screenPoint);

// The object's screen rectangle in pixels: the bounds of its RectTransform's
// world corners; a zero-size rectangle at its position when it has none.
Rect ScreenRectOf(SceneObject& object);
// The centre of ScreenRectOf: where a driver taps to hit the element.
Vector2 ScreenCenterOf(SceneObject& object);

// A screen point in the element's local space (origin at its pivot).
Vector2 ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screenPoint);

} // namespace engine::ui
