// The screen stand-in: what a small UI layout draws, the read at the end of
// the frame, and the PNG round trip through libpng.
#include "platform/render/framebuffer.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Framebuffer;
using engine::PixelRect;
using engine::RgbImage;

// Compares the colour channels only. Alpha is ignored, so the 255 at the end of each expected
// colour plays no part.
bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The framebuffer is static, so it is reset on both sides of each test. The engine member is built
// before the constructor's body runs and destroyed after the destructor's body, so both resets
// happen while it exists.
class FramebufferTest : public ::testing::Test {
protected:
    FramebufferTest()
    {
        Framebuffer::ResetForTesting();
        // A tiny screen keeps the expected pixels easy to work out by hand. It is set before the
        // canvas is made.
        engine::Screen::SetResolution(40, 30);
        eng.CreateScene("UI");
        canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
    }
    ~FramebufferTest() override { Framebuffer::ResetForTesting(); }

    // An image whose bottom-left corner is at (x, y) screen pixels.
    engine::SceneObject* Box(engine::SceneObject* parent, float x, float y, float w, float h, Color color)
    {
        auto* o = engine::CreateObject("Box", &parent->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        // Anchors and pivot all sit at the bottom-left, so the anchored position is the box's own
        // corner. A box at (10, 5) of size 10 x 10 covers x 10 to 19 and y 5 to 14.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        o->AddComponent<engine::ui::Image>()->SetColor(color);
        return o;
    }
    // Picture pixel of screen point (x, y), y from the bottom.
    static Color32 ScreenAt(const RgbImage& screen, int x, int y) { return screen.At(x, screen.height - 1 - y); }

    engine::Engine eng;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(FramebufferTest, ImagesAreDrawnInOrderOverTheClearColourWithTheirAlpha)
{
    Framebuffer::SetClearColor({0, 0, 1, 1});
    // Red covers x 0 to 19 and y 0 to 9. The green box overlaps its upper right part, x 10 to 19
    // and y 5 to 9.
    Box(canvas, 0, 0, 20, 10, {1, 0, 0, 1});
    Box(canvas, 10, 5, 10, 10, {0, 1, 0, 1}); // later sibling: on top
    auto* faded = Box(canvas, 30, 20, 5, 5, {1, 1, 1, 1});
    faded->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.5f);
    auto* hidden = Box(canvas, 0, 20, 5, 5, {1, 1, 1, 1});
    hidden->SetActive(false);
    eng.StepFrames(1);
    const RgbImage screen = Framebuffer::Draw();
    ASSERT_EQ(screen.width, 40);
    ASSERT_EQ(screen.height, 30);
    EXPECT_TRUE(Same(ScreenAt(screen, 0, 0), {255, 0, 0, 255}));
    // One row below the green box, so still red. The next two checks are green's first and last
    // pixels.
    EXPECT_TRUE(Same(ScreenAt(screen, 19, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(Same(ScreenAt(screen, 10, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(Same(ScreenAt(screen, 19, 14), {0, 255, 0, 255}));
    EXPECT_TRUE(Same(ScreenAt(screen, 20, 5), {0, 0, 255, 255})) << "the right edge is outside";
    // White at half alpha over blue: red and green come to 0.5 x 255 = 127.5, rounded to 128,
    // while blue stays 255. The alpha is the group's, since the image's own is 1.
    EXPECT_TRUE(Same(ScreenAt(screen, 31, 21), {128, 128, 255, 255}));
    EXPECT_TRUE(Same(ScreenAt(screen, 1, 21), {0, 0, 255, 255})) << "an inactive image is not drawn";
}

TEST_F(FramebufferTest, AReadIsAnsweredAtTheEndOfItsFrameAndOnlyReadFramesDraw)
{
    Box(canvas, 5, 5, 10, 10, {1, 1, 0, 1});
    eng.StepFrames(5);
    EXPECT_EQ(Framebuffer::DrawCount(), 0) << "nobody reads: nothing drawn";
    std::optional<RgbImage> got;
    // The rectangle is in screen pixels from the bottom-left and matches the box exactly, so both
    // opposite corners of the result must be yellow. The callback writes to a local by reference,
    // which has to live until the frame ends.
    Framebuffer::ReadPixelsAtEndOfFrame({5, 5, 10, 10}, [&got](RgbImage image) { got = std::move(image); });
    // The call only queues the read. The callback runs during the next step.
    EXPECT_FALSE(got.has_value());
    eng.StepFrames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->width, 10);
    EXPECT_EQ(got->height, 10);
    EXPECT_TRUE(Same(got->At(0, 0), {255, 255, 0, 255}));
    EXPECT_TRUE(Same(got->At(9, 9), {255, 255, 0, 255}));
    // A read is answered once and then dropped: five more frames add no draw and leave nothing
    // pending.
    eng.StepFrames(5);
    EXPECT_EQ(Framebuffer::DrawCount(), 1);
    EXPECT_EQ(Framebuffer::PendingReads(), 0);
}

TEST_F(FramebufferTest, ACapturedPngDecodesToTheFramebuffersPixels)
{
    Framebuffer::SetClearColor({0.2f, 0.4f, 0.6f, 1});
    Box(canvas, 0, 0, 13, 7, {1, 0, 0, 1});
    Box(canvas, 25, 12, 15, 18, {0, 0.5f, 1, 1});
    // The translucent box lies over parts of both others and the background, giving mixed colours
    // and not just pure ones.
    auto* group = Box(canvas, 8, 3, 20, 20, {1, 1, 1, 1});
    group->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.25f);
    std::optional<RgbImage> got;
    // The area is off the origin and not square, so a lost offset or swapped width and height
    // would show.
    const PixelRect area{2, 1, 30, 25};
    Framebuffer::ReadPixelsAtEndOfFrame(area, [&got](RgbImage image) { got = std::move(image); });
    eng.StepFrames(1);
    ASSERT_TRUE(got.has_value());
    const auto png = engine::EncodePng(*got);
    ASSERT_TRUE(png.has_value());
    const auto decoded = engine::DecodePng(*png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 30);
    EXPECT_EQ(decoded->height, 25);
    // Nothing changed since the frame ended, so drawing again gives the picture that was read. PNG
    // is lossless, so the match must be exact.
    const RgbImage expected = Framebuffer::Crop(Framebuffer::Draw(), area);
    EXPECT_EQ(*decoded, expected);
    // And the crop is the screen's: picture row 0 is the rectangle's top.
    const RgbImage screen = Framebuffer::Draw();
    for (const auto& [x, y] : {std::pair{0, 0}, {29, 24}, {5, 20}, {27, 3}}) {
        // Picture rows run down while screen y runs up. Picture (0, 0) is screen (2, 25), as 1 +
        // 25 - 1 - 0 = 25, and picture (29, 24) is screen (31, 1).
        EXPECT_TRUE(Same(decoded->At(x, y), ScreenAt(screen, area.x + x, area.y + area.height - 1 - y)))
            << x << "," << y;
    }
}

TEST_F(FramebufferTest, BytesThatAreNoPngDecodeToNothing)
{
    EXPECT_FALSE(engine::DecodePng({}).has_value());
    // A correct PNG signature with almost nothing after it, so checking the signature alone is not
    // enough.
    EXPECT_FALSE(engine::DecodePng({0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0}).has_value());
    const auto png = engine::EncodePng(RgbImage(3, 2));
    ASSERT_TRUE(png.has_value());
    // Half of a valid file: a picture that breaks off must give nothing, not a partly filled
    // image.
    std::vector<uint8_t> cut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
    EXPECT_FALSE(engine::DecodePng(cut).has_value());
}

TEST(FramebufferEngines, AReadLeftByAGoneEngineDoesNotBlockTheNextEngine)
{
    Framebuffer::ResetForTesting();
    // The engine lives inside the loop body, so each round ends by destroying it, the first with
    // its read unanswered.
    for (int round = 0; round < 2; ++round) {
        engine::Engine eng;
        eng.CreateScene("UI");
        bool answered = false;
        // The callback refers to a local of this round. Run in the next round, the first round's
        // callback would write to a variable that no longer exists, so a read must not outlive its
        // engine.
        Framebuffer::ReadPixelsAtEndOfFrame({0, 0, 2, 2}, [&answered](RgbImage) { answered = true; });
        if (round == 1) {
            eng.StepFrames(1);
            EXPECT_TRUE(answered) << "the second engine's read";
        }
        // Round 0 ends with its read waiting.
    }
    Framebuffer::ResetForTesting();
}

} // namespace

namespace {

// Reuses the fixture's canvas and boxes under a suite name of its own.
class SpriteColourTest : public FramebufferTest {};

TEST_F(SpriteColourTest, AnImageShowsItsColourTimesItsSpritesFlatColour)
{
    auto* tinted = Box(canvas, 0, 0, 10, 10, {1, 1, 1, 1});
    tinted->GetComponent<engine::ui::Image>()->SetSprite("ui_button_base");
    auto* plain = Box(canvas, 10, 0, 10, 10, {1, 0.5f, 1, 1}); // no sprite
    auto* unlisted = Box(canvas, 20, 0, 10, 10, {1, 1, 1, 1});
    unlisted->GetComponent<engine::ui::Image>()->SetSprite("ui_unlisted");
    auto* clear = Box(canvas, 30, 0, 10, 10, {1, 1, 1, 1});
    clear->GetComponent<engine::ui::Image>()->SetSprite("ui_clear");
    (void)plain;
    // The table is set after the sprites are assigned, so a colour cannot be fixed at assignment.
    // The second argument is the colour for images without a sprite.
    Framebuffer::SetSpriteColors({{"ui_button_base", {1, 0, 0, 1}}, {"ui_clear", {1, 1, 1, 0}}}, {0, 0, 1, 1});
    eng.StepFrames(1);
    const RgbImage screen = Framebuffer::Draw();
    EXPECT_TRUE(Same(ScreenAt(screen, 5, 5), {255, 0, 0, 255}));
    // Channel by channel, (1, 0.5, 1) times (0, 0, 1) is (0, 0, 1): pure blue.
    EXPECT_TRUE(Same(ScreenAt(screen, 15, 5), {0, 0, 255, 255})) << "no sprite: the table's colour for none";
    EXPECT_TRUE(Same(ScreenAt(screen, 25, 5), {255, 255, 255, 255})) << "an unlisted sprite shows white";
    // The sprite's alpha of 0 makes the product fully transparent, so the black background shows
    // although the sprite's colour is white.
    EXPECT_TRUE(Same(ScreenAt(screen, 35, 5), {0, 0, 0, 255})) << "a transparent sprite shows nothing";
}

} // namespace
