// Accessory points (their order, putting on and taking off, the total turn,
// the nearest point) and the design slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "room/room_event.h"
#include "tests/room/room_fixture.h"

namespace {

using namespace roomtest;
using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Physics;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemAccessory;
using Trell::RoomItemGritized;

// Walks the points by index through GetPlacementPoint, so the names come back in the surface's own
// order and a comparison checks both which points exist and where each one stands.
std::vector<std::string> PointNames(const RoomDecorationTargetAccessory& surface)
{
    std::vector<std::string> names;
    for (int i = 0; i < surface.PlacementPointCount(); ++i) {
        names.push_back(surface.GetPlacementPoint(i)->m_Name);
    }
    return names;
}

TEST(AccessoryPoints, OrdinalOrderOfTheItemChildrenOnly)
{
    const RoomMetadata rules = Rules();
    // The children are given out of order and mixed with names that do not count: "Item_3" has a
    // capital I, "model" lacks the prefix and "base_item_4" has it only in the middle. Four of the
    // seven remain.
    auto table = Table(rules, kTable, {"item_2", "Item_3", "item_1", "model", "base_item_4", "item_10", "item_"});
    ASSERT_NE(table->AccessoryTarget(), nullptr);
    // Ordinal order compares character by character: the bare "item_" comes first as a prefix of
    // the rest, and "item_10" stands before "item_2" because '1' is below '2'. A point's index is
    // therefore not the number in its name.
    EXPECT_EQ(PointNames(*table->AccessoryTarget()),
              (std::vector<std::string>{"item_", "item_1", "item_10", "item_2"}));
    const RoomDecorationTargetAccessory& surface = *table->AccessoryTarget();
    EXPECT_EQ(surface.FindFreePointIndex(), 0);
    // With four points the valid indexes are 0 to 3, so -1 and 4 are the first ones outside on
    // either side. Both answer null.
    EXPECT_EQ(surface.GetAccessory(-1), nullptr);
    EXPECT_EQ(surface.GetAccessory(4), nullptr);
    EXPECT_EQ(surface.GetPlacementPoint(4), nullptr);
    EXPECT_FALSE(surface.CheckIndex(4));
}

TEST(AccessoryPoints, PutOnTakeOffAndPutBack)
{
    const RoomMetadata rules = Rules();
    auto table = Table(rules, kTable, {"item_1", "item_2"});
    RoomDecorationTargetAccessory& surface = *table->AccessoryTarget();
    auto vase = Make<RoomItemAccessory>(rules, kAccessory);
    int placed = 0;
    int lifted = 0;
    // The comparison adds 1 only when the event names this surface. The handlers write to locals
    // of this test, so their ids are kept and both are removed before it ends.
    const auto p = RoomEvent::itemPlacedEvent.Add([&](RoomDecorationTarget* t, RoomItem*) { placed += t == &surface; });
    const auto l = RoomEvent::itemLiftedEvent.Add([&](RoomDecorationTarget* t, RoomItem*) { lifted += t == &surface; });

    // Starting away from zero lets the later check show that placing resets the accessory's local
    // position.
    vase->m_RootLocalPosition = {3, 3, 3};
    surface.PlacedAccessory(1, *vase);
    surface.PlacedAccessory(0, *vase); // on the surface already: nothing
    EXPECT_EQ(surface.GetAccessory(1), vase.get());
    EXPECT_EQ(surface.GetAccessory(0), nullptr);
    EXPECT_EQ(vase->PlacedPoint(), 1);
    EXPECT_EQ(vase->m_RootLocalPosition, Vector3{});
    // Point 1 is taken and point 0 is still free, so the search from the front answers 0.
    EXPECT_EQ(surface.FindFreePointIndex(), 0);
    EXPECT_EQ(surface.FindPlacedPointIndex(vase.get()), 1);

    surface.LiftedAccessory(0); // a free point: nothing
    surface.LiftedAccessory(1);
    EXPECT_EQ(vase->PlacedPoint(), -1);
    surface.PlacedAccessory(1, *vase);
    EXPECT_EQ(surface.PlacedItems().size(), 1u);
    // Two placings count, the first one and the putting back. Neither the repeated placing on
    // point 0 nor the lift of a free point raised an event, which leaves one lift.
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(lifted, 1);

    // A second accessory on a taken point only drops the first from the list.
    auto cup = Make<RoomItemAccessory>(rules, kAccessory2);
    surface.PlacedAccessory(1, *cup);
    EXPECT_EQ(surface.GetAccessory(1), cup.get());
    EXPECT_EQ(surface.PlacedItems(), (std::vector<RoomItem*>{cup.get()}));
    // Replacing the vase raises the lifted event for it as well, so the count goes from 1 to 2
    // without a call to LiftedAccessory.
    EXPECT_EQ(lifted, 2);
    RoomEvent::itemPlacedEvent.Remove(p);
    RoomEvent::itemLiftedEvent.Remove(l);
}

// The total is the sum of both turns, wrapped at four steps: 2 + 3 = 5 gives 1, 3 + 3 = 6 gives 2,
// and 1 + 2 = 3 stays as it is.
TEST(AccessoryPoints, TotalTurnCountsOnTopOfTheFurniture)
{
    const RoomMetadata rules = Rules();
    auto table = Table(rules, kTable, {"item_1"});
    auto vase = Make<RoomItemAccessory>(rules, kAccessory);
    table->AccessoryTarget()->PlacedAccessory(0, *vase);
    struct Case {
        int furniture, accessory, total;
    };
    for (const Case c : {Case{2, 3, 1}, Case{0, 0, 0}, Case{3, 3, 2}, Case{1, 2, 3}}) {
        table->Rotate(c.furniture, false);
        vase->Rotate(c.accessory, false);
        EXPECT_EQ(table->AccessoryTarget()->ComputeTotalRotate(*vase), c.total) << c.furniture << "+" << c.accessory;
    }
}

TEST(AccessoryPoints, ReleasingTheFurnitureDestroysItsAccessoriesInPointOrder)
{
    const RoomMetadata rules = Rules();
    auto table = Table(rules, kTable, {"item_1", "item_2", "item_3"});
    auto vase = Make<RoomItemAccessory>(rules, kAccessory);
    auto cup = Make<RoomItemAccessory>(rules, kAccessory2);
    // The vase is placed first but on the later point. The cup on point 0 is still expected first,
    // so the order follows the points and not the time of placing.
    table->AccessoryTarget()->PlacedAccessory(2, *vase);
    table->AccessoryTarget()->PlacedAccessory(0, *cup);
    std::vector<int> destroyed;
    // The callback only notes the ids; the objects themselves stay with the test's own pointers.
    table->Release([&](RoomItem& item) { destroyed.push_back(item.IDInfo().m_ID); });
    EXPECT_EQ(destroyed, (std::vector<int>{kAccessory2, kAccessory}));
    EXPECT_TRUE(table->AccessoryTarget()->PlacedItems().empty());
}

// The nearest point among the surface's point colliders that a sphere
// touches, in the horizontal plane.
class NearestPoint : public ::testing::Test {
protected:
    // The members rules and eng are built before this body runs, so physics is installed on an
    // engine that already exists and has a scene.
    NearestPoint()
    {
        eng.CreateScene("Room");
        Physics::Install(eng);
        Physics::ResetForTesting();
    }

