#pragma once
// Hit queries on the UI at screen points, and where elements are on screen.
//
// Candidates for a hit are the enabled graphics (images, ...) on active
// objects (the UI's graphics only: the rest of the world is not looked at)
// that
//   - are raycast targets (Graphic::RaycastTarget),
//   - have a RectTransform,
//   - belong to an enabled canvas (Canvas::NearestOf) whose raycaster is on,
//   - have no enabled CanvasGroup with blocks-raycasts off on the object or
//     above it,
//   - are not clipped at the point by an enabled Mask above them (the point
//     lies inside the rectangle of each such mask).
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
#include <cstdint>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine::ui {

class RectTransform;

// The objects hit at `screenPoint` (pixels), front-most first.
std::vector<SceneObject*> RaycastAll(Vector2 screenPoint);
// The front-most object hit at `screenPoint`, or nullptr. With `askedFilter`,
// whether any hit-test filter was asked on the way.
SceneObject* RaycastFront(Vector2 screenPoint, bool* askedFilter = nullptr);

// What the answers above depend on besides the point: the hierarchy and the
// components (StructureStamp), activation, the poses of UI elements, and the
// graphics' own settings (graphic.h). While these compare equal, a query at
// the same point answers as the last one did, unless that one asked a
// hit-test filter (a filter is code: its answer may change at any time).
struct HitInputs {
    uint64_t structure = 0;
    uint64_t activation = 0;
    uint64_t poses = 0;
    uint64_t hits = 0;
    bool operator==(const HitInputs&) const = default;
};
HitInputs CurrentHitInputs();

// The bounds of the element's world corners in screen pixels, its canvases
// as they stand (ScreenRectOf brings them up to date first).
Rect WorldCornerBounds(const RectTransform& rt);
// The object's screen rectangle in pixels: the bounds of its RectTransform's
// world corners; a zero-size rectangle at its position when it has none.
Rect ScreenRectOf(SceneObject& object);
// The centre of ScreenRectOf: where a driver taps to hit the element.
Vector2 ScreenCenterOf(SceneObject& object);

// A screen point in the element's local space (origin at its pivot).
Vector2 ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screenPoint);

} // namespace engine::ui
