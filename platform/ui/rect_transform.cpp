#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine::ui {
namespace {
// The children snapshots of every recursive walk (RefreshChildren,
// UpdateTree), one level above another.
std::vector<RectTransform*>& ChildStack()
{
    static std::vector<RectTransform*> stack;
    return stack;
}

// One level's snapshot of a transform's layout children on the shared
// stack, given back however the level ends (a throwing listener included).
// A size-changed listener may restructure the tree while the level walks
// it; plain pointers serve, since what a listener destroys is freed only
// at the end of the frame and a destroyed element reads as not alive.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const Transform& parent)
        : m_begin(ChildStack().size())
    {
        std::vector<RectTransform*>& stack = ChildStack();
        for (const Transform* child : parent.Children()) {
            if (auto* rt = child->GetSceneObject().GetComponent<RectTransform>()) {
                stack.emplace_back(rt);
            }
        }
        m_end = stack.size();
    }
    ~ChildSnapshot() { ChildStack().resize(m_begin); }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    // Calls `visit` on each child still alive. Read by index: a deeper
    // level may grow (and move) the stack.
    template <class Visit>
    void ForEachAlive(Visit&& visit) const
    {
        for (size_t i = m_begin; i < m_end; ++i) {
            if (RectTransform* rt = ChildStack()[i]; rt->IsAlive()) {
                visit(*rt);
            }
        }
    }

private:
    size_t m_begin = 0;
    size_t m_end = 0;
};
} // namespace

RectTransform& RectTransform::Of(SceneObject& object)
{
    if (auto* existing = object.GetComponent<RectTransform>()) {
        return *existing;
    }
    return *object.AddComponent<RectTransform>();
}

void RectTransform::OnCreate()
{
    if (GetSceneObject().GetComponent<RectTransform>() != this) {
        Log::Warning("'" + Name() +
                     "' already has a RectTransform; the second one is destroyed "
                     "(reach the object's one with RectTransform::Of)");
        Destroy(this);
        return;
    }
    // The pointer's hit depends on where elements are: a move of this one
    // (or of anything above it) tells the event system to look again.
    GetTransform().SetPoseTracked();
    EnsureComputed();
}

// ---- values ------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 anchor)
{
    const Vector2 ap = AnchoredPosition();
    m_anchorMin = anchor;
    Recompute(ap);
}

void RectTransform::SetAnchorMax(Vector2 anchor)
{
    const Vector2 ap = AnchoredPosition();
    m_anchorMax = anchor;
    Recompute(ap);
}

void RectTransform::SetAnchors(Vector2 anchorMin, Vector2 anchorMax)
{
    const Vector2 ap = AnchoredPosition();
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    Recompute(ap);
}

void RectTransform::SetPivot(Vector2 pivot)
{
    const Vector2 ap = AnchoredPosition();
    m_pivot = pivot;
    Recompute(ap);
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta)
{
    const Vector2 ap = AnchoredPosition();
    m_sizeDelta = sizeDelta;
    Recompute(ap);
}

