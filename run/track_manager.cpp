// The track streamer (see track_manager.h).
//
// Sections: 1. lifecycle and wiring, 2. movement and the floating origin,
// 3. start-up and continue, 4. requests, spawning and counting, 5. removal,
// 6. note pools.
#include "run/track_manager.h"

#include <stdexcept>

#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"
#include "run/character_input_controller.h"
#include "run/obstacle.h"
#include "run/track_segment.h"

namespace Trell {

using engine::CancellationToken;
using engine::FramePoint;
using engine::Handle;
using engine::Quaternion;
using engine::SceneObject;
using engine::Task;
using engine::Vector3;
using engine::catalogue::Templates;

namespace {
// New roads are built here, away from the track, until SpawnSegmentAsync moves them to the track's
// end.
const Vector3 kParking{-100.0f, -100.0f, -100.0f};
}

// ===========================================================================
// 1. Lifecycle and wiring
// ===========================================================================

CancellationToken TrackManager::Token() const
{
    // Without a source, before OnEnable or after OnDisable, the result is a default token.
    return cancellationTokenSource ? cancellationTokenSource->Token() : CancellationToken();
}

// Null when the index lies outside the list, which happens once the runner has passed the last
// entry, and also when the segment there has been destroyed. Callers must check.
TrackSegment* TrackManager::CurrentSegment() const
{
    const auto& list = m_SegmentList.segments;
    const int i = m_SegmentList.currentIndex;
    if (i < 0 || i >= static_cast<int>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(i)].Get();
}

// Each enabling gets its own cancellation source, because OnDisable cancels and drops the one
// before. The fresh turnstile keeps new spawns from queueing behind tickets taken earlier.
void TrackManager::OnEnable()
{
    cancellationTokenSource = std::make_unique<engine::CancellationTokenSource>();
    Spawner::ResetSpawnTrigger();
    m_requestTimer = engine::Timers::EveryFrames(0, 9, FramePoint::Update, [this] { RequestTick(); });
    m_removalTimer = engine::Timers::IntervalAsync(0.3, engine::TimeKind::Scaled, FramePoint::AfterUpdate,
                                                   [this] { return RemovalTick(); });
}

// The timers stop first, so that no tick starts new work while the running tasks are being
// cancelled.
void TrackManager::OnDisable()
{
    m_requestTimer.Dispose();
    m_removalTimer.Dispose();
    if (cancellationTokenSource) {
        cancellationTokenSource->Cancel();
        cancellationTokenSource.reset();
    }
}

void TrackManager::OnStart()
{
    // The camera must learn of each shift of the origin. Otherwise it would take the jump back
    // along z for real movement of the runner.
    OnSegmentReposition()
        .Subscribe([this](const Vector3& delta) {
            if (runCamera && m_CharacterController) {
                runCamera->OnTargetObjectWarped(&m_CharacterController->GetSceneObject(), delta);
            }
        })
        .AddTo(*this);
    if (m_CharacterController) {
        m_CharacterController->onTargetObjectWarped
            .Subscribe([this](const std::pair<SceneObject*, Vector3>& warp) {
                if (runCamera) {
                    runCamera->OnTargetObjectWarped(warp.first, warp.second);
                }
            })
            .AddTo(*this);
        m_CharacterController->onHit
            .Subscribe([this](const int& value) {
                if (value > 0 && damageParticle) {
                    damageParticle->Play();
                }
            })
            .AddTo(*this);
        m_CharacterController->onTrick
            .Subscribe([this](const int&) {
                if (trickParticle) {
                    trickParticle->Play();
                }
            })
            .AddTo(*this);
    }
    StartRoutine(FixedStepRoutine());
}

// Ends the streams for their subscribers, then drops the pools, the run's theme copy and the
// loaded asset before giving the catalogue handle back, so nothing here still holds the asset when
// it is released.
void TrackManager::OnDestroy()
{
    onMove.OnCompleted();
    onSegmentReposition.OnCompleted();
    notePool.reset();
    pkNotePool.reset();
    currentTheme.reset();
    themeAsset.reset();
    if (themeHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(themeHandle);
    }
}

// Turns the fixed step into an event: the value goes up by one at each step, and subscribers are
// notified in step with it.
Task<void> TrackManager::FixedStepRoutine()
{
    for (;;) {
        co_await engine::NextFixedStep();
        onFixedStepRoutine.SetValueAndForceNotify(onFixedStepRoutine.Value() + 1);
    }
}

// ===========================================================================
// 2. Movement and the floating origin
// ===========================================================================

void TrackManager::OnUpdate()
{
    if (!IsMoving) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    float step = m_Speed * dt;
    auto& list = m_SegmentList.segments;
    TrackSegment* segment = CurrentSegment();
    // Tests the crossing before moving, while the step can still be shortened.
    if (segment != nullptr && m_CurrentSegmentDistance + step > segment->worldLength()) {
        // The runner never runs past the last placed segment: without a next
        // one it waits at this segment's end, and the distance it could not
        // run is not counted.
        const bool hasNext = m_SegmentList.currentIndex + 1 < static_cast<int>(list.size()) &&
            list[static_cast<size_t>(m_SegmentList.currentIndex + 1)];
        if (!hasNext) {
            // With a length of 60 and 59.8 already run, a step of 0.5 shrinks to 0.2. The
            // shortened step also goes into the total and to onMove.
            step = std::max(0.0f, segment->worldLength() - m_CurrentSegmentDistance);
            if (!m_pastLastWarned) {
                // Warns once per halt. The flag clears when the runner next crosses into a placed
                // segment.
                m_pastLastWarned = true;
                engine::Log::Warning("track: the runner reached the end of the last placed segment and waits there");
            }
        } else {
            m_pastLastWarned = false;
        }
    }
    m_CurrentSegmentDistance += step;
    m_TotalWorldDistance += step;
    onMove.OnNext(step);
    // The overshoot carries into the next segment: 60.3 on a length of 60 leaves 0.3. The strict
    // comparison keeps a runner held exactly at the end on its segment, and the index moves by at
    // most one per frame.
    if (segment != nullptr && m_CurrentSegmentDistance > segment->worldLength()) {
        m_CurrentSegmentDistance -= segment->worldLength();
        ++m_SegmentList.currentIndex;
    }
    PoseRunner();
    // Speed grows after the move, so this frame's gain counts from the next frame. The ratio runs
    // from 0 at minSpeed to 1 at maxSpeed, so the two must differ: with 10 and 30, a speed of 15
    // gives 0.25.
    m_Speed = std::min(m_Speed + m_Acceleration * dt, maxSpeed);
    m_SpeedRatio = (m_Speed - minSpeed) / (maxSpeed - minSpeed);
}

void TrackManager::PoseRunner()
{
    TrackSegment* segment = CurrentSegment();
    if (segment == nullptr) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    // GetPointAt takes a fraction of the segment, not a distance. A segment of zero length uses
    // its start, which avoids dividing by zero.
    segment->GetPointAt(segment->worldLength() > 0.0f ? m_CurrentSegmentDistance / segment->worldLength() : 0.0f,
                        position, rotation);
    // Shifts the world back once the runner is far out on z, keeping coordinates small. The point
    // is read again straight away, which relies on RepositionSegmentAsync moving the segments
    // before its first wait. With a RepositionDistance of 100, a runner at 100.4 ends up at 0.4.
    if (position.z > RepositionDistance) {
        RepositionSegmentAsync(Vector3(0.0f, 0.0f, -RepositionDistance)).Forget();
        segment->GetPointAt(segment->worldLength() > 0.0f ? m_CurrentSegmentDistance / segment->worldLength() : 0.0f,
                            position, rotation);
    }
    if (m_CharacterController) {
        m_CharacterController->GetTransform().SetPositionAndRotation(position, rotation);
    }
}

Task<void> TrackManager::RepositionSegmentAsync(Vector3 delta)
{
    for (auto& s : m_SegmentList.segments) {
        if (s) {
            s->GetTransform().Translate(delta);
        }
    }
    // Sent after every segment has moved, so subscribers see the whole track in its new place.
    onSegmentReposition.OnNext(delta);
    auto token = Token();
    co_await engine::NextFixedStep(token);
    for (auto& s : m_SegmentList.segments) {
        if (s) {
            // The two moves cancel out. They touch the transforms once more after the fixed step,
            // just before physics is synchronised with them. The list is read afresh, so segments
            // removed during the wait are left out.
            s->GetTransform().Translate(Vector3(0.0f, 0.0f, 0.01f));
            s->GetTransform().Translate(Vector3(0.0f, 0.0f, -0.01f));
        }
    }
    engine::physics::Physics::SyncTransforms();
}

// ===========================================================================
// 3. Start-up and continue
// ===========================================================================

Task<void> TrackManager::InitializeAsync(std::string courseAddress, std::string clothAddress,
                                         std::function<Task<void>()> onBeforeRunCameraActive,
                                         CancellationToken cancellationToken)
{
    using engine::catalogue::Catalogue;
    // The manager may go (its scene left) while a load is awaited: every
    // step after a wait checks that it is still there.
    Handle<TrackManager> self(this);
    // Tests the handle first, since the manager may have been destroyed during the wait. Throwing
    // here ends the start-up before any member is touched.
    auto stopIfGone = [&self, &cancellationToken] {
        if (!self || cancellationToken.IsCancellationRequested()) {
            throw engine::OperationCanceled();
        }
    };
    auto handle = Catalogue::LoadAsset(courseAddress);
    co_await handle;
    // The handle is still a local at this point, so it has to be released here: OnDestroy knows
    // only themeHandle.
    if (!self || cancellationToken.IsCancellationRequested()) {
        Catalogue::Release(handle);
        throw engine::OperationCanceled();
    }
    // Stored before the check for success, so that OnDestroy also releases a load that failed.
    themeHandle = handle;
    if (!themeHandle.Succeeded()) {
        throw std::runtime_error(themeHandle.Error());
    }
    themeAsset = themeHandle.Result();
    auto* theme = dynamic_cast<ThemeData*>(themeAsset.get());
    if (theme == nullptr) {
        throw std::runtime_error("track: '" + courseAddress + "' is not a track theme");
    }
    // Drawing segments changes the theme's sequence and cached distances, so the run works on its
    // own instance and leaves the loaded asset as it was.
    currentTheme = engine::InstantiateAsset(*theme);
    if (!currentTheme->SettingsTemplate().empty()) {
        engine::Instantiate(currentTheme->SettingsTemplate());
    }
    m_CurrentSegmentDistance = m_TotalWorldDistance = startDistance;

    CharacterInputController* runner = m_CharacterController.Get();
    if (runner != nullptr && !clothAddress.empty()) {
        engine::Transform* offset = runner->characterOffset ? &runner->characterOffset->GetTransform()
                                                            : &runner->GetTransform();
        auto model = Templates::InstantiateAsync(clothAddress, offset, false);
        co_await model;
        // A costume that arrives after the manager has gone has no owner, so it is given back
        // before stopIfGone throws.
        if (!self || cancellationToken.IsCancellationRequested()) {
            Templates::ReleaseInstance(model.Result().Get());
        }
        stopIfGone();
        if (model.Succeeded()) {
            // The costume replaces the model the runner was built with.
            engine::SceneObject* previous = runner->Character();
            runner->SetCharacter(model.Result().Get());
            // The new model is in place before the old one is destroyed, so the runner is not left
            // without one. A costume that fails to load is only logged, and the run starts with
            // the model it had.
            if (previous != nullptr && previous != model.Result().Get() && !engine::IsNull(previous)) {
                engine::Destroy(previous);
            }
        } else {
            engine::Log::Warning("track: the costume '" + clothAddress + "' could not load: " + model.Error());
        }
    }
    if (runner != nullptr) {
        runner->trackManager = this;
        runner->GetTransform().SetPosition(Vector3(0.0f, 0.0f, startDistance));
        Handle<CharacterInputController> runnerHandle(runner);
        co_await runner->InitializeAsync();
        stopIfGone();
        // The runner can go while the manager stays, so it needs its own handle and check after
        // the wait.
        if (!runnerHandle) {
            throw std::runtime_error("track: the runner went during start-up");
        }
        if (!currentTheme->sky().empty()) {
            auto sky = Templates::InstantiateAsync(currentTheme->sky(), &runner->GetTransform(), false);
            co_await sky;
            if (!self || cancellationToken.IsCancellationRequested()) {
                Templates::ReleaseInstance(sky.Result().Get());
            }
            stopIfGone();
        }
    }
    // Activating the object lets OnEnable start the request timer. The theme must be set by now,
    // because SpawnSegmentAsync fails without one, and the wait below depends on the segments it
    // produces.
    GetSceneObject().SetActive(true);
    PreloadAsync().Forget();
    // Also true once the manager is gone, so the wait ends and stopIfGone can throw. With
    // desiredSegmentCount at 10 it waits for a spawn count of 9. Failed segments are counted too,
    // so one bad load does not hold up the start.
    auto placed = [self, this] { return !self || m_SegmentId.spawn >= desiredSegmentCount - 1; };
    co_await engine::WaitUntil(placed, FramePoint::Update, cancellationToken);
    stopIfGone();
    if (onBeforeRunCameraActive) {
        co_await onBeforeRunCameraActive();
        stopIfGone();
    }
    if (runCamera) {
        runCamera->GetSceneObject().SetActive(true);
    }
    if (m_CharacterController) {
        m_CharacterController->GetSceneObject().SetActive(true);
    }
}

// Resets the speed to its minimum. After a revival it also removes the obstacles around the
// runner, so that the run does not resume inside one.
void TrackManager::Begin(bool isRevived)
{
    m_SpeedRatio = 0.0f;
    m_Speed = minSpeed;
    if (m_CharacterController) {
        m_CharacterController->Begin(isRevived);
    }
    if (!isRevived || !m_CharacterController) {
        return;
    }
    const Vector3 at = m_CharacterController->GetTransform().Position();
    const int hits = engine::physics::Physics::OverlapBoxNonAlloc(at, clearHalfExtents, overlapResults,
                                                                  Quaternion::Identity(), 1u << 9);
    // Collects first and removes afterwards, so the overlap results are read in full before
    // anything is destroyed. Clearing needs as many slots as there can be hits.
    int found = 0;
    for (int i = 0; i < hits; ++i) {
        if (auto* o = overlapResults[static_cast<size_t>(i)]->GetSceneObject().GetComponentInParent<Obstacle>(true)) {
            clearObstacles[static_cast<size_t>(found++)] = o;
        }
    }
    for (int i = 0; i < found; ++i) {
        Obstacle* o = clearObstacles[static_cast<size_t>(i)];
        // An obstacle with several colliders in the box is collected once for each, so a later
        // entry may already be gone.
        if (engine::IsNull(o)) {
            continue;
        }
        if (!Templates::ReleaseInstance(&o->GetSceneObject())) {
            engine::Destroy(&o->GetSceneObject());
        }
    }
    // The arrays are kept for reuse. Emptying the used slots leaves no pointers to destroyed
    // objects in them.
    std::fill(overlapResults.begin(), overlapResults.begin() + hits, nullptr);
    std::fill(clearObstacles.begin(), clearObstacles.begin() + found, nullptr);
}

// ===========================================================================
// 4. Requests, spawning and counting
// ===========================================================================

void TrackManager::RequestTick()
{
    // Allows one id more than desiredSegmentCount beyond those removed, so a segment is prepared
    // ahead. With a count of 5 and none removed, ids up to 6 are requested, and 7 follows the
    // first removal. A tick requests at most one.
    if (m_SegmentId.request - m_SegmentId.despawn < desiredSegmentCount + 1) {
        ++m_SegmentId.request;
        SpawnSegmentAsync(m_SegmentId.request).Forget();
    }
}

// Builds one segment off the track and places it when its turn comes. The theme is drawn from
// before the first wait, so the draws follow the order of the ids even when the loads finish out
// of order. Any failure is kept, and the clean-up and the counting run before it is rethrown.
Task<void> TrackManager::SpawnSegmentAsync(int id)
{
    auto token = Token();
    Handle<SceneObject> road;
    std::exception_ptr failure;
    try {
        if (!currentTheme) {
            throw std::runtime_error("track: no theme to draw segment " + std::to_string(id) + " from");
        }
        // Interned names: nothing is copied for the waits below.
        const auto chosen = currentTheme->ChooseNextSegment();
        const std::string* roadAddress = chosen.first;
        const std::string* backdropAddress = chosen.second;
        if (roadAddress == nullptr) {
            throw std::runtime_error("track: the theme has no segment for id " + std::to_string(id));
        }
        road = co_await Spawner::InstantiateAsync(*roadAddress, kParking, Quaternion::Identity(), nullptr, token);
        TrackSegment* segment = road ? road->GetComponent<TrackSegment>() : nullptr;
        if (segment == nullptr) {
            throw std::runtime_error("track: '" + *roadAddress + "' has no track segment");
        }
        segment->SegmentId = id;
        segment->manager = this;
        // Mirrors half of the segments from left to right. The fmod turns a draw of exactly 1 into
        // 0, which counts as mirrored.
        const bool mirrored = std::fmod(os::Random::Value(), 1.0f) < 0.5f;
        const Vector3 mirror = mirrored ? Vector3(-1.0f, 1.0f, 1.0f) : Vector3::One();
        // The scale is set before the batching below, so that the combined meshes are built with
        // the mirroring in place.
        segment->MirrorScale()->SetLocalScale(mirror);
        segment->ObjectRoot()->SetLocalScale(mirror);
        std::vector<engine::Transform*> excluded;
        // What hangs under these two roots stays out of the batch and remains separate objects.
        excluded.push_back(segment->ObjectRoot());
        excluded.push_back(segment->ExcludeFromCombine());
        co_await Spawner::CombineAsync(road.Get(), road.Get(), excluded, token);
        if (backdropAddress == nullptr) {
            throw std::runtime_error("track: segment " + std::to_string(id) + " has no backdrop");
        }
        // Loading and batching take several frames in which the road may be destroyed, so the
        // pointer is fetched again through the handle instead of being reused.
        segment = road ? road->GetComponent<TrackSegment>() : nullptr;
        if (segment == nullptr) {
            throw std::runtime_error("track: segment " + std::to_string(id) + " was destroyed while it loaded");
        }
        // Hung under MirrorScale, the backdrop takes on the mirroring of its road. It is kept in
        // the segment for DespawnSegmentAsync to release.
        auto backdrop = co_await Spawner::InstantiateAsync(*backdropAddress, segment->MirrorScale(), false, token);
        segment->Backdrop = backdrop;
        co_await Spawner::CombineAsync(backdrop.Get(), road.Get(), token);
        // Holds a finished segment until the one before it has been counted: id 4 waits for a
        // spawn count of 3. This keeps the track in id order whichever load ends first.
        auto inOrder = [this, id] { return !(id - m_SegmentId.spawn > 1); };
        co_await engine::WaitUntil(inOrder, FramePoint::Update, token);
        // Keeps the extra segment from RequestTick waiting off the track. With a count of 5, id 6
        // stays parked until the first removal.
        auto roomLeft = [this, id] { return !(id - m_SegmentId.despawn > desiredSegmentCount); };
        co_await engine::WaitUntil(roomLeft, FramePoint::Update, token);
        segment = road ? road->GetComponent<TrackSegment>() : nullptr;
        if (segment == nullptr) {
            throw std::runtime_error("track: segment " + std::to_string(id) + " was destroyed before placement");
        }
        // The manager's own pose is the starting point while no live segment is in the list.
        // Otherwise the end of the last live one is used.
        Vector3 endPosition = GetTransform().Position();
        Quaternion endRotation = GetTransform().Rotation();
        for (auto it = m_SegmentList.segments.rbegin(); it != m_SegmentList.segments.rend(); ++it) {
            if (*it) {
                (*it)->GetPointAt(1.0f, endPosition, endRotation);
                break;
            }
        }
        // The rotation comes first because it moves the entry point, which is then measured and
        // brought to the track's end. With the entry at z -100 and the end at z 120, the shift is
        // 220.
        segment->GetTransform().SetRotation(endRotation);
        Vector3 entry;
        Quaternion entryRotation;
        segment->GetPointAt(0.0f, entry, entryRotation);
        segment->GetTransform().Translate(endPosition - entry);
        // Joins the list before onSegmentPlaced fires, so subscribers already find the segment
        // there.
        m_SegmentList.segments.emplace_back(segment);
        onSegmentPlaced.OnNext(id);
        SyncTransformsAsync(Handle<TrackSegment>(segment)).Forget();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && road) {
        // A half-built segment never joins the track.
        if (!Templates::ReleaseInstance(road.Get())) {
            engine::Destroy(road.Get());
        }
    }
    // Failed segments are counted as well. Otherwise every later id would wait for this one and
    // the track would stop growing. After a cancellation nothing is counted.
    if (!token.IsCancellationRequested()) {
        IncrementAsync(id).Forget();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Raises the spawn count in id order, at the end of the late update. The next segment checks its
// turn in the update phase, so it is placed in a later frame than this one.
Task<void> TrackManager::IncrementAsync(int id)
{
    auto token = Token();
    if (id - m_SegmentId.spawn > 1) {
        auto turn = [this, id] { return !(id - m_SegmentId.spawn > 1); };
        co_await engine::WaitUntil(turn, FramePoint::EndOfLateUpdate, token);
    } else {
        co_await engine::Yield(FramePoint::EndOfLateUpdate, token);
    }
    ++m_SegmentId.spawn;
}

Task<void> TrackManager::SyncTransformsAsync(Handle<TrackSegment> segment)
{
    co_await engine::NextFixedStep(Token());
    // The segment may have been removed during the wait. The paired moves have the same purpose as
    // in RepositionSegmentAsync.
    if (segment) {
        segment->GetTransform().Translate(Vector3(0.0f, 0.0f, 0.01f));
        segment->GetTransform().Translate(Vector3(0.0f, 0.0f, -0.01f));
    }
    engine::physics::Physics::SyncTransforms();
}

// ===========================================================================
// 5. Removal
// ===========================================================================

Task<void> TrackManager::RemovalTick()
{
    // An index of 0 means the runner is still on the first segment, which must stay.
    if (m_SegmentList.currentIndex <= 0 || m_SegmentList.segments.empty() || !m_CharacterController) {
        co_return;
    }
    Handle<TrackSegment> first = m_SegmentList.segments.front();
    if (!first) {
        // Destroyed from outside: it leaves the list all the same.
        RemoveFirst(nullptr);
        co_return;
    }
    Vector3 end;
    Quaternion rotation;
    first->GetPointAt(1.0f, end, rotation);
    // Measures along z from the runner to the segment's end, negative once the end lies behind.
    // With segmentRemovalDistance at -10, an end 12 behind gives -12 and the segment goes.
    if (end.z - m_CharacterController->GetTransform().Position().z < segmentRemovalDistance) {
        try {
            co_await DespawnSegmentAsync(first);
        } catch (const engine::OperationCanceled&) {
            throw;
        } catch (const std::exception& e) {
            // One failed removal does not stop the streaming: the segment
            // still leaves the track, and the next ticks go on.
            engine::Log::Error(std::string("track: removing a segment failed: ") + e.what());
            // The removal waits over several frames, so the front may have changed. Without this
            // check a different segment could be dropped.
            if (!m_SegmentList.segments.empty() && m_SegmentList.segments.front() == first) {
                RemoveFirst(first.Get());
            }
        }
    }
}

// Needs a list that is not empty. The index drops along with the erased entry, so it still points
// at the runner's segment: index 2 becomes 1. Raising the despawn count is what lets RequestTick
// ask for another segment and a parked one take its place. Subscribers get id 0 for a segment that
// was already destroyed.
void TrackManager::RemoveFirst(TrackSegment* segment)
{
    const int id = segment != nullptr ? segment->SegmentId : 0;
    m_SegmentList.segments.erase(m_SegmentList.segments.begin());
    --m_SegmentList.currentIndex;
    if (segment != nullptr && !Templates::ReleaseInstance(&segment->GetSceneObject())) {
        engine::Destroy(&segment->GetSceneObject());
    }
    ++m_SegmentId.despawn;
    onSegmentRemoved.OnNext(id);
}

// Spreads the removal over frames: the backdrop first, then the notes, then the road itself. The
// segment is checked after each wait because it may be destroyed in between.
Task<void> TrackManager::DespawnSegmentAsync(Handle<TrackSegment> segment)
{
    auto token = Token();
    if (segment->Backdrop && !Templates::ReleaseInstance(segment->Backdrop.Get())) {
        engine::Destroy(segment->Backdrop.Get());
    }
    co_await engine::NextFrame(FramePoint::AfterUpdate, token);
    if (!segment) {
        throw std::runtime_error("track: the segment was destroyed during its removal");
    }
    engine::Transform* notes = segment->CollectibleTransform();
    // Notes go back to their pools before the road is released, or they would go with it. The loop
    // takes the first child each time and ends only because Return moves the note out from under
    // this parent.
    while (notes != nullptr && notes->ChildCount() > 0) {
        SceneObject& child = notes->GetChild(0)->GetSceneObject();
        // Tested first, so an object that carries both components goes to the special-note pool.
        if (auto* pk = child.GetComponent<PkNote>()) {
            if (!pkNotePool) {
                throw std::runtime_error("track: no special-note pool to return a note to");
            }
            pkNotePool->Return(pk);
        } else if (auto* note = child.GetComponent<Note>()) {
            if (!notePool) {
                throw std::runtime_error("track: no note pool to return a note to");
            }
            notePool->Return(note);
        } else {
            // Leaving a stranger here would keep the loop from ending. RemovalTick logs the error
            // and still takes the segment off the track.
            throw std::runtime_error("track: '" + child.Name() + "' under the collectibles of segment " +
                                     std::to_string(segment->SegmentId) + " is not a note");
        }
    }
    co_await engine::NextFrame(FramePoint::AfterUpdate, token);
    if (!segment) {
        throw std::runtime_error("track: the segment was destroyed during its removal");
    }
    RemoveFirst(segment.Get());
}

// ===========================================================================
// 6. Note pools
// ===========================================================================

Task<void> TrackManager::PreloadAsync()
{
    auto token = Token();
    if (!currentTheme) {
        co_return;
    }
    // Makes a holder object and, under it, an inactive copy of the template for the pool. An empty
    // template name gives no copy.
    auto make = [this](const char* name, int capacity, const std::string& templ) {
        (void)capacity; // a hierarchy capacity hint; nothing to reserve here
        auto* holder = engine::CreateObject(name);
        SceneObject* copy = templ.empty() ? nullptr : engine::Instantiate(templ, &holder->GetTransform(), false);
        if (copy != nullptr) {
            copy->SetActive(false);
            copy->SetName(templ);
        }
        (void)this;
        return std::make_pair(holder, copy);
    };
    auto [noteHolder, noteCopy] = make("NotePool", preloadNoteCount * 2 + 3, currentTheme->NoteTemplate());
    // The pool is created before the preloading wait, so notes can already be returned to it
    // meanwhile. An empty template skips the preloading, yet the pool still exists and counts as
    // preloaded.
    notePool = std::make_unique<NotePool>(currentTheme->NoteTemplate(), noteCopy, noteHolder);
    if (!currentTheme->NoteTemplate().empty()) {
        co_await notePool->PreloadAsync(preloadNoteCount, preloadThreshold, token);
    }
    notePool->IsPreloaded = true;
    // Made after the first pool has finished preloading; until then pkNotePool is null, which
    // DespawnSegmentAsync reports as an error if it has a special note to return.
    auto [pkHolder, pkCopy] = make("PkNotePool", preloadPkNoteCount * 5 + 6, currentTheme->PkNoteTemplate());
    pkNotePool = std::make_unique<PkNotePool>(currentTheme->PkNoteTemplate(), pkCopy, pkHolder);
    if (!currentTheme->PkNoteTemplate().empty()) {
        co_await pkNotePool->PreloadAsync(preloadPkNoteCount, preloadThreshold, token);
    }
    pkNotePool->IsPreloaded = true;
}

} // namespace Trell
