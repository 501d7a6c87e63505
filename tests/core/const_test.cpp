/*
 * Checks the item ids and tutorial names that item grants and saved games depend on. Ids are taken
 * apart by division and the digits compared with the named genres and use types. The tutorial
 * enumerations are walked by number from 1 to their counts, turned into text by ToString and read
 * back by the parsers. The walks need values without gaps, so a step added to an enumeration needs
 * its count raised as well. No test changes shared state, so they can run in any order.
 */
#include "core/const.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using BigStep = Const::TutorialOut::BigStep;
using SmallStep = Const::TutorialOut::SmallStep;

// ---------------------------------------------------------------------------
// Item id scheme
// ---------------------------------------------------------------------------

struct GenreCase {
    const char* what;
    int id;
    // The expected quotient, given as the named constant.
    int genre;
};

// A piece has the id of its whole item plus this offset. With 100,000,000 ids to a genre, the
// first room item has quotient 1 and its piece, 1,100,000,000, has 11. The highest sum used here,
// 1,199,999,999, still fits a 32-bit int.
constexpr int kPieceOffset = 1000000000;

// The rows at both ends of a range catch a divisor or limit that is off by one: 1,099,999,999
// still has quotient 10, and the next id is the first piece.
const GenreCase kGenreCases[] = {
    {"first room item", 100000000, Const::Genre::ROOM_ITEM},
    {"last room item", 199999999, Const::Genre::ROOM_ITEM},
    {"piece of the first room item", 100000000 + kPieceOffset, Const::Genre::ROOM_ITEM_PIECE},
    {"piece of the last room item", 199999999 + kPieceOffset, Const::Genre::ROOM_ITEM_PIECE},
    {"highest id below the pieces", 1099999999, Const::Genre::BGM_ITEM},
    {"crystal", Const::GameItem::CRYSTAL_ITEM_ID, Const::Genre::GAME_ITEM},
    {"default music", Const::BGM::DEFAULT_BGM_ID, Const::Genre::BGM_ITEM},
    {"default costume", Const::Cloth::DEFAULT_CLOTH_ID, Const::Genre::CLOTH},
    {"birthday costume", Const::Cloth::BLACKQUESSABIRTHDAY_CLOTH_ID, Const::Genre::CLOTH},
    {"room expansion", Const::ConstantItem::ROOM_EXPANSION_ID, Const::Genre::CONSTANT_ITEM},
    {"tutorial gift", Const::TutorialOut::MAIN_GIFT_ITEM_ID, Const::Genre::GAME_ITEM},
};

TEST(ConstGenre, IdDividedByDigitGivesTheGenre)
{
    for (const auto& c : kGenreCases) {
        EXPECT_EQ(Const::Genre::GetGenre(c.id), c.genre) << c.what << " (" << c.id << ")";
    }
}

TEST(ConstGenre, ZeroAndNegativeIdsBelongToNoGenreInUse)
{
    const std::set<int> inUse = {Const::Genre::ROOM_ITEM,     Const::Genre::CLOTH,    Const::Genre::GAME_ITEM,
                                 Const::Genre::CONSTANT_ITEM, Const::Genre::BGM_ITEM, Const::Genre::ROOM_ITEM_PIECE,
                                 Const::Genre::CLOTH_PIECE};
    // Integer division cuts towards zero, so -1 lands on 0 and not on -1, and -100,000,000 gives
    // -1. The lowest int is written as a subtraction because 2147483648 on its own does not fit an
    // int.
    for (const int id : {0, -1, -100000000, -Const::GameItem::CRYSTAL_ITEM_ID, -2147483647 - 1}) {
        EXPECT_FALSE(inUse.contains(Const::Genre::GetGenre(id))) << id;
    }
}

