#pragma once
// The master tables of the items that are not room items: game items (genre
// 8), constant items (9), costumes (6), pieces (11 and 16), player ranks and
// room music (10). Rows are content; the code relies only on the columns and
// the derived content keys below.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"

// The columns every item table opens with.
struct MasterItemColumns {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    uint8_t Genre = 0;
    uint8_t Category = 0;
    // For game items the effect kind (Const::GameItem::UseType).
    int32_t SubCategory = 0;
    int32_t ItemSubID = 0;
    // Message labels of the name and the description.
    std::string ItemName;
    std::string Explain1;
    // Base content address of the item's pictures and model.
    std::string Address;

    std::string GetAddress() const { return Address; }
    // Added unconditionally, also for an empty address ("_icon").
    std::string GetIconAddress() const { return Address + "_icon"; }
};

// ---------------------------------------------------------------- game items

struct GameItemDataRow : MasterItemColumns, ITrellDatabaseAddressableData {
    KeyList AddressableLoadKey_Sprite;
    int32_t ConvertNum = 0;
    // Const::GameItem::Destination: 0 the count lives in the local save, 1 in
    // the cloud player status.
    int32_t Destination = 0;
    // Holding cap.
    int32_t Max = 0;
    uint8_t GetLocation = 0;
    // Effect strength: power restored; for notes-gain items the multiplier in
    // hundredths.
    int32_t Gain = 0;

    void Initialize() override;
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    GameItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<GameItemDataRow>>& Columns();
};

class GameItemData : public KeyedMasterTable<GameItemDataRow> {
public:
    std::string_view TypeName() const override { return "GameItemData"; }

protected:
    bool CheckRows(std::string& error) const override;
};

// ---------------------------------------------------------------- constant items

struct ConstantItemDataRow : MasterItemColumns, ITrellDatabaseAddressableData {
    KeyList AddressableLoadKey_Sprite;
    int32_t ConvertNum = 0;
    uint8_t Destination = 0;
    // Holding cap.
    int16_t Limit = 0;
    uint8_t GetLocation = 0;
    std::string Param1;
    std::string Param2;
    std::string Param3;
    std::string Param4;

    void Initialize() override;
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    ConstantItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<ConstantItemDataRow>>& Columns();
};

class ConstantItemData : public KeyedMasterTable<ConstantItemDataRow> {
public:
    std::string_view TypeName() const override { return "ConstantItemData"; }

protected:
    bool CheckRows(std::string& error) const override;
};

// ---------------------------------------------------------------- costumes

struct ClothItemDataRow : MasterItemColumns, ITrellDatabaseAddressableData {
    KeyList AddressableLoadKey_Template;
    KeyList AddressableLoadKey_Sprite;
    int32_t ConvertNum = 0;
    uint8_t GetLocation = 0;
    // The value name of the room character's walk style in this costume.
    std::string Param1;
    std::string Param2;
    std::string Param3;
    std::string Param4;

    void Initialize() override;
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    ClothItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<ClothItemDataRow>>& Columns();
};

class ClothItemData : public KeyedMasterTable<ClothItemDataRow> {
public:
    std::string_view TypeName() const override { return "ClothItemData"; }
};

// ---------------------------------------------------------------- pieces

struct PieceItemDataRow : MasterItemColumns, ITrellDatabaseAddressableData {
    // Stays empty: piece pictures come with their room item.
    KeyList AddressableLoadKey_Sprite;

    void Initialize() override {}
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    PieceItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<PieceItemDataRow>>& Columns();
};

class PieceItemData : public KeyedMasterTable<PieceItemDataRow> {
public:
    std::string_view TypeName() const override { return "PieceItemData"; }
};

// ---------------------------------------------------------------- player ranks

struct PlayerLevelDataRow {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    // The rank.
    int32_t ID = 0;
    // Total heart experience at which the rank is reached.
    int64_t Exp = 0;
    // Item given on reaching the rank, and how many.
    int32_t Reward = 0;
    int32_t RewardNum = 0;
    uint8_t IconKind = 0;

    PlayerLevelDataRow Clone() const { return *this; }
    static const std::vector<master::Column<PlayerLevelDataRow>>& Columns();
};

class PlayerLevelData : public MasterTable<PlayerLevelDataRow> {
public:
    std::string_view TypeName() const override { return "PlayerLevelData"; }

protected:
    // Ranks and their experience ascend row by row.
    bool CheckRows(std::string& error) const override;
};

// ---------------------------------------------------------------- room music

struct BGMItemDataRow : ITrellDatabaseAddressableData {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    uint8_t Genre = 0;
    uint8_t Category = 0;
    int32_t SubCategory = 0;
    int32_t ItemSubID = 0;
    std::string ItemName;
    std::string Address;
    // The audio cue played as the room's music.
    std::string AudioName;
    // Music tickets (game item 801101001) that unlock it.
    int32_t ExchangeRate = 0;
    KeyList AddressableLoadKey_Sprite;

    void Initialize() override {}
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType) const override { return nullptr; }
    BGMItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<BGMItemDataRow>>& Columns();
};

class BGMItemData : public MasterTable<BGMItemDataRow> {
public:
    std::string_view TypeName() const override { return "BGMItemData"; }
    // Always empty: music is played by cue name, not preloaded.
    KeyList GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const;
};
