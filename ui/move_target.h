#pragma once
// Flies an object to a target along an eased path with a random sideways
// bulge, optionally turning it to face its motion, and calls back on arrival.
// Positions are local: the moving object and the target are expected under
// parents with the same space. The target's position is taken once, at Shot.
// The flight counts scaled time.
#include <functional>

#include "core/ease_utility.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"

class MoveTarget : public engine::Component {
public:
    // The object that moves; the component's own transform when unset.
    engine::Handle<engine::Transform> m_BeginTrans;
    engine::Handle<engine::Transform> m_TargetTrans;
    float m_MoveSec = 1.0f;
    QX::ZLUtil::EaseType m_EaseType = QX::ZLUtil::EaseType::easeInQuad;
    bool m_UseRotate = true;

    // Starts a flight. Null transforms keep the configured ones. `sec` below
    // 0 stands for m_MoveSec, and 0 puts the object on the target at once;
    // `curveLength` is the upper limit of the bulge (0 or less: straight).
    // With no target at all, `endFunc` is called at once and nothing moves.
    void Shot(engine::Transform* beginTrans, engine::Transform* targetTrans, float sec, float curveLength,
              QX::ZLUtil::EaseType easeType, std::function<void()> endFunc);

    bool IsShot() const { return m_IsShot; }
    float Rate() const { return m_Rate; }
    engine::Vector3 CurvePos() const { return m_CurvePos; }
    engine::Vector3 TargetPos() const { return m_TargetPos; }

protected:
    void OnCreate() override {}
    void OnStart() override {}
    void OnUpdate() override;

private:
    void Face(engine::Vector3 direction);
    engine::Transform* Moving() { return m_BeginTrans ? m_BeginTrans.Get() : &GetTransform(); }

    std::function<void()> m_EndFunc;
    float m_MoveSpeed = 0.0f;
    bool m_IsShot = false;
    engine::Vector3 m_BeginPos;
    engine::Vector3 m_TargetPos;
    engine::Vector3 m_CurvePos;
    float m_CurveLength = 0.0f;
    float m_Rate = 0.0f;
};
