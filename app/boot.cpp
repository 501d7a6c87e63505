#include "app/boot.h"

#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "ui/font_loader.h"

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
        auto loaded = [op] { return op.IsDone(); }; // named: see the compiler note in task.h
        co_await engine::WaitUntil(loaded);
    }
    // The first font gates the logos. The wait always ends: without a font
    // request, with a failed font or after the time-out it ends in an error
    // state, and the texts keep the fallback font.
    using QX::ZLMess::FontLoader;
    const double waitStart = engine::Time::RealtimeSinceStartup();
    m_FontWaitState = FontLoader::GetBootWaitState(0.0f);
    while (m_FontWaitState == FontLoader::BootWaitState::Waiting) {
        co_await engine::NextFrame();
        m_FontWaitState = FontLoader::GetBootWaitState(
            static_cast<float>(engine::Time::RealtimeSinceStartup() - waitStart));
    }
    // No font requested is what a language without a message table gives:
    // its texts show their labels in the fallback font, as intended.
    if (m_FontWaitState == FontLoader::BootWaitState::NoFontRequested) {
        engine::Log::Info("boot: no font was requested; texts use the fallback font");
    } else if (m_FontWaitState != FontLoader::BootWaitState::Ready) {
        engine::Log::Error(std::string("boot: fonts not ready (") + FontLoader::ToString(m_FontWaitState) +
                           "); texts use the fallback font");
    }
    GameEvent::gameBootEvent.Invoke();
    QX::ZLScene::SceneController::LoadScene(std::string(QX::ZLScene::SceneNameList::LOGO));
    co_await engine::NextFrame();
    // From here on the boot scene only watches the quit flag.
    auto quit = [] { return CheckApplicationQuit(); };
    co_await engine::WaitUntil(quit);
}
