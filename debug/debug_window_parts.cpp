/*
 * Gives the pieces of a debug window their behaviour: placing and stacking it, fitting sizes,
 * dragging, and the console's buttons. DebugWindowTop marks a window's root; dragging, fitting and
 * the close button's search find it by walking up the parents. AllFitSize walks the other way and
 * lets every DebugWindowFitSize from the root down size itself. The log buttons keep no log of
 * their own: they act on DebugWindowLogController's shared list.
 */
#include "debug/debug_window_parts.h"

#include "debug/debug_window_log_controller.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLDebug {

engine::Vector2 DebugWindowTop::IncOfsPos()
{
    // Raised before use, so the first child stands one full step from its parent; with a step of
    // (20, -20) the third opens at (60, -60). Nothing here lowers the count, so a closed child's
    // place is not reused.
    ++m_IncCount;
    return {m_OfsWindowPosition.x * static_cast<float>(m_IncCount),
            m_OfsWindowPosition.y * static_cast<float>(m_IncCount)};
}

void DebugWindowTop::SetupPosition(engine::SceneObject* parent)
{
    auto& own = engine::ui::RectTransform::Of(GetSceneObject());
    if (parent == nullptr) {
        // Only a negative x or a positive y is corrected: (-5, 10) becomes (32, -32), while (0, 0)
        // stays.
        engine::Vector2 at = own.AnchoredPosition();
        if (at.x < 0) {
            at.x = 32;
        }
        if (at.y > 0) {
            at.y = -32;
        }
        own.SetAnchoredPosition(at);
        return;
    }
    m_ParentGO = parent;
    const engine::Vector2 base = engine::ui::RectTransform::Of(*parent).AnchoredPosition();
    auto* parentTop = parent->GetComponent<DebugWindowTop>();
    // The step is the parent's and grows with each child. A parent without a DebugWindowTop keeps
    // no count, so this window's own offset is used as it is.
    const engine::Vector2 offset = parentTop != nullptr ? parentTop->IncOfsPos() : m_OfsWindowPosition;
    own.SetAnchoredPosition({base.x + offset.x, base.y + offset.y});
}

void DebugWindowTop::OnCreate() { m_Canvas = engine::ui::Canvas::NearestOf(GetSceneObject()); }

void DebugWindowTop::SetSortingOrder(int order)
{
    // OnCreate may have found no canvas, so the search is repeated here; GetSortingOrder does not
    // repeat it and gives 0.
    if (!m_Canvas) {
        m_Canvas = engine::ui::Canvas::NearestOf(GetSceneObject());
    }
    if (engine::ui::Canvas* canvas = m_Canvas.Get()) {
        canvas->SetSortingOrder(order);
    }
}

int DebugWindowTop::GetSortingOrder() const
{
    const engine::ui::Canvas* canvas = m_Canvas.Get();
    return canvas != nullptr ? canvas->SortingOrder() : 0;
}

namespace {

// Every fitter under `at`, parents first.
void WindowFitAll(engine::Transform& at)
{
    // A parent needs its final size before its children, since FitParent copies the parent's
    // rectangle.
    if (auto* fit = at.GetSceneObject().GetComponent<DebugWindowFitSize>()) {
        fit->FitSize();
    }
    for (int i = 0; i < at.ChildCount(); ++i) {
        WindowFitAll(*at.GetChild(i));
    }
}

// The nearest window root on `o` or above it, or null.
DebugWindowTop* WindowTopOf(const engine::SceneObject& o)
{
    for (const engine::Transform* at = &o.GetTransform(); at != nullptr; at = at->Parent()) {
        if (auto* top = at->GetSceneObject().GetComponent<DebugWindowTop>()) {
            return top;
        }
    }
    return nullptr;
}

} // namespace

void DebugWindowTop::AllFitSize() { WindowFitAll(GetSceneObject().GetTransform()); }

