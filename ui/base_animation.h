#pragma once
// Value swings: a component that moves one value (a group's opacity, a
// uniform scale) back and forth between m_ValueMin and m_ValueMax, frame by
// frame on scaled time, until it is stopped, disabled or destroyed. Stopping
// leaves the value at the bound of the current direction.
//
// With m_isBias the speed factor is m_Bias + |1 - next / range| (the value is
// not shifted by the minimum first): with a minimum of 0 an upward sweep
// slows into the maximum and a downward one speeds towards the minimum.
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"

class BaseAnimation : public engine::Component {
public:
    enum class Fade {
        IN = 1,
        OUT = -1
    };

    // Seconds for one sweep from minimum to maximum (or back) without bias.
    float m_ChangeDuration = 1.0f;
    float m_Bias = 0.1f;
    bool m_isBias = false;
    float m_ValueMin = 0.0f;
    float m_ValueMax = 1.0f;
    Fade m_Fade = Fade::IN;

    virtual float GetAnimationValue() const = 0;
    virtual void SetAnimationValue(float value) = 0;

    bool IsAnimating() const { return m_CRAnimation.IsRunning(); }
    float StartValue() const { return m_StartValue; }

protected:
    // Starts (or restarts) the swing from the current value.
    void StartAnimation();
    // Ends the swing; the value goes to the bound of the current direction.
    void StopAnimation();

    void OnEnable() override {}
    void OnDisable() override { StopAnimation(); }
    void OnDestroy() override { StopAnimation(); }

private:
    float MinOrMax() const { return m_Fade == Fade::IN ? m_ValueMax : m_ValueMin; }
    engine::Task<void> StartAnimationRoutine();

    engine::RoutineHandle m_CRAnimation;
    float m_StartValue = 0.0f;
};

// Swings a canvas group's opacity (0 to 1).
class AlphaAnimation : public BaseAnimation {
public:
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;

    float GetAnimationValue() const override { return m_CanvasGroup ? m_CanvasGroup->Alpha() : 0.0f; }
    void SetAnimationValue(float value) override
    {
        if (m_CanvasGroup) {
            m_CanvasGroup->SetAlpha(value);
        }
    }
};

// Swings a uniform local scale; reading answers the x component.
class ScaleAnimation : public BaseAnimation {
public:
    engine::Handle<engine::Transform> m_Scale;

    float GetAnimationValue() const override { return m_Scale ? m_Scale->LocalScale().x : 0.0f; }
    void SetAnimationValue(float value) override
    {
        if (m_Scale) {
            m_Scale->SetLocalScale({value, value, value});
        }
    }
};
