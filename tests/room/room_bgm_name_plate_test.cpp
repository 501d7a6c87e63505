// The music name plate's widgets on their rectangles: the height by the
// text's lines, the width by the text while it fits, the marquee's wait, run
// and return, and the animation's effect.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "room/bgm_name_plate.h"
#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;
using Rect = engine::ui::RectTransform;
// Builds a small tree of plate, mask and text on top of the audio fixture; each test then adds the
// components it needs and wires their public fields by hand. The plate's height comes from a
// direct call to Setup, while its width and the marquee are checked after stepping the engine.
// Time moves in steps of a sixtieth of a second, so the frame counts convert straight to seconds.
// The marquee is handed the width component, so the scrolling tests set up both.
constexpr float kPlateDt = 1.0f / 60.0f;

class BGMNamePlateTest : public AudioRig {
protected:
    engine::SceneObject* plate = nullptr;
    engine::SceneObject* mask = nullptr;
    QX::ZLMess::LocalizeRichTextUI* text = nullptr;

    BGMNamePlateTest()
    {
        plate = engine::CreateObject("BGMPlate");
        Rect::Of(*plate).SetSizeDelta({600, 40});
        Rect::Of(*plate).SetAnchoredPosition({0, 220});
        mask = engine::CreateObject("Mask", &plate->GetTransform());
        Rect::Of(*mask).SetSizeDelta({300, 40});
        engine::SceneObject* t = engine::CreateObject("BGMName", &mask->GetTransform());
        Rect::Of(*t).SetSizeDelta({300, 40});
        text = t->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
        // 10 units per character.
        text->SetFontSize(20.0f);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kPlateDt);
        }
    }
    float TextX() const { return Rect::Of(text->GetSceneObject()).AnchoredPosition().x; }
};

TEST_F(BGMNamePlateTest, ThePlateIsOneLineHighOrTwiceThatGrownDownwards)
{
    // The second line adds 62 units of height. The plate's y drops by half of that, 220 - 31 =
    // 189, and the top padding by the same 31, 10 - 31 = -21. Measured from the plate's middle,
    // the top edge stays put: 220 + 31 and 189 + 62 are both 251.
    const struct {
        const char* name;
        float height;
        float y;
        int padding;
    } cases[] = {
        {"Morning Walk", 62.0f, 220.0f, 10},
        {"Morning Walk\n(Piano)", 124.0f, 189.0f, -21},
    };
    auto* height = plate->AddComponent<BGMImageChangeHeight>();
    height->m_Text = text;
    height->m_Rect = plate;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A two-line name leaves the position and padding shifted, so both are put back before
        // each case.
        Rect::Of(*plate).SetAnchoredPosition({0, 220});
        height->m_LayoutPaddingTop = 10;
        text->SetText(c.name);
        height->Setup();
        EXPECT_FLOAT_EQ(Rect::Of(*plate).SizeDelta().y, c.height);
        EXPECT_FLOAT_EQ(Rect::Of(*plate).AnchoredPosition().y, c.y);
        EXPECT_EQ(height->m_LayoutPaddingTop, c.padding);
        EXPECT_FLOAT_EQ(Rect::Of(*plate).SizeDelta().x, 600.0f) << "the width stays";
    }
}

