/*
 * Plays a timed sequence: Play rewinds the clock and enables the constraint source, and the update
 * then fires the signal and the stop.
 */
#include "run/run_start_director.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace Trell {

void RunStartDirector::Play()
{
    m_playing = true;
    m_signalled = false;
    m_time = 0.0f;
    if (auto* source = constraintSource.Get()) {
        source->SetActive(true);
    }
}

void RunStartDirector::OnUpdate()
{
    if (!m_playing) {
        return;
    }
    m_time += engine::Time::DeltaTime();
    if (!m_signalled && m_time >= signalTime) {
        m_signalled = true;
        if (onSignal) {
            onSignal();
        }
    }
    if (m_time >= duration) {
        // Cleared before `stopped` runs, so a Play called from that callback keeps playing.
        m_playing = false;
        if (auto* source = constraintSource.Get()) {
            source->SetActive(false);
        }
        if (stopped) {
            stopped();
        }
    }
}

} // namespace Trell
