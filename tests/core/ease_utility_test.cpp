/*
 * Checks the easing functions by comparing them with known numbers and with each other. One table
 * ties an enum value to a function pointer and three reference results, and the curve tests loop
 * over it, calling the function directly or through the enum dispatch. Later tests pin what a
 * table of midpoints can't show: exact landings at the ends, behaviour outside [0, 1], overshoot
 * and unknown enum values. The last groups cover the shake and angle helpers and the vector and
 * colour overloads, whose expected values come from the scalar curves or are written out by hand.
 * The tests share only constant data, so they can run in any order.
 */
#include "core/ease_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using QX::ZLUtil::EASE_TYPE_COUNT;
using QX::ZLUtil::EaseType;
using QX::ZLUtil::EaseUtility;

// ---------------------------------------------------------------------------
// The curves against reference values
// ---------------------------------------------------------------------------

// Reference values of each curve from 0 to 1 at t = 0.2, 0.5 and 0.7,
// evaluated independently in double precision from the curves' formulas.
struct CurveCase {
    // Must equal the row's index in kCurves; TableCoversEveryTypeInOrder enforces this.
    EaseType type;
    // Called as (start, end, t), with the end value as second argument and not the distance to it.
    EaseUtility::EaseFunction named;
    // at[i] belongs to kProbeT[i]. The rows give double literals, which may narrow to float inside
    // braces only because they are constants within float's range.
    float at[3];
};

// 0.2 and 0.7 lie on either side of the midpoint, so both halves of the in-out curves are sampled.
// The length 3 is repeated in CurveCase::at and in the loops below, so all of them change
// together.
constexpr float kProbeT[3] = {0.2f, 0.5f, 0.7f};

// Rows follow the numeric order of EaseType, and a new curve needs its row at the matching place.
// To check a row by hand: easeOutQuad at 0.2 is 1 - 0.8 * 0.8 = 0.36, and easeInExpo at 0.2 is
// 2^(10 * (0.2 - 1)) = 2^-8 = 0.00390625. Values below 0 or above 1 are genuine overshoot of the
// back, elastic and spring curves.
const CurveCase kCurves[] = {
    {EaseType::easeInQuad, &EaseUtility::easeInQuad, {0.04, 0.25, 0.49}},
    {EaseType::easeOutQuad, &EaseUtility::easeOutQuad, {0.36, 0.75, 0.91}},
    {EaseType::easeInOutQuad, &EaseUtility::easeInOutQuad, {0.08, 0.5, 0.82}},
    {EaseType::easeInCubic, &EaseUtility::easeInCubic, {0.008, 0.125, 0.343}},
    {EaseType::easeOutCubic, &EaseUtility::easeOutCubic, {0.488, 0.875, 0.973}},
    {EaseType::easeInOutCubic, &EaseUtility::easeInOutCubic, {0.032, 0.5, 0.892}},
    {EaseType::easeInQuart, &EaseUtility::easeInQuart, {0.0016, 0.0625, 0.2401}},
    {EaseType::easeOutQuart, &EaseUtility::easeOutQuart, {0.5904, 0.9375, 0.9919}},
    {EaseType::easeInOutQuart, &EaseUtility::easeInOutQuart, {0.0128, 0.5, 0.9352}},
    {EaseType::easeInQuint, &EaseUtility::easeInQuint, {0.00032, 0.03125, 0.16807}},
    {EaseType::easeOutQuint, &EaseUtility::easeOutQuint, {0.67232, 0.96875, 0.99757}},
    {EaseType::easeInOutQuint, &EaseUtility::easeInOutQuint, {0.00512, 0.5, 0.96112}},
    {EaseType::easeInSine, &EaseUtility::easeInSine, {0.0489434837, 0.292893219, 0.5460095}},
    {EaseType::easeOutSine, &EaseUtility::easeOutSine, {0.309016994, 0.707106781, 0.891006524}},
    {EaseType::easeInOutSine, &EaseUtility::easeInOutSine, {0.0954915028, 0.5, 0.793892626}},
    {EaseType::easeInExpo, &EaseUtility::easeInExpo, {0.00390625, 0.03125, 0.125}},
    {EaseType::easeOutExpo, &EaseUtility::easeOutExpo, {0.75, 0.96875, 0.9921875}},
    {EaseType::easeInOutExpo, &EaseUtility::easeInOutExpo, {0.0078125, 0.5, 0.96875}},
    {EaseType::easeInCirc, &EaseUtility::easeInCirc, {0.0202041029, 0.133974596, 0.285857157}},
    {EaseType::easeOutCirc, &EaseUtility::easeOutCirc, {0.6, 0.866025404, 0.953939201}},
    {EaseType::easeInOutCirc, &EaseUtility::easeInOutCirc, {0.0417424305, 0.5, 0.9}},
    {EaseType::linear, &EaseUtility::linear, {0.2, 0.5, 0.7}},
    {EaseType::spring, &EaseUtility::spring, {0.557299926, 1.0510158, 1.02207998}},
    {EaseType::easeInBounce, &EaseUtility::easeInBounce, {0.06, 0.234375, 0.319375}},
    {EaseType::easeOutBounce, &EaseUtility::easeOutBounce, {0.3025, 0.765625, 0.930625}},
    {EaseType::easeInOutBounce, &EaseUtility::easeInOutBounce, {0.11375, 0.5, 0.955}},
    {EaseType::easeInBack, &EaseUtility::easeInBack, {-0.04645056, -0.0876975, 0.09286774}},
    {EaseType::easeOutBack, &EaseUtility::easeOutBack, {0.70580224, 1.0876975, 1.08019954}},
    {EaseType::easeInOutBack, &EaseUtility::easeInOutBack, {-0.0925556512, 0.5, 1.07883348}},
    {EaseType::easeInElastic, &EaseUtility::easeInElastic, {-0.001953125, -0.015625, 0.125}},
    {EaseType::easeOutElastic, &EaseUtility::easeOutElastic, {1.125, 1.015625, 1.00390625}},
    {EaseType::easeInOutElastic, &EaseUtility::easeInOutElastic, {0.0078125, 0.5, 1.015625}},
    {EaseType::easeInOutElasticHalf, &EaseUtility::easeInOutElasticHalf, {0.000122070312, 0.5, 1.00097656}},
};

