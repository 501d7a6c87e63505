// TransformExtensions: component setters in world and local space, copying a
// pose with SetTransformValues, and Reset.
#include "core/extensions/transform_extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using QX::TransformExtensions;

// World values pass through the parent's rotation and scale, so they can come back with a small
// float error that an exact comparison would reject.
constexpr float kTolerance = 1e-3f;

void ExpectNear(Vector3 got, Vector3 want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kTolerance) << what << ".x";
    EXPECT_NEAR(got.y, want.y, kTolerance) << what << ".y";
    EXPECT_NEAR(got.z, want.z, kTolerance) << what << ".z";
}

// Lets a loop pick a component by number. An axis other than 0 or 1 reads z, so callers keep to 0,
// 1 and 2.
float Component(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

class TransformExtensionsTest : public ::testing::Test {
protected:
    // The scene is made before its objects, and the parent before the child placed under it. gtest
    // builds a new fixture for each test, so a test may change either pose without affecting the
    // next one.
    TransformExtensionsTest()
    {
        eng.CreateScene("S");
        // A parent that moves, turns and scales, so world and local values of
        // its child all differ.
        parent = &eng.CreateObject("Parent")->GetTransform();
        parent->SetLocalPosition({10.0f, 20.0f, 30.0f});
        parent->SetLocalEulerAngles({25.0f, 30.0f, 10.0f});
        parent->SetLocalScale({2.0f, 2.0f, 2.0f});
        child = &eng.CreateObject("Child", parent)->GetTransform();
        child->SetLocalPosition({1.0f, 2.0f, 3.0f});
        child->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
        child->SetLocalScale({1.0f, 3.0f, 0.5f});
    }

    engine::Engine eng;
    // Borrowed pointers: the objects belong to eng and go away through engine::Destroy or with the
    // engine itself.
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

// One setter of one component: that component takes the value, the other two
// keep theirs, in the space the setter names.
struct ComponentCase {
    const char* name;
    std::function<void(Transform*, float)> set;
    // Must read in the same space that set writes. Pairing a world setter with a local reader
    // would compare different quantities, because the parent moves, turns and scales what lies
    // between them.
    std::function<Vector3(const Transform&)> read;
    int axis;
    float value;
};

// The expectation is built from the value read just before the call. SetLocalPositionX starts from
// (1, 2, 3) and must end at (-4, 2, 3). The world rows are stricter: under the turned parent, a
// move along one world axis generally changes all three local components, so a setter that merely
// wrote the local component of the same letter would fail.
TEST_F(TransformExtensionsTest, EachComponentSetterReplacesOnlyItsComponentInItsSpace)
{
    const auto world = [](const Transform& t) { return t.Position(); };
    const auto local = [](const Transform& t) { return t.LocalPosition(); };
    const auto euler = [](const Transform& t) { return t.EulerAngles(); };
    const auto localEuler = [](const Transform& t) { return t.LocalEulerAngles(); };
    const auto scale = [](const Transform& t) { return t.LocalScale(); };
    const ComponentCase cases[] = {
        {"SetPositionX", TransformExtensions::SetPositionX, world, 0, -4.0f},
        {"SetPositionY", TransformExtensions::SetPositionY, world, 1, 5.0f},
        {"SetPositionZ", TransformExtensions::SetPositionZ, world, 2, 6.5f},
        {"SetLocalPositionX", TransformExtensions::SetLocalPositionX, local, 0, -4.0f},
        {"SetLocalPositionY", TransformExtensions::SetLocalPositionY, local, 1, 5.0f},
        {"SetLocalPositionZ", TransformExtensions::SetLocalPositionZ, local, 2, 6.5f},
        {"SetEulerAnglesX", TransformExtensions::SetEulerAnglesX, euler, 0, 15.0f},
        {"SetEulerAnglesY", TransformExtensions::SetEulerAnglesY, euler, 1, 80.0f},
        {"SetEulerAnglesZ", TransformExtensions::SetEulerAnglesZ, euler, 2, 45.0f},
        {"SetLocalEulerAnglesX", TransformExtensions::SetLocalEulerAnglesX, localEuler, 0, 15.0f},
        {"SetLocalEulerAnglesY", TransformExtensions::SetLocalEulerAnglesY, localEuler, 1, 80.0f},
        {"SetLocalEulerAnglesZ", TransformExtensions::SetLocalEulerAnglesZ, localEuler, 2, 45.0f},
        {"SetLocalScaleX", TransformExtensions::SetLocalScaleX, scale, 0, 4.0f},
        {"SetLocalScaleY", TransformExtensions::SetLocalScaleY, scale, 1, 0.25f},
        {"SetLocalScaleZ", TransformExtensions::SetLocalScaleZ, scale, 2, 7.0f},
    };
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the constructor's pose so that every row starts alike. Without it changes would
        // pile up: the SetLocalScaleY row would start with the x scale of 4 left by the row
        // before.
        child->SetLocalPosition({1.0f, 2.0f, 3.0f});
        child->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
        child->SetLocalScale({1.0f, 3.0f, 0.5f});
        const Vector3 before = c.read(*child);
        c.set(child, c.value);
        const Vector3 after = c.read(*child);
        for (int axis = 0; axis < 3; ++axis) {
            const float want = axis == c.axis ? c.value : Component(before, axis);
            EXPECT_NEAR(Component(after, axis), want, kTolerance) << "axis " << axis;
        }
    }
}

TEST_F(TransformExtensionsTest, ThreeComponentSettersWriteTheWholeValueInTheirSpace)
{
    // Each result is checked before the next setter runs, because the local setters overwrite what
    // the world setters just wrote.
    TransformExtensions::SetPosition(child, 4.0f, 5.0f, 6.0f);
    ExpectNear(child->Position(), {4.0f, 5.0f, 6.0f}, "position");
    TransformExtensions::SetLocalPosition(child, -1.0f, 0.0f, 2.0f);
    ExpectNear(child->LocalPosition(), {-1.0f, 0.0f, 2.0f}, "local position");
    TransformExtensions::SetEulerAngles(child, 5.0f, 60.0f, 15.0f);
    ExpectNear(child->EulerAngles(), {5.0f, 60.0f, 15.0f}, "world angles");
    // A world rotation is the parent's rotation times the local one, so the local one is the
    // parent's inverse times the world one. Rotations are compared by the angle between them,
    // since different Euler triples can describe the same rotation.
    const Quaternion wantLocal = parent->Rotation().Inverse() * Quaternion::Euler(5.0f, 60.0f, 15.0f);
    EXPECT_LT(Quaternion::Angle(child->LocalRotation(), wantLocal), 0.05f) << "local rotation under the turned parent";
    TransformExtensions::SetLocalEulerAngles(child, 0.0f, 90.0f, 0.0f);
    ExpectNear(child->LocalEulerAngles(), {0.0f, 90.0f, 0.0f}, "local angles");
    TransformExtensions::SetLocalScale(child, 2.0f, 2.0f, 2.0f);
    ExpectNear(child->LocalScale(), {2.0f, 2.0f, 2.0f}, "local scale");
}

// The two flags give four combinations, all listed in the test, because the parent that tf ends up
// with depends on both.
struct PoseCase {
    const char* name;
    bool otherHasParent;
    bool tfHasParent;
};

TEST_F(TransformExtensionsTest, SetTransformValuesTakesTheOthersParentAndWorldPose)
{
    const PoseCase cases[] = {
        {"other under a parent, tf under another", true, true},
        {"other under a parent, tf at the root", true, false},
        {"other at the root, tf under a parent: tf keeps its parent", false, true},
        {"other at the root, tf at the root", false, false},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each case, since the call may move tf to another parent. The other's
        // parent is offset, turned and scaled, so local and world positions differ: the local y of
        // 2 becomes 50 + 2 * 2 = 54 in the world. Copying local values to a tf elsewhere in the
        // hierarchy would therefore be noticed.
        Transform* otherParent = &eng.CreateObject("OtherParent")->GetTransform();
        otherParent->SetLocalPosition({0.0f, 50.0f, 0.0f});
        otherParent->SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
        otherParent->SetLocalScale({2.0f, 2.0f, 2.0f});
        Transform* other = &eng.CreateObject("Other", c.otherHasParent ? otherParent : nullptr)->GetTransform();
        other->SetLocalPosition({1.0f, 2.0f, 3.0f});
        other->SetLocalEulerAngles({20.0f, 10.0f, 0.0f});
        Transform* tf = &eng.CreateObject("Tf", c.tfHasParent ? parent : nullptr)->GetTransform();
        tf->SetLocalPosition({-7.0f, 0.0f, 0.0f});
        tf->SetLocalScale({3.0f, 3.0f, 3.0f});
        // Taken before the call because a new parent may bring another scale. In the second case
        // tf has world scale 3 at the root and then goes under a parent of scale 2, so its local
        // scale has to become 1.5 for the world scale to stay 3.
        const Vector3 scaleBefore = tf->LossyScale();

        TransformExtensions::SetTransformValues(tf, other);

        // The other's parent wins if there is one. A root-level other does not detach tf, which
        // then stays where it was.
        Transform* wantParent = c.otherHasParent ? otherParent : (c.tfHasParent ? parent : nullptr);
        EXPECT_EQ(tf->Parent(), wantParent);
        ExpectNear(tf->Position(), other->Position(), "world position");
        EXPECT_LT(Quaternion::Angle(tf->Rotation(), other->Rotation()), 0.05f);
        ExpectNear(tf->LossyScale(), scaleBefore, "world scale (untouched)");

        // Clears the case's objects so the next one starts with just the fixture's pair. The
        // pointers are not used after this Step.
        engine::Destroy(&otherParent->GetSceneObject());
        engine::Destroy(&other->GetSceneObject());
        engine::Destroy(&tf->GetSceneObject());
        eng.Step();
    }
}

TEST_F(TransformExtensionsTest, ResetLocalGivesTheIdentityLocalPose)
{
    TransformExtensions::Reset(child, /*isLocal=*/true);
    // The child started with a different position, rotation and scale, so a part that Reset
    // skipped would show here.
    ExpectNear(child->LocalPosition(), Vector3::Zero(), "local position");
    EXPECT_LT(Quaternion::Angle(child->LocalRotation(), Quaternion::Identity()), 0.01f);
    ExpectNear(child->LocalScale(), Vector3::One(), "local scale");
    // World values follow the parent.
    ExpectNear(child->Position(), parent->Position(), "world position");
}

TEST_F(TransformExtensionsTest, ResetWorldGivesTheIdentityWorldPoseAndUnitWorldScale)
{
    // Three different factors, so no single divisor works for all axes: the local scale that gives
    // a world scale of one is the reciprocal per component, 0.5, 0.25 and 2.
    parent->SetLocalScale({2.0f, 4.0f, 0.5f});
    TransformExtensions::Reset(child, /*isLocal=*/false);
    ExpectNear(child->Position(), Vector3::Zero(), "world position");
    EXPECT_LT(Quaternion::Angle(child->Rotation(), Quaternion::Identity()), 0.05f);
    ExpectNear(child->LossyScale(), Vector3::One(), "world scale");
    // A world reset gives the child world values of its own without taking it out of the
    // hierarchy.
    EXPECT_EQ(child->Parent(), parent);
}

TEST_F(TransformExtensionsTest, ResetWorldUnderAFlatParentKeepsThatScaleComponentFinite)
{
    // A parent flattened to zero on Y: there is no local scale that makes the
    // world Y scale one, so that component is left alone instead of becoming
    // infinite.
    parent->SetLocalScale({2.0f, 0.0f, 1.0f});
    TransformExtensions::Reset(child, /*isLocal=*/false);
    const Vector3 local = child->LocalScale();
    // x is 1 / 2 and z is 1 / 1, while y would be 1 / 0. The y value is compared exactly because
    // it must be the constructor's 3, never recomputed.
    EXPECT_NEAR(local.x, 0.5f, kTolerance);
    EXPECT_EQ(local.y, 3.0f);
    EXPECT_NEAR(local.z, 1.0f, kTolerance);
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
}

TEST_F(TransformExtensionsTest, ANullOrDestroyedTransformChangesNothingAndSaysHowToFixTheCall)
{
    // Has to exist before the first call, since the checks below look for the errors in what it
    // captured.
    engine::ScopedLogCapture log;
    TransformExtensions::SetPositionX(nullptr, 1.0f);
    EXPECT_TRUE(log.Contains("QX::TransformExtensions::SetPositionX: the subject is null or destroyed",
                             engine::LogLevel::Error));

    const Vector3 before = child->LocalPosition();
    // The pointer is not null from here on, but its object is destroyed, which must count the
    // same. No Step follows, and the last check still reads the old position through it.
    engine::Destroy(&child->GetSceneObject());
    TransformExtensions::SetLocalPosition(child, 9.0f, 9.0f, 9.0f);
    // Here the subject is alive and the source is the destroyed one, so both arguments have to be
    // checked.
    TransformExtensions::SetTransformValues(parent, child);
    EXPECT_TRUE(log.Contains("SetLocalPosition", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("SetTransformValues", engine::LogLevel::Error));
    EXPECT_EQ(child->LocalPosition(), before);
}

} // namespace
