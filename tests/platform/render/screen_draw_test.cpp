// The drawn screen's world and texts: renderers through a camera with depth
// and shading, texts set in their Noto faces with alignment, wrapping and
// the Japanese fallback, and a font that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/fonts.h"
#include "platform/render/framebuffer.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"

namespace {

using engine::Color;
using engine::Framebuffer;
using engine::RgbImage;
using engine::Vector3;

// The bounding box of the pixels that differ from the clear colour (black).
struct Ink {
    // The box starts inside out, with left and top above any coordinate and right and bottom
    // below, so that the first inked pixel sets all four sides through min and max.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int count = 0;
    bool Any() const { return count > 0; }
    // Both edges are inked pixels, hence the + 1: columns 10 to 14 are 5 wide. Without any ink the
    // result is a huge negative number, which would pass a "less than" check, so test Any() first
    // where that matters.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    // The middle of the first and last inked columns: 70 and 89 give 79.5.
    float CentreX() const { return (left + right) * 0.5f; }
};

Ink InkOf(const RgbImage& screen)
{
    Ink ink;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const auto c = screen.At(x, y);
            // One channel above zero is enough to count as ink. The box therefore means something
            // just on a black background; over a camera's solid colour, the whole screen would be
            // ink.
            if (c.r != 0 || c.g != 0 || c.b != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        }
    }
    return ink;
}

// Gives each test an engine with one scene and a screen of 160 x 90 pixels, whose middle, (80,
// 45), the tests use as a fixed point. The engine is a member, so it exists before the constructor
// body runs and is still alive during the destructor body.
class ScreenDrawTest : public ::testing::Test {
protected:
    ScreenDrawTest()
    {
        Framebuffer::ResetForTesting();
        // The pixel positions and tolerances in the tests are written for this size and have to
        // change with it.
        engine::Screen::SetResolution(160, 90);
        eng.CreateScene("World");
    }
    ~ScreenDrawTest() override
    {
        Framebuffer::ResetForTesting();
        // The font folder is global too, and one test points it at a folder that does not exist.
        // Without this line, later tests that draw text would fail to open their fonts.
        engine::fonts::SetFontFolder("/usr/share/fonts");
    }

