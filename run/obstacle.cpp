/*
 * Ties a special note to its obstacle and puts obstacles on the track. An obstacle takes its note
 * from a spawner's pending result or straight from its children, and its trick count unlocks it.
 * The obstacle spawners load an instance under their own transform, undo the segment's mirroring,
 * and only then move it to the segment's object root. They keep handles to what they placed,
 * because their own destruction releases it.
 */
#include "run/obstacle.h"

#include <algorithm>

#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/os/random.h"
#include "platform/physics/physics.h"
#include "run/track_segment.h"

using engine::CancellationToken;
using engine::FramePoint;
using engine::Handle;
using engine::SceneObject;
using engine::Task;

void Obstacle::OnStart()
{
    if (!pkNoteSpawner) {
        pkNoteSpawner = GetSceneObject().GetComponentInChildren<Trell::PkNoteSpawner>(false);
    }
    if (pkNoteSpawner) {
        LinkAsync(pkNoteSpawner).Forget();
    } else {
        m_linked = GetSceneObject().GetComponentInChildren<Trell::PkNote>(false);
    }
    trickCount
        .Subscribe([this](const int& count) {
            // Acts on a count of 1 and no other, so later tricks leave the lock alone.
            if (count == 1 && m_linked) {
                m_linked->SetIsLock(false);
            }
        })
        .AddTo(*this);
}

Task<void> Obstacle::LinkAsync(Handle<Trell::PkNoteSpawner> spawner)
{
    // The obstacle can be destroyed while the spawner's result is pending, hence the handle. A
    // failed roll gives null, which leaves the obstacle without a note.
    Handle<Obstacle> self(this);
    Trell::PkNote* note = co_await spawner->PkNote;
    if (self) {
        self->m_linked = note;
    }
}

