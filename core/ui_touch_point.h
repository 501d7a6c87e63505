#pragma once
// Tap effects: one effect object per tracked finger, on a canvas of its own
// in front of the screens (sort order 800), following the finger and playing
// its end animation when the finger goes away.
//
// An effect goes First -> Normal -> WaitEnd -> Disable (object inactive) and
// is reused for the next finger; the manager never destroys one while it
// lives, so its list only grows. A finger's effect is created in the first
// manager update that sees its tracker slot busy, and starts its end in the
// first manager update after the tracker has freed the slot (so a one-frame
// tap still gets an effect).
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLUI {

class UITouchPoint : public engine::Component {
public:
    enum class Mode {
        First = 0,
        Normal = 1,
        WaitEnd = 2,
        Disable = 3,
        End = 4
    };

    // The effect's visible root, moved to the finger.
    engine::Handle<engine::SceneObject> m_TouchPointTop;
    bool m_IsFollowPoint = false;
    engine::Handle<engine::Animator> m_Animator;
    // The layer-0 state in which the end animation counts as finished.
    std::string m_AnimEndName = "End";

    virtual void Setup(engine::ui::Canvas* canvas, int fingerId);
    // true: End, and the object is destroyed at once; false: WaitEnd.
    virtual void Delete(bool isImmidiate);
    virtual void BeginEffect() {}
    // Activates the object and starts again at First (its animation rewound,
    // as a re-activated animator starts from its default state).
    virtual void Restart();
    virtual bool IsCompleteEndEffect() const;
    virtual void UpdateNormal() {}

    void CalcTouchPoint();

    int FingerId() const { return m_FingerId; }
    Mode GetMode() const { return m_Mode; }
    engine::Vector2 LocalPoint() const { return m_Localpoint; }

protected:
    void OnUpdate() override;

private:
    int m_FingerId = -1;
    engine::Handle<engine::ui::Canvas> m_Canvas;
    engine::Handle<engine::ui::RectTransform> m_CanvasRectTrans;
    engine::Handle<engine::ui::RectTransform> m_TouchPointRectTrans;
    engine::Vector2 m_Localpoint;
    Mode m_Mode = Mode::First;
};

class UITouchPointManager : public QX::SimpleSingletonComponent<UITouchPointManager> {
public:
    struct Info {
        bool m_IsBusy = false;
        engine::Handle<UITouchPoint> m_UITouchPoint;
        int FingerId() const { return m_UITouchPoint ? m_UITouchPoint->FingerId() : -9999; }
    };

    bool m_VisibleOnStart = true;
    engine::Handle<engine::ui::Canvas> m_Canvas;
    int m_SortingOrder = 800;
    engine::Handle<engine::SceneObject> m_TouchPointTop;
    // Template of one effect object, carrying a UITouchPoint.
    std::string m_TouchPointTemplate;

    bool IsVisible() const { return m_IsVisible; }
    void SetIsVisible(bool visible);

    void CreateUITouchPoint(int fingerId);
    int SearchUITouchPointIndex(int fingerId) const;
    void DeleteFromFingerId(int fingerId);
    void AllDelete(bool isDestroy);

    const std::vector<Info>& InfoList() const { return m_InfoList; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    std::vector<Info> m_InfoList;
    bool m_IsVisible = false;
};

} // namespace QX::ZLUI
