// SceneObjectExtensions: activation, components, parents and children, search
// by name, identity, layers, and the forms for null subjects.
#include "core/extensions/scene_object_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::Component;
using engine::SceneObject;
using engine::Vector3;
using QX::SceneObjectExtensions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts the hooks that activation changes run.
class Counter : public Component {
public:
    // These totals run from the moment the component is added, so a test has to allow for the
    // hooks that AddComponent itself sets off.
    int creates = 0;
    int enables = 0;
    int disables = 0;

protected:
    void OnCreate() override { ++creates; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Components are also looked up by an interface they implement.
class IReceiver {
public:
    // The virtual destructor makes the interface polymorphic, which a dynamic_cast from or to it
    // requires.
    virtual ~IReceiver() = default;
};
// The interface is a second base, unrelated to Component. A search by IReceiver therefore has to
// look at what the component really is, not at its Component base alone.
class Receiver : public Component, public IReceiver {};

// Root
//  +- A
//  |   +- A1
//  |   +- A2 (inactive)
//  |       +- Target
//  +- B
//      +- Target
class SceneObjectExtensionsTest : public ::testing::Test {
protected:
    // Parents are created before their children, since each call takes the parent's transform. The
    // order among siblings matters too: the tests rely on A coming before B and A1 before A2 for
    // child indexes and for depth-first results.
    SceneObjectExtensionsTest()
    {
        eng.CreateScene("S");
        root = eng.CreateObject("Root");
        a = eng.CreateObject("A", &root->GetTransform());
        a1 = eng.CreateObject("A1", &a->GetTransform());
        a2 = eng.CreateObject("A2", &a->GetTransform());
        hiddenTarget = eng.CreateObject("Target", &a2->GetTransform());
        b = eng.CreateObject("B", &root->GetTransform());
        shownTarget = eng.CreateObject("Target", &b->GetTransform());
        // Only A2 is switched off. The Target below it is not touched directly, yet searches that
        // leave out inactive objects must leave it out as well.
        a2->SetActive(false);
        // Gives the tests a component on Root, which they pass wherever a function takes a
        // component in place of an object.
        rootCounter = root->AddComponent<Counter>();
    }

    // googletest constructs a new fixture for each test, so each one starts with its own engine
    // and an unchanged hierarchy, whatever another test has moved or destroyed.
    engine::Engine eng;
    // The pointers from here on do not own anything; they refer to objects and a component created
    // through the engine above.
    SceneObject* root = nullptr;
    SceneObject* a = nullptr;
    SceneObject* a1 = nullptr;
    SceneObject* a2 = nullptr;
    SceneObject* hiddenTarget = nullptr;
    SceneObject* b = nullptr;
    SceneObject* shownTarget = nullptr;
    Counter* rootCounter = nullptr;
};

// ---- activation -------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, SafeSetActiveChangesTheFlagOnlyWhenItDiffers)
{
    // Adding the component to an active object already runs OnEnable once, so `enables` is 1
    // before the first call below and must still be 1 after it.
    auto* counter = a1->AddComponent<Counter>();
    SceneObjectExtensions::SafeSetActive(a1, true); // already active: no hook
    EXPECT_EQ(counter->enables, 1);
    SceneObjectExtensions::SafeSetActive(a1, false);
    EXPECT_FALSE(a1->ActiveSelf());
    // The second request for false finds the flag already cleared, so the disable hook must not
    // run again and the count stays at 1.
    SceneObjectExtensions::SafeSetActive(a1, false);
    EXPECT_EQ(counter->disables, 1);
    // The component form acts on the component's object.
    SceneObjectExtensions::SafeSetActive(counter, true);
    EXPECT_TRUE(a1->ActiveSelf());
    EXPECT_EQ(counter->enables, 2);

    // Here the subject is a component, while the next setter takes the object; both have to reach
    // the same flag on A1.
    SceneObjectExtensions::SafeSetActiveIfNotNull(counter, false);
    EXPECT_FALSE(a1->ActiveSelf());
    SceneObjectExtensions::SetActiveIfNotNull(a1, true);
    EXPECT_TRUE(a1->ActiveSelf());
}

// ---- components -----------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, SafeGetComponentAddsTheComponentOnlyWhenMissing)
{
    auto* added = SceneObjectExtensions::SafeGetComponent<Counter>(a1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->creates, 1); // a real AddComponent: its hooks ran
    EXPECT_EQ(SceneObjectExtensions::SafeGetComponent<Counter>(a1), added);
    // With a component as subject the lookup goes to that component's object. Root already has a
    // Counter, so the same one comes back.
    EXPECT_EQ(SceneObjectExtensions::SafeGetComponent<Counter>(rootCounter), rootCounter);
    // Pointer equality above shows that the second call found the first component; this count
    // shows that it did not add another one beside it.
    EXPECT_EQ(a1->GetComponents<Counter>().size(), 1u);

    // `added` is a Counter on A1, which has no Receiver yet, so the call must attach one to A1 and
    // return it.
    auto* receiver = SceneObjectExtensions::SafeGetComponentIfNotNull<Receiver>(added);
    EXPECT_EQ(receiver, a1->GetComponent<Receiver>());
}

TEST_F(SceneObjectExtensionsTest, ComponentLookupsFollowTheEngineSearches)
{
    auto* receiver = a1->AddComponent<Receiver>();
    auto* deep = shownTarget->AddComponent<Counter>();

    EXPECT_TRUE(SceneObjectExtensions::HasComponent<Counter>(root));
    EXPECT_FALSE(SceneObjectExtensions::HasComponent<Counter>(a1));
    EXPECT_TRUE(SceneObjectExtensions::HasComponentIfNotNull<IReceiver>(receiver));
    // The expected value is the IReceiver part of the Receiver. With two bases, that part may lie
    // at a different address from the start of the object, so the conversion has to be a real
    // cast.
    EXPECT_EQ(SceneObjectExtensions::GetComponentIfNotNull<IReceiver>(a1), static_cast<IReceiver*>(receiver));
    EXPECT_EQ(SceneObjectExtensions::GetComponentIfNotNull<Counter>(a1), nullptr);

    // The downward search starts with the subject's own components, so Root's Counter comes first
    // and the one on B's Target follows.
    EXPECT_THAT(SceneObjectExtensions::GetComponentsInChildrenIfNotNull<Counter>(root), ElementsAre(rootCounter, deep));
    EXPECT_EQ(SceneObjectExtensions::GetComponentInChildrenIfNotNull<Counter>(b), deep);
    EXPECT_EQ(SceneObjectExtensions::GetComponentInParentIfNotNull<Counter>(deep), deep);
    // The upward search also starts at the subject itself and then climbs: Target has `deep`, B
    // has no Counter, and Root has the last one.
    EXPECT_THAT(SceneObjectExtensions::GetComponentsInParentIfNotNull<Counter>(shownTarget),
                ElementsAre(deep, rootCounter));

    // An inactive descendant is found only on request.
    auto* hidden = hiddenTarget->AddComponent<Counter>();
    EXPECT_THAT(SceneObjectExtensions::GetComponentsInChildrenIfNotNull<Counter>(a), IsEmpty());
    EXPECT_THAT(SceneObjectExtensions::GetComponentsInChildrenIfNotNull<Counter>(a, true), ElementsAre(hidden));

    // The list-filling forms replace what the list held.
    std::vector<Counter*> results{nullptr, nullptr, nullptr};
    // The component type is taken from the element type of the vector, so no template argument is
    // given. Three null entries go in and one Counter comes out, which would fail if results were
    // appended.
    SceneObjectExtensions::GetComponentsIfNotNull(root, results);
    EXPECT_THAT(results, ElementsAre(rootCounter));
    SceneObjectExtensions::GetComponentsInChildrenIfNotNull(a, true, results);
    EXPECT_THAT(results, ElementsAre(hidden));
    // The subject is a component below the inactive A2, so the flag is set to include inactive
    // objects. The walk passes A2 and A, which have no Counter, before it reaches Root.
    SceneObjectExtensions::GetComponentsInParentIfNotNull(hidden, true, results);
    EXPECT_THAT(results, ElementsAre(hidden, rootCounter));
}

// ---- parents and children -----------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, GetParentAndGetRootParentWalkUpTheHierarchy)
{
    struct Case {
        SceneObject* object;
        SceneObject* parent;
        SceneObject* rootParent;
        bool hasParent;
    };
    // The cases cover depth zero, one and three. For the deepest object the parent and the root
    // parent differ, which separates a single step upward from the full climb.
    const Case cases[] = {
        {root, nullptr, root, false}, // no parent: the root parent is the object itself
        {a, root, root, true},
        {hiddenTarget, a2, root, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->Name());
        EXPECT_EQ(SceneObjectExtensions::GetParent(c.object), c.parent);
        EXPECT_EQ(SceneObjectExtensions::GetRootParent(c.object), c.rootParent);
        EXPECT_EQ(SceneObjectExtensions::HasParent(c.object), c.hasParent);
        EXPECT_EQ(SceneObjectExtensions::GetParentIfNotNull(c.object), c.parent);
        EXPECT_EQ(SceneObjectExtensions::GetRootParentIfNotNull(c.object), c.rootParent);
    }
    EXPECT_EQ(SceneObjectExtensions::GetParent(rootCounter), nullptr);
    EXPECT_EQ(SceneObjectExtensions::GetRootParent(rootCounter), root);
}

TEST_F(SceneObjectExtensionsTest, ChildrenAreCountedAndReachedInChildOrder)
{
    // Only direct children count: Root has four more objects further down, but A and B make the
    // answer 2.
    EXPECT_EQ(SceneObjectExtensions::GetChildCount(root), 2);
    EXPECT_EQ(SceneObjectExtensions::GetChild(root, 0), a);
    EXPECT_EQ(SceneObjectExtensions::GetChild(root, 1), b);
    EXPECT_EQ(SceneObjectExtensions::GetChild(rootCounter, 1), b);
    // Index 2 equals the child count, one past the last valid index, and the answer is a null
    // pointer.
    EXPECT_EQ(SceneObjectExtensions::GetChild(root, 2), nullptr);
    EXPECT_TRUE(SceneObjectExtensions::HasChild(a));
    EXPECT_FALSE(SceneObjectExtensions::HasChild(a1));
    // Moving B to the front changes what index 0 means, so an index is valid only for the current
    // sibling order and should not be kept across such a change.
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(SceneObjectExtensions::GetChild(root, 0), b);
}

TEST_F(SceneObjectExtensionsTest, FindDeepFindsTheObjectItselfThenDescendantsDepthFirst)
{
    struct Case {
        const char* name;
        SceneObject* self;
        const char* wanted;
        bool includeInactive;
        SceneObject* expected;
    };
    // From Root the full order is Root, A, A1, A2, A2's Target, B, B's Target. With inactive
    // objects included, the Target under A2 is met first; without them the whole A2 branch is
    // passed over and B's Target is the answer. The starting object is compared by name even when
    // it is inactive itself, as the "A2" case shows, but its children then still follow the flag.
    const Case cases[] = {
        {"its own name", root, "Root", false, root},
        {"a child", root, "B", false, b},
        {"a grandchild", root, "A1", false, a1},
        {"an inactive one is skipped", root, "Target", false, shownTarget},
        {"an inactive one on request, first depth first", root, "Target", true, hiddenTarget},
        {"an inactive object's own name", a2, "A2", false, a2},
        {"below an inactive object", a2, "Target", false, nullptr},
        {"below an inactive object on request", a2, "Target", true, hiddenTarget},
        {"no such name", root, "Nobody", true, nullptr},
        {"names match exactly", root, "target", true, nullptr},
        {"ancestors are not searched", a, "Root", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneObjectExtensions::FindDeep(c.self, c.wanted, c.includeInactive), c.expected);
        EXPECT_EQ(SceneObjectExtensions::FindDeepIfNotNull(c.self, c.wanted, c.includeInactive), c.expected);
    }
    // This call goes through a component and leaves out the last argument, so the overload must
    // supply its own default for inactive objects.
    EXPECT_EQ(SceneObjectExtensions::FindDeep(rootCounter, "A1"), a1);
}

TEST_F(SceneObjectExtensionsTest, FindDeepNeverAnswersADestroyedObject)
{
    // The pointer to the destroyed object is not followed afterwards. With inactive objects
    // excluded, this was the one Target that could be found, so the search must now come back
    // empty.
    engine::Destroy(shownTarget);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Target", false), nullptr);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Target", true), hiddenTarget);
}

