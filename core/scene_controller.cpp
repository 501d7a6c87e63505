/*
 * Runs scene changes, loads and unloads as coroutines on one controller instance. A change covers
 * the screen, shows the loading icon, unloads the active scene, lets a process name the next
 * scene, loads it and uncovers the screen. It awaits the same load and unload routines that
 * LoadScene and UnloadScene start on their own. Requests made while the controller is busy are
 * dropped, except through ChangeSceneWhenIdle, which holds the latest one back. Without an
 * instance the requests do nothing.
 */
#include "core/scene_controller.h"

#include "core/fade_controller.h"
#include "core/loading_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace QX::ZLScene {

using QX::ZLFade::FadeController;
using QX::ZLLoading::LoadingController;

void SceneController::ChangeScene(const std::string& sceneName, const std::string& prevScene, SceneTag fadeoutTag,
                                  SceneTag fadeinTag, SceneTag loadiconTag, SceneChangeProcess sceneChangeProcess)
{
    SceneController* self = Instance();
    if (self == nullptr || self->Busy()) {
        return;
    }
    self->m_ChangeSceneRoutine = self->StartRoutine(
        self->ChangeSceneRoutine(sceneName, prevScene, std::move(fadeoutTag), std::move(fadeinTag),
                                 std::move(loadiconTag), std::move(sceneChangeProcess)));
}

