#pragma once
// Flies an object to a target on an eased path with a random sideways
// bulge, and calls back on arrival. Scaled time. Positions are local: the
// moving object and the target are expected under parents of the same space.
// The target's position is taken once, at Shot.
#include <functional>

#include "core/ease_utility.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class MoveTarget : public engine::Component {
public:
    // The destination (the target transform of the last Shot).
    engine::Handle<engine::SceneObject> m_TargetObject;
    float m_MoveSec = 1.0f;
    QX::ZLUtil::EaseType m_EaseType = QX::ZLUtil::EaseType::easeInQuad;
    bool m_UseRotate = true;
    std::function<void()> m_EndFunc;

    // `sec` below 0 takes m_MoveSec; 0 lands at once. `curveLength` is the
    // largest bulge (0 or less: a straight path).
    void Shot(engine::Transform* beginTrans, engine::Transform* targetTrans, float sec, float curveLength,
              QX::ZLUtil::EaseType easeType, std::function<void()> endFunc);
    bool IsShot() const { return m_IsShot; }
    float Rate() const { return m_Rate; }

protected:
    void OnUpdate() override;

private:
    engine::Transform* Moving();
    void Face(engine::Vector3 direction);

    // The moving object; this object when a Shot names none.
    engine::Handle<engine::SceneObject> m_BeginObject;
    float m_MoveSpeed = 0.0f;
    bool m_IsShot = false;
    engine::Vector3 m_BeginPos;
    engine::Vector3 m_TargetPos;
    engine::Vector3 m_CurvePos;
    float m_CurveLength = 0.0f;
    float m_Rate = 0.0f;
};
