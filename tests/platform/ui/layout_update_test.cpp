// The per-frame layout update recomputes only what changed. Held here to what
// recomputing every element gives, after each kind of change a script makes:
// values set, Transforms moved, parents changed, panels deactivated and
// activated, a canvas disabled, layout parts added and destroyed
// and added, the screen resized, and size-changed listeners that change
// elements on the way. Inactive panels are laid out like the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Every case starts from this tree:
//   Canvas      the root, driven by the 1920 x 1080 screen
//     Panel     stretched with a margin
//       Item    anchored at a quarter of the panel, so its reference point is
//               not 0 and a position far below its scale does not survive the
//               round trip through the anchored position
//         Fill  stretched over Item
//       Plain   no layout part of its own
//         Label stretched with a margin over a parent without a rectangle
//     Hidden    inactive, 256 x 128
//       Tile    anchored at a quarter
//       Overlay a nested canvas, stretched
//     Inner     a nested canvas, stretched with a margin
//       Badge   stretched
struct Tree {
    SceneObject* canvas = nullptr;
    Canvas* canvasPart = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* item = nullptr;
    SceneObject* fill = nullptr;
    SceneObject* plain = nullptr;
    SceneObject* label = nullptr;
    SceneObject* hidden = nullptr;
    SceneObject* tile = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* inner = nullptr;
    SceneObject* badge = nullptr;
    // Size-changed calls per element, in the order they came.
    std::string calls;
};

RectTransform& Rt(SceneObject* o) { return *o->GetComponent<RectTransform>(); }

