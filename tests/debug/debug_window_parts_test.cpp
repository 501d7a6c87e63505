// The console window's parts: the font size steps only strictly inside its
// limits; the background colour cycles white-half, black, its own colour;
// child windows cascade by the parent's offset; a lone window comes back
// into view; the close finds its window's root.
#include <gtest/gtest.h>

#include "debug/debug_window_parts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace QX::ZLDebug;

// Each test gets its own engine with one open scene, so objects made by one test cannot turn up in
// another. The tests call the components' methods directly and step no frames, so every effect
// they check has to be there when the call returns.
class WindowPartsTest : public ::testing::Test {
protected:
    engine::Engine eng;
    void SetUp() override { eng.CreateScene("Debug"); }
};

// The size is compared with the limits 10 and 124 before a step of 4 is taken. A step may
// therefore land on a limit (14 goes to 10, 120 goes to 124), but a label already at 10 stays
// there for both buttons, because 10 is not strictly inside.
TEST_F(WindowPartsTest, TheFontSizeStepsOnlyStrictlyInsideItsLimits)
{
    engine::SceneObject* o = eng.CreateObject("Log");
    auto* label = o->AddComponent<engine::ui::RichTextLabel>();
    auto* down = o->AddComponent<DebugWindowButtonLogFontSize>();
    down->m_Text = label;
    auto* up = o->AddComponent<DebugWindowButtonLogFontSize>();
    up->m_Text = label;
    // The other component leaves m_Up at its default, which the table expects to step down.
    up->m_Up = true;
    const struct {
        float before;
        bool up;
        float after;
    } cases[] = {{36, false, 32},  {14, false, 10},  {10, false, 10}, {10, true, 10},
                 {120, true, 124}, {124, true, 124}, {11, true, 15}};
    for (const auto& c : cases) {
        // The size is set afresh for each case, so no row depends on the result of the one before.
        label->SetFontSize(c.before);
        (c.up ? up : down)->OnClick();
        EXPECT_EQ(label->FontSize(), c.after) << c.before << (c.up ? " up" : " down");
    }
}

// The image's own colour has to be given before the first click, since each click overwrites what
// the image shows and the third must bring that colour back.
TEST_F(WindowPartsTest, TheBackgroundCyclesThroughWhiteHalfBlackAndItsOwnColour)
{
    engine::SceneObject* o = eng.CreateObject("Back");
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetColor({0.2f, 0.3f, 0.4f, 0.8f});
    auto* flip = o->AddComponent<DebugWindowButtonBackgoundColorFlip>();
    flip->m_Image = image;
    // Four entries for a cycle of three: the last repeats the first to prove that it wraps round.
    const engine::Color expected[] = {{1, 1, 1, 0.5f}, {0, 0, 0, 1}, {0.2f, 0.3f, 0.4f, 0.8f}, {1, 1, 1, 0.5f}};
    for (const engine::Color& c : expected) {
        flip->OnClick();
        // Alpha and red together tell the three steps apart: 0.5 and 1, then 1 and 0, then 0.8 and
        // 0.2.
        EXPECT_EQ(image->GetColor().a, c.a);
        EXPECT_EQ(image->GetColor().r, c.r);
    }
}

// The parent goes to SetupPosition as an argument; the children are not below it in the hierarchy.
// Each child has a new DebugWindowTop, yet the second lands further out than the first, so the
// running count cannot live in the child. From (100, -100) they come to (164, -164) and (228,
// -228); y falls because down is negative here.
TEST_F(WindowPartsTest, ChildWindowsCascadeAndALoneWindowComesBackIntoView)
{
    engine::SceneObject* parent = eng.CreateObject("Parent");
    engine::ui::RectTransform::Of(*parent).SetAnchoredPosition({100, -100});
    parent->AddComponent<DebugWindowTop>();
    for (int i = 1; i <= 2; ++i) {
        engine::SceneObject* child = eng.CreateObject("Child" + std::to_string(i));
        child->AddComponent<DebugWindowTop>()->SetupPosition(parent);
        const engine::Vector2 at = engine::ui::RectTransform::Of(*child).AnchoredPosition();
        EXPECT_EQ(at.x, 100 + 64.0f * i);
        EXPECT_EQ(at.y, -100 - 64.0f * i);
    }
    engine::SceneObject* lone = eng.CreateObject("Lone");
    // This start lies left of and above the view on both axes. With a null parent there is no
    // offset to cascade from, and the window is brought to 32 units inside the corner instead.
    engine::ui::RectTransform::Of(*lone).SetAnchoredPosition({-50, 40});
    lone->AddComponent<DebugWindowTop>()->SetupPosition(nullptr);
    EXPECT_EQ(engine::ui::RectTransform::Of(*lone).AnchoredPosition().x, 32);
    EXPECT_EQ(engine::ui::RectTransform::Of(*lone).AnchoredPosition().y, -32);

    // The button is created below the parent window, so the search has to climb from the button to
    // reach the DebugWindowTop.
    engine::SceneObject* button = eng.CreateObject("Close", &parent->GetTransform());
    auto* close = button->AddComponent<DebugWindowClose>();
    EXPECT_EQ(close->SearchDebugWindowTop(), parent->GetComponent<DebugWindowTop>());
    int closed = 0;
    // The callback holds a reference to the local counter, so it must not be called after this
    // test returns.
    close->m_CloseCallback = [&closed] { ++closed; };
    close->OnClick();
    EXPECT_EQ(closed, 1);
}

