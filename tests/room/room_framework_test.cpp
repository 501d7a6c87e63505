// The room framework over the real room content: the first visit's default
// placement and its grants, the 40-item count, the floors built from the
// record and saved to the file, the floor change behind the fades in its
// order, the character item, the home screen's close-up and the placement
// reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/fade_controller.h"
#include "room/room_event.h"
#include "room/room_item_object.h"
#include "tests/room/room_scene_fixture.h"

namespace roomscene {
namespace {

// ---- the first visit ---------------------------------------------------------------------

struct FirstVisitCase {
    // Shown in failure messages and, with its spaces turned into underscores, used as the suffix
    // of the generated test name, so it has to stay unique among the cases.
    const char* name;
    // Pieces held before the visit; -1: not owned.
    int held;
    // Pieces after it (the rug's need is 10).
    int after;
};

// Each parameter runs as a test of its own with a freshly made fixture, so pieces granted in one
// case are not carried over by the fixture object into the next.
class RoomFirstVisitTest : public RoomSceneTest, public ::testing::WithParamInterface<FirstVisitCase> {};

// No record is put on file here, which is what makes the visit a first one and brings the default
// placement in. The placement holds one rug, yet the grant tops up to the rug's need of 10 pieces,
// not to the single piece placed.
TEST_P(RoomFirstVisitTest, TheDefaultPlacementIsGrantedRaisingPiecesToTheNeedAndNeverLowering)
{
    const FirstVisitCase& c = GetParam();
    // The id written in the JSON has to be the one kRug stands for, because every check below
    // looks the rug up through that constant. The placement must be set before MakeRoom, which
    // reads it.
    defaultPlacement = json::parse(R"({"m_Version": 5, "m_FloorList": [{"m_BaseSetTarget": {"m_ID": 0},
        "m_GridTargetList": [{"m_Category": "Floor", "m_ItemList": [{"m_Indices": [1, 1], "m_ID": 106100001,
        "m_RotatedCount": 0, "m_AccessoryList": null}]}]}]})");
    // A negative count skips the call, so "not owned" means the player has no entry for the rug at
    // all, rather than an entry with zero pieces.
    if (c.held >= 0) {
        M::AddRoomItem(kRug, c.held);
    }
    MakeRoom();
    ASSERT_NE(room->GetPlacedItemIDInstance(kRug), nullptr) << "the default placement appears on floor 1";
    // This save is what brings the character item into the record. Straight after the build the
    // file holds the rug alone, as the next test shows, so without this line the comparison with
    // two ids would fail.
    room->Save();
    const Room record = RecordOnFile();
    EXPECT_TRUE(record.IsValidVersion());
    EXPECT_EQ(FloorIds(record, 1), (std::vector<int>{kRug, kCharacter}));
    const auto owned = M::GetRoomItem(kRug);
    ASSERT_NE(owned, nullptr) << c.name;
    // The grant raises to the need and does not add to what is held: 3 pieces become 10, not 13,
    // and 25 stay 25, neither cut to 10 nor raised to 35.
    EXPECT_EQ(owned->piece, c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomFirstVisitTest,
                         ::testing::Values(FirstVisitCase{"not owned", -1, 10}, FirstVisitCase{"owned below", 3, 10},
                                           FirstVisitCase{"owned above", 25, 25}),
                         [](const auto& info) {
                             // A googletest parameter name may not contain spaces, so "owned
                             // below" is registered as "owned_below".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// The first visit's placement and its grant are on the file as soon as the
// room is built, before any save of the room's own: an app that stops
// before the next save of something else finds the room it showed.
TEST_F(RoomSceneTest, TheFirstVisitsPlacementIsOnTheFileOnceTheRoomIsBuilt)
{
    defaultPlacement = json::parse(R"({"m_Version": 5, "m_FloorList": [{"m_BaseSetTarget": {"m_ID": 0},
        "m_GridTargetList": [{"m_Category": "Floor", "m_ItemList": [{"m_Indices": [1, 1], "m_ID": 106100001,
        "m_RotatedCount": 0, "m_AccessoryList": null}]}]}]})");
    // Nothing after this line steps a frame or calls Save, so whatever RecordOnFile finds was
    // written while the room was being built.
    MakeRoom();
    ASSERT_NE(room->GetPlacedItemIDInstance(kRug), nullptr);
    const Room record = RecordOnFile();
    EXPECT_TRUE(record.IsValidVersion());
    // The rug stands alone here: the character item joins the record only with a later save of the
    // room. A list with both ids would mean the room's own save had already run.
    EXPECT_EQ(FloorIds(record, 1), (std::vector<int>{kRug}));
    const auto owned = M::GetRoomItem(kRug);
    ASSERT_NE(owned, nullptr) << "the placement's item is granted on the file with it";
    EXPECT_EQ(owned->piece, 10);
}

