// The room item database: one live instance per id whatever order the
// creations complete in, the one-shot "all done" callback, a failed
// creation that leaves nothing behind (so a later request retries), the
// accessories released with their furniture, the first-colour address, and
// the reaction's lookup kept per id.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "room/room_item_database.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "tests/room/room_scene_fixture.h"

namespace roomscene {
namespace {
using engine::catalogue::Templates;

class RoomItemDatabaseTest : public RoomSceneTest {
protected:
    RoomItemDatabase* db = nullptr;
    std::optional<RoomMetadata> rules;
    engine::SceneObject* parent = nullptr;

    void SetUp() override
    {
        RoomSceneTest::SetUp();
        AddContent();
        auto read = RoomMetadata::FromJson(vesktest::ReadRoomAsset("room_metadata.json").dump());
        ASSERT_TRUE(read.metadata) << read.error;
        rules = std::move(read.metadata);
        parent = engine::CreateObject("Parent");
        db = parent->AddComponent<RoomItemDatabase>();
        db->Initialize(*rules);
    }
};

TEST_F(RoomItemDatabaseTest, OneInstancePerIdWhenCompletionsArriveOutOfOrderAndAllDoneFiresOnce)
{
    // Each creation takes 1 to 8 frames, drawn per request.
    Templates::SetTemplateLatency(1, 8, 11);
    std::vector<int> arrived;
    int allDone = 0;
    int duplicateCalls = 0;
    db->SetCompletedAllItemInstantiate([&] {
        ++allDone;
        EXPECT_EQ(arrived.size(), 3u) << "all done runs after the third callback";
    });
    const std::vector<int> requested = {kSmall, kSmall + 1, kSmall + 2};
    for (int id : requested) {
        db->InstantiateItemAsync(id, {}, &parent->GetTransform(), [&arrived, id](Trell::RoomItem* item) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->IDInfo().m_ID, id);
            arrived.push_back(id);
        });
    }
    // The same id again in the same frame: ignored, its callback never runs.
    db->InstantiateItemAsync(kSmall, {}, &parent->GetTransform(), [&](Trell::RoomItem*) { ++duplicateCalls; });
    EXPECT_EQ(db->InstantiatingCount(), 3);
    ASSERT_TRUE(StepUntil([&] { return !db->HasItemInstantiating(); }, 60));
    eng.Step(1.0f / 60.0f);

    ASSERT_EQ(arrived.size(), 3u);
    EXPECT_NE(arrived, requested) << "the seed should make the completions arrive out of request order";
    EXPECT_TRUE(std::is_permutation(arrived.begin(), arrived.end(), requested.begin()));
    EXPECT_EQ(duplicateCalls, 0);
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(Templates::LiveInstanceCount(), 3) << "one instance per id";

    // A later single request does not run the forgotten callback again.
    db->InstantiateItemAsync(kSmall + 3, {}, &parent->GetTransform(), {});
    ASSERT_TRUE(StepUntil([&] { return !db->HasItemInstantiating(); }, 60));
    EXPECT_EQ(allDone, 1);
}

TEST_F(RoomItemDatabaseTest, AFailedCreationLeavesNoEntrySoALaterRequestRetries)
{
    Templates::FailTemplate(ModelOf(kSmall));
    int calls = 0;
    Trell::RoomItem* got = reinterpret_cast<Trell::RoomItem*>(1);
    db->InstantiateItemAsync(kSmall, {}, &parent->GetTransform(), [&](Trell::RoomItem* item) {
        ++calls;
        got = item;
    });
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }, 30));
    EXPECT_EQ(got, nullptr) << "a failed creation answers null";
    EXPECT_FALSE(db->HasEntry(kSmall));
    EXPECT_FALSE(db->HasItemInstantiating());

    // The content is back (the failure was passing): the next request makes it.
    Templates::ResetForTesting();
    db->InstantiateItemAsync(kSmall, {}, &parent->GetTransform(), [&](Trell::RoomItem* item) {
        ++calls;
        got = item;
    });
    ASSERT_TRUE(StepUntil([&] { return calls == 2; }, 30));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(db->FindItem(kSmall), got);
}

