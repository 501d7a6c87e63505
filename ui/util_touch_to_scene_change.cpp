/*
 * Subscribes to the button on the same object in OnCreate, passes both scene names to
 * SceneController on a click, and unsubscribes in OnDestroy.
 */
#include "ui/util_touch_to_scene_change.h"

#include "core/scene_controller.h"

namespace QX::ZLUtil {

void UtilTouchToSceneChange::OnCreate()
{
    m_TouchButton = GetComponent<QX::ZLUI::TouchButton>();
    // Without a button the component stays idle.
    if (m_TouchButton) {
        m_TouchButton->onClicked.Add(this, &UtilTouchToSceneChange::OnClicked);
    }
}

void UtilTouchToSceneChange::OnDestroy()
{
    // Unsubscribing keeps a surviving button from calling a destroyed component.
    if (m_TouchButton) {
        m_TouchButton->onClicked.Remove(this, &UtilTouchToSceneChange::OnClicked);
    }
}

void UtilTouchToSceneChange::OnClicked(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    QX::ZLScene::SceneController::ChangeScene(m_NextSceneName, m_ThisSceneName, std::string(), std::string(),
                                              std::string());
}

} // namespace QX::ZLUtil