TEST_F(SceneObjectExtensionsTest, SetParentHasFourFormsAndKeepsWorldOrLocalValues)
{
    // Root and B both get an offset from the origin, because with all parents at zero the two ways
    // of attaching would give the same position.
    root->GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    struct Case {
        const char* name;
        std::function<void(bool)> call;
    };
    // These two components stand in for A1 and B, so that each side of the call can be given
    // either as an object or as a component.
    auto* childCounter = a1->AddComponent<Counter>();
    auto* parentCounter = b->AddComponent<Counter>();
    const Case cases[] = {
        {"object under object", [&](bool stay) { SceneObjectExtensions::SetParent(a1, b, stay); }},
        {"object under component", [&](bool stay) { SceneObjectExtensions::SetParent(a1, parentCounter, stay); }},
        {"component under object", [&](bool stay) { SceneObjectExtensions::SetParent(childCounter, b, stay); }},
        {"component under component",
         [&](bool stay) { SceneObjectExtensions::SetParent(childCounter, parentCounter, stay); }},
        {"IfNotNull", [&](bool stay) { SceneObjectExtensions::SetParentIfNotNull(childCounter, b, stay); }},
    };
    b->GetTransform().SetLocalPosition({0.0f, 10.0f, 0.0f});
    for (const Case& c : cases) {
        for (const bool stay : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stay ? ", world pose stays" : ", local values stay"));
            // Each round first detaches A1 and then places it, so the earlier round's parent has
            // no influence. Without a parent, the local position equals the world position, (1, 2,
            // 3).
            SceneObjectExtensions::RemoveParent(a1);
            SceneObjectExtensions::SetPosition(a1, 1.0f, 2.0f, 3.0f);
            c.call(stay);
            EXPECT_EQ(SceneObjectExtensions::GetParent(a1), b);
            // When the world pose stays, the position remains (1, 2, 3). When the local values
            // stay, they are read relative to B, which lies at (100, 10, 0) in the world: 1 + 100,
            // 2 + 10 and 3 give (101, 12, 3).
            const Vector3 want = stay ? Vector3{1.0f, 2.0f, 3.0f} : Vector3{101.0f, 12.0f, 3.0f};
            // A distance limit is used because converting between world and local coordinates in
            // floats can leave small rounding differences.
            EXPECT_LT(Vector3::Distance(a1->GetTransform().Position(), want), 1e-4f);
        }
    }
}

