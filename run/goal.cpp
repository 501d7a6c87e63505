/*
 * Puts a run's goal, its particle effects and its signboards in place when each component starts.
 * The goal loads in a coroutine, is moved under its track segment and is then handed to that
 * segment's manager. Effects appear at once or through a cancellable task, and a signboard may
 * switch itself off.
 */
#include "run/goal.h"

#include "platform/engine/engine.h"
#include "platform/os/random.h"
#include "run/obstacle.h"
#include "run/track_manager.h"
#include "run/track_segment.h"

namespace Trell {

bool ParticleInstantiator::Immediate = false;

void GoalSpawner::OnStart()
{
    Spawner::OnStart();
    InstantiateAsync().Forget();
}

engine::Task<void> GoalSpawner::InstantiateAsync()
{
    engine::Handle<GoalSpawner> self(this);
    auto goal = co_await Spawner::InstantiateAsync(goalTemplate, &GetTransform(), false,
                                                   GetCancellationTokenOnDestroy());
    // The spawner may have been destroyed during the wait, so its members are read only after this
    // check.
    if (!goal || !self) {
        co_return;
    }
    UnmirrorObstacle(*goal, false);
    if (trackSegment && trackSegment->ObjectRoot() != nullptr) {
        goal->GetTransform().SetParent(trackSegment->ObjectRoot(), true);
    }
    if (trackSegment && trackSegment->manager) {
        trackSegment->manager->Goal = goal;
    }
}

void ParticleInstantiator::OnStart()
{
    if (Immediate) {
        engine::Instantiate(particleTemplate.name, &GetTransform(), false);
        return;
    }
    cancellationTokenSource.emplace();
    Spawner::InstantiateAsync(particleTemplate, &GetTransform(), false, cancellationTokenSource->Token()).Forget();
}

void ParticleInstantiator::OnDestroy()
{
    // Empty after an immediate start.
    if (cancellationTokenSource) {
        cancellationTokenSource->Cancel();
        cancellationTokenSource.reset();
    }
}

} // namespace Trell

void RandomSignboard::OnStart()
{
    if (os::Random::Range(0, 2) == 0) {
        GetSceneObject().SetActive(false);
    }
}
