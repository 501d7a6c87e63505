#pragma once
// The room rules: how a room item id is read (genre, taste, category digit,
// serial number), the category table that gives each category digit its
// placement rules, the cell size of item frames and accessory points, and the
// surface kinds those rules are written in.
//
// Sections:
//   1. RoomDecorationCategory and its flag set
//   2. RoomMetadata::CategoryData (one row of the category table)
//   3. RoomMetadata::ItemIDInfo (a parsed id)
//   4. RoomMetadata (the rules asset)
//
// Plain data: no scene object, no engine state. An ItemIDInfo points at a row
// of the metadata it was parsed with, so the metadata must outlive every info
// made from it (the room framework holds the one asset of a room scene).
// Read-only after loading; main thread only.
//
// Typical use:
//   auto rules = RoomMetadata::FromJson(text);           // the rules asset
//   RoomMetadata::ItemIDInfo info;
//   if (rules.metadata->TryParseItemID("101000001", info) && info.CanPlace(RoomDecorationCategory::Floor)) ...
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

// ---- 1. RoomDecorationCategory -----------------------------------------------------------

// The kind of surface an item is placed on. The member name is what the room
// record stores for a grid surface.
enum class RoomDecorationCategory {
    Floor = 0,
    WallL = 1,
    WallR = 2,
    BackWall = 3,
    Ceiling = 4,
    BaseSet = 5,
    Rug = 6,
    Table = 16
};

// A set of surface kinds: bit 1 << kind.
enum class RoomDecorationCategoryFlags : uint32_t {
    None = 0,
    Floor = 1u << 0,
    WallL = 1u << 1,
    WallR = 1u << 2,
    BackWall = 1u << 3,
    Ceiling = 1u << 4,
    BaseSet = 1u << 5,
    Rug = 1u << 6,
    Table = 1u << 16
};

