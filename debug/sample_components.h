#pragma once
// Development-scene members that drive one piece of the framework each:
//
//   SimpleViewer  a mouse orbit of its node: the left button turns it about
//                 cross(the mouse's world direction, the camera's forward)
//                 by dt x 90 x (mouse movement) degrees, the middle button
//                 moves it along that direction by 5 x dt, the scroll wheel
//                 adds wheel x 10 x dt to each axis of its scale; the
//                 content-bundle panel's models sit under one
//   SaveTest      four buttons: save the main save file, load it, walk all
//                 game items of the save (no output), nothing
//
// Main thread only; none is reached from the game's own flow.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "ui/touch_button.h"

class SimpleViewer : public engine::Component {
public:
    engine::Vector2 m_mousePosPre;
    engine::Vector2 m_mousePosNow;
    // Null: the screen's axes are the world's and the camera looks along +z.
    engine::Handle<engine::Camera> m_mainCamera;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

class SaveTest : public engine::Component {
public:
    engine::Handle<QX::ZLUI::TouchButton> m_Button1;
    engine::Handle<QX::ZLUI::TouchButton> m_Button2;
    engine::Handle<QX::ZLUI::TouchButton> m_Button3;
    engine::Handle<QX::ZLUI::TouchButton> m_Button4;

    // The four buttons' work (public for the buttons of a scene).
    static void SaveMain();
    static void LoadMain();
    static void WalkGameItems();

protected:
    void OnUpdate() override;
};
