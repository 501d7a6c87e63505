/*
 * Builds small tables from JSON in memory and checks what close-up and boot rows derive from them:
 * load keys, the tap list, the costume variant of a row, ids grouped by trigger and times as
 * numbers. ZoomRow, ZoomRows and BootRows shape the documents, Build turns one into a table, and
 * the table's derived lists are read after Initialize. The tap list tests seed os::Random before
 * Initialize, because the choice of default rows draws from that shared generator. Several tests
 * destroy the table before reading what was made from it, which pins down who owns the rows.
 */
#include "master/boot_event_data.h"
#include "master/item_tables.h"
#include "master/main_zoom_data.h"
#include "master/zoom_event_data.h"

#include <gtest/gtest.h>

#include <set>

#include "core/const.h"
#include "platform/os/random.h"
#include "tests/master/table_fixture.h"

// Sections: close-up row keys | the tap list | the costume adapter |
// boot rows and triggers.

namespace {

using master_test::Build;
using nlohmann::json;
using ResourceType = TrellDatabaseTypes::ResourceType;

constexpr uint8_t kDefault = ZoomEventData::TRIGGER_DEFAULT;
constexpr uint8_t kCloth = ZoomEventData::TRIGGER_CLOTH;

// The column order here must match the cell order in ZoomRow: the reader pairs them by position,
// so a change to one needs the same change in the other.
json ZoomRows(json rows)
{
    return {{"columns",
             {"ID", "VeskVoice", "VeskActionAnimator", "Trigger", "VeskEffectEvent1", "VeskEffectEvent2",
              "VeskEffectEvent3", "VeskEffectEvent4"}},
            {"rows", std::move(rows)}};
}

json ZoomRow(int id, uint8_t trigger, std::string animator = "", std::vector<std::string> effects = {"", "", "", ""})
{
    // Pads a short list with empty strings, so that effects[1] to effects[3] exist: {"E/a"}
    // becomes "E/a", "", "", "".
    effects.resize(4);
    return {id, "VOICE_" + std::to_string(id), animator, trigger, effects[0], effects[1], effects[2], effects[3]};
}

// Keeps order and repeats, so callers can check both the sequence and whether an id occurs twice.
std::vector<int32_t> Ids(const std::vector<ZoomEventDataRow>& rows)
{
    std::vector<int32_t> ids;
    for (const auto& row : rows) {
        ids.push_back(row.ID);
    }
    return ids;
}

// ---------------------------------------------------------------- close-up row keys

TEST(ZoomEventRowKeys, AnimatorKeysFollowTheTriggerAndEffectsSkipTheEmptyOnes)
{
    struct Case {
        const char* name;
        json row;
        KeyList animators;
        KeyList templates;
    };
    // In a costume key the id comes after "_head": A/pose with 601000001 gives
    // A/pose_head_601000001, not A/pose_601000001_head. The effects {"E/a", "", "E/c", ""} shrink
    // to two keys, with their order kept.
    const Case cases[] = {
        {"a default row: the plain pair",
         ZoomRow(1, kDefault, "A/wave", {"E/a", "", "E/c", ""}),
         {"A/wave", "A/wave_head"},
         {"E/a", "E/c"}},
        {"a costume row: one pair per costume",
         ZoomRow(2, kCloth, "A/pose", {"", "", "", "E/d"}),
         {"A/pose_601000001", "A/pose_head_601000001", "A/pose_601000002", "A/pose_head_601000002"},
         {"E/d"}},
        {"no animator: no animator keys", ZoomRow(3, kCloth, "", {"E/a"}), {}, {"E/a"}},
    };
    for (const auto& c : cases) {
        auto table = Build<ZoomEventData>(ZoomRows({c.row}));
        // Both costume ids are passed in every case, so the first case also shows that a default
        // row ignores them.
        table->Initialize({601000001, 601000002});
        const auto& row = table->DataList[0];
        EXPECT_EQ(*row.GetAddressableLoadKeyList(ResourceType::Animator), c.animators) << c.name;
        EXPECT_EQ(*row.GetAddressableLoadKeyList(ResourceType::Template), c.templates) << c.name;
        // A single row answers null for a kind it has no list for, while the whole table answers
        // with an empty list. Callers that go through rows must test the pointer first.
        EXPECT_EQ(row.GetAddressableLoadKeyList(ResourceType::Sprite), nullptr) << c.name;
    }
}

TEST(ZoomEventRowKeys, TheCostumesComeFromTheCostumeTableInRowOrderOncePerId)
{
    // Three costume rows hold two distinct ids. The second 601000003 adds nothing, and the first
    // stays ahead of 601000001, so the result is four keys in row order, not in ascending id
    // order.
    auto cloth = Build<ClothItemData>(
        {{"columns", {"ID", "Address"}}, {"rows", {{601000003, "C/c"}, {601000001, "C/a"}, {601000003, "C/again"}}}});
    auto table = Build<ZoomEventData>(ZoomRows({ZoomRow(1, kCloth, "A/pose")}));
    table->Initialize(*cloth);
    EXPECT_EQ(*table->DataList[0].GetAddressableLoadKeyList(ResourceType::Animator),
              (KeyList{"A/pose_601000003", "A/pose_head_601000003", "A/pose_601000001", "A/pose_head_601000001"}));
}

TEST(ZoomEventRowKeys, TheTableListsEveryRowsKeysInRowOrderAndNoSprites)
{
    auto table = Build<ZoomEventData>(
        ZoomRows({ZoomRow(1, kDefault, "A/x", {"E/1"}), ZoomRow(2, kDefault, "A/y", {"E/2"})}));
    // No costume ids are needed here, since both rows have the default trigger and take the plain
    // pair.
    table->Initialize();
    EXPECT_EQ(table->GetAddressableLoadKeyList(ResourceType::Animator),
              (KeyList{"A/x", "A/x_head", "A/y", "A/y_head"}));
    EXPECT_EQ(table->GetAddressableLoadKeyList(ResourceType::Template), (KeyList{"E/1", "E/2"}));
    EXPECT_TRUE(table->GetAddressableLoadKeyList(ResourceType::Sprite).empty());
}

TEST(ZoomEventRowKeys, ActionPropertiesReadTheRow)
{
    // The row is filled by hand and never initialised: these properties must work from the fields
    // alone, without the key lists that Initialize fills.
    ZoomEventDataRow row;
    row.VeskActionAnimator = "A/wave";
    row.VeskVoice = "V/hi";
    row.Trigger = kCloth;
    row.VeskEffectEvent2 = "E/2";
    row.VeskSEEvent4 = "S/4";
    EXPECT_EQ(row.ActionAnimatorKey(), "A/wave");
    EXPECT_EQ(row.HeadActionAnimatorKey(), "A/wave_head");
    // Two accessors give the same head key and have to stay in step.
    EXPECT_EQ(row.GetVeskHeadActionAnimatorAddress(), "A/wave_head");
    EXPECT_EQ(row.VoiceName(), "V/hi");
    EXPECT_EQ(row.TriggerID(), kCloth);
    EXPECT_EQ(row.Effect2(), "E/2");
    EXPECT_EQ(row.Sound4(), "S/4");
}

// ---------------------------------------------------------------- the tap list

json DefaultsAndCloth(int defaults, int cloth)
{
    // An explicit array, because a default json value is null and would stay null if no row were
    // added.
    json rows = json::array();
    for (int i = 1; i <= defaults; ++i) {
        rows.push_back(ZoomRow(i, kDefault, "A/d" + std::to_string(i)));
    }
    for (int i = 1; i <= cloth; ++i) {
        // Costume ids start at 101, so a test can tell them from the default rows, which count
        // from 1.
        rows.push_back(ZoomRow(100 + i, kCloth, "A/c" + std::to_string(i)));
    }
    return ZoomRows(rows);
}

TEST(ZoomEventTapList, FiveDistinctDefaultRowsThenEveryCostumeRowInRowOrder)
{
    os::Random::Seed(3);
    auto table = Build<ZoomEventData>(DefaultsAndCloth(7, 2));
    table->Initialize();
    const auto ids = Ids(table->TapDataList);
    ASSERT_EQ(ids.size(), 7u);
    // The set drops repeats, so a size of 5 proves that no default row was taken twice. Which
    // five, and in what order, depends on the shuffle and is left open.
    const std::set<int32_t> defaults(ids.begin(), ids.begin() + 5);
    EXPECT_EQ(defaults.size(), 5u);
    for (int32_t id : defaults) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 7);
    }
    // Costume rows are neither shuffled nor limited: both come after the five, in table order.
    EXPECT_EQ(ids[5], 101);
    EXPECT_EQ(ids[6], 102);
}

