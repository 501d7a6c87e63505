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
constexpr float kNoteLook = 15.0f;
// Room left above a slide and the highest top a plain jump clears (the jump
// rises 1.5 units; the obstacle box starts a little above the feet).
constexpr float kClearance = 0.1f;
constexpr float kJumpClears = 1.5f;
} // namespace

float AutoplayInput::ObstacleAhead(int lane, float from, float to) const
{
    return NearestObstacle(LaneX(lane), 0.0f, from, to).ahead;
}

float AutoplayInput::LaneX(int lane) const
{
    CharacterInputController* r = m_runner.Get();
    return r != nullptr && r->trackManager.Get() != nullptr ? static_cast<float>(lane) * r->trackManager->laneOffset()
                                                            : 0.0f;
}

AutoplayInput::Sight AutoplayInput::NearestObstacle(float x, float feet, float from, float to) const
{
    Sight sight;
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr || !(to > from)) {
        return sight;
    }
    const auto& root = r->GetTransform();
    const Vector3 centre = root.Position() + root.Rotation() * Vector3(x, feet + 0.75f, (from + to) * 0.5f);
    std::array<BoxCollider*, 16> hits{};
    const int n = Physics::OverlapBoxNonAlloc(centre, {kRunnerHalfWidth, 0.7f, (to - from) * 0.5f}, hits,
                                              root.Rotation(), CharacterInputController::LayerMask::Obstacle);
    const float base = (root.Position() + root.Rotation() * Vector3(x, feet, 0.0f)).y;
    for (int i = 0; i < n; ++i) {
        const auto bounds = hits[static_cast<size_t>(i)]->GetBounds();
        const float d = bounds.Min().z - root.Position().z;
        if (sight.ahead < 0.0f || d < sight.ahead) {
            sight.ahead = std::max(d, 0.0f);
            sight.bottom = bounds.Min().y - base;
            sight.top = bounds.Max().y - base;
        }
    }
    return sight;
}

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

int AutoplayInput::NotesAhead(int lane, float to) const
{
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr) {
        return 0;
    }
    const auto& root = r->GetTransform();
    const float x = static_cast<float>(lane) * r->trackManager->laneOffset();
    const Vector3 centre = root.Position() + root.Rotation() * Vector3(x, 0.5f, to * 0.5f);
    std::array<BoxCollider*, 16> hits{};
    const int n = Physics::OverlapBoxNonAlloc(centre, {kRunnerHalfWidth, 1.0f, to * 0.5f}, hits, root.Rotation(),
                                              CharacterInputController::LayerMask::Note);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        auto* pk = hits[static_cast<size_t>(i)]->GetSceneObject().GetComponent<PkNote>();
        count += pk == nullptr ? 1 : (pk->IsLock() ? 0 : pk->Value());
    }
    return count;
}

float AutoplayInput::ObstacleAheadOnce(int lane, float from, float to) const
{
    for (size_t i = 0; i < m_askedCount; ++i) {
        const Asked& a = m_asked[i];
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

AutoplayInput::Action AutoplayInput::Decide() const
{
    m_askedCount = 0;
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
        const Sight sight = NearestObstacle(offset->LocalPosition().x, offset->LocalPosition().y, 0.0f,
                                            speed * 0.6f + 2.0f);
        return sight.ahead >= 0.0f && sight.ahead < speed * 0.3f ? Action::Slide : Action::None;
    }
    if (r->CurrentState() == &r->rollState) {
        // Under a low ceiling the roll goes on through a lane change (a
        // slide would end with the swipe): out of a lane with something
        // low ahead, into one clear of it.
        const engine::Transform* offset = r->CharacterOffset();
        if (offset == nullptr || offset->LocalPosition().x != r->TargetLanePositionX()) {
            return Action::None;
        }
        const int lane = static_cast<int>(std::lround(offset->LocalPosition().x / r->trackManager->laneOffset()));
        const float speed = r->trackManager->speed();
        const float look = speed * 0.6f + 2.0f;
        const float ahead = LowObstacleAhead(lane, 0.0f, look);
        if (ahead < 0.0f || ahead >= speed * 0.3f) {
            return Action::None;
        }
        for (int step : {-1, 1}) {
            const int l = lane + step;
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
    const int lane = static_cast<int>(std::lround(x / offset));
    const float speed = r->trackManager->speed();
    const float look = speed * 0.6f + 2.0f;
    const float ahead = ObstacleAheadOnce(lane, 0.0f, look);
    auto clear = [&](int l) { return l >= -1 && l <= 1 && ObstacleAheadOnce(l, -0.5f, look) < 0.0f; };
    if (ahead >= 0.0f) {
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
        if (ahead >= speed * 0.3f) {
            return Action::None;
        }
        // Every lane is blocked: under it when it leaves room for a slide,
        // over it when a jump clears it, else through it (a hit).
        const Sight sight = NearestObstacle(LaneX(lane), 0.0f, 0.0f, look);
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
        if (clear(l) && ObstacleAheadOnce(l, -0.5f, kNoteLook) < 0.0f) {
            if (!counted) {
                most = NotesAhead(lane, kNoteLook);
                counted = true;
            }
            const int n = NotesAhead(l, kNoteLook);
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

void AutoplayInput::Update() { m_action = Decide(); }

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