SceneObject* Element(Tree& t, const char* name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 sizeDelta)
{
    auto* o = CreateObject(name, &parent->GetTransform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetSizeDelta(sizeDelta);
    rt.SetAnchoredPosition({0, 0});
    rt.sizeChanged.Add([&t, name] { t.calls += std::string(name) + " "; });
    return o;
}

void Build(Tree& t)
{
    t.canvas = CreateObject("Canvas");
    RectTransform::Of(*t.canvas);
    t.canvasPart = t.canvas->AddComponent<Canvas>();
    t.panel = Element(t, "Panel", t.canvas, {0, 0}, {1, 1}, {-40, -20});
    t.item = Element(t, "Item", t.panel, {0.25f, 0.25f}, {0.25f, 0.25f}, {120, 60});
    t.fill = Element(t, "Fill", t.item, {0, 0}, {1, 1}, {0, 0});
    t.plain = CreateObject("Plain", &t.panel->GetTransform());
    t.label = Element(t, "Label", t.plain, {0, 0}, {1, 1}, {-8, -4});
    t.hidden = Element(t, "Hidden", t.canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {256, 128});
    t.tile = Element(t, "Tile", t.hidden, {0.25f, 0.25f}, {0.25f, 0.25f}, {32, 32});
    t.overlay = Element(t, "Overlay", t.hidden, {0, 0}, {1, 1}, {0, 0});
    t.overlay->AddComponent<Canvas>();
    t.hidden->SetActive(false);
    t.inner = Element(t, "Inner", t.canvas, {0, 0}, {1, 1}, {-100, -50});
    t.inner->AddComponent<Canvas>();
    t.badge = Element(t, "Badge", t.inner, {0, 0}, {1, 1}, {-10, -10});
}

// Every element below the canvas, inactive ones included: local position and
// rectangle, each float to the last bit, then the size-changed calls so far.
std::string Layout(Tree& t)
{
    std::string out;
    t.canvas->VisitDepthFirst(true, [&](const SceneObject& o) {
        if (const auto* rt = o.GetComponent<RectTransform>()) {
            const Vector3 p = o.GetTransform().LocalPosition();
            const Rect r = rt->GetRect();
            char line[256];
            std::snprintf(line, sizeof line, "%s at (%.9g, %.9g) rect (%.9g, %.9g, %.9g, %.9g)\n", o.Name().c_str(),
                          static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(r.x),
                          static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
            out += line;
        }
        return true;
    });
    return out + "size changed: " + t.calls + "\n";
}

struct Outcome {
    std::string before; // settled, before the change
    std::string after;  // one frame after it
    std::string later;  // three frames after it
};

using Change = std::function<void(Tree&, const std::function<void()>& step)>;

// The tree through a change, with the narrow update or with every element
// recomputed in each frame.
Outcome Play(const Change& change, bool whole)
{
    struct Switch {
        explicit Switch(bool on) { SetWholeCanvasUpdatesForTesting(on); }
        ~Switch() { SetWholeCanvasUpdatesForTesting(false); }
    } wholeUpdates{whole};
    Engine eng;
    eng.CreateScene("UI");
    Tree t;
    Build(t);
    eng.StepFrames(2);
    Outcome out;
    out.before = Layout(t);
    change(t, [&] { eng.Step(); });
    eng.Step();
    out.after = Layout(t);
    eng.StepFrames(2);
    out.later = Layout(t);
    return out;
}

struct UpdateCase {
    const char* what;
    Change change;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.what; }

// Far below the reference points' scale (-480 and -64): what the round trip
// through the anchored position gives differs from what was set.
constexpr Vector3 kOffScale{0.00001f, 0.000003f, 0};

const UpdateCase kCases[] = {
    {"a parent's size set",
     [](Tree& t, auto&) {
         Rt(t.panel).SetSizeDelta({-300, -90});
     }},
    {"a child moved through its Transform", [](Tree& t, auto&) { t.item->GetTransform().SetLocalPosition(kOffScale); }},
    {"a child moved through its Transform inside an inactive panel",
     [](Tree& t, auto&) { t.tile->GetTransform().SetLocalPosition(kOffScale); }},
    {"a child moved to an inactive panel, keeping its local values",
     [](Tree& t, auto&) { t.item->GetTransform().SetParent(&t.hidden->GetTransform(), false); }},
    {"a child of an inactive panel moved to another, keeping its place on screen",
     [](Tree& t, auto&) { t.tile->GetTransform().SetParent(&t.panel->GetTransform(), true); }},
    {"the screen resized", [](Tree&, auto&) { Screen::SetResolution(2400, 1080); }},
    {"a panel deactivated, the screen resized, the panel activated again",
     [](Tree& t, auto& step) {
         t.panel->SetActive(false);
         step();
         Screen::SetResolution(1280, 960);
         step();
         t.panel->SetActive(true);
     }},
    {"an inactive panel activated after its child moved",
     [](Tree& t, auto& step) {
         t.tile->GetTransform().SetLocalPosition(kOffScale);
         step();
         t.hidden->SetActive(true);
     }},
    {"the outer canvas disabled: the nested one becomes a root",
     [](Tree& t, auto&) { t.canvasPart->SetEnabled(false); }},
    {"a layout part added to a plain object between a panel and its element",
     [](Tree& t, auto&) { RectTransform::Of(*t.plain); }},
    {"a panel's layout part destroyed and a new one added",
     [](Tree& t, auto&) {
         Destroy(&Rt(t.panel));
         RectTransform::Of(*t.panel);
     }},
    {"listeners move elements the update has passed and has yet to reach",
     [](Tree& t, auto&) {
         Rt(t.panel).sizeChanged.Add([&t] { t.tile->GetTransform().SetLocalPosition(kOffScale); });
         Rt(t.badge).sizeChanged.Add([&t] { t.item->GetTransform().SetLocalPosition(kOffScale); });
         Screen::SetResolution(2400, 1200);
     }},
    {"a listener disables the outer canvas: a nested one the update has yet to reach is a root",
     [](Tree& t, auto&) {
         Rt(t.panel).sizeChanged.Add([&t] { t.canvasPart->SetEnabled(false); });
         Screen::SetResolution(2400, 1200);
     }},
    {"a listener moves an element to a part the update has yet to reach",
     [](Tree& t, auto&) {
         Rt(t.panel).sizeChanged.Add([&t] { t.tile->GetTransform().SetParent(&t.inner->GetTransform(), false); });
         Screen::SetResolution(2400, 1200);
     }},
};

class LayoutUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(LayoutUpdateTest, GivesWhatRecomputingEveryElementGives)
{
    const UpdateCase& c = GetParam();
    const Outcome whole = Play(c.change, true);
    const Outcome narrow = Play(c.change, false);
    ASSERT_NE(whole.before, whole.later) << "the change shows in the layout";
    EXPECT_EQ(narrow.before, whole.before);
    EXPECT_EQ(narrow.after, whole.after);
    EXPECT_EQ(narrow.later, whole.later);
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutUpdateTest, ::testing::ValuesIn(kCases));

} // namespace