// A fitter copies the size of its source: the window root above it (or the
// topmost object), its parent, or a target; both sides or one. The root's
// fit-all runs them parents first, so a child fitted to its parent gets the
// size its parent has just taken.
TEST_F(WindowPartsTest, AFitterCopiesItsSourcesSizeAndTheRootFitsParentsFirst)
{
    using Method = DebugWindowFitSize::Method;
    using Kind = DebugWindowFitSize::Kind;
    // The fitted object starts at 40 x 50, below a 500 x 300 parent in an 800 x 600 window. A kind
    // of one side must leave the other as it was: Width from the window gives 800 x 50, Height
    // from the parent gives 40 x 300.
    const struct {
        Method method;
        Kind kind;
        engine::Vector2 size;
    } cases[] = {{Method::FitWindowTop, Kind::Both, {800, 600}},
                 {Method::FitWindowTop, Kind::Width, {800, 50}},
                 {Method::FitParent, Kind::Height, {40, 300}},
                 {Method::FitTarget, Kind::Both, {120, 90}},
                 {Method::None, Kind::Both, {40, 50}}};
    for (const auto& c : cases) {
        engine::SceneObject* root = eng.CreateObject("Window");
        engine::ui::RectTransform::Of(*root).SetSizeDelta({800, 600});
        root->AddComponent<DebugWindowTop>();
        engine::SceneObject* middle = eng.CreateObject("Middle", &root->GetTransform());
        engine::ui::RectTransform::Of(*middle).SetSizeDelta({500, 300});
        engine::SceneObject* target = eng.CreateObject("Target", &root->GetTransform());
        engine::ui::RectTransform::Of(*target).SetSizeDelta({120, 90});
        engine::SceneObject* o = eng.CreateObject("Fitted", &middle->GetTransform());
        engine::ui::RectTransform::Of(*o).SetSizeDelta({40, 50});
        auto* fit = o->AddComponent<DebugWindowFitSize>();
        fit->m_Method = c.method;
        fit->m_Kind = c.kind;
        // The target is set in every case, though one row alone uses it, so the other rows also
        // show that a target is ignored under another method.
        fit->m_TargetTransform = target;
        fit->FitSize();
        const engine::Rect r = engine::ui::RectTransform::Of(*o).GetRect();
        EXPECT_EQ(r.width, c.size.x) << static_cast<int>(c.method) << "/" << static_cast<int>(c.kind);
        EXPECT_EQ(r.height, c.size.y) << static_cast<int>(c.method) << "/" << static_cast<int>(c.kind);
        // Every case builds a whole tree with the same names, so the old one goes before the next
        // is made.
        engine::Destroy(root);
    }
    // Parents first: the middle takes the window's size, then its child the
    // middle's new one.
    engine::SceneObject* root = eng.CreateObject("Window");
    engine::ui::RectTransform::Of(*root).SetSizeDelta({800, 600});
    auto* top = root->AddComponent<DebugWindowTop>();
    engine::SceneObject* middle = eng.CreateObject("Middle", &root->GetTransform());
    engine::ui::RectTransform::Of(*middle).SetSizeDelta({500, 300});
    // m_Kind keeps its default on both fitters below the root; the expected 800 x 600 shows that
    // the default copies both sides.
    middle->AddComponent<DebugWindowFitSize>()->m_Method = Method::FitWindowTop;
    engine::SceneObject* child = eng.CreateObject("Child", &middle->GetTransform());
    child->AddComponent<DebugWindowFitSize>()->m_Method = Method::FitParent;
    // Had the child been fitted before the middle, it would have ended at the old 500 x 300.
    top->AllFitSize();
    EXPECT_EQ(engine::ui::RectTransform::Of(*child).GetRect().width, 800);
    EXPECT_EQ(engine::ui::RectTransform::Of(*child).GetRect().height, 600);
}

// The sorting order set on the window's root must arrive at the canvas above it, and the getter
// must give the same value back. The bar, a child of the window, moves the window and not itself.
TEST_F(WindowPartsTest, TheRootSortsItsCanvasAndTheDragBarMovesTheWindowByThePointersMovement)
{
    engine::SceneObject* canvasObject = eng.CreateObject("Canvas");
    engine::ui::RectTransform::Of(*canvasObject);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* window = eng.CreateObject("Window", &canvasObject->GetTransform());
    engine::ui::RectTransform::Of(*window).SetSizeDelta({800, 600});
    auto* top = window->AddComponent<DebugWindowTop>();
    top->SetSortingOrder(2000);
    EXPECT_EQ(canvas->SortingOrder(), 2000);
    EXPECT_EQ(top->GetSortingOrder(), 2000);

    engine::SceneObject* bar = eng.CreateObject("Bar", &window->GetTransform());
    auto* drag = bar->AddComponent<DebugWindowDragWindow>();
    engine::ui::PointerEventData data;
    data.delta = {30, -20};
    // Two drags with the same delta must add up: 2 x (30, -20) gives (60, -40). Treating the delta
    // as a position would leave the window at (30, -20).
    drag->OnDrag(data);
    drag->OnDrag(data);
    const engine::Vector2 at = engine::ui::RectTransform::Of(*window).AnchoredPosition();
    EXPECT_EQ(at.x, 60);
    EXPECT_EQ(at.y, -40);
    EXPECT_EQ(engine::ui::RectTransform::Of(*bar).AnchoredPosition().x, 0) << "the bar moves with its window";
}

} // namespace
