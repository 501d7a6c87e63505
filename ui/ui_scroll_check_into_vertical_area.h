#pragma once
// Tells whether an item of a vertical scroll list lies in the list's visible
// band, so that a list can start and stop work for the rows on screen.
// The callback hears every change of the answer (the first evaluation always
// reports). Edges that touch count as inside.
#include <functional>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace QX::ZLUI {

class UIScrollCheckIntoVerticalArea : public engine::Component {
public:
    enum class Result {
        Unknown = 0,
        Into = 1,
        OutSide = 2
    };
    enum class Mode {
        None = 0,
        WaitFrame = 1,
        Init = 2,
        Normal = 3
    };

    // The list; the nearest ancestor with a scroll view when not set.
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;

    void Setup(int myIndex, std::function<void(int, Result)> changeFunc)
    {
        m_MyIndex = myIndex;
        m_ChangeFunc = std::move(changeFunc);
    }
    // Measures again, as at start.
    void Reset();

    engine::ui::RectTransform* MyRectTrans();
    engine::ui::RectTransform* ContentRectTrans();
    engine::ui::ScrollRect* MyScrollRect() const { return m_ScrollRect.Get(); }
    Result GetResult() const { return m_Result; }
    Mode GetMode() const { return m_Mode; }
    float MyBeginY() const { return m_MyBeginY; }
    float MyEndY() const { return m_MyEndY; }

protected:
    void OnStart() override { Reset(); }
    void OnUpdate() override;

private:
    void Evaluate();

    engine::Handle<engine::ui::RectTransform> m_MyRectTrans;
    engine::Handle<engine::ui::RectTransform> m_ContentRectTrans;
    int m_MyIndex = -1;
    std::function<void(int, Result)> m_ChangeFunc;
    engine::Vector2 m_MySize;
    engine::Vector2 m_ViewSize;
    engine::Vector2 m_ConstantPos;
    engine::Vector2 m_MyPos;
    float m_MyBeginY = 0.0f;
    float m_MyEndY = 0.0f;
    float m_ViewBeginY = 0.0f;
    float m_ViewEndY = 0.0f;
    Result m_Result = Result::Unknown;
    Mode m_Mode = Mode::None;
};

} // namespace QX::ZLUI
