/*
 * Passes a particle system's stop along a chain: the relay on the system's object is notified,
 * calls the lambda set in OnStart, and that calls the function given to UtilParticalSystem.
 */
#include "ui/util_partical_system.h"

void UtilParticalSystemStopActionCallback::OnParticleSystemStopped()
{
    // Set before the callback, so m_Func already sees IsStop() as true.
    m_IsStop = true;
    if (m_Func) {
        m_Func();
    }
}

void UtilParticalSystem::OnStart()
{
    if (!m_ParticleSystemTop) {
        return;
    }
    m_ParticleSystemTop->Main().stopAction = engine::ParticleSystemStopAction::Callback;
    engine::SceneObject& object = m_ParticleSystemTop->GetSceneObject();
    auto* relay = object.GetComponent<UtilParticalSystemStopActionCallback>();
    if (relay == nullptr) {
        relay = object.AddComponent<UtilParticalSystemStopActionCallback>();
    }
    m_UtilParticalSystemStopActionCallback = relay;
    // Read m_Func when the system stops, so a later Setup still counts.
    engine::Handle<UtilParticalSystem> self(this);
    // The relay may outlive this component, hence the handle test.
    relay->Setup([self] {
        if (self && self->m_Func) {
            self->m_Func();
        }
    });
}
