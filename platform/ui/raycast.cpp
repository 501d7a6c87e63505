#include "platform/ui/raycast.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace engine::ui {
namespace {

bool BlockedByGroup(const SceneObject& object)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const auto& c : o->Components()) {
            if (!c->IsAlive()) {
                continue;
            }
            if (const auto* g = engine::detail::CastComponent<const CanvasGroup>(c.get());
                g != nullptr && g->Enabled() && !g->BlocksRaycasts()) {
                return true;
            }
        }
    }
    return false;
}

// A point outside the rectangle of an enabled mask above the object falls on
// a part of it that is clipped away.
bool ClippedByMask(const SceneObject& object, Vector2 screenPoint)
{
    for (const SceneObject* o = object.ParentObject(); o != nullptr; o = o->ParentObject()) {
        const auto* mask = o->GetComponent<Mask>();
        const auto* rect = mask != nullptr && mask->IsActiveAndEnabled() ? o->GetComponent<RectTransform>() : nullptr;
        if (rect != nullptr && !WorldCornerBounds(*rect).Contains(screenPoint)) {
            return true;
        }
    }
    return false;
}

// The object's first graphic that takes hits, or nullptr.
const Graphic* FirstHitTarget(const SceneObject& object)
{
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) {
            continue;
        }
        if (const auto* g = engine::detail::CastComponent<const Graphic>(c.get());
            g != nullptr && g->IsActiveAndEnabled() && g->RaycastTarget()) {
            return g;
        }
    }
    return nullptr;
}

// Every enabled filter on the object and above it must let the point through.
bool PassesFilters(const SceneObject& object, Vector2 screenPoint, bool& asked)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const auto& c : o->Components()) {
            if (c->IsAlive() && c->Enabled()) {
                if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                    asked = true;
                    if (!filter->IsRaycastLocationValid(screenPoint, nullptr)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

struct Hit {
    SceneObject* object;
    int sortingOrder;
    // Where the object stands in the order the engine visits objects (scene
    // load order, then hierarchy order depth first): its scene, its root's
    // place, then each sibling index down to it, in `paths`.
    size_t pathBegin;
    size_t pathEnd;
};

// The buffers of a query, kept between queries (a filter may query again:
// each query uses the part above the one that called it).
struct Buffers {
    std::vector<Hit> hits;
    std::vector<int> paths;
};

Buffers& QueryBuffers()
{
    static Buffers buffers;
    return buffers;
}

int IndexIn(const std::vector<Transform*>& list, const Transform* t)
{
    const auto it = std::find(list.begin(), list.end(), t);
    return static_cast<int>(it - list.begin());
}

// The object's place in the engine's visiting order, appended to `paths`;
// false when its scene is not among the loaded ones (nothing visits it).
bool AppendPath(const Engine& engine, const SceneObject& object, std::vector<int>& paths)
{
    const size_t begin = paths.size();
    const Transform* t = &object.GetTransform();
    for (; t->Parent() != nullptr; t = t->Parent()) {
        paths.push_back(IndexIn(t->Parent()->Children(), t));
    }
    const Scene* scene = t->GetSceneObject().GetScene();
    int sceneIndex = -1;
    for (int i = 0; i < engine.LoadedSceneCount(); ++i) {
        if (engine.GetSceneAt(i) == scene) {
            sceneIndex = i;
            break;
        }
    }
    if (scene == nullptr || sceneIndex < 0) {
        paths.resize(begin);
        return false;
    }
    const auto& roots = scene->RootObjects();
    const auto root = std::find(roots.begin(), roots.end(), &t->GetSceneObject());
    paths.push_back(static_cast<int>(root - roots.begin()));
    paths.push_back(sceneIndex);
    std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(begin), paths.end());
    return true;
}

// The hits at the point into the query buffers from `base` on, front-most
// first.
void CollectHits(Vector2 screenPoint, size_t base, bool& askedFilter)
{
    const Engine* engine = Engine::Current();
    Buffers& b = QueryBuffers();
    if (engine == nullptr) {
        return;
    }
    ForceUpdateCanvases();
    // By index: a filter may make or free graphics.
    const std::vector<Graphic*>& all = graphics::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const Graphic* g = all[i];
        if (!g->IsAlive() || !g->IsActiveAndEnabled() || !g->RaycastTarget()) {
            continue;
        }
        SceneObject& o = g->GetSceneObject();
        // The point first: most graphics are elsewhere, and the tests after
        // it walk the components or the ancestors. (All but the filters,
        // asked last as before, only read.)
        const auto* rt = o.GetComponent<RectTransform>();
        if (rt == nullptr || !WorldCornerBounds(*rt).Contains(screenPoint)) {
            continue;
        }
        // One hit an object, taken at its first graphic that takes hits.
        if (FirstHitTarget(o) != g) {
            continue;
        }
        const Canvas* canvas = Canvas::NearestOf(o);
        if (canvas == nullptr || !canvas->RaycasterEnabled() || BlockedByGroup(o)) {
            continue;
        }
        if (ClippedByMask(o, screenPoint) || !PassesFilters(o, screenPoint, askedFilter)) {
            continue;
        }
        const size_t pathBegin = b.paths.size();
        if (AppendPath(*engine, o, b.paths)) {
            b.hits.push_back({&o, canvas->SortingOrder(), pathBegin, b.paths.size()});
        }
    }
    const std::vector<int>& paths = b.paths;
    std::sort(b.hits.begin() + static_cast<std::ptrdiff_t>(base), b.hits.end(), [&paths](const Hit& x, const Hit& y) {
        if (x.sortingOrder != y.sortingOrder) {
            return x.sortingOrder > y.sortingOrder;
        }
        // Later in the visiting order first (a descendant comes after its
        // ancestor).
        return std::lexicographical_compare(paths.begin() + static_cast<std::ptrdiff_t>(y.pathBegin),
                                            paths.begin() + static_cast<std::ptrdiff_t>(y.pathEnd),
                                            paths.begin() + static_cast<std::ptrdiff_t>(x.pathBegin),
                                            paths.begin() + static_cast<std::ptrdiff_t>(x.pathEnd));
    });
}

// Gives the query buffers back to where a query found them, however it ends.
class QueryPart {
public:
    QueryPart()
        : m_hits(QueryBuffers().hits.size())
        , m_paths(QueryBuffers().paths.size())
    {
    }
    ~QueryPart()
    {
        QueryBuffers().hits.resize(m_hits);
        QueryBuffers().paths.resize(m_paths);
    }
    QueryPart(const QueryPart&) = delete;
    QueryPart& operator=(const QueryPart&) = delete;
    size_t Hits() const { return m_hits; }

private:
    size_t m_hits;
    size_t m_paths;
};

} // namespace

