#pragma once
// App-wide events: multicast events any component can subscribe to without
// knowing who raises them.
//
//   GameEvent::gameBootEvent.Add(this, &Boot::OnGameBoot);     // in OnEnable
//   GameEvent::gameBootEvent.Remove(this, &Boot::OnGameBoot);  // in OnDisable
//   GameEvent::gameBootEvent.Invoke();
//
// Raising calls every listener in subscription order; raising an event nobody
// listens to does nothing. A listener added as an object and a member function
// is removed by that same pair (see platform/engine/event.h).
//
// Each event is a static member of its own nested type, so a listener's
// signature is checked per event. The members are inline and `constinit`: the
// event objects are constant-initialised before any code runs, so a static
// initialiser in another file may already subscribe, and they live until the
// program exits.
//
// Main thread only.
#include <string>

#include "platform/engine/event.h"

// ---------------------------------------------------------------------------
// GameEvent
// ---------------------------------------------------------------------------

class GameEvent {
public:
    GameEvent() = delete;

    struct ApplicationPauseEvent : engine::Event<> {};
    struct ApplicationResumeEvent : engine::Event<> {};
    struct GameBootEvent : engine::Event<> {};
    struct UnloadedSceneEvent : engine::Event<> {};
    struct LoadedSceneEvent : engine::Event<const std::string&, const std::string&> {};
    struct LoadedStageCoreEvent : engine::Event<> {};
    struct PauseStartEvent : engine::Event<> {};
    struct PauseFinishEvent : engine::Event<> {};
    struct PauseFinishResumeEvent : engine::Event<> {};
    struct QualitySettingUpdateEvent : engine::Event<int> {};
    struct GameUIHideEvent : engine::Event<bool> {};
    struct ScreenDimensionsChangeEvent : engine::Event<int, int> {};
    struct ReacquireScreenSizeEvent : engine::Event<> {};
    struct InputAssginChangeEvent : engine::Event<> {};
    struct InputPadChangeConnect : engine::Event<bool> {};
    struct InputPadChangeType : engine::Event<> {};
    struct InputButtonInfoChange : engine::Event<> {};

    static inline constinit ApplicationPauseEvent applicationPauseEvent{};
    static inline constinit ApplicationResumeEvent applicationResumeEvent{};
    // Raised by the boot sequence once the resident scene is loaded and the
    // font loader no longer holds the boot, right before the logo scene loads.
    static inline constinit GameBootEvent gameBootEvent{};
    static inline constinit UnloadedSceneEvent unloadedSceneEvent{};
    static inline constinit LoadedSceneEvent loadedSceneEvent{};
    static inline constinit LoadedStageCoreEvent loadedStageCoreEvent{};
    static inline constinit PauseStartEvent pauseStartEvent{};
    static inline constinit PauseFinishEvent pauseFinishEvent{};
    static inline constinit PauseFinishResumeEvent pauseFinishResumeEvent{};
    static inline constinit QualitySettingUpdateEvent qualitySettingUpdateEvent{};
    static inline constinit GameUIHideEvent gameUIHideEvent{};
    static inline constinit ScreenDimensionsChangeEvent screenDimensionsChangedEvent{};
    // The canvas-scaler changers listen to it; nothing in the app raises it.
    static inline constinit ReacquireScreenSizeEvent reacquireScreenSizeEvent{};
    static inline constinit InputAssginChangeEvent inputAssginChangeEvent{};
    static inline constinit InputPadChangeConnect inputPadChangeConnect{};
    static inline constinit InputPadChangeType inputPadChangeType{};
    static inline constinit InputButtonInfoChange inputButtonInfoChange{};
};

// ---------------------------------------------------------------------------
// QX::ZLEvent::GameEvents
// ---------------------------------------------------------------------------

namespace QX::ZLEvent {

class GameEvents {
public:
    GameEvents() = delete;

    struct SceneStartEvent : engine::Event<> {};

    // The audio framework listens to it; scene changes are announced by the
    // scene controller's own events, so nothing raises this one.
    static inline constinit SceneStartEvent sceneStartEvent{};
};

} // namespace QX::ZLEvent
