#include "ui/move_target.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/os/random.h"

engine::Transform* MoveTarget::Moving()
{
    // The moving object is held through its scene object, which reads as
    // null once destroyed.
    return m_BeginObject ? &m_BeginObject->GetTransform() : nullptr;
}

void MoveTarget::Face(engine::Vector3 d)
{
    if (m_UseRotate && Moving() != nullptr) {
        Moving()->SetLocalEulerAngles({0.0f, 0.0f, std::atan2(d.y, d.x) * 57.29578f});
    }
}

void MoveTarget::Shot(engine::Transform* beginTrans, engine::Transform* targetTrans, float sec, float curveLength,
                      QX::ZLUtil::EaseType easeType, std::function<void()> endFunc)
{
    if (beginTrans != nullptr) {
        m_BeginObject = &beginTrans->GetSceneObject();
    } else if (!m_BeginObject) {
        m_BeginObject = &GetSceneObject();
    }
    if (targetTrans == nullptr && !m_TargetObject) {
        if (endFunc) {
            endFunc();
        }
        return;
    }
    if (targetTrans != nullptr) {
        m_TargetObject = &targetTrans->GetSceneObject();
    }
    if (sec >= 0.0f) {
        m_MoveSec = sec;
    } else {
        sec = m_MoveSec;
    }
    engine::Transform& target = m_TargetObject->GetTransform();
    engine::Transform* moving = Moving();
    if (sec <= 0.0f) {
        moving->SetLocalPosition(target.LocalPosition());
        if (endFunc) {
            endFunc();
        }
        return;
    }
    m_EaseType = easeType;
    m_MoveSpeed = 1.0f / sec;
    m_BeginPos = moving->LocalPosition();
    m_TargetPos = target.LocalPosition();
    const engine::Vector3 d = m_TargetPos - m_BeginPos;
    Face(d);
    if (curveLength > 0.0f) {
        m_CurveLength = curveLength;
        const float length = os::Random::Range(0.0f, curveLength);
        const float angle = os::Random::Range(0, 2) == 0 ? -90.0f : 90.0f;
        const float norm = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        engine::Vector3 unit = norm > 0.0f ? engine::Vector3{d.x / norm, d.y / norm, d.z / norm} : engine::Vector3{};
        const float c = std::cos(angle * 0.017453292f);
        const float s = std::sin(angle * 0.017453292f);
        m_CurvePos = {(unit.x * c - unit.y * s) * length, (unit.x * s + unit.y * c) * length, unit.z * length};
    } else {
        m_CurvePos = {};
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
    if (moving == nullptr) {
        m_IsShot = false;
        return;
    }
    m_Rate += engine::Time::DeltaTime() * m_MoveSpeed;
    if (m_Rate >= 1.0f) {
        m_Rate = 1.0f;
        m_IsShot = false;
        moving->SetLocalPosition(m_TargetPos);
        if (m_EndFunc) {
            auto end = m_EndFunc;
            end();
        }
        return;
    }
    const engine::Vector3 old = moving->LocalPosition();
    const float e = QX::ZLUtil::EaseUtility::Ease(0.0f, 1.0f, m_Rate, m_EaseType);
    const float s = std::sin(e * 180.0f * 0.017453292f);
    const float straight = std::clamp(e, 0.0f, 1.0f);
    const float bulge = std::clamp(s, 0.0f, 1.0f);
    const engine::Vector3 now = m_BeginPos + (m_TargetPos - m_BeginPos) * straight + m_CurvePos * bulge;
    moving->SetLocalPosition(now);
    Face(now - old);
}
