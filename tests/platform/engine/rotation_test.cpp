// Turning towards a rotation by a bounded angle, and the rotation that looks
// along a direction.
#include <gtest/gtest.h>

#include "platform/engine/math.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(RotateTowards, StepsByAtMostTheDeltaAndStopsOnTheTarget)
{
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    struct Case {
        float delta;
        float angleFromStart;
    };
    for (const Case c : {Case{30, 30}, Case{89, 89}, Case{90, 90}, Case{400, 90}, Case{0, 0}}) {
        const Quaternion q = Quaternion::RotateTowards(from, to, c.delta);
        EXPECT_NEAR(Quaternion::Angle(from, q), c.angleFromStart, 0.05f) << c.delta;
        EXPECT_NEAR(Quaternion::Angle(q, to), 90 - c.angleFromStart, 0.05f) << c.delta;
    }
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(to, to, 5), to), 0.0f, 0.05f);
    // The shorter way round: from 0 to 270 degrees turns by -90.
    const Quaternion back = Quaternion::RotateTowards(from, Quaternion::Euler(0, 270, 0), 45);
    ExpectNear(back * Vector3::Forward(), Quaternion::Euler(0, -45, 0) * Vector3::Forward());
}

TEST(LookRotation, ForwardAlongTheDirectionUpAsCloseAsAllowed)
{
    for (const Vector3 forward :
         {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, 0, -3}, Vector3{1, 1, 0}, Vector3{-2, 0.5f, 1}}) {
        const Quaternion q = Quaternion::LookRotation(forward);
        ExpectNear(q * Vector3::Forward(), forward / forward.Magnitude());
        // Up stays in the vertical plane of the forward, on the upper side.
        EXPECT_GT((q * Vector3::Up()).y, 0.0f);
        EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, 1e-4f);
    }
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(),
               Quaternion::Euler(0, 90, 0) * Vector3::Forward());
    // Looking straight up or along nothing still gives a rotation.
    ExpectNear(Quaternion::LookRotation({0, 2, 0}) * Vector3::Forward(), {0, 1, 0});
    const Quaternion none = Quaternion::LookRotation({0, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(none, Quaternion::Identity()), 0.0f, 0.05f);
}

} // namespace