    // Sync comes last, after the position is set and the component added. The returned pointer
    // does not own the collider, which belongs to an object of eng.
    BoxCollider* Collider(const std::string& name, Vector3 position, int layer = 0)
    {
        auto* object = eng.CreateObject(name);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        auto* collider = object->AddComponent<BoxCollider>();
        collider->Sync();
        return collider;
    }

    // A table with points named item_1, item_2, ... at the positions, its
    // accessory view in place (the point colliders on).
    std::unique_ptr<RoomItemGritized> TableWithPoints(const std::vector<Vector3>& positions)
    {
        // The surface receives its model children before Initialize, and the view event comes
        // last, since a search finds points only while the accessory view is in place.
        auto table = std::make_unique<RoomItemGritized>();
        RoomDecorationTargetAccessory& surface = table->AddAccessorySurface();
        for (size_t i = 0; i < positions.size(); ++i) {
            // Names count from 1 while indexes count from 0, so positions[0] is "item_1" at index
            // 0. This match holds up to nine points; a tenth, "item_10", would sort right after
            // "item_1" and shift the others.
            const std::string name = "item_" + std::to_string(i + 1);
            surface.m_ModelChildren.push_back({name, Collider(name, positions[i]), positions[i]});
        }
        table->Initialize(Info(rules, kTable), "Table");
        RoomEvent::viewSwitchEndEvent.Invoke(&surface);
        return table;
    }

    const RoomMetadata rules = Rules();
    engine::Engine eng;
};

TEST_F(NearestPoint, NearestInTheHorizontalPlane)
{
    // Seen from {0.3, 0, 0}, the last point is 0.9 away in space but 0 in the plane, while the
    // point at 0.2 is 0.1 away. Counting height would answer 1 instead of 3.
    auto table = TableWithPoints({{-0.5f, 0, 0}, {0.2f, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.9f, 0}});
    RoomDecorationTargetAccessory& surface = *table->AccessoryTarget();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(surface.IsPointColliderEnabled(i));
        EXPECT_EQ(surface.GetPointUIState(i), RoomItemUIAccessoryPointState::Default);
        // Collider() created these objects on layer 0, so the surface itself has moved them to the
        // point layer.
        EXPECT_EQ(surface.GetPlacementPoint(i)->m_Collider->GetSceneObject().Layer(),
                  engine::LayerMask::kRoomAccessoryPointLayer);
    }
    // The high point stands right over the centre: height does not count.
    EXPECT_EQ(surface.FindClosestOverlapPointIndex({0.3f, 0, 0}, 1.0f), 3);
    // In the plane, point 0 is 0.1 away and the next nearest, point 1, is 0.6 away.
    EXPECT_EQ(surface.FindClosestOverlapPointIndex({-0.4f, 0, 0}, 0.2f), 0);
    // The sphere reaches only from -3.5 to -2.5, far from the leftmost point, and no hit means -1.
    EXPECT_EQ(surface.FindClosestOverlapPointIndex({-3, 0, 0}, 0.5f), -1);
    // The overload with a size and a rotation picks by the same distance: 0.05 to point 2, 0.15 to
    // point 3 and 0.25 to point 1.
    EXPECT_EQ(surface.FindClosestOverlapPointIndex({0.45f, 0, 0}, {0.2f, 0.2f, 0.2f}, engine::Quaternion::Identity()),
              2);
    // Leaving the view switches the colliders off: nothing is found.
    RoomEvent::endCurrentViewEvent.Invoke(&surface);
    EXPECT_EQ(surface.FindClosestOverlapPointIndex({0.3f, 0, 0}, 1.0f), -1);
    EXPECT_EQ(surface.GetPointUIState(0), RoomItemUIAccessoryPointState::Hide);
}

