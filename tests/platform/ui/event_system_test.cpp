// Hit tests and pointer events: who is hit in which order, who gets down,
// up, click, enter, exit and drags, and when in the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/raycast_filter.h"
#include "tests/platform/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::Journal;
using uitest::UiTest;
using HitTest = UiTest;
using PointerEventTest = UiTest;

// Down, up and click only.
class PressRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    // The journal is borrowed, so it has to live for as long as events can still reach the
    // component.
    explicit PressRecorder(Journal* journal)
        : m_journal(journal)
    {
    }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }

private:
    // Entries read like "A:down", so several recorders can share one journal and the order of
    // events between objects can be checked.
    void Note(const char* what) { m_journal->push_back(GetSceneObject().Name() + ":" + what); }
    Journal* m_journal;
};

// Enter and exit only.
class HoverRecorder : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    explicit HoverRecorder(Journal* journal)
        : m_journal(journal)
    {
    }
    void OnPointerEnter(const PointerEventData&) override { m_journal->push_back(GetSceneObject().Name() + ":enter"); }
    void OnPointerExit(const PointerEventData&) override { m_journal->push_back(GetSceneObject().Name() + ":exit"); }

private:
    Journal* m_journal;
};

// ---------------------------------------------------------------------------
// Hit order and hit candidates
// ---------------------------------------------------------------------------

TEST_F(HitTest, HigherSortingOrderIsHitFirstThenLaterInHierarchy)
{
    SceneObject* front = MakeCanvas("FrontCanvas", 10);
    // Both elements cover the same square in the middle of the screen, so the canvas order alone
    // decides which one comes first.
    Element("Low", canvasObject, {0, 0}, {200, 200});
    Element("High", front, {0, 0}, {200, 200});
    EXPECT_THAT(Names(RaycastAll({960, 540})), ElementsAre("High", "Low"));

    // 20 is now above the front canvas's 10, and the next raycast has to follow at once, without a
    // frame between.
    canvas->SetSortingOrder(20);
    EXPECT_THAT(Names(RaycastAll({960, 540})), ElementsAre("Low", "High"));
}

TEST_F(HitTest, WithinACanvasChildrenAndLaterSiblingsAreInFront)
{
    SceneObject* parent = Element("Parent", canvasObject, {0, 0}, {300, 300});
    SceneObject* first = Element("First", parent, {0, 0}, {200, 200});
    Element("Second", parent, {0, 0}, {200, 200});
    Element("Grandchild", first, {0, 0}, {100, 100});
    // The list runs from front to back, the reverse of the hierarchy read from top to bottom:
    // Parent, First, Grandchild, Second. Second comes before Grandchild because a later sibling
    // lies in front of the whole branch of an earlier one.
    EXPECT_THAT(Names(RaycastAll({960, 540})), ElementsAre("Second", "Grandchild", "First", "Parent"));
    EXPECT_EQ(RaycastFront({960, 540})->Name(), "Second");
    // The parent covers 810..1110 by 390..690, so this point is far outside everything.
    EXPECT_THAT(RaycastAll({10, 10}), IsEmpty());
}

// One change made to the same small hierarchy, and whether the element can still be hit after it.
struct CandidateCase {
    const char* what;
    std::function<void(SceneObject& element, SceneObject& parent, Canvas& canvas)> change;
    bool hit;
};