TEST_F(SceneObjectExtensionsTest, SetParentUnderANullOrDestroyedParentDoesNothing)
{
    // Captures what is logged from here on, so the last check can show that none of the calls
    // below reported anything.
    engine::ScopedLogCapture log;
    SceneObjectExtensions::SetParent(a1, static_cast<SceneObject*>(nullptr), true);
    SceneObjectExtensions::SetParentIfNotNull(a1, static_cast<Component*>(nullptr), true);
    // The component has to be added while B is still alive; after the next line it serves as a
    // parent whose object has been destroyed.
    auto* doomed = b->AddComponent<Counter>();
    engine::Destroy(b);
    SceneObjectExtensions::SetParent(a1, doomed, true);
    SceneObjectExtensions::SetParent(a1, b, false);
    // A1 must still hang under A after all four calls, with either setting for the pose. A null
    // parent is therefore not a way to detach an object; RemoveParent does that.
    EXPECT_EQ(a1->GetTransform().Parent(), &a->GetTransform());
    EXPECT_TRUE(log.Entries().empty()); // a null parent is an ordinary case, not misuse
}

TEST_F(SceneObjectExtensionsTest, RemoveParentMovesToTheRootKeepingTheWorldPose)
{
    // Root is not moved in this test, so A1 lies at 5 + 1 = 6 on the x axis. After detaching, that
    // sum has to become A1's own position; keeping the local value would give 1.
    a->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    a1->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    SceneObjectExtensions::RemoveParent(a1);
    EXPECT_EQ(a1->GetTransform().Parent(), nullptr);
    EXPECT_EQ(a1->GetTransform().Position(), (Vector3{6.0f, 0.0f, 0.0f}));
}

