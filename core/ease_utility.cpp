/*
 * Computes eased values by mapping an EaseType to a plain function pointer and calling it with
 * start, end and progress. The vector and colour overloads fetch that pointer once and apply it to
 * each component, while the byte colour goes through EaseByte so that overshoot can be clamped.
 * The curves share one form: take the distance c = end - start, compute a shape that runs from
 * about 0 to about 1, and add c times that shape to start. Since c may be negative, falling ranges
 * need no separate case. There is no mutable state; the table and constants are fixed.
 */
#include "core/ease_utility.h"

#include <cmath>

namespace QX::ZLUtil {

namespace {

constexpr float kPi = engine::kPi;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Back curves: the overshoot factor, and its in-out form (1.70158 x 1.525).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;

// Elastic curves: period and the phase shift that makes the swing start at
// zero (period / 4, as the amplitude equals the distance).
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = kElasticPeriod / 4.0f;

// Equals 2.75 squared, so the first bounce parabola, 7.5625 * value * value, reaches exactly 1 at
// value = 1 / 2.75, where easeOutBounce changes pieces.
constexpr float kBounce = 7.5625f;

// The decaying sine shared by the elastic curves: 2^(exponent) times the
// sine of the phase (value - shift) over the elastic period.
float ElasticSwing(float exponent, float value)
{
    // At value 0 the shift puts the phase at minus a quarter turn, so the sine is -1. With
    // exponent 0 the swing is then -1, which cancels the full distance in easeOutElastic and makes
    // it begin at start.
    return std::exp2(exponent) * std::sin((value - kElasticShift) * kTwoPi / kElasticPeriod);
}

// Joins a growing swing and a dying one, each covering half the distance. The decay is the size of
// the exponent at the two ends: 10 shrinks the swing to 1/1024 there, 20 to about one millionth.
// At the midpoint v is 0 and the swing is -1, so both branches give start + c / 2 and the curve
// has no jump.
float InOutElastic(float start, float end, float value, float decay)
{
    const float c = end - start;
    if (value == 0.0f) {
        return start;
    }
    const float u = value * 2.0f;
    // Doubling a float is exact, so this holds only for value == 1. Without the two end cases a
    // small remainder of the swing would keep the curve off start and end.
    if (u == 2.0f) {
        return start + c;
    }
    const float v = u - 1.0f;
    if (u < 1.0f) {
        return start - c * 0.5f * ElasticSwing(decay * v, v);
    }
    return start + c + c * 0.5f * ElasticSwing(-decay * v, v);
}

} // namespace

// The order must follow the EaseType values, because GetEaseFunction indexes by them; index 22,
// for example, has to be spring. Adding a curve means changing the enumeration, EASE_TYPE_COUNT
// and this list together: an initializer that is too short still compiles and leaves null pointers
// at the end.
const std::array<EaseUtility::EaseFunction, EASE_TYPE_COUNT> EaseUtility::m_funcList = {
    &EaseUtility::easeInQuad,     &EaseUtility::easeOutQuad,      &EaseUtility::easeInOutQuad,
    &EaseUtility::easeInCubic,    &EaseUtility::easeOutCubic,     &EaseUtility::easeInOutCubic,
    &EaseUtility::easeInQuart,    &EaseUtility::easeOutQuart,     &EaseUtility::easeInOutQuart,
    &EaseUtility::easeInQuint,    &EaseUtility::easeOutQuint,     &EaseUtility::easeInOutQuint,
    &EaseUtility::easeInSine,     &EaseUtility::easeOutSine,      &EaseUtility::easeInOutSine,
    &EaseUtility::easeInExpo,     &EaseUtility::easeOutExpo,      &EaseUtility::easeInOutExpo,
    &EaseUtility::easeInCirc,     &EaseUtility::easeOutCirc,      &EaseUtility::easeInOutCirc,
    &EaseUtility::linear,         &EaseUtility::spring,           &EaseUtility::easeInBounce,
    &EaseUtility::easeOutBounce,  &EaseUtility::easeInOutBounce,  &EaseUtility::easeInBack,
    &EaseUtility::easeOutBack,    &EaseUtility::easeInOutBack,    &EaseUtility::easeInElastic,
    &EaseUtility::easeOutElastic, &EaseUtility::easeInOutElastic, &EaseUtility::easeInOutElasticHalf,
};

// ---------------------------------------------------------------------------
// Dispatch and the component overloads
// ---------------------------------------------------------------------------

EaseUtility::EaseFunction EaseUtility::GetEaseFunction(EaseType type)
{
    // EaseType has int as its fixed underlying type, so a cast from any int is well defined and
    // both negative and too large values can be caught here before indexing.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= EASE_TYPE_COUNT) {
        return &EaseUtility::linear;
    }
    return m_funcList[static_cast<std::size_t>(index)];
}

