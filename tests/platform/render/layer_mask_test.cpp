// The engine's layer-name table, as cameras and masks read it.
#include "platform/engine/layers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log.h"

namespace {

using engine::LayerMask;

// Only the destructor resets, so each test relies on the one before it having restored the table.
class LayerMaskTest : public ::testing::Test {
protected:
    // The table is process-wide: leave it as found.
    ~LayerMaskTest() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, TheBuiltInAndGameLayersHaveTheirNumbers)
{
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0},
        {"TransparentFX", 1},
        {"Ignore Raycast", 2},
        {"Water", 4},
        {"UI", 5},
        {"RoomItem", LayerMask::kRoomItemLayer},
        {"RenderTexture", LayerMask::kRenderTextureLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    // The two game layers are compared with their own constants above, which would still pass if
    // both had the same number. This check rules that out.
    EXPECT_NE(LayerMask::kRoomItemLayer, LayerMask::kRenderTextureLayer);
}

TEST_F(LayerMaskTest, UnknownNamesAndNumbersAnswerMinusOneAndEmpty)
{
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1); // unnamed layers are not "named empty"
    // Names are matched with their case: "Water" exists, "water" does not.
    EXPECT_EQ(LayerMask::NameToLayer("water"), -1);
    // Layer 3 is a valid number without a name, while -1 and 32 lie outside 0 to 31. All three
    // answer alike.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(LayerMaskTest, GetMaskSetsTheBitOfEachKnownName)
{
    EXPECT_EQ(LayerMask::GetMask(), 0u);
    EXPECT_EQ(LayerMask::GetMask("Default"), 1u);
    EXPECT_EQ(LayerMask::GetMask("Water", "UI"), (1u << 4) | (1u << 5));
    const std::string owned = "RoomItem";
    // Names may be mixed as std::string, literal and string_view. The unknown one adds no bit, so
    // its -1 must never be used as a shift.
    EXPECT_EQ(LayerMask::GetMask(owned, "Nope", std::string_view("UI")), (1u << LayerMask::kRoomItemLayer) | (1u << 5));
}

TEST_F(LayerMaskTest, SetLayerNameDefinesRenamesAndClearsNames)
{
    LayerMask::SetLayerName(31, "Overlay");
    EXPECT_EQ(LayerMask::NameToLayer("Overlay"), 31);
    // Layer 31 is the top bit of the mask, which needs an unsigned shift.
    EXPECT_EQ(LayerMask::GetMask("Overlay"), 0x80000000u);
    // A layer has one name, so renaming it makes the old name unknown.
    LayerMask::SetLayerName(4, "Sea");
    EXPECT_EQ(LayerMask::NameToLayer("Water"), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "Sea");
    // An empty name clears the entry.
    LayerMask::SetLayerName(31, "");
    EXPECT_EQ(LayerMask::NameToLayer("Overlay"), -1);
    // When two layers share a name the lower number answers.
    LayerMask::SetLayerName(9, "UI");
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);

    // Resetting restores renamed built-in layers and also removes added names, such as the one on
    // layer 9.
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::LayerToName(9), "");
}

TEST_F(LayerMaskTest, NamingALayerThatDoesNotExistIsRefusedWithAHint)
{
    // The capture has to exist before the refused calls in order to hold their warnings.
    engine::ScopedLogCapture log;
    LayerMask::SetLayerName(32, "Beyond");
    LayerMask::SetLayerName(-1, "Below");
    EXPECT_EQ(LayerMask::NameToLayer("Beyond"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Below"), -1);
    EXPECT_TRUE(log.Contains("layers are numbered 0 to 31", engine::LogLevel::Warning));
}

} // namespace