const CandidateCase kCandidateCases[] = {
    {"a plain image", [](SceneObject&, SceneObject&, Canvas&) {}, true},
    {"not a raycast target",
     [](SceneObject& e, SceneObject&, Canvas&) { e.GetComponent<Image>()->SetRaycastTarget(false); }, false},
    {"image disabled", [](SceneObject& e, SceneObject&, Canvas&) { e.GetComponent<Image>()->SetEnabled(false); },
     false},
    {"object inactive", [](SceneObject& e, SceneObject&, Canvas&) { e.SetActive(false); }, false},
    {"parent inactive", [](SceneObject&, SceneObject& p, Canvas&) { p.SetActive(false); }, false},
    {"canvas raycaster off", [](SceneObject&, SceneObject&, Canvas& c) { c.SetRaycasterEnabled(false); }, false},
    {"canvas disabled", [](SceneObject&, SceneObject&, Canvas& c) { c.SetEnabled(false); }, false},
    {"group above blocks nothing",
     [](SceneObject&, SceneObject& p, Canvas&) { p.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, false},
    {"group above blocks, but is disabled",
     [](SceneObject&, SceneObject& p, Canvas&) {
         // A disabled group counts as absent, so its setting to let hits through must have no
         // effect.
         auto* g = p.AddComponent<CanvasGroup>();
         g->SetBlocksRaycasts(false);
         g->SetEnabled(false);
     },
     true},
    {"transparent group still blocks",
     [](SceneObject&, SceneObject& p, Canvas&) { p.AddComponent<CanvasGroup>()->SetAlpha(0); }, true},
    {"no rect transform", [](SceneObject& e, SceneObject&, Canvas&) { Destroy(e.GetComponent<RectTransform>()); },
     false},
};

// Gives GoogleTest a readable name for a case whose std::function has no useful printed form.
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.what; }

class HitCandidateTest : public UiTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(HitCandidateTest, OnlyLiveRaycastTargetsUnderAnOpenCanvasAreHit)
{
    // Made with false as the last argument, the parent adds no hit of its own. The list then holds
    // the target or nothing, which is why the check below can compare with 1 and 0.
    SceneObject* parent = Element("Parent", canvasObject, {0, 0}, {300, 300}, false);
    SceneObject* element = Element("Target", parent, {0, 0}, {100, 100});
    GetParam().change(*element, *parent, *canvas);
    EXPECT_EQ(Names(RaycastAll({960, 540})).size(), GetParam().hit ? 1u : 0u) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, HitCandidateTest, ::testing::ValuesIn(kCandidateCases));

TEST_F(HitTest, LeftAndBottomEdgesAreInsideRightAndTopOutside)
{
    Element("Box", canvasObject, {0, 0}, {100, 100}); // 910..1010 x 490..590
    // Inside is left <= x < right and bottom <= y < top. Two boxes that touch therefore never both
    // claim a point on their shared edge.
    EXPECT_EQ(RaycastAll({910, 490}).size(), 1u);
    EXPECT_EQ(RaycastAll({1009.5f, 589.5f}).size(), 1u);
    EXPECT_EQ(RaycastAll({1010, 540}).size(), 0u);
    EXPECT_EQ(RaycastAll({960, 590}).size(), 0u);
}

TEST_F(HitTest, PointerOverUiNeedsAnEventSystem)
{
    Element("Box", canvasObject, {0, 0}, {100, 100});
    EXPECT_FALSE(Input::IsPointerOverUi({960, 540}));
    SceneObject* es = AddEventSystem();
    EXPECT_TRUE(Input::IsPointerOverUi({960, 540}));
    EXPECT_FALSE(Input::IsPointerOverUi({100, 100}));
    // Once its event system is destroyed, the answer has to be false right away and remain so
    // after the next frame, although the box is still there.
    Destroy(es);
    EXPECT_FALSE(Input::IsPointerOverUi({960, 540}));
    eng.Step();
    EXPECT_FALSE(Input::IsPointerOverUi({960, 540}));
}

// A game asks whether its finger is over the UI at the point the event system
// has just tested, every frame the finger is down: the answer is kept, and
// given again only while nothing a hit depends on changed.
struct OverUiCase {
    const char* what;
    std::function<void(SceneObject& box, SceneObject& holder, Canvas& canvas)> change;
};

void PrintTo(const OverUiCase& c, std::ostream* os) { *os << c.what; }