Rect WorldCornerBounds(const RectTransform& rt) { return rt.WorldCornerBounds(); }

HitInputs CurrentHitInputs() { return {StructureStamp(), ActivationStamp(), TrackedPoseStamp(), graphics::HitStamp()}; }

std::vector<SceneObject*> RaycastAll(Vector2 screenPoint)
{
    const QueryPart part;
    bool asked = false;
    CollectHits(screenPoint, part.Hits(), asked);
    const Buffers& b = QueryBuffers();
    std::vector<SceneObject*> out;
    out.reserve(b.hits.size() - part.Hits());
    for (size_t i = part.Hits(); i < b.hits.size(); ++i) {
        out.push_back(b.hits[i].object);
    }
    return out;
}

SceneObject* RaycastFront(Vector2 screenPoint, bool* askedFilter)
{
    const QueryPart part;
    bool asked = false;
    CollectHits(screenPoint, part.Hits(), asked);
    if (askedFilter != nullptr) {
        *askedFilter = asked;
    }
    const Buffers& b = QueryBuffers();
    return b.hits.size() > part.Hits() ? b.hits[part.Hits()].object : nullptr;
}

Rect ScreenRectOf(SceneObject& object)
{
    ForceUpdateCanvases();
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        return WorldCornerBounds(*rt);
    }
    const Vector3 p = object.GetTransform().Position();
    return {p.x, p.y, 0.0f, 0.0f};
}

Vector2 ScreenCenterOf(SceneObject& object)
{
    const Rect r = ScreenRectOf(object);
    return {r.x + 0.5f * r.width, r.y + 0.5f * r.height};
}

Vector2 ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screenPoint)
{
    const Transform& t = rect.GetTransform();
    const Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.Position().z});
    return {local.x, local.y};
}

} // namespace engine::ui