TEST(ZoomEventTapList, FiveOrFewerDefaultRowsAreAllKept)
{
    // Five is the edge where nothing has to be left out. With 0 default rows the list holds just
    // the costume row, and the range of kept defaults below is empty.
    for (int defaults : {5, 3, 0}) {
        os::Random::Seed(9);
        auto table = Build<ZoomEventData>(DefaultsAndCloth(defaults, 1));
        table->Initialize();
        const auto ids = Ids(table->TapDataList);
        // An ASSERT, since end() - 1 and back() below need a list that is not empty.
        ASSERT_EQ(ids.size(), size_t(defaults) + 1) << defaults;
        std::set<int32_t> kept(ids.begin(), ids.end() - 1);
        EXPECT_EQ(kept.size(), size_t(defaults)) << defaults;
        EXPECT_EQ(ids.back(), 101) << defaults;
    }
}

TEST(ZoomEventTapList, TheChoiceIsDrawnAfreshFromTheSharedGenerator)
{
    std::set<std::vector<int32_t>> choices;
    // A different fixed seed for each table lets the choices vary within one run of the test while
    // the set of seeds stays the same from run to run.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        os::Random::Seed(seed);
        auto table = Build<ZoomEventData>(DefaultsAndCloth(7, 0));
        table->Initialize();
        // Whole vectors are stored, so the same five rows in another order count as another
        // choice.
        choices.insert(Ids(table->TapDataList));
    }
    // 2520 ordered choices of five from seven: twenty runs that agree mean
    // the list is not shuffled at all.
    EXPECT_GT(choices.size(), 10u);
}