// The game reads use types from master rows, but the well-known ids are
// written with the use type in digits 4-6 (8 01 002 001); a slip in one of
// them would point a grant at the wrong item.
TEST(ConstGameItem, WellKnownIdsCarryTheirUseType)
{
    struct Case {
        const char* what;
        int id;
        // The value expected in the middle three digits of the id.
        int useType;
    };
    const Case cases[] = {
        {"power recovery 1", Const::GameItem::POWER_RECOVERY_1_ITEM_ID, Const::GameItem::UseType::POWER_RECOVERY},
        {"notes gain 1.2", Const::GameItem::NOTES_GAIN_1_2_ITEM_ID, Const::GameItem::UseType::NOTES_GAIN},
        {"barrier 1", Const::GameItem::BARRIER_1_ITEM_ID, Const::GameItem::UseType::BARRIER},
        {"power recovery 5", Const::GameItem::POWER_RECOVERY_5_ITEM_ID, Const::GameItem::UseType::POWER_RECOVERY},
        {"notes gain 1.5", Const::GameItem::NOTES_GAIN_1_5_ITEM_ID, Const::GameItem::UseType::NOTES_GAIN},
        {"one-more gacha", Const::GameItem::ONEMORE_GACHA_ITEM_ID, Const::GameItem::UseType::ONEMORE_GACHA},
        {"power recovery 12", Const::GameItem::POWER_RECOVERY_12_ITEM_ID, Const::GameItem::UseType::POWER_RECOVERY},
        {"notes gain 2.0", Const::GameItem::NOTES_GAIN_2_0_ITEM_ID, Const::GameItem::UseType::NOTES_GAIN},
        {"barrier 3", Const::GameItem::BARRIER_3_ITEM_ID, Const::GameItem::UseType::BARRIER},
        {"continue", Const::GameItem::CONTINUE_ITEM_ID, Const::GameItem::UseType::CONTINUE},
        {"crystal", Const::GameItem::CRYSTAL_ITEM_ID, Const::GameItem::UseType::CRYSTAL},
        {"music item", Const::GameItem::BGM_ITEM_ID, Const::GameItem::UseType::BGM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Const::Genre::GetGenre(c.id), Const::Genre::GAME_ITEM) << c.what;
        // Dividing drops the running number and the remainder drops the genre and the digits after
        // it: 801002001 / 1000 = 801002, and 801002 % 1000 = 2.
        EXPECT_EQ((c.id / 1000) % 1000, c.useType) << c.what;
    }
    // Two names for one item: changing either id alone would make the tutorial hand out something
    // else.
    EXPECT_EQ(Const::TutorialOut::MAIN_GIFT_ITEM_ID, Const::GameItem::ONEMORE_GACHA_ITEM_ID);
}

// ---------------------------------------------------------------------------
// Run-time patch lists
// ---------------------------------------------------------------------------

TEST(ConstDataPatcher, IsOneInstanceWithThreeEmptyLists)
{
    Const::_DataPatcher& patcher = Const::DataPatcher();
    // Equal addresses show that each call answers the same object and not a fresh copy, so an
    // entry added through one call is seen through the next.
    EXPECT_EQ(&patcher, &Const::DataPatcher());
    // The instance lasts for the whole process and can be written to, so a test that fills a list
    // has to empty it again for this one to pass.
    EXPECT_TRUE(patcher.SHOP_IGNORE_ID.empty());
    EXPECT_TRUE(patcher.CLOTH_LOCATION_DEFAULT_TO_SHOP.empty());
    EXPECT_TRUE(patcher.CLOTH_LOCATION_SHOP_TO_DEFAULT.empty());
}

// ---------------------------------------------------------------------------
// Tutorial chapter and step names (part of the save format)
// ---------------------------------------------------------------------------

TEST(ConstTutorialNames, EveryChapterNameReadsBackToItsValue)
{
    std::set<std::string> seen;
    // Starts at 1, because 0 is no chapter and has no name.
    for (int v = 1; v <= Const::TutorialOut::BIG_STEP_COUNT; ++v) {
        const auto step = static_cast<BigStep>(v);
        const std::string name = ToString(step);
        EXPECT_FALSE(name.empty()) << v;
        // The closing underscore keeps chapters apart when steps are found by prefix. Without it,
        // Main would also begin the steps of Main2_ and MaintoRun_.
        EXPECT_EQ(name.back(), '_') << name;
        // The parser answers an optional, and an empty one never equals a value, so a name that is
        // not recognised fails here too.
        EXPECT_EQ(ParseBigStep(name), step) << name;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    }
}

TEST(ConstTutorialNames, EveryStepNameReadsBackToItsValue)
{
    std::set<std::string> seen;
    for (int v = 1; v <= Const::TutorialOut::SMALL_STEP_COUNT; ++v) {
        const auto step = static_cast<SmallStep>(v);
        const std::string name = ToString(step);
        EXPECT_FALSE(name.empty()) << v;
        // The full name has to lead back to the same number, so two steps cannot share a spelling
        // or swap places in one direction only.
        EXPECT_EQ(ParseSmallStep(name), step) << name;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    }
}

