/*
 * Moves one transform from where it stands at launch to a target position sampled at the same
 * moment. Shot fixes the end points, the speed and a sideways offset; OnUpdate then advances a
 * rate from 0 to 1 and rebuilds the position from those fixed values, so frame errors don't add
 * up. Arrival snaps to the sampled target and hands control to the callback.
 */
#include "ui/move_target.h"

#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"

void MoveTarget::Shot(engine::Transform* beginTrans, engine::Transform* targetTrans, float sec, float curveLength,
                      QX::ZLUtil::EaseType easeType, std::function<void()> endFunc)
{
    if (beginTrans != nullptr) {
        m_BeginTrans = beginTrans;
    } else if (!m_BeginTrans) {
        m_BeginTrans = &GetTransform();
    }
    // With no target from this call or an earlier one, the flight counts as finished, so a caller
    // waiting on the callback isn't left hanging.
    if (targetTrans == nullptr && !m_TargetTrans) {
        if (endFunc) {
            endFunc();
        }
        return;
    }
    if (targetTrans != nullptr) {
        m_TargetTrans = targetTrans;
    }
    if (sec >= 0.0f) {
        m_MoveSec = sec;
    } else {
        sec = m_MoveSec;
    }
    engine::Transform* moving = Moving();
    // Also catches a stored m_MoveSec of 0 or less, which keeps the 1 / sec below finite.
    if (sec <= 0.0f) {
        m_IsShot = false;
        moving->SetLocalPosition(m_TargetTrans->LocalPosition());
        if (endFunc) {
            endFunc();
        }
        return;
    }
    m_EaseType = easeType;
    m_MoveSpeed = 1.0f / sec;
    m_BeginPos = moving->LocalPosition();
    m_TargetPos = m_TargetTrans->LocalPosition();
    const engine::Vector3 way = m_TargetPos - m_BeginPos;
    Face(way);
    if (curveLength > 0.0f) {
        m_CurveLength = curveLength;
        const float length = os::Random::Range(0.0f, curveLength);
        const float angle = (os::Random::Range(0, 2) == 0 ? -90.0f : 90.0f) * 0.017453292f;
        const float magnitude = way.Magnitude();
        // A zero-length way has no sideways direction; the zero unit avoids a division by zero and
        // gives no bulge.
        const engine::Vector3 unit = magnitude > 0.0f ? way / magnitude : engine::Vector3::Zero();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Turns the unit way by the angle in the xy plane: way (10, 0, 0), 90 degrees and length 3
        // give an offset of (0, 3, 0).
        m_CurvePos = engine::Vector3{unit.x * c - unit.y * s, unit.x * s + unit.y * c, unit.z} * length;
    } else {
        m_CurvePos = engine::Vector3::Zero();
    }
    m_Rate = 0.0f;
    m_EndFunc = std::move(endFunc);
    m_IsShot = true;
}

void MoveTarget::OnUpdate()
{
    if (!m_IsShot) {
        return;
    }
    engine::Transform* moving = Moving();
    m_Rate += engine::Time::DeltaTime() * m_MoveSpeed;
    if (m_Rate >= 1.0f) {
        m_Rate = 1.0f;
        // Cleared before the callback, so a Shot made inside it stays active.
        m_IsShot = false;
        moving->SetLocalPosition(m_TargetPos);
        if (m_EndFunc) {
            // The callback may start the next flight; keep ours out of its way.
            auto endFunc = std::move(m_EndFunc);
            m_EndFunc = nullptr;
            endFunc();
        }
        return;
    }
    const engine::Vector3 old = moving->LocalPosition();
    const float e = QX::ZLUtil::EaseUtility::Ease(0.0f, 1.0f, m_Rate, m_EaseType);
    // Half a sine wave over the eased progress: 0 at the start, 1 at e = 0.5 and back to 0 at the
    // end, so the bulge never shifts the end points.
    const float s = std::sin(e * 180.0f * 0.017453292f);
    const engine::Vector3 now = m_BeginPos + (m_TargetPos - m_BeginPos) * engine::Clamp01(e) +
        m_CurvePos * engine::Clamp01(s);
    moving->SetLocalPosition(now);
    Face(now - old);
}

void MoveTarget::Face(engine::Vector3 direction)
{
    if (m_UseRotate) {
        // A direction of (0, 1) gives 90 degrees, and a zero direction gives 0.
        Moving()->SetLocalEulerAngles({0.0f, 0.0f, std::atan2(direction.y, direction.x) * 57.29578f});
    }
}
