/*
 * Plays the runner by itself: each update probes the lanes ahead with box queries and turns the
 * result into one action. Decide picks its rules by the runner's state, with separate branches for
 * wall run, roll and plain running. For plain running, LookAhead first asks the likely questions
 * in one batch and stores the answers, and the "Once" methods read them or fall back to a single
 * query. These answers hold only for the current decision, so Decide empties them at its start.
 * Avoiding an obstacle comes first, then a wall run, then drifting towards more notes.
 */
#include "run/autoplay_input.h"

#include <array>
#include <cmath>

#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/note.h"
#include "run/run_content.h"
#include "run/track_manager.h"

using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Physics;

namespace Trell {

namespace {
constexpr float kRunnerHalfWidth = 0.3f;
// Distance ahead of the runner, in world units, over which notes are compared between lanes.
constexpr float kNoteLook = 15.0f;
// Room left above a slide and the highest top a plain jump clears (the jump
// rises 1.5 units; the obstacle box starts a little above the feet).
constexpr float kClearance = 0.1f;
constexpr float kJumpClears = 1.5f;
} // namespace

// Gives the distance to the nearest obstacle in a lane, measured at ground level. A negative
// answer means the stretch is free; 0 means an obstacle has already begun at or behind the runner.
float AutoplayInput::ObstacleAhead(int lane, float from, float to) const
{
    return NearestObstacle(LaneX(lane), 0.0f, from, to).ahead;
}

// Lanes are numbered -1, 0 and 1 from left to right, so with a lane offset of 1.5 lane -1 lies at
// x = -1.5. Without a runner or track the answer is 0.
float AutoplayInput::LaneX(int lane) const
{
    CharacterInputController* r = m_runner.Get();
    return r != nullptr && r->trackManager.Get() != nullptr ? static_cast<float>(lane) * r->trackManager->laneOffset()
                                                            : 0.0f;
}

// Builds the box without running it, so that single and batched queries probe the same space. The
// box reaches from 0.05 to 1.45 above the feet, which keeps it off the ground line. From 0 to 8
// gives a centre 4 ahead and a half length of 4. The caller must have checked the runner and that
// `to` exceeds `from`.
Physics::BoxQuery AutoplayInput::ObstacleQuery(float x, float feet, float from, float to,
                                               std::span<BoxCollider*> hits) const
{
    const auto& root = m_runner->GetTransform();
    Physics::BoxQuery q;
    q.center = root.Position() + root.Rotation() * Vector3(x, feet + 0.75f, (from + to) * 0.5f);
    q.halfExtents = {kRunnerHalfWidth, 0.7f, (to - from) * 0.5f};
    q.rotation = root.Rotation();
    q.layerMask = CharacterInputController::LayerMask::Obstacle;
    q.results = hits;
    return q;
}

// Reduces the hits to the nearest one, with its bottom and top measured from the feet, so they
// compare directly with slide and jump heights. A negative `ahead` marks that nothing has been
// found yet. A box whose near side is 2 units behind the runner gives -2, which is raised to 0 so
// that it can't be mistaken for "none".
AutoplayInput::Sight AutoplayInput::SightOf(float x, float feet, std::span<BoxCollider* const> hits) const
{
    Sight sight;
    const auto& root = m_runner->GetTransform();
    const float base = (root.Position() + root.Rotation() * Vector3(x, feet, 0.0f)).y;
    for (BoxCollider* hit : hits) {
        const auto bounds = hit->GetBounds();
        const float d = bounds.Min().z - root.Position().z;
        if (sight.ahead < 0.0f || d < sight.ahead) {
            sight.ahead = std::max(d, 0.0f);
            sight.bottom = bounds.Min().y - base;
            sight.top = bounds.Max().y - base;
        }
    }
    return sight;
}

AutoplayInput::Sight AutoplayInput::NearestObstacle(float x, float feet, float from, float to) const
{
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr || !(to > from)) {
        return {};
    }
    // Room for sixteen hits on the stack, so a query made during a decision allocates nothing for
    // its results.
    std::array<BoxCollider*, 16> hits{};
    const Physics::BoxQuery q = ObstacleQuery(x, feet, from, to, hits);
    const int n = Physics::OverlapBoxNonAlloc(q.center, q.halfExtents, hits, q.rotation, q.layerMask);
    return SightOf(x, feet, std::span<BoxCollider* const>(hits.data(), static_cast<size_t>(n)));
}

