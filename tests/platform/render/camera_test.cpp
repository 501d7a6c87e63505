// The camera stand-in: what a renderer would read, with its defaults.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

TEST(CameraTest, ANewCameraDrawsEveryLayerAtDepthZeroAndIsEnabled)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* cam = eng.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    // Read before any setter or frame has run, so these are the component's own defaults. The
    // literal also pins the value of the named constant.
    EXPECT_EQ(cam->CullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(cam->CullingMask(), engine::Camera::kEverything);
    EXPECT_EQ(cam->Depth(), 0.0f);
    EXPECT_TRUE(cam->Enabled());
    EXPECT_TRUE(cam->IsActiveAndEnabled());
}

TEST(CameraTest, MaskDepthAndEnabledFlagAreKeptAsSet)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* object = eng.CreateObject("Room Camera");
    auto* cam = object->AddComponent<engine::Camera>();
    // The highest and lowest bits together show that the mask keeps its full 32 bits.
    cam->SetCullingMask(0x80000001u);
    cam->SetDepth(-1.0f);
    cam->SetEnabled(false);
    EXPECT_EQ(cam->CullingMask(), 0x80000001u);
    EXPECT_EQ(cam->Depth(), -1.0f);
    EXPECT_FALSE(cam->Enabled());
    // Disabling a camera does not remove it: its object still finds the same component.
    EXPECT_EQ(object->GetComponent<engine::Camera>(), cam);
}

} // namespace