// ---- counting ----------------------------------------------------------------------------

TEST_F(RoomSceneTest, TheCountLeavesOutTheDesignTheCharacterItemAndALiftedItem)
{
    // Each inner list is one floor, and each entry is an id followed by its x and y cell. The
    // design is not an entry of that list, so it is set on the floor's base set target by hand,
    // floor 1 being index 0.
    Room record = Record({{{kSmall, 0, 0}, {kTable, 2, 0}, {kCharacter, 4, 2}}});
    record.m_FloorList[0].m_BaseSetTarget.m_ID = kDesign;
    PutRecord(record);
    MakeRoom();
    // These two guards prove that the design and the character item really stand in the room.
    // Without them a count of 2 could just as well come from their having failed to load.
    ASSERT_NE(room->BaseSetTarget().GetBaseSet(), nullptr);
    ASSERT_NE(room->CharacterItemObject(), nullptr);
    EXPECT_EQ(room->CurrentItemCount(), 2) << "the small item and the table; the design and the artist's item not";

    auto* small = dynamic_cast<Trell::RoomItemGritized*>(room->GetPlacedItemIDInstance(kSmall));
    ASSERT_NE(small, nullptr);
    // Lifting takes the item off its surface without destroying it, so the pointer stays usable
    // for putting it back below. Meanwhile neither the lookup by instance nor the one by id finds
    // it.
    room->FloorTarget()->LiftedObject(*small);
    EXPECT_EQ(room->CurrentItemCount(), 1) << "a lifted item does not count";
    EXPECT_EQ(room->GetPlacedItemTarget(small), nullptr);
    EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall), nullptr);
    // Put back at the cell the record gave it, the item counts again and both ways of finding it
    // recover, so a lift followed by a placement leaves no trace in the bookkeeping.
    room->FloorTarget()->PlacedObject({0, 0}, *small);
    EXPECT_EQ(room->CurrentItemCount(), 2);
    EXPECT_EQ(room->GetPlacedItemTarget(small), room->FloorTarget());
}

