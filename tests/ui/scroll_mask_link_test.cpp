// The marquee's timeline, the scroll list's visibility rule, the tutorial
// overlay's touch filter, and links in rich texts (only http and https open).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/webview/url_opener.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/touch_button.h"
#include "ui/ui_hyper_link_on_rich_text.h"
#include "ui/ui_scroll_check_into_vertical_area.h"
#include "ui/ui_text_line_scroll.h"
#include "ui/unmask_raycast_filter.h"

using namespace QX::ZLUI;
using Mode = UITextLineScroll::Mode;

namespace {

// Builds small scenes on one canvas and checks how the marquee, the scroll list's row checks, the
// tutorial overlay and rich text links behave in them. Each derived fixture lays out its own
// widgets in its constructor, with sizes chosen so that expected positions and times come out as
// round numbers. The tests then move time on in frames and read modes, positions, recorded
// callbacks or the object a touch would hit. Widgets are placed in canvas units from the centre,
// and touches in screen pixels, so (960, 540) is added between the two.
class WidgetTest : public uitest::UiTest {
protected:
    WidgetTest()
    {
        engine::InputInjector::SetMousePosition({5, 5});
        canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // A null parent means the canvas, which the base constructor has made before any derived
    // fixture calls this. The position is relative to the parent.
    engine::SceneObject* Ui(const char* name, engine::SceneObject* parent, engine::Vector2 pos, engine::Vector2 size)
    {
        auto* o = engine::CreateObject(name, &(parent ? parent : canvas)->GetTransform());
        auto& r = engine::ui::RectTransform::Of(*o);
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(pos);
        return o;
    }
    engine::SceneObject* canvas = nullptr;
};

// ---- the marquee ------------------------------------------------------------------------------

class MarqueeTest : public WidgetTest {
protected:
    // A window 400 wide; the text's font is 20, so a label of n characters
    // is 10 n wide (no message manager: the label shows as it is).
    MarqueeTest()
    {
        auto* window = Ui("Window", nullptr, {0, 0}, {400, 40});
        auto* textObject = Ui("Text", window, {0, 0}, {400, 40});
        text = textObject->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
        text->SetFontSize(20.0f);
        scroll = window->AddComponent<UITextLineScroll>();
        // The text and its mask are assigned before EditorSetup and the first step, so both find
        // them in place.
        scroll->m_Text = text;
        scroll->m_MaskRectTrans = &engine::ui::RectTransform::Of(*window);
        scroll->EditorSetup();
        eng.Step();
    }
    // Steps `seconds` of unscaled time in frames of 1/20 s (scaled time stopped,
    // to show the marquee does not count it).
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame. Without it a product such as 0.15 * 20 that
        // lands just under 3 would be cut to 2 frames.
        for (int i = 0; i < static_cast<int>(seconds * 20.0f + 0.5f); ++i) {
            eng.Step(0.05);
        }
    }
    float X() const { return engine::ui::RectTransform::Of(text->GetSceneObject()).AnchoredPosition().x; }

