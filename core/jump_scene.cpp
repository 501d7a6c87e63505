/*
 * Relays one scene change into another: the target waits in static strings, which do not depend on
 * a component existing yet, and OnUpdate polls until SceneController is idle before it starts the
 * second change.
 */
#include "core/jump_scene.h"

#include "core/scene_controller.h"
#include "core/scene_name_list.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

void JumpScene::SetNextSceneName(const std::string& nextScene, const std::string& prevScene)
{
    m_NextSceneName = nextScene;
    m_PrevSceneName = prevScene;
}

void JumpScene::OnCreate()
{
    SimpleSingletonComponent<JumpScene>::OnCreate();
    m_Mode = Mode::WaitFadeEnd;
}

void JumpScene::OnUpdate()
{
    if (m_Mode != Mode::WaitFadeEnd || SceneController::IsBusy()) {
        return;
    }
    const std::string next = m_NextSceneName.empty() ? std::string(SceneNameList::TITLE) : m_NextSceneName;
    SceneController::ChangeScene(next, m_PrevSceneName, std::string{}, std::string{}, std::string{});
    // Clearing both names makes a later entry without a new SetNextSceneName go to the title.
    m_NextSceneName.clear();
    m_PrevSceneName.clear();
    m_Mode = Mode::End;
}