// Guards the room's lookups against removals from the middle, the front and the back. A removal
// that disturbed a neighbour's entry would show as another item losing its surface or answering
// for the wrong id.
TEST_F(RoomSceneTest, LiftingItemsInAnyOrderKeepsEveryOtherItemsSurfaceAndInstance)
{
    std::vector<Entry> floor;
    for (int i = 0; i < 12; ++i) {
        // Six items to a row with consecutive ids: item 7 goes to cell (1, 1) under id kSmall + 7.
        // The same sum gives its cell again when it is put back.
        floor.push_back({kSmall + i, i % 6, i / 6});
    }
    floor.push_back({kCharacter, 9, 7});
    PutRecord(Record({floor}));
    MakeRoom();
    std::vector<Trell::RoomItemGritized*> items;
    for (int i = 0; i < 12; ++i) {
        // The pointers are collected while everything is placed, because the lookup by id answers
        // null once an item is lifted.
        items.push_back(dynamic_cast<Trell::RoomItemGritized*>(room->GetPlacedItemIDInstance(kSmall + i)));
        ASSERT_NE(items.back(), nullptr) << i;
    }
    // The middle, the first, the last, then the rest.
    std::vector<bool> lifted(12, false);
    // All twelve items are checked again after every single lift, so a failure message names the
    // lift that did the damage and not just the final state.
    for (const int at : {5, 0, 11, 6, 1, 10, 2, 9, 3, 8, 4, 7}) {
        room->FloorTarget()->LiftedObject(*items[static_cast<size_t>(at)]);
        lifted[static_cast<size_t>(at)] = true;
        for (int i = 0; i < 12; ++i) {
            const bool placed = !lifted[static_cast<size_t>(i)];
            EXPECT_EQ(room->GetPlacedItemTarget(items[static_cast<size_t>(i)]), placed ? room->FloorTarget() : nullptr)
                << "after lifting " << at << ", item " << i;
            // Comparing with the exact pointer is stronger than checking for non-null: it also
            // catches an id that leads to a different item.
            EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall + i), placed ? items[static_cast<size_t>(i)] : nullptr)
                << "after lifting " << at << ", item " << i;
        }
    }
    // The character item is still standing at this point, so zero also confirms that it stays out
    // of the count.
    EXPECT_EQ(room->CurrentItemCount(), 0);
    // Put back in another order, each is found again.
    for (int i = 11; i >= 0; --i) {
        // Backwards from 11 to 0, which matches neither the order of loading nor that of lifting,
        // so the lookups cannot depend on either.
        room->FloorTarget()->PlacedObject({i % 6, i / 6}, *items[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(room->GetPlacedItemTarget(items[static_cast<size_t>(i)]), room->FloorTarget()) << i;
        EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall + i), items[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(room->CurrentItemCount(), 12);
}

// The limit is a question the room answers, not a filter on loading. A record over the limit keeps
// all its items on screen and in the next save, while IsMaxItemCount reports the room as full.
TEST_F(RoomSceneTest, FortyCountedItemsRefuseMoreAndARecordOf45LoadsWhole)
{
    struct Case {
        int items;
        bool full;
    };
    // 39 is the last count with room for one more, 40 is the limit itself, and 45 shows that the
    // answer stays true above it instead of holding only for an exact match.
    for (const Case c : {Case{39, false}, Case{40, true}, Case{45, true}}) {
        SCOPED_TRACE(c.items);
        std::vector<Entry> floor;
        for (int i = 0; i < c.items; ++i) {
            // Ten to a row, so the largest case ends with item 44 at (4, 4), well clear of the
            // character item at (9, 7).
            floor.push_back({kSmall + i, i % 10, i / 10});
        }
        floor.push_back({kCharacter, 9, 7});
        PutRecord(Record({floor}));
        MakeRoom();
        EXPECT_EQ(room->CurrentItemCount(), c.items) << "the read path checks no limit";
        EXPECT_EQ(room->IsMaxItemCount(), c.full);
        room->Save();
        // One more than the counted items, because the character item is written to the record
        // although it does not count towards the limit.
        EXPECT_EQ(FloorIds(RecordOnFile(), 1).size(), static_cast<size_t>(c.items + 1));
        // All cases run inside one test and MakeRoom is called for each, so the old room is
        // destroyed and a frame stepped before the next one is built.
        engine::Destroy(&room->GetSceneObject());
        eng.Step(1.0f / 60.0f);
    }
}

// ---- the record ----------------------------------------------------------------------------

TEST_F(RoomSceneTest, AnEntryWhoseItemFailedToLoadSurvivesTheNextSave)
{
    PutRecord(Record({{{kSmall, 0, 0}, {kSmall + 1, 1, 0}, {kCharacter, 4, 2}}}));
    // The failure has to be arranged before MakeRoom, since building the room is what requests the
    // items of the record.
    engine::catalogue::Templates::FailTemplate(ModelOf(kSmall + 1));
    MakeRoom();
    EXPECT_NE(room->GetPlacedItemIDInstance(kSmall), nullptr);
    EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall + 1), nullptr);
    // The failed item has no instance on any surface, so a save built from the placed items alone
    // would drop it and the player would lose its place for good. Its entry has to be carried over
    // from the record.
    room->Save();
    // The artist's item stands at once; the others as they arrive; the one
    // that could not load is written after them.
    EXPECT_EQ(FloorIds(RecordOnFile(), 1), (std::vector<int>{kCharacter, kSmall, kSmall + 1}));
}

// ---- the character item ----------------------------------------------------------------------