TEST_F(RoomItemDatabaseTest, AnIdsCatalogueAnswerIsKeptSoItsNextCreationAsksNothing)
{
    // The catalogue answers a frame later, a creation at once: only a
    // question to the catalogue makes a request wait.
    engine::catalogue::Catalogue::SetLatencyFrames(1);
    Templates::SetTemplateLatency(0);
    for (const bool byText : {false, true}) {
        SCOPED_TRACE(byText ? "by its text" : "by its number");
        const int id = byText ? kSmall + 1 : kSmall;
        Trell::RoomItem* got = nullptr;
        const auto request = [&] {
            got = nullptr;
            if (byText) {
                db->InstantiateItemAsync(std::to_string(id), {}, &parent->GetTransform(),
                                         [&](Trell::RoomItem* item) { got = item; });
            } else {
                db->InstantiateItemAsync(id, {}, &parent->GetTransform(), [&](Trell::RoomItem* item) { got = item; });
            }
        };
        request();
        EXPECT_EQ(got, nullptr) << "the first request asks the catalogue";
        ASSERT_TRUE(StepUntil([&] { return got != nullptr; }, 10));
        db->DestroyItem(*got);
        ASSERT_FALSE(db->HasEntry(id));
        for (int again = 0; again < 2; ++again) {
            request();
            ASSERT_NE(got, nullptr) << "made within the request: the answer was kept";
            EXPECT_EQ(got->IDInfo().m_ID, id);
            EXPECT_EQ(db->FindItem(id), got);
            db->DestroyItem(*got);
        }
    }
}

TEST_F(RoomItemDatabaseTest, IgnoredRequestsTouchNeitherTheCountNorTheCallback)
{
    int calls = 0;
    const auto count = [&calls](Trell::RoomItem*) { ++calls; };
    db->InstantiateItemAsync(999999999, {}, &parent->GetTransform(), count); // no master row
    db->InstantiateItemAsync("12345", {}, &parent->GetTransform(), count);   // does not parse
    db->InstantiateItemAsync(102000001, {}, &parent->GetTransform(), count); // no master row either
    EXPECT_FALSE(db->HasItemInstantiating());
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoomItemDatabaseTest, TheItemIsBuiltItsAccessoriesGoWithItAndItsIdCanComeAgain)
{
    Trell::RoomItem* table = nullptr;
    Trell::RoomItem* accessory = nullptr;
    db->InstantiateItemAsync(kTable, {1, 0, 2}, &parent->GetTransform(), [&](Trell::RoomItem* i) { table = i; });
    db->InstantiateItemAsync(kAccessory, {}, &parent->GetTransform(), [&](Trell::RoomItem* i) { accessory = i; });
    ASSERT_TRUE(StepUntil([&] { return !db->HasItemInstantiating(); }, 30));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(accessory, nullptr);
    EXPECT_NE(dynamic_cast<Trell::RoomItemGritized*>(table), nullptr);
    ASSERT_NE(dynamic_cast<Trell::RoomItemAccessory*>(accessory), nullptr)
        << "the accessory's bare model got its component from the auto-add template";
    RoomItemObject* tableObject = RoomItemObject::Find(table);
    ASSERT_NE(tableObject, nullptr);
    EXPECT_EQ(tableObject->Root()->LocalPosition(), (engine::Vector3{1, 0, 2}));
    EXPECT_EQ(tableObject->Model()->GetSceneObject().Name(), "Model");
    ASSERT_NE(table->AccessoryTarget(), nullptr);
    EXPECT_EQ(table->AccessoryTarget()->PlacementPointCount(), 2);

    table->AccessoryTarget()->PlacedAccessory(1, *dynamic_cast<Trell::RoomItemAccessory*>(accessory));
    db->DestroyItem(*table);
    EXPECT_FALSE(db->HasEntry(kTable));
    EXPECT_FALSE(db->HasEntry(kAccessory)) << "the accessory on the table was released with it";
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(Templates::LiveInstanceCount(), 0);

    Trell::RoomItem* again = nullptr;
    db->InstantiateItemAsync(kTable, {}, &parent->GetTransform(), [&](Trell::RoomItem* i) { again = i; });
    ASSERT_TRUE(StepUntil([&] { return again != nullptr; }, 30));
}