// Works like ObstacleAhead but probes only the height a slide needs, for choosing a lane while
// rolling. It returns -1 when nothing low is in the stretch.
float AutoplayInput::LowObstacleAhead(int lane, float from, float to) const
{
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr || !(to > from)) {
        return -1.0f;
    }
    // Only what reaches down into a slide's height: a ceiling above it is
    // passed under.
    const float low = RunScene().slideHeight + kClearance;
    const auto& root = r->GetTransform();
    const Vector3 centre = root.Position() + root.Rotation() * Vector3(LaneX(lane), low * 0.5f, (from + to) * 0.5f);
    std::array<BoxCollider*, 16> hits{};
    // The half height is cut by 0.05 so the box touches neither the ground nor the limit itself.
    // With a slide height of 0.8, `low` is 0.9 and the box spans 0.05 to 0.85.
    const int n = Physics::OverlapBoxNonAlloc(centre, {kRunnerHalfWidth, low * 0.5f - 0.05f, (to - from) * 0.5f}, hits,
                                              root.Rotation(), CharacterInputController::LayerMask::Obstacle);
    float ahead = -1.0f;
    for (int i = 0; i < n; ++i) {
        const float d = std::max(hits[static_cast<size_t>(i)]->GetBounds().Min().z - root.Position().z, 0.0f);
        if (ahead < 0.0f || d < ahead) {
            ahead = d;
        }
    }
    return ahead;
}

// Covers the lane from the runner's position to `to`, and from 0.5 below to 1.5 above the root. It
// reads the runner and its track unchecked, so callers test both first.
Physics::BoxQuery AutoplayInput::NotesQuery(int lane, float to, std::span<BoxCollider*> hits) const
{
    const auto& root = m_runner->GetTransform();
    const float x = static_cast<float>(lane) * m_runner->trackManager->laneOffset();
    Physics::BoxQuery q;
    q.center = root.Position() + root.Rotation() * Vector3(x, 0.5f, to * 0.5f);
    q.halfExtents = {kRunnerHalfWidth, 1.0f, to * 0.5f};
    q.rotation = root.Rotation();
    q.layerMask = CharacterInputController::LayerMask::Note;
    q.results = hits;
    return q;
}

// Weighs the hits: a collider without a PkNote counts one, an unlocked PkNote counts its value and
// a locked one nothing. Three plain notes, an unlocked one of value 5 and a locked one make 8.
int AutoplayInput::NotesOf(std::span<BoxCollider* const> hits)
{
    int count = 0;
    for (BoxCollider* hit : hits) {
        auto* pk = hit->GetSceneObject().GetComponent<PkNote>();
        count += pk == nullptr ? 1 : (pk->IsLock() ? 0 : pk->Value());
    }
    return count;
}

int AutoplayInput::NotesAhead(int lane, float to) const
{
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr) {
        return 0;
    }
    std::array<BoxCollider*, 16> hits{};
    const Physics::BoxQuery q = NotesQuery(lane, to, hits);
    const int n = Physics::OverlapBoxNonAlloc(q.center, q.halfExtents, hits, q.rotation, q.layerMask);
    return NotesOf(std::span<BoxCollider* const>(hits.data(), static_cast<size_t>(n)));
}

// Replaces the stored answers with a fresh batch. In the middle lane this takes all eight slots:
// one for its own lane, two for each neighbour and three for notes. In lane 1 the right neighbour
// is dropped and five remain. A query added here needs larger arrays.
void AutoplayInput::LookAhead(int lane, float look) const
{
    // What a running decision asks of the lanes: its own lane from the
    // runner on, the lanes beside it from just behind, to the look's end and
    // to the notes' look, and the notes in the three, in one pass over the
    // world's boxes.
    std::array<Physics::BoxQuery, 8> queries;
    std::array<std::array<BoxCollider*, 16>, 8> hits{};
    struct Use {
        int lane;
        float from;
        float to;
        bool notes;
    };
    std::array<Use, 8> uses{};
    size_t n = 0;
    auto add = [&](int l, float from, float to, bool notes) {
        if (l < -1 || l > 1 || (!notes && !(to > from))) {
            return;
        }
        uses[n] = {l, from, to, notes};
        // Each query writes into its own row of `hits`, and the row is read back by the same index
        // after the batch has run, so both arrays must stay in place until then.
        queries[n] = notes ? NotesQuery(l, to, hits[n]) : ObstacleQuery(LaneX(l), 0.0f, from, to, hits[n]);
        ++n;
    };
    add(lane, 0.0f, look, false);
    for (int step : {-1, 1}) {
        add(lane + step, -0.5f, look, false);
        add(lane + step, -0.5f, kNoteLook, false);
    }
    for (int step : {-1, 0, 1}) {
        add(lane + step, 0.0f, kNoteLook, true);
    }
    Physics::OverlapBoxesNonAlloc(std::span<Physics::BoxQuery>(queries.data(), n));
    m_askedCount = 0;
    m_notesCount = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::span<BoxCollider* const> found(hits[i].data(), static_cast<size_t>(queries[i].count));
        if (uses[i].notes) {
            m_notes[m_notesCount++] = {uses[i].lane, NotesOf(found)};
        } else if (m_askedCount < m_asked.size()) {
            m_asked[m_askedCount++] = {uses[i].lane, uses[i].from, uses[i].to, SightOf(LaneX(uses[i].lane), 0.0f, found).ahead};
        }
    }
}

