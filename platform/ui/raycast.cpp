#include "platform/ui/raycast.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycast_filter.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {
namespace {

Rect BoundsOf(const RectTransform& rt)
{
    const auto corners = rt.GetWorldCorners();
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
    return {minX, minY, maxX - minX, maxY - minY};
}

bool BlockedByGroup(const SceneObject& object)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->Enabled() && !g->BlocksRaycasts()) {
                return true;
            }
        }
    }
    return false;
}

bool IsHitTarget(const SceneObject& object)
{
    for (const Graphic* g : object.GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled() && g->RaycastTarget()) {
            return true;
        }
    }
    return false;
}

// Every enabled filter on the object and above it must let the point through.
bool PassesFilters(const SceneObject& object, Vector2 screenPoint)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const auto& c : o->Components()) {
            if (c->IsAlive() && c->Enabled()) {
                if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                    if (!filter->IsRaycastLocationValid(screenPoint, nullptr)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace

std::vector<SceneObject*> RaycastAll(Vector2 screenPoint)
{
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return {};
    }
    ForceUpdateCanvases();
    struct Hit {
        SceneObject* object;
        int sortingOrder;
        int order;
    };
    std::vector<Hit> hits;
    int order = 0;
    engine->ForEachObject(false, [&](SceneObject& o) {
        ++order;
        if (!IsHitTarget(o)) {
            return true;
        }
        const auto* rt = o.GetComponent<RectTransform>();
        const Canvas* canvas = Canvas::NearestOf(o);
        if (rt == nullptr || canvas == nullptr || !canvas->RaycasterEnabled() || BlockedByGroup(o)) {
            return true;
        }
        if (BoundsOf(*rt).Contains(screenPoint) && PassesFilters(o, screenPoint)) {
            hits.push_back({&o, canvas->SortingOrder(), order});
        }
        return true;
    });
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        return a.order > b.order;
    });
    std::vector<SceneObject*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) {
        out.push_back(h.object);
    }
    return out;
}

SceneObject* RaycastFront(Vector2 screenPoint)
{
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

Rect ScreenRectOf(SceneObject& object)
{
    ForceUpdateCanvases();
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        return BoundsOf(*rt);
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