TEST_F(RoomSceneTest, TheCharacterItemStandsWhereTheRecordPutsItElseAtItsDefaultCells)
{
    // Floor 1 has no entry for the character item while floor 2 puts it at (7, 5), so one record
    // covers both the fallback and the recorded position.
    PutRecord(Record({{{kSmall, 0, 0}}, {{kCharacter, 7, 5}, {kSmall + 1, 0, 0}}}));
    MakeRoom();
    RoomItemObject* item = room->CharacterItemObject();
    ASSERT_NE(item, nullptr);
    auto* character = dynamic_cast<Trell::RoomItemCharacter*>(item->Item());
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->PlacedIndices(), room->DefaultCharacterItemIndices()) << "floor 1 places none";
    // The object is compared, not just its position: the character has to be launched on the very
    // item the room reports.
    EXPECT_EQ(room->Character()->LaunchCharacterItem(), item) << "the artist stands on it";
    engine::SceneObject* floorObject = room->SurfaceObject(room->FloorTarget());
    ASSERT_NE(floorObject, nullptr);
    EXPECT_TRUE(item->Root()->IsChildOf(&floorObject->GetTransform())) << "it stands under the floor surface";

    // Floor 2 lists the character item ahead of another item, the reverse of what the other
    // records do, so its position must be found by id and not by its place in the list.
    room->StartChangeFloor(2);
    ASSERT_TRUE(StepUntil([this] { return !room->IsDuringFloorChange(); }));
    // Fetched again because the change rebuilds the floor; the pointer from floor 1 must not be
    // relied on after it.
    item = room->CharacterItemObject();
    ASSERT_NE(item, nullptr);
    character = dynamic_cast<Trell::RoomItemCharacter*>(item->Item());
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->PlacedIndices(), (engine::Vector2Int{7, 5})) << "floor 2's record puts it at (7, 5)";
    EXPECT_EQ(room->Character()->LaunchCharacterItem(), item);
}

// ---- the floor change ----------------------------------------------------------------------

class RoomFloorChangeTest : public RoomSceneTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the templates below are registered on its engine.
        RoomSceneTest::SetUp();
        // Fade panels that play out in 0.2 s.
        for (const bool out : {true, false}) {
            // The flag is captured by value, because the template's function runs later, when a
            // panel is made, and the loop variable is gone by then.
            eng.RegisterTemplate(out ? "TestFadeOut" : "TestFadeIn", [out](engine::SceneObject& o) {
                o.AddComponent<engine::Animator>();
                // The two branches yield different pointer types. Casting one of them to the
                // shared base gives the conditional a common type, and the other branch then
                // converts by itself.
                QX::ZLFade::FadeBase* panel = out
                    ? static_cast<QX::ZLFade::FadeBase*>(o.AddComponent<QX::ZLFade::FadeOutPanel>())
                    : o.AddComponent<QX::ZLFade::FadeInPanel>();
                // At the 1/60 s steps used here, 0.2 s is about 12 frames, which keeps the test
                // quick but still makes the change wait for a fade of real length.
                panel->m_LimitTime = 0.2f;
            });
        }
        engine::CreateObject("FadeController")->AddComponent<QX::ZLFade::FadeController>();
        QX::ZLFade::FadeController::RegisterFadeOut("", "TestFadeOut");
        QX::ZLFade::FadeController::RegisterFadeIn("", "TestFadeIn");
    }
    void TearDown() override
    {
        // The registrations go through static functions and not through the fixture, so they are
        // taken back here, before the base fixture is torn down, or they would reach into later
        // tests.
        QX::ZLFade::FadeController::UnregisterFadeOut("");
        QX::ZLFade::FadeController::UnregisterFadeIn("");
        RoomSceneTest::TearDown();
    }
};

