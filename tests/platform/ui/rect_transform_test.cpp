// Layout rectangles: anchors and pivot maths, the screen-driven root canvas,
// and the size-changed callback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/ui/canvas_scaler.h"
#include "tests/platform/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using uitest::UiTest;
using LayoutTest = UiTest;

// ---------------------------------------------------------------------------
// Anchors and pivot
// ---------------------------------------------------------------------------

struct LayoutCase {
    const char* what;
    // Fractions of the parent's rectangle, not units: 0.25 across the 400 wide parent lies at x =
    // -200 + 0.25 * 400 = -100.
    Vector2 anchorMin;
    Vector2 anchorMax;
    // A fraction of the element's own rectangle, and the origin that rect is measured from. With
    // pivot {1, 1} a 50 x 50 element therefore has its rectangle at (-50, -50).
    Vector2 pivot;
    // Added to the span between the anchors. Stretched over 400 x 200, {-20, -10} gives 380 x 190;
    // where both anchors coincide the span is 0 and this is the size itself.
    Vector2 sizeDelta;
    // Offset of the pivot from a reference point, found by placing the pivot's fraction between
    // the two anchors. In the split case pivot {0, 1} picks the left anchor, -100, and the top
    // one, 100, so a zero offset gives local (-100, 100).
    Vector2 anchoredPosition;
    Rect rect;     // in the element's own space
    Vector2 local; // local position in the parent (origin at its pivot)
};

// The parent is 400 x 200 with a centred pivot: its rectangle is (-200, -100, 400, 200).
const LayoutCase kLayoutCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
    {"bottom-left corner, offset", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-190, -80}},
    {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
    {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5}, {-50, -50, 50, 50}, {195, 95}},
    {"horizontal band, bottom pivot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 30}, {0, -10}, {-200, 0, 400, 30}, {0, -10}},
    {"split anchors, top-left pivot", {0.25f, 0}, {0.75f, 1}, {0, 1}, {0, 0}, {0, 0}, {0, -200, 200, 200}, {-100, 100}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. Without it a failing case would be listed as raw bytes instead of by its name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

// UiTest already brings in ::testing::Test, as its use with TEST_F needs, so just the parameter
// interface is added; TestWithParam would bring in a second Test base.
class AnchorLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AnchorLayoutTest, RectAndPositionFollowAnchorsPivotAndSize)
{
    const LayoutCase& c = GetParam();
    SceneObject* parent = Element("Parent", canvasObject, {0, 0}, {400, 200}, false);
    auto* o = CreateObject("Child", &parent->GetTransform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchoredPosition);

    // No frame is stepped after the setters: rectangle and local position have to be up to date as
    // soon as they return.
    EXPECT_EQ(rt.GetRect(), c.rect) << c.what;
    EXPECT_EQ(o->GetTransform().LocalPosition(), (Vector3{c.local.x, c.local.y, 0})) << c.what;
    // Has to read back as set although the local position differs: in the bottom-left case {10,
    // 20} is stored while the Transform is at (-200 + 10, -100 + 20) = (-190, -80).
    EXPECT_EQ(rt.AnchoredPosition(), c.anchoredPosition) << c.what;
    // The canvas's centre is the screen's (960, 540).
    EXPECT_EQ(ScreenRectOf(*o),
              (Rect{960 + c.local.x + c.rect.x, 540 + c.local.y + c.rect.y, c.rect.width, c.rect.height}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, AnchorLayoutTest, ::testing::ValuesIn(kLayoutCases));

TEST_F(LayoutTest, ScaleAndParentScaleEnterTheScreenRect)
{
    SceneObject* parent = Element("Parent", canvasObject, {100, 0}, {400, 200}, false);
    // Scales the child's offset as well as its size: 10 units to the right become 20 pixels, and a
    // width of 20 becomes 40.
    parent->GetTransform().SetLocalScale({2, 2, 1});
    SceneObject* child = Element("Child", parent, {10, 5}, {20, 10}, false);
    // Centre (960 + 100 + 2 * 10, 540 + 2 * 5), size doubled.
    EXPECT_EQ(ScreenRectOf(*child), (Rect{1060, 540, 40, 20}));
    EXPECT_EQ(ScreenCenterOf(*child), (Vector2{1080, 550}));
    const auto corners = child->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{1060, 540, 0})); // bottom-left
    EXPECT_EQ(corners[2], (Vector3{1100, 560, 0})); // top-right
    // The way back undoes position and scale: ((1100 - 1080) / 2, (560 - 550) / 2) = (10, 5), in
    // the child's own units from its pivot.
    EXPECT_EQ(ScreenPointToLocalPoint(*child->GetComponent<RectTransform>(), {1100, 560}), (Vector2{10, 5}));
}

TEST_F(LayoutTest, ResizingTheParentKeepsAnchoredPositionsAndStretchesStretchedChildren)
{
    SceneObject* parent = Element("Parent", canvasObject, {0, 0}, {400, 200}, false);
    auto* corner = CreateObject("Corner", &parent->GetTransform());
    auto& cornerRt = RectTransform::Of(*corner);
    cornerRt.SetAnchors({1, 1}, {1, 1});
    cornerRt.SetSizeDelta({20, 20});
    cornerRt.SetAnchoredPosition({-10, -10});
    auto* fill = CreateObject("Fill", &parent->GetTransform());
    auto& fillRt = RectTransform::Of(*fill);
    fillRt.SetAnchors({0, 0}, {1, 1});
    fillRt.SetSizeDelta({0, 0});

    // The children are not touched again after this; their new layout has to come from the
    // parent's setter alone, without a frame in between.
    parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});

    EXPECT_EQ(cornerRt.AnchoredPosition(), (Vector2{-10, -10}));
    // The corner's reference point moves from (200, 100) to (300, 150). With the offset kept at
    // -10 the local position has to change from (190, 90) to (290, 140).
    EXPECT_EQ(corner->GetTransform().LocalPosition(), (Vector3{290, 140, 0}));
    EXPECT_EQ(fillRt.Size(), (Vector2{600, 300}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheElement)
{
    SceneObject* e = Element("E", canvasObject, {0, 0}, {100, 100}, false);
    // Goes past the layout setters, so the anchored position has to be derived back from the
    // Transform. The reference point is the canvas's centre here, which makes the two equal, and
    // the screen centre (960 + 30, 540 - 40).
    e->GetTransform().SetLocalPosition({30, -40, 0});
    EXPECT_EQ(e->GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{30, -40}));
    EXPECT_EQ(ScreenCenterOf(*e), (Vector2{990, 500}));
}

