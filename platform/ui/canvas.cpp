#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {
namespace {

// Enabled canvases, in the order they were enabled. The raw pointer finds the
// entry again in OnDisable, when a destroyed canvas's handle already reads null.
struct Entry {
    Canvas* canvas;
    Handle<Canvas> handle;
};

// The canvas update joins the frame as one engine system while any canvas is
// enabled; the system goes again with the last canvas, so a new Engine never
// sees the previous one's.
struct Registry {
    std::vector<Entry> canvases;
    Engine* engine = nullptr;
    uint64_t systemId = 0;
};

Registry& Canvases()
{
    static Registry r;
    return r;
}

bool g_wholeUpdates = false;

void Register(Canvas* canvas)
{
    Registry& r = Canvases();
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    if (r.engine != engine || r.canvases.empty()) {
        r.canvases.clear();
        r.engine = engine;
        r.systemId = engine->AddSystem(SystemPhase::UIEvents, [] { ForceUpdateCanvases(); });
    }
    r.canvases.push_back({canvas, Handle<Canvas>(canvas)});
}

void Unregister(Canvas* canvas)
{
    Registry& r = Canvases();
    const auto before = r.canvases.size();
    std::erase_if(r.canvases, [canvas](const Entry& e) { return e.canvas == canvas; });
    if (before != r.canvases.size() && r.canvases.empty() && r.engine != nullptr && r.engine == Engine::Current()) {
        r.engine->RemoveSystem(r.systemId);
        r.engine = nullptr;
        r.systemId = 0;
    }
}

} // namespace

void Canvas::SetRenderMode(RenderMode mode)
{
    if (m_renderMode != mode) {
        m_renderMode = mode;
        Relayout();
    }
}

void Canvas::SetScaleFactor(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        factor = 1.0f;
    }
    if (m_scaleFactor != factor) {
        m_scaleFactor = factor;
        Relayout();
    }
}

bool Canvas::IsRootCanvas() const
{
    for (const SceneObject* o = GetSceneObject().ParentObject(); o != nullptr; o = o->ParentObject()) {
        for (const auto& c : o->Components()) {
            if (!c->IsAlive()) {
                continue;
            }
            if (auto* canvas = detail::CastComponent<const Canvas>(c.get()); canvas != nullptr && canvas->Enabled()) {
                return false;
            }
        }
    }
    return true;
}

Canvas* Canvas::NearestOf(const SceneObject& object)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        if (!o->ActiveInHierarchy()) {
            continue;
        }
        for (Canvas* c : o->GetComponents<Canvas>()) {
            if (c->Enabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

void Canvas::Relayout()
{
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->Refresh();
    }
}

void Canvas::OnEnable()
{
    Register(this);
    Relayout();
}

void Canvas::OnDisable() { Unregister(this); }

void ForceUpdateCanvases()
{
    std::vector<Handle<Canvas>> roots;
    for (const Entry& e : Canvases().canvases) {
        roots.push_back(e.handle);
    }
    for (auto& h : roots) {
        Canvas* canvas = h.Get();
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler != nullptr && scaler->IsActiveAndEnabled()) {
            scaler->Apply();
        }
        if (auto* rt = canvas->GetComponent<RectTransform>()) {
            rt->UpdateTree({g_wholeUpdates, StructureStamp()}, /*force=*/true);
        }
    }
}

void SetWholeCanvasUpdatesForTesting(bool whole) { g_wholeUpdates = whole; }

} // namespace engine::ui