TEST_F(RoomFloorChangeTest, TheFloorChangesBehindTheFadeInItsOrderAndIsSaved)
{
    // Floor 2 has no entry for the character item. The saved record must therefore gain one, which
    // is why the check in the save step expects kCharacter after the two listed items.
    PutRecord(Record({{{kSmall, 0, 0}, {kCharacter, 4, 2}}, {{kSmall + 1, 3, 3}, {kSmall + 2, 5, 5}}}));
    MakeRoom();
    std::vector<std::string> steps;
    // The hook is called from inside the change, so each check sees the room as it is at that very
    // step. Looking after the change has finished could not show what was on screen or on file in
    // between.
    room->m_FloorChangeStep = [&](const char* step) {
        std::string s = step;
        if (s == "before-destroy") {
            // Behind the finished fade-out, with the first floor still there.
            EXPECT_TRUE(QX::ZLFade::FadeController::IsFadeOuted());
            EXPECT_NE(room->GetPlacedItemIDInstance(kSmall), nullptr);
        } else if (s == "rebuild") {
            EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall), nullptr) << "floor 1's items are gone";
            EXPECT_EQ(room->CurrentItemCount(), 0);
        } else if (s == "items-ready") {
            // The change may go on only when no creation is pending, and floor 2's last item being
            // there shows that its items were really requested, not that there was nothing to wait
            // for.
            EXPECT_FALSE(room->ItemDatabase()->HasItemInstantiating());
            EXPECT_NE(room->GetPlacedItemIDInstance(kSmall + 2), nullptr);
        } else if (s == "save") {
            // The step is reported after the write, so the file can be read back here. It already
            // names floor 2 as selected while the screen is still dark.
            const Room onFile = RecordOnFile();
            EXPECT_EQ(onFile.m_SelectFloor, 2);
            EXPECT_EQ(FloorIds(onFile, 2), (std::vector<int>{kSmall + 1, kSmall + 2, kCharacter}));
        }
        steps.push_back(s);
    };
    // The public events go into the same list as the internal steps, marked with a prefix, so one
    // comparison settles the order between the two. The listeners refer to locals of this test,
    // hence the kept ids and the removal below.
    const auto before = Trell::RoomEvent::roomChangeBeforeDestroy.Add([&] { steps.push_back("event before-destroy"); });
    const auto after = Trell::RoomEvent::roomChangeAfterInstantiate.Add(
        [&] { steps.push_back("event after-instantiate"); });
    bool allowFadeIn = false;
    // The function is asked for leave to fade in. It reads the local flag by reference, so setting
    // the flag later is enough to let the waiting change go on.
    room->StartChangeFloor(2, [&] { return allowFadeIn; });
    room->StartChangeFloor(1); // the floor on screen: nothing
    // Only the exact text matches, so the entry "event after-instantiate" does not end the wait;
    // the room's own step has to be reached.
    ASSERT_TRUE(StepUntil([&] { return std::count(steps.begin(), steps.end(), "after-instantiate") == 1; }));
    // It waits for the screen's leave to fade in.
    for (int i = 0; i < 30; ++i) {
        // 30 frames are half a second, more than the 0.2 s a panel needs, so a fade-in that
        // ignored the missing leave would have shown by now.
        eng.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(room->IsFadeoutWithFloorChange());
    EXPECT_TRUE(room->IsDuringFloorChange());
    allowFadeIn = true;
    ASSERT_TRUE(StepUntil([this] { return !room->IsDuringFloorChange(); }));
    Trell::RoomEvent::roomChangeBeforeDestroy.Remove(before);
    Trell::RoomEvent::roomChangeAfterInstantiate.Remove(after);

    // Comparing the whole list also proves that no step ran twice and that the request for floor 1
    // added nothing.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"fade-out", "event before-destroy", "before-destroy", "rebuild", "items-ready",
                                        "save", "event after-instantiate", "after-instantiate", "fade-in"}));
    EXPECT_FALSE(room->IsFadeoutWithFloorChange());
    EXPECT_EQ(room->CurrentFloor(), 2);
    // Floor 2's two items; the character item stands there as well but is left out.
    EXPECT_EQ(room->CurrentItemCount(), 2);
}

TEST_F(RoomSceneTest, ChangingToTheFloorOnScreenDoesNothing)
{
    MakeRoom();
    // Checked without stepping a frame, so the request must be turned down within the call itself
    // rather than start a change that ends early.
    room->StartChangeFloor(room->CurrentFloor());
    EXPECT_FALSE(room->IsDuringFloorChange());
}

// ---- the close-up ---------------------------------------------------------------------------

