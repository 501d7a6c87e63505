#pragma once
// A small rule table and item makers for the room model's tests. The ids
// read with the default digit counts: genre 1, taste 00, the category digit,
// a serial.
//
//   digit 0 "Furniture"  Floor, layer 0, turns
//   digit 1 "Rug"        Floor, layer 1
//   digit 5 "Accessory"  Table (accessory points)
//   digit 6 "Design"     BaseSet
//   digit 7 "Table"      Floor, layer 0, carries accessories
#include <memory>
#include <string>
#include <vector>

#include "room/room_decoration_target_accessory.h"
#include "room/room_item.h"
#include "room/room_metadata.h"

namespace roomtest {

using Attr = RoomMetadata::CategoryData::AttributeFlags;
using Flags = RoomDecorationCategoryFlags;

constexpr int kFurniture = 100000001;
constexpr int kFurniture2 = 100000002;
constexpr int kRug = 100100001;
constexpr int kAccessory = 100500001;
constexpr int kAccessory2 = 100500002;
constexpr int kDesign = 100600001;
constexpr int kTable = 100700001;

inline RoomMetadata::CategoryData Row(std::string name, int value, Flags surfaces, uint32_t attributes, int layer,
                                      engine::Vector3 angles = {})
{
    RoomMetadata::CategoryData row;
    row.m_Name = std::move(name);
    row.m_Value = value;
    row.m_CanPlaceCategoryFlags = surfaces;
    row.m_AttributeFlags = static_cast<Attr>(attributes);
    row.m_PlaceLayer = layer;
    row.m_DefaultAngles = angles;
    return row;
}

inline RoomMetadata Rules()
{
    RoomMetadata rules;
    rules.m_CategoryDatas = {
        Row("Furniture", 0, Flags::Floor, static_cast<uint32_t>(Attr::CanRotate), 0),
        Row("Rug", 1, Flags::Floor | Flags::Rug, 0, 1),
        Row("Accessory", 5, Flags::Table, static_cast<uint32_t>(Attr::CanRotate), 0),
        Row("Design", 6, Flags::BaseSet, 0, 0),
        Row("Table", 7, Flags::Floor,
            static_cast<uint32_t>(Attr::CanRotate) | static_cast<uint32_t>(Attr::CanPlaceAccessory), 0),
    };
    return rules;
}

inline RoomMetadata::ItemIDInfo Info(const RoomMetadata& rules, int id)
{
    RoomMetadata::ItemIDInfo info;
    rules.TryParseItemID(id, info);
    return info;
}

// An initialised item of `id`; a grid item's footprint is set afterwards
// (no master table here).
template <class Item>
std::unique_ptr<Item> Make(const RoomMetadata& rules, int id)
{
    auto item = std::make_unique<Item>();
    item->Initialize(Info(rules, id), std::to_string(id) + "(Clone)");
    return item;
}

inline std::unique_ptr<Trell::RoomItemGritized> Furniture(const RoomMetadata& rules, int id, engine::Vector2Int size)
{
    auto item = Make<Trell::RoomItemGritized>(rules, id);
    item->m_Size = size;
    return item;
}

// A table whose model has the given children (points are those named
// "item_..."). The children carry no collider.
inline std::unique_ptr<Trell::RoomItemGritized> Table(const RoomMetadata& rules, int id,
                                                      const std::vector<std::string>& children,
                                                      engine::Vector2Int size = {1, 1})
{
    auto item = std::make_unique<Trell::RoomItemGritized>();
    RoomDecorationTargetAccessory& surface = item->AddAccessorySurface();
    for (const std::string& name : children) {
        surface.m_ModelChildren.push_back({name, {}, {}});
    }
    item->Initialize(Info(rules, id), std::to_string(id));
    item->m_Size = size;
    return item;
}

} // namespace roomtest
