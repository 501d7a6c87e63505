/*
 * Runs the marquee as a state machine. StartMessage blanks the label, returns it to x 0 and starts
 * the first countdown; OnUpdate then moves through the modes, reusing m_WaitCount for the three
 * waits. The widths are measured once per round, when the text appears, and the later steps rely
 * on them.
 */
#include "ui/ui_text_line_scroll.h"

#include "platform/engine/time.h"

namespace QX::ZLUI {

void UITextLineScroll::StartMessage(const std::string& messageKey)
{
    GetSceneObject().SetActive(true);
    if (m_Text) {
        m_LayoutRect = &engine::ui::RectTransform::Of(m_Text->GetSceneObject());
    }
    m_MessageKey = messageKey;
    m_WaitCount = m_WaitStartPreTime;
    if (m_Text) {
        m_Text->SetLabel(std::string());
    }
    m_ScrollX = 0.0f;
    SetX(m_ScrollX);
    m_Mode = Mode::StartScroll;
}

void UITextLineScroll::EditorSetup()
{
    if (!m_Text) {
        return;
    }
    m_Text->SetAlignment(engine::ui::TextAlignmentOptions::Left);
    auto& rect = engine::ui::RectTransform::Of(m_Text->GetSceneObject());
    if (m_MaskRectTrans) {
        m_MaskRectTrans->SetSizeDelta(rect.Size());
    }
    // Anchors and pivot on the left edge make x 0 the resting place and a negative x a shift to
    // the left, which the scroll arithmetic counts on.
    rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect.SetPivot({0.0f, 0.5f});
}

void UITextLineScroll::SetX(float x)
{
    if (m_LayoutRect) {
        const engine::Vector2 p = m_LayoutRect->AnchoredPosition();
        m_LayoutRect->SetAnchoredPosition({x, p.y});
    }
}

void UITextLineScroll::OnUpdate()
{
    const float dt = engine::Time::UnscaledDeltaTime();
    switch (m_Mode) {
    case Mode::None: break;
    case Mode::StartScroll:
        m_WaitCount -= dt;
        if (m_WaitCount > 0.0f) {
            if (m_Text) {
                m_Text->SetLabel(std::string());
            }
            break;
        }
        if (m_Text) {
            // The label must be set before PreferredWidth is read, or the width would be that of
            // the blank text.
            m_Text->SetLabel(m_MessageKey);
        }
        m_TextWidth = m_Text ? m_Text->PreferredWidth() : 0.0f;
        m_ScrollWidth = m_MaskRectTrans ? m_MaskRectTrans->Size().x : 0.0f;
        // The x at which the text's right end meets the window's: 700 units of text in a 400-unit
        // window give -300, three seconds at speed 100.
        m_DeltaScroll = NeedsScroll() ? -(m_TextWidth - m_ScrollWidth) : 0.0f;
        m_WaitCount = m_WaitStartTime;
        m_Mode = Mode::WaitStart;
        break;
    case Mode::WaitStart:
        m_WaitCount -= dt;
        if (m_WaitCount > 0.0f) {
            break;
        }
        m_Mode = NeedsScroll() ? Mode::Scroll : Mode::None;
        break;
    case Mode::Scroll:
        m_ScrollX -= dt * m_ScrollSpeed;
        // A long frame can overshoot the end, so the position is clamped before it is applied.
        if (m_ScrollX <= m_DeltaScroll) {
            m_ScrollX = m_DeltaScroll;
            m_WaitCount = m_WaitEndTime;
            m_Mode = Mode::Wait;
        }
        SetX(m_ScrollX);
        break;
    case Mode::Wait:
        m_WaitCount -= dt;
        if (m_WaitCount > 0.0f) {
            break;
        }
        if (m_EndWithDisable) {
            m_Mode = Mode::None;
            GetSceneObject().SetActive(false);
        } else if (NeedsScroll()) {
            // Restarting goes through the blank wait again, so the text is measured afresh each
            // round.
            StartMessage(m_MessageKey);
        } else {
            m_Mode = Mode::None;
        }
        break;
    }
}

} // namespace QX::ZLUI