    QX::ZLMess::LocalizeRichTextUI* text = nullptr;
    UITextLineScroll* scroll = nullptr;
};

// A text 300 wider than its window: blank 0.3 s, still 2 s, scrolls 3 s at
// 100 a second, rests 2 s at the end, then starts again.
TEST_F(MarqueeTest, WideTextScrollsThenRestsThenRepeats)
{
    engine::Time::SetTimeScale(0.0f);
    const std::string label(70, 'W'); // 700 wide
    scroll->StartMessage(label);
    // The runs in this test stop shortly before or after a phase is due to change. The changes
    // fall near 0.3, 2.3, 5.3 and 7.3 s, and the sums of the runs around them are 0.25 and 0.35,
    // 2.25 and 2.4, 5.3 and 5.45, 7.35 and 7.5.
    Run(0.25f);
    EXPECT_EQ(scroll->GetMode(), Mode::StartScroll);
    EXPECT_EQ(text->Text(), "") << "blank before it is shown";
    Run(0.1f);
    EXPECT_EQ(scroll->GetMode(), Mode::WaitStart);
    EXPECT_EQ(text->Text(), label);
    // The window's width less the text's: 400 - 700 = -300, negative because the text moves left.
    EXPECT_FLOAT_EQ(scroll->DeltaScroll(), -300.0f);
    Run(1.9f);
    EXPECT_EQ(scroll->GetMode(), Mode::WaitStart);
    Run(0.15f);
    EXPECT_EQ(scroll->GetMode(), Mode::Scroll);
    Run(1.5f);
    // At 100 a second a frame of 1/20 s moves the text by 5, so the tolerance of 10 allows for two
    // frames.
    EXPECT_NEAR(X(), -150.0f, 10.0f);
    Run(1.4f);
    EXPECT_EQ(scroll->GetMode(), Mode::Scroll);
    Run(0.15f);
    EXPECT_EQ(scroll->GetMode(), Mode::Wait);
    EXPECT_FLOAT_EQ(X(), -300.0f) << "lands on the end offset exactly";
    Run(1.9f);
    EXPECT_EQ(scroll->GetMode(), Mode::Wait);
    Run(0.15f);
    EXPECT_EQ(scroll->GetMode(), Mode::StartScroll) << "the cycle repeats";
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

// Texts that need no scroll, or may not scroll, stand still and stop.
TEST_F(MarqueeTest, FittingOrForbiddenTextStandsStill)
{
    struct Case {
        int characters;
        bool canScroll;
        bool endWithDisable;
    };
    // 30 characters are 300 wide and fit. 40 are exactly 400, as wide as the window, and count as
    // fitting too. The 70 would overflow, but scrolling is forbidden there.
    for (const Case c : {Case{30, true, false}, Case{30, true, true}, Case{40, true, true}, Case{70, false, false}}) {
        scroll->m_CanScrollText = c.canScroll;
        scroll->m_EndWithDisable = c.endWithDisable;
        scroll->StartMessage(std::string(static_cast<size_t>(c.characters), 'a'));
        Run(0.35f);
        EXPECT_EQ(text->TextLength(), c.characters);
        // 2.45 s have passed in all, beyond the 0.3 s blank and the 2 s still, which is where a
        // wide text would start to scroll.
        Run(2.1f);
        EXPECT_EQ(scroll->GetMode(), Mode::None) << c.characters;
        EXPECT_TRUE(scroll->GetSceneObject().ActiveSelf()) << "a standing text is never switched off";
        Run(5.0f);
        EXPECT_FLOAT_EQ(X(), 0.0f);
        EXPECT_EQ(text->TextLength(), c.characters);
    }
}

TEST_F(MarqueeTest, EndWithDisableSwitchesOffAfterOneScroll)
{
    scroll->m_EndWithDisable = true;
    scroll->StartMessage(std::string(50, 'W')); // 100 over: 1 s of scroll
    // Blank, still and scroll take 0.3 + 2 + 1 = 3.3 s. The run of 3.45 s ends inside the rest
    // that follows, and the next run carries it past the end of that rest.
    Run(0.35f + 2.05f + 1.05f);
    EXPECT_EQ(scroll->GetMode(), Mode::Wait);
    Run(2.05f);
    EXPECT_EQ(scroll->GetMode(), Mode::None);
    EXPECT_FALSE(scroll->GetSceneObject().ActiveSelf());
    // StartMessage has to work on an object that the marquee itself has switched off.
    scroll->StartMessage(std::string(50, 'W'));
    EXPECT_TRUE(scroll->GetSceneObject().ActiveSelf()) << "starting again switches it on";
}

// ---- the scroll list's visibility -----------------------------------------------------------

class ScrollCheckTest : public WidgetTest {
protected:
    // A 300-high view; content anchored at the view's top; rows of 100.
    ScrollCheckTest()
    {
        auto* view = Ui("List", nullptr, {0, 0}, {400, 300});
        rect = view->AddComponent<engine::ui::ScrollRect>();
        auto* content = Ui("Content", view, {0, 0}, {400, 1000});
        auto& c = engine::ui::RectTransform::Of(*content);
        // With anchor and pivot both at the top, the content's y is the distance scrolled: at y =
        // 100 the view shows the band from 100 to 400.
        c.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        c.SetPivot({0.5f, 1.0f});
        c.SetAnchoredPosition({0, 0});
        rect->m_Content = &c;
        for (int i = 0; i < 5; ++i) {
            auto* row = engine::CreateObject("Row" + std::to_string(i), &content->GetTransform());
            auto& r = engine::ui::RectTransform::Of(*row);
            r.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            r.SetSizeDelta({400, 100});
            // The position is that of the row's centre, so row i covers 100 i to 100 (i + 1) below
            // the content's top; row 3 covers 300 to 400.
            r.SetAnchoredPosition({0, -50.0f - 100.0f * static_cast<float>(i)});
            auto* check = row->AddComponent<UIScrollCheckIntoVerticalArea>();
            // Calls are logged as the row's index and a sign, "+" for into the area and "-" for
            // out of it, so one comparison checks both their order and their number.
            check->Setup(i, [this](int index, UIScrollCheckIntoVerticalArea::Result r) {
                calls.push_back(std::to_string(index) + (r == UIScrollCheckIntoVerticalArea::Result::Into ? "+" : "-"));
            });
            checks.push_back(check);
        }
    }
    void Scroll(float y) { rect->m_Content->SetAnchoredPosition({0, y}); }
    engine::ui::ScrollRect* rect = nullptr;
    std::vector<UIScrollCheckIntoVerticalArea*> checks;
    std::vector<std::string> calls;
};

TEST_F(ScrollCheckTest, ReportsEachChangeOnceAndTouchingEdgesCountAsInto)
{
    eng.Step(); // start (measured), then the frame waited for the layout
    EXPECT_TRUE(calls.empty());
    eng.Step(); // first evaluation: every row reports
    // Row 3 spans 300..400 and touches the band [0, 300].
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "1+", "2+", "3+", "4-"}));
    calls.clear();
    eng.StepFrames(5);
    EXPECT_TRUE(calls.empty()) << "an unchanged result is not reported again";
    // Band [100, 400]: row 0 (0..100) touches it, row 4 (400..500) too.
    Scroll(100);
    eng.Step();
    // Rows 0 to 3 were already inside and stay there, so row 4 is the only one to report.
    EXPECT_EQ(calls, std::vector<std::string>{"4+"});
    calls.clear();
    Scroll(100.5f);
    eng.Step();
    // The band is now 100.5 to 400.5. Row 0 ends at 100 and drops out, while row 4 starts at 400
    // and stays in.
    EXPECT_EQ(calls, std::vector<std::string>{"0-"});
    calls.clear();
    // Reset measures again and reports afresh after its frame.
    checks[2]->Reset();
    eng.Step();
    EXPECT_TRUE(calls.empty());
    eng.StepFrames(2);
    // Row 2 has not moved, yet it reports again because Reset forgot its last result. The other
    // rows were not reset and stay silent.
    EXPECT_EQ(calls, std::vector<std::string>{"2+"});
}

