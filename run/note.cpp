/*
 * Gives a special note its two effects as it starts, then shows one or the other as the isLock
 * property changes, which the linked obstacle and the note's own deactivation write.
 */
#include "run/note.h"

#include "platform/engine/engine.h"

namespace Trell {

void PkNote::OnStart() { StartAsync().Forget(); }

engine::Task<void> PkNote::StartAsync()
{
    auto token = GetCancellationTokenOnDestroy();
    engine::Transform* at = parent ? &parent->GetTransform() : &GetTransform();
    if (!lockParticleTemplate.name.empty()) {
        lockParticle = co_await Spawner::InstantiateAsync(lockParticleTemplate, at, false, token);
    }
    // Worked out again, because `parent` may have changed or gone during the wait.
    at = parent ? &parent->GetTransform() : &GetTransform();
    if (!unlockParticleTemplate.name.empty()) {
        unlockParticle = co_await Spawner::InstantiateAsync(unlockParticleTemplate, at, false, token);
    }
    // Subscribed after both waits, so ShowEffects finds the effects in place.
    isLock.Subscribe([this](const bool& locked) { ShowEffects(locked); }).AddTo(*this);
}

void PkNote::ShowEffects(bool locked)
{
    if (lockParticle) {
        lockParticle->SetActive(locked);
    }
    if (unlockParticle) {
        unlockParticle->SetActive(!locked);
    }
}

} // namespace Trell