TEST_F(RoomItemDatabaseTest, AnItemIsMadeFromItsFirstColoursAddress)
{
    // Colours 3 and 7: only "<address>_3" exists; the owned colour plays no part.
    M::AddRoomItemComplete(kColoured);
    M::SetRoomItemColor(kColoured, 7);
    Trell::RoomItem* item = nullptr;
    db->InstantiateItemAsync(kColoured, {}, &parent->GetTransform(), [&](Trell::RoomItem* i) { item = i; });
    ASSERT_TRUE(StepUntil([&] { return !db->HasItemInstantiating(); }, 30));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(RoomItemObject::Find(item)->GetSceneObject().Name(), ModelOf(kColoured) + "_3(Clone)");
}

// An item whose reaction plays an override: the catalogue's answer for the
// override's address is kept per id, so the item's next instance knows it
// at once; a lookup that failed is asked again.
class RoomItemReactionLookupTest : public RoomItemDatabaseTest {
protected:
    static constexpr const char* kOverride = "Anim/Test/Sit";

    void SetUp() override
    {
        reactions[kSmall] = {0, kOverride, "", 0};
        RoomItemDatabaseTest::SetUp();
        engine::catalogue::Catalogue::AddDocument(
            kOverride, {}, "AnimatorOverrideController",
            json::parse(R"({"overrides": [{"state": "ReactionLoop", "length": 1.0, "loop": true}]})"));
        // The catalogue answers a frame later, a creation at once.
        engine::catalogue::Catalogue::SetLatencyFrames(1);
        Templates::SetTemplateLatency(0);
    }

    // A new instance of kSmall and its reaction.
    RoomItemReaction* Make()
    {
        Trell::RoomItem* got = nullptr;
        db->InstantiateItemAsync(kSmall, {}, &parent->GetTransform(), [&](Trell::RoomItem* item) { got = item; });
        if (!StepUntil([&] { return got != nullptr; }, 10)) {
            return nullptr;
        }
        return RoomItemObject::Find(got)->GetSceneObject().GetComponent<RoomItemReaction>();
    }
    // Whether the reaction's override loads once the item is placed.
    bool OverrideLoads(RoomItemReaction& reaction)
    {
        reaction.LoadCharacterAnimation();
        return StepUntil([&] { return reaction.CharacterAnimation() != nullptr; }, 10);
    }
    void Release(RoomItemReaction& reaction)
    {
        db->DestroyItem(*reaction.TargetItem()->Item());
        eng.Step(1.0f / 60.0f);
    }
};

TEST_F(RoomItemReactionLookupTest, TheNextInstanceOfAnIdKnowsItsOverridesAtOnce)
{
    RoomItemReaction* first = Make();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLoadingLocations()) << "the first instance asks the catalogue";
    EXPECT_TRUE(OverrideLoads(*first));
    Release(*first);

    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        RoomItemReaction* next = Make();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->IsLoadingLocations()) << "the kept answer is taken without asking";
        EXPECT_TRUE(OverrideLoads(*next));
        Release(*next);
    }
}

TEST_F(RoomItemReactionLookupTest, ALookupThatFailedIsAskedAgain)
{
    engine::catalogue::Catalogue::FailAddress(kOverride);
    RoomItemReaction* first = Make();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !first->IsLoadingLocations(); }, 10));
    EXPECT_FALSE(OverrideLoads(*first)) << "the lookup failed: no location, no override";
    Release(*first);

    engine::catalogue::Catalogue::ClearFailures();
    RoomItemReaction* next = Make();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsLoadingLocations()) << "a failed lookup was not kept";
    EXPECT_TRUE(OverrideLoads(*next));
}

} // namespace
} // namespace roomscene
