#pragma once
// Particle systems: headless, nothing is emitted or drawn. A system keeps its
// main settings and its playing state, and runs for its duration of scaled
// time after Play. A system that does not loop stops by itself at the end of
// its duration; Stop ends it at once. What happens when it has stopped is its
// stop action:
//   None      nothing
//   Disable   its object is deactivated
//   Destroy   its object is destroyed
//   Callback  every enabled IParticleSystemStoppedHandler on its object is
//             told (in component order), once per stop
// A system plays from its start when its main settings say play-on-awake.
// Main thread only.
#include "platform/engine/component.h"

namespace engine {

enum class ParticleSystemStopAction {
    None = 0,
    Disable = 1,
    Destroy = 2,
    Callback = 3
};

// Implemented by components that want to hear that the system on their own
// object has stopped (with the Callback stop action).
class IParticleSystemStoppedHandler {
public:
    virtual ~IParticleSystemStoppedHandler() = default;
    virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        // Seconds of scaled time one cycle lasts; values below 0.05 are taken as 0.05.
        float duration = 1.0f;
        bool loop = true;
        bool playOnAwake = true;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };

    MainModule& Main() { return m_main; }
    const MainModule& Main() const { return m_main; }

    // Starts (or restarts) a cycle.
    void Play();
    // Ends the cycle now and runs the stop action; nothing when not playing.
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // Seconds played in the current cycle.
    float Time() const { return m_time; }
    // How often this system has stopped; tests read it.
    int StopCount() const { return m_stops; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Stopped();

    MainModule m_main;
    bool m_playing = false;
    float m_time = 0.0f;
    int m_stops = 0;
};

} // namespace engine
