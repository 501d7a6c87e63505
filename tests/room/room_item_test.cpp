// Room items: turning at once and with a sweep, the select float, footprints,
// the character item's waypoints and the tap collider made from bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/room/room_fixture.h"

namespace room_item_test {

using namespace roomtest;
// Named once: a batch neighbour brings in the master-data fixture's own.
using engine::Quaternion;
using engine::Vector2Int;
using engine::Vector3;
using roomtest::Table;
using Trell::RoomItem;
using Trell::RoomItemCharacter;
using Trell::RoomItemGritized;

// Room items are tested here without a running scene: the tests make an item from the fixture's
// rules, request a turn or a float, and call Update themselves in steps of this length. A request
// changes the item's logical state at once, while the rotation or height follows over the updates
// until the animation flag drops. The tests therefore compare the turn count, the flag and the
// local transform at chosen frames. Footprints, names, waypoints and bounds are computed directly
// and need no updates.
constexpr float kFrame = 1.0f / 60.0f;

// The turn about the vertical axis, degrees in [0, 360).
float Yaw(Quaternion q)
{
    // A turn by a about the vertical axis has y = sin(a/2) and w = cos(a/2), so atan2 yields half
    // the angle; 57.29578 converts radians to degrees.
    const float yaw = 2.0f * std::atan2(q.y, q.w) * 57.29578f;
    // The doubled angle can be negative, and fmod keeps the sign of its first operand, so two full
    // turns are added first: -90 becomes 630 and then 270.
    return std::fmod(yaw + 720.0f, 360.0f);
}

TEST(ItemTurn, AtOnceWrapsIntoFourQuarters)
{
    const RoomMetadata rules = Rules();
    struct Case {
        int request;
        int count;
    };
    // Counts wrap modulo four in both directions: -1 becomes 3, 5 becomes 1 and -6 becomes 2.
    for (const Case c : {Case{1, 1}, Case{-1, 3}, Case{5, 1}, Case{4, 0}, Case{-6, 2}, Case{3, 3}}) {
        auto item = Make<RoomItem>(rules, kFurniture);
        item->Rotate(c.request, false);
        EXPECT_EQ(item->RotatedCount(), c.count) << c.request;
        EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 90.0f * c.count, 0)), 0.0f, 0.05f)
            << c.request;
    }
}

TEST(ItemTurn, TheSameCountIsSkippedUnlessForced)
{
    RoomMetadata rules = Rules();
    rules.m_CategoryDatas[0].m_DefaultAngles = {0, 30, 0};
    auto item = Make<RoomItem>(rules, kFurniture);
    // A tilt that no quarter turn produces serves as a marker: if it survives Rotate(0, false),
    // the call wrote nothing.
    item->m_RootLocalRotation = Quaternion::Euler(10, 0, 0);
    item->Rotate(0, false);
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(10, 0, 0)), 0.0f, 0.05f);
    item->Rotate(0, true);
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 30, 0)), 0.0f, 0.05f);
    // The quarter turn is added to the category's default angle, 30 + 90 = 120, whereas
    // ComputeOffsetAngles reports the 90 alone.
    item->Rotate(1, false);
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 120, 0)), 0.0f, 0.05f);
    EXPECT_EQ(item->ComputeOffsetAngles(), (Vector3{0, 90, 0}));
}

TEST(ItemTurn, OneSweepTakesItsDurationAndEndsExactly)
{
    const RoomMetadata rules = Rules();
    auto item = Make<RoomItem>(rules, kFurniture);
    item->StartRotate(1, false);
    EXPECT_TRUE(item->IsAnimation());
    // The count is that of the target from the start of the sweep, before the item has visibly
    // turned.
    EXPECT_EQ(item->RotatedCount(), 1);
    float elapsed = 0.0f;
    while (item->IsRotationAnimation() && elapsed < 2.0f) {
        item->Update(kFrame);
        elapsed += kFrame;
    }
    // 0.39 s is 23.4 frames, so the sweep ends within frame 24, at 0.4 s; hence the tolerance of
    // one frame.
    EXPECT_NEAR(elapsed, 0.39f, kFrame + 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
}

// A second request 0.1 s into a sweep: the item jumps to one quarter before
// the new target and one sweep runs from there; it never turns backwards
// and stands at the second target one full sweep after the second request.
TEST(ItemTurn, ASweepSupersededLaterNeverTurnsBackwards)
{
    const RoomMetadata rules = Rules();
    auto item = Make<RoomItem>(rules, kFurniture);
    item->StartRotate(1, false);
    // Sums the signed steps, since Yaw alone cannot tell a half turn from one and a half.
    float unwrapped = 0.0f;
    float last = Yaw(item->m_RootLocalRotation);
    const auto advance = [&](float seconds) {
        // The small margin keeps rounding in the summed t from adding a frame: 0.1 s has to be
        // exactly six updates.
        for (float t = 0.0f; t < seconds - 1e-6f; t += kFrame) {
            item->Update(kFrame);
            const float now = Yaw(item->m_RootLocalRotation);
            // remainder gives the shortest signed difference, so going from 359 to 1 degree counts
            // as +2, not -358.
            const float delta = std::remainder(now - last, 360.0f);
            EXPECT_GE(delta, -1e-3f) << "turned backwards";
            unwrapped += delta;
            last = now;
        }
    };
    advance(0.1f);
    // Six frames are 0.1 of 0.39 s, about 23 of the 90 degrees at an even speed.
    EXPECT_GT(unwrapped, 15.0f);
    EXPECT_LT(unwrapped, 30.0f);
    // The count is already 1 although the item shows only about 23 degrees, so this asks for 180.
    // The jump to 90 happens within the call, before any update.
    item->StartRotate(item->RotatedCount() + 1, false);
    EXPECT_EQ(item->RotatedCount(), 2);
    // The jump to 90 degrees goes forwards too.
    const float jump = std::remainder(Yaw(item->m_RootLocalRotation) - last, 360.0f);
    EXPECT_GT(jump, 0.0f);
    unwrapped += jump;
    last = Yaw(item->m_RootLocalRotation);
    EXPECT_NEAR(last, 90.0f, 0.05f);
    // Runs 22 frames, about 0.367 s, just short of the sweep's 0.39 s; the three further frames
    // carry it past the end.
    advance(0.39f - 2 * kFrame);
    EXPECT_TRUE(item->IsRotationAnimation());
    advance(3 * kFrame);
    EXPECT_FALSE(item->IsRotationAnimation());
    EXPECT_NEAR(unwrapped, 180.0f, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 180, 0)), 0.0f, 0.05f);
}