Vector2 RectTransform::AnchoredPosition() const
{
    EnsureComputed();
    const Vector3 local = GetTransform().LocalPosition();
    return {local.x - m_anchorRef.x, local.y - m_anchorRef.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) { Recompute(position); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const Vector2 ap = AnchoredPosition();
    const Rect parent = ParentRect();
    if (axis == Axis::Horizontal) {
        m_sizeDelta.x = size - parent.width * (m_anchorMax.x - m_anchorMin.x);
    } else {
        m_sizeDelta.y = size - parent.height * (m_anchorMax.y - m_anchorMin.y);
    }
    Recompute(ap);
}

// ---- results -----------------------------------------------------------------

Rect RectTransform::GetRect() const
{
    EnsureComputed();
    return m_rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    const Rect r = GetRect();
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    return {m.MultiplyPoint({r.x, r.y, 0.0f}), m.MultiplyPoint({r.x, r.yMax(), 0.0f}),
            m.MultiplyPoint({r.xMax(), r.yMax(), 0.0f}), m.MultiplyPoint({r.xMax(), r.y, 0.0f})};
}

Rect RectTransform::WorldCornerBounds() const
{
    const uint64_t version = GetTransform().WorldVersion();
    const Rect r = GetRect();
    if (m_cornerBoundsKept && version == m_cornerWorldVersion && r == m_cornerRect) {
        return m_cornerBounds;
    }
    const auto corners = GetWorldCorners();
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vector3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    m_cornerBounds = {minX, minY, maxX - minX, maxY - minY};
    m_cornerRect = r;
    m_cornerWorldVersion = version;
    m_cornerBoundsKept = true;
    return m_cornerBounds;
}

bool RectTransform::IsDrivenByScreen() const
{
    // Every layout pass asks this of every element: walked in place, without
    // collecting the canvases first.
    for (const auto& c : GetSceneObject().Components()) {
        if (!c->IsAlive()) {
            continue;
        }
        if (auto* canvas = engine::detail::CastComponent<const Canvas>(c.get());
            canvas != nullptr && canvas->Enabled()) {
            return canvas->GetRenderMode() != RenderMode::WorldSpace && canvas->IsRootCanvas();
        }
    }
    return false;
}

void RectTransform::Refresh() { Recompute(AnchoredPosition()); }

// ---- computation -------------------------------------------------------------

Rect RectTransform::ParentRect() const
{
    const Transform* parent = GetTransform().Parent();
    if (parent == nullptr) {
        return {};
    }
    if (auto* rt = parent->GetSceneObject().GetComponent<RectTransform>()) {
        return rt->GetRect();
    }
    return {};
}

void RectTransform::EnsureComputed() const
{
    if (!m_computed) {
        // Components are never const objects; the first computation is a
        // cache fill that getters may trigger.
        auto* self = const_cast<RectTransform*>(this);
        self->m_computed = true;
        self->Compute(std::nullopt);
    }
}

void RectTransform::Compute(std::optional<Vector2> anchoredPosition)
{
    const Rect before = m_rect;
    ComputeRect(anchoredPosition);
    if (std::memcmp(&before, &m_rect, sizeof before) != 0) {
        graphics::RaiseHitStamp();
    }
}

void RectTransform::ComputeRect(std::optional<Vector2> anchoredPosition)
{
    Transform& t = GetTransform();
    if (IsDrivenByScreen()) {
        Canvas* canvas = GetSceneObject().GetComponent<Canvas>();
        const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
        const float w = static_cast<float>(Screen::Width());
        const float h = static_cast<float>(Screen::Height());
        const Vector2 size{w / scale, h / scale};
        m_anchorMin = {0.0f, 0.0f};
        m_anchorMax = {0.0f, 0.0f};
        m_pivot = {0.5f, 0.5f};
        m_sizeDelta = size;
        m_rect = {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
        m_anchorRef = {0.0f, 0.0f};
        t.SetLocalScale({scale, scale, scale});
        const Vector3 centre{0.5f * w, 0.5f * h, t.Position().z};
        if (t.Parent() == nullptr) {
            t.SetLocalPosition(centre);
        } else {
            t.SetPosition(centre);
        }
        return;
    }
    const Rect p = ParentRect();
    const Vector2 a0{p.x + m_anchorMin.x * p.width, p.y + m_anchorMin.y * p.height};
    const Vector2 a1{p.x + m_anchorMax.x * p.width, p.y + m_anchorMax.y * p.height};
    const Vector2 size{a1.x - a0.x + m_sizeDelta.x, a1.y - a0.y + m_sizeDelta.y};
    m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    m_anchorRef = {a0.x + (a1.x - a0.x) * m_pivot.x, a0.y + (a1.y - a0.y) * m_pivot.y};
    // Without an anchored position (the first computation) the Transform
    // stays where it is and the anchored position follows from it.
    if (anchoredPosition) {
        const Vector3 local = t.LocalPosition();
        t.SetLocalPosition({m_anchorRef.x + anchoredPosition->x, m_anchorRef.y + anchoredPosition->y, local.z});
    }
}

void RectTransform::RecomputeSelf(Vector2 anchoredPosition)
{
    EnsureComputed();
    const float oldWidth = m_rect.width;
    const float oldHeight = m_rect.height;
    Compute(anchoredPosition);
    if (m_rect.width != oldWidth || m_rect.height != oldHeight) {
        sizeChanged.Invoke();
    }
}

void RectTransform::Recompute(Vector2 anchoredPosition)
{
    RecomputeSelf(anchoredPosition);
    // The next per-frame update looks again: it would recompute from the
    // values this gave, which need not be where they settle.
    GetTransform().SetChangeMark();
    RefreshChildren();
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

void RectTransform::UpdateTree(const Update& update, bool force)
{
    Transform& t = GetTransform();
    // A change of structure here or, during the update (by a size-changed
    // listener), anywhere makes the rest of it whole.
    const bool full = update.full || t.StructureMarked() || StructureStamp() != update.stamp;
    const bool self = force || full || !m_computed || t.ChangeMarked();
    if (!self && !t.ChangeMarkedBelow()) {
        return;
    }
    bool rectChanged = false;
    bool settled = true;
    if (self) {
        // Cleared first: a mark a listener sets from here on stands.
        t.ClearChangeMark();
        t.ClearStructureMark();
        EnsureComputed();
        const Vector3 local = t.LocalPosition();
        const Rect rect = m_rect;
        const Vector2 anchorRef = m_anchorRef;
        RecomputeSelf(AnchoredPosition());
        rectChanged = !SameBits(rect, m_rect);
        settled = !rectChanged && SameBits(anchorRef, m_anchorRef) && SameBits(local, t.LocalPosition());
    }
    // Cleared before the children: one that still has to be looked at marks
    // this transform again.
    t.ClearChangeMarkBelow();
    // The children as RefreshChildren takes them, each decided when its
    // turn comes, so that a mark set by a listener on the way counts.
    const Update below{full, update.stamp};
    ChildSnapshot(t).ForEachAlive([&](RectTransform& rt) { rt.UpdateTree(below, rectChanged); });
    if (!settled) {
        t.SetChangeMark();
    }
}

void RectTransform::RefreshChildren()
{
    // The snapshots of the whole recursive walk share one stack, each level
    // using the part above where its caller's ends, so a layout pass
    // allocates nothing once the stack has grown.
    ChildSnapshot(GetTransform()).ForEachAlive([](RectTransform& rt) { rt.Refresh(); });
}

} // namespace engine::ui
