// The camera's projection (screen point to ray, world point to screen) and
// the rig's virtual cameras: the live camera by priority, following a target
// with an offset, forcing a position and following again, and the blend of a
// switch (a cut completes in the frame it starts).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/scene_render.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A round trip: screen points become rays, a point on each ray is projected back, and it must land
// on the pixel it came from. The camera is moved and turned first, so a conversion that ignored
// position or rotation would show.
TEST(CameraProjectionTest, AScreenPointAndItsRayMeetTheWorldPointItShows)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* cam = eng.CreateObject("Camera")->AddComponent<engine::Camera>();
    // The viewport size is set by hand on the camera, which makes {640, 360} its exact centre
    // below.
    cam->m_PixelWidth = 1280;
    cam->m_PixelHeight = 720;
    cam->GetTransform().SetPosition({1, 2, -5});
    cam->GetTransform().SetEulerAngles({10, 20, 0});

    // The centre of the viewport looks along the camera's forward.
    const engine::Camera::Ray centre = cam->ScreenPointToRay({640, 360});
    const Vector3 forward = cam->GetTransform().Rotation() * Vector3::Forward();
    EXPECT_NEAR(centre.direction.x, forward.x, 1e-5f);
    EXPECT_NEAR(centre.direction.y, forward.y, 1e-5f);
    EXPECT_NEAR(centre.direction.z, forward.z, 1e-5f);

    struct Case {
        Vector2 screen;
        float distance;
    };
    // Two opposite corners and an inner point. The distances differ because every point along one
    // ray must project to the same pixel, however far away it is.
    for (const Case c : {Case{{0, 0}, 3.0f}, Case{{1280, 720}, 10.0f}, Case{{100, 600}, 1.5f}}) {
        const engine::Camera::Ray ray = cam->ScreenPointToRay(c.screen);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        const Vector3 world = ray.origin + ray.direction * c.distance;
        const Vector3 back = cam->WorldToScreenPoint(world);
        // The tolerance is a hundredth of a pixel, wider than for the unit direction, since
        // rounding errors grow when scaled up to 1280 pixels.
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
        EXPECT_GT(back.z, 0.0f) << "in front of the camera";
    }
    // The field of view is vertical: the top edge at distance d lies
    // d x tan(30 degrees) above the axis.
    cam->GetTransform().SetPosition({0, 0, 0});
    // With no rotation and the camera at the origin, the expected numbers can be worked out by
    // hand: at depth 4 the top edge is 4 x tan(30 degrees), about 2.31 units up, and maps to y =
    // 720. Were the 60 degrees horizontal, the same point would land near y = 1000.
    cam->GetTransform().SetEulerAngles({0, 0, 0});
    const Vector3 top = cam->WorldToScreenPoint({0, std::tan(3.14159265f / 6.0f) * 4.0f, 4.0f});
    EXPECT_NEAR(top.y, 720.0f, 1e-2f);
    // The z of a screen point is the depth along the camera's forward in world units, not a 0 to 1
    // value, and it turns negative behind the camera.
    EXPECT_NEAR(top.z, 4.0f, 1e-5f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -1}).z, 0.0f) << "behind the camera";
}

// The rig is reached through static calls, so its state outlives a test. It is reset before each
// test and again in TearDown, which runs while the engine member still exists.
class CameraRigTest : public ::testing::Test {
protected:
    engine::Engine eng;
    void SetUp() override
    {
        engine::CameraRig::ResetForTesting();
        eng.CreateScene("S");
    }
    void TearDown() override { engine::CameraRig::ResetForTesting(); }
    engine::VirtualCamera* Make(const char* name, int priority)
    {
        // The camera joins with its default priority and gets the wanted one a line later, so the
        // rig has to choose again when a priority changes.
        auto* c = eng.CreateObject(name)->AddComponent<engine::VirtualCamera>();
        c->SetPriority(priority);
        return c;
    }
};

TEST_F(CameraRigTest, TheLiveCameraIsTheHighestPriorityTheLastActivatedAmongEquals)
{
    auto* a = Make("A", 10);
    auto* b = Make("B", 0);
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), a);
    // Raising B to A's 10 makes a tie, and B, created after A, takes over without a frame being
    // stepped.
    b->SetPriority(10);
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), b) << "a tie goes to the one activated last";
    b->GetSceneObject().SetActive(false);
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), a);
    // B still holds priority 10 but its object is inactive, so A wins even at 0: inactive cameras
    // are left out before priorities are compared.
    a->SetPriority(0);
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), a) << "the only live one";
}

