#include "app/trell_scene_change.h"

engine::Task<void> TrellSceneChange::TrellSceneChangeProcess(QX::ZLScene::SceneTag fadeoutTag,
                                                             QX::ZLScene::SceneTag fadeinTag, float nowTime,
                                                             std::string currentSceneName, std::string preSceneName,
                                                             std::function<void(const std::string&)> resultCallback)
{
    auto ordinary = QX::ZLScene::SceneController::DefaultChangeProcess(
        std::move(fadeoutTag), std::move(fadeinTag), nowTime, std::move(currentSceneName), std::move(preSceneName),
        std::move(resultCallback));
    co_await ordinary;
}