TEST_F(LayoutTest, AddingARectTransformKeepsTheObjectWhereItIs)
{
    auto* o = CreateObject("Placed", &canvasObject->GetTransform());
    // Set before the layout part exists. Adding the part must take its anchored position from here
    // rather than reset the Transform, and must leave the z of 5 alone.
    o->GetTransform().SetLocalPosition({12, 34, 5});
    auto& rt = RectTransform::Of(*o);
    EXPECT_EQ(o->GetTransform().LocalPosition(), (Vector3{12, 34, 5}));
    EXPECT_EQ(rt.AnchoredPosition(), (Vector2{12, 34}));
}

TEST_F(LayoutTest, SetSizeWithCurrentAnchorsAccountsForTheAnchorSpan)
{
    SceneObject* parent = Element("Parent", canvasObject, {0, 0}, {400, 200}, false);
    auto* o = CreateObject("Band", &parent->GetTransform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    // Takes the wanted final size, not a delta. The anchors span (0.75 - 0.25) * 400 = 200, so 300
    // is stored as a delta of 100; vertically the anchors coincide and 40 is stored unchanged.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
    EXPECT_EQ(rt.SizeDelta(), (Vector2{100, 40}));
    EXPECT_EQ(rt.Size(), (Vector2{300, 40}));
}

TEST_F(LayoutTest, ASecondRectTransformIsRefusedWithAHint)
{
    // Has to be in place before the second AddComponent, since that call logs the warning looked
    // for below.
    ScopedLogCapture log;
    auto* o = CreateObject("Twice", &canvasObject->GetTransform());
    RectTransform* first = o->AddComponent<RectTransform>();
    o->AddComponent<RectTransform>();
    EXPECT_EQ(o->GetComponents<RectTransform>().size(), 1u);
    // The part added first is the one that stays, so pointers to it taken earlier remain good
    // after the refused call.
    EXPECT_EQ(o->GetComponent<RectTransform>(), first);
    EXPECT_TRUE(log.Contains("RectTransform::Of", LogLevel::Warning));
}

// ---------------------------------------------------------------------------
// The root canvas and the screen
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, RootCanvasCoversTheScreenDividedByItsScaleFactor)
{
    auto* rt = canvasObject->GetComponent<RectTransform>();
    EXPECT_TRUE(rt->IsDrivenByScreen());
    EXPECT_EQ(rt->GetRect(), (Rect{-960, -540, 1920, 1080}));

    Screen::SetResolution(2400, 1080);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1920, 1080});
    scaler->SetMatchWidthOrHeight(0); // fit the width: 2400 / 1920 = 1.25

    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.25f);
    EXPECT_FLOAT_EQ(rt->Size().x, 1920);
    EXPECT_FLOAT_EQ(rt->Size().y, 864);
    // The factor is carried by the root's scale, so the smaller rectangle still fills the screen:
    // 1920 * 1.25 = 2400 and 864 * 1.25 = 1080.
    EXPECT_EQ(canvasObject->GetTransform().LocalScale(), (Vector3{1.25f, 1.25f, 1.25f}));
    EXPECT_EQ(ScreenRectOf(*canvasObject), (Rect{0, 0, 2400, 1080}));

    // A child in the top-right corner lands in the screen's top-right corner.
    auto* badge = CreateObject("Badge", &canvasObject->GetTransform());
    auto& b = RectTransform::Of(*badge);
    b.SetAnchors({1, 1}, {1, 1});
    b.SetPivot({1, 1});
    b.SetSizeDelta({100, 100});
    b.SetAnchoredPosition({0, 0});
    // 100 units are 125 pixels at this factor, so the lower left corner is at (2400 - 125, 1080 -
    // 125).
    EXPECT_EQ(ScreenRectOf(*badge), (Rect{2275, 955, 125, 125}));
}

