#pragma once
// Calls back when the particle system on the same object has stopped. Taking
// the system when created, it turns the system's looping off so that it can
// stop; the system's own stop action must ask for the stopped notification
// (engine::ParticleSystemStopAction::Callback).
#include <functional>

#include "platform/engine/component.h"
#include "platform/particles/particle_system.h"

class ParticleEvent : public engine::Component, public engine::IParticleSystemStoppedHandler {
public:
    // Kept only when a particle system was found when created.
    void SetCallback(std::function<void()> callback)
    {
        if (m_Particle) {
            m_Callback = std::move(callback);
        }
    }
    bool HasCallback() const { return static_cast<bool>(m_Callback); }

    void OnParticleSystemStopped() override
    {
        if (m_Callback) {
            m_Callback();
        }
    }

protected:
    void OnCreate() override
    {
        m_Particle = GetComponent<engine::ParticleSystem>();
        if (m_Particle && m_Particle->Main().loop) {
            m_Particle->Main().loop = false;
        }
    }

private:
    engine::Handle<engine::ParticleSystem> m_Particle;
    std::function<void()> m_Callback;
};
