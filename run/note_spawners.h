#pragma once
// Note spawners: a fixed line of notes, a random line in random lanes, and
// one special note for an obstacle to link to. RandomSpawner holds the lane
// table and the weighted lane-layout choice the obstacle spawner shares.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/task.h"
#include "run/note.h"
#include "run/spawner.h"

namespace Trell {

// The chance roll of the random spawners: succeeds when `probability` is
// greater than the draw modulo 1 (a draw of exactly 1 counts as 0).
bool ChanceRoll(float probability, float draw);
bool ChanceRoll(float probability);

class NoteSpawner : public Spawner {
public:
    int count = 5;
    engine::Vector3 distance{0.0f, 0.0f, 3.0f};
    std::string noteCue;
    engine::Task<void> SpawnAsync(int count, engine::CancellationToken token);

protected:
    void OnStart() override;
};

class RandomSpawner : public Spawner {
public:
    enum class LaneOffsets {
        None = 0,
        Zero = 1,
        Left = 2,
        LZ = 3,
        Right = 4,
        ZR = 5,
        LR = 6,
        All = 7
    };
    struct PossibleLayout {
        LaneOffsets laneOffsets = LaneOffsets::None;
        float weight = 1.0f;
    };
    int offsets[3] = {0, -1, 1};

    // The weighted choice with a given draw in [0, total].
    static LaneOffsets ChooseLaneOffsets(const std::vector<PossibleLayout>& possibleLayouts, float draw);
    static LaneOffsets ChooseLaneOffsets(const std::vector<PossibleLayout>& possibleLayouts);
    // The same weighted walk over any weights: the index taken, or -1.
    static int ChooseWeighted(const std::vector<float>& weights, float draw);
    static float Total(const std::vector<float>& weights);
    // The walk over the weights `weight(item)` of `items` read in place (a
    // spawner's choice as it starts copies no weights onto the heap).
    template <class Item, class Weight>
    static int ChooseWeightedBy(const std::vector<Item>& items, Weight weight, float draw)
    {
        float total = 0.0f;
        for (const Item& item : items) {
            total += weight(item);
        }
        // Modulo a total of 0 is not a number, and nothing compares below it.
        float value = std::fmod(draw, total);
        for (size_t i = 0; i < items.size(); ++i) {
            const float w = weight(items[i]);
            if (value < w) {
                return static_cast<int>(i);
            }
            value -= w;
        }
        return -1;
    }
};

class RandomNoteSpawner : public RandomSpawner {
public:
    float probability = 1.0f;
    int minCount = 5;
    int maxCount = 5;
    engine::Vector3 distance{0.0f, 0.0f, 3.0f};
    std::string noteCue;
    std::vector<PossibleLayout> possibleLayouts = {
        {LaneOffsets::Zero, 1}, {LaneOffsets::Left, 1}, {LaneOffsets::Right, 1}, {LaneOffsets::LZ, 1},
        {LaneOffsets::ZR, 1},   {LaneOffsets::LR, 1},   {LaneOffsets::All, 1}};

    engine::Task<void> Spawn(int count, LaneOffsets laneOffsets, engine::CancellationToken token);
    engine::Task<void> SpawnAsync(int count, int offset, engine::CancellationToken token);

protected:
    void OnStart() override;
};

class PkNoteSpawner : public Spawner {
public:
    float probability = 1.0f;
    // Completes with the placed special note, with none after a failed roll;
    // cancelled when the spawner is destroyed before either.
    engine::CompletionSource<Trell::PkNote*> PkNote;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> StartAsync();
};

// Places `count` notes one per frame from `origin` (read at each placement)
// plus `shift`, `distance` apart, under the segment's collectibles node.
engine::Task<void> PlaceNoteLine(Spawner& spawner, int count, engine::Vector3 shift, engine::Vector3 distance,
                                 std::string_view noteCue, engine::CancellationToken token);

} // namespace Trell
