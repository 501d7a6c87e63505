/*
 * Polls input once per update and acts on it directly. The viewer keeps the last two mouse
 * positions and turns their difference into a rotation or a shift of its own node, as seen from
 * the camera; the save test maps button clicks to static save calls.
 */
#include "debug/sample_components.h"

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "save/trell_save_data_manager.h"

namespace {

engine::Vector2 ViewerMouse()
{
    const engine::Vector3 at = engine::Input::MousePosition();
    return {at.x, at.y};
}

bool SampleClicked(const engine::Handle<QX::ZLUI::TouchButton>& button)
{
    if (!button || !button->DidTouchClicked()) {
        return false;
    }
    button->ClearTouchFlag();
    return true;
}

} // namespace

// ---- SimpleViewer ---------------------------------------------------------------------------

void SimpleViewer::OnStart()
{
    // The first update measures its movement from here; without it the node would jump by the
    // mouse's whole distance from the default position.
    m_mousePosNow = ViewerMouse();
    m_mousePosPre = m_mousePosNow;
}

void SimpleViewer::OnUpdate()
{
    const float dt = engine::Time::DeltaTime();
    m_mousePosPre = m_mousePosNow;
    m_mousePosNow = ViewerMouse();
    engine::Transform& t = GetSceneObject().GetTransform();
    // The wheel grows (or shrinks) the node alike on every axis.
    if (const float scroll = engine::Input::MouseScrollDelta().y; scroll != 0.0f) {
        // One wheel step at dt 0.02 adds 1 x 10 x 0.02 = 0.2 to each axis.
        const float grow = scroll * 10.0f * dt;
        const engine::Vector3 scale = t.LocalScale();
        t.SetLocalScale({scale.x + grow, scale.y + grow, scale.z + grow});
    }
    const engine::Vector2 moved{m_mousePosNow.x - m_mousePosPre.x, m_mousePosNow.y - m_mousePosPre.y};
    const float length = moved.Magnitude();
    // Guards the divisions by length below. The wheel is handled above it, so scaling works with
    // the mouse at rest.
    if (length <= 0.0f) {
        return;
    }
    // The normalised screen movement turned into world space by the camera.
    engine::Quaternion view = engine::Quaternion::Euler(0, 0, 0);
    if (engine::Camera* camera = m_mainCamera.Get()) {
        view = camera->GetSceneObject().GetTransform().Rotation();
    }
    const engine::Vector3 direction = view * engine::Vector3{moved.x / length, moved.y / length, 0.0f};
    const engine::Vector3 forward = view * engine::Vector3::Forward();
    if (engine::Input::GetMouseButton(0)) {
        // With an unturned view a drag to the right gives cross((1,0,0), (0,0,1)) = (0,-1,0). A
        // movement of 10 at dt 0.02 turns the node by 18 degrees about it.
        const engine::Vector3 axis = engine::Vector3::Cross(direction, forward);
        t.SetRotation(engine::Quaternion::AngleAxis(dt * 90.0f * length, axis) * t.Rotation());
    }
    if (engine::Input::GetMouseButton(2)) {
        // The direction has length 1, so the shift depends on dt alone and not on how far the
        // mouse moved.
        t.SetPosition(t.Position() + direction * (5.0f * dt));
    }
}

// ---- SaveTest -------------------------------------------------------------------------------

void SaveTest::SaveMain() { TrellSaveDataManager::Save(); }

void SaveTest::LoadMain() { TrellSaveDataManager::Load(); }

void SaveTest::WalkGameItems()
{
    for ([[maybe_unused]] const auto& item : TrellSaveDataManager::GetAllGameItems()) {}
}

void SaveTest::OnUpdate()
{
    // One button at most is served per update; a later button's flag is not even read, so its
    // click waits.
    if (SampleClicked(m_Button1)) {
        SaveMain();
    } else if (SampleClicked(m_Button2)) {
        LoadMain();
    } else if (SampleClicked(m_Button3)) {
        WalkGameItems();
    }
    // Button 4 does nothing.
}
