// The grid surface: the placement test and its order, layers and turns,
// placing and lifting with their events, cells from positions and back,
// and the cell invariant under a long random sequence of moves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "room/room_decoration_target_grid.h"
#include "room/room_event.h"
#include "tests/room/room_fixture.h"

namespace {

using namespace roomtest;
using engine::Vector2Int;
using engine::Vector3;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemGritized;

// Records the placed and lifted events while it lives.
struct EventLog {
    // One list for both kinds of event, so their order can be compared. Each line is the kind
    // followed by the item's debug name, which is its id as text.
    std::vector<std::string> lines;
    // The listener keeps this object's address, so a log must stay where it was made for as long
    // as it listens.
    engine::ListenerId placed = RoomEvent::itemPlacedEvent.Add(
        [this](RoomDecorationTarget*, RoomItem* item) { lines.push_back("placed " + item->DebugName()); });
    engine::ListenerId lifted = RoomEvent::itemLiftedEvent.Add(
        [this](RoomDecorationTarget*, RoomItem* item) { lines.push_back("lifted " + item->DebugName()); });
    // Without the removal the static events would go on calling into a log that no longer exists.
    ~EventLog()
    {
        RoomEvent::itemPlacedEvent.Remove(placed);
        RoomEvent::itemLiftedEvent.Remove(lifted);
    }
};

// A grid of 0.5 cells, made and initialised.
struct TestGrid : RoomDecorationTargetGrid {
    // Only the cell count has to be given. The cells are centred on the origin, so 4 x 4 of them
    // reach from -1 to 1 along both axes.
    explicit TestGrid(Vector2Int count, int layers = 1, RoomDecorationCategory kind = RoomDecorationCategory::Floor)
        : RoomDecorationTargetGrid(kind, count, {0.5f, 0.5f}, layers)
    {
        // Initialising here means that a test can place items straight after making the grid.
        OnInitialize();
    }
};

TEST(GridPlacement, SixByFourTable)
{
    const RoomMetadata rules = Rules();
    struct Case {
        const char* what;
        Vector2Int size;
        int turns;
        Vector2Int at;
        bool fits;
    };
    // An odd number of turns swaps width and depth. A 2 x 1 item turned once at (5, 2) takes (5,
    // 2) and (5, 3) and just fits, while a 3 x 1 turned once at (0, 2) would need row 4 of a grid
    // whose last row is 3.
    const Case cases[] = {
        {"2x1 at the far corner", {2, 1}, 0, {4, 3}, true},
        {"2x1 one past the right edge", {2, 1}, 0, {5, 3}, false},
        {"2x1 turned once at (5, 2)", {2, 1}, 1, {5, 2}, true},
        {"2x1 turned once past the top", {2, 1}, 1, {5, 3}, false},
        {"2x1 turned twice is 2x1 again", {2, 1}, 2, {4, 3}, true},
        {"2x1 turned three times is 1x2", {2, 1}, 3, {4, 3}, false},
        {"3x1 turned once at (0, 1)", {3, 1}, 1, {0, 1}, true},
        {"3x1 turned once at (0, 2)", {3, 1}, 1, {0, 2}, false},
        {"origin left of the grid", {1, 1}, 0, {-1, 0}, false},
        {"origin below the grid", {1, 1}, 0, {0, -1}, false},
        {"origin past the grid", {1, 1}, 0, {6, 0}, false},
        {"the whole grid", {6, 4}, 0, {0, 0}, true},
        {"wider than the grid", {7, 1}, 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Grid and item are new for each case, so a refusal can come only from the footprint and
        // never from an item left by an earlier case.
        TestGrid grid({6, 4});
        auto item = Furniture(rules, kFurniture, c.size);
        item->Rotate(c.turns, false);
        EXPECT_EQ(grid.CanPlacePoint(c.at, *item), c.fits) << c.what;
        // Called even where the test said no: placing makes the same check itself, so a refused
        // spot leaves both the grid and the item unchanged.
        grid.PlacedObject(c.at, *item);
        EXPECT_EQ(grid.IsPlaced(item.get()), c.fits) << c.what;
        EXPECT_EQ(item->HasPlaced(), c.fits) << c.what;
    }
}

TEST(GridPlacement, TakenCellsBlockOnlyTheirOwnLayer)
{
    const RoomMetadata rules = Rules();
    // Two layers, because the rug belongs on layer 1 while sofa and chair share layer 0. The
    // item's rules choose the layer; the caller never passes one.
    TestGrid grid({6, 4}, 2);
    auto sofa = Furniture(rules, kFurniture, {2, 2});
    auto chair = Furniture(rules, kFurniture2, {1, 1});
    auto rug = Furniture(rules, kRug, {3, 3});
    // Takes (1, 1) to (2, 2), which makes (3, 1) the nearest free cell on its right.
    grid.PlacedObject({1, 1}, *sofa);
    ASSERT_TRUE(grid.IsPlaced(sofa.get()));
    // The same layer: any shared cell refuses; next to it is fine.
    EXPECT_FALSE(grid.CanPlacePoint({2, 2}, *chair));
    EXPECT_FALSE(grid.CanPlacePoint({1, 1}, *chair));
    EXPECT_TRUE(grid.CanPlacePoint({3, 1}, *chair));
    // Layer 1 ignores layer 0.
    EXPECT_TRUE(grid.CanPlacePoint({0, 0}, *rug));
    // The rug covers (0, 0) to (2, 2) and so lies under every cell of the sofa. Both stay recorded
    // at (1, 1), each on its own layer.
    grid.PlacedObject({0, 0}, *rug);
    EXPECT_EQ(grid.GetGridData(1, {1, 1}).m_Object, rug.get());
    EXPECT_EQ(grid.GetGridData(0, {1, 1}).m_Object, sofa.get());
    // A blocked cell counts as taken.
    grid.GetGridData(0, {3, 1}).m_CannotPlace = true;
    // The same cell accepted the chair a few lines up and still holds no object, so the flag alone
    // causes the refusal.
    EXPECT_FALSE(grid.CanPlacePoint({3, 1}, *chair));
}

TEST(GridPlacement, SurfaceKindAndPlacedTwiceAreRefused)
{
    const RoomMetadata rules = Rules();
    TestGrid wall({6, 4}, 1, RoomDecorationCategory::WallL);
    TestGrid floor({6, 4});
    auto sofa = Furniture(rules, kFurniture, {1, 1});
    // The wall is empty and the item takes a single cell, so only the kind of surface can be the
    // reason.
    EXPECT_FALSE(wall.CanPlacePoint({0, 0}, *sofa));
    floor.PlacedObject({0, 0}, *sofa);
    // Already on the surface: refused even where its cells are free.
    EXPECT_FALSE(floor.CanPlacePoint({3, 3}, *sofa));
    // An item whose id has no row is accepted nowhere.
    auto unknown = Furniture(rules, 109900001, {1, 1});
    // Cell (4, 0) is free and inside the grid, which leaves the missing row as the only ground for
    // refusing.
    EXPECT_FALSE(floor.CanPlacePoint({4, 0}, *unknown));
}

TEST(GridPlacement, PlaceAndLiftFireOnceAndLiftOfAStrangerDoesNothing)
{
    const RoomMetadata rules = Rules();
    TestGrid grid({6, 4});
    TestGrid other({6, 4});
    auto sofa = Furniture(rules, kFurniture, {2, 1});
    // The events are shared by all surfaces, so this log would also catch an event fired by the
    // other grid.
    EventLog log;
    grid.PlacedObject({0, 0}, *sofa);
    grid.PlacedObject({0, 2}, *sofa); // on it already: nothing
    other.LiftedObject(*sofa);        // not on that one: nothing
    // One line after three calls: neither the second placing nor the lift from the wrong grid
    // fired anything. The position checked next is still the first one, so the refused placing did
    // not move the item either.
    ASSERT_EQ(log.lines, (std::vector<std::string>{"placed 100000001"}));
    EXPECT_EQ(sofa->PlacedIndices(), (Vector2Int{0, 0}));
    EXPECT_EQ(sofa->PlacedCategory(), RoomDecorationCategory::Floor);
    grid.LiftedObject(*sofa);
    // The second lift finds the item gone and must stay silent, or listeners would handle the same
    // lift twice.
    grid.LiftedObject(*sofa);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"placed 100000001", "lifted 100000001"}));
    EXPECT_FALSE(sofa->HasPlaced());
    EXPECT_FALSE(sofa->PlacedCategory().has_value());
    EXPECT_TRUE(grid.PlacedItems().empty());
    // The item was 2 x 1 at (0, 0). Checking its second cell shows that lifting frees the whole
    // footprint and not only the origin.
    EXPECT_EQ(grid.GetGridData(0, {1, 0}).m_Object, nullptr);
}

