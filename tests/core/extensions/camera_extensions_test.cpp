// CameraExtensions: culling-mask changes by mask, layer number and layer name.
#include "core/extensions/camera_extensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"

namespace {

using engine::Camera;
using QX::CameraExtensions;

// `n` must be 0 to 31, as a shift outside that range is undefined. The unsigned 1 lets bit 31 be
// formed without touching a sign bit.
constexpr uint32_t Bit(int n) { return 1u << n; }

// Each test gets a new engine and camera, so a mask changed or a camera destroyed in one test
// doesn't affect another.
class CameraExtensionsTest : public ::testing::Test {
protected:
    CameraExtensionsTest()
    {
        eng.CreateScene("S");
        cam = eng.CreateObject("Camera")->AddComponent<Camera>();
    }

    engine::Engine eng;
    // Borrowed from the engine; the fixture never deletes it.
    Camera* cam = nullptr;
};

// One change to the mask, with the whole mask before and after, so a bit changed by mistake fails
// too. The change is a std::function because some of the lambdas below capture a variable, which a
// plain function pointer can't hold.
struct MaskCase {
    const char* name;
    uint32_t before;
    std::function<void(Camera*)> change;
    uint32_t after;
};

TEST_F(CameraExtensionsTest, ShowHideAndToggleChangeExactlyTheBitsOfTheirLayers)
{
    // Has all 32 bits set, so the hide cases can show that only the named bits go.
    const uint32_t all = Camera::kEverything;
    // Numbers are reduced to their low five bits: 35 becomes 3 and -1 becomes 31. An unknown name
    // behaves like -1, so it acts on bit 31 instead of being ignored. "Water" is layer 4 and "UI"
    // layer 5.
    const MaskCase cases[] = {
        {"show a number", 0, [](Camera* c) { CameraExtensions::CullingLayerShow(c, 3); }, Bit(3)},
        {"show a name", Bit(0), [](Camera* c) { CameraExtensions::CullingLayerShow(c, "Water"); }, Bit(0) | Bit(4)},
        {"show a game layer", 0, [](Camera* c) { CameraExtensions::CullingLayerShow(c, "RoomItem"); },
         Bit(engine::LayerMask::kRoomItemLayer)},
        {"show an unknown name: bit 31", 0, [](Camera* c) { CameraExtensions::CullingLayerShow(c, "Nope"); }, Bit(31)},
        {"show a shown layer", Bit(3), [](Camera* c) { CameraExtensions::CullingLayerShow(c, 3); }, Bit(3)},
        {"show a mask", Bit(1), [](Camera* c) { CameraExtensions::CullingLayerShowMask(c, Bit(2) | Bit(9)); },
         Bit(1) | Bit(2) | Bit(9)},
        {"hide a number", all, [](Camera* c) { CameraExtensions::CullingLayerHide(c, 0); }, all & ~Bit(0)},
        {"hide a name", all, [](Camera* c) { CameraExtensions::CullingLayerHide(c, "UI"); }, all & ~Bit(5)},
        {"hide an unknown name: bit 31", all, [](Camera* c) { CameraExtensions::CullingLayerHide(c, ""); },
         0x7FFFFFFFu},
        {"hide a mask", all, [](Camera* c) { CameraExtensions::CullingLayerHideMask(c, 0xFFFF0000u); }, 0x0000FFFFu},
        {"toggle on", 0, [](Camera* c) { CameraExtensions::CullingLayerToggle(c, 5); }, Bit(5)},
        {"toggle off", Bit(5), [](Camera* c) { CameraExtensions::CullingLayerToggle(c, "UI"); }, 0},
        {"toggle an unknown name: bit 31", 0, [](Camera* c) { CameraExtensions::CullingLayerToggle(c, "Nope"); },
         Bit(31)},
        {"toggle a mask flips each bit", Bit(3),
         [](Camera* c) { CameraExtensions::CullingLayerToggleMask(c, Bit(3) | Bit(4)); }, Bit(4)},
        {"a number counts mod 32", 0, [](Camera* c) { CameraExtensions::CullingLayerShow(c, 35); }, Bit(3)},
        {"-1 is bit 31", 0, [](Camera* c) { CameraExtensions::CullingLayerShow(c, -1); }, Bit(31)},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one camera, so each starts by writing its own mask.
        cam->SetCullingMask(c.before);
        c.change(cam);
        EXPECT_EQ(cam->CullingMask(), c.after);
    }
}

TEST_F(CameraExtensionsTest, ToggleWithAFlagTreatsTheMaskAsOneGroup)
{
    // With a flag, the group counts as shown if any of its bits is set, and only a change of that
    // answer touches the mask. Turning 0x18 on with 0x08 set does nothing, so bit 4 stays hidden;
    // turning it off from 0x88 clears both bits and leaves 0x80. A single layer is a group of one.
    const uint32_t group = Bit(3) | Bit(4);
    const MaskCase cases[] = {
        {"on, none shown: all shown", Bit(0),
         [=](Camera* c) { CameraExtensions::CullingLayerToggleMask(c, group, true); }, Bit(0) | group},
        {"on, one shown: nothing changes", Bit(3),
         [=](Camera* c) { CameraExtensions::CullingLayerToggleMask(c, group, true); }, Bit(3)},
        {"off, one shown: all hidden", Bit(3) | Bit(7),
         [=](Camera* c) { CameraExtensions::CullingLayerToggleMask(c, group, false); }, Bit(7)},
        {"off, none shown: nothing changes", Bit(7),
         [=](Camera* c) { CameraExtensions::CullingLayerToggleMask(c, group, false); }, Bit(7)},
        {"a layer on", 0, [](Camera* c) { CameraExtensions::CullingLayerToggle(c, 6, true); }, Bit(6)},
        {"a layer on when shown", Bit(6), [](Camera* c) { CameraExtensions::CullingLayerToggle(c, 6, true); }, Bit(6)},
        {"a name off", Bit(4) | Bit(1), [](Camera* c) { CameraExtensions::CullingLayerToggle(c, "Water", false); },
         Bit(1)},
        {"an unknown name on", 0, [](Camera* c) { CameraExtensions::CullingLayerToggle(c, "Nope", true); }, Bit(31)},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        cam->SetCullingMask(c.before);
        c.change(cam);
        EXPECT_EQ(cam->CullingMask(), c.after);
    }
}

TEST_F(CameraExtensionsTest, SetCullingLayerMaskReturnsThePreviousMask)
{
    // A new camera shows everything, so that is the first mask handed back. The next call returns
    // what this one stored, which lets a caller save and restore the mask.
    EXPECT_EQ(CameraExtensions::SetCullingLayerMask(cam, Bit(2)), Camera::kEverything);
    EXPECT_EQ(CameraExtensions::SetCullingLayerMask(cam, 0), Bit(2));
    EXPECT_EQ(cam->CullingMask(), 0u);
}

TEST_F(CameraExtensionsTest, MembershipIsAnyBitOfTheMask)
{
    // Bit 31 is set on purpose: it makes the unknown name below answer true.
    cam->SetCullingMask(Bit(4) | Bit(31));
    // Bit 4 is shared and bit 1 is not, and one shared bit is enough.
    EXPECT_TRUE(CameraExtensions::IsInCullingLayerMask(cam, Bit(1) | Bit(4)));
    EXPECT_FALSE(CameraExtensions::IsInCullingLayerMask(cam, Bit(1) | Bit(2)));
    // An empty mask shares no bit with anything, so the answer is false whatever the camera shows.
    EXPECT_FALSE(CameraExtensions::IsInCullingLayerMask(cam, 0));
    EXPECT_TRUE(CameraExtensions::IsInCullingLayer(cam, 4));
    EXPECT_TRUE(CameraExtensions::IsInCullingLayer(cam, "Water"));
    EXPECT_FALSE(CameraExtensions::IsInCullingLayer(cam, "Default"));
    EXPECT_TRUE(CameraExtensions::IsInCullingLayer(cam, "Nope")); // an unknown name reads bit 31
    EXPECT_TRUE(CameraExtensions::IsInCullingLayerMask(cam, engine::LayerMask::GetMask("Default", "Water")));
}

TEST_F(CameraExtensionsTest, ANullOrDestroyedCameraChangesNothingAndSaysSo)
{
    engine::ScopedLogCapture log;
    // Without a camera there is no previous mask, so the result is 0. A caller can't tell this
    // from a camera that showed nothing except by the log.
    EXPECT_EQ(CameraExtensions::SetCullingLayerMask(nullptr, 1), 0u);
    EXPECT_TRUE(log.Contains("QX::CameraExtensions::SetCullingLayerMask: the subject is null or destroyed",
                             engine::LogLevel::Error));
    // Layer 1 is shown before the camera is destroyed, so the false answer below is due to the
    // destroyed camera and not to a hidden layer.
    cam->SetCullingMask(Bit(1));
    engine::Destroy(cam);
    CameraExtensions::CullingLayerShow(cam, 2);
    EXPECT_FALSE(CameraExtensions::IsInCullingLayer(cam, 1));
    // Had the show call gone through, the mask would be 0x6 instead of 0x2. Reading it here relies
    // on the component's memory remaining after Destroy.
    EXPECT_EQ(cam->CullingMask(), Bit(1));
    EXPECT_TRUE(log.Contains("CameraExtensions::CullingLayerShow:", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("CameraExtensions::IsInCullingLayer:", engine::LogLevel::Error));
}

} // namespace
