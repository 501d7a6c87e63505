#pragma once
// The log console window's small parts: the root that cascades child
// windows, the font-size buttons, the background colour flip, the clear and
// save buttons and the close.
//
// Main thread only.
#include <functional>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLDebug {

// The window's root: each child window opened from it is placed one offset
// further (64, -64 by default).
class DebugWindowTop : public engine::Component {
public:
    engine::Vector2 m_OfsWindowPosition{64, -64};
    engine::Handle<engine::SceneObject> m_ParentGO;
    int m_IncCount = 0;

    // The offset times the next count (the count goes up first).
    engine::Vector2 IncOfsPos();
    void ClearOfsCount() { m_IncCount = 0; }
    // Without a parent a window left of or above its anchor comes back to
    // x 32, y -32; with one it goes to the parent's place plus its next
    // cascade offset (its own offset once without a parent window).
    void SetupPosition(engine::SceneObject* parent);
};

// Font size down (-4) or up (+4), only while the size lies strictly
// between 10 and 124.
class DebugWindowButtonLogFontSize : public engine::Component {
public:
    // (SIZE_MAX would clash with the C library's macro.)
    static constexpr float SizeStep = 4;
    static constexpr float SizeMin = 10;
    static constexpr float SizeMax = 124;
    engine::Handle<engine::ui::RichTextLabel> m_Text;
    bool m_Up = false;
    void OnClick();
};

// The background's colour: white at half opacity, then opaque black, then
// the colour it had.
class DebugWindowButtonBackgoundColorFlip : public engine::Component {
public:
    engine::Handle<engine::ui::Image> m_Image;
    engine::Color m_OrgColor{};
    int m_TypeCount = 0;
    void OnClick();
};

// Empties the console's list / saves it.
class DebugWindowButtonClearLog : public engine::Component {
public:
    void OnClick();
};
class DebugWindowButtonSaveLog : public engine::Component {
public:
    void OnClick();
};

// Raises its close callback; the nearest window root above it.
class DebugWindowClose : public engine::Component {
public:
    std::function<void()> m_CloseCallback;
    void OnClick();
    DebugWindowTop* SearchDebugWindowTop() const;
};

} // namespace QX::ZLDebug
