#pragma once
// Turns the notification a particle system gives when it has stopped into a
// callback. UtilParticalSystem sets the watched system's stop action to the
// callback mode and relays it through the UtilParticalSystemStopActionCallback
// on the system's object (added when missing).
#include <functional>

#include "platform/engine/component.h"
#include "platform/particles/particle_system.h"

class UtilParticalSystemStopActionCallback : public engine::Component, public engine::IParticleSystemStoppedHandler {
public:
    void Setup(std::function<void()> func) { m_Func = std::move(func); }
    // True from the first stop on.
    bool IsStop() const { return m_IsStop; }

    void OnParticleSystemStopped() override;

protected:
    void OnCreate() override { m_IsStop = false; }

private:
    bool m_IsStop = false;
    std::function<void()> m_Func;
};

class UtilParticalSystem : public engine::Component {
public:
    // The particle system to watch.
    engine::Handle<engine::ParticleSystem> m_ParticleSystemTop;

    void Setup(std::function<void()> func) { m_Func = std::move(func); }
    UtilParticalSystemStopActionCallback* StopActionCallback() const
    {
        return m_UtilParticalSystemStopActionCallback.Get();
    }

protected:
    void OnStart() override;

private:
    engine::Handle<UtilParticalSystemStopActionCallback> m_UtilParticalSystemStopActionCallback;
    std::function<void()> m_Func;
};