    // The camera looks along lookAt - position, so the two points must differ.
    engine::Camera* CameraAt(Vector3 position, Vector3 lookAt)
    {
        auto* o = engine::CreateObject("Camera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(engine::Quaternion::LookRotation(lookAt - position));
        return o->AddComponent<engine::Camera>();
    }
    engine::MeshRenderer* BoxAt(Vector3 position, Vector3 size, Color color)
    {
        auto* o = engine::CreateObject("Box");
        o->GetTransform().SetPosition(position);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->color = color;
        // The bounds are centred on the object's own origin, so position is the middle of the box.
        r->SetBounds({0, 0, 0}, size);
        return r;
    }

    // Puts a label into the lower left corner of a canvas that the first call makes and later
    // calls share. With both anchors and the pivot at (0, 0), width and height are the rectangle's
    // real size, so 160 x 90 covers the whole screen and a width of 60 covers its left 60 columns.
    engine::ui::RichTextLabel* Label(const std::string& text, float width, float height, const std::string& font,
                                     engine::ui::TextAlignmentOptions alignment)
    {
        if (canvas == nullptr) {
            canvas = engine::CreateObject("Canvas");
            engine::ui::RectTransform::Of(*canvas);
            canvas->AddComponent<engine::ui::Canvas>();
        }
        auto* o = engine::CreateObject("Label", &canvas->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({width, height});
        rt.SetAnchoredPosition({0, 0});
        auto* label = o->AddComponent<engine::ui::RichTextLabel>();
        auto asset = std::make_shared<engine::ui::FontAsset>();
        asset->m_Name = font;
        // The family follows from the name: "VeskGothic-Regular" gives "ja" and "VeskSans-Regular"
        // gives "other". It decides the face when the name is not in the font table.
        asset->m_Family = font.find("Gothic") != std::string::npos ? "ja" : "other";
        label->SetFont(asset);
        // The limits for text heights depend on this size: one line stays under 20 pixels, and
        // several lines exceed 30 or 40.
        label->SetFontSize(16);
        label->SetAlignment(alignment);
        label->SetText(text);
        return label;
    }

    // Steps one frame and draws the result. Tests change the scene between two calls and compare
    // the images, so each call stands for the state at that moment.
    RgbImage Frame()
    {
        eng.StepFrames(1);
        return Framebuffer::Draw();
    }

    engine::Engine eng;
    // Null until the first Label call. The fixture does not delete it.
    engine::SceneObject* canvas = nullptr;
};

TEST_F(ScreenDrawTest, ABoxShowsWhereTheCameraSeesItAndMovesWithItsObject)
{
    CameraAt({0, 0, -5}, {0, 0, 0});
    engine::MeshRenderer* box = BoxAt({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    const Ink centred = InkOf(Frame());
    ASSERT_TRUE(centred.Any());
    // 80 is half the screen's width; the tolerance leaves room for how edges round to pixels.
    EXPECT_NEAR(centred.CentreX(), 80.0f, 1.5f);
    EXPECT_LT(centred.Width(), 40) << "a unit box 5 units away is small";

    box->GetTransform().SetPosition({1.5f, 0, 0});
    const Ink moved = InkOf(Frame());
    // Asserted before the position is compared, since CentreX of an empty box is a large number
    // that would pass the check for a move to the right.
    ASSERT_TRUE(moved.Any());
    EXPECT_GT(moved.CentreX(), centred.CentreX() + 15.0f) << "the world's +x is the screen's right";

    box->GetSceneObject().SetActive(false);
    EXPECT_FALSE(InkOf(Frame()).Any()) << "an inactive renderer is not drawn";
}

TEST_F(ScreenDrawTest, TheNearerShapeHidesTheFartherOneWhateverTheOrder)
{
    CameraAt({0, 0, -5}, {0, 0, 0});
    BoxAt({0, 0, -1}, {1, 1, 0.2f}, {0, 1, 0, 1}); // nearer, drawn first
    BoxAt({0, 0, 1}, {3, 3, 0.2f}, {1, 0, 0, 1});  // farther and larger, drawn later
    const RgbImage screen = Frame();
    const auto centre = screen.At(80, 45);
    EXPECT_GT(centre.g, 0);
    EXPECT_EQ(centre.r, 0) << "the farther box is drawn over the nearer one";
    // A column where just the farther box can show. Seen from the camera, the nearer box reaches
    // 0.5 sideways at a depth of about 4, a slope of 0.125, and the farther one 1.5 at about 6, a
    // slope of 0.25. Fifteen pixels from the middle lies between the two.
    const auto edge = screen.At(80 + 15, 45);
    EXPECT_GT(edge.r, 0) << "the farther box shows around the nearer one";
}

TEST_F(ScreenDrawTest, FacesAreShadedAndDimWithDistance)
{
    // Seen from a corner, so that the right, top and front faces are all in view.
    CameraAt({3, 3, -5}, {0, 0, 0});
    BoxAt({0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
    const RgbImage screen = Frame();
    std::set<int> greys;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            if (screen.At(x, y).r != 0) {
                // The box is white, so red stands for the grey. Dividing by 16 puts close values
                // into one band, for example 200 and 207 both into 12, so that slight differences
                // do not pass for separate shades.
                greys.insert(screen.At(x, y).r / 16);
            }
        }
    }
    EXPECT_GE(greys.size(), 3u) << "three faces in view take three shades";
}

TEST_F(ScreenDrawTest, ACameraThatClearsToItsBackgroundFillsTheScreenFirst)
{
    engine::Camera* camera = CameraAt({0, 0, -5}, {0, 0, 0});
    BoxAt({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    // The corner lies outside the box, so its colour is that of the background.
    EXPECT_EQ(Frame().At(0, 0).b, 0) << "by default only depth is cleared";
    camera->m_ClearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->m_BackgroundColor = {0, 0, 1, 1};
    const RgbImage screen = Frame();
    EXPECT_EQ(screen.At(0, 0).b, 255);
    // The pixel diagonally opposite, the last one of the screen: the fill has to cover the full
    // area.
    EXPECT_EQ(screen.At(159, 89).b, 255);
    // The background has no red, so any red here comes from the box.
    EXPECT_GT(screen.At(80, 45).r, 0) << "the box is drawn over the background";
}

TEST_F(ScreenDrawTest, TheCullingMaskLeavesOutOtherLayers)
{
    engine::Camera* camera = CameraAt({0, 0, -5}, {0, 0, 0});
    engine::MeshRenderer* box = BoxAt({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    box->GetSceneObject().SetLayer(5);
    // The mask has one bit per layer. Clearing bit 5 hides layer 5 and leaves every other layer
    // visible.
    camera->SetCullingMask(~(1u << 5));
    EXPECT_FALSE(InkOf(Frame()).Any());
    // With the full mask the same box comes back, which shows that the mask hid it and not its
    // place or layer.
    camera->SetCullingMask(engine::Camera::kEverything);
    EXPECT_TRUE(InkOf(Frame()).Any());
}

TEST_F(ScreenDrawTest, ABoxPartlyBehindTheCameraIsCutAtTheNearPlane)
{
    // The camera looks level along +z, so the horizon is the middle row, 45. The floor lies 1
    // below it and runs from z = -5 to z = 15. Corners behind the camera have a negative depth,
    // and dividing by that would throw them to the wrong side of the screen, so the shape must be
    // cut before it is projected.
    CameraAt({0, 0, 0}, {0, 0, 1});
    // A floor running from behind the camera to far in front of it.
    BoxAt({0, -1, 5}, {4, 0.1f, 20}, {0.5f, 0.5f, 0.5f, 1});
    const Ink ink = InkOf(Frame());
    ASSERT_TRUE(ink.Any());
    // 89 is the last row. The cut edge lies so near the camera that the floor leaves the screen at
    // the bottom.
    EXPECT_EQ(ink.bottom, 89) << "the floor reaches the bottom of the screen";
    EXPECT_LT(ink.top, 60);
    EXPECT_GT(ink.top, 45) << "and ends below the horizon";
}

TEST_F(ScreenDrawTest, ATextIsSetInsideItsRectangleAsItsAlignmentSays)
{
    // The rectangle is the whole screen, so the alignment alone decides where the word lands.
    engine::ui::RichTextLabel* label = Label("Hello", 160, 90, "VeskSans-Regular",
                                             engine::ui::TextAlignmentOptions::TopLeft);
    label->SetColor({1, 1, 1, 1});
    const Ink left = InkOf(Frame());
    ASSERT_TRUE(left.Any());
    EXPECT_LT(left.left, 4);
    EXPECT_LT(left.top, 8);
    EXPECT_GT(left.Width(), 25);
    EXPECT_LT(left.Height(), 20);

    label->SetAlignment(engine::ui::TextAlignmentOptions::BottomRight);
    const Ink right = InkOf(Frame());
    EXPECT_GT(right.right, 150);
    EXPECT_GT(right.bottom, 80);
    // The same word takes the same room wherever it is set, give or take the rounding of glyph
    // positions.
    EXPECT_NEAR(right.Width(), left.Width(), 2);

    label->SetAlignment(engine::ui::TextAlignmentOptions::Center);
    const Ink centre = InkOf(Frame());
    EXPECT_NEAR(centre.CentreX(), 80.0f, 3.0f);
    // The vertical tolerance is wider than the horizontal one because the ink is not the whole
    // line: "Hello" has no letters that reach below the baseline, so its ink sits off the middle
    // of the line.
    EXPECT_NEAR((centre.top + centre.bottom) * 0.5f, 45.0f, 6.0f);
}

TEST_F(ScreenDrawTest, ALongTextWrapsAtSpacesAndAJapaneseOneBetweenCharacters)
{
    engine::ui::RichTextLabel* english = Label("one two three four five six", 60, 90, "VeskSans-Regular",
                                               engine::ui::TextAlignmentOptions::TopLeft);
    const Ink wrapped = InkOf(Frame());
    // The last column inside the rectangle is 59; the few pixels more allow for a glyph that
    // reaches slightly past its own width.
    EXPECT_LE(wrapped.right, 62) << "lines stay inside the 60-pixel width";
    EXPECT_GT(wrapped.Height(), 40) << "several lines";

    // This text has no spaces. If lines could break at spaces alone, it would run past the 60
    // pixels on a single line.
    english->SetText("お知らせがありますのでご確認ください");
    english->SetFont([] {
        auto a = std::make_shared<engine::ui::FontAsset>();
        a->m_Name = "VeskGothic-Regular";
        a->m_Family = "ja";
        return a;
    }());
    const Ink japanese = InkOf(Frame());
    EXPECT_LE(japanese.right, 62);
    EXPECT_GT(japanese.Height(), 30) << "Japanese breaks between characters";
}

TEST_F(ScreenDrawTest, JapaneseInALatinFontIsSetInTheJapaneseFace)
{
    engine::ui::RichTextLabel* label = Label("確認", 160, 90, "VeskGothic-Regular",
                                             engine::ui::TextAlignmentOptions::TopLeft);
    // The reference image, set directly in the Japanese face. The label then gets a Latin font of
    // the same weight, Regular, and since the fallback keeps the weight, the two images must match
    // pixel for pixel.
    const RgbImage gothic = Frame();
    // Two blank images would be equal too, so there must be some ink before the comparison means
    // anything.
    ASSERT_TRUE(InkOf(gothic).Any());
    auto latin = std::make_shared<engine::ui::FontAsset>();
    latin->m_Name = "VeskSans-Regular";
    label->SetFont(latin);
    EXPECT_EQ(Frame(), gothic) << "the Latin face has no kanji: the Japanese one sets them";
}

TEST_F(ScreenDrawTest, MarkupTagsTakeNoRoom)
{
    engine::ui::RichTextLabel* label = Label("<color=#FF0000>Hi</color>", 160, 90, "VeskSans-Regular",
                                             engine::ui::TextAlignmentOptions::TopLeft);
    const RgbImage tagged = Frame();
    label->SetText("Hi");
    // Whole images are compared, so a tag that left a gap or shifted a letter would show. The
    // colour of the letters has to be the same as well.
    EXPECT_EQ(Frame(), tagged);
}

TEST_F(ScreenDrawTest, AFontThatCannotBeOpenedStopsTheProgramNamingIt)
{
    Label("Hello", 160, 90, "VeskSans-Bold", engine::ui::TextAlignmentOptions::TopLeft);
    eng.StepFrames(1);
    // Set before the text is drawn in this test, so that opening the face happens in the Draw call
    // below. The fixture's destructor puts the folder back.
    engine::fonts::SetFontFolder("/nonexistent-font-folder");
    // The draw ends the process, so EXPECT_EXIT runs it in a child process and the test run goes
    // on. It has to exit with code 3 and write a message with the content's font name first and
    // the file it maps to after it.
    EXPECT_EXIT(Framebuffer::Draw(), ::testing::ExitedWithCode(3), "font \"VeskSans-Bold\".*NotoSans-Bold.ttf");
}

TEST(FontTable, ContentNamesMapToNotoFaces)
{
    struct Case {
        const char* name;
        const char* family;
        const char* file;
    };
    const Case cases[] = {
        {"VeskSans-Regular", "other", "truetype/noto/NotoSans-Regular.ttf"},
        {"VeskSans-Bold", "other", "truetype/noto/NotoSans-Bold.ttf"},
        {"VeskGothic-Regular", "ja", "opentype/noto/NotoSansCJK-Regular.ttc"},
        {"VeskGothic-Bold", "ja", "opentype/noto/NotoSansCJK-Bold.ttc"},
        {"Unlisted", "ja", "opentype/noto/NotoSansCJK-Regular.ttc"},
        {"Unlisted", "other", "truetype/noto/NotoSans-Regular.ttf"},
    };
    for (const Case& c : cases) {
        // A listed name decides the face by itself. An unlisted one falls back on the family: "ja"
        // gives the regular CJK face and "other" the regular Latin one.
        EXPECT_EQ(engine::fonts::FaceFor(c.name, c.family).path, c.file) << c.name << " " << c.family;
    }
    // The fallback for Japanese characters keeps the weight of the font it stands in for: bold
    // stays bold.
    EXPECT_EQ(engine::fonts::JapaneseFaceFor("VeskSans-Bold").path, "opentype/noto/NotoSansCJK-Bold.ttc");
}

} // namespace

namespace {

TEST(ContentColours, HexColoursParseAndOthersAreRefused)
{
    const auto red = engine::ParseHexColor("#FF0000");
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(red->r, 1.0f);
    EXPECT_EQ(red->g, 0.0f);
    // Six digits carry no alpha, so the colour is opaque.
    EXPECT_EQ(red->a, 1.0f);
    // Eight digits end with the alpha, here hexadecimal 80, which is 128 of 255 or about 0.502.
    // Lower-case digits are accepted.
    const auto half = engine::ParseHexColor("#00ff0080");
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(half->a, 128.0f / 255.0f, 1e-6f);
    // Accepted is a '#' with exactly six or eight hexadecimal digits. The list tries no text, a
    // colour name, three digits, letters beyond F, a missing '#', and seven and nine digits.
    for (const char* bad : {"", "red", "#FFF", "#GG0000", "FF0000", "#FF00000", "#FF0000FF0"}) {
        EXPECT_FALSE(engine::ParseHexColor(bad).has_value()) << bad;
    }
}

TEST(ContentColours, ASpriteTableWithABadColourIsRefusedAndChangesNothing)
{
    const std::string path = ::testing::TempDir() + "sprite_colors_bad.json";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The colour for "none" is valid and the one for "ui_button" is a word, so one bad entry is
    // enough to refuse the table.
    std::fputs(R"({"none": "#000000", "sprites": {"ui_button": "orange"}})", f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(Framebuffer::LoadSpriteColors(path, error));
    // The message has to name the entry, so that whoever edits the table can find it.
    EXPECT_NE(error.find("ui_button"), std::string::npos) << error;
    // A file that cannot be found is reported through the return value as well.
    EXPECT_FALSE(Framebuffer::LoadSpriteColors(path + ".missing", error));
}

} // namespace