float EaseUtility::Ease(float start, float end, float t, EaseType type) { return GetEaseFunction(type)(start, end, t); }

engine::Vector2 EaseUtility::Ease(engine::Vector2 start, engine::Vector2 end, float t, EaseType type)
{
    // Looked up once, so both components are certain to use the same curve.
    const EaseFunction f = GetEaseFunction(type);
    return {f(start.x, end.x, t), f(start.y, end.y, t)};
}

engine::Vector3 EaseUtility::Ease(engine::Vector3 start, engine::Vector3 end, float t, EaseType type)
{
    const EaseFunction f = GetEaseFunction(type);
    return {f(start.x, end.x, t), f(start.y, end.y, t), f(start.z, end.z, t)};
}

engine::Vector4 EaseUtility::Ease(engine::Vector4 start, engine::Vector4 end, float t, EaseType type)
{
    const EaseFunction f = GetEaseFunction(type);
    return {f(start.x, end.x, t), f(start.y, end.y, t), f(start.z, end.z, t), f(start.w, end.w, t)};
}

engine::Color EaseUtility::Ease(engine::Color start, engine::Color end, float t, EaseType type)
{
    const EaseFunction f = GetEaseFunction(type);
    return {f(start.r, end.r, t), f(start.g, end.g, t), f(start.b, end.b, t), f(start.a, end.a, t)};
}

engine::Color32 EaseUtility::Ease(engine::Color32 start, engine::Color32 end, float t, EaseType type)
{
    // Passes the type on instead of a function pointer, so the table lookup is repeated for each
    // channel inside EaseByte.
    return {EaseByte(start.r, end.r, t, type), EaseByte(start.g, end.g, t, type), EaseByte(start.b, end.b, t, type),
            EaseByte(start.a, end.a, t, type)};
}

uint8_t EaseUtility::EaseByte(uint8_t start, uint8_t end, float t, EaseType type)
{
    const float v = Ease(static_cast<float>(start), static_cast<float>(end), t, type);
    // Overshooting curves leave [0, 255]; converting such a float to a byte
    // is undefined, so clamp first. The negated test also sends NaN to 0.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 255.0f) {
        return 255;
    }
    // The value is now strictly between 0 and 255, so the conversion is defined. It drops the
    // fraction: linear from 0 to 255 at 0.5 gives 127.5, stored as 127.
    return static_cast<uint8_t>(v);
}

// ---------------------------------------------------------------------------
// Polynomial curves
// ---------------------------------------------------------------------------

float EaseUtility::easeInQuad(float start, float end, float value)
{
    const float c = end - start;
    return start + c * value * value;
}

float EaseUtility::easeOutQuad(float start, float end, float value)
{
    const float c = end - start;
    // The same as 1 - (1 - value)^2 times the distance: at 0.5 the shape is -0.5 * -1.5 = 0.75.
    return start - c * value * (value - 2.0f);
}

float EaseUtility::easeInOutQuad(float start, float end, float value)
{
    const float c = end - start;
    // The in-out curves stretch the progress to 0..2. Below 1 they run the in shape over half the
    // distance, and from 1 on the out shape over the other half.
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * u * u;
    }
    // At u = 1 the bracket is -1, giving start + c / 2 where the first branch ends; at u = 2 it is
    // -2, giving the full distance.
    return start - c * 0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

float EaseUtility::easeInCubic(float start, float end, float value)
{
    const float c = end - start;
    return start + c * value * value * value;
}

float EaseUtility::easeOutCubic(float start, float end, float value)
{
    const float c = end - start;
    // Moves the progress to -1..0, so the power fades to 0 at the end. At value 0.5 the shape is
    // -0.125 + 1 = 0.875.
    const float v = value - 1.0f;
    return start + c * (v * v * v + 1.0f);
}

float EaseUtility::easeInOutCubic(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * u * u * u;
    }
    const float v = u - 2.0f;
    // The cube runs from -1 to 0, so the sum runs from 1 to 2 and, halved, covers the second half
    // of the distance.
    return start + c * 0.5f * (v * v * v + 2.0f);
}

float EaseUtility::easeInQuart(float start, float end, float value)
{
    const float c = end - start;
    return start + c * value * value * value * value;
}

float EaseUtility::easeOutQuart(float start, float end, float value)
{
    const float c = end - start;
    const float v = value - 1.0f;
    // An even power loses the sign of v, so the term is subtracted here, unlike in the cubic and
    // quintic forms: at 0.5 the shape is 1 - 0.0625 = 0.9375.
    return start - c * (v * v * v * v - 1.0f);
}

