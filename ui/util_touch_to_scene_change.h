#pragma once
// Changes the scene when the touch button on the same object is clicked:
// to m_NextSceneName, behind the standard fade and loading icon (tag ""),
// through the default scene-change process.
#include <string>

#include "platform/engine/component.h"
#include "ui/touch_button.h"

namespace QX::ZLUtil {

class UtilTouchToSceneChange : public engine::Component {
public:
    std::string m_ThisSceneName;
    std::string m_NextSceneName;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnClicked(engine::SceneObject* object, const engine::ui::PointerEventData* data);

    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
};

} // namespace QX::ZLUtil
