#pragma once
// The track streamer: loads the course's theme, streams segments in ahead of
// the runner and out behind it, moves the runner along them at a rising
// speed, and keeps coordinates small with a floating origin (the track shifts
// back by 90 whenever the runner's point passes z = 90).
//
// Sections: 1. settings, 2. run-time state, 3. operations, 4. streaming.
//
// Frame points: the movement and the first phase of a shift run in the
// track's update (after the game state, before the runner); segment requests
// (every 9 frames) and placement waits in the update phase; the removal check
// (every 0.3 s of scaled time) after all updates; the spawn counter after
// all late updates; physics refreshes after the next physics step.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "run/note.h"
#include "run/theme_data.h"

class CharacterInputController;
class TrackSegment;
class Obstacle;

namespace engine {
class VirtualCamera;
class ParticleSystem;
namespace physics {
class BoxCollider;
}
} // namespace engine

namespace Trell {

class TrackManager : public engine::Component {
public:
    // ---- 1. settings ------------------------------------------------------------
    float startDistance = 2.0f;
    int desiredSegmentCount = 5;
    float segmentRemovalDistance = -10.0f;
    int preloadNoteCount = 128;
    int preloadPkNoteCount = 16;
    int preloadThreshold = 16;
    engine::Vector3 clearHalfExtents{5.0f, 10.0f, 15.0f};
    engine::Handle<CharacterInputController> m_CharacterController;
    float minSpeed = 5.0f;
    float maxSpeed = 10.0f;
    float m_LaneOffset = 1.0f;
    float m_Acceleration = 0.2f;
    engine::Handle<engine::VirtualCamera> runCamera;
    engine::Handle<engine::ParticleSystem> damageParticle;
    engine::Handle<engine::ParticleSystem> trickParticle;

    static constexpr float RepositionDistance = 90.0f;
    static constexpr int LaneCount = 3;

    // ---- 2. run-time state ------------------------------------------------------
    struct SegmentId {
        int request = 0;
        int spawn = 0;
        int despawn = 0;
    };
    struct SegmentList {
        std::vector<engine::Handle<TrackSegment>> segments;
        int currentIndex = 0;
    };

    CharacterInputController* characterController() const { return m_CharacterController.Get(); }
    float speed() const { return m_Speed; }
    float speedRatio() const { return m_SpeedRatio; }
    float laneOffset() const { return m_LaneOffset; }
    void setLaneOffset(float v) { m_LaneOffset = v; }
    float worldDistance() const { return m_TotalWorldDistance; }
    float currentSegmentDistance() const { return m_CurrentSegmentDistance; }
    ThemeData* CurrentTheme() const { return currentTheme.get(); }
    TrackSegment* CurrentSegment() const;
    const SegmentId& segmentId() const { return m_SegmentId; }
    const SegmentList& segmentList() const { return m_SegmentList; }
    NotePool* GetNotePool() const { return notePool.get(); }
    PkNotePool* GetPkNotePool() const { return pkNotePool.get(); }
    engine::Subject<float>& OnMove() { return onMove; }
    engine::Subject<engine::Vector3>& OnSegmentReposition() { return onSegmentReposition; }
    // Segment ids as they are placed and removed (the run's trace).
    engine::Subject<int>& OnSegmentPlaced() { return onSegmentPlaced; }
    engine::Subject<int>& OnSegmentRemoved() { return onSegmentRemoved; }

    bool IsMoving = false;
    engine::Handle<engine::SceneObject> Goal;

    // ---- 3. operations ----------------------------------------------------------
    // Loads the theme, the runner model and the sky, places the first four
    // segments, runs the hook and switches the run camera and runner on.
    engine::Task<void> InitializeAsync(std::string courseAddress, std::string clothAddress,
                                       std::function<engine::Task<void>()> onBeforeRunCameraActive,
                                       engine::CancellationToken cancellationToken);
    void Begin(bool isRevived);
    void StartMove() { IsMoving = true; }
    void StopMove() { IsMoving = false; }

    // Sets the speed directly (tests of the curve and of the movement).
    void SetSpeedForTesting(float s) { m_Speed = s; }

    // After the game state's tick, before the runner.
    int ExecutionOrder() const override { return -10; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // ---- 4. streaming -------------------------------------------------------------
    engine::Task<void> RepositionSegmentAsync(engine::Vector3 delta);
    engine::Task<void> FixedStepRoutine();
    engine::Task<void> PreloadAsync();
    engine::Task<void> SpawnSegmentAsync(int id);
    engine::Task<void> IncrementAsync(int id);
    engine::Task<void> SyncTransformsAsync(engine::Handle<TrackSegment> segment);
    engine::Task<void> DespawnSegmentAsync(engine::Handle<TrackSegment> segment);
    engine::Task<void> RemovalTick();
    void RemoveFirst(TrackSegment* segment);
    void RequestTick();
    void PoseRunner();
    engine::CancellationToken Token() const;

    float m_Speed = 5.0f;
    float m_SpeedRatio = 0.0f;
    float m_CurrentSegmentDistance = 0.0f;
    float m_TotalWorldDistance = 0.0f;
    engine::catalogue::AssetHandle themeHandle;
    std::shared_ptr<engine::DataAsset> themeAsset;
    std::unique_ptr<ThemeData> currentTheme;
    std::unique_ptr<engine::CancellationTokenSource> cancellationTokenSource;
    SegmentId m_SegmentId;
    SegmentList m_SegmentList;
    engine::Subject<float> onMove;
    engine::Subject<engine::Vector3> onSegmentReposition;
    engine::Subject<int> onSegmentPlaced;
    engine::Subject<int> onSegmentRemoved;
    std::unique_ptr<NotePool> notePool;
    std::unique_ptr<PkNotePool> pkNotePool;
    std::array<engine::physics::BoxCollider*, 64> overlapResults{};
    std::array<Obstacle*, 64> clearObstacles{};
    engine::ReactiveProperty<int> onFixedStepRoutine{0};
    engine::Subscription m_requestTimer;
    engine::Subscription m_removalTimer;
    bool m_pastLastWarned = false;
};

} // namespace Trell