// ---- identity ---------------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, IdentityQueriesOfALiveObject)
{
    a->SetTag("Player");
    // The two checks differ in the first letter alone, so the tag comparison must respect upper
    // and lower case.
    EXPECT_TRUE(SceneObjectExtensions::CompareTagIfNotNull(a, "Player"));
    EXPECT_FALSE(SceneObjectExtensions::CompareTagIfNotNull(a, "player"));
    EXPECT_EQ(SceneObjectExtensions::ToStringIfNotNull(a), "A (SceneObject)");
    EXPECT_TRUE(SceneObjectExtensions::EqualsIfNotNull(a, a));
    EXPECT_FALSE(SceneObjectExtensions::EqualsIfNotNull(a, b));
    EXPECT_FALSE(SceneObjectExtensions::EqualsIfNotNull(root, rootCounter)); // its component is another object
    EXPECT_FALSE(SceneObjectExtensions::EqualsIfNotNull(a, nullptr));
    EXPECT_EQ(SceneObjectExtensions::GetInstanceIDIfNotNull(a), a->GetInstanceID());
    EXPECT_NE(SceneObjectExtensions::GetHashCodeIfNotNull(a), SceneObjectExtensions::GetHashCodeIfNotNull(b));
    // The type is returned as a pointer so that null can stand for "no subject". The assertion
    // ends the test here on null, because the next line dereferences the result.
    ASSERT_NE(SceneObjectExtensions::GetTypeIfNotNull(a), nullptr);
    EXPECT_EQ(*SceneObjectExtensions::GetTypeIfNotNull(a), typeid(SceneObject));
}

