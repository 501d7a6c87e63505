#pragma once
// The start cut-scene of a run, as a sequence of fixed length on scaled
// time: at `signalTime` its signal sets the track moving, at `duration` it
// disables the constraint source (the runner is free again) and reports
// that it stopped. Playing it again starts it over.
#include <functional>

#include "platform/engine/component.h"

namespace Trell {

class RunStartDirector : public engine::Component {
public:
    float signalTime = 0.5f;
    float duration = 1.5f;
    engine::Handle<engine::SceneObject> constraintSource;
    std::function<void()> onSignal;
    std::function<void()> stopped;

    void Play();
    bool IsPlaying() const { return m_playing; }
    float Time() const { return m_time; }

protected:
    void OnUpdate() override;

private:
    bool m_playing = false;
    bool m_signalled = false;
    float m_time = 0.0f;
};

} // namespace Trell
