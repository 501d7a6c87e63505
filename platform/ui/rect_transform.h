#pragma once
// Layout rectangles: where a UI element sits inside its parent's rectangle.
//
// A RectTransform is a component next to the object's Transform. It keeps the
// layout values (anchors, pivot, size delta) and drives the Transform's local
// position from them; the anchored position is read back from the Transform,
// so code that moves a UI object through its Transform moves the element.
// Local scale and rotation are the Transform's own.
//
// The maths, per axis, with P the parent's rectangle (in the parent's local
// space, origin at the parent's pivot; a zero rectangle when the parent has no
// RectTransform):
//   anchor min point  a0 = P.min + anchorMin * P.size
//   anchor max point  a1 = P.min + anchorMax * P.size
//   size              s  = (a1 - a0) + sizeDelta
//   reference point   r  = a0 + (a1 - a0) * pivot
//   local position    p  = r + anchoredPosition
//   own rectangle        = (-pivot * s, s), in the element's local space
//
// The RectTransform of a root canvas (a Canvas, not in world space, with no
// canvas above it) is driven by the screen: its size is the screen size in
// pixels divided by the canvas scale factor, its pivot is the centre, it sits
// at the centre of the screen and its local scale is the scale factor. So for
// screen-space canvases world x and y are screen pixels.
//
// Layout is recomputed at once when a value is set (for the element and every
// RectTransform below it), and for every root canvas once per frame in the UI
// events step (picking up screen, scale and parent changes; see
// ForceUpdateCanvases in canvas.h). sizeChanged is raised whenever a
// recomputation finds another size than the last one.
//
// The per-frame update gives what recomputing every element would, without
// recomputing those it would leave as they are. The root canvases are found
// and recomputed anew in each update (below a root no element is driven by
// the screen). Below them an element is recomputed when its parent's
// rectangle changed in the same update, when its Transform's change mark is
// set (its local position or parent changed, or one of its values was set,
// since the last update), when the last update moved it (the round trip
// through the anchored position need not give the same floats at once: it
// is recomputed until it holds still). A subtree is recomputed whole where
// its Transform's structure mark is set (its parent changed, or a component
// of its object was added, enabled, disabled or destroyed), and the rest of
// an update is whole after any change of structure during it (the structure
// stamp, transform.h). A subtree without marks is passed over, active or not.
//
// Add one per UI object with RectTransform::Of(object), which answers the one
// already there; a second RectTransform on an object is refused.
//
// Units: canvas units (reference pixels) in the element's parent space.
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class RectTransform : public Component {
public:
    enum class Axis {
        Horizontal,
        Vertical
    };

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(SceneObject& object);

    // Anchors in fractions of the parent's rectangle, (0, 0) bottom-left.
    // Default (0.5, 0.5) for both.
    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    // Both anchors at once.
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    // The point the element is placed and scaled about, in fractions of its
    // own rectangle. Default (0.5, 0.5). Changing it keeps the anchored
    // position, so the element moves.
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot);
    // The size beyond the anchors' span. Default (100, 100).
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // The pivot's offset from the anchors' reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Sets the size along one axis, keeping the anchors (adjusts sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The element's rectangle in its own local space (origin at its pivot).
    Rect GetRect() const;
    Vector2 Size() const
    {
        const Rect r = GetRect();
        return {r.width, r.height};
    }
    // World positions of the corners: bottom-left, top-left, top-right,
    // bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The screen rectangle the world corners span (x and y), kept until the
    // rectangle or the world pose changes: the hit tests ask it of every
    // graphic at every query.
    Rect WorldCornerBounds() const;

    // True for the RectTransform of a root screen-space canvas (see above).
    bool IsDrivenByScreen() const;

    // Recomputes this element and every RectTransform below it now.
    void Refresh();

    // Raised after a recomputation changed the element's size.
    Event<> sizeChanged;

    // One per-frame update of a root canvas's tree (see above).
    struct Update {
        bool full = false;  // every element, whatever its marks
        uint64_t stamp = 0; // the structure stamp at its start
    };
    // Brings this element (`force`: whatever its marks) and what is below
    // it up to date for `update`.
    void UpdateTree(const Update& update, bool force);

protected:
    void OnCreate() override;

private:
    void EnsureComputed() const;
    // Recomputes with the given anchored position, then the children.
    void Recompute(Vector2 anchoredPosition);
    // Recomputes the element alone, raising sizeChanged.
    void RecomputeSelf(Vector2 anchoredPosition);
    // Computes rectangle and reference point and places the Transform.
    void Compute(std::optional<Vector2> anchoredPosition);
    void ComputeRect(std::optional<Vector2> anchoredPosition);
    Rect ParentRect() const;
    void RefreshChildren();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};

    // Results of the last computation, made on first use.
    bool m_computed = false;
    Rect m_rect;
    Vector2 m_anchorRef;

    // WorldCornerBounds' last answer and what it was made of.
    mutable bool m_cornerBoundsKept = false;
    mutable uint64_t m_cornerWorldVersion = 0;
    mutable Rect m_cornerRect;
    mutable Rect m_cornerBounds;
};

} // namespace engine::ui
