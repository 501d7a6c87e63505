/*
 * Names the columns of the item, rank and music tables, derives the content keys of their rows and
 * checks the rows whose values other code depends on. Game items, constant items and costumes
 * build their keys from the address in Initialize, and the key queries then hand out pointers to
 * those lists. Game and constant items share one check of cap and destination, while ranks have
 * their own check of order. Costumes, pieces and music add no row check here.
 */
#include "master/item_tables.h"

#include "core/const.h"

namespace {

using ResourceType = TrellDatabaseTypes::ResourceType;

// The ten columns shared by the row types built on MasterItemColumns. Music rows have no Explain1
// and so spell out their own list.
#define VESK_ITEM_COLUMNS(Row)                                                                                         \
    VESK_COLUMN(Row, AppVer), VESK_COLUMN(Row, DataVer), VESK_COLUMN(Row, ID), VESK_COLUMN(Row, Genre),                \
        VESK_COLUMN(Row, Category), VESK_COLUMN(Row, SubCategory), VESK_COLUMN(Row, ItemSubID),                        \
        VESK_COLUMN(Row, ItemName), VESK_COLUMN(Row, Explain1), VESK_COLUMN(Row, Address)

// The accounts clamp every count into [0, cap] and route each item by its
// destination, so a negative cap or an unknown destination cannot be held.
template <class Table>
bool CheckCapAndDestination(const Table& table, std::string& error, auto capOf, std::string_view capName)
{
    // Stops at the first bad row, so the error names one row only, and a row with both faults is
    // reported for its cap. An empty table passes.
    for (size_t i = 0; i < table.DataList.size(); ++i) {
        const auto& row = table.DataList[i];
        // The cap is read through capOf because the two tables name it differently, Max and Limit.
        // A cap of 0 is accepted; -1 is refused.
        if (capOf(row) < 0) {
            error = master::RowLabel(table.TypeName(), i, row.ID) + ": " + std::string(capName) + " " +
                std::to_string(capOf(row)) + " is below 0";
            return false;
        }
        if (row.Destination != Const::GameItem::Destination::LOCAL &&
            row.Destination != Const::GameItem::Destination::SERVER) {
            error = master::RowLabel(table.TypeName(), i, row.ID) + ": Destination " + std::to_string(row.Destination) +
                " is neither 0 (local) nor 1 (cloud)";
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- game items

void GameItemDataRow::Initialize() { AddressableLoadKey_Sprite.push_back(GetIconAddress()); }

const KeyList* GameItemDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    // Null means the row has no keys of that kind at all. The pointer goes into the row itself, so
    // it lasts no longer than the row.
    return type == ResourceType::Sprite ? &AddressableLoadKey_Sprite : nullptr;
}

const std::vector<master::Column<GameItemDataRow>>& GameItemDataRow::Columns()
{
    static const std::vector<master::Column<GameItemDataRow>> columns = {
        VESK_ITEM_COLUMNS(GameItemDataRow),        VESK_COLUMN(GameItemDataRow, ConvertNum),
        VESK_COLUMN(GameItemDataRow, Destination), VESK_COLUMN(GameItemDataRow, Max),
        VESK_COLUMN(GameItemDataRow, GetLocation), VESK_COLUMN(GameItemDataRow, Gain),
    };
    return columns;
}

bool GameItemData::CheckRows(std::string& error) const
{
    return CheckCapAndDestination(
        *this, error, [](const Data& row) { return row.Max; }, "Max");
}

// ---------------------------------------------------------------- constant items

void ConstantItemDataRow::Initialize() { AddressableLoadKey_Sprite.push_back(GetIconAddress()); }

const KeyList* ConstantItemDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    return type == ResourceType::Sprite ? &AddressableLoadKey_Sprite : nullptr;
}

const std::vector<master::Column<ConstantItemDataRow>>& ConstantItemDataRow::Columns()
{
    static const std::vector<master::Column<ConstantItemDataRow>> columns = {
        VESK_ITEM_COLUMNS(ConstantItemDataRow),        VESK_COLUMN(ConstantItemDataRow, ConvertNum),
        VESK_COLUMN(ConstantItemDataRow, Destination), VESK_COLUMN(ConstantItemDataRow, Limit),
        VESK_COLUMN(ConstantItemDataRow, GetLocation), VESK_COLUMN(ConstantItemDataRow, Param1),
        VESK_COLUMN(ConstantItemDataRow, Param2),      VESK_COLUMN(ConstantItemDataRow, Param3),
        VESK_COLUMN(ConstantItemDataRow, Param4),
    };
    return columns;
}

bool ConstantItemData::CheckRows(std::string& error) const
{
    // Limit is a 16-bit column, widened here so that both tables hand the shared check the same
    // type.
    return CheckCapAndDestination(
        *this, error, [](const Data& row) { return int32_t(row.Limit); }, "Limit");
}

// ---------------------------------------------------------------- costumes

void ClothItemDataRow::Initialize()
{
    // A costume without an address has no model to load, so no Template key is added. The icon key
    // below is still added, as "_icon", so such a row ends with one Sprite key and an empty
    // Template list.
    if (!Address.empty()) {
        AddressableLoadKey_Template.push_back(Address);
    }
    AddressableLoadKey_Sprite.push_back(GetIconAddress());
}

const KeyList* ClothItemDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    // Costumes are the one item kind here with two lists, the model under Template and the icon
    // under Sprite.
    switch (type) {
    case ResourceType::Sprite: return &AddressableLoadKey_Sprite;
    case ResourceType::Template: return &AddressableLoadKey_Template;
    default: return nullptr;
    }
}

const std::vector<master::Column<ClothItemDataRow>>& ClothItemDataRow::Columns()
{
    static const std::vector<master::Column<ClothItemDataRow>> columns = {
        VESK_ITEM_COLUMNS(ClothItemDataRow),        VESK_COLUMN(ClothItemDataRow, ConvertNum),
        VESK_COLUMN(ClothItemDataRow, GetLocation), VESK_COLUMN(ClothItemDataRow, Param1),
        VESK_COLUMN(ClothItemDataRow, Param2),      VESK_COLUMN(ClothItemDataRow, Param3),
        VESK_COLUMN(ClothItemDataRow, Param4),
    };
    return columns;
}

// ---------------------------------------------------------------- pieces

const KeyList* PieceItemDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    // Gives a pointer to an empty list for Sprite, not null, so a caller must handle a list
    // without entries as well as a missing one.
    return type == ResourceType::Sprite ? &AddressableLoadKey_Sprite : nullptr;
}