float EaseUtility::easeInOutQuart(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * u * u * u * u;
    }
    const float v = u - 2.0f;
    // The bracket goes from -1 at the midpoint to -2 at the end; the leading minus turns that into
    // half and then the whole distance.
    return start - c * 0.5f * (v * v * v * v - 2.0f);
}

float EaseUtility::easeInQuint(float start, float end, float value)
{
    const float c = end - start;
    return start + c * value * value * value * value * value;
}

float EaseUtility::easeOutQuint(float start, float end, float value)
{
    const float c = end - start;
    const float v = value - 1.0f;
    // The odd power keeps its sign, as in the cubic: at 0.5 the shape is 1 - 1/32 = 0.96875.
    return start + c * (v * v * v * v * v + 1.0f);
}

float EaseUtility::easeInOutQuint(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * u * u * u * u * u;
    }
    const float v = u - 2.0f;
    return start + c * 0.5f * (v * v * v * v * v + 2.0f);
}

// ---------------------------------------------------------------------------
// Sine, exponential and circular curves
// ---------------------------------------------------------------------------

float EaseUtility::easeInSine(float start, float end, float value)
{
    const float c = end - start;
    // The cosine falls from 1 to 0 over a quarter turn, so the remaining distance shrinks slowly
    // at first; at 0.5 about 0.293 of it is covered.
    return start + c - c * std::cos(value * kHalfPi);
}

float EaseUtility::easeOutSine(float start, float end, float value)
{
    const float c = end - start;
    return start + c * std::sin(value * kHalfPi);
}

float EaseUtility::easeInOutSine(float start, float end, float value)
{
    const float c = end - start;
    // Over a half turn the cosine goes from 1 to -1, so the bracket goes from 0 to -2 and the
    // shape from 0 to 1.
    return start - c * 0.5f * (std::cos(kPi * value) - 1.0f);
}

float EaseUtility::easeInExpo(float start, float end, float value)
{
    const float c = end - start;
    // The shape doubles with every tenth of progress: 1/32 at 0.5, 1/2 at 0.9 and 1 at the end.
    return start + c * std::exp2(10.0f * (value - 1.0f));
}

float EaseUtility::easeOutExpo(float start, float end, float value)
{
    const float c = end - start;
    return start + c * (1.0f - std::exp2(-10.0f * value));
}

float EaseUtility::easeInOutExpo(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * std::exp2(10.0f * (u - 1.0f));
    }
    // At u = 1 the power is 1 and the bracket 1, so this branch starts at the midpoint that the
    // first one approaches.
    return start + c * 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

float EaseUtility::easeInCirc(float start, float end, float value)
{
    const float c = end - start;
    // Follows a quarter circle: at 0.6 the root is 0.8 and the shape 0.2. The root turns to NaN
    // once the magnitude of value exceeds 1.
    return start - c * (std::sqrt(1.0f - value * value) - 1.0f);
}

float EaseUtility::easeOutCirc(float start, float end, float value)
{
    const float c = end - start;
    const float v = value - 1.0f;
    return start + c * std::sqrt(1.0f - v * v);
}

float EaseUtility::easeInOutCirc(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start - c * 0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    }
    const float v = u - 2.0f;
    // At the midpoint v is -1 and the root 0, leaving half the distance; at the end v is 0 and the
    // bracket is 2.
    return start + c * 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

// ---------------------------------------------------------------------------
// Linear and spring
// ---------------------------------------------------------------------------

float EaseUtility::linear(float start, float end, float value)
{
    // The clamp makes the fallback for unknown types hold at the end value when the progress runs
    // past 1.
    return start + (end - start) * engine::Clamp01(value);
}

float EaseUtility::spring(float start, float end, float value)
{
    const float c = end - start;
    const float t = engine::Clamp01(value);
    const float rest = 1.0f - t;
    // The clamp above is needed here, since a negative rest raised to 2.2 would be NaN. The sine
    // speeds up as t grows while the power of rest damps it; at t = 1 rest is 0, so the wobble
    // vanishes and the result is the end value.
    const float wobble = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(rest, 2.2f);
    return start + c * (1.0f + 1.2f * rest) * (t + wobble);
}

// ---------------------------------------------------------------------------
// Bounce
// ---------------------------------------------------------------------------

float EaseUtility::easeOutBounce(float start, float end, float value)
{
    const float c = end - start;
    float shape = 0.0f;
    // Four parabolas of equal steepness. The shape touches 1 at 1/2.75, 2/2.75, 2.5/2.75 and 1;
    // between these contacts it falls back to 0.75, 0.9375 and 0.984375. The offsets make
    // neighbouring pieces meet at 1, so they must be changed together.
    if (value < 1.0f / 2.75f) {
        shape = kBounce * value * value;
    } else if (value < 2.0f / 2.75f) {
        const float v = value - 1.5f / 2.75f;
        shape = kBounce * v * v + 0.75f;
    } else if (value < 2.5f / 2.75f) {
        const float v = value - 2.25f / 2.75f;
        shape = kBounce * v * v + 0.9375f;
    } else {
        const float v = value - 2.625f / 2.75f;
        shape = kBounce * v * v + 0.984375f;
    }
    return start + c * shape;
}

