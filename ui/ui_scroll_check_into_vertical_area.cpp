/*
 * Compares an item's vertical extent with the scroll view's visible band and reports when the item
 * enters or leaves it. Reset finds the scroll view and takes the sizes, OnUpdate waits a frame and
 * measures the item's position once, and Evaluate then runs on each update against the content's
 * current offset. An item or view that moves or changes size later needs another Reset.
 */
#include "ui/ui_scroll_check_into_vertical_area.h"

namespace QX::ZLUI {

engine::ui::RectTransform* UIScrollCheckIntoVerticalArea::MyRectTrans()
{
    if (!m_MyRectTrans) {
        m_MyRectTrans = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    }
    return m_MyRectTrans.Get();
}

engine::ui::RectTransform* UIScrollCheckIntoVerticalArea::ContentRectTrans()
{
    if (!m_ContentRectTrans && m_ScrollRect) {
        m_ContentRectTrans = m_ScrollRect->Content();
    }
    return m_ContentRectTrans.Get();
}

void UIScrollCheckIntoVerticalArea::Reset()
{
    if (!m_ScrollRect) {
        // The item itself is no scroll view: start from its parent.
        if (engine::SceneObject* parent = GetSceneObject().ParentObject()) {
            m_ScrollRect = parent->GetComponentInParent<engine::ui::ScrollRect>(true);
        }
    }
    if (m_ScrollRect) {
        if (auto* mine = MyRectTrans()) {
            m_MySize = mine->Size();
        }
        if (auto* view = m_ScrollRect->Viewport()) {
            m_ViewSize = view->Size();
        }
    }
    // Unknown matches neither answer, so the next evaluation reports even if the item has not
    // moved.
    m_Result = Result::Unknown;
    m_Mode = Mode::WaitFrame;
}

void UIScrollCheckIntoVerticalArea::OnUpdate()
{
    switch (m_Mode) {
    case Mode::None: break;
    case Mode::WaitFrame:
        // One frame for the layout to place the item.
        m_Mode = Mode::Init;
        break;
    case Mode::Init: {
        auto* mine = MyRectTrans();
        // Stays in Init and tries again on the next update until both rectangles exist.
        if (mine == nullptr || ContentRectTrans() == nullptr) {
            break;
        }
        m_MyPos = mine->AnchoredPosition();
        const float h = mine->Size().y;
        // Turns the position into distances down from the content's top, taking it as the item's
        // centre: height 100 at y -250 gives begin 200 and end 300. With the content scrolled to
        // 300 the item still counts as inside, at 301 it is outside.
        m_MyBeginY = -(m_MyPos.y + h / 2.0f);
        m_MyEndY = h - (m_MyPos.y + h / 2.0f);
        Evaluate();
        m_Mode = Mode::Normal;
        break;
    }
    case Mode::Normal: Evaluate(); break;
    }
}

void UIScrollCheckIntoVerticalArea::Evaluate()
{
    auto* content = ContentRectTrans();
    if (content == nullptr) {
        return;
    }
    m_ConstantPos = content->AnchoredPosition();
    m_ViewBeginY = m_ConstantPos.y;
    m_ViewEndY = m_ConstantPos.y + m_ViewSize.y;
    const Result result = (m_MyBeginY > m_ViewEndY || m_ViewBeginY > m_MyEndY) ? Result::OutSide : Result::Into;
    if (result != m_Result) {
        m_Result = result;
        if (m_ChangeFunc) {
            m_ChangeFunc(m_MyIndex, result);
        }
    }
}

} // namespace QX::ZLUI