TEST(ConstTutorialNames, NamesAreTheSavedSpellings)
{
    struct BigCase {
        BigStep step;
        const char* name;
    };
    // Odd spellings such as ScecondGacha_ are part of the saved text and must stay: a corrected
    // name would not match what existing saves hold.
    const BigCase bigCases[] = {
        {BigStep::FirstLaunchApp_, "FirstLaunchApp_"},
        {BigStep::ScecondGacha_, "ScecondGacha_"},
        {BigStep::Main_, "Main_"},
        {BigStep::Main2_, "Main2_"},
        {BigStep::RoomExpansionEditMode_, "RoomExpansionEditMode_"},
    };
    for (const auto& c : bigCases) {
        EXPECT_STREQ(ToString(c.step), c.name);
        // A name that does not parse becomes 0, which is no chapter's value, so it fails as a
        // plain number comparison.
        EXPECT_EQ(static_cast<int>(ParseBigStep(c.name).value_or(BigStep{})), static_cast<int>(c.step));
    }

    // Holds plain numbers where the chapter table has enumerators, so it pins the numbering too: a
    // step inserted in the middle shifts the later ones and fails here.
    struct SmallCase {
        int value;
        const char* name;
    };
    const SmallCase smallCases[] = {
        {1, "FirstLaunchApp_Start"},
        {9, "FirstGacha_CrystalandJewalDescription"},
        {20, "MaintoRun_Start"},
        {37, "MaintoRoom_Start"},
        {60, "UpdateGuidance_CraeteDialogWait"},
        {64, "RoomExpansionEditMode_ScreenTap"},
    };
    for (const auto& c : smallCases) {
        EXPECT_STREQ(ToString(static_cast<SmallStep>(c.value)), c.name) << c.value;
    }
}

// The tutorial runner picks a chapter's steps by name prefix, so every step
// must start with its chapter's name, and the steps run chapter by chapter.
TEST(ConstTutorialNames, StepsAreGroupedUnderTheirChaptersInOrder)
{
    int lastChapter = 0;
    std::set<int> chaptersWithSteps;
    for (int v = 1; v <= Const::TutorialOut::SMALL_STEP_COUNT; ++v) {
        const std::string_view step = ToString(static_cast<SmallStep>(v));
        int chapter = 0;
        // The longest matching name wins, so the result does not depend on the order in which
        // chapters are tried. MaintoRun_Start is not taken by Main_, because its fifth character
        // is t and not an underscore.
        std::size_t longest = 0;
        for (int b = 1; b <= Const::TutorialOut::BIG_STEP_COUNT; ++b) {
            const std::string_view prefix = ToString(static_cast<BigStep>(b));
            if (step.starts_with(prefix) && prefix.size() > longest) {
                chapter = b;
                longest = prefix.size();
            }
        }
        // Stops the test, as the checks below mean nothing without a chapter.
        ASSERT_NE(chapter, 0) << step << " names no chapter";
        // Equal is fine, since the steps of one chapter follow each other. A smaller number means
        // that a chapter was left and entered again.
        EXPECT_GE(chapter, lastChapter) << step << " is out of chapter order";
        EXPECT_GT(step.size(), longest) << step << " has no step part";
        lastChapter = chapter;
        chaptersWithSteps.insert(chapter);
    }
    // The set counts each chapter once, so reaching the full count means that no chapter is
    // without steps.
    EXPECT_EQ(static_cast<int>(chaptersWithSteps.size()), Const::TutorialOut::BIG_STEP_COUNT);
}

TEST(ConstTutorialNames, UnknownNamesParseToNothing)
{
    // Parsing takes the exact name only: a missing underscore, other case, a space at either end
    // or a whole step name is refused, not trimmed or cut to fit.
    for (const char* name : {"", "FirstLaunchApp", "firstlaunchapp_", "FirstLaunchApp_ ", " Main_", "Main_Start",
                             "FirstLaunchApp_Start"}) {
        EXPECT_FALSE(ParseBigStep(name).has_value()) << '"' << name << '"';
    }
    // A chapter name alone is no step, and a known chapter with an unknown ending is refused as
    // well.
    for (const char* name : {"", "FirstLaunchApp_", "FirstLaunchApp_start", "MaintoRun_Go", "Main_StartScreenTap "}) {
        EXPECT_FALSE(ParseSmallStep(name).has_value()) << '"' << name << '"';
    }
}

TEST(ConstTutorialNames, ValuesOutsideTheEnumerationHaveNoName)
{
    // The values just outside both ends. The answer is an empty string and not a null pointer,
    // which EXPECT_STREQ would tell apart.
    for (const int v : {0, -1, Const::TutorialOut::BIG_STEP_COUNT + 1}) {
        EXPECT_STREQ(ToString(static_cast<BigStep>(v)), "") << v;
    }
    for (const int v : {0, -1, Const::TutorialOut::SMALL_STEP_COUNT + 1}) {
        EXPECT_STREQ(ToString(static_cast<SmallStep>(v)), "") << v;
    }
}

} // namespace
