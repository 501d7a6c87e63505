#pragma once
// The goal spawner, the particle instantiator and the random signboard.
#include <optional>

#include "run/spawner.h"

namespace Trell {

class GoalSpawner : public Spawner {
public:
    LoadedTemplate goalTemplate;

protected:
    void OnStart() override;

private:
    engine::Task<void> InstantiateAsync();
};

class ParticleInstantiator : public engine::Component {
public:
    LoadedTemplate particleTemplate;
    // True while the run is being prepared: effects appear at once.
    static bool Immediate;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    std::optional<engine::CancellationTokenSource> cancellationTokenSource;
};

} // namespace Trell

// Hides its object on about half of the segments.
class RandomSignboard : public engine::Component {
protected:
    void OnStart() override;
};
