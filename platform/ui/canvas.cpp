#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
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

void Canvas::SetSortingOrder(int order)
{
    if (m_sortingOrder != order) {
        m_sortingOrder = order;
        graphics::RaiseHitStamp();
    }
}

void Canvas::SetRaycasterEnabled(bool enabled)
{
    if (m_raycasterEnabled != enabled) {
        m_raycasterEnabled = enabled;
        graphics::RaiseHitStamp();
    }
}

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
    // What it reads (the ancestors, their components, whether those are
    // alive and enabled) changes only with the structure stamp.
    const uint64_t stamp = StructureStamp();
    if (m_rootStamp == stamp) {
        return m_isRoot;
    }
    m_rootStamp = stamp;
    m_isRoot = true;
    for (const SceneObject* o = GetSceneObject().ParentObject(); o != nullptr && m_isRoot; o = o->ParentObject()) {
        for (const auto& c : o->Components()) {
            if (!c->IsAlive()) {
                continue;
            }
            if (auto* canvas = engine::detail::CastComponent<const Canvas>(c.get());
                canvas != nullptr && canvas->Enabled()) {
                m_isRoot = false;
                break;
            }
        }
    }
    return m_isRoot;
}

Canvas* Canvas::NearestOf(const SceneObject& object)
{
    for (const SceneObject* o = &object; o != nullptr; o = o->ParentObject()) {
        if (!o->ActiveInHierarchy()) {
            continue;
        }
        // In component order, as GetComponents lists them, without the list.
        for (const auto& owned : o->Components()) {
            if (!owned->IsAlive()) {
                continue;
            }
            if (auto* c = engine::detail::CastComponent<Canvas>(owned.get()); c != nullptr && c->Enabled()) {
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

void Canvas::UpdateAsRoot(uint64_t pass)
{
    Transform& t = GetTransform();
    const int width = Screen::Width();
    const int height = Screen::Height();
    const float dpi = Screen::Dpi();
    // Nothing to do when this canvas was brought up to date in the pass
    // before (a canvas that was not a root, or not active, in between is
    // looked at whole), on the same screen, and nothing in its tree has a
    // mark or moved since: every element would come out as it is.
    const bool unchanged = !g_wholeUpdates && m_seen.pass + 1 == pass && m_seen.screenWidth == width &&
        m_seen.screenHeight == height && std::memcmp(&m_seen.dpi, &dpi, sizeof dpi) == 0 && !t.ChangeMarked() &&
        !t.StructureMarked() && !t.ChangeMarkedBelow() && m_seen.worldVersion == t.WorldVersion();
    m_seen.pass = pass;
    if (unchanged) {
        return;
    }
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->IsActiveAndEnabled()) {
        scaler->Apply();
    }
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->UpdateTree({g_wholeUpdates, StructureStamp()}, /*force=*/true);
    }
    m_seen.screenWidth = width;
    m_seen.screenHeight = height;
    m_seen.dpi = dpi;
    m_seen.worldVersion = t.WorldVersion();
}

void ForceUpdateCanvases()
{
    // The canvases as the update began (a size-changed listener may enable
    // or disable some), one update's part of the stack above another's (a
    // listener may update again): nothing is allocated once it has grown.
    static std::vector<Handle<Canvas>> stack;
    static uint64_t passes = 0;
    const uint64_t pass = ++passes;
    struct Part {
        std::vector<Handle<Canvas>>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } part{stack, stack.size()};
    for (const Entry& e : Canvases().canvases) {
        stack.push_back(e.handle);
    }
    for (size_t i = part.base; i < stack.size(); ++i) {
        Canvas* canvas = stack[i].Get();
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        canvas->UpdateAsRoot(pass);
    }
}

void SetWholeCanvasUpdatesForTesting(bool whole) { g_wholeUpdates = whole; }

} // namespace engine::ui
