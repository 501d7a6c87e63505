#pragma once
// The spawner base and the run's shared turnstile of heavy steps.
//
// Every instantiation and static batching of a run takes a ticket and waits
// for its turn; a finished ticket lets the next one through no earlier than
// the next frame, so at most one heavy step is served per frame, in ticket
// order. A ticket whose wait or work ends early (cancellation, failure) is
// still marked finished, so it never blocks the ones after it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

class TrackSegment;

namespace Trell {

// A template that is already loaded (a template name of the engine): copies
// of it are made at once, without the catalogue.
struct LoadedTemplate {
    std::string name;
};

class Spawner : public engine::Component {
public:
    class SpawnTrigger {
    public:
        int requestId = 0; // the next ticket
        int spawnId = 0;   // the lowest ticket not finished

        // Takes a ticket into `id` and waits for its turn.
        static engine::Task<void> OnSpawnAsync(const std::shared_ptr<SpawnTrigger>& self,
                                               engine::CancellationToken token, int& id);
        // Ends once spawnId >= id (checked in the update phase); cancellable.
        static engine::Task<void> WaitAsync(std::shared_ptr<SpawnTrigger> self, int id,
                                            engine::CancellationToken token);
        // Marks ticket `id` finished (in the late step of this or a later frame).
        static void NotifySpawned(const std::shared_ptr<SpawnTrigger>& self, int id);
        static engine::Task<void> IncrementAsync(std::shared_ptr<SpawnTrigger> self, int id);
    };

    // The segment filled; set in the template or found at start.
    engine::Handle<TrackSegment> trackSegment;

    static std::shared_ptr<SpawnTrigger> GetSpawnTrigger();
    // Drops the turnstile: the next use makes a fresh one.
    static void ResetSpawnTrigger();

    // Instantiates a template by content address under `parent`.
    static engine::Task<engine::Handle<engine::SceneObject>> InstantiateAsync(std::string_view address,
                                                                              engine::Transform* parent,
                                                                              bool instantiateInWorldSpace,
                                                                              engine::CancellationToken token);
    // ... at a world position and rotation under `parent` (may be null).
    static engine::Task<engine::Handle<engine::SceneObject>> InstantiateAsync(std::string_view address,
                                                                              engine::Vector3 position,
                                                                              engine::Quaternion rotation,
                                                                              engine::Transform* parent,
                                                                              engine::CancellationToken token);
    // Copies an already loaded template under `parent`.
    static engine::Task<engine::Handle<engine::SceneObject>> InstantiateAsync(const LoadedTemplate& loaded,
                                                                              engine::Transform* parent,
                                                                              bool instantiateInWorldSpace,
                                                                              engine::CancellationToken token);
    // Static-batches the meshes of `objects` under `batchRoot`.
    static engine::Task<void> CombineAsync(std::vector<engine::Handle<engine::SceneObject>> objects,
                                           engine::Handle<engine::SceneObject> batchRoot,
                                           engine::CancellationToken token);
    // Collects the active mesh holders at and below `object` (skipping those
    // at or below an exclude root) and batches them.
    static engine::Task<void> CombineAsync(engine::SceneObject* object, engine::SceneObject* batchRoot,
                                           engine::CancellationToken token);
    static engine::Task<void> CombineAsync(engine::SceneObject* object, engine::SceneObject* batchRoot,
                                           const std::vector<engine::Transform*>& excludeRoots,
                                           engine::CancellationToken token);

protected:
    void OnStart() override;
};

} // namespace Trell