TEST(ItemTurn, AZeroDurationSweepEndsAtOnce)
{
    const RoomMetadata rules = Rules();
    RoomItem::RotationDurationSource = [] { return 0.0f; };
    auto item = Make<RoomItem>(rules, kFurniture);
    item->StartRotate(3, false);
    // The source is static and shared by all items, so it is reset before the checks to keep the
    // zero duration out of later tests. The sweep has already ended inside StartRotate, with no
    // update.
    RoomItem::RotationDurationSource = nullptr;
    EXPECT_FALSE(item->IsRotationAnimation());
    EXPECT_NEAR(Quaternion::Angle(item->m_RootLocalRotation, Quaternion::Euler(0, 270, 0)), 0.0f, 0.05f);
}

TEST(ItemFloat, RisesInAQuarterSecond)
{
    const RoomMetadata rules = Rules();
    auto item = Make<RoomItem>(rules, kFurniture);
    item->StartFloating();
    int frames = 0;
    while (item->IsFloatingAnimation() && frames < 60) {
        EXPECT_LT(item->m_ModelLocalPosition.y, 0.325f);
        item->Update(kFrame);
        ++frames;
    }
    // A quarter of a second is 15 frames; one frame either way allows for rounding in the summed
    // time.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_FLOAT_EQ(item->m_ModelLocalPosition.y, 0.325f);
}

TEST(ItemFloat, ADeselectMidRiseJumpsToTheTopThenSinksTheFullLength)
{
    const RoomMetadata rules = Rules();
    auto item = Make<RoomItem>(rules, kFurniture);
    item->StartFloating();
    for (int i = 0; i < 6; ++i) {
        item->Update(kFrame);
    }
    ASSERT_TRUE(item->IsFloatingAnimation());
    // Six frames are 0.1 of 0.25 s, and 0.4 * 0.325 = 0.13: the rise is linear.
    EXPECT_NEAR(item->m_ModelLocalPosition.y, 0.13f, 0.01f);
    item->EndFloating();
    EXPECT_FLOAT_EQ(item->m_ModelLocalPosition.y, 0.325f);
    for (int i = 0; i < 20; ++i) {
        item->Update(kFrame);
    }
    EXPECT_FALSE(item->IsFloatingAnimation());
    EXPECT_FLOAT_EQ(item->m_ModelLocalPosition.y, 0.0f);
}

TEST(ItemFootprint, TurnsSwapWidthAndDepth)
{
    const RoomMetadata rules = Rules();
    auto bench = Furniture(rules, kFurniture, {3, 1});
    const Vector2Int expected[] = {{3, 1}, {1, 3}, {3, 1}, {1, 3}};
    for (int turns = 0; turns < 4; ++turns) {
        bench->Rotate(turns, false);
        EXPECT_EQ(bench->RotatedSize(), expected[turns]) << turns;
    }
    // The loop leaves the bench at three turns, so its 3 by 1 footprint reads 1 by 3; the depth
    // goes into z and y stays 0.
    EXPECT_EQ(bench->RotatedSize3D(), (Vector3{1, 0, 3}));
}

