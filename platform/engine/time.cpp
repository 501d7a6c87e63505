/*
 * Keeps the frame clock in one shared TimeState that the getters read directly and the two setters
 * filter before storing.
 */
#include "platform/engine/time.h"

namespace engine {

TimeState& MutableTimeState()
{
    // Built on the first call, so even code running during static initialisation sees the
    // defaults.
    static TimeState state;
    return state;
}

float Time::DeltaTime() { return MutableTimeState().deltaTime; }
float Time::UnscaledDeltaTime() { return MutableTimeState().unscaledDeltaTime; }
double Time::TimeSinceStart() { return MutableTimeState().time; }
double Time::UnscaledTime() { return MutableTimeState().unscaledTime; }
double Time::RealtimeSinceStartup() { return MutableTimeState().realtime; }
int64_t Time::FrameCount() { return MutableTimeState().frameCount; }
float Time::TimeScale() { return MutableTimeState().timeScale; }
// A negative scale is clamped, so -0.5 stores 0.
void Time::SetTimeScale(float scale) { MutableTimeState().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::FixedDeltaTime() { return MutableTimeState().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds)
{
    // Zero, negative or NaN input is ignored and the previous step stays.
    if (seconds > 0.0f) {
        MutableTimeState().fixedDeltaTime = seconds;
    }
}

} // namespace engine