TEST_F(CameraRigTest, ASwitchBlendsForTheDefaultTimeAndACutCompletesInItsFrame)
{
    engine::CameraRig::SetDefaultBlend(0.5f);
    auto* a = Make("A", 10);
    auto* b = Make("B", 0);
    // A is live for a frame before the switch and is the camera the blend starts from.
    eng.Step(0.1f);
    b->SetPriority(20);
    // The blend is taken as a value, so it does not advance with later frames and has to be read
    // again after stepping.
    engine::CameraRig::Blend blend = engine::CameraRig::CurrentBlend();
    EXPECT_EQ(blend.from.Get(), a);
    EXPECT_EQ(blend.to.Get(), b);
    EXPECT_FLOAT_EQ(blend.duration, 0.5f);
    EXPECT_FALSE(blend.IsComplete());
    for (int i = 0; i < 3; ++i) {
        eng.Step(0.1f);
    }
    blend = engine::CameraRig::CurrentBlend();
    // Three steps of 0.1 put the blend at 0.3 of 0.5 seconds. Its value is only required to lie
    // strictly between 0 and 1, which leaves the easing curve free.
    EXPECT_NEAR(blend.elapsed, 0.3f, 1e-4f);
    EXPECT_GT(blend.value, 0.0f);
    EXPECT_LT(blend.value, 1.0f);
    // Three more steps reach 0.6, a full step past the end, so rounding in the sum cannot leave
    // the blend just short. The value must stop at 1.
    for (int i = 0; i < 3; ++i) {
        eng.Step(0.1f);
    }
    EXPECT_TRUE(engine::CameraRig::CurrentBlend().IsComplete());
    EXPECT_FLOAT_EQ(engine::CameraRig::CurrentBlend().value, 1.0f);

    // The flag belongs to the camera being switched to and must be set before the priority,
    // because raising the priority is what starts the switch. The default blend is still 0.5 here,
    // so the cut overrides it.
    a->cut = true;
    a->SetPriority(30);
    blend = engine::CameraRig::CurrentBlend();
    EXPECT_EQ(blend.to.Get(), a);
    EXPECT_TRUE(blend.IsComplete()) << "a cut is a blend of length 0";
    EXPECT_FLOAT_EQ(blend.value, 1.0f);
}

TEST_F(CameraRigTest, AFollowingCameraTracksItsTargetUntilForcedAndFollowsAgain)
{
    auto* cam = Make("Cam", 10);
    engine::SceneObject* target = eng.CreateObject("Target");
    cam->follow = target;
    cam->trackFollow = true;
    cam->followOffset = {0, 1, -2};
    target->GetTransform().SetPosition({3, 0, 4});
    eng.Step(1.0f / 60.0f);
    // Target (3, 0, 4) plus offset (0, 1, -2) is (3, 1, 2), reached in a single frame with no
    // smoothing.
    EXPECT_EQ(cam->GetTransform().Position(), (Vector3{3, 1, 2}));

    cam->ForcePosition({9, 9, 9});
    // The target moves as well, so a camera that was still following would end at (5, 1, 3) and
    // not stay at (9, 9, 9).
    target->GetTransform().SetPosition({5, 0, 5});
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(cam->GetTransform().Position(), (Vector3{9, 9, 9})) << "a forced camera stays";
    EXPECT_FALSE(cam->IsFollowing());

    // Neither the target nor the offset is set again: forcing a position keeps both, and (5, 0, 5)
    // plus (0, 1, -2) gives (5, 1, 3).
    cam->FollowAgain();
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(cam->GetTransform().Position(), (Vector3{5, 1, 3}));
}

TEST_F(CameraRigTest, TheWarpRecordKeepsTheLastEightOldestFirst)
{
    auto* cam = Make("Cam", 10);
    engine::SceneObject* target = eng.CreateObject("Target");
    // Each warp has its own delta, -1 to -11, so the value shows which entries were kept: of
    // eleven, the last eight run from -4 to -11.
    for (int i = 1; i <= 11; ++i) {
        cam->OnTargetObjectWarped(target, {0, 0, static_cast<float>(-i)});
    }
    // An assert, since front() and back() on an empty container would be undefined.
    ASSERT_EQ(cam->Warps().size(), engine::VirtualCamera::kWarpsKept);
    EXPECT_EQ(cam->Warps().front().delta, (Vector3{0, 0, -4})) << "the three oldest gave way";
    EXPECT_EQ(cam->Warps().back().delta, (Vector3{0, 0, -11}));
    EXPECT_EQ(cam->Warps().back().target.Get(), target);
}

} // namespace
