/*
 * Converts tutorial chapters and steps between enum values and their text, and holds the one
 * shared patch-list object. Two constant tables pair each enumerator with its own spelling, and
 * compile-time checks tie row order to the enum values. ToString can then index a table directly,
 * while the parse functions scan it for an exact name. A new enumerator therefore needs a row at
 * its own position and a higher count in the header.
 */
#include "core/const.h"

#include <array>
#include <cstddef>

namespace {

using BigStep = Const::TutorialOut::BigStep;
using SmallStep = Const::TutorialOut::SmallStep;

// One row of a name table. The text is a string literal, so the pointer stays valid for the whole
// run.
template <class TEnum>
struct StepName {
    TEnum value;
    const char* name;
};

// The text of each value is its enumerator spelled by the preprocessor, so
// the saved names cannot drift from the code's names.
#define VESK_BIG_STEP(n)                                                                                               \
    StepName<BigStep> { BigStep::n, #n }
#define VESK_SMALL_STEP(n)                                                                                             \
    StepName<SmallStep> { SmallStep::n, #n }

// The size comes from the header's count: an extra row fails to compile, and a missing one leaves
// a zero-valued last entry that the order check below rejects. Renaming an enumerator also changes
// its text, so a chapter name saved earlier would no longer parse.
constexpr std::array<StepName<BigStep>, Const::TutorialOut::BIG_STEP_COUNT> kBigStepNames = {{
    VESK_BIG_STEP(FirstLaunchApp_),
    VESK_BIG_STEP(FirstRunResult_),
    VESK_BIG_STEP(FirstGacha_),
    VESK_BIG_STEP(FirstMaintoVeskRank_),
    VESK_BIG_STEP(MaintoRun_),
    VESK_BIG_STEP(ScecondGacha_),
    VESK_BIG_STEP(ScecondMaintoVeskRank_),
    VESK_BIG_STEP(MaintoCrystalShop_),
    VESK_BIG_STEP(MaintoRoom_),
    VESK_BIG_STEP(RoomtoMakeOver_),
    VESK_BIG_STEP(Main_),
    VESK_BIG_STEP(Main2_),
    VESK_BIG_STEP(UpdateGuidance_),
    VESK_BIG_STEP(FirstTutorialEnd_),
    VESK_BIG_STEP(RoomExpansionAppreciationMode_),
    VESK_BIG_STEP(RoomExpansionEditMode_),
}};

constexpr std::array<StepName<SmallStep>, Const::TutorialOut::SMALL_STEP_COUNT> kSmallStepNames = {{
    VESK_SMALL_STEP(FirstLaunchApp_Start),
    VESK_SMALL_STEP(FirstRunResult_Start),
    VESK_SMALL_STEP(FirstRunResult_AttentionHeart),
    VESK_SMALL_STEP(FirstRunResult_NoteandLifeDirectingWait),
    VESK_SMALL_STEP(FirstRunResult_AttentionNotes),
    VESK_SMALL_STEP(FirstRunResult_OK),
    VESK_SMALL_STEP(FirstGacha_Start),
    VESK_SMALL_STEP(FirstGacha_GachaDirectingWait),
    VESK_SMALL_STEP(FirstGacha_CrystalandJewalDescription),
    VESK_SMALL_STEP(FirstGacha_LightDirectingWait),
    VESK_SMALL_STEP(FirstGacha_AttentionCrystalScreenTap),
    VESK_SMALL_STEP(FirstGacha_AttentionRoomItemScreenTap),
    VESK_SMALL_STEP(FirstGacha_AttentionOneMoreGachaButtonScreenTap),
    VESK_SMALL_STEP(FirstGacha_AttentionVideoADViewButtonScreenTap),
    VESK_SMALL_STEP(FirstGacha_Next),
    VESK_SMALL_STEP(FirstMaintoVeskRank_Start),
    VESK_SMALL_STEP(FirstMaintoVeskRank_AttentionRankOneReward),
    VESK_SMALL_STEP(FirstMaintoVeskRank_ItemGift),
    VESK_SMALL_STEP(FirstMaintoVeskRank_Close),
    VESK_SMALL_STEP(MaintoRun_Start),
    VESK_SMALL_STEP(MaintoRun_HintCourseScreenTap),
    VESK_SMALL_STEP(MaintoRun_NoteGainOnePointFive),
    VESK_SMALL_STEP(MaintoRun_GO),
    VESK_SMALL_STEP(ScecondGacha_Start),
    VESK_SMALL_STEP(ScecondMaintoVeskRank_Start),
    VESK_SMALL_STEP(ScecondMaintoVeskRank_RankTwoReward),
    VESK_SMALL_STEP(ScecondMaintoVeskRank_Gift),
    VESK_SMALL_STEP(ScecondMaintoVeskRank_Close),
    VESK_SMALL_STEP(MaintoCrystalShop_Start),
    VESK_SMALL_STEP(MaintoCrystalShop_AttentionCrystalScreenTap),
    VESK_SMALL_STEP(MaintoCrystalShop_AttentionStarTwoButton),
    VESK_SMALL_STEP(MaintoCrystalShop_ModernLowTable),
    VESK_SMALL_STEP(MaintoCrystalShop_AttentionUpPreview),
    VESK_SMALL_STEP(MaintoCrystalShop_Ok),
    VESK_SMALL_STEP(MaintoCrystalShop_Close),
    VESK_SMALL_STEP(MaintoCrystalShop_Cancel),
    VESK_SMALL_STEP(MaintoRoom_Start),
    VESK_SMALL_STEP(RoomtoMakeOver_Start),
    VESK_SMALL_STEP(RoomtoMakeOver_FloorView),
    VESK_SMALL_STEP(RoomtoMakeOver_Add),
    VESK_SMALL_STEP(RoomtoMakeOver_DeskChairSofa),
    VESK_SMALL_STEP(RoomtoMakeOver_ModernLowTable),
    VESK_SMALL_STEP(RoomtoMakeOver_Place),
    VESK_SMALL_STEP(RoomtoMakeOver_AttentionRoomItemScreenTap),
    VESK_SMALL_STEP(RoomtoMakeOver_AttentionStorageScreenTap),
    VESK_SMALL_STEP(RoomtoMakeOver_OK),
    VESK_SMALL_STEP(RoomtoMakeOver_BackWholeView),
    VESK_SMALL_STEP(RoomtoMakeOver_BackRoomTop),
    VESK_SMALL_STEP(RoomtoMakeOver_AttentionClothChangeScreenTap),
    VESK_SMALL_STEP(RoomtoMakeOver_BackMain),
    VESK_SMALL_STEP(Main_StartScreenTap),
    VESK_SMALL_STEP(Main_AttentionShopIconScreenTap),
    VESK_SMALL_STEP(Main_AttentionMallIconScreenTap),
    VESK_SMALL_STEP(Main_HintBirthdayScreenTap),
    VESK_SMALL_STEP(Main_CheckAgeWait),
    VESK_SMALL_STEP(Main2_HintEndScreenTap),
    VESK_SMALL_STEP(Main2_HintGiftScreenTap),
    VESK_SMALL_STEP(Main2_GiftOneMoreGachaTicketWait),
    VESK_SMALL_STEP(Main2_AppReviewWait),
    VESK_SMALL_STEP(UpdateGuidance_CraeteDialogWait),
    VESK_SMALL_STEP(FirstTutorialEnd_End),
    VESK_SMALL_STEP(RoomExpansionAppreciationMode_StartScreenTap),
    VESK_SMALL_STEP(RoomExpansionEditMode_StartScreenTap),
    VESK_SMALL_STEP(RoomExpansionEditMode_ScreenTap),
}};

#undef VESK_BIG_STEP
#undef VESK_SMALL_STEP

// Entry i must hold the value i + 1, so a lookup by value is an index.
template <class TEnum, std::size_t N>
constexpr bool IsInValueOrder(const std::array<StepName<TEnum>, N>& table)
{
    for (std::size_t i = 0; i < N; ++i) {
        // Row 0 must hold 1, row 1 must hold 2, and so on; a swapped, repeated or skipped
        // enumerator fails at the first row that differs.
        if (static_cast<int>(table[i].value) != static_cast<int>(i) + 1) {
            return false;
        }
    }
    return true;
}
// NameOf never compares the stored value, so without these checks a misplaced row would silently
// give another step's name.
static_assert(IsInValueOrder(kBigStepNames));
static_assert(IsInValueOrder(kSmallStepNames));

template <class TEnum, std::size_t N>
const char* NameOf(const std::array<StepName<TEnum>, N>& table, TEnum value)
{
    // Values start at 1 and rows at 0: FirstGacha_ is 3 and reads row 2, while 0 becomes -1 and 17
    // becomes 16, both outside the 16 chapter rows.
    const int index = static_cast<int>(value) - 1;
    if (index < 0 || index >= static_cast<int>(N)) {
        // An empty literal instead of null lets callers build a string or view from the result
        // without a check.
        return "";
    }
    return table[static_cast<std::size_t>(index)].name;
}

template <class TEnum, std::size_t N>
std::optional<TEnum> ValueOf(const std::array<StepName<TEnum>, N>& table, std::string_view name)
{
    // Compares the whole text, so FirstGacha without its underscore matches nothing, and neither
    // does an empty name. The scan is linear, over 64 rows at most.
    for (const auto& entry : table) {
        if (name == entry.name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

} // namespace

Const::_DataPatcher& Const::DataPatcher()
{
    // Built on the first call and shared afterwards, so an edit through one reference is seen by
    // every later reader. The language makes the construction thread-safe, but edits to the lists
    // are not synchronised here.
    static _DataPatcher instance;
    return instance;
}

const char* ToString(Const::TutorialOut::BigStep step) { return NameOf(kBigStepNames, step); }

const char* ToString(Const::TutorialOut::SmallStep step) { return NameOf(kSmallStepNames, step); }

// Reverses ToString: the text of a valid chapter gives that chapter back, while the empty text of
// an out-of-range value gives nullopt.
std::optional<Const::TutorialOut::BigStep> ParseBigStep(std::string_view name) { return ValueOf(kBigStepNames, name); }

std::optional<Const::TutorialOut::SmallStep> ParseSmallStep(std::string_view name)
{
    return ValueOf(kSmallStepNames, name);
}
