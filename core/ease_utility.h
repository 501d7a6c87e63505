#pragma once
// Easing curves. A caller names a curve by an EaseType and asks for the value
// between a start and an end at a progress t (0 = start, 1 = end).
//
// Every curve takes (start, end, value) with value the progress. Only
// `linear` and `spring` clamp the progress to [0, 1]; the others continue
// their formula outside it (and the circular curves give NaN there). The
// exponential curves have no special case at their ends, so they miss start
// and end by 1/1024 (in, out) or 1/2048 (in-out) of the distance.
#include <array>
#include <cstdint>

#include "platform/engine/math.h"

namespace QX::ZLUtil {

// The value is also the curve's index in the curve table.
enum class EaseType : int {
    easeInQuad = 0,
    easeOutQuad = 1,
    easeInOutQuad = 2,
    easeInCubic = 3,
    easeOutCubic = 4,
    easeInOutCubic = 5,
    easeInQuart = 6,
    easeOutQuart = 7,
    easeInOutQuart = 8,
    easeInQuint = 9,
    easeOutQuint = 10,
    easeInOutQuint = 11,
    easeInSine = 12,
    easeOutSine = 13,
    easeInOutSine = 14,
    easeInExpo = 15,
    easeOutExpo = 16,
    easeInOutExpo = 17,
    easeInCirc = 18,
    easeOutCirc = 19,
    easeInOutCirc = 20,
    linear = 21,
    spring = 22,
    easeInBounce = 23,
    easeOutBounce = 24,
    easeInOutBounce = 25,
    easeInBack = 26,
    easeOutBack = 27,
    easeInOutBack = 28,
    easeInElastic = 29,
    easeOutElastic = 30,
    easeInOutElastic = 31,
    easeInOutElasticHalf = 32,
};

// Number of EaseType values (they run 0 to EASE_TYPE_COUNT - 1).
inline constexpr int EASE_TYPE_COUNT = 33;

// Stateless: every function may be called from any thread.
class EaseUtility {
public:
    using EaseFunction = float (*)(float start, float end, float value);

    // The curve `type` from start to end at progress t. A type outside the
    // enumeration is a caller error and eases linearly, so an animation
    // driven by a bad type still reaches its end.
    static float Ease(float start, float end, float t, EaseType type);
    // Each component eased with the same t and curve.
    static engine::Vector2 Ease(engine::Vector2 start, engine::Vector2 end, float t, EaseType type);
    static engine::Vector3 Ease(engine::Vector3 start, engine::Vector3 end, float t, EaseType type);
    static engine::Vector4 Ease(engine::Vector4 start, engine::Vector4 end, float t, EaseType type);
    static engine::Color Ease(engine::Color start, engine::Color end, float t, EaseType type);
    // Each byte component eased on its 0-255 scale, clamped to [0, 255] (the
    // back, elastic and spring curves overshoot) and truncated toward zero.
    // A NaN component (circular curves outside [0, 1]) becomes 0.
    static engine::Color32 Ease(engine::Color32 start, engine::Color32 end, float t, EaseType type);

    // The curve function of `type`; linear for a type outside the enumeration.
    static EaseFunction GetEaseFunction(EaseType type);

    static float easeInQuad(float start, float end, float value);
    static float easeOutQuad(float start, float end, float value);
    static float easeInOutQuad(float start, float end, float value);
    static float easeInCubic(float start, float end, float value);
    static float easeOutCubic(float start, float end, float value);
    static float easeInOutCubic(float start, float end, float value);
    static float easeInQuart(float start, float end, float value);
    static float easeOutQuart(float start, float end, float value);
    static float easeInOutQuart(float start, float end, float value);
    static float easeInQuint(float start, float end, float value);
    static float easeOutQuint(float start, float end, float value);
    static float easeInOutQuint(float start, float end, float value);
    static float easeInSine(float start, float end, float value);
    static float easeOutSine(float start, float end, float value);
    static float easeInOutSine(float start, float end, float value);
    // Misses start by (end - start) / 1024 at value 0.
    static float easeInExpo(float start, float end, float value);
    // Misses end by (end - start) / 1024 at value 1.
    static float easeOutExpo(float start, float end, float value);
    // Misses start and end by (end - start) / 2048.
    static float easeInOutExpo(float start, float end, float value);
    static float easeInCirc(float start, float end, float value);
    static float easeOutCirc(float start, float end, float value);
    static float easeInOutCirc(float start, float end, float value);
    // Progress clamped to [0, 1].
    static float linear(float start, float end, float value);
    // Progress clamped to [0, 1]; overshoots the end and settles on it at 1.
    static float spring(float start, float end, float value);
    static float easeInBounce(float start, float end, float value);
    static float easeOutBounce(float start, float end, float value);
    static float easeInOutBounce(float start, float end, float value);
    static float easeInBack(float start, float end, float value);
    // Peaks about 10% of the distance beyond the end before settling.
    static float easeOutBack(float start, float end, float value);
    static float easeInOutBack(float start, float end, float value);
    // Elastic curves: period 0.3, amplitude the distance; exact at 0 and 1.
    static float easeInElastic(float start, float end, float value);
    static float easeOutElastic(float start, float end, float value);
    static float easeInOutElastic(float start, float end, float value);
    // As easeInOutElastic, with the swing dying out twice as fast.
    static float easeInOutElasticHalf(float start, float end, float value);

    // A decaying shake of the given amplitude: 0 at value 0 and 1.
    static float punch(float amplitude, float value);
    // An angle in degrees from start to end along the shorter arc. The result
    // is not wrapped into [0, 360): clerp(350, 10, 0.5) is 360.
    static float clerp(float start, float end, float value);

private:
    // The curve of each EaseType, indexed by its value.
    static const std::array<EaseFunction, EASE_TYPE_COUNT> m_funcList;

    static uint8_t EaseByte(uint8_t start, uint8_t end, float t, EaseType type);
};

} // namespace QX::ZLUtil