constexpr RoomDecorationCategoryFlags operator|(RoomDecorationCategoryFlags a, RoomDecorationCategoryFlags b)
{
    return static_cast<RoomDecorationCategoryFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RoomDecorationCategoryFlags operator&(RoomDecorationCategoryFlags a, RoomDecorationCategoryFlags b)
{
    return static_cast<RoomDecorationCategoryFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Whether the two sets share a kind.
constexpr bool HasAny(RoomDecorationCategoryFlags a, RoomDecorationCategoryFlags b)
{
    return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}
// The one-kind set of `category`.
constexpr RoomDecorationCategoryFlags FlagsOf(RoomDecorationCategory category)
{
    return static_cast<RoomDecorationCategoryFlags>(1u << static_cast<uint32_t>(category));
}

// "Floor", "WallL", ... ("" for a value that is no member).
std::string_view RoomDecorationCategoryName(RoomDecorationCategory category);
// The kind whose member name is `name` exactly; none for any other text.
std::optional<RoomDecorationCategory> ParseRoomDecorationCategory(std::string_view name);

class RoomMetadata {
public:
    static constexpr const char* CategoryNameDesign = "Design";
    static constexpr const char* CategoryNameAccessory = "Accessory";

    // ---- 2. CategoryData ----------------------------------------------------------------
    class CategoryData {
    public:
        enum class AttributeFlags : uint32_t {
            None = 0,
            CanRotate = 1,
            CanPlaceAccessory = 2,
            DisableDelete = 4,
            FloatingOnSelect = 8,
            ShowPicture = 16
        };

        std::string m_Name;
        // The category digit of the ids this row describes.
        int m_Value = 0;
        RoomDecorationCategoryFlags m_CanPlaceCategoryFlags = RoomDecorationCategoryFlags::None;
        AttributeFlags m_AttributeFlags = AttributeFlags::None;
        // The item component a model without one gets (a template name of
        // the scene layer; empty: the plain item).
        std::string m_AutoAddTemplate;
        // The grid layer the items occupy.
        int m_PlaceLayer = 0;
        // Base local rotation of an item's root, degrees; quarter turns are
        // added about the vertical axis.
        engine::Vector3 m_DefaultAngles{};
        // Cells kept free at each edge of a grid while an item is moved.
        engine::Vector2Int m_ReducePlaceableArea{};

        bool Has(AttributeFlags flag) const
        {
            return (static_cast<uint32_t>(m_AttributeFlags) & static_cast<uint32_t>(flag)) != 0;
        }
        bool CanRotate() const { return Has(AttributeFlags::CanRotate); }
        bool CanPlaceAccessory() const { return Has(AttributeFlags::CanPlaceAccessory); }
        bool CanDelete() const { return !Has(AttributeFlags::DisableDelete); }
        bool IsFloatingOnSelect() const { return Has(AttributeFlags::FloatingOnSelect); }
        bool IsShowPicture() const { return Has(AttributeFlags::ShowPicture); }
    };

    // ---- 3. ItemIDInfo --------------------------------------------------------------------
    // A parsed id. Copied by value; the row it points at belongs to the
    // metadata that parsed it.
    struct ItemIDInfo {
        int m_ID = -1;
        int m_Genre = -1;
        const CategoryData* m_CategoryData = nullptr;
        int m_SerialNumber = -1;

        bool IsValid() const { return m_CategoryData != nullptr; }
        // The row accepts surfaces of `targetCategory` (false when invalid).
        bool CanPlace(RoomDecorationCategory targetCategory) const
        {
            return IsValid() && HasAny(m_CategoryData->m_CanPlaceCategoryFlags, FlagsOf(targetCategory));
        }
    };

    // ---- 4. RoomMetadata -------------------------------------------------------------------
    float m_GridW = 0.75f;
    float m_GridH = 0.75f;
    int m_ItemIDGenreNumberMin = 1;
    int m_ItemIDGenreNumberMax = 5;
    int m_ItemIDNumberOfDigitsGenre = 1;
    int m_ItemIDNumberOfDigitsTaste = 2;
    int m_ItemIDNumberOfDigitsCategory = 1;
    int m_ItemIDNumberOfDigitsSerial = 5;
    std::vector<CategoryData> m_CategoryDatas;

    engine::Vector2 GridSize() const { return {m_GridW, m_GridH}; }
    engine::Vector3 GridSize3D() const { return {m_GridW, 0.0f, m_GridH}; }
    int ItemIDNumberOfDigitsTotal() const
    {
        return m_ItemIDNumberOfDigitsGenre + m_ItemIDNumberOfDigitsTaste + m_ItemIDNumberOfDigitsCategory +
            m_ItemIDNumberOfDigitsSerial;
    }

    // Reads an id text. `info` starts as (id -1, genre -1, no row, serial
    // -1); fields read before a failing step keep their values. False for a
    // text of another length than ItemIDNumberOfDigitsTotal, a part that is
    // not a decimal number, a genre outside [min, max] or a category digit
    // without a row.
    bool TryParseItemID(std::string_view itemID, ItemIDInfo& info) const;
    // The decimal text of `itemID`, parsed.
    bool TryParseItemID(int itemID, ItemIDInfo& info) const { return TryParseItemID(std::to_string(itemID), info); }
    // Index of the first row whose m_Value is `value`; -1 when none.
    int FindCategoryDataIndex(int value) const;
    // The row at `index` (must be valid).
    const CategoryData& GetCategoryData(int index) const { return m_CategoryDatas.at(static_cast<size_t>(index)); }
    // The first row named `name`, or null.
    const CategoryData* FindCategoryDataByName(std::string_view name) const;

    // The rules asset as authored (JSON): the fields above by name, absent
    // ones keeping their defaults; a category row's flags as lists of member
    // names ("m_CanPlaceCategoryFlags": ["Floor", "Rug"], "m_AttributeFlags":
    // ["CanRotate"]). An unknown member name or a wrong type is an error.
    static struct RoomMetadataReadResult FromJson(std::string_view text);
};

struct RoomMetadataReadResult {
    std::optional<RoomMetadata> metadata;
    std::string error;
};
