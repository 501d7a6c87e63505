// Component lookups by type: the first matching live component, through base
// classes and interfaces, however the component's type lays out its parts,
// and the same answer on every later lookup (lookups remember per concrete
// type what the cast gave).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

// An interface with state of its own, so that its part never shares the
// address of the Component part.
struct Tagged {
    virtual ~Tagged() = default;
    virtual std::string Tag() const = 0;
    int tagWeight = 7;
};

// Component first, interface second: the interface part lies after it.
class ComponentThenTag : public Component, public Tagged {
public:
    std::string Tag() const override { return "component-then-tag"; }
};

// Interface first: the Component part lies after the interface part.
class TagThenComponent : public Tagged, public Component {
public:
    std::string Tag() const override { return "tag-then-component"; }
};

class Base : public Component {
public:
    int baseValue = 1;
};
class Derived : public Base {
public:
    int derivedValue = 2;
};
class Plain : public Component {};

TEST(ComponentLookupTest, FindsTheInterfacePartWhereverTheTypePutsIt)
{
    Engine eng;
    // Several objects of each type: the second and later lookups of a type
    // read back what the first one found out.
    for (int round = 0; round < 3; ++round) {
        SceneObject* a = CreateObject("a" + std::to_string(round));
        auto* first = a->AddComponent<ComponentThenTag>();
        SceneObject* b = CreateObject("b" + std::to_string(round));
        auto* second = b->AddComponent<TagThenComponent>();
        for (int again = 0; again < 2; ++again) {
            Tagged* foundA = a->GetComponent<Tagged>();
            Tagged* foundB = b->GetComponent<Tagged>();
            ASSERT_EQ(foundA, static_cast<Tagged*>(first));
            ASSERT_EQ(foundB, static_cast<Tagged*>(second));
            EXPECT_EQ(foundA->Tag(), "component-then-tag");
            EXPECT_EQ(foundB->Tag(), "tag-then-component");
            EXPECT_EQ(foundB->tagWeight, 7);
            EXPECT_EQ(b->GetComponent<const Tagged>(), static_cast<const Tagged*>(second));
            EXPECT_EQ(b->GetComponent<TagThenComponent>(), second);
            EXPECT_EQ(a->GetComponent<TagThenComponent>(), nullptr);
        }
    }
}

TEST(ComponentLookupTest, EachLookupAnswersForTheTypeAskedAndTheTypesPresent)
{
    Engine eng;
    // One object holding, in this order: a Plain, a Base, a Derived and a
    // Tagged component; each row asks for one type, on fresh objects and
    // again on the same ones.
    struct Row {
        const char* asked;
        int expectedIndex; // index of the first component that is one, -1 none
    };
    const Row rows[] = {{"Component", 0}, {"Plain", 0}, {"Base", 1}, {"Derived", 2}, {"Tagged", 3}};
    for (int round = 0; round < 3; ++round) {
        SceneObject* o = CreateObject("holder");
        std::vector<Component*> added{o->AddComponent<Plain>(), o->AddComponent<Base>(), o->AddComponent<Derived>(),
                                      o->AddComponent<ComponentThenTag>()};
        for (const Row& row : rows) {
            const std::string what = std::string(row.asked) + " in round " + std::to_string(round);
            Component* found = nullptr;
            if (std::string(row.asked) == "Component") {
                found = o->GetComponent<Component>();
            } else if (std::string(row.asked) == "Plain") {
                found = o->GetComponent<Plain>();
            } else if (std::string(row.asked) == "Base") {
                found = o->GetComponent<Base>();
            } else if (std::string(row.asked) == "Derived") {
                found = o->GetComponent<Derived>();
            } else {
                Tagged* tagged = o->GetComponent<Tagged>();
                found = tagged == nullptr ? nullptr : dynamic_cast<Component*>(tagged);
            }
            EXPECT_EQ(found, row.expectedIndex < 0 ? nullptr : added[static_cast<size_t>(row.expectedIndex)]) << what;
        }
        // Every Base, the Derived one included, in the order added.
        const std::vector<Base*> bases = o->GetComponents<Base>();
        ASSERT_EQ(bases.size(), 2u);
        EXPECT_EQ(bases[0], added[1]);
        EXPECT_EQ(bases[1], added[2]);
        EXPECT_EQ(bases[1]->baseValue, 1);
        EXPECT_EQ(o->GetComponent<Derived>()->derivedValue, 2);
        // A destroyed component is passed over at once.
        Destroy(added[1]);
        EXPECT_EQ(o->GetComponent<Base>(), added[2]);
    }
}

} // namespace