// Uses the batch's count when the lane was asked, else runs a single query over the same distance.
int AutoplayInput::NotesAheadOnce(int lane) const
{
    for (size_t i = 0; i < m_notesCount; ++i) {
        if (m_notes[i].lane == lane) {
            return m_notes[i].count;
        }
    }
    return NotesAhead(lane, kNoteLook);
}

float AutoplayInput::ObstacleAheadOnce(int lane, float from, float to) const
{
    for (size_t i = 0; i < m_askedCount; ++i) {
        const Asked& a = m_asked[i];
        // The exact float comparison works because Decide passes the very values LookAhead used:
        // 0, -0.5, the same `look` and kNoteLook. A range computed another way would miss and cost
        // a new query, with the answer still right.
        if (a.lane == lane && a.from == from && a.to == to) {
            return a.answer;
        }
    }
    const float answer = ObstacleAhead(lane, from, to);
    if (m_askedCount < m_asked.size()) {
        m_asked[m_askedCount++] = {lane, from, to, answer};
    }
    return answer;
}

// Returns at most one action, and None whenever the runner is in the middle of something or
// nothing is worth doing. It changes only the stored answers, not the runner.
AutoplayInput::Action AutoplayInput::Decide() const
{
    m_askedCount = 0;
    m_notesCount = 0;
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr) {
        return Action::None;
    }
    if (r->CurrentState() == &r->wallRunState) {
        // Off the wall before an obstacle on the wall's line.
        const engine::Transform* offset = r->CharacterOffset();
        if (offset == nullptr) {
            return Action::None;
        }
        const float speed = r->trackManager->speed();
        // Probes along the runner's present line on the wall, at its present height, instead of a
        // lane. At speed 10 it looks 8 units ahead and leaves the wall once an obstacle is nearer
        // than 3.
        const Sight sight = NearestObstacle(offset->LocalPosition().x, offset->LocalPosition().y, 0.0f,
                                            speed * 0.6f + 2.0f);
        return sight.ahead >= 0.0f && sight.ahead < speed * 0.3f ? Action::Slide : Action::None;
    }
    if (r->CurrentState() == &r->rollState) {
        // Under a low ceiling the roll goes on through a lane change (a
        // slide would end with the swipe): out of a lane with something
        // low ahead, into one clear of it.
        const engine::Transform* offset = r->CharacterOffset();
        // The two positions are equal only when the character has arrived in its lane. Until then
        // no second change is started.
        if (offset == nullptr || offset->LocalPosition().x != r->TargetLanePositionX()) {
            return Action::None;
        }
        const int lane = static_cast<int>(std::lround(offset->LocalPosition().x / r->trackManager->laneOffset()));
        const float speed = r->trackManager->speed();
        const float look = speed * 0.6f + 2.0f;
        const float ahead = LowObstacleAhead(lane, 0.0f, look);
        // The roll stays in its lane until the low obstacle is close, at speed 10 nearer than 3
        // units.
        if (ahead < 0.0f || ahead >= speed * 0.3f) {
            return Action::None;
        }
        for (int step : {-1, 1}) {
            const int l = lane + step;
            // Starts half a unit behind the runner, so an obstacle still beside it also closes the
            // lane.
            if (l >= -1 && l <= 1 && LowObstacleAhead(l, -0.5f, look) < 0.0f) {
                return step < 0 ? Action::Left : Action::Right;
            }
        }
        return Action::None;
    }
    if (r->CurrentState() != &r->runState || !r->IsGrounded()) {
        return Action::None;
    }
    const float offset = r->trackManager->laneOffset();
    const float x = r->CharacterOffset() ? r->CharacterOffset()->LocalPosition().x : 0.0f;
    if (x != r->TargetLanePositionX()) {
        return Action::None; // a lane change is under way
    }
    // Turns the position back into a lane number: x = -1.5 with an offset of 1.5 gives -1.
    // Rounding absorbs small float errors.
    const int lane = static_cast<int>(std::lround(x / offset));
    const float speed = r->trackManager->speed();
    const float look = speed * 0.6f + 2.0f;
    LookAhead(lane, look);
    const float ahead = ObstacleAheadOnce(lane, 0.0f, look);
    // A lane outside -1 to 1 is never clear, so callers may pass any neighbour without checking
    // the edge.
    auto clear = [&](int l) { return l >= -1 && l <= 1 && ObstacleAheadOnce(l, -0.5f, look) < 0.0f; };
    if (ahead >= 0.0f) {
        // Left is tried first, so from the middle lane with both sides clear the runner goes left.
        for (int step : {-1, 1}) {
            if (clear(lane + step)) {
                return step < 0 ? Action::Left : Action::Right;
            }
        }
        for (int step : {-2, 2}) {
            if (clear(lane + step) && clear(lane + step / 2)) {
                return step < 0 ? Action::Left : Action::Right;
            }
        }
        // With no way aside, nothing is done while the obstacle is still far off, since a slide or
        // jump begun too early would be over before it. At speed 10 an obstacle at 5 waits and one
        // at 2.9 is acted on.
        if (ahead >= speed * 0.3f) {
            return Action::None;
        }
        // Every lane is blocked: under it when it leaves room for a slide,
        // over it when a jump clears it, else through it (a hit).
        const Sight sight = NearestObstacle(LaneX(lane), 0.0f, 0.0f, look);
        // The stored answers hold only distances, so the obstacle was queried again for its
        // height. With a slide height of 0.8, a bottom at 1.2 is slid under, while a box from 0 to
        // 1.4 is jumped.
        if (sight.bottom >= RunScene().slideHeight + kClearance) {
            return Action::Slide;
        }
        if (sight.top <= kJumpClears) {
            return Action::Jump;
        }
        return Action::None;
    }
    if (r->CanWallRun() && (lane == -1 || lane == 1)) {
        // Not onto a wall with an obstacle close ahead on its line (or
        // still beside the runner).
        const engine::Vector3 wall = r->wallRunState.wallRunOffset;
        // The wall lies beyond the outer lane, mirrored by the lane's sign: with a lane offset of
        // 1.5 and a wall offset of 0.6, lane -1 gives -2.1.
        const float wallX = static_cast<float>(lane) * (offset + wall.x);
        if (NearestObstacle(wallX, wall.y, -1.5f, look).ahead < 0.0f) {
            return lane < 0 ? Action::Left : Action::Right;
        }
    }
    // The notes in the runner's own lane are counted only once a lane beside
    // it is open to drift into (a query fewer most frames; nothing moves
    // while a decision is made, so the count is the same whenever taken).
    int best = lane;
    int most = 0;
    bool counted = false;
    for (int step : {-1, 1}) {
        const int l = lane + step;
        // Both stretches are needed because either can be the longer: at speed 10 `look` is 8, at
        // speed 30 it is 20, against 15 for the notes.
        if (clear(l) && ObstacleAheadOnce(l, -0.5f, kNoteLook) < 0.0f) {
            if (!counted) {
                most = NotesAheadOnce(lane);
                counted = true;
            }
            const int n = NotesAheadOnce(l);
            // Only a strictly higher count moves the runner, so equal lanes cause no swaying. With
            // 3 notes in its own lane and 5 on both sides it goes left, the side tried first.
            if (n > most) {
                most = n;
                best = l;
            }
        }
    }
    if (best != lane) {
        return best < lane ? Action::Left : Action::Right;
    }
    return Action::None;
}

// Decides once per call and keeps the result in m_action until the next call.
void AutoplayInput::Update() { m_action = Decide(); }

// Sets or clears two static factories independently of each other. Passing false resets that
// factory to null, whoever had set it.
void UseAutoplay(bool runner, bool panels)
{
    if (runner) {
        GameState::inputOverride = [](CharacterInputController& r) { return std::make_unique<AutoplayInput>(r); };
    } else {
        GameState::inputOverride = nullptr;
    }
    if (panels) {
        TutorialTrigger::detectorSource = [](TutorialTrigger::Input gesture) {
            return std::make_unique<AutoplayGesture>(gesture);
        };
    } else {
        TutorialTrigger::detectorSource = nullptr;
    }
}

} // namespace Trell
