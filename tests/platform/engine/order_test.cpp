// The per-frame order stays the documented one through every kind of
// structural change: execution order, then scene load order, then hierarchy
// order depth first, then the order of addition. The expected order is
// computed here from the public hierarchy, the way the documentation reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

// Checks the engine's update order against one worked out independently. Ordered components append
// their labels to a shared log as they update. World builds the same two-scene tree for each case,
// the case changes it, one step lets the change settle and a second step is logged.
// DocumentedOrder then walks the resulting hierarchy and sorts it by execution order, and the two
// lists must match, so a new case needs no expected list of its own.
struct Ordered : Component {
    Ordered(std::vector<std::string>* log, std::string label, int order)
        : m_log(log)
        , m_label(std::move(label))
        , m_order(order)
    {
    }
    int ExecutionOrder() const override { return m_order; }
    void OnUpdate() override { m_log->push_back(m_label); }
    std::vector<std::string>* m_log;
    std::string m_label;
    int m_order;
};

// Components with the hook in documented order, from the public hierarchy.
std::vector<std::string> DocumentedOrder(Engine& eng)
{
    std::vector<const Ordered*> all;
    // The loops nest as the order reads: scenes by index, roots within a scene, objects depth
    // first, components as added.
    for (int s = 0; s < eng.LoadedSceneCount(); ++s) {
        for (SceneObject* root : eng.GetSceneAt(s)->RootObjects()) {
            root->VisitDepthFirst(false, [&](const SceneObject& o) {
                for (const auto& c : o.Components()) {
                    // Components of other types are passed over, and so are inactive or disabled
                    // ones, which get no update and would be missing from the log.
                    if (auto* ordered = dynamic_cast<const Ordered*>(c.get()); ordered && c->IsActiveAndEnabled()) {
                        all.push_back(ordered);
                    }
                }
                return true;
            });
        }
    }
    // Stability matters: components of equal order must keep the sequence of the walk. In the
    // untouched world A1a-early, B-early and C1-early, all -5, move to the front in that sequence,
    // the zeros follow, and A2-late with 10 comes last.
    std::stable_sort(all.begin(), all.end(),
                     [](const Ordered* a, const Ordered* b) { return a->m_order < b->m_order; });
    std::vector<std::string> labels;
    for (const Ordered* o : all) {
        labels.push_back(o->m_label);
    }
    return labels;
}

// Scene "One": A(A1(A1a, A1b), A2), B(B1(B1a)); scene "Two": C(C1). Some
// objects carry a second component that runs early or late.
struct World {
    World()
    {
        eng.CreateScene("One");
        Make("A", nullptr);
        Make("A1", "A");
        Make("A1a", "A1", -5);
        Make("A1b", "A1");
        Make("A2", "A", 10);
        Make("B", nullptr, -5);
        Make("B1", "B");
        Make("B1a", "B1");
        eng.CreateScene("Two");
        Make("C", nullptr);
        Make("C1", "C", -5);
        // Objects that a case makes without a parent then join the first scene, where they have to
        // be ordered ahead of C and C1.
        eng.SetActiveScene(eng.GetSceneByName("One"));
        eng.RegisterTemplate("T", [this](SceneObject& root) {
            root.AddComponent<Ordered>(&log, "T", 0);
            CreateObject("Tchild", &root.GetTransform())->AddComponent<Ordered>(&log, "Tchild", -5);
        });
        // Starts the components before a case runs, so the change meets an order that has already
        // been used for a frame.
        eng.Step();
    }
    // The template builder captures this and the components point at the log, so a copy would
    // refer back to the original.
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // The parent must have been made before, since at throws for an unknown name. An extra of 0
    // means no second component; Make("A2", "A", 10), for example, adds "A2" with order 0 and
    // "A2-late" with order 10.
    void Make(const std::string& name, const char* parent, int extra = 0)
    {
        SceneObject* o = eng.CreateObject(name, parent ? &objects.at(parent)->GetTransform() : nullptr);
        objects[name] = o;
        o->AddComponent<Ordered>(&log, name, 0);
        if (extra != 0) {
            o->AddComponent<Ordered>(&log, name + (extra < 0 ? "-early" : "-late"), extra);
        }
    }
    // Destroying an object does not remove its entry, so a name must not be looked up once its
    // object has been freed.
    Transform& T(const std::string& name) { return objects.at(name)->GetTransform(); }

