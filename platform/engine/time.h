#pragma once
// Frame time of the engine stand-in.
//
// The engine advances these values once per frame, at the very start of the
// frame (see Engine::Step). Everything here is main-thread only.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of scaled time the current frame lasted (unscaled delta x time scale).
    static float DeltaTime();
    // Seconds the current frame lasted, ignoring the time scale.
    static float UnscaledDeltaTime();
    // Scaled seconds since the engine started (sum of DeltaTime()).
    static double TimeSinceStart();
    // Unscaled seconds since the engine started (sum of UnscaledDeltaTime()).
    static double UnscaledTime();
    // Real seconds since start-up, read from the engine's clock. Not affected by
    // the time scale. Headless, the clock advances by each frame's unscaled delta.
    static double RealtimeSinceStartup();
    // Frames started since the engine started; the first frame is 1.
    static int64_t FrameCount();
    // Multiplier from unscaled to scaled time; 0 pauses scaled time. Default 1.
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Seconds of scaled time per fixed step (physics). Default 1/60.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
};

// The state behind Time; written only by the engine (and by tests through it).
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
};
TimeState& MutableTimeState();

} // namespace engine