// Gives failure messages the enum's number, which is also the index of the curve's row in kCurves.
std::string Name(EaseType type) { return "EaseType " + std::to_string(static_cast<int>(type)); }

TEST(EaseCurves, TableCoversEveryTypeInOrder)
{
    // An ASSERT, because the loop below indexes the table up to EASE_TYPE_COUNT and would read
    // past the end of a shorter one.
    ASSERT_EQ(std::size(kCurves), static_cast<std::size_t>(EASE_TYPE_COUNT));
    for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
        // With the size check, this proves that each value from 0 to EASE_TYPE_COUNT - 1 has
        // exactly one row, so the loops over kCurves skip no curve.
        EXPECT_EQ(static_cast<int>(kCurves[i].type), i);
    }
}

TEST(EaseCurves, MatchReferenceValuesFromZeroToOne)
{
    for (const auto& c : kCurves) {
        for (int i = 0; i < 3; ++i) {
            // From 0 to 1 the result is the bare curve value. The absolute tolerance of 2e-6 is
            // about 17 float steps near 1, enough for rounding in the powers and sines but not for
            // a wrong constant.
            EXPECT_NEAR(c.named(0.0f, 1.0f, kProbeT[i]), c.at[i], 2e-6f) << Name(c.type) << " t=" << kProbeT[i];
        }
    }
}

// A start away from 0 and a falling range catch curves that mix up the
// start, the end and the distance between them.
TEST(EaseCurves, ScaleAndShiftWithStartAndEnd)
{
    // The distance is -8. For easeInQuad at 0.5 the right answer is 2 - 8 * 0.25 = 0, while a
    // curve that took the end for the distance would give 2 - 6 * 0.25 = 0.5.
    const float start = 2.0f;
    const float end = -6.0f;
    for (const auto& c : kCurves) {
        for (int i = 0; i < 3; ++i) {
            const float expected = start + (end - start) * c.at[i];
            // Errors grow with the distance of 8, so the tolerance is wider than in the 0 to 1
            // test.
            EXPECT_NEAR(c.named(start, end, kProbeT[i]), expected, 4e-5f) << Name(c.type) << " t=" << kProbeT[i];
        }
    }
}

