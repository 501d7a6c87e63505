#pragma once
// The game's scene-change process, installed as the scene controller's
// default by the app core. For now every target takes the ordinary rule: with
// a fade tag, the load starts no earlier than 1.5 s after the loading icon.
// The login chains before "Main" and "Introduction" join here with the cloud
// connection.
#include <functional>
#include <string>

#include "core/scene_controller.h"
#include "platform/engine/task.h"

class TrellSceneChange {
public:
    static engine::Task<void> TrellSceneChangeProcess(QX::ZLScene::SceneTag fadeoutTag, QX::ZLScene::SceneTag fadeinTag,
                                                      float nowTime, std::string currentSceneName,
                                                      std::string preSceneName,
                                                      std::function<void(const std::string&)> resultCallback);
};
