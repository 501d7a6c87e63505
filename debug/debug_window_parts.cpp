#include "debug/debug_window_parts.h"

#include "debug/debug_window_log_controller.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLDebug {

engine::Vector2 DebugWindowTop::IncOfsPos()
{
    ++m_IncCount;
    return {m_OfsWindowPosition.x * static_cast<float>(m_IncCount),
            m_OfsWindowPosition.y * static_cast<float>(m_IncCount)};
}

void DebugWindowTop::SetupPosition(engine::SceneObject* parent)
{
    auto& own = engine::ui::RectTransform::Of(GetSceneObject());
    if (parent == nullptr) {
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
    const engine::Vector2 offset = parentTop != nullptr ? parentTop->IncOfsPos() : m_OfsWindowPosition;
    own.SetAnchoredPosition({base.x + offset.x, base.y + offset.y});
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
        m_OrgColor = image->GetColor();
        image->SetColor({1, 1, 1, 0.5f});
        break;
    case 1: image->SetColor({0, 0, 0, 1}); break;
    default: image->SetColor(m_OrgColor); break;
    }
    m_TypeCount = (m_TypeCount + 1) % 3;
}

void DebugWindowButtonClearLog::OnClick() { DebugWindowLogController::ClearLogWindowList(); }

void DebugWindowButtonSaveLog::OnClick()
{
    if (auto* controller = DebugWindowLogController::Instance()) {
        controller->SaveLogWindow();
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
    for (engine::Transform* at = GetSceneObject().GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (auto* top = at->GetSceneObject().GetComponent<DebugWindowTop>()) {
            return top;
        }
    }
    return nullptr;
}

} // namespace QX::ZLDebug
