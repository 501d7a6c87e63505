#pragma once
// The scene controller: every scene change and every extra scene load after
// start-up goes through it. A change covers the screen, shows a loading icon,
// unloads the active scene (only when two or more are loaded), announces it,
// lets a scene-change process decide the scene to load, loads it additively,
// makes it active, announces it, hides the icon and uncovers the screen.
// One change, load or unload runs at a time; requests made meanwhile are
// dropped (callers test IsBusy and retry).
//
// Tags: std::nullopt is a null tag (its step is skipped); the empty string is
// an ordinary tag.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/task.h"
#include "platform/render/camera.h"

namespace QX::ZLScene {

using SceneTag = std::optional<std::string>;

// Decides (and prepares) the scene to load: it must call `resultCallback`
// with that scene's name before its routine ends; the last value given wins.
// `nowTime` is the scaled engine time at which the loading icon was started.
using SceneChangeProcess = std::function<engine::Task<void>(SceneTag fadeoutTag, SceneTag fadeinTag, float nowTime,
                                                            std::string currentSceneName, std::string preSceneName,
                                                            std::function<void(const std::string&)> resultCallback)>;

class SceneController : public QX::SimpleSingletonComponent<SceneController> {
public:
    struct PreviousSceneUnloadedEvent : engine::Event<> {};
    struct NewSceneLoadedEvent : engine::Event<const std::string&, const std::string&> {};

    // Fired after the old scene was unloaded (also when nothing was).
    static inline constinit PreviousSceneUnloadedEvent unloadedSceneEvent{};
    // Fired with (scene name, previous scene name) once a load completed.
    static inline constinit NewSceneLoadedEvent loadedSceneEvent{};

    // Starts a change when nothing is busy; otherwise the request is dropped.
    // `prevScene` is the caller's own name for the scene it leaves.
    static void ChangeScene(const std::string& sceneName, const std::string& prevScene, SceneTag fadeoutTag,
                            SceneTag fadeinTag, SceneTag loadiconTag, SceneChangeProcess sceneChangeProcess = {});
    // The same request, kept until the controller is idle when it is busy
    // (a dialog closed while a change is still running, say): it is then
    // made once. A newer kept request replaces an older one.
    static void ChangeSceneWhenIdle(const std::string& sceneName, const std::string& prevScene, SceneTag fadeoutTag,
                                    SceneTag fadeinTag, SceneTag loadiconTag,
                                    SceneChangeProcess sceneChangeProcess = {});
    // Loads a scene additively and makes it active, with no fade, icon,
    // unload or change process; the previous scene name passed on is "".
    static void LoadScene(const std::string& sceneName);
    static void UnloadScene(const std::string& sceneName);

    // Without a controller these answer false.
    static bool IsBusy();
    static bool IsChangeScene();
    static bool IsLoadScene();
    static bool IsUnloadScene();
    // Needs no controller.
    static bool IsLoadedScene(std::string_view sceneName);

    // A scene that needs time before it is shown asks the load to wait
    // (at most 20 s of scaled time) until it releases it. The load clears any
    // hold set before it announces the scene, so hold from a loadedSceneEvent
    // listener (or later); the new scene's own creation and start hooks have
    // already run by then.
    static void SetWaitFadeIn();
    static void ReleaseWaitFadeIn();

    // The built-in process: with a fade tag, the load starts no earlier than
    // 1.5 s (scaled) after the loading icon was started.
    static engine::Task<void> DefaultChangeProcess(SceneTag fadeoutTag, SceneTag fadeinTag, float nowTime,
                                                   std::string currentSceneName, std::string preSceneName,
                                                   std::function<void(const std::string&)> resultCallback);
    // Waits 0.5 s (scaled), then one frame.
    static engine::Task<void> WaitLoadFadeInProcess();

    const SceneChangeProcess& DefaultSceneChangeProc() const { return m_DefaultSceneChangeProc; }
    void SetDefaultSceneChangeProc(SceneChangeProcess process) { m_DefaultSceneChangeProc = std::move(process); }
    const std::string& PreSceneName() const { return m_PreSceneName; }
    const std::string& CurrentSceneName() const { return m_CurrentSceneName; }

    // The camera switched on while scenes are unloaded and loaded; optional.
    engine::Handle<engine::Camera> m_SceneTransitionCamera;

private:
    // Sets a running flag for as long as a routine lives, even when it is
    // stopped at a wait.
    struct RunningMark {
        explicit RunningMark(bool& flag)
            : m_flag(flag)
        {
            m_flag = true;
        }
        ~RunningMark() { m_flag = false; }
        RunningMark(const RunningMark&) = delete;
        RunningMark& operator=(const RunningMark&) = delete;
        bool& m_flag;
    };

    bool Busy() const { return m_IsChangeScene || m_IsLoadScene || m_IsUnloadScene; }
    void SetTransitionCamera(bool on);
    engine::Task<void> ChangeSceneRoutine(std::string sceneName, std::string prevScene, SceneTag fadeoutTag,
                                          SceneTag fadeinTag, SceneTag loadiconTag, SceneChangeProcess process);
    engine::Task<void> LoadSceneRoutine(std::string sceneName, std::string prevScene);
    static engine::Task<void> KeptChangeRoutine(std::string sceneName, std::string prevScene, SceneTag fadeoutTag,
                                                SceneTag fadeinTag, SceneTag loadiconTag, SceneChangeProcess process);
    engine::Task<void> UnloadSceneRoutine(std::string sceneName);

    engine::RoutineHandle m_ChangeSceneRoutine;
    engine::RoutineHandle m_KeptChangeRoutine;
    engine::RoutineHandle m_LoadSceneRoutine;
    engine::RoutineHandle m_UnloadSceneRoutine;
    bool m_IsChangeScene = false;
    bool m_IsLoadScene = false;
    bool m_IsUnloadScene = false;
    SceneChangeProcess m_DefaultSceneChangeProc = &SceneController::DefaultChangeProcess;
    std::string m_PreSceneName;
    std::string m_CurrentSceneName;
    bool m_IsWaitFadeInAtSceneChange = false;
};

} // namespace QX::ZLScene
