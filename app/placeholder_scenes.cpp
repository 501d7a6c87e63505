#include "app/placeholder_scenes.h"

#include <string>

#include "core/scene_controller.h"
#include "core/scene_name_list.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

void LogoPlaceholder::OnStart() { StartRoutine(Run()); }

engine::Task<void> LogoPlaceholder::Run()
{
    co_await engine::Delay(1.0);
    // The controller may still be finishing the load of this scene.
    auto idle = [] { return !SceneController::IsBusy(); };
    co_await engine::WaitUntil(idle);
    SceneController::ChangeScene(std::string(SceneNameList::TITLE), std::string(SceneNameList::LOGO), "", "", "");
}