// Lifting works out the cells to free from the item's present size. Turned while placed, a 3 x 1
// item would free (0, 0) to (0, 2) and leave (1, 0) and (2, 0) pointing to it, so the turn has to
// come between a lift and the next placing.
TEST(GridPlacement, LiftingUsesTheCurrentTurnsSoOnlyLiftedItemsTurn)
{
    const RoomMetadata rules = Rules();
    TestGrid grid({6, 4});
    auto bench = Furniture(rules, kFurniture, {3, 1});
    grid.PlacedObject({0, 0}, *bench);
    grid.LiftedObject(*bench);
    bench->Rotate(1, false);
    grid.PlacedObject({0, 0}, *bench);
    // After one turn the bench stands along y, on (0, 0), (0, 1) and (0, 2).
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(grid.GetGridData(0, {0, y}).m_Object, bench.get()) << y;
    }
    // This cell belonged to the first placing only; it is empty because the lift came before the
    // turn.
    EXPECT_EQ(grid.GetGridData(0, {1, 0}).m_Object, nullptr);
    grid.LiftedObject(*bench);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(grid.GetGridData(0, {0, y}).m_Object, nullptr) << y;
    }
}

TEST(GridPlacement, DestroyAllLiftsEveryItemFirstToLast)
{
    const RoomMetadata rules = Rules();
    TestGrid grid({6, 4});
    auto a = Furniture(rules, kFurniture, {1, 1});
    auto b = Furniture(rules, kFurniture2, {1, 1});
    grid.PlacedObject({0, 0}, *a);
    grid.PlacedObject({1, 0}, *b);
    std::vector<std::string> destroyed;
    // The callback receives each item after it has left the grid, so it may release the item
    // without the surface still pointing to it.
    grid.DestroyAllItems([&](RoomItem& item) {
        EXPECT_FALSE(grid.IsPlaced(&item));
        destroyed.push_back(item.DebugName());
    });
    // The order is that of placing, which the two ids make visible.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"100000001", "100000002"}));
    EXPECT_TRUE(grid.PlacedItems().empty());
    EXPECT_EQ(grid.GetGridData(0, {1, 0}).m_Object, nullptr);
}

