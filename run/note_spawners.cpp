/*
 * Makes the random choices of the note spawners and sets notes out on the track. A spawner's start
 * decides on count and lanes, and the placing runs on unawaited, tied to the spawner's destroy
 * token. Fixed and random lines both end in PlaceNoteLine, which waits for the preloaded pool and
 * rents one note a frame. A special note is handed over through the PkNote completion, which an
 * obstacle awaits.
 */
#include "run/note_spawners.h"

#include "platform/engine/interned_name.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/os/random.h"
#include "run/run_content.h"
#include "run/track_manager.h"
#include "run/track_segment.h"

namespace Trell {

using engine::CancellationToken;
using engine::FramePoint;
using engine::Task;

bool ChanceRoll(float probability, float draw) { return probability > std::fmod(draw, 1.0f); }
bool ChanceRoll(float probability) { return ChanceRoll(probability, os::Random::Value()); }

// ---- weighted choice --------------------------------------------------------------------

float RandomSpawner::Total(const std::vector<float>& weights)
{
    float total = 0.0f;
    for (float w : weights) {
        total += w;
    }
    return total;
}

int RandomSpawner::ChooseWeighted(const std::vector<float>& weights, float draw)
{
    // Modulo a total of 0 is not a number, and nothing compares below it.
    float value = std::fmod(draw, Total(weights));
    // Each weight is a stretch of the line from 0 to the total. Weights 1, 2, 1 with draw 2.5: 2.5
    // is not below 1, so 1.5 is left, which is below 2, and index 1 is taken. A draw of 4, the
    // whole total, wraps to 0 and takes index 0.
    for (size_t i = 0; i < weights.size(); ++i) {
        if (value < weights[i]) {
            return static_cast<int>(i);
        }
        value -= weights[i];
    }
    return -1;
}

RandomSpawner::LaneOffsets RandomSpawner::ChooseLaneOffsets(const std::vector<PossibleLayout>& layouts, float draw)
{
    std::vector<float> weights;
    for (const auto& l : layouts) {
        weights.push_back(l.weight);
    }
    const int i = ChooseWeighted(weights, draw);
    // No choice, from an empty list or weights that sum to 0, becomes None, so no lane is filled.
    return i < 0 ? LaneOffsets::None : layouts[static_cast<size_t>(i)].laneOffsets;
}

RandomSpawner::LaneOffsets RandomSpawner::ChooseLaneOffsets(const std::vector<PossibleLayout>& layouts)
{
    float total = 0.0f;
    for (const auto& l : layouts) {
        total += l.weight;
    }
    return ChooseLaneOffsets(layouts, os::Random::Range(0.0f, total));
}

// ---- placement -------------------------------------------------------------------------

Task<void> PlaceNoteLine(Spawner& spawner, int count, engine::Vector3 shift, engine::Vector3 distance,
                         std::string_view noteCue, CancellationToken token)
{
    // Taken before the first wait, while the caller's text is alive.
    const std::string* cue = &engine::InternedName(noteCue);
    // The spawner may be destroyed during the waits below, so it is reached through a handle that
    // can be tested.
    engine::Handle<Spawner> self(&spawner);
    TrackSegment* segment = spawner.trackSegment.Get();
    if (segment == nullptr || !segment->manager) {
        co_return;
    }
    engine::Handle<TrackManager> track = segment->manager;
    auto preloaded = [track] { return track && track->GetNotePool() != nullptr && track->GetNotePool()->IsPreloaded; };
    co_await engine::WaitUntil(preloaded, FramePoint::Update, token);
    for (int x = 0; x < count; ++x) {
        co_await engine::NextFrame(FramePoint::Update, token);
        if (!self || !track || !self->trackSegment) {
            co_return;
        }
        Note* note = track->GetNotePool()->Rent();
        if (note == nullptr) {
            co_return;
        }
        ShowNoteShape(note->GetSceneObject(), NoteShape::Note);
        engine::Transform& t = note->GetTransform();
        // Neither shift nor distance is turned with the spawner. With distance (0, 0, 3), notes 0,
        // 1 and 2 stand 0, 3 and 6 along z from the spawner's position plus the shift.
        t.SetPositionAndRotation(self->GetTransform().Position() + shift + distance * static_cast<float>(x),
                                 engine::Quaternion::Identity());
        t.SetParent(self->trackSegment->CollectibleTransform(), true);
        // A pooled note can still hold the cue of its last use, so it is written even when empty.
        note->NoteCue = *cue;
    }
}

void NoteSpawner::OnStart()
{
    Spawner::OnStart();
    if (count <= 0) {
        return;
    }
    SpawnAsync(count, GetCancellationTokenOnDestroy()).Forget();
}

Task<void> NoteSpawner::SpawnAsync(int n, CancellationToken token)
{
    co_await PlaceNoteLine(*this, n, engine::Vector3::Zero(), distance, noteCue, token);
}

void RandomNoteSpawner::OnStart()
{
    Spawner::OnStart();
    if (!ChanceRoll(probability)) {
        return;
    }
    const int n = os::Random::Range(minCount, maxCount + 1);
    if (n <= 0) {
        return;
    }
    const auto lanes = static_cast<LaneOffsets>(static_cast<int>(ChooseLaneOffsets(possibleLayouts)) & 7);
    Spawn(n, lanes, GetCancellationTokenOnDestroy()).Forget();
}

// Bit i of the mask stands for offsets[i]: LR is 6, bits 1 and 2, so offsets -1 and 1. Each chosen
// lane starts three frames after the one before and is not awaited, so the lines can overlap;
// lanes left out cost no frames.
Task<void> RandomNoteSpawner::Spawn(int n, LaneOffsets laneOffsets, CancellationToken token)
{
    for (int index = 0; index < 3; ++index) {
        if ((static_cast<int>(laneOffsets) & (1 << index)) == 0) {
            continue;
        }
        for (int f = 0; f < 3; ++f) {
            co_await engine::NextFrame(FramePoint::Update, token);
        }
        SpawnAsync(n, offsets[index], token).Forget();
    }
}

Task<void> RandomNoteSpawner::SpawnAsync(int n, int offset, CancellationToken token)
{
    const float width = trackSegment ? trackSegment->LaneOffset() : 1.0f;
    co_await PlaceNoteLine(*this, n, engine::Vector3(width * static_cast<float>(offset), 0.0f, 0.0f), distance, noteCue,
                           token);
}

void PkNoteSpawner::OnStart()
{
    Spawner::OnStart();
    if (!ChanceRoll(probability)) {
        // A failed roll still has to complete the source, or an obstacle awaiting it would be held
        // until this spawner is destroyed.
        PkNote.TrySetResult(nullptr);
        return;
    }
    StartAsync().Forget();
}

void PkNoteSpawner::OnDestroy() { PkNote.TrySetCanceled(); }

Task<void> PkNoteSpawner::StartAsync()
{
    auto token = GetCancellationTokenOnDestroy();
    TrackSegment* segment = trackSegment.Get();
    if (segment == nullptr || !segment->manager) {
        PkNote.TrySetResult(nullptr);
        co_return;
    }
    engine::Handle<TrackManager> track = segment->manager;
    auto preloaded = [track] {
        return track && track->GetPkNotePool() != nullptr && track->GetPkNotePool()->IsPreloaded;
    };
    co_await engine::WaitUntil(preloaded, FramePoint::Update, token);
    Trell::PkNote* note = track->GetPkNotePool()->Rent();
    if (note != nullptr) {
        ShowNoteShape(note->GetSceneObject(), NoteShape::Special);
    }
    if (note != nullptr && trackSegment) {
        note->GetTransform().SetPositionAndRotation(GetTransform().Position(), engine::Quaternion::Identity());
        note->GetTransform().SetParent(trackSegment->CollectibleTransform(), true);
    }
    // Completed after the placing, so the waiting obstacle does not get the note before it is
    // moved; null when the pool gave none.
    PkNote.TrySetResult(note);
}

} // namespace Trell