// ---- the tutorial overlay ------------------------------------------------------------------

class OverlayTest : public WidgetTest {
protected:
    OverlayTest()
    {
        // Behind: a button (hit through its image) and a plain target.
        auto* b = Ui("Button", nullptr, {-400, 0}, {200, 100});
        // The image that takes the hits is a child of the button, so a raycast names "HitImage"
        // and not "Button".
        auto* image = Ui("HitImage", b, {0, 0}, {200, 100});
        button = b->AddComponent<TouchButton>();
        button->m_RaycastImages.emplace_back(image->AddComponent<engine::ui::Image>());
        plain = Ui("Plain", nullptr, {400, 0}, {200, 100});
        plain->AddComponent<engine::ui::Image>();
        // In front: the full-screen overlay.
        overlay = Ui("Overlay", nullptr, {0, 0}, {1920, 1080});
        overlay->AddComponent<engine::ui::Image>();
        filter = overlay->AddComponent<UnmaskRaycastFilter>();
        eng.Step();
    }
    // Names the object in front at a point given from the canvas centre, or "(none)". The shift by
    // half of 1920 by 1080 turns it into pixels: (-400, 0) becomes (560, 540).
    std::string Front(engine::Vector2 canvasPoint) const
    {
        engine::SceneObject* o = engine::ui::RaycastFront({canvasPoint.x + 960, canvasPoint.y + 540});
        return o == nullptr ? "(none)" : o->Name();
    }
    TouchButton* button = nullptr;
    engine::SceneObject* plain = nullptr;
    engine::SceneObject* overlay = nullptr;
    UnmaskRaycastFilter* filter = nullptr;
};