namespace Trell {

void UnmirrorObstacle(SceneObject& instance, bool allowMirror)
{
    // The lossy scale includes the parents, so this must run before the instance leaves the
    // mirrored spawner. Under a parent with x scale -1, an instance at 1 has lossy x -1; flipping
    // its own to -1 brings the product back to 1.
    if (!(instance.GetTransform().LossyScale().x < 0.0f)) {
        return;
    }
    auto flip = [](engine::Transform& t) {
        const engine::Vector3 s = t.LocalScale();
        t.SetLocalScale(engine::Vector3(-s.x, s.y, s.z));
    };
    if (!allowMirror) {
        flip(instance.GetTransform());
        return;
    }
    // Each holding object once, however many colliders it holds.
    std::vector<SceneObject*> holders;
    // A second flip would undo the first, so an object with two colliders must be listed once.
    for (auto* c : instance.GetComponentsInChildren<engine::physics::BoxCollider>(false)) {
        if (c->Enabled() && std::find(holders.begin(), holders.end(), &c->GetSceneObject()) == holders.end()) {
            holders.push_back(&c->GetSceneObject());
        }
    }
    for (SceneObject* o : holders) {
        flip(o->GetTransform());
    }
}

void ObstacleSpawner::OnStart()
{
    Spawner::OnStart();
    InstantiateAsync().Forget();
}

Task<void> ObstacleSpawner::InstantiateAsync()
{
    auto placed = co_await Spawner::InstantiateAsync(obstacle, &GetTransform(), false, GetCancellationTokenOnDestroy());
    instance = placed;
    if (!placed) {
        co_return;
    }
    UnmirrorObstacle(*placed, allowMirror);
    if (trackSegment && trackSegment->ObjectRoot() != nullptr) {
        placed->GetTransform().SetParent(trackSegment->ObjectRoot(), true);
    }
}

void ObstacleSpawner::OnDestroy()
{
    if (instance) {
        engine::catalogue::Templates::ReleaseInstance(instance.Get());
    }
}

const std::string* RandomObstacleSpawner::ChosenObstacle(float draw) const
{
    // The pointer returned leads into possibleObstacles, so it holds only while that list is
    // unchanged.
    const int i = ChooseWeightedBy(possibleObstacles, [](const PossibleObstacle& o) { return o.weight; }, draw);
    return i < 0 ? nullptr : &possibleObstacles[static_cast<size_t>(i)].obstacle;
}

std::optional<std::string> RandomObstacleSpawner::ChooseObstacle(float draw) const
{
    const std::string* chosen = ChosenObstacle(draw);
    return chosen != nullptr ? std::optional<std::string>(*chosen) : std::nullopt;
}

namespace {
float TotalWeight(const std::vector<RandomObstacleSpawner::PossibleObstacle>& obstacles)
{
    float total = 0.0f;
    for (const auto& o : obstacles) {
        total += o.weight;
    }
    return total;
}
} // namespace

std::optional<std::string> RandomObstacleSpawner::ChooseObstacle() const
{
    return ChooseObstacle(os::Random::Range(0.0f, TotalWeight(possibleObstacles)));
}

void RandomObstacleSpawner::ReleaseInstance(SceneObject* instance)
{
    if (!engine::IsNull(instance)) {
        engine::catalogue::Templates::ReleaseInstance(instance);
    }
}

void RandomObstacleSpawner::OnStart()
{
    RandomSpawner::OnStart();
    instances.fill(Handle<SceneObject>());
    if (!ChanceRoll(probability)) {
        return;
    }
    // One obstacle is drawn for all the chosen lanes.
    const std::string* chosen = ChosenObstacle(os::Random::Range(0.0f, TotalWeight(possibleObstacles)));
    const auto lanes = static_cast<LaneOffsets>(static_cast<int>(ChooseLaneOffsets(possibleLayouts)) & 7);
    if (chosen != nullptr) {
        Spawn(engine::InternedNameRef(*chosen), lanes, GetCancellationTokenOnDestroy()).Forget();
    }
}

// LZ is 3, bits 0 and 1, so slots 0 and 1 are filled at offsets 0 and -1. Loads start three frames
// apart without being awaited and may finish in another order, so each carries its own index.
Task<void> RandomObstacleSpawner::Spawn(engine::InternedNameRef obstacleAddress, LaneOffsets laneOffsets,
                                        CancellationToken token)
{
    for (int index = 0; index < 3; ++index) {
        if ((static_cast<int>(laneOffsets) & (1 << index)) == 0) {
            continue;
        }
        for (int f = 0; f < 3; ++f) {
            co_await engine::NextFrame(FramePoint::Update, token);
        }
        InstantiateAsync(obstacleAddress, offsets[index], index, token).Forget();
    }
}

Task<void> RandomObstacleSpawner::InstantiateAsync(engine::InternedNameRef obstacleAddress, int offset, int index,
                                                   CancellationToken token)
{
    Handle<RandomObstacleSpawner> self(this);
    auto placed = co_await Spawner::InstantiateAsync(obstacleAddress.Str(), &GetTransform(), false, token);
    if (!placed || !self) {
        co_return;
    }
    UnmirrorObstacle(*placed, false);
    engine::Transform& t = placed->GetTransform();
    const float width = trackSegment ? trackSegment->LaneOffset() : 1.0f;
    engine::Vector3 p = t.LocalPosition();
    // The instance is still under the spawner, so the shift is in local space and follows the
    // mirroring: from 0, width 2 and offset -1 give local x -2, which a spawner with x scale -1
    // puts on the opposite side, at +2.
    p.x += width * static_cast<float>(offset);
    t.SetLocalPosition(p);
    if (trackSegment && trackSegment->ObjectRoot() != nullptr) {
        t.SetParent(trackSegment->ObjectRoot(), true);
    }
    instances[static_cast<size_t>(index)] = placed;
}

void RandomObstacleSpawner::OnDestroy()
{
    // Lanes that got no obstacle give null here, which ReleaseInstance passes over.
    for (auto& h : instances) {
        ReleaseInstance(h.Get());
    }
}

} // namespace Trell