void SceneController::ChangeSceneWhenIdle(const std::string& sceneName, const std::string& prevScene,
                                          SceneTag fadeoutTag, SceneTag fadeinTag, SceneTag loadiconTag,
                                          SceneChangeProcess sceneChangeProcess)
{
    SceneController* self = Instance();
    if (self == nullptr) {
        return;
    }
    // Gives up a request that is still waiting, even when the new one can start at once; otherwise
    // the older change would follow the newer one.
    self->StopRoutine(self->m_KeptChangeRoutine);
    if (!self->Busy()) {
        ChangeScene(sceneName, prevScene, std::move(fadeoutTag), std::move(fadeinTag), std::move(loadiconTag),
                    std::move(sceneChangeProcess));
        return;
    }
    self->m_KeptChangeRoutine = self->StartRoutine(KeptChangeRoutine(sceneName, prevScene, std::move(fadeoutTag),
                                                                     std::move(fadeinTag), std::move(loadiconTag),
                                                                     std::move(sceneChangeProcess)));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings could dangle by the time the wait ends.
engine::Task<void> SceneController::KeptChangeRoutine(std::string sceneName, std::string prevScene, SceneTag fadeoutTag,
                                                      SceneTag fadeinTag, SceneTag loadiconTag,
                                                      SceneChangeProcess process)
{
    co_await engine::WaitWhile([] { return IsBusy(); });
    ChangeScene(sceneName, prevScene, std::move(fadeoutTag), std::move(fadeinTag), std::move(loadiconTag),
                std::move(process));
}

void SceneController::LoadScene(const std::string& sceneName)
{
    SceneController* self = Instance();
    if (self == nullptr || self->Busy()) {
        return;
    }
    // A load on its own stores an empty previous scene name and runs without fades or loading
    // icon.
    self->m_LoadSceneRoutine = self->StartRoutine(self->LoadSceneRoutine(sceneName, ""));
}

void SceneController::UnloadScene(const std::string& sceneName)
{
    SceneController* self = Instance();
    if (self == nullptr || self->Busy()) {
        return;
    }
    self->m_UnloadSceneRoutine = self->StartRoutine(self->UnloadSceneRoutine(sceneName));
}

bool SceneController::IsBusy()
{
    const SceneController* self = Instance();
    return self != nullptr && self->Busy();
}

bool SceneController::IsChangeScene()
{
    const SceneController* self = Instance();
    return self != nullptr && self->m_IsChangeScene;
}

bool SceneController::IsLoadScene()
{
    const SceneController* self = Instance();
    return self != nullptr && self->m_IsLoadScene;
}

bool SceneController::IsUnloadScene()
{
    const SceneController* self = Instance();
    return self != nullptr && self->m_IsUnloadScene;
}

bool SceneController::IsLoadedScene(std::string_view sceneName)
{
    // Asks the engine, not the controller, so it can answer without a controller instance.
    const engine::Engine* eng = engine::Engine::Current();
    return eng != nullptr && eng->IsSceneLoaded(sceneName);
}

// Call this from a loadedSceneEvent listener or within the frame after that event. A hold set
// before the load has finished is lost, because LoadSceneRoutine clears the flag just ahead of the
// event. Each hold needs a ReleaseWaitFadeIn, or the change goes on only after the timeout.
void SceneController::SetWaitFadeIn()
{
    if (SceneController* self = Instance()) {
        self->m_IsWaitFadeInAtSceneChange = true;
    }
}

void SceneController::ReleaseWaitFadeIn()
{
    if (SceneController* self = Instance()) {
        self->m_IsWaitFadeInAtSceneChange = false;
    }
}

// The camera is on from before the old scene's unloading until the new scene has loaded:
// ChangeSceneRoutine switches it on, LoadSceneRoutine does so again for loads of its own and
// switches it off at the end.
void SceneController::SetTransitionCamera(bool on)
{
    if (engine::Camera* camera = m_SceneTransitionCamera.Get()) {
        camera->SetEnabled(on);
    }
}

// Sub-tasks are named before they are awaited: g++ 12 mishandles temporaries
// made inside a co_await expression (see platform/engine/task.h).
engine::Task<void> SceneController::ChangeSceneRoutine(std::string sceneName, std::string prevScene,
                                                       SceneTag fadeoutTag, SceneTag fadeinTag, SceneTag loadiconTag,
                                                       SceneChangeProcess process)
{
    RunningMark running(m_IsChangeScene);

    // 1. Cover the screen.
    if (fadeoutTag) {
        auto fadeOut = FadeController::FadeOutProcess(fadeoutTag, FadeController::OrderType::Front);
        co_await fadeOut;
    }

    // 2. Show the loading icon.
    LoadingController::LoadStart(loadiconTag);
    // Taken when the icon starts to show; DefaultChangeProcess measures its minimum waiting time
    // from here.
    const float nowTime = static_cast<float>(engine::Time::TimeSinceStart());
    co_await engine::NextFrame();

    // 3. Unload the active scene; the first scene and the resident scene are
    // never active by then, so they stay.
    SetTransitionCamera(true);
    engine::Engine* eng = engine::Engine::Current();
    // With a single scene loaded nothing is unloaded, so that scene stays beside the new one.
    if (eng->LoadedSceneCount() >= 2 && eng->ActiveScene() != nullptr) {
        auto unload = UnloadSceneRoutine(eng->ActiveScene()->Name());
        co_await unload;
    }

    // 4. Announce it and let the process decide the scene to load.
    unloadedSceneEvent.Invoke();
    std::string resultName;
    // Writes into a local of this coroutine, so a process has to call it before it finishes; the
    // name is read directly after the await.
    auto onResult = [&resultName](const std::string& name) { resultName = name; };
    // A reference is enough, since process lives in this coroutine's frame and the default in the
    // controller. The function object must outlive the await: a process written as a coroutine
    // lambda reads its captures from it.
    const SceneChangeProcess& chosen = process ? process : m_DefaultSceneChangeProc;
    if (chosen) {
        auto decide = chosen(fadeoutTag, fadeinTag, nowTime, sceneName, prevScene, onResult);
        co_await decide;
    }

    // 5. Load it.
    sceneName = resultName;
    auto load = LoadSceneRoutine(sceneName, prevScene);
    co_await load;

    // 6. Hide the icon.
    LoadingController::LoadEnd();

    // 7. Uncover the screen.
    if (!fadeinTag) {
        co_return;
    }
    // LoadEnd has only just told the icon to hide, so the screen stays covered for another half
    // second while it goes.
    if (loadiconTag) {
        co_await engine::Delay(0.5);
    }
    auto fadeIn = FadeController::FadeInProcess(fadeinTag, FadeController::OrderType::Front);
    co_await fadeIn;
}

engine::Task<void> SceneController::LoadSceneRoutine(std::string sceneName, std::string prevScene)
{
    RunningMark running(m_IsLoadScene);
    engine::Engine* eng = engine::Engine::Current();

    SetTransitionCamera(true);
    const engine::AsyncOperation op = eng->LoadSceneAsync(sceneName);
    auto loaded = [&op] { return op.IsDone(); };
    co_await engine::WaitUntil(loaded);
    co_await engine::NextFrame();

    SetTransitionCamera(false);
    // Both names and the active scene are set before loadedSceneEvent, so its listeners already
    // find the new state.
    m_PreSceneName = prevScene;
    m_CurrentSceneName = sceneName;
    if (engine::Scene* scene = eng->GetSceneByName(sceneName)) {
        eng->SetActiveScene(scene);
    }
    // Has to come before the event; cleared afterwards, it would wipe out a hold that a listener
    // has just set.
    m_IsWaitFadeInAtSceneChange = false;

    loadedSceneEvent.Invoke(sceneName, prevScene);
    co_await engine::NextFrame();

    // A listener or the new scene's start-up may hold the change back.
    if (m_IsWaitFadeInAtSceneChange) {
        // The hold also delays the end of the loading icon, as ChangeSceneRoutine is still
        // awaiting this routine. The timeout keeps a missing release from blocking the change for
        // good: with frames of 0.5 s, 40 of them make exactly 20.0, which is not yet over the
        // limit, and the 41st ends the wait.
        double waited = 0.0;
        while (m_IsWaitFadeInAtSceneChange) {
            co_await engine::NextFrame();
            waited += engine::Time::DeltaTime();
            if (waited > 20.0) {
                m_IsWaitFadeInAtSceneChange = false;
            }
        }
    }
}

engine::Task<void> SceneController::UnloadSceneRoutine(std::string sceneName)
{
    RunningMark running(m_IsUnloadScene);
    engine::Engine* eng = engine::Engine::Current();
    const engine::AsyncOperation op = eng->UnloadSceneAsync(sceneName);
    auto unloaded = [&op] { return op.IsDone(); };
    co_await engine::WaitUntil(unloaded);
    // Releasing unused assets and collecting garbage have nothing to do here,
    // but each still takes its frame, as on a device.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
}

engine::Task<void> SceneController::DefaultChangeProcess(SceneTag fadeoutTag, SceneTag fadeinTag, float nowTime,
                                                         std::string currentSceneName, std::string preSceneName,
                                                         std::function<void(const std::string&)> resultCallback)
{
    (void)preSceneName;
    if (fadeoutTag || fadeinTag) {
        // Keeps the covered screen up for at least 1.5 s from nowTime: with nowTime 10.0 and the
        // clock at 10.5 it waits 1.0 s, and at 12.0 the result is negative and it goes on at once.
        // A change without either fade skips this.
        const double wait = static_cast<double>(nowTime) + 1.5 - engine::Time::TimeSinceStart();
        if (wait > 0.0) {
            co_await engine::Delay(wait);
        }
    }
    // The default choice is the requested scene itself; another process can answer with a
    // different name here.
    resultCallback(currentSceneName);
}

engine::Task<void> SceneController::WaitLoadFadeInProcess()
{
    co_await engine::Delay(0.5);
    co_await engine::NextFrame();
}

} // namespace QX::ZLScene