TEST(GridCells, PositionsToCellsAndCorners)
{
    const RoomMetadata rules = Rules();
    // With its low corner at -1, a coordinate p falls into cell floor((p + 1) / 0.5).
    TestGrid grid({4, 4});
    struct Case {
        Vector3 p;
        bool noClamp;
        Vector2Int cell;
    };
    // By that rule 0 gives cell 2, -1.01 gives -1 and 5 gives 12. Clamping turns the last two into
    // 0 and 3. Rounding goes down, not towards zero, or -1.01 would count as inside the grid.
    // Height plays no part, as the case with y = 3 shows.
    const Case cases[] = {
        {{0, 0, 0}, false, {2, 2}},      {{-1, 0, -1}, false, {0, 0}},        {{-1.01f, 0, 0}, true, {-1, 2}},
        {{-1.01f, 0, 0}, false, {0, 2}}, {{0.99f, 0, 0.99f}, false, {3, 3}},  {{5, 0, 5}, true, {12, 12}},
        {{5, 0, 5}, false, {3, 3}},      {{-0.25f, 3, 0.25f}, false, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.ComputeLocalPositionIndices(c.p, c.noClamp), c.cell) << c.p.x << "," << c.p.z;
    }
    // The two digits select the low or high side along x and then z. For cell (1, 2), 01 is low x
    // and high z, (-0.5, 0.5), and 10 is high x and low z, (0, 0).
    EXPECT_EQ(grid.ComputeLocalGrid00({0, 0}), (Vector3{-1, 0, -1}));
    EXPECT_EQ(grid.ComputeLocalGrid11({0, 0}), (Vector3{-0.5f, 0, -0.5f}));
    EXPECT_EQ(grid.ComputeLocalGrid01({1, 2}), (Vector3{-0.5f, 0, 0.5f}));
    EXPECT_EQ(grid.ComputeLocalGrid10({1, 2}), (Vector3{0, 0, 0}));
    EXPECT_EQ(grid.ComputeLocalGridCenter({3, 3}), (Vector3{0.75f, 0, 0.75f}));

    // Fitting a 2 x 1 item at (0, 0) centres it on its footprint; the
    // item's cells read back from its root.
    auto sofa = Furniture(rules, kFurniture, {2, 1});
    // The footprint runs from -1 to 0 in x and from -1 to -0.5 in z, so its middle is (-0.5,
    // -0.75).
    grid.FitObjectPosition({0, 0}, *sofa);
    EXPECT_EQ(sofa->m_RootLocalPosition, (Vector3{-0.5f, 0, -0.75f}));
    // The root sits in the middle of the footprint, not in the origin cell: x = -0.5 by itself
    // would read as cell 1. The item's size has to be taken into account to get back to (0, 0).
    EXPECT_EQ(grid.ComputeItemIndices(*sofa, false), (Vector2Int{0, 0}));
    sofa->Rotate(1, false);
    grid.FitObjectPosition({3, 2}, *sofa);
    // Turned once the item is 1 x 2: x is the middle of column 3, 0.75, and z is the middle of
    // rows 2 and 3, 0.5.
    EXPECT_EQ(sofa->m_RootLocalPosition, (Vector3{0.75f, 0, 0.5f}));
    EXPECT_EQ(grid.ComputeItemIndices(*sofa, false), (Vector2Int{3, 2}));
}

