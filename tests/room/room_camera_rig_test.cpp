// The viewer cameras on the platform's virtual cameras: the rig's live
// camera follows every switch, a blended switch completes after its blend
// and a cut in the frame it starts, and the default zoom's restore runs once
// after its blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/scene_render.h"
#include "room/room_camera_rig.h"

namespace room_camera_rig_test {

// Sets up three zoom cameras and a reaction camera, hands them to the rig, and checks each switch
// through the engine's active camera, the rig's own completion state and a callback counter. The
// active camera changes as soon as a switch is requested; completion and the callback depend on
// stepped frames.
class CameraRigTest : public ::testing::Test {
protected:
    engine::Engine eng;
    RoomCameraRig* rig = nullptr;
    std::vector<engine::VirtualCamera*> zoom;
    engine::VirtualCamera* reaction = nullptr;

    void SetUp() override
    {
        // The engine's camera rig is reached through static calls, so its state is cleared before
        // the blend time is set, and again in TearDown for the next test.
        engine::CameraRig::ResetForTesting();
        engine::CameraRig::SetDefaultBlend(0.5f);
        eng.CreateScene("Room");
        for (int i = 0; i < 3; ++i) {
            zoom.push_back(engine::CreateObject("Zoom" + std::to_string(i))->AddComponent<engine::VirtualCamera>());
        }
        reaction = engine::CreateObject("Reaction")->AddComponent<engine::VirtualCamera>();
        rig = engine::CreateObject("Rig")->AddComponent<RoomCameraRig>();
        for (auto* z : zoom) {
            rig->m_ZoomCameras.emplace_back(z);
        }
        rig->m_ReactionCamera = reaction;
        rig->Initialize();
        // 40 frames are about 0.67 s, longer than the 0.5 s blend, so each test starts with no
        // blend running.
        Frames(40);
    }
    void TearDown() override { engine::CameraRig::ResetForTesting(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0 / 60.0);
        }
    }
};

TEST_F(CameraRigTest, TheRigsLiveCameraFollowsEverySwitch)
{
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), zoom[0]);
    ASSERT_TRUE(rig->TrySwitchNextZoomCamera());
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), zoom[1]);
    EXPECT_EQ(zoom[1]->Priority(), RoomCameras::LiveCameraPriority);
    EXPECT_EQ(zoom[0]->Priority(), 0);
    ASSERT_TRUE(rig->TrySwitchReactionCamera());
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), reaction);
    EXPECT_FALSE(rig->IsSwitchComplete()) << "a blend of 0.5 s runs";
    Frames(40);
    EXPECT_TRUE(rig->IsSwitchComplete());
    // The reaction camera did not change the zoom step, so step 1 is asked for again and must
    // still count as a switch.
    ASSERT_TRUE(rig->TrySwitchZoomCamera(1));
    EXPECT_EQ(engine::CameraRig::ActiveCamera(), zoom[1]) << "back to the kept zoom step";
}

TEST_F(CameraRigTest, TheDefaultZoomsRestoreRunsOnceAfterItsBlendAndACutAtOnce)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "blend");
        zoom[0]->cut = cut;
        // Moves off the default camera first and lets that blend finish, so the switch back is a
        // real one in both passes.
        ASSERT_TRUE(rig->TrySwitchZoomCamera(2));
        Frames(40);
        int restored = 0;
        ASSERT_TRUE(rig->TrySwitchDefaultZoomCamera(true, [&] { ++restored; }));
        EXPECT_EQ(engine::CameraRig::ActiveCamera(), zoom[0]);
        Frames(1);
        // One frame is a sixtieth of a second: enough for a cut, far too short for the 0.5 s
        // blend.
        EXPECT_EQ(restored, cut ? 1 : 0);
        Frames(40);
        EXPECT_EQ(restored, 1) << "once, after the blend";
    }
}

} // namespace room_camera_rig_test
