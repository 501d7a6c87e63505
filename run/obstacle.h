#pragma once
// Obstacles and their spawners. An obstacle may own one special note that
// stays locked until the runner's first trick on it. On a mirrored segment
// the spawners undo the mirroring of each obstacle, or, where a mirrored look
// is allowed, of its box colliders only.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/interned_name.h"
#include "platform/engine/reactive.h"
#include "run/note_spawners.h"

class Obstacle : public engine::Component {
public:
    engine::Handle<Trell::PkNoteSpawner> pkNoteSpawner;
    int TrickCount() const { return trickCount.Value(); }
    void SetTrickCount(int count) { trickCount.SetValue(count); }
    Trell::PkNote* LinkedPkNote() const { return m_linked.Get(); }

protected:
    void OnStart() override;

private:
    engine::Task<void> LinkAsync(engine::Handle<Trell::PkNoteSpawner> spawner);
    engine::ReactiveProperty<int> trickCount{0};
    engine::Handle<Trell::PkNote> m_linked;
};

class SimpleBarricade : public Obstacle {
public:
    static constexpr int k_MinObstacleCount = 1;
    static constexpr int k_MaxObstacleCount = 2;
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;
};

namespace Trell {

// Turns an obstacle placed on a mirrored segment back: its own x scale, or,
// with `allowMirror`, the x scale of each object holding an active box
// collider, each such object once.
void UnmirrorObstacle(engine::SceneObject& instance, bool allowMirror);

class ObstacleSpawner : public Spawner {
public:
    std::string obstacle;
    bool allowMirror = false;
    engine::Handle<engine::SceneObject> instance;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> InstantiateAsync();
};

class RandomObstacleSpawner : public RandomSpawner {
public:
    struct PossibleObstacle {
        std::string obstacle;
        float weight = 1.0f;
    };
    float probability = 1.0f;
    std::vector<PossibleObstacle> possibleObstacles;
    std::vector<PossibleLayout> possibleLayouts = {{LaneOffsets::Zero, 1},  {LaneOffsets::Left, 1},
                                                   {LaneOffsets::Right, 1}, {LaneOffsets::LZ, 1},
                                                   {LaneOffsets::ZR, 1},    {LaneOffsets::LR, 1}};
    // What it placed in each lane (lane 0, left, right); all empty until it
    // starts with a roll that places something.
    std::array<engine::Handle<engine::SceneObject>, 3> instances{};

    std::optional<std::string> ChooseObstacle() const;
    std::optional<std::string> ChooseObstacle(float draw) const;
    static void ReleaseInstance(engine::SceneObject* instance);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // ChooseObstacle's answer in place: the address in possibleObstacles, or null.
    const std::string* ChosenObstacle(float draw) const;
    // The address travels interned: a spawner that starts copies no text.
    engine::Task<void> Spawn(engine::InternedNameRef obstacle, LaneOffsets laneOffsets,
                             engine::CancellationToken token);
    engine::Task<void> InstantiateAsync(engine::InternedNameRef obstacle, int offset, int index,
                                        engine::CancellationToken token);
};

} // namespace Trell
