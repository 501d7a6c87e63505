#pragma once
// The room item table (genre 1: furniture, finishes and accessories the
// player places in the artist's rooms; their pieces, genre 11, come from the
// post-run gacha) and the small room colour table.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"
#include "master/vesk_action_row.h"

// ---------------------------------------------------------------- room items

struct RoomItemDataRow : ITrellDatabaseAddressableData, master::VeskActionRow<RoomItemDataRow> {
    // Derived by Initialize.
    KeyList AddressableLoadKey_Animator;
    // Models, icons, wall-panel displays and effects: room item icons are
    // loaded as templates.
    KeyList AddressableLoadKey_Template;
    // Stays empty.
    KeyList AddressableLoadKey_Sprite;
    // Colour ids parsed from Colors, in text order, without repeats.
    std::vector<int32_t> m_ColorList;

    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    uint8_t Genre = 0;
    // The item's taste, shown as a taste label.
    uint8_t Category = 0;
    // List category: 1 room design, 2 ceiling, 3 wall, 4 wall panel, 5 floor,
    // 6 accessory, 7 chair, 8 rug.
    int32_t SubCategory = 0;
    int32_t ItemSubID = 0;
    std::string ItemName;
    std::string Explain1;
    std::string Address;
    // Pieces per level: a newly completed item holds this many.
    int32_t ConvertNum = 0;
    // Comma-separated colour ids ("2,5").
    std::string Colors;
    uint8_t BlockW = 0;
    uint8_t BlockH = 0;
    // The artist's reaction when the placed item is tapped (0 default, 1 warp,
    // 2 hide, 3 look at the item).
    uint8_t VeskActionType = 0;
    std::string VeskActionAnimator;
    std::string VeskMessage;
    std::string VeskVoice;
    // 3D preview scale and height in hundredths.
    int16_t PreviewScale = 0;
    int16_t PreviewPositionY = 0;
    uint8_t VeskMark = 0;
    // Above 0: the item belongs to an event.
    int16_t EventID = 0;
    // Rarity; 3 and 4 are collected in pieces up to a cap.
    uint8_t Rare = 0;
    uint8_t HasMessageEvent = 0;
    std::string VeskEffectEvent1;
    std::string VeskEffectEvent2;
    std::string VeskEffectEvent3;
    std::string VeskEffectEvent4;
    std::string VeskSEEvent1;
    std::string VeskSEEvent2;
    std::string VeskSEEvent3;
    std::string VeskSEEvent4;
    // Where ownership lives: 0 the local save, 1 the cloud player data.
    int32_t Destination = 0;
    std::string Param1;
    std::string Param2;
    std::string Param3;
    std::string Param4;

    const std::vector<int32_t>& ColorList() const { return m_ColorList; }

    void Initialize() override;
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;

    // Parses Colors into m_ColorList: decimal ints, not -1, first of each.
    void CheckColor();
    bool HasColorTable() const { return !m_ColorList.empty(); }
    // The model address of a colour: -1 asks for the first listed colour (or
    // the plain address without colours); an unlisted colour gives the plain
    // address.
    std::string GetAddress(int32_t colorID) const;
    std::string GetIconAddress(int32_t colorID) const { return GetAddress(colorID) + "_icon"; }
    std::string GetDisplayAddress(int32_t colorID) const { return GetAddress(colorID) + "_Display"; }
    // A reaction to a placed item has no trigger of its own.
    static constexpr uint8_t Trigger = 0;

    RoomItemDataRow Clone() const { return *this; }
    static const std::vector<master::Column<RoomItemDataRow>>& Columns();
};

class RoomItemData : public KeyedMasterTable<RoomItemDataRow> {
public:
    // The colour id that asks for the first listed colour.
    static constexpr int32_t NONE_CHANGE = -1;

    std::string_view TypeName() const override { return "RoomItemData"; }

protected:
    // Room items are genre 1, and the piece rule needs a positive piece count.
    bool CheckRows(std::string& error) const override;
};

// ---------------------------------------------------------------- room colours

struct RoomColorDataRow {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    uint8_t Genre = 0;
    int16_t ColorID = 0;
    std::string GenreLabel;
    std::string ColorIDLabel;

    RoomColorDataRow Clone() const { return *this; }
    static const std::vector<master::Column<RoomColorDataRow>>& Columns();
};

// Loaded and offered by id; no game code reads the colour rows.
class RoomColorData : public MasterTable<RoomColorDataRow> {
public:
    std::string_view TypeName() const override { return "RoomColorData"; }
    void Initialize() {}
};