TEST_F(OverlayTest, HitTestTable)
{
    const engine::Vector2 onButton{-400, 0}, onPlain{400, 0}, elsewhere{0, 300};
    // One target is a button and the other a plain image, because Startup treats them differently:
    // it takes the button's hit image in place of the button.
    std::vector<engine::SceneObject*> targets{&button->GetSceneObject(), plain};
    // Inactive: touches pass through to whatever lies behind.
    EXPECT_EQ(Front(onButton), "HitImage");
    EXPECT_EQ(Front(elsewhere), "(none)");
    filter->Startup(&targets);
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(filter->Targets().size(), 2u);
    EXPECT_EQ(filter->Targets()[0]->GetSceneObject().Name(), "HitImage") << "a button's hit image, not its object";
    EXPECT_EQ(Front(onButton), "HitImage");
    EXPECT_EQ(Front(onPlain), "Plain");
    EXPECT_EQ(Front(elsewhere), "Overlay");
    EXPECT_TRUE(filter->InPoint());
    // TRUE makes the overlay take touches even over a target, and FALSE lets them through even
    // away from one. Normal goes back to deciding by the targets.
    filter->m_Raycast = UnmaskRaycastFilter::Raycast::TRUE;
    EXPECT_EQ(Front(onButton), "Overlay");
    filter->m_Raycast = UnmaskRaycastFilter::Raycast::FALSE;
    EXPECT_EQ(Front(elsewhere), "(none)");
    filter->m_Raycast = UnmaskRaycastFilter::Raycast::Normal;
    // A disabled filter component takes every touch when asked.
    filter->SetEnabled(false);
    // This is the button's spot in pixels, where the enabled filter let the touch through.
    EXPECT_TRUE(filter->IsRaycastLocationValid({560, 540}, nullptr));
    filter->SetEnabled(true);
}

TEST_F(OverlayTest, EndTakesEveryTouchUntilNewTargets)
{
    std::vector<engine::SceneObject*> targets{plain};
    filter->Startup(&targets);
    filter->End();
    // After End the overlay is still active but has no targets left, so even the former target's
    // spot is blocked.
    EXPECT_TRUE(filter->isActive());
    EXPECT_EQ(Front({400, 0}), "Overlay");
    // An empty list only re-activates: the previous (now none) targets stay.
    std::vector<engine::SceneObject*> none;
    filter->Startup(&none);
    EXPECT_EQ(Front({400, 0}), "Overlay");
    // Real targets are set first, so that the empty and null lists after it have something to
    // keep.
    filter->Startup(&targets);
    filter->Startup(&none);
    filter->Startup(nullptr);
    EXPECT_EQ(Front({400, 0}), "Plain") << "an empty or null list keeps the previous targets";
}

TEST_F(OverlayTest, ReSizeScalesTheTargets)
{
    std::vector<engine::SceneObject*> targets{plain};
    filter->Startup(&targets);
    filter->ReSize(2.0f);
    // The target's own size is scaled, from 200 by 100 to 400 by 200, and not that of the overlay.
    EXPECT_EQ(engine::ui::RectTransform::Of(*plain).Size(), (engine::Vector2{400, 200}));
    filter->SetEnabled(false);
    filter->ReSize(2.0f);
    EXPECT_EQ(engine::ui::RectTransform::Of(*plain).Size(), (engine::Vector2{400, 200})) << "only while enabled";
}

// ---- links -------------------------------------------------------------------------------------------

