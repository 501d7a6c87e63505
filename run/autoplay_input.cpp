#include "run/autoplay_input.h"

#include <array>
#include <cmath>

#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/note.h"
#include "run/track_manager.h"

using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Physics;

namespace Trell {

namespace {
constexpr float kRunnerHalfWidth = 0.3f;
constexpr float kNoteLook = 15.0f;
} // namespace

float AutoplayInput::ObstacleAhead(int lane, float from, float to) const
{
    CharacterInputController* r = m_runner.Get();
    if (r == nullptr || r->trackManager.Get() == nullptr || !(to > from)) {
        return -1.0f;
    }
    const auto& root = r->GetTransform();
    const float x = static_cast<float>(lane) * r->trackManager->laneOffset();
    const Vector3 centre = root.Position() + root.Rotation() * Vector3(x, 0.75f, (from + to) * 0.5f);
    std::array<BoxCollider*, 16> hits{};
    const int n = Physics::OverlapBoxNonAlloc(centre, {kRunnerHalfWidth, 0.7f, (to - from) * 0.5f}, hits,
                                              root.Rotation(), CharacterInputController::LayerMask::Obstacle);
    float nearest = -1.0f;
    for (int i = 0; i < n; ++i) {
        const float d = hits[static_cast<size_t>(i)]->GetBounds().Min().z - root.Position().z;
        if (nearest < 0.0f || d < nearest) {
            nearest = std::max(d, 0.0f);
        }
    }
    return nearest;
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
    if (r == nullptr || r->trackManager.Get() == nullptr || r->CurrentState() != &r->runState || !r->IsGrounded()) {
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
        return ahead < speed * 0.3f ? Action::Jump : Action::None;
    }
    if (r->CanWallRun() && (lane == -1 || lane == 1)) {
        return lane < 0 ? Action::Left : Action::Right;
    }
    const int here = NotesAhead(lane, kNoteLook);
    int best = lane;
    int most = here;
    for (int step : {-1, 1}) {
        const int l = lane + step;
        if (clear(l) && ObstacleAheadOnce(l, -0.5f, kNoteLook) < 0.0f) {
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