float EaseUtility::easeInBounce(float start, float end, float value)
{
    const float c = end - start;
    // The out curve run backwards and subtracted from the full distance. Passing 0 as its start
    // yields a bare offset, so start is added only once.
    return start + c - easeOutBounce(0.0f, c, 1.0f - value);
}

float EaseUtility::easeInOutBounce(float start, float end, float value)
{
    const float c = end - start;
    // Each half replays a full bounce curve at double speed and half height; both give start + c /
    // 2 at 0.5.
    if (value < 0.5f) {
        return start + easeInBounce(0.0f, c, value * 2.0f) * 0.5f;
    }
    return start + c * 0.5f + easeOutBounce(0.0f, c, value * 2.0f - 1.0f) * 0.5f;
}

// ---------------------------------------------------------------------------
// Back
// ---------------------------------------------------------------------------

float EaseUtility::easeInBack(float start, float end, float value)
{
    const float c = end - start;
    // The last factor is negative until value passes about 0.63, so the curve first backs away
    // from start: at 0.5 the shape is about -0.088.
    return start + c * value * value * ((kBack + 1.0f) * value - kBack);
}

float EaseUtility::easeOutBack(float start, float end, float value)
{
    const float c = end - start;
    const float v = value - 1.0f;
    // Mirror of the in curve: at 0.5 the shape is about 1.088, already past the end, and at value
    // 1 v is 0, which leaves exactly the distance.
    return start + c * (v * v * ((kBack + 1.0f) * v + kBack) + 1.0f);
}

float EaseUtility::easeInOutBack(float start, float end, float value)
{
    const float c = end - start;
    const float u = value * 2.0f;
    if (u < 1.0f) {
        return start + c * 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
    }
    const float v = u - 2.0f;
    // At v = -1 the product is -1 and the bracket 1, so the branches meet halfway for any
    // overshoot factor.
    return start + c * 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
}

// ---------------------------------------------------------------------------
// Elastic
// ---------------------------------------------------------------------------

float EaseUtility::easeInElastic(float start, float end, float value)
{
    const float c = end - start;
    // Exact comparison is intended: the formula alone would miss start by about 1/2048 of the
    // distance at 0.
    if (value == 0.0f) {
        return start;
    }
    if (value == 1.0f) {
        return start + c;
    }
    const float v = value - 1.0f;
    return start - c * ElasticSwing(10.0f * v, v);
}

float EaseUtility::easeOutElastic(float start, float end, float value)
{
    const float c = end - start;
    if (value == 0.0f) {
        return start;
    }
    // Here the far end needs the case: at 1 the swing has decayed only to 1/1024, and the formula
    // would land about 1/2048 of the distance past the end.
    if (value == 1.0f) {
        return start + c;
    }
    return start + c + c * ElasticSwing(-10.0f * value, value);
}

float EaseUtility::easeInOutElastic(float start, float end, float value)
{
    return InOutElastic(start, end, value, 10.0f);
}

float EaseUtility::easeInOutElasticHalf(float start, float end, float value)
{
    return InOutElastic(start, end, value, 20.0f);
}

// ---------------------------------------------------------------------------
// Outside the table
// ---------------------------------------------------------------------------

float EaseUtility::punch(float amplitude, float value)
{
    // The case for 1 matters because the sine is not at a zero crossing there; a small part of the
    // amplitude would remain. No phase shift is applied, so the shake starts from 0 by itself.
    if (value == 0.0f || value == 1.0f) {
        return 0.0f;
    }
    return amplitude * std::exp2(-10.0f * value) * std::sin(value * kTwoPi / kElasticPeriod);
}

float EaseUtility::clerp(float start, float end, float value)
{
    const float d = end - start;
    // More than half a turn backwards, so going forwards through 360 is shorter: from 350 to 10, d
    // is -340 and the step is 20 degrees.
    if (d < -180.0f) {
        return start + (360.0f + d) * value;
    }
    if (d > 180.0f) {
        // The opposite case: from 10 to 350, d is 340 and the angle moves back by 20, reaching
        // -10. Only one turn is corrected, so the arc is the shorter one while the angles differ
        // by at most 540 degrees. A difference of exactly 180 takes the direct path below.
        return start - (360.0f - d) * value;
    }
    return start + d * value;
}

} // namespace QX::ZLUtil