class LinkTest : public WidgetTest {
protected:
    // Font 20: each character 10 wide; the label sits left-aligned from x 0
    // to 600 in canvas units (pixels 960..1560), one line 20 high at y 540.
    LinkTest()
    {
        // The opener's history is shared by all tests, so it is cleared before the test and again
        // in the destructor.
        engine::UrlOpener::ClearHistory();
        auto* o = Ui("Link", nullptr, {300, 0}, {600, 20});
        label = o->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
        label->SetFontSize(20.0f);
        // Left alignment ties a character's index to its x, whatever the length of the label.
        label->SetAlignment(engine::ui::TextAlignmentOptions::Left);
        o->AddComponent<UIHyperLinkOnRichText>();
        eng.Step();
    }
    ~LinkTest() override { engine::UrlOpener::ClearHistory(); }
    // The index counts the characters shown, without markup. The extra 5 aims at the middle of a
    // character: index 3 is at 960 + 30 + 5 = 995. Press and release fall in separate frames, and
    // the steps after them let the tap be handled before a test reads the history.
    void TapAtCharacter(int index)
    {
        driver.TouchDown(0, {960.0f + 10.0f * static_cast<float>(index) + 5.0f, 540.0f});
        driver.Step(1);
        driver.TouchUp(0);
        driver.Step(2);
    }
    QX::ZLMess::LocalizeRichTextUI* label = nullptr;
};

TEST_F(LinkTest, OnlyHttpAndHttpsLinksOpen)
{
    struct Case {
        const char* target;
        bool opens;
    };
    // The scheme is matched whatever its case, so the upper-case address opens.
    // "https:example.com" is refused for want of the two slashes, although its scheme is right.
    const Case cases[] = {
        {"https://example.com/help", true}, {"http://example.com/a?b=c", true}, {"HTTPS://EXAMPLE.COM", true},
        {"javascript:alert(1)", false},     {"file:///etc/passwd", false},      {"intent://x#Intent;end", false},
        {"vesk://debug/reset", false},      {"https:example.com", false},       {"", false},
    };
    // Log entries are dropped during the loop. SetSink returns the sink it replaces, which is put
    // back at the end; the checks in the loop do not end the test early, so that line is reached.
    const auto sink = engine::Log::SetSink([](const engine::LogEntry&) {});
    for (const Case& c : cases) {
        // Cleared for each row, so that the sizes below count a single tap.
        engine::UrlOpener::ClearHistory();
        label->SetLabel("ab <link=" + std::string(c.target) + ">go</link> cd");
        TapAtCharacter(3); // 'g'
        const auto& opened = engine::UrlOpener::OpenedHistory();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.target;
        // The size check above does not stop the test, so the first entry is read only when there
        // is one.
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.target);
        }
        // A refused link is recorded, not just ignored, so each tap ends up in exactly one of the
        // two histories.
        EXPECT_EQ(engine::UrlOpener::RefusedHistory().size(), c.opens ? 0u : 1u) << c.target;
    }
    engine::Log::SetSink(sink);
}

TEST_F(LinkTest, PlainTextOpensNothing)
{
    label->SetLabel("ab <link=\"https://example.com\">go</link> cd");
    ASSERT_EQ(label->Links().size(), 1u);
    EXPECT_EQ(label->Links()[0].id, "https://example.com");
    // The text shown is "ab go cd", 8 characters of 10 each.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 80.0f) << "markup takes no room";
    // These are the characters before the link, the space right after it, the last letter, and a
    // spot beyond the text but still within the label's 600.
    for (int index : {0, 1, 2, 5, 7, 20}) {
        TapAtCharacter(index);
    }
    EXPECT_TRUE(engine::UrlOpener::OpenedHistory().empty());
    EXPECT_TRUE(engine::UrlOpener::RefusedHistory().empty());
    // The last character of the link still opens it, which shows that the taps above missed a
    // working link.
    TapAtCharacter(4); // 'o'
    EXPECT_EQ(engine::UrlOpener::OpenedHistory().size(), 1u);
}

} // namespace