TEST(ZoomEventTapList, TheTapListRowsCarryTheirKeysAndSurviveACopyOfTheTable)
{
    os::Random::Seed(1);
    auto table = Build<ZoomEventData>(DefaultsAndCloth(2, 1));
    table->Initialize({601000001});
    auto copy = engine::InstantiateAsset(*table);
    // The original goes before the copy is read. The copied tap list must own its rows and their
    // keys; anything still pointing into the first table would dangle here.
    table.reset();
    ASSERT_EQ(copy->TapDataList.size(), 3u);
    // Index 2 is the costume row, id 101, after the two default rows.
    EXPECT_EQ(*copy->TapDataList[2].GetAddressableLoadKeyList(ResourceType::Animator),
              (KeyList{"A/c1_601000001", "A/c1_head_601000001"}));
}

// ---------------------------------------------------------------- the costume adapter

TEST(MainZoomDataKeys, ACostumeRowTakesTheWornCostumesVariant)
{
    struct Case {
        const char* name;
        uint8_t trigger;
        int32_t clothId;
        std::string action, head, voice;
    };
    // The suffix needs both a costume trigger and a costume id other than 0; when either is absent
    // the plain names remain. The voice follows the same rule as the action.
    const Case cases[] = {
        {"costume row, costume worn", kCloth, 601000002, "A/pose_601000002", "A/pose_head_601000002",
         "V/pose_601000002"},
        {"costume row, no costume", kCloth, 0, "A/pose", "A/pose_head", "V/pose"},
        {"default row, costume worn", kDefault, 601000002, "A/pose", "A/pose_head", "V/pose"},
    };
    for (const auto& c : cases) {
        ZoomEventDataRow row;
        row.Trigger = c.trigger;
        row.VeskActionAnimator = "A/pose";
        row.VeskVoice = "V/pose";
        row.VeskEffectEvent1 = "E/flash";
        row.VeskEffectEvent3 = "E/petals";
        // The row was never initialised, so the action has to work out its key lists itself from
        // the row's fields and the worn costume.
        const MainZoomData action(c.clothId, row);
        EXPECT_EQ(action.ActionAnimatorKey(), c.action) << c.name;
        EXPECT_EQ(action.HeadActionAnimatorKey(), c.head) << c.name;
        EXPECT_EQ(action.VoiceName(), c.voice) << c.name;
        // Just the worn costume's pair is listed, whereas a costume row in the table lists a pair
        // for every costume.
        EXPECT_EQ(*action.GetAddressableLoadKeyList(ResourceType::Animator), (KeyList{c.action, c.head})) << c.name;
        EXPECT_EQ(*action.GetAddressableLoadKeyList(ResourceType::Template), (KeyList{"E/flash", "E/petals"}))
            << c.name;
        EXPECT_EQ(action.GetAddressableLoadKeyList(ResourceType::Sprite), nullptr) << c.name;
    }
}

TEST(MainZoomDataKeys, ACostumeRowWithoutAnActionOrVoiceNamesNoCostumeKey)
{
    // With a costume worn, an empty name must stay empty. Adding the suffix regardless would give
    // the key "_601000002", which names no action.
    ZoomEventDataRow row;
    row.Trigger = kCloth;
    const MainZoomData action(601000002, row);
    EXPECT_EQ(action.ActionAnimatorKey(), "");
    EXPECT_EQ(action.VoiceName(), "");
    // For animators the list exists but is empty; it is not null as it is for sprites.
    EXPECT_TRUE(action.GetAddressableLoadKeyList(ResourceType::Animator)->empty());
}