// ---- layers -------------------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, SetLayerReachesEveryDescendantOnlyWithIncludeChildren)
{
    struct Case {
        bool includeChildren;
        std::vector<int> layers; // Root, A, A1, A2, A2/Target, B, B/Target
    };
    const Case cases[] = {
        {false, {0, 5, 0, 0, 0, 0, 0}}, {true, {0, 5, 5, 5, 5, 0, 0}}, // inactive descendants too
    };
    // The order must match the one given beside `layers`, since results and expectations are
    // compared position by position.
    SceneObject* all[] = {root, a, a1, a2, hiddenTarget, b, shownTarget};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.includeChildren ? "with children" : "alone");
        // The first case leaves A on layer 5, so all layers are set back to 0; otherwise a second
        // call that did nothing to A could still appear to work.
        for (SceneObject* o : all) {
            o->SetLayer(0);
        }
        SceneObjectExtensions::SetLayer(a, 5, c.includeChildren);
        std::vector<int> got;
        for (SceneObject* o : all) {
            got.push_back(o->Layer());
        }
        EXPECT_EQ(got, c.layers);
    }
}

TEST_F(SceneObjectExtensionsTest, SetLayerIfNotNullSkipsADestroyedDescendantAndItsSubtree)
{
    engine::Destroy(a2); // still in A's child list until the frame ends
    // Destroy was called for A2 alone, but its Target is reached through A2, so stopping there
    // leaves both on layer 0 while A and A1 receive 7.
    SceneObjectExtensions::SetLayerIfNotNull(a, 7, true);
    EXPECT_EQ(a->Layer(), 7);
    EXPECT_EQ(a1->Layer(), 7);
    EXPECT_EQ(a2->Layer(), 0);
    EXPECT_EQ(hiddenTarget->Layer(), 0);
    // The plain form does not test the levels below its subject.
    SceneObjectExtensions::SetLayer(a, 8, true);
    EXPECT_EQ(hiddenTarget->Layer(), 8);
}