TEST_F(BGMNamePlateTest, ThePlateFollowsTheTextsWidthWhileItFits)
{
    auto* width = plate->AddComponent<BGMChangeWidth>();
    width->m_ImageRect = plate;
    width->m_Text = text;
    width->m_MaskRect = mask;
    EXPECT_FLOAT_EQ(width->WidthMax(), 300.0f);
    // The cases share one component and their order matters. A name that fits gives 10 units per
    // character plus 46, so 4 characters make 86. The 36-character name needs 360, over the
    // maximum of 300, and the plate keeps the 336 set by the 29-character name before it.
    const struct {
        const char* name;
        float plateWidth;
    } cases[] = {
        {"Rain", 40.0f + 46.0f},
        {"Twenty-nine characters fit it", 290.0f + 46.0f},
        {"Far too long a name to fit the plate", 290.0f + 46.0f}, // kept from before
        {"Tea", 30.0f + 46.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetText(c.name);
        Frames(1);
        EXPECT_FLOAT_EQ(Rect::Of(*plate).SizeDelta().x, c.plateWidth);
    }
}

TEST_F(BGMNamePlateTest, ALongNameWaitsThenRunsLeftAndComesBackFromTheRight)
{
    auto* width = plate->AddComponent<BGMChangeWidth>();
    width->m_ImageRect = plate;
    width->m_Text = text;
    width->m_MaskRect = mask;
    // 40 characters: 400 units, wider than the 300 shown.
    text->SetText("A name of forty characters for the plate");
    auto* scroll = text->GetSceneObject().AddComponent<TextScroll>();
    scroll->m_Text = text;
    scroll->m_BGMChangeWidth = width;
    scroll->m_Speed = 600.0f; // 10 units a frame
    Frames(1);
    ASSERT_TRUE(scroll->IsScrolling());
    EXPECT_FLOAT_EQ(Rect::Of(text->GetSceneObject()).SizeDelta().x, 1380.0f);
    EXPECT_EQ(Rect::Of(text->GetSceneObject()).Pivot(), (engine::Vector2{0.0f, 0.5f}));
    EXPECT_EQ(text->Alignment(), engine::ui::TextAlignmentOptions::Left);
    // Half of the 300-wide mask: the text, now pivoted at its left end, starts at the mask's left
    // edge.
    EXPECT_FLOAT_EQ(scroll->StartPosX(), -150.0f);
    // This makes 51 frames, still short of the 60 in one second. The next 20 reach 71, well into
    // the run.
    Frames(50);
    EXPECT_FLOAT_EQ(TextX(), -150.0f) << "the first second it waits";
    Frames(20);
    const float running = TextX();
    EXPECT_LT(running, -150.0f);
    Frames(1);
    EXPECT_NEAR(TextX(), running - 10.0f, 1e-3f);
    // Past 400 units left of the start it comes in again at the right edge.
    bool returned = false;
    // Passing -150 - 400 = -550 takes just over 40 frames at 10 units each, and some are already
    // done, so 60 are enough; the bound also ends the loop if the text never returns. While
    // running, x only falls, so the first rise marks the jump to the right edge.
    for (int i = 0; i < 60 && !returned; ++i) {
        const float before = TextX();
        Frames(1);
        if (TextX() > before) {
            returned = true;
            EXPECT_LT(before, -550.0f);
            EXPECT_FLOAT_EQ(TextX(), 150.0f);
        }
    }
    EXPECT_TRUE(returned);
}

TEST_F(BGMNamePlateTest, AShortNameStaysWhereItIs)
{
    auto* width = plate->AddComponent<BGMChangeWidth>();
    width->m_ImageRect = plate;
    width->m_Text = text;
    width->m_MaskRect = mask;
    text->SetText("Rain");
    auto* scroll = text->GetSceneObject().AddComponent<TextScroll>();
    scroll->m_Text = text;
    scroll->m_BGMChangeWidth = width;
    // 1.5 seconds, longer than the marquee's wait, so a name that scrolled would have moved by
    // now.
    Frames(90);
    EXPECT_FALSE(scroll->IsScrolling());
    EXPECT_FLOAT_EQ(TextX(), 0.0f);
}

TEST_F(BGMNamePlateTest, TheAnimationsEffectPlaysOnlyWithAPlayableCue)
{
    Build();
    auto* hook = plate->AddComponent<BGMAnimationEvent>();
    const struct {
        const char* cue;
        const char* sheet;
        bool plays;
    } cases[] = {{"Menu_SE_Tap", "MenuCommon_SE", true}, {"None", "MenuCommon_SE", false}, {"", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue);
        // The list gathers across cases; without this the first case's cue would be counted again.
        started.clear();
        // The sheet comes first here, while the table above lists the cue first.
        hook->m_SE = {c.sheet, c.cue};
        hook->PlaySEItemGet();
        Frames(1);
        ASSERT_EQ(started.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            EXPECT_EQ(started[0].cue, c.cue);
            EXPECT_EQ(started[0].sheet, c.sheet);
        }
    }
}

} // namespace
