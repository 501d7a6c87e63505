/*
 * Runs a particle system's clock from Play to its stop. Updates add frame time while it plays, and
 * a looping system wraps that time. Reaching the end without looping and an explicit Stop share
 * one private step, which counts the stop and carries out the stop action.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace engine {

void ParticleSystem::OnStart()
{
    if (m_main.playOnAwake && !m_playing) {
        Play();
    }
}

void ParticleSystem::Play()
{
    m_playing = true;
    m_time = 0.0f;
}

void ParticleSystem::Stop()
{
    if (m_playing) {
        Stopped();
    }
}

void ParticleSystem::OnUpdate()
{
    if (!m_playing) {
        return;
    }
    // The floor also keeps the wrap loop below finite, since subtracting a zero duration would
    // never end it. With duration 1, a time of 2.5 wraps to 0.5.
    const float duration = std::max(m_main.duration, 0.05f);
    m_time += Time::DeltaTime();
    if (m_time < duration) {
        return;
    }
    if (m_main.loop) {
        while (m_time >= duration) {
            m_time -= duration;
        }
        return;
    }
    Stopped();
}

void ParticleSystem::Stopped()
{
    // Cleared before the action runs, so a handler that calls Stop does not re-enter and one that
    // calls Play leaves the system playing.
    m_playing = false;
    ++m_stops;
    switch (m_main.stopAction) {
    case ParticleSystemStopAction::None: break;
    case ParticleSystemStopAction::Disable: GetSceneObject().SetActive(false); break;
    case ParticleSystemStopAction::Destroy: engine::Destroy(&GetSceneObject()); break;
    case ParticleSystemStopAction::Callback: {
        // A handler may destroy or disable the others; hold them by handle.
        std::vector<std::pair<Handle<Component>, IParticleSystemStoppedHandler*>> handlers;
        for (const auto& c : GetSceneObject().Components()) {
            if (c->IsAlive()) {
                if (auto* h = dynamic_cast<IParticleSystemStoppedHandler*>(c.get())) {
                    handlers.emplace_back(Handle<Component>(c.get()), h);
                }
            }
        }
        for (auto& [component, handler] : handlers) {
            if (component.IsValid() && component->Enabled()) {
                handler->OnParticleSystemStopped();
            }
        }
        break;
    }
    }
}

} // namespace engine
