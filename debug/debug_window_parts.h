#pragma once
// The log console window's small parts: the root that cascades child
// windows and sorts the window in front, the size fitters, the drag handle,
// the font-size buttons, the background colour flip, the clear and save
// buttons and the close. Each button is the click receiver of a
// UISimpleTouchButton on its object.
//
// Main thread only.
#include <functional>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rich_text.h"
#include "ui/touch_button.h"

namespace QX::ZLDebug {

// The common base of the window's components; it adds nothing.
class DebugWindowBase : public engine::Component {};

// The window's root: each child window opened from it is placed one offset
// further (64, -64 by default).
class DebugWindowTop : public DebugWindowBase {
public:
    engine::Vector2 m_OfsWindowPosition{64, -64};
    // The root's canvas (its own or the nearest above, found at creation):
    // it sorts the window.
    engine::Handle<engine::ui::Canvas> m_Canvas;
    engine::Handle<engine::SceneObject> m_ParentGO;
    int m_IncCount = 0;

    // The root canvas's sort order (0 without a canvas).
    void SetSortingOrder(int order);
    int GetSortingOrder() const;
    // Runs the fit of every size fitter in the window, parents first.
    void AllFitSize();

    // The offset times the next count (the count goes up first).
    engine::Vector2 IncOfsPos();
    void ClearOfsCount() { m_IncCount = 0; }
    // Without a parent a window left of or above its anchor comes back to
    // x 32, y -32; with one it goes to the parent's place plus its next
    // cascade offset (its own offset once without a parent window).
    void SetupPosition(engine::SceneObject* parent);

protected:
    void OnCreate() override;
};

// Copies the size of a source rectangle into its own: the window root's
// (the nearest DebugWindowTop above, else the topmost object), the
// parent's, or a target's; both sides, the width or the height.
class DebugWindowFitSize : public DebugWindowBase {
public:
    enum class Method {
        FitWindowTop = 0,
        FitParent = 1,
        FitTarget = 2,
        None = 3,
    };
    enum class Kind {
        Both = 0,
        Width = 1,
        Height = 2,
    };
    Method m_Method = Method::None;
    Kind m_Kind = Kind::Both;
    engine::Handle<engine::SceneObject> m_TargetTransform;
    void FitSize();

protected:
    void OnStart() override { FitSize(); }
};

// The drag handle: each drag moves the window (the nearest DebugWindowTop
// above, else the handle itself) by the pointer's movement.
class DebugWindowDragWindow : public DebugWindowBase,
                              public engine::ui::IBeginDragHandler,
                              public engine::ui::IDragHandler {
public:
    void OnBeginDrag(const engine::ui::PointerEventData&) override {}
    void OnDrag(const engine::ui::PointerEventData& data) override;
};

// A window button's receiver: the click of the UISimpleTouchButton on the
// same object comes to OnClick.
class DebugWindowButton : public DebugWindowBase, public QX::ZLUI::IButtonReceiver {
public:
    void OnDown() override {}
};

// Font size down (-4) or up (+4), only while the size lies strictly
// between 10 and 124.
class DebugWindowButtonLogFontSize : public DebugWindowButton {
public:
    // (SIZE_MAX would clash with the C library's macro.)
    static constexpr float SizeStep = 4;
    static constexpr float SizeMin = 10;
    static constexpr float SizeMax = 124;
    engine::Handle<engine::ui::RichTextLabel> m_Text;
    bool m_Up = false;
    void OnClick() override;
};

class DebugWindowButtonLogFontSizeDown : public DebugWindowButtonLogFontSize {};
class DebugWindowButtonLogFontSizeUp : public DebugWindowButtonLogFontSize {
public:
    DebugWindowButtonLogFontSizeUp() { m_Up = true; }
};

// The background's colour: white at half opacity, then opaque black, then
// the colour it had.
class DebugWindowButtonBackgoundColorFlip : public DebugWindowButton {
public:
    engine::Handle<engine::ui::Image> m_Image;
    engine::Color m_OrgColor{};
    int m_TypeCount = 0;
    void OnClick() override;
};

// Empties the console's list / saves it.
class DebugWindowButtonClearLog : public DebugWindowButton {
public:
    void OnClick() override;
};
class DebugWindowButtonSaveLog : public DebugWindowButton {
public:
    void OnClick() override;
};

// Raises its close callback; the nearest window root above it.
class DebugWindowClose : public DebugWindowButton {
public:
    std::function<void()> m_CloseCallback;
    void OnClick() override;
    DebugWindowTop* SearchDebugWindowTop() const;
};

} // namespace QX::ZLDebug