TEST_F(LayoutTest, NestedAndWorldSpaceCanvasesAreNotDrivenByTheScreen)
{
    SceneObject* inner = Element("Inner", canvasObject, {0, 0}, {300, 300}, false);
    inner->AddComponent<Canvas>();
    EXPECT_FALSE(inner->GetComponent<RectTransform>()->IsDrivenByScreen());
    // Keeps the size it was given instead of taking the screen's 1920 x 1080.
    EXPECT_EQ(inner->GetComponent<RectTransform>()->Size(), (Vector2{300, 300}));

    // The same canvas was driven by the screen until now; changing the mode has to end that at
    // once, with no frame stepped.
    canvas->SetRenderMode(RenderMode::WorldSpace);
    EXPECT_FALSE(canvasObject->GetComponent<RectTransform>()->IsDrivenByScreen());
}

TEST_F(LayoutTest, SizeChangedFiresWhenTheScreenOrTheScaleChangesTheSize)
{
    auto* rt = canvasObject->GetComponent<RectTransform>();
    SceneObject* fixed = Element("Fixed", canvasObject, {0, 0}, {100, 100}, false);
    auto* fill = CreateObject("Fill", &canvasObject->GetTransform());
    RectTransform::Of(*fill).SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(*fill).SetSizeDelta({0, 0});
    int root = 0, fixedCount = 0, fillCount = 0;
    // The listeners are added after the elements are set up, so the counts leave out the size
    // changes of the setup.
    rt->sizeChanged.Add([&] { ++root; });
    fixed->GetComponent<RectTransform>()->sizeChanged.Add([&] { ++fixedCount; });
    fill->GetComponent<RectTransform>()->sizeChanged.Add([&] { ++fillCount; });

    eng.Step();
    EXPECT_EQ(root, 0) << "nothing changed";

    Screen::SetResolution(2400, 1080);
    EXPECT_EQ(root, 0) << "the screen is looked at in the frame's UI step";
    eng.Step();
    EXPECT_EQ(root, 1);
    EXPECT_EQ(fillCount, 1);
    // Its anchors coincide, so its size does not depend on the canvas and a resize must not call
    // its listener.
    EXPECT_EQ(fixedCount, 0);
    EXPECT_EQ(fill->GetComponent<RectTransform>()->Size(), (Vector2{2400, 1080}));

    eng.Step();
    EXPECT_EQ(root, 1) << "same size again";

    // Unlike a new resolution, a new factor takes effect inside the setter: the callback has run
    // before the next line, and the size is 2400 / 2 by 1080 / 2.
    canvas->SetScaleFactor(2.0f);
    EXPECT_EQ(root, 2);
    EXPECT_EQ(rt->Size(), (Vector2{1200, 540}));
    canvas->SetScaleFactor(-3.0f); // not a usable factor: taken as 1
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(rt->Size(), (Vector2{2400, 1080}));
}

