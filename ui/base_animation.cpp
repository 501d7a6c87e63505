#include "ui/base_animation.h"

#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/time.h"

void BaseAnimation::StartAnimation()
{
    m_StartValue = GetAnimationValue();
    if (m_CRAnimation.IsRunning()) {
        StopAnimation();
    }
    m_CRAnimation = StartRoutine(StartAnimationRoutine());
}

void BaseAnimation::StopAnimation()
{
    StopRoutine(m_CRAnimation);
    SetAnimationValue(MinOrMax());
}

engine::Task<void> BaseAnimation::StartAnimationRoutine()
{
    if (m_ChangeDuration == 0.0f) {
        StopAnimation();
        co_return;
    }
    float speed = static_cast<float>(static_cast<int>(m_Fade)) / m_ChangeDuration;
    float v = GetAnimationValue();
    for (;;) {
        const float dt = engine::Time::DeltaTime();
        const float range = m_ValueMax - m_ValueMin;
        float step = speed * dt * range;
        if (m_isBias && range != 0.0f) {
            step *= m_Bias + std::fabs(1.0f - (v + speed * dt * range) / range);
        }
        v = engine::Clamp(v + step, m_ValueMin, m_ValueMax);
        SetAnimationValue(v);
        if (v <= m_ValueMin || v >= m_ValueMax) {
            m_Fade = m_Fade == Fade::IN ? Fade::OUT : Fade::IN;
            speed = -speed;
        }
        co_await engine::NextFrame();
    }
}