TEST_F(NearestPoint, TiesGoToTheFirstHit)
{
    auto table = TableWithPoints({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    EXPECT_EQ(table->AccessoryTarget()->FindClosestOverlapPointIndex({0, 0, 0}, 1.0f), 0);
    // Moving the centre along z keeps the two distances equal, about 0.58 each, so the later hit
    // must not replace the first.
    EXPECT_EQ(table->AccessoryTarget()->FindClosestOverlapPointIndex({0, 0, 0.3f}, 1.0f), 0);
}

// The room's own colliders on "Default" over the only point take no place
// in the search's one-slot buffer.
TEST_F(NearestPoint, AForeignColliderOverTheOnlyPointIsNotCounted)
{
    // Both colliders lie within the search sphere and exist before the point does, one on layer 0
    // and one on the item layer.
    Collider("Rug", {0, 0, 0});
    Collider("Shelf", {0.1f, 0, 0}, engine::LayerMask::kRoomItemLayer);
    auto table = TableWithPoints({{0, 0, 0}});
    EXPECT_EQ(table->AccessoryTarget()->FindClosestOverlapPointIndex({0, 0, 0}, 0.5f), 0);
}

TEST_F(NearestPoint, MarkersShowWhichPointsAreTaken)
{
    auto table = TableWithPoints({{0, 0, 0}, {1, 0, 0}});
    RoomDecorationTargetAccessory& surface = *table->AccessoryTarget();
    auto vase = Make<RoomItemAccessory>(rules, kAccessory);
    surface.PlacedAccessory(1, *vase);
    // TableWithPoints raised this event while both points were free. Raising it again enters the
    // view with point 1 taken.
    RoomEvent::viewSwitchEndEvent.Invoke(&surface);
    EXPECT_EQ(surface.GetPointUIState(0), RoomItemUIAccessoryPointState::Default);
    EXPECT_EQ(surface.GetPointUIState(1), RoomItemUIAccessoryPointState::Overlap);
    // The view widens the base collider by 100 along x and z and leaves its height at 1; leaving
    // the view brings back the old size.
    EXPECT_EQ(surface.BaseColliderSizeNow(), (Vector3{101, 1, 101}));
    RoomEvent::endCurrentViewEvent.Invoke(&surface);
    EXPECT_EQ(surface.BaseColliderSizeNow(), (Vector3{1, 1, 1}));
    // The vase is declared after the table and so is destroyed before it. Lifting it first means
    // the surface no longer lists it by then.
    surface.LiftedAccessory(1);
}

TEST(DesignSlot, OneDesignAtATime)
{
    const RoomMetadata rules = Rules();
    RoomDecorationTargetBaseSet slot;
    auto wood = Make<RoomItem>(rules, kDesign);
    auto stone = Make<RoomItem>(rules, kDesign + 1);
    std::vector<std::string> log;
    const auto p = RoomEvent::itemPlacedEvent.Add(
        [&](RoomDecorationTarget*, RoomItem* item) { log.push_back("placed " + item->DebugName()); });
    const auto l = RoomEvent::itemLiftedEvent.Add(
        [&](RoomDecorationTarget*, RoomItem* item) { log.push_back("lifted " + item->DebugName()); });
    EXPECT_TRUE(slot.IsDefaultDesignShown());
    slot.LiftedItem(); // empty: nothing
    slot.PlacedItem(*wood);
    slot.PlacedItem(*wood); // there already: nothing
    EXPECT_FALSE(slot.IsDefaultDesignShown());
    // The same design fits an empty slot but not the one that already holds it.
    EXPECT_TRUE(wood->CanPlaceTarget(RoomDecorationTargetBaseSet{}));
    EXPECT_FALSE(wood->CanPlaceTarget(slot));
    slot.LiftedItem();
    EXPECT_TRUE(slot.IsDefaultDesignShown());
    slot.PlacedItem(*stone);
    EXPECT_EQ(slot.GetBaseSet(), stone.get());
    // Three entries show that the lift of the empty slot and the second placing of the same design
    // raised nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"placed 100600001", "lifted 100600001", "placed 100600002"}));
    RoomEvent::itemPlacedEvent.Remove(p);
    RoomEvent::itemLiftedEvent.Remove(l);
}

} // namespace