const std::vector<master::Column<PieceItemDataRow>>& PieceItemDataRow::Columns()
{
    // Pieces have no columns beyond the shared ones, not even a cap or a destination.
    static const std::vector<master::Column<PieceItemDataRow>> columns = {VESK_ITEM_COLUMNS(PieceItemDataRow)};
    return columns;
}

// ---------------------------------------------------------------- player ranks

const std::vector<master::Column<PlayerLevelDataRow>>& PlayerLevelDataRow::Columns()
{
    static const std::vector<master::Column<PlayerLevelDataRow>> columns = {
        VESK_COLUMN(PlayerLevelDataRow, AppVer),   VESK_COLUMN(PlayerLevelDataRow, DataVer),
        VESK_COLUMN(PlayerLevelDataRow, ID),       VESK_COLUMN(PlayerLevelDataRow, Exp),
        VESK_COLUMN(PlayerLevelDataRow, Reward),   VESK_COLUMN(PlayerLevelDataRow, RewardNum),
        VESK_COLUMN(PlayerLevelDataRow, IconKind),
    };
    return columns;
}

bool PlayerLevelData::CheckRows(std::string& error) const
{
    // The rank lookups walk the rows in order and stop at the first row above
    // the amount, so ranks and experience must both rise.
    for (size_t i = 1; i < DataList.size(); ++i) {
        // Starting at the second row keeps this index in range, and lets a table with no rows or a
        // single row pass. The first row's own rank and experience are not checked.
        const auto& before = DataList[i - 1];
        const auto& row = DataList[i];
        // Equal values are refused too. With rank 1 at 0, rank 2 at 100 and rank 3 at 100, the
        // third row fails because 100 <= 100, since two ranks reached at the same amount could not
        // be told apart by experience. Gaps between ranks are allowed.
        if (row.ID <= before.ID || row.Exp <= before.Exp) {
            error = master::RowLabel(TypeName(), i, row.ID) + ": ranks and experience must rise row by row (rank " +
                std::to_string(before.ID) + " at " + std::to_string(before.Exp) + " comes before rank " +
                std::to_string(row.ID) + " at " + std::to_string(row.Exp) + ")";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- room music

const std::vector<master::Column<BGMItemDataRow>>& BGMItemDataRow::Columns()
{
    static const std::vector<master::Column<BGMItemDataRow>> columns = {
        VESK_COLUMN(BGMItemDataRow, AppVer),       VESK_COLUMN(BGMItemDataRow, DataVer),
        VESK_COLUMN(BGMItemDataRow, ID),           VESK_COLUMN(BGMItemDataRow, Genre),
        VESK_COLUMN(BGMItemDataRow, Category),     VESK_COLUMN(BGMItemDataRow, SubCategory),
        VESK_COLUMN(BGMItemDataRow, ItemSubID),    VESK_COLUMN(BGMItemDataRow, ItemName),
        VESK_COLUMN(BGMItemDataRow, Address),      VESK_COLUMN(BGMItemDataRow, AudioName),
        VESK_COLUMN(BGMItemDataRow, ExchangeRate),
    };
    return columns;
}

// Answers for the whole table without visiting the rows, whose own query returns null for each
// kind.
KeyList BGMItemData::GetAddressableLoadKeyList(ResourceType) const { return {}; }