TEST_F(LayoutTest, SizeChangedFiresOnASettersChange)
{
    SceneObject* e = Element("E", canvasObject, {0, 0}, {100, 100}, false);
    auto* rt = e->GetComponent<RectTransform>();
    int count = 0;
    rt->sizeChanged.Add([&] { ++count; });
    rt->SetAnchoredPosition({50, 50});
    EXPECT_EQ(count, 0);
    // The same value as before: the callback reports a changed size, not a call of the setter.
    rt->SetSizeDelta({100, 100});
    EXPECT_EQ(count, 0);
    rt->SetSizeDelta({120, 100});
    EXPECT_EQ(count, 1);
}

} // namespace

namespace {

// A size-changed listener may destroy elements the same pass has yet to
// reach: they are passed over (no callback of theirs runs), and the elements
// after them are still laid out.
TEST_F(LayoutTest, ElementsDestroyedByAListenerDuringThePassArePassedOver)
{
    auto fill = [&](const char* name) {
        auto* o = CreateObject(name, &canvasObject->GetTransform());
        RectTransform::Of(*o).SetAnchors({0, 0}, {1, 1});
        RectTransform::Of(*o).SetSizeDelta({0, 0});
        return o;
    };
    SceneObject* first = fill("First");
    SceneObject* doomed = fill("Doomed");
    auto* doomedChild = CreateObject("DoomedChild", &doomed->GetTransform());
    // Stretched over Doomed, so its size would change with the screen too and its listener would
    // run if the pass still reached it.
    RectTransform::Of(*doomedChild).SetAnchors({0, 0}, {1, 1});
    // Created after Doomed to come later among the siblings: it shows that the pass goes on beyond
    // the destroyed subtree.
    SceneObject* last = fill("Last");
    int doomedCount = 0, doomedChildCount = 0, lastCount = 0;
    // First is laid out before Doomed, so this runs while Doomed and its child are still ahead in
    // the same pass.
    first->GetComponent<RectTransform>()->sizeChanged.Add([&] { Destroy(doomed); });
    doomed->GetComponent<RectTransform>()->sizeChanged.Add([&] { ++doomedCount; });
    doomedChild->GetComponent<RectTransform>()->sizeChanged.Add([&] { ++doomedChildCount; });
    last->GetComponent<RectTransform>()->sizeChanged.Add([&] { ++lastCount; });

    Screen::SetResolution(2400, 1080);
    eng.Step();
    EXPECT_EQ(doomedCount, 0);
    EXPECT_EQ(doomedChildCount, 0);
    // Exactly once: losing a sibling during the pass must neither skip this element nor lay it out
    // with a second size change.
    EXPECT_EQ(lastCount, 1);
    EXPECT_EQ(last->GetComponent<RectTransform>()->Size(), (Vector2{2400, 1080}));
    eng.Step();
    // Just First and Last are left under the canvas.
    EXPECT_EQ(canvasObject->GetTransform().ChildCount(), 2);
}

} // namespace