    // Declared before the engine and so destroyed after it, because the components keep a pointer
    // to it.
    std::vector<std::string> log;
    Engine eng;
    std::map<std::string, SceneObject*> objects;
};

TEST(OrderTest, EveryStructuralChangeKeepsTheDocumentedOrder)
{
    using OrderTest = World;
    const struct {
        const char* name;
        std::function<void(OrderTest&)> change;
    } cases[] = {
        {"nothing", [](OrderTest&) {}},
        {"object made deep inside", [](OrderTest& t) { t.Make("A1c", "A1", -5); }},
        {"object made first child",
         [](OrderTest& t) {
             t.Make("A0", "A");
             t.T("A0").SetAsFirstSibling();
         }},
        {"root made", [](OrderTest& t) { t.Make("D", nullptr, -5); }},
        {"child of a root destroyed", [](OrderTest& t) { Destroy(t.objects.at("A1")); }},
        {"root destroyed", [](OrderTest& t) { Destroy(t.objects.at("B")); }},
        {"deep object moved to another root", [](OrderTest& t) { t.T("A1a").SetParent(&t.T("B1")); }},
        {"child of a root becomes a root", [](OrderTest& t) { t.T("A1").SetParent(nullptr); }},
        {"root moved deep", [](OrderTest& t) { t.T("B").SetParent(&t.T("A1b")); }},
        {"root moved deep and back",
         [](OrderTest& t) {
             // Leaves the root list and returns to it. The object made afterwards shows that the
             // subtree still takes changes in its right place.
             t.T("A").SetParent(&t.T("B1a"));
             t.T("A").SetParent(nullptr);
             t.T("A").SetAsFirstSibling();
             t.Make("A1d", "A1");
         }},
        {"child of a root moves down and its children change",
         [](OrderTest& t) {
             t.T("A1").SetParent(&t.T("A2"));
             // Made while A1 sits one level deeper, under A2, and then carried back along with it.
             t.Make("A1e", "A1a");
             t.T("A1").SetParent(&t.T("A"));
             t.Make("A1f", "A1a", 10);
         }},
        {"sibling order of children", [](OrderTest& t) { t.T("A2").SetAsFirstSibling(); }},
        {"sibling order deep", [](OrderTest& t) { t.T("A1b").SetSiblingIndex(0); }},
        {"sibling order of roots", [](OrderTest& t) { t.T("B").SetAsFirstSibling(); }},
        {"component added in the middle",
         [](OrderTest& t) {
             t.objects.at("A1")->AddComponent<Ordered>(&t.log, "A1-second", 0);
             // Same object as B1's first component, but the lower order must bring it forward to
             // the early group.
             t.objects.at("B1")->AddComponent<Ordered>(&t.log, "B1-early", -5);
         }},
        {"component destroyed in the middle",
         [](OrderTest& t) { Destroy(t.objects.at("A1")->GetComponent<Ordered>()); }},
        {"subtree moved to another scene", [](OrderTest& t) { t.T("A1").SetParent(&t.T("C1")); }},
        {"template made deep inside", [](OrderTest& t) { t.eng.Instantiate("T", &t.T("A1")); }},
        {"template made at the root", [](OrderTest& t) { t.eng.Instantiate("T"); }},
        {"inactive then active again",
         [](OrderTest& t) {
             t.objects.at("A")->SetActive(false);
             // A whole frame passes without A's subtree, so reactivation has to put it back in its
             // place, not at the end.
             t.eng.Step();
             t.objects.at("A")->SetActive(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps one change from affecting the next.
        auto world = std::make_unique<World>();
        c.change(*world);
        world->eng.Step(); // starts what was made
        world->log.clear();
        world->eng.Step();
        // Updates only write labels, so the hierarchy read here is still the one the logged frame
        // ran with.
        EXPECT_EQ(world->log, DocumentedOrder(world->eng));
    }
}

} // namespace