TEST(MainZoomDataKeys, TheActionKeepsItsRowWhenTheTableGoes)
{
    auto table = Build<ZoomEventData>(ZoomRows({ZoomRow(8, kCloth, "A/pose")}));
    // Get returns a pointer into the table, so the row is read here, before the reset. The action
    // keeps a copy, which Origin then returns.
    const MainZoomData action(601000001, *table->Get(8));
    table.reset();
    EXPECT_EQ(action.Origin().ID, 8);
    EXPECT_EQ(action.ActionAnimatorKey(), "A/pose_601000001");
    EXPECT_EQ(action.TriggerID(), kCloth);
}

// ---------------------------------------------------------------- boot rows and triggers

json BootRows(json rows)
{
    // Cells follow this order: id, action, start, end, trigger, first effect.
    return {{"columns", {"ID", "VeskActionAnimator", "StartTime", "EndTime", "Trigger", "VeskEffectEvent1"}},
            {"rows", std::move(rows)}};
}

TEST(BootEventTriggers, IdsAreGroupedByTriggerInRowOrderOncePerId)
{
    using Boot = Const::Main::BootEvent;
    // Id 3 occurs twice, under different triggers. Its first row decides, both for the grouping
    // and for Get, so the limited-time trigger ends up with no ids.
    auto table = Build<BootEventData>(BootRows({
        {3, "A/a", "", "", Boot::Trigger_Always, ""},
        {1, "A/b", "", "", Boot::Trigger_LTNS, ""},
        {2, "A/c", "", "", Boot::Trigger_Always, ""},
        {3, "A/again", "", "", Boot::Trigger_LimitedTime, ""},
    }));
    table->Initialize();
    // Checked first because the next line dereferences it: a trigger without ids gives null, not
    // an empty list.
    ASSERT_NE(table->GetIDListByTrigger(Boot::Trigger_Always), nullptr);
    EXPECT_EQ(*table->GetIDListByTrigger(Boot::Trigger_Always), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(*table->GetIDListByTrigger(Boot::Trigger_LTNS), (std::vector<int32_t>{1}));
    EXPECT_EQ(table->GetIDListByTrigger(Boot::Trigger_LimitedTime), nullptr) << "only a repeated id has it";
    EXPECT_EQ(table->GetIDListByTrigger(7), nullptr);
    EXPECT_EQ(table->Get(3)->VeskActionAnimator, "A/a");
}

TEST(BootEventRows, TimesAreReadAsUtcAndUnreadableTextGivesZero)
{
    auto table = Build<BootEventData>(BootRows({
        {1, "A/a", "2024/01/01 00:00:00", "2037/12/30 18:59:59", 0, ""},
        {2, "A/b", "2024-01-01", "", 0, ""},
    }));
    table->Initialize();
    // 19723 days of 86400 seconds make 1704067200. Read as local time at UTC+9, the same text
    // would give 1704034800, so a result that depends on the machine's time zone fails here.
    EXPECT_EQ(table->Get(1)->StartTimeUnixTime, 1704067200);
    EXPECT_EQ(table->Get(1)->EndTimeUnixTime, 2145812399);
    // Dashes without a time of day and an empty text both end as 0 instead of refusing the table.
    EXPECT_EQ(table->Get(2)->StartTimeUnixTime, 0);
    EXPECT_EQ(table->Get(2)->EndTimeUnixTime, 0);
}

TEST(BootEventRows, KeysListTheAnimatorPairAndEffectsAndNoSprites)
{
    // Row 2 has neither action nor effect and adds no key at all, not even a bare "_head".
    auto table = Build<BootEventData>(BootRows({{1, "A/wave", "", "", 0, "E/sparkle"}, {2, "", "", "", 0, ""}}));
    table->Initialize();
    EXPECT_EQ(table->GetAddressableLoadKeyList(ResourceType::Animator), (KeyList{"A/wave", "A/wave_head"}));
    EXPECT_EQ(table->GetAddressableLoadKeyList(ResourceType::Template), (KeyList{"E/sparkle"}));
    EXPECT_TRUE(table->GetAddressableLoadKeyList(ResourceType::Sprite).empty());
    EXPECT_EQ(table->Get(1)->HeadActionAnimatorKey(), "A/wave_head");
}

} // namespace