TEST(GridCells, WorldFormsFollowTheSurface)
{
    // The plain class is used instead of TestGrid so that the matrix can be set before
    // OnInitialize runs.
    RoomDecorationTargetGrid wall(RoomDecorationCategory::BackWall, {4, 4}, {0.5f, 0.5f});
    wall.m_LocalToWorld = engine::Matrix4x4::TRS({0, 1, 2}, engine::Quaternion::Euler(-90, 0, 0), Vector3::One());
    wall.OnInitialize();
    const Vector3 corner = wall.ComputeWorldGrid00({0, 0});
    // The cell's local low corner, sent through the surface's matrix by hand. The turn is computed
    // in floats, hence the small tolerances below.
    const Vector3 expected = wall.m_LocalToWorld.MultiplyPoint({-1, 0, -1});
    EXPECT_NEAR(corner.x, expected.x, 1e-5f);
    EXPECT_NEAR(corner.y, expected.y, 1e-5f);
    EXPECT_NEAR(corner.z, expected.z, 1e-5f);
    // The wall stands upright: its cells spread over world x and y.
    EXPECT_NEAR(std::fabs(wall.ComputeWorldGrid01({0, 0}).y - corner.y), 0.5f, 1e-5f);
    // There and back: the world position has to be taken through the inverse of the matrix before
    // a cell can be read from it.
    EXPECT_EQ(wall.ComputeWorldPositionIndices(wall.ComputeWorldGridCenter({1, 3}), false), (Vector2Int{1, 3}));
}