// ---- transform setters ----------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, TransformSettersActOnTheObjectsTransform)
{
    root->GetTransform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    // Root is at (1, 1, 1), so a world height of 5 for A needs a local height of 5 - 1 = 4. The
    // next setter changes the local x to 2 and must keep that 4, which gives (2, 4, 0).
    SceneObjectExtensions::SetPositionY(a, 5.0f);
    SceneObjectExtensions::SetLocalPositionX(a, 2.0f);
    SceneObjectExtensions::SetLocalScaleZ(a, 3.0f);
    SceneObjectExtensions::SetLocalEulerAnglesY(a, 90.0f);
    EXPECT_EQ(a->GetTransform().LocalPosition(), (Vector3{2.0f, 4.0f, 0.0f}));
    EXPECT_EQ(a->GetTransform().LocalScale(), (Vector3{1.0f, 1.0f, 3.0f}));
    EXPECT_NEAR(a->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

// ---- null subjects --------------------------------------------------------------------------------

TEST_F(SceneObjectExtensionsTest, IfNotNullFormsAnswerNeutrallyAndQuietlyForNullAndDestroyedSubjects)
{
    // The object gets a parent, a component and a child before it is destroyed. While alive it
    // would answer most of the questions below differently, so the neutral answers have to come
    // from the test for a destroyed subject.
    auto* doomedObject = eng.CreateObject("Doomed", &root->GetTransform());
    auto* doomedComponent = doomedObject->AddComponent<Counter>();
    eng.CreateObject("Child", &doomedObject->GetTransform());
    engine::Destroy(doomedObject);

    // Capturing starts after the setup, so the final check covers just the calls on null and
    // destroyed subjects.
    engine::ScopedLogCapture log;
    // The cast gives both entries of the list the same pointer type. Each check in the body then
    // runs once for null and once for the destroyed object, and the two must not differ.
    for (SceneObject* subject : {static_cast<SceneObject*>(nullptr), doomedObject}) {
        SCOPED_TRACE(subject == nullptr ? "nullptr" : "destroyed");
        EXPECT_EQ(SceneObjectExtensions::GetComponentIfNotNull<Counter>(subject), nullptr);
        EXPECT_THAT(SceneObjectExtensions::GetComponentsIfNotNull<Counter>(subject), IsEmpty());
        // The list starts with a live Counter, so an empty result shows that the call clears the
        // list even when there is no subject to search.
        std::vector<Counter*> results{rootCounter};
        SceneObjectExtensions::GetComponentsInChildrenIfNotNull(subject, results);
        EXPECT_THAT(results, IsEmpty());
        EXPECT_EQ(SceneObjectExtensions::GetComponentInParentIfNotNull<Counter>(subject, true), nullptr);
        // This function adds a missing component to a live object, but for these subjects it must
        // add nothing and return null.
        EXPECT_EQ(SceneObjectExtensions::SafeGetComponentIfNotNull<Receiver>(subject), nullptr);
        EXPECT_FALSE(SceneObjectExtensions::HasComponentIfNotNull<Counter>(subject));
        EXPECT_EQ(SceneObjectExtensions::GetParentIfNotNull(subject), nullptr);
        EXPECT_EQ(SceneObjectExtensions::GetRootParentIfNotNull(subject), nullptr);
        EXPECT_FALSE(SceneObjectExtensions::HasParentIfNotNull(subject));
        EXPECT_EQ(SceneObjectExtensions::GetChildCountIfNotNull(subject), 0);
        EXPECT_EQ(SceneObjectExtensions::GetChildIfNotNull(subject, 0), nullptr);
        EXPECT_FALSE(SceneObjectExtensions::HasChildIfNotNull(subject));
        // The name is the destroyed object's own, which a search from a live object would match at
        // its first step.
        EXPECT_EQ(SceneObjectExtensions::FindDeepIfNotNull(subject, "Doomed", true), nullptr);
        EXPECT_FALSE(SceneObjectExtensions::CompareTagIfNotNull(subject, "Untagged"));
        EXPECT_EQ(SceneObjectExtensions::ToStringIfNotNull(subject), "");
        // Comparing a subject with itself is true for a live object, but null and destroyed
        // subjects equal nothing, not even themselves.
        EXPECT_FALSE(SceneObjectExtensions::EqualsIfNotNull(subject, subject));
        EXPECT_EQ(SceneObjectExtensions::GetHashCodeIfNotNull(subject), 0);
        EXPECT_EQ(SceneObjectExtensions::GetInstanceIDIfNotNull(subject), 0);
        EXPECT_EQ(SceneObjectExtensions::GetTypeIfNotNull(subject), nullptr);
        // These setters return nothing, so their lack of effect is checked after the loop. The
        // values differ from the object's state: it is active, hangs under Root and is on layer 0,
        // while the calls ask for inactive, a different parent and layer 3.
        SceneObjectExtensions::SetActiveIfNotNull(subject, false);
        SceneObjectExtensions::SafeSetActiveIfNotNull(subject, false);
        SceneObjectExtensions::SetParentIfNotNull(subject, b, true);
        SceneObjectExtensions::RemoveParentIfNotNull(subject);
        SceneObjectExtensions::SetLayerIfNotNull(subject, 3, true);
    }
    // Destroying the object affects its component too: used as a subject, the component gets the
    // same neutral answers.
    EXPECT_EQ(SceneObjectExtensions::GetChildCountIfNotNull(doomedComponent), 0);
    EXPECT_EQ(SceneObjectExtensions::GetParentIfNotNull(doomedComponent), nullptr);
    EXPECT_EQ(SceneObjectExtensions::GetComponentIfNotNull<Counter>(doomedComponent), nullptr);
    // The destroyed object was left exactly as it was.
    EXPECT_TRUE(doomedObject->ActiveSelf());
    EXPECT_EQ(doomedObject->GetTransform().Parent(), &root->GetTransform());
    EXPECT_EQ(doomedObject->Layer(), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SceneObjectExtensionsTest, PlainFormsGivenANullSubjectDoNothingAndPointToTheIfNotNullForm)
{
    engine::ScopedLogCapture log;
    // The plain form returns the same 0 as the IfNotNull form; the difference is the error in the
    // log, which names the function called and the form to use instead.
    EXPECT_EQ(SceneObjectExtensions::GetChildCount(static_cast<SceneObject*>(nullptr)), 0);
    EXPECT_TRUE(log.Contains("QX::SceneObjectExtensions::GetChildCount: the subject is null or destroyed",
                             engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("call GetChildCountIfNotNull", engine::LogLevel::Error));

    engine::Destroy(a1);
    // The plain form must not attach a component to a destroyed object; the lookup on the next
    // line confirms that none was added.
    EXPECT_EQ(SceneObjectExtensions::SafeGetComponent<Counter>(a1), nullptr);
    EXPECT_EQ(a1->GetComponent<Counter>(), nullptr);
    // The log still holds the earlier error, but the text searched for here names this function's
    // own counterpart, so the older entry cannot satisfy the check.
    EXPECT_TRUE(log.Contains("call SafeGetComponentIfNotNull", engine::LogLevel::Error));

    // The transform setters report a destroyed subject in the same way, under their own name,
    // although they have no result to return.
    SceneObjectExtensions::SetPositionX(a1, 3.0f);
    EXPECT_TRUE(log.Contains("SceneObjectExtensions::SetPositionX", engine::LogLevel::Error));
}

} // namespace