TEST_F(RoomSceneTest, TheCloseUpHidesTheLayerZeroItemsOfItsAreaOnlyAndShowsThemAgain)
{
    // (4, 1) and (5, 1) are the area: the small item at (4, 1) and the wide
    // one from (5, 1) to (6, 1) stand in it; the rug at (4, 1) lies on layer
    // 1; (3, 1) and (4, 2) are beside it.
    PutRecord(Record(
        {{{kSmall, 4, 1}, {kWide, 5, 1}, {kRug, 4, 1}, {kSmall + 1, 3, 1}, {kSmall + 2, 4, 0}, {kCharacter, 4, 2}}}));
    MakeRoom();
    // An item passes as visible only when its own flag and its model's active state agree. One
    // that is not placed at all records a failure of its own, so a missing item cannot pass for a
    // hidden one.
    const auto visible = [this](int id) {
        Trell::RoomItem* item = room->GetPlacedItemIDInstance(id);
        EXPECT_NE(item, nullptr) << id;
        return item != nullptr && item->IsVisible() &&
            RoomItemObject::Find(item)->Model()->GetSceneObject().ActiveSelf();
    };
    room->SetMainZoomMode(true);
    EXPECT_FALSE(visible(kSmall));
    // The wide item reaches out of the area to (6, 1). Sharing the single cell (5, 1) with it is
    // enough to be hidden.
    EXPECT_FALSE(visible(kWide));
    // The rug overlaps the area but lies on another layer, and the two small items touch it
    // without sharing a cell, so each of the three would expose a different mistake in the
    // selection.
    for (int id : {kRug, kSmall + 1, kSmall + 2}) {
        EXPECT_TRUE(visible(id)) << id;
    }
    EXPECT_FALSE(room->Character()->IsLaunched()) << "the artist is paused";
    const engine::Vector3 at = room->Character()->GetTransform().Position();
    const engine::Vector3 a = room->FloorTarget()->ComputeWorldGrid00({4, 1});
    // The low corner of the first cell and the high corner of the last enclose the whole area.
    // Counted in cells they are (4, 1) and (6, 2), so the character belongs at (5, 1.5). Height is
    // not compared.
    const engine::Vector3 b = room->FloorTarget()->ComputeWorldGrid11({5, 1});
    EXPECT_NEAR(at.x, (a.x + b.x) / 2, 1e-4f);
    EXPECT_NEAR(at.z, (a.z + b.z) / 2, 1e-4f);

    // Items that were never hidden are checked again too, so leaving the close-up must not switch
    // anything else off.
    room->SetMainZoomMode(false);
    for (int id : {kSmall, kWide, kRug, kSmall + 1, kSmall + 2}) {
        EXPECT_TRUE(visible(id)) << id;
    }
    EXPECT_TRUE(room->Character()->IsLaunched());
}

// ---- the placement reset --------------------------------------------------------------------

TEST_F(RoomSceneTest, AResetWithNothingToPlaceCompletesAtOnce)
{
    // One floor with no lists at all: the version is valid but there is nothing to create, so no
    // arrival of an item could ever trigger the save.
    defaultPlacement = json{{"m_Version", 5}, {"m_FloorList", json::array({json::object()})}};
    PutRecord(Record({{{kSmall, 0, 0}, {kCharacter, 4, 2}}}));
    MakeRoom();
    RoomFramework::CleanupPlacementData();
    // No frame has passed: the record is saved already.
    const Room onFile = RecordOnFile();
    EXPECT_TRUE(onFile.IsValidVersion());
    // The small item is gone from the file while the character item is kept, though the default
    // placement does not mention it.
    EXPECT_EQ(FloorIds(onFile, 1), (std::vector<int>{kCharacter}));
}

TEST_F(RoomSceneTest, AResetPlacesTheDefaultPlacementAgainAndSavesOnceItsItemsArrived)
{
    // This placement leaves out the base set, the turns and the accessories that the one for the
    // first visit spells out, and it must load all the same. Its id is that of kSmall + 5.
    defaultPlacement = json::parse(R"({"m_Version": 5, "m_FloorList": [{"m_GridTargetList": [{"m_Category": "Floor",
        "m_ItemList": [{"m_Indices": [2, 2], "m_ID": 106000106}]}]}]})");
    PutRecord(Record({{{kSmall, 0, 0}, {kCharacter, 7, 7}}}));
    MakeRoom();
    RoomFramework::CleanupPlacementData();
    // The save is tied to the last item's arrival, so the file is looked at only after nothing is
    // pending. Nothing in this test calls Save itself.
    ASSERT_TRUE(StepUntil([this] { return !room->ItemDatabase()->HasItemInstantiating(); }));
    EXPECT_EQ(room->GetPlacedItemIDInstance(kSmall), nullptr);
    EXPECT_NE(room->GetPlacedItemIDInstance(kSmall + 5), nullptr);
    EXPECT_EQ(FloorIds(RecordOnFile(), 1), (std::vector<int>{kSmall + 5, kCharacter}));
    EXPECT_NE(M::GetRoomItem(kSmall + 5), nullptr) << "granted again";
}

} // namespace
} // namespace roomscene