TEST(GridCells, RangesAndRectangles)
{
    TestGrid grid({6, 4});
    std::vector<Vector2Int> visited;
    // The pairs are the first and the last cell, both included, so (1, 1) to (2, 2) covers four
    // cells. They are visited column by column, with y running fastest.
    grid.ActionRangeGridDatas(0, {1, 1}, {2, 2}, [&](RoomGridData& cell) { visited.push_back(cell.m_Indices); });
    EXPECT_EQ(visited, (std::vector<Vector2Int>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    visited.clear();
    // The second pair is a last cell and not a size: from x = 3 to x = 2 there is nothing, so no
    // cell is visited.
    grid.ActionRangeGridDatas(0, {3, 1}, {2, 2}, [&](RoomGridData& cell) { visited.push_back(cell.m_Indices); });
    EXPECT_TRUE(visited.empty());
    // An empty range counts as passing even though the condition refuses every cell. A caller for
    // whom emptiness matters has to check for it beforehand.
    EXPECT_TRUE(grid.CheckAllRangeGridDatas(0, {3, 1}, {2, 2}, [](const RoomGridData&) { return false; }));
    int checked = 0;
    // The range is the whole grid of 24 cells, but the check stops at the first refusal, which the
    // count of calls makes visible.
    EXPECT_FALSE(grid.CheckAllRangeGridDatas(0, {0, 0}, {5, 3}, [&](const RoomGridData& cell) {
        ++checked;
        return cell.m_Indices != Vector2Int{1, 0};
    }));
    EXPECT_EQ(checked, 5); // (0,0)..(0,3), then (1,0)
    EXPECT_TRUE(RoomDecorationTargetGrid::OverlapIndices({0, 0}, {1, 1}, {1, 1}, {2, 2}));
    // The rectangles include their last cells, so sharing (1, 1) counts as overlap above, while x
    // 0 to 1 beside x 2 to 3 only touches.
    EXPECT_FALSE(RoomDecorationTargetGrid::OverlapIndices({0, 0}, {1, 1}, {2, 0}, {3, 1}));
    // Each axis is clamped by itself: -3 rises to 0 and 9 falls to 3, the last row of four.
    EXPECT_EQ(grid.ClampIndices({-3, 9}), (Vector2Int{0, 3}));
}

TEST(GridSurface, FieldColliderWidensForItsOwnView)
{
    TestGrid grid({6, 4});
    TestGrid other({2, 2});
    // 6 and 4 cells of 0.5 make 3 by 2. The collider starts with the right size but switched off.
    EXPECT_EQ(grid.FieldColliderSize(), (Vector3{3, 0.05f, 2}));
    EXPECT_FALSE(grid.IsFieldColliderEnabled());
    // Every grid hears the event, so each has to compare the surface it names with itself.
    RoomEvent::viewSwitchEndEvent.Invoke(&other);
    EXPECT_FALSE(grid.IsFieldColliderEnabled());
    RoomEvent::viewSwitchEndEvent.Invoke(&grid);
    EXPECT_TRUE(grid.IsFieldColliderEnabled());
    // 100 is added to width and depth while the thickness stays, so 3 by 2 becomes 103 by 102.
    EXPECT_EQ(grid.FieldColliderSize(), (Vector3{103, 0.05f, 102}));
    RoomEvent::endCurrentViewEvent.Invoke(&grid);
    EXPECT_FALSE(grid.IsFieldColliderEnabled());
    // Ending the view brings back the exact first size, so repeated views do not let it grow.
    EXPECT_EQ(grid.FieldColliderSize(), (Vector3{3, 0.05f, 2}));
}

// Random place, lift and turn on a two-layer grid: after every step exactly
// the footprint cells of each placed item on its layer point to it.
TEST(GridInvariant, RandomPlaceLiftAndTurnKeepTheCellsExact)
{
    const RoomMetadata rules = Rules();
    // 7 x 5 is small for twelve items, so collisions and refusals come up often.
    TestGrid grid({7, 5}, 2);
    std::vector<std::unique_ptr<RoomItemGritized>> items;
    const Vector2Int sizes[] = {{1, 1}, {2, 1}, {3, 2}, {1, 3}, {2, 2}, {4, 1}};
    for (int i = 0; i < 12; ++i) {
        // Every third item is a rug and goes on layer 1, and the rest share layer 0. With six
        // sizes in turn, both layers hold footprints of different shapes.
        items.push_back(Furniture(rules, i % 3 == 0 ? kRug : kFurniture, sizes[i % 6]));
    }
    // The seed is fixed and the generator's sequence is set by the C++ standard, so the step
    // number in a failure message leads to the same state on the next run.
    std::mt19937 rng(20261228);
    int placements = 0;
    for (int step = 0; step < 3000; ++step) {
        RoomItemGritized& item = *items[rng() % items.size()];
        switch (rng() % 3) {
        case 0: {
            // x runs from -1 to 7 and y from -1 to 5, one cell past the grid on every side, so
            // origins outside it are tried as well.
            const Vector2Int at{static_cast<int>(rng() % 9) - 1, static_cast<int>(rng() % 7) - 1};
            // Asked before placing, because a successful placing makes the answer false
            // afterwards.
            const bool could = grid.CanPlacePoint(at, item);
            grid.PlacedObject(at, item);
            // A refused item may already be on the grid from an earlier step, and then it must
            // stay there; that is the second half of the condition.
            EXPECT_EQ(grid.IsPlaced(&item), could || item.HasPlaced());
            placements += could ? 1 : 0;
            break;
        }
        case 1: grid.LiftedObject(item); break;
        default:
            // Placed items are left alone, since turning one would make its next lift free the
            // wrong cells.
            if (!item.HasPlaced()) {
                item.Rotate(item.RotatedCount() + 1, false);
            }
            break;
        }
        // The expected cells are worked out afresh at each step from the placed items alone, so an
        // error in the grid's own cells cannot carry over into what they are compared with.
        std::map<std::pair<int, std::pair<int, int>>, const RoomItemGritized*> expected;
        for (const RoomItem* placed : grid.PlacedItems()) {
            // The cast needs no check, as every item put on this grid was made as a
            // RoomItemGritized.
            const auto* f = static_cast<const RoomItemGritized*>(placed);
            ASSERT_TRUE(f->PlacedIndices());
            const Vector2Int o = *f->PlacedIndices();
            for (int x = o.x; x < o.x + f->RotatedSize().x; ++x) {
                for (int y = o.y; y < o.y + f->RotatedSize().y; ++y) {
                    const bool fresh =
                        expected.emplace(std::make_pair(f->PlaceLayer(), std::make_pair(x, y)), f).second;
                    // emplace reports false when the key is taken already, which means that two
                    // placed items claim one cell of the same layer.
                    ASSERT_TRUE(fresh) << "two items share a cell at step " << step;
                }
            }
        }
        for (int layer = 0; layer < 2; ++layer) {
            for (int x = 0; x < 7; ++x) {
                for (int y = 0; y < 5; ++y) {
                    const auto it = expected.find({layer, {x, y}});
                    // All 70 cells are compared, the empty ones too. That catches cells a lift
                    // forgot to free, which a walk over the placed items alone would miss.
                    ASSERT_EQ(grid.GetGridData(layer, {x, y}).m_Object, it == expected.end() ? nullptr : it->second)
                        << "cell " << x << "," << y << " layer " << layer << " at step " << step;
                }
            }
        }
    }
    // Keeps the test honest: if nearly every placing were refused, the comparisons above would
    // pass over an almost empty grid.
    EXPECT_GT(placements, 100);
}

} // namespace