void DebugWindowFitSize::FitSize()
{
    const engine::Transform* parent = GetSceneObject().GetTransform().Parent();
    const engine::SceneObject* source = nullptr;
    switch (m_Method) {
    case Method::FitWindowTop: {
        for (const engine::Transform* at = parent; at != nullptr; at = at->Parent()) {
            // Set at each step, so without a DebugWindowTop above, the outermost ancestor becomes
            // the source.
            source = &at->GetSceneObject();
            if (at->GetSceneObject().GetComponent<DebugWindowTop>() != nullptr) {
                break;
            }
        }
        break;
    }
    case Method::FitParent: source = parent != nullptr ? &parent->GetSceneObject() : nullptr; break;
    case Method::FitTarget: source = m_TargetTransform.Get(); break;
    case Method::None: break;
    }
    if (source == nullptr) {
        return;
    }
    const engine::Rect from = engine::ui::RectTransform::Of(const_cast<engine::SceneObject&>(*source)).GetRect();
    auto& own = engine::ui::RectTransform::Of(GetSceneObject());
    if (m_Kind != Kind::Height) {
        own.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, from.width);
    }
    if (m_Kind != Kind::Width) {
        own.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, from.height);
    }
}

void DebugWindowDragWindow::OnDrag(const engine::ui::PointerEventData& data)
{
    DebugWindowTop* top = WindowTopOf(GetSceneObject());
    engine::SceneObject& moved = top != nullptr ? top->GetSceneObject() : GetSceneObject();
    const engine::ui::Canvas* canvas = engine::ui::Canvas::NearestOf(moved);
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    auto& rect = engine::ui::RectTransform::Of(moved);
    const engine::Vector2 at = rect.AnchoredPosition();
    // Dividing by the canvas scale keeps the window under the pointer: a delta of 30 at scale 1.5
    // moves it 20 units.
    rect.SetAnchoredPosition({at.x + data.delta.x / scale, at.y + data.delta.y / scale});
}

void DebugWindowButtonLogFontSize::OnClick()
{
    engine::ui::RichTextLabel* text = m_Text.Get();
    if (text == nullptr) {
        return;
    }
    const float size = text->FontSize();
    if (size > SizeMin && size < SizeMax) {
        text->SetFontSize(size + (m_Up ? SizeStep : -SizeStep));
    }
}

void DebugWindowButtonBackgoundColorFlip::OnClick()
{
    engine::ui::Image* image = m_Image.Get();
    if (image == nullptr) {
        return;
    }
    switch (m_TypeCount) {
    case 0:
        // Taken anew at the start of each round, so the third click restores the colour that stood
        // before the first.
        m_OrgColor = image->GetColor();
        image->SetColor({1, 1, 1, 0.5f});
        break;
    case 1: image->SetColor({0, 0, 0, 1}); break;
    default: image->SetColor(m_OrgColor); break;
    }
    m_TypeCount = (m_TypeCount + 1) % 3;
}

// Clearing also sets the changed mark, which is how the window's text view learns to empty its
// label.
void DebugWindowButtonClearLog::OnClick() { DebugWindowLogController::ClearLogWindowList(); }

void DebugWindowButtonSaveLog::OnClick()
{
    auto* controller = DebugWindowLogController::Instance();
    if (controller == nullptr) {
        return;
    }
    const auto& report = DebugWindowLogController::Report;
    // Tested here because SaveLogWindow returns true for an empty list, which would then be
    // reported as a save to the previous path.
    if (DebugWindowLogController::LogList().empty()) {
        if (report) {
            report("console empty, nothing saved");
        }
        return;
    }
    const bool written = controller->SaveLogWindow();
    if (report) {
        report(written ? "console saved to " + DebugWindowLogController::LastSavePath()
                       : "the console's log could not be written to " + DebugWindowLogController::LastSavePath());
    }
}

void DebugWindowClose::OnClick()
{
    if (m_CloseCallback) {
        m_CloseCallback();
    }
}

DebugWindowTop* DebugWindowClose::SearchDebugWindowTop() const
{
    // Starts above the button, so a DebugWindowTop on its own object is not returned.
    const engine::Transform* parent = GetSceneObject().GetTransform().Parent();
    return parent != nullptr ? WindowTopOf(parent->GetSceneObject()) : nullptr;
}

} // namespace QX::ZLDebug