TEST(EaseCurves, EaseDispatchesToTheCurveOfTheSameName)
{
    for (const auto& c : kCurves) {
        // Times outside [0, 1] are included so that a dispatch that clamped t, or otherwise
        // changed it, would differ from the direct call.
        for (const float t : {-0.3f, 0.0f, 0.2f, 0.45f, 0.5f, 0.7f, 1.0f, 1.4f}) {
            const float viaTable = EaseUtility::Ease(3.0f, 11.0f, t, c.type);
            const float direct = c.named(3.0f, 11.0f, t);
            // NaN is unequal even to itself, so EXPECT_EQ would fail where both calls rightly
            // agree on NaN. easeInCirc at 1.4 is such a case, as it takes the root of 1 - 1.96.
            if (std::isnan(direct)) {
                EXPECT_TRUE(std::isnan(viaTable)) << Name(c.type) << " t=" << t;
            } else {
                // Exact equality is intended: both sides should run the same function on the same
                // arguments, so there is no rounding difference to allow for.
                EXPECT_EQ(viaTable, direct) << Name(c.type) << " t=" << t;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Values at the ends
// ---------------------------------------------------------------------------

bool IsExpo(EaseType type)
{
    // These three curves don't meet both ends of the range. The general end test skips them, and
    // the test after it pins their exact misses.
    return type == EaseType::easeInExpo || type == EaseType::easeOutExpo || type == EaseType::easeInOutExpo;
}

TEST(EaseEnds, EveryCurveButTheExponentialsStartsAndEndsOnTheRange)
{
    // A unit range, a falling one and one that crosses zero, so an error in sign or offset can't
    // cancel out.
    for (const auto& [start, end] : {std::pair{0.0f, 1.0f}, std::pair{5.0f, -3.0f}, std::pair{-100.0f, 250.0f}}) {
        for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
            const auto type = static_cast<EaseType>(i);
            if (IsExpo(type)) {
                continue;
            }
            // Scales with the distance, giving 1e-6 for 0 to 1 and 3.5e-4 for -100 to 250. Without
            // fabs the falling range would get a negative tolerance.
            const float tolerance = 1e-6f * std::fabs(end - start);
            EXPECT_NEAR(EaseUtility::Ease(start, end, 0.0f, type), start, tolerance) << Name(type);
            EXPECT_NEAR(EaseUtility::Ease(start, end, 1.0f, type), end, tolerance) << Name(type);
        }
    }
}

TEST(EaseEnds, ExponentialCurvesMissTheirEndsByAFixedFraction)
{
    const float s = 0.0f;
    // A power of two turns the misses into whole numbers that float holds exactly: 2048 / 1024 = 2
    // and 2048 / 2048 = 1.
    const float c = 2048.0f;
    // At t = 0 the factor is 2^-10 and not 0, so the curve starts at 2 instead of 0.
    EXPECT_FLOAT_EQ(EaseUtility::easeInExpo(s, s + c, 0.0f), s + c / 1024.0f);
    EXPECT_FLOAT_EQ(EaseUtility::easeInExpo(s, s + c, 1.0f), s + c);
    EXPECT_FLOAT_EQ(EaseUtility::easeOutExpo(s, s + c, 0.0f), s);
    // The mirror image of the in curve: it starts exactly and stops 2 short, at 2046.
    EXPECT_FLOAT_EQ(EaseUtility::easeOutExpo(s, s + c, 1.0f), s + c * 1023.0f / 1024.0f);
    // Each half of the in-out curve covers half the distance, so the miss is halved too and
    // appears at both ends: 1 at the start, 2047 at the finish.
    EXPECT_FLOAT_EQ(EaseUtility::easeInOutExpo(s, s + c, 0.0f), s + c / 2048.0f);
    EXPECT_FLOAT_EQ(EaseUtility::easeInOutExpo(s, s + c, 1.0f), s + c - c / 2048.0f);
}

// The elastic curves special-case both ends, so they land exactly where a
// caller computing start + (end - start) would.
TEST(EaseEnds, ElasticCurvesAreExactAtBothEnds)
{
    const float start = 0.3f;
    const float end = -7.1f;
    // Evaluated in float like the caller's sum, because start + (end - start) can round to a
    // neighbour of end. Comparing with end itself could fail by one step.
    const float exactEnd = start + (end - start);
    for (const EaseType type : {EaseType::easeInElastic, EaseType::easeOutElastic, EaseType::easeInOutElastic,
                                EaseType::easeInOutElasticHalf}) {
        EXPECT_EQ(EaseUtility::Ease(start, end, 0.0f, type), start) << Name(type);
        EXPECT_EQ(EaseUtility::Ease(start, end, 1.0f, type), exactEnd) << Name(type);
    }
}

TEST(EaseEnds, OutBounceLandsExactlyOnTheEnd)
{
    // Equality without tolerance matters for the byte colours below, which truncate: a result just
    // under 255 would become 254.
    EXPECT_EQ(EaseUtility::easeOutBounce(0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(EaseUtility::easeOutBounce(0.0f, 255.0f, 1.0f), 255.0f);
}

// ---------------------------------------------------------------------------
// Outside [0, 1] and overshoot
// ---------------------------------------------------------------------------

TEST(EaseRange, OnlyLinearAndSpringClampTheProgress)
{
    // Progress 1.5 is treated as 1 and -0.5 as 0, so the results are the end and the start
    // themselves.
    EXPECT_EQ(EaseUtility::linear(2.0f, 6.0f, 1.5f), 6.0f);
    EXPECT_EQ(EaseUtility::linear(2.0f, 6.0f, -0.5f), 2.0f);
    EXPECT_FLOAT_EQ(EaseUtility::spring(2.0f, 6.0f, 1.5f), 6.0f);
    EXPECT_FLOAT_EQ(EaseUtility::spring(2.0f, 6.0f, -0.5f), 2.0f);
    // Unclamped, 1.5 squared is 2.25, and 2 + 2.25 * 4 = 11 lies well past the end of 6.
    EXPECT_FLOAT_EQ(EaseUtility::easeInQuad(2.0f, 6.0f, 1.5f), 2.0f + 2.25f * 4.0f);
    EXPECT_FLOAT_EQ(EaseUtility::easeInCubic(0.0f, 1.0f, -1.0f), -1.0f);
    // The curve takes the square root of 1 - t * t, which is negative here, so callers that pass t
    // beyond 1 must expect NaN.
    EXPECT_TRUE(std::isnan(EaseUtility::easeInCirc(0.0f, 1.0f, 1.5f)));
}

TEST(EaseRange, OutBackPeaksAboutTenPercentPastTheEnd)
{
    // Scans 1001 samples in steps of 0.001. The strict comparison keeps the earliest t at which
    // the highest value occurs.
    float peak = 0.0f;
    float peakT = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        const float v = EaseUtility::easeOutBack(0.0f, 1.0f, t);
        if (v > peak) {
            peak = v;
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.001f);
    // The highest point must lie inside the second half, so the curve comes back down to its end
    // instead of finishing at the peak.
    EXPECT_GT(peakT, 0.5f);
    EXPECT_LT(peakT, 1.0f);
}

TEST(EaseRange, SpringOvershootsAndSettles)
{
    // The table gives about 1.051 at this time, so the overshoot is real and not rounding.
    EXPECT_GT(EaseUtility::spring(0.0f, 1.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(EaseUtility::spring(0.0f, 1.0f, 1.0f), 1.0f);
}

// A corrupt type from data still brings an animation to its end.
TEST(EaseRange, TypeOutsideTheEnumerationEasesLinearly)
{
    // The values just below and just above the valid range, where an off-by-one bounds check would
    // show, and one far outside it.
    for (const int bad : {-1, EASE_TYPE_COUNT, 1000}) {
        const auto type = static_cast<EaseType>(bad);
        // Linear easing gives 2 + 4 * 0.25 = 3.
        EXPECT_FLOAT_EQ(EaseUtility::Ease(2.0f, 6.0f, 0.25f, type), 3.0f) << bad;
        EXPECT_EQ(EaseUtility::Ease(2.0f, 6.0f, 1.0f, type), 6.0f) << bad;
        // Compares function addresses, so the fallback must be linear itself and not another
        // function with equal results.
        EXPECT_EQ(EaseUtility::GetEaseFunction(type), &EaseUtility::linear) << bad;
    }
}

// ---------------------------------------------------------------------------
// Functions outside the table
// ---------------------------------------------------------------------------

TEST(EasePunch, IsADecayingShakeThatStartsAndEndsAtZero)
{
    // The first argument is the amplitude. Both ends must be exactly 0, so adding the shake to a
    // value leaves no residue once it finishes.
    EXPECT_EQ(EaseUtility::punch(3.0f, 0.0f), 0.0f);
    EXPECT_EQ(EaseUtility::punch(3.0f, 1.0f), 0.0f);
    // At a quarter period the sine is 1, leaving the decay 2^-0.75.
    EXPECT_NEAR(EaseUtility::punch(3.0f, 0.075f), 3.0f * 0.594603557f, 1e-5f);
    // Here the decay is 2^-5 = 0.03125 and the sine about -0.866, which gives -0.02706. A negative
    // amplitude mirrors the shake, as the next line shows.
    EXPECT_NEAR(EaseUtility::punch(1.0f, 0.5f), -0.0270632939f, 1e-6f);
    EXPECT_NEAR(EaseUtility::punch(-2.0f, 0.5f), 2.0f * 0.0270632939f, 1e-6f);
}

TEST(EaseClerp, TakesTheShorterArcWithoutWrapping)
{
    struct Case {
        float start;
        float end;
        float t;
        // Not reduced to one turn: values below 0 or of 360 and more are correct results.
        float expected;
    };
    // From 350 to 10 the plain difference is -340, more than half a turn, so the arc becomes +20
    // and its middle is 360, not 0. From 0 to 270 it becomes -90 in the same way.
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 360.0f},    {10.0f, 350.0f, 0.5f, 0.0f},   {0.0f, 90.0f, 0.5f, 45.0f},
        {90.0f, 0.0f, 0.25f, 67.5f},      {0.0f, 180.0f, 1.0f, 180.0f}, // exactly half a turn: the plain way
        {0.0f, -180.0f, 1.0f, -180.0f},   {0.0f, 270.0f, 1.0f, -90.0f}, // the short way is backwards
        {-170.0f, 170.0f, 1.0f, -190.0f}, {350.0f, 10.0f, 1.0f, 370.0f},
    };
    for (const auto& c : cases) {
        // Around an expected 0 this comparison leaves practically no tolerance, so the row from 10
        // to 350 has to cancel out exactly.
        EXPECT_FLOAT_EQ(EaseUtility::clerp(c.start, c.end, c.t), c.expected)
            << c.start << " -> " << c.end << " at " << c.t;
    }
}

// ---------------------------------------------------------------------------
// Vector and colour overloads
// ---------------------------------------------------------------------------

TEST(EaseOverloads, VectorsAndColoursEaseEachComponent)
{
    const float t = 0.7f;
    // At 0.7 this curve is about 1.08, past its end, so the test also shows that the float
    // overloads don't clamp.
    const EaseType type = EaseType::easeOutBack;
    // The scalar curve supplies the expected value of each component, so only the component
    // handling is under test here.
    const auto f = [&](float s, float e) { return EaseUtility::easeOutBack(s, e, t); };

    // The components differ in start and distance, so a swapped or reused component changes the
    // result.
    const engine::Vector2 v2 = EaseUtility::Ease(engine::Vector2{1, -2}, engine::Vector2{5, 8}, t, type);
    EXPECT_EQ(v2, (engine::Vector2{f(1, 5), f(-2, 8)}));

    const engine::Vector3 v3 = EaseUtility::Ease(engine::Vector3{1, -2, 3}, engine::Vector3{5, 8, -3}, t, type);
    EXPECT_EQ(v3, (engine::Vector3{f(1, 5), f(-2, 8), f(3, -3)}));

    const engine::Vector4 v4 = EaseUtility::Ease(engine::Vector4{1, -2, 3, 0}, engine::Vector4{5, 8, -3, 10}, t, type);
    EXPECT_EQ(v4, (engine::Vector4{f(1, 5), f(-2, 8), f(3, -3), f(0, 10)}));

    // Blue falls from 1 to 0 and ends near -0.08, and red ends near 1.08. Float colours keep such
    // values, unlike the byte colours below.
    const engine::Color col = EaseUtility::Ease(engine::Color{0, 0.2f, 1, 1}, engine::Color{1, 0.6f, 0, 0.5f}, t, type);
    EXPECT_EQ(col, (engine::Color{f(0, 1), f(0.2f, 0.6f), f(1, 0), f(1, 0.5f)}));
}

TEST(EaseOverloads, ByteColourTruncatesTowardZero)
{
    const engine::Color32 black{0, 0, 0, 0};
    const engine::Color32 white{255, 255, 255, 255};
    // The midpoint is 127.5, and dropping the fraction gives 127 where rounding would give 128.
    EXPECT_EQ(EaseUtility::Ease(black, white, 0.5f, EaseType::linear), (engine::Color32{127, 127, 127, 127}));
    // 254.745 is truncated, not rounded.
    EXPECT_EQ(EaseUtility::Ease(black, white, 0.999f, EaseType::linear).r, 254);
    // Four different channels with whole-number midpoints, so a mixed-up channel shows without
    // truncation playing a part.
    EXPECT_EQ(
        EaseUtility::Ease(engine::Color32{10, 20, 30, 40}, engine::Color32{20, 40, 60, 80}, 0.5f, EaseType::linear),
        (engine::Color32{15, 30, 45, 60}));
}

TEST(EaseOverloads, ByteColourClampsOvershootingCurves)
{
    // The same start, end and expected byte is used for all four channels of a colour, so each
    // channel has to be clamped.
    struct Case {
        const char* what;
        uint8_t start;
        uint8_t end;
        float t;
        EaseType type;
        uint8_t expected;
    };
    // Converting a float outside the byte's range to uint8_t is undefined in C++, so the clamp has
    // to come first. Out-back at 0.5 gives 1.0877 * 255 = 277.4 and becomes 255; in-back gives
    // -22.4 and becomes 0. NaN needs its own answer, 0. The last row, 200 * 1.0802 = 216.04,
    // passes its end value of 200 but still fits a byte, so it is kept: the limit is the byte, not
    // the end.
    const Case cases[] = {
        {"out-back past 255", 0, 255, 0.5f, EaseType::easeOutBack, 255},
        {"in-back below 0", 0, 255, 0.5f, EaseType::easeInBack, 0},
        {"falling out-back below 0", 255, 0, 0.5f, EaseType::easeOutBack, 0},
        {"spring past 255", 0, 255, 0.5f, EaseType::spring, 255},
        {"out-elastic past 255", 0, 255, 0.2f, EaseType::easeOutElastic, 255},
        {"circle outside [0, 1] is NaN", 0, 255, 1.5f, EaseType::easeInCirc, 0},
        {"inside the range is kept", 0, 200, 0.7f, EaseType::easeOutBack, 216},
    };
    for (const auto& c : cases) {
        const engine::Color32 from{c.start, c.start, c.start, c.start};
        const engine::Color32 to{c.end, c.end, c.end, c.end};
        const engine::Color32 got = EaseUtility::Ease(from, to, c.t, c.type);
        EXPECT_EQ(got, (engine::Color32{c.expected, c.expected, c.expected, c.expected})) << c.what;
    }
}

} // namespace