TEST(ItemInitialize, NameLosesEveryCloneAndPointlessFurnitureGetsNoSurface)
{
    const RoomMetadata rules = Rules();
    // The last name needs repeated removal: taking out the inner "(Clone)" joins the rest into a
    // new one, which has to go too.
    for (const char* root : {"Sofa(Clone)(Clone)", "Sofa", "(Clone)Sofa", "So(Clone)fa(Clone)", "Sofa(Cl(Clone)one)"}) {
        auto item = std::make_unique<RoomItem>();
        item->Initialize(Info(rules, kFurniture), root);
        EXPECT_EQ(item->DebugName(), "Sofa") << root;
    }
    // A point's name must begin with lower-case "item_": a capital or a prefix disqualifies it,
    // while "item_a" below shows that no number has to follow.
    auto noPoints = Table(rules, kTable, {"Item_1", "x_item_2", "Model"});
    EXPECT_EQ(noPoints->AccessoryTarget(), nullptr);
    auto points = Table(rules, kTable, {"item_a"});
    ASSERT_NE(points->AccessoryTarget(), nullptr);
    EXPECT_EQ(points->AccessoryTarget()->BaseItem(), points.get());
    // Only a category that carries accessories loads points.
    auto furniture = std::make_unique<RoomItemGritized>();
    furniture->AddAccessorySurface().m_ModelChildren.push_back({"item_1", {}, {}});
    furniture->Initialize(Info(rules, kFurniture), "Chair");
    EXPECT_EQ(furniture->AccessoryTarget(), nullptr);
}

TEST(ItemCharacter, WaypointsAlongItsAxis)
{
    const RoomMetadata rules = Rules();
    auto character = Make<RoomItemCharacter>(rules, kFurniture);
    // Five points over 0.9 lie 0.225 apart: -0.45, -0.225, 0, 0.225 and 0.45.
    ASSERT_EQ(character->WaypointList().size(), 5u);
    EXPECT_FLOAT_EQ(character->WaypointList().front().x, -0.45f);
    EXPECT_FLOAT_EQ(character->WaypointList().back().x, 0.45f);
    EXPECT_FLOAT_EQ(character->ComputeLength(), 0.9f);
    EXPECT_EQ(character->Size(), (Vector2Int{1, 1}));
    std::vector<Vector3> found;
    // Finds the points whose distance from x = 0.1 is between 0.2 and 0.5: -0.225 is 0.325 away
    // and 0.45 is 0.35 away, while 0 and 0.225 are too near and -0.45, at 0.55, is too far.
    EXPECT_TRUE(character->FindWaypoints(0.1f, 0.2f, 0.5f, found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FLOAT_EQ(found[0].x, -0.225f);
    EXPECT_FLOAT_EQ(found[1].x, 0.45f);
    EXPECT_TRUE(character->FindWaypoints(0.1f, 0.0f, 0.5f, found));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_FLOAT_EQ(found[1].x, 0.0f);
    EXPECT_FLOAT_EQ(found[2].x, 0.225f);
    // No point is 2 away, so the search fails and also empties the list left from the previous
    // call.
    EXPECT_FALSE(character->FindWaypoints(0.0f, 2.0f, 3.0f, found));
    EXPECT_TRUE(found.empty());
    // Visible only with the artist under its model.
    EXPECT_FALSE(character->IsVisible());
    character->m_HasCharacter = true;
    EXPECT_TRUE(character->IsVisible());
    character->SetVisible(false);
    EXPECT_FALSE(character->IsVisible());
}

TEST(ItemBounds, TapColliderFromTheRenderers)
{
    const engine::Matrix4x4 worldToLocal =
        engine::Matrix4x4::TRS({1, 0, 0}, Quaternion::Identity(), Vector3::One()).InverseAffine();
    const RoomItem::RendererBounds renderers[] = {
        {{1, 0, -1}, {2, 1, 1}, false},
        {{0, 0, 0}, {1.5f, 2, 0}, false},
        {{-9, -9, -9}, {9, 9, 9}, true}, // particles do not count
    };
    const auto box = RoomItem::ComputeBounds(renderers, worldToLocal);
    ASSERT_TRUE(box);
    // Together the two solid renderers span (0, 0, -1) to (2, 2, 1) in the world. The item stands
    // at x = 1, so x runs from -1 to 1 locally, which gives centre 0 and size 2.
    EXPECT_EQ(box->center, (Vector3{0, 1, 0}));
    EXPECT_EQ(box->size, (Vector3{2, 2, 2}));
    // A flat renderer still gives a collider of the smallest size.
    const RoomItem::RendererBounds flat[] = {{{0, 0, 0}, {1, 0, 1}, false}};
    EXPECT_FLOAT_EQ(RoomItem::ComputeBounds(flat, engine::Matrix4x4::Identity())->size.y, 1e-5f);
    // Nothing to measure: no bounds, and the collider keeps the default size.
    const RoomItem::RendererBounds particles[] = {{{0, 0, 0}, {1, 1, 1}, true}};
    EXPECT_FALSE(RoomItem::ComputeBounds(particles, engine::Matrix4x4::Identity()));
    EXPECT_EQ(RoomItem::TapColliderFromBounds(std::nullopt).size, RoomItem::DefaultColliderSize);
}

} // namespace room_item_test
