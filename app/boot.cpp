#include "app/boot.h"

#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/engine/engine.h"

#include <string>

void Boot::OnCreate()
{
    m_MainRoutine.Reset();
    m_IsApplicationQuit = false;
}

void Boot::OnStart() { m_MainRoutine = StartRoutine(MainRoutine()); }

engine::Task<void> Boot::MainRoutine()
{
    engine::Engine* eng = engine::Engine::Current();
    if (!eng->IsSceneLoaded(QX::ZLScene::SceneNameList::GLOBAL_REFERENCE)) {
        auto op = eng->LoadSceneAsync(QX::ZLScene::SceneNameList::GLOBAL_REFERENCE);
        auto loaded = [op] { return op.IsDone(); };  // named: see the compiler note in task.h
        co_await engine::WaitUntil(loaded);
    }
    GameEvent::gameBootEvent.Invoke();
    QX::ZLScene::SceneController::LoadScene(std::string(QX::ZLScene::SceneNameList::LOGO));
    co_await engine::NextFrame();
    // From here on the boot scene only watches the quit flag.
    auto quit = [] { return CheckApplicationQuit(); };
    co_await engine::WaitUntil(quit);
}