// Each case breaks a different condition of a hit: position, size, raycast target, enabled image,
// active parent, blocking group, raycaster or existence. A new property that decides hits needs a
// row here, or a kept answer could go stale unnoticed.
const OverUiCase kOverUiCases[] = {
    {"moved away", [](SceneObject& box, SceneObject&, Canvas&) { RectTransform::Of(box).SetAnchoredPosition({400, 0}); }},
    {"holder moved away",
     [](SceneObject&, SceneObject& holder, Canvas&) { RectTransform::Of(holder).SetAnchoredPosition({0, 400}); }},
    {"made smaller", [](SceneObject& box, SceneObject&, Canvas&) { RectTransform::Of(box).SetSizeDelta({2, 2}); }},
    {"no raycast target",
     [](SceneObject& box, SceneObject&, Canvas&) { box.GetComponent<Image>()->SetRaycastTarget(false); }},
    {"image disabled", [](SceneObject& box, SceneObject&, Canvas&) { box.GetComponent<Image>()->SetEnabled(false); }},
    {"holder deactivated", [](SceneObject&, SceneObject& holder, Canvas&) { holder.SetActive(false); }},
    {"group lets hits through",
     [](SceneObject&, SceneObject& holder, Canvas&) { holder.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
    {"canvas raycaster off", [](SceneObject&, SceneObject&, Canvas& canvas) { canvas.SetRaycasterEnabled(false); }},
    {"destroyed", [](SceneObject& box, SceneObject&, Canvas&) { Destroy(&box); }},
};

class OverUiTest : public UiTest, public ::testing::WithParamInterface<OverUiCase> {};

TEST_P(OverUiTest, AFingerHeldOverTheUiSeesWhatChangedUnderIt)
{
    AddEventSystem();
    SceneObject* holder = Element("Holder", canvasObject, {0, 0}, {300, 300}, false);
    SceneObject* box = Element("Box", holder, {0, 0}, {100, 100});
    // Ten pixels right of the box's centre and five above it. The "made smaller" case shrinks the
    // box to 959..961 by 539..541, and a point at the centre would still hit it.
    const Vector2 at{970, 545};
    Finger(at, TouchPhase::Began);
    Finger(at, TouchPhase::Stationary);
    ASSERT_TRUE(Input::IsPointerOverUi(at)) << GetParam().what;
    // Asked a second time with nothing changed, so that a kept answer is in use when the change
    // comes.
    ASSERT_TRUE(Input::IsPointerOverUi(at)) << GetParam().what;
    // The change has to invalidate the kept answer by itself; no call here tells the event system
    // about it.
    GetParam().change(*box, *holder, *canvas);
    // At once, before the event system looks again, and in the frames after.
    EXPECT_FALSE(Input::IsPointerOverUi(at)) << GetParam().what;
    Finger(at, TouchPhase::Stationary);
    EXPECT_FALSE(Input::IsPointerOverUi(at)) << GetParam().what;
    Finger(at, TouchPhase::Stationary);
    EXPECT_FALSE(Input::IsPointerOverUi(at)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, OverUiTest, ::testing::ValuesIn(kOverUiCases));

// A hit-test filter is code: its answer is asked again every time.
class SwitchedFilter : public Component, public ICanvasRaycastFilter {
public:
    // A plain field, which the test switches without the UI being told. An answer kept from before
    // the switch would be wrong.
    bool open = true;
    // Counts how often the filter was asked, so a test can tell a fresh answer from a kept one.
    int asked = 0;
    bool IsRaycastLocationValid(Vector2, const Camera*) override
    {
        ++asked;
        return open;
    }
};

TEST_F(HitTest, PointerOverUiAsksAFilterEveryTime)
{
    AddEventSystem();
    SceneObject* box = Element("Box", canvasObject, {0, 0}, {100, 100});
    auto* filter = box->AddComponent<SwitchedFilter>();
    const Vector2 at{960, 540};
    Finger(at, TouchPhase::Began);
    EXPECT_TRUE(Input::IsPointerOverUi(at));
    filter->open = false;
    EXPECT_FALSE(Input::IsPointerOverUi(at));
    filter->open = true;
    EXPECT_TRUE(Input::IsPointerOverUi(at));
    // One question from the event system's own hit test for the finger, and one from each of the
    // three direct calls. More are allowed, since how often a hit test asks is not fixed.
    EXPECT_GE(filter->asked, 4);
}

// ---------------------------------------------------------------------------
// Down, up and click
// ---------------------------------------------------------------------------

enum class Act {
    FingerBegan,
    FingerMoved,
    FingerEnded,
    FingerCanceled,
    NoInput,
    MouseDown,
    MouseMove,
    MouseUp
};
// One act at one place. NoInput ignores the place.
struct Step {
    Act act;
    Vector2 at;
};

// A (760, 540) and B (1160, 540) are 100 x 100 buttons; A's icon (780, 560),
// 30 x 30, sits in front of A and handles nothing.
constexpr Vector2 kA{760, 540};
// The fixture's canvas has its middle at (960, 540), so these follow from the anchored positions
// used in the test: -200 gives 760 and +200 gives 1160.
constexpr Vector2 kB{1160, 540};
constexpr Vector2 kIcon{780, 560};
constexpr Vector2 kNowhere{100, 100};

// A sequence of inputs and the complete journal it must leave.
struct ClickCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> journal;
};

// The up event goes to the element that took the press, wherever the release happens, and a click
// follows just when the release is over that same element. Going away in between does no harm. A
// cancelled finger, or one that is simply gone in the next frame, still gives an up, so a button
// does not stay pressed, but no click.
const ClickCase kClickCases[] = {
    {"tap", {{Act::FingerBegan, kA}, {Act::FingerEnded, kA}}, {"A:down", "A:up", "A:click"}},
    {"tap on a child without handlers reaches the button",
     {{Act::FingerBegan, kIcon}, {Act::FingerEnded, kIcon}},
     {"A:down", "A:up", "A:click"}},
    {"released over another button",
     {{Act::FingerBegan, kA}, {Act::FingerMoved, kB}, {Act::FingerEnded, kB}},
     {"A:down", "A:up"}},
    {"left and came back",
     {{Act::FingerBegan, kA}, {Act::FingerMoved, kB}, {Act::FingerMoved, kA}, {Act::FingerEnded, kA}},
     {"A:down", "A:up", "A:click"}},
    {"released over nothing", {{Act::FingerBegan, kA}, {Act::FingerEnded, kNowhere}}, {"A:down", "A:up"}},
    {"pressed outside, released on the button", {{Act::FingerBegan, kNowhere}, {Act::FingerEnded, kA}}, {}},
    {"cancelled", {{Act::FingerBegan, kA}, {Act::FingerCanceled, kA}}, {"A:down", "A:up"}},
    {"finger vanished without ending", {{Act::FingerBegan, kA}, {Act::NoInput, kA}}, {"A:down", "A:up"}},
    {"mouse click", {{Act::MouseMove, kA}, {Act::MouseDown, kA}, {Act::MouseUp, kA}}, {"A:down", "A:up", "A:click"}},
    {"mouse released elsewhere", {{Act::MouseDown, kA}, {Act::MouseUp, kB}}, {"A:down", "A:up"}},
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

class ClickTest : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

// Builds A with its icon and B, plays the steps of the case one by one and compares the whole
// journal, so that an unexpected extra event fails as well as a lacking one.
TEST_P(ClickTest, ClickOnlyWhenReleasedOverTheSameElement)
{
    Journal journal;
    AddEventSystem();
    SceneObject* a = Element("A", canvasObject, {-200, 0}, {100, 100});
    a->AddComponent<PressRecorder>(&journal);
    // The icon lies in front of A and takes the hit, but it has no handlers, so the events go up
    // to its parent A.
    Element("Icon", a, {20, 20}, {30, 30});
    Element("B", canvasObject, {200, 0}, {100, 100})->AddComponent<PressRecorder>(&journal);

    for (const Step& s : GetParam().steps) {
        switch (s.act) {
        case Act::FingerBegan: Finger(s.at, TouchPhase::Began); break;
        case Act::FingerMoved: Finger(s.at, TouchPhase::Moved); break;
        case Act::FingerEnded: Finger(s.at, TouchPhase::Ended); break;
        case Act::FingerCanceled: Finger(s.at, TouchPhase::Canceled); break;
        case Act::NoInput: eng.Step(); break;
        // The second argument says whether the button is held. MouseMove and MouseUp are thus the
        // same call, and a release is a held button that is no longer held.
        case Act::MouseDown: Mouse(s.at, true); break;
        case Act::MouseMove: Mouse(s.at, false); break;
        case Act::MouseUp: Mouse(s.at, false); break;
        }
    }
    EXPECT_EQ(journal, GetParam().journal) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTest, ::testing::ValuesIn(kClickCases));

TEST_F(PointerEventTest, TwoFingersPressTwoButtonsIndependently)
{
    Journal journal;
    AddEventSystem();
    Element("A", canvasObject, {-200, 0}, {100, 100})->AddComponent<PressRecorder>(&journal);
    Element("B", canvasObject, {200, 0}, {100, 100})->AddComponent<PressRecorder>(&journal);
    // Sets the touches directly, since both fingers have to be down in the same frame.
    InputInjector::SetTouches({Touch{.fingerId = 1, .position = kA, .phase = TouchPhase::Began},
                               Touch{.fingerId = 2, .position = kB, .phase = TouchPhase::Began}});
    eng.Step();
    // The list replaces that of the previous frame, so the resting finger 1 must be named again.
    // Left out, it would count as vanished and A would get its up too early.
    InputInjector::SetTouches({Touch{.fingerId = 1, .position = kA, .phase = TouchPhase::Stationary},
                               Touch{.fingerId = 2, .position = kB, .phase = TouchPhase::Ended}});
    eng.Step();
    InputInjector::SetTouches({Touch{.fingerId = 1, .position = kA, .phase = TouchPhase::Ended}});
    eng.Step();
    // Each finger keeps its own press: B is released and clicked while A is still held, and A's
    // click follows on its own release.
    EXPECT_THAT(journal, ElementsAre("A:down", "B:down", "B:up", "B:click", "A:up", "A:click"));
}

// ---------------------------------------------------------------------------
// Enter and exit
// ---------------------------------------------------------------------------

TEST_F(PointerEventTest, EnterAndExitFollowTheHoveredObjectUpToTheCommonParent)
{
    Journal journal;
    AddEventSystem();
    SceneObject* panel = Element("Panel", canvasObject, {0, 0}, {800, 300});
    // The parent records too, so the journal shows when the pointer enters or leaves the panel as
    // a whole.
    panel->AddComponent<HoverRecorder>(&journal);
    Element("A", panel, {-200, 0}, {100, 100})->AddComponent<HoverRecorder>(&journal);
    Element("B", panel, {200, 0}, {100, 100})->AddComponent<HoverRecorder>(&journal);

    Finger(kA, TouchPhase::Began);
    // Enter goes from the object hit outwards to its parents.
    EXPECT_THAT(journal, ElementsAre("A:enter", "Panel:enter"));
    journal.clear();
    Finger(kB, TouchPhase::Moved);
    // Both buttons lie inside the panel, their nearest common parent. The pointer has not left it,
    // so it gets neither an exit nor a second enter.
    EXPECT_THAT(journal, ElementsAre("A:exit", "B:enter"));
    journal.clear();
    Finger({960, 540}, TouchPhase::Moved); // the panel only
    // Going from a child to its parent ends the child's hover alone, as the panel was already
    // entered.
    EXPECT_THAT(journal, ElementsAre("B:exit"));
    journal.clear();
    Finger({960, 540}, TouchPhase::Ended);
    EXPECT_THAT(journal, ElementsAre("Panel:exit")) << "a lifted finger hovers nothing";
}

TEST_F(PointerEventTest, TheMouseHoversWithoutPressing)
{
    Journal journal;
    AddEventSystem();
    Element("A", canvasObject, {-200, 0}, {100, 100})->AddComponent<HoverRecorder>(&journal);
    Mouse(kA, false);
    // Still inside A, which reaches 50 pixels from its centre: moving within an element must not
    // enter it again.
    Mouse(kA + Vector2{5, 5}, false);
    EXPECT_THAT(journal, ElementsAre("A:enter"));
    Mouse(kNowhere, false);
    EXPECT_THAT(journal, ElementsAre("A:enter", "A:exit"));
}

// A mouse that stays where it is still sees every change of what lies under
// it: the hover goes from A (in front) to B (behind it, same place) after
// each change, with the pointer not moved.
struct IdleChangeCase {
    const char* what;
    std::function<void(UiTest& t, SceneObject& a, SceneObject& b, SceneObject& holder)> change;
};

void PrintTo(const IdleChangeCase& c, std::ostream* os) { *os << c.what; }

const IdleChangeCase kIdleChangeCases[] = {
    {"A moved away",
     [](UiTest&, SceneObject& a, SceneObject&, SceneObject&) {
         RectTransform::Of(a).SetAnchoredPosition({300, 300});
     }},
    {"A made smaller",
     [](UiTest&, SceneObject& a, SceneObject&, SceneObject&) {
         // Leaves A covering 759..761 around its centre, while the pointer rests at x = 790.
         RectTransform::Of(a).SetSizeDelta({2, 2});
     }},
    {"the holder of A moved",
     [](UiTest&, SceneObject&, SceneObject&, SceneObject& holder) {
         RectTransform::Of(holder).SetAnchoredPosition({0, 400});
     }},
    {"A no raycast target",
     [](UiTest&, SceneObject& a, SceneObject&, SceneObject&) { a.GetComponent<Image>()->SetRaycastTarget(false); }},
    {"A's image disabled",
     [](UiTest&, SceneObject& a, SceneObject&, SceneObject&) { a.GetComponent<Image>()->SetEnabled(false); }},
    {"a group on the holder lets hits through",
     [](UiTest&, SceneObject&, SceneObject&, SceneObject& holder) {
         holder.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
     }},
    {"A moved before B on B's canvas",
     [](UiTest&, SceneObject& a, SceneObject& b, SceneObject&) {
         // Both steps are needed: on the same canvas the order of siblings decides, and a first
         // sibling lies behind the later ones, so B comes in front.
         a.GetTransform().SetParent(b.GetTransform().Parent());
         a.GetTransform().SetAsFirstSibling();
     }},
    {"A's canvas lowered",
     [](UiTest&, SceneObject&, SceneObject&, SceneObject& holder) {
         // A's canvas has order 1 and B's 0. At -1, A's falls behind; the next case gets the same
         // result by raising B's to 5.
         holder.GetTransform().Parent()->GetSceneObject().GetComponent<Canvas>()->SetSortingOrder(-1);
     }},
    {"B's canvas raised above",
     [](UiTest&, SceneObject&, SceneObject& b, SceneObject&) {
         b.GetTransform().Parent()->GetSceneObject().GetComponent<Canvas>()->SetSortingOrder(5);
     }},
};

class IdlePointerTest : public UiTest, public ::testing::WithParamInterface<IdleChangeCase> {};

TEST_P(IdlePointerTest, AnIdleMouseSeesWhatChangedUnderIt)
{
    Journal journal;
    AddEventSystem();
    // B on a canvas of its own (sorting order 0, made first: behind A's).
    SceneObject* behind = MakeCanvas("BehindCanvas", 0);
    SceneObject* b = Element("B", behind, {-200, 0}, {100, 100});
    b->AddComponent<HoverRecorder>(&journal);
    SceneObject* front = MakeCanvas("FrontCanvas", 1);
    // The holder is no hit target itself. It exists so that moving it, or adding a group to it,
    // changes A without touching A directly.
    SceneObject* holder = Element("Holder", front, {0, 0}, {1000, 1000}, false);
    SceneObject* a = Element("A", holder, {-200, 0}, {100, 100});
    a->AddComponent<HoverRecorder>(&journal);
    // Off A's centre, so that a smaller A leaves it.
    const Vector2 at = kA + Vector2{30, 0};
    Mouse(at, false);
    // A second frame at the same place, so that the pointer is already idle when the change is
    // made. The journal still has one enter, which shows that an idle frame repeats nothing.
    Mouse(at, false);
    ASSERT_THAT(journal, ElementsAre("A:enter")) << GetParam().what;
    GetParam().change(*this, *a, *b, *holder);
    Mouse(at, false);
    // The second frame after the change makes sure that exit and enter come once and not in each
    // frame.
    Mouse(at, false);
    EXPECT_THAT(journal, ElementsAre("A:enter", "A:exit", "B:enter")) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, IdlePointerTest, ::testing::ValuesIn(kIdleChangeCases));

TEST_F(PointerEventTest, AHoveredObjectThatIsDestroyedGetsNoExit)
{
    Journal journal;
    AddEventSystem();
    SceneObject* panel = Element("Panel", canvasObject, {0, 0}, {800, 300});
    panel->AddComponent<HoverRecorder>(&journal);
    SceneObject* a = Element("A", panel, {-200, 0}, {100, 100});
    a->AddComponent<HoverRecorder>(&journal);
    Finger(kA, TouchPhase::Began);
    // A goes while it is hovered. The lifted finger must then skip it and still send the exit to
    // the panel, which was entered through A and is alive.
    Destroy(a);
    Finger(kA, TouchPhase::Ended);
    EXPECT_THAT(journal, ElementsAre("A:enter", "Panel:enter", "Panel:exit"));
}

// ---------------------------------------------------------------------------
// Drags
// ---------------------------------------------------------------------------

struct DragCase {
    int threshold;
    Vector2 move;
    bool begins;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << "threshold " << c.threshold << ", move (" << c.move.x << ", " << c.move.y << ")";
}

class DragThresholdTest : public UiTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragThresholdTest, DragBeginsOnceThePointerMovedTheThreshold)
{
    const DragCase& c = GetParam();
    Journal journal;
    // Set before the press, on the event system of this test. The element covers 400 x 400, so the
    // pointer stays over it in every case.
    AddEventSystem()->GetComponent<EventSystem>()->SetPixelDragThreshold(c.threshold);
    auto* drag = Element("D", canvasObject, {0, 0}, {400, 400})->AddComponent<uitest::DragRecorder>(&journal);
    const Vector2 press{960, 540};
    Finger(press, TouchPhase::Began);
    Finger(press + c.move, TouchPhase::Moved);
    Finger(press + c.move, TouchPhase::Ended);
    if (c.begins) {
        // The frame that reaches the threshold sends both begin and the first drag; the release
        // then sends end.
        EXPECT_THAT(journal, ElementsAre("D:begin", "D:drag", "D:end"));
        // The press position is where the finger went down, not where it was when the drag began.
        EXPECT_EQ(drag->lastPress, press);
        // The whole move was made in one frame, so the drag gets all of it, including the part
        // used up by the threshold.
        EXPECT_EQ(drag->lastDelta, c.move);
    } else {
        // Without a begin there must be no end either.
        EXPECT_THAT(journal, IsEmpty());
    }
}

// What counts is the straight distance, and reaching the threshold is enough: (6, -8) is exactly
// 10 long and begins a drag, while (6, 7) is about 9.2 and does not. With a threshold of 0, a move
// of one pixel begins one.
INSTANTIATE_TEST_SUITE_P(Cases, DragThresholdTest,
                         ::testing::Values(DragCase{10, {9, 0}, false}, DragCase{10, {10, 0}, true},
                                           DragCase{10, {6, -8}, true}, // 10 pixels diagonally
                                           DragCase{10, {6, 7}, false}, // 9.2 pixels
                                           DragCase{20, {15, 0}, false}, DragCase{0, {1, 0}, true}));

TEST_F(PointerEventTest, DragsContinueWhileMovingAndStopWhenStill)
{
    Journal journal;
    AddEventSystem();
    Element("D", canvasObject, {0, 0}, {400, 400})->AddComponent<uitest::DragRecorder>(&journal);
    Finger({960, 540}, TouchPhase::Began);
    Finger({964, 540}, TouchPhase::Moved); // under the threshold
    Finger({975, 540}, TouchPhase::Moved); // 15 from the press
    Finger({975, 540}, TouchPhase::Stationary);
    Finger({990, 540}, TouchPhase::Moved);
    Finger({990, 540}, TouchPhase::Ended);
    // The first drag belongs to the move to 975, the second to the move to 990. The resting frame
    // between them sends nothing, and neither does the move to 964, 4 pixels from the press.
    EXPECT_THAT(journal, ElementsAre("D:begin", "D:drag", "D:drag", "D:end"));
}

TEST_F(PointerEventTest, ADragOfTheParentTakesThePressFromAButtonInside)
{
    Journal journal;
    AddEventSystem();
    SceneObject* scroll = Element("Scroll", canvasObject, {0, 0}, {400, 400});
    scroll->AddComponent<uitest::DragRecorder>(&journal);
    // The button handles presses but no drags, so a drag that starts on it goes to the scroll
    // element above it.
    Element("Button", scroll, {0, 0}, {100, 100})->AddComponent<PressRecorder>(&journal);
    Finger({960, 540}, TouchPhase::Began);
    // 30 pixels from the press, well past the threshold.
    Finger({960, 570}, TouchPhase::Moved);
    Finger({960, 540}, TouchPhase::Ended); // back over the button: still no click
    // As the drag begins, the button gets its up and loses the press, before the first drag event.
    // That is why the release over it later gives no click: scrolling a list must not trigger the
    // button under the finger.
    EXPECT_THAT(journal, ElementsAre("Button:down", "Scroll:begin", "Button:up", "Scroll:drag", "Scroll:end"));
}

// ---------------------------------------------------------------------------
// Place in the frame, and misuse
// ---------------------------------------------------------------------------

// A touch button's per-frame flag: set by the click, read in the update of
// the same frame, cleared after every update.
class FlagButton : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override
    {
        clicked = true;
        // Kept next to the flag, so that the test can compare the frame of the click with the
        // frame in which the update saw it.
        clickFrame = Time::FrameCount();
    }
    bool clicked = false;
    // -1 stands for "not yet", as for the field below.
    int64_t clickFrame = -1;
    int64_t seenInUpdateFrame = -1;

protected:
    void OnUpdate() override
    {
        if (clicked) {
            seenInUpdateFrame = Time::FrameCount();
        }
    }
    // Clears the flag after the updates. An event that arrived after OnUpdate would be wiped here
    // without being seen, so this button relies on events coming first in the frame.
    void OnLateUpdate() override { clicked = false; }
};

TEST_F(PointerEventTest, EventsArriveBeforeTheUpdatesOfTheSameFrame)
{
    AddEventSystem();
    auto* button = Element("Button", canvasObject, {0, 0}, {100, 100})->AddComponent<FlagButton>();
    Tap({960, 540});
    // Has to stop the test: if no click came, both frame numbers would be -1 and the comparison
    // below would pass.
    ASSERT_NE(button->clickFrame, -1);
    EXPECT_EQ(button->seenInUpdateFrame, button->clickFrame);
    EXPECT_FALSE(button->clicked);
}

TEST_F(PointerEventTest, ASecondEventSystemStaysIdle)
{
    // Opened before the event systems are made, because the warning comes when the second one is
    // added.
    ScopedLogCapture log;
    Journal journal;
    AddEventSystem();
    SceneObject* second = AddEventSystem();
    EXPECT_TRUE(log.Contains("already current", LogLevel::Warning));
    EXPECT_NE(EventSystem::Current(), second->GetComponent<EventSystem>());
    Element("A", canvasObject, {-200, 0}, {100, 100})->AddComponent<uitest::ClickRecorder>(&journal);
    Tap(kA);
    // One click for one tap. If the second system handled input as well, the journal would have
    // two.
    EXPECT_THAT(journal, ElementsAre("A:click"));
}

// Destroys its own object when pressed.
class Vanisher : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    explicit Vanisher(Journal* journal)
        : m_journal(journal)
    {
    }
    void OnPointerDown(const PointerEventData&) override
    {
        // Written before the destroy call, so that the handler touches no member of its own after
        // asking for its object to go.
        m_journal->push_back("down");
        Destroy(&GetSceneObject());
    }
    // Up and click are handled so that an event sent after the destruction would leave a trace in
    // the journal.
    void OnPointerUp(const PointerEventData&) override { m_journal->push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { m_journal->push_back("click"); }

private:
    Journal* m_journal;
};

TEST_F(PointerEventTest, AnElementDestroyedByItsDownHandlerGetsNothingMore)
{
    Journal journal;
    AddEventSystem();
    Element("A", canvasObject, {-200, 0}, {100, 100})->AddComponent<Vanisher>(&journal);
    Tap(kA);
    // The second tap at the same place checks that the destroyed element is no longer found by a
    // new press, in addition to getting no up or click from the first.
    Tap(kA);
    EXPECT_THAT(journal, ElementsAre("down"));
}

} // namespace
