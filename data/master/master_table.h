#pragma once
// The shape every master table shares, and the reader of its authored form.
//
// Sections:
//   1. Kinds of content key, and the two row interfaces
//   2. Columns: how a row's fields are named in the authored document
//   3. MasterTable<Row>: DataIndex, DataList, the id index, Get, FromJson;
//      KeyedMasterTable<Row> for tables whose rows list content keys
//
// A table is a data asset authored as JSON (docs/content-catalogue.md,
// "Master tables"):
//
//   { "DataIndex": 2,
//     "columns": ["ID", "Genre", "ItemName", "Max"],
//     "rows": [[804100001, 8, "ITEM_NAME_CRYSTAL", 99999], ...] }
//
// Columns a document does not list keep the row's defaults (0, ""); a column
// the row type does not have, a value of the wrong type or out of its range,
// or a row of the wrong length is refused with a message naming the table,
// the row and the column. Each table may add its own content rules
// (`CheckRows`), which the loader applies after reading.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/data_asset.h"

// ===========================================================================
// 1. Kinds of content key, and the two row interfaces
// ===========================================================================

// The database's constants, in a base of its own so that the rows can name
// `TrellDatabase::ResourceType` without the database's header.
class TrellDatabaseTypes {
public:
    // The three kinds of content a row lists: animation override
    // controllers, templates and pictures.
    enum class ResourceType : int {
        Animator = 0,
        Template = 1,
        Sprite = 2
    };

    // The slot of each table in the database's load flags.
    enum LoadIndex : int {
        RoomItem = 0,
        ClothItem = 1,
        Piece = 2,
        GameItem = 3,
        ConstantItem = 4,
        RoomColor = 5,
        CrystalShop = 6,
        GachaSetting = 7,
        RunCourse = 8,
        VeskEvent = 9,
        BootEvent = 10,
        ZoomEvent = 11,
        MainAdvertising = 12,
        PurchaseShop = 13,
        PlayerLevel = 14,
        BGM = 15,
        Max = 16,
    };

    static constexpr int Genre_RoomItem = 100000000;
    static constexpr int Genre_ClothItem = 600000000;
    static constexpr int Genre_GameItem = 800000000;
    static constexpr int Genre_PieceItem = 1100000000;
    static constexpr int Genre_PieceRoomDiff = 1000000000;
};

using KeyList = std::vector<std::string>;

// A row (or other record) that lists content keys to preload.
class ITrellDatabaseAddressableData {
public:
    virtual ~ITrellDatabaseAddressableData() = default;
    // Builds the key lists. Calling it twice lists every key twice.
    virtual void Initialize() = 0;
    // The keys of one kind, or null when the row lists none of that kind.
    virtual const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const = 0;
};

// A character action: what the room character plays for a row.
class IVeskActionData {
public:
    virtual ~IVeskActionData() = default;
    virtual std::string ActionAnimatorKey() const = 0;
    virtual std::string HeadActionAnimatorKey() const = 0;
    virtual std::string VoiceName() const = 0;
    virtual uint8_t TriggerID() const = 0;
    virtual std::string Effect1() const = 0;
    virtual std::string Effect2() const = 0;
    virtual std::string Effect3() const = 0;
    virtual std::string Effect4() const = 0;
    virtual std::string Sound1() const = 0;
    virtual std::string Sound2() const = 0;
    virtual std::string Sound3() const = 0;
    virtual std::string Sound4() const = 0;
};

// ===========================================================================
// 2. Columns
// ===========================================================================

namespace master {

// `VESK_COLUMN(Row, Field)`: the column named after the member it fills.
#define VESK_COLUMN(Row, name)                                                                                         \
    ::master::Column<Row> { #name, &Row::name }

// One authored column: its name and the row member it fills. The member's
// type sets the accepted range (byte 0..255, short and int their own ranges,
// long 64 bits), so an out-of-range number is refused rather than cut.
template <class Row>
struct Column {
    using Member = std::variant<uint8_t Row::*, int16_t Row::*, int32_t Row::*, int64_t Row::*, std::string Row::*,
                                std::vector<int32_t> Row::*, std::vector<uint8_t> Row::*>;
    std::string_view name;
    Member member;
};

// Reads one cell into `row`; false with `error` set when the value does not
// fit the member.
template <class Row>
bool ReadCell(const nlohmann::json& value, const typename Column<Row>::Member& member, Row& row, std::string& error);

// Reads the "columns" and "rows" of `doc` into `rows`, with messages that
// start "<table> row <n>". Rows are numbered from 1 in document order.
template <class Row>
bool ReadRows(const nlohmann::json& doc, std::string_view tableName, std::vector<Row>& rows, std::string& error);

// "<table> row <n> (ID <id>)": the start of a content-rule message; `index`
// counts from 0.
std::string RowLabel(std::string_view tableName, size_t index, int64_t id);

// Every row's keys of one kind, row by row in DataList order.
template <class Table>
KeyList GatherKeys(const Table& table, TrellDatabaseTypes::ResourceType type)
{
    KeyList keys;
    for (const auto& row : table.DataList) {
        if (const KeyList* list = row.GetAddressableLoadKeyList(type)) {
            keys.insert(keys.end(), list->begin(), list->end());
        }
    }
    return keys;
}

// Initialize() of every row in DataList order.
template <class Table>
void InitializeRows(Table& table)
{
    for (auto& row : table.DataList) {
        row.Initialize();
    }
}

} // namespace master

// ===========================================================================
// 3. MasterTable<Row>
// ===========================================================================

// The shared table shape: the asset's number among assets of one label, the
// rows in content order and the id index (the first row of an id wins).
// Copying a table copies its rows; the copy's creation step (OnCreate, which
// engine::InstantiateAsset runs) rebuilds its index over its own rows.
template <class Row>
class MasterTable : public engine::DataAsset {
public:
    using Data = Row;

    int32_t DataIndex = -1;
    std::vector<Row> DataList;
    // id -> row of DataList. Valid after the creation step.
    std::map<int32_t, const Row*> Table;

    MasterTable() = default;
    MasterTable(const MasterTable& other)
        : engine::DataAsset(other)
        , DataIndex(other.DataIndex)
        , DataList(other.DataList)
    {
    }
    MasterTable& operator=(const MasterTable& other)
    {
        if (this != &other) {
            engine::DataAsset::operator=(other);
            DataIndex = other.DataIndex;
            DataList = other.DataList;
            Table.clear();
        }
        return *this;
    }

    // Builds the id index.
    void OnCreate() override
    {
        Table.clear();
        for (const Row& row : DataList) {
            Table.emplace(row.ID, &row);
        }
    }

    // The row of an id, or null.
    const Row* Get(int32_t id) const
    {
        auto it = Table.find(id);
        return it == Table.end() ? nullptr : it->second;
    }
    Row* GetMutable(int32_t id) { return const_cast<Row*>(Get(id)); }

    // Reads the authored document (see the top of this file), then applies
    // the table's content rules.
    bool FromJson(const nlohmann::json& doc, std::string& error)
    {
        const std::string_view name = TypeName();
        if (!doc.is_object()) {
            error = std::string(name) + ": the document is not an object";
            return false;
        }
        if (auto it = doc.find("DataIndex"); it != doc.end()) {
            if (!it->is_number_integer()) {
                error = std::string(name) + ": DataIndex is not an integer";
                return false;
            }
            DataIndex = it->template get<int32_t>();
        }
        DataList.clear();
        if (!master::ReadRows<Row>(doc, name, DataList, error)) {
            return false;
        }
        return CheckRows(error);
    }

    // The table type's name, used in messages ("GameItemData").
    virtual std::string_view TypeName() const = 0;

protected:
    // Content rules of the table; false with a message naming the row.
    virtual bool CheckRows(std::string& error) const
    {
        (void)error;
        return true;
    }
};

// A table whose rows list content keys: Initialize prepares every row in
// DataList order, and the key list gathers every row's keys of one kind.
template <class Row>
class KeyedMasterTable : public MasterTable<Row> {
public:
    void Initialize() { master::InitializeRows(*this); }
    KeyList GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const
    {
        return master::GatherKeys(*this, type);
    }
};

// ---------------------------------------------------------------------------
// Template definitions
// ---------------------------------------------------------------------------

namespace master {

namespace detail {

template <class T>
bool ReadInteger(const nlohmann::json& value, T& out, std::string& error)
{
    if (!value.is_number_integer()) {
        error = "expected an integer, found " + value.dump();
        return false;
    }
    if constexpr (std::is_same_v<T, int64_t>) {
        if (value.is_number_unsigned() && value.template get<uint64_t>() > uint64_t(INT64_MAX)) {
            error = value.dump() + " is out of range";
            return false;
        }
        out = value.template get<int64_t>();
        return true;
    } else {
        const bool unsignedTooBig = value.is_number_unsigned() && value.template get<uint64_t>() > uint64_t(INT64_MAX);
        const int64_t v = unsignedTooBig ? INT64_MAX : value.template get<int64_t>();
        if (unsignedTooBig || v < int64_t(std::numeric_limits<T>::min()) ||
            v > int64_t(std::numeric_limits<T>::max())) {
            error = value.dump() + " is out of range " + std::to_string(int64_t(std::numeric_limits<T>::min())) + ".." +
                std::to_string(int64_t(std::numeric_limits<T>::max()));
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
}

} // namespace detail

template <class Row>
bool ReadCell(const nlohmann::json& value, const typename Column<Row>::Member& member, Row& row, std::string& error)
{
    return std::visit(
        [&](auto pointer) -> bool {
            using Field = std::remove_reference_t<decltype(row.*pointer)>;
            Field& field = row.*pointer;
            if constexpr (std::is_same_v<Field, std::string>) {
                if (!value.is_string()) {
                    error = "expected a text, found " + value.dump();
                    return false;
                }
                field = value.template get<std::string>();
                return true;
            } else if constexpr (std::is_integral_v<Field>) {
                return detail::ReadInteger(value, field, error);
            } else {
                if (!value.is_array()) {
                    error = "expected an array, found " + value.dump();
                    return false;
                }
                field.clear();
                for (const auto& element : value) {
                    typename Field::value_type v{};
                    if (!detail::ReadInteger(element, v, error)) {
                        return false;
                    }
                    field.push_back(v);
                }
                return true;
            }
        },
        member);
}

template <class Row>
bool ReadRows(const nlohmann::json& doc, std::string_view tableName, std::vector<Row>& rows, std::string& error)
{
    const std::string table(tableName);
    const auto columnsIt = doc.find("columns");
    const auto rowsIt = doc.find("rows");
    if (columnsIt == doc.end() || !columnsIt->is_array() || rowsIt == doc.end() || !rowsIt->is_array()) {
        error = table + ": the document needs the arrays \"columns\" and \"rows\"";
        return false;
    }
    // Resolve the named columns once.
    std::vector<const Column<Row>*> order;
    for (size_t i = 0; i < columnsIt->size(); ++i) {
        const auto& name = (*columnsIt)[i];
        const Column<Row>* found = nullptr;
        if (name.is_string()) {
            for (const auto& column : Row::Columns()) {
                if (column.name == name.template get<std::string>()) {
                    found = &column;
                    break;
                }
            }
        }
        if (!found) {
            error = table + ": column " + std::to_string(i + 1) + " " + name.dump() + " is not a column of the table";
            return false;
        }
        for (const auto* seen : order) {
            if (seen == found) {
                error = table + ": column " + name.dump() + " is listed twice";
                return false;
            }
        }
        order.push_back(found);
    }
    rows.reserve(rowsIt->size());
    for (size_t r = 0; r < rowsIt->size(); ++r) {
        const auto& cells = (*rowsIt)[r];
        const std::string where = table + " row " + std::to_string(r + 1);
        if (!cells.is_array() || cells.size() != order.size()) {
            error = where + ": expected " + std::to_string(order.size()) + " cells, found " +
                (cells.is_array() ? std::to_string(cells.size()) : cells.dump());
            return false;
        }
        Row row{};
        for (size_t c = 0; c < order.size(); ++c) {
            std::string cellError;
            if (!ReadCell<Row>(cells[c], order[c]->member, row, cellError)) {
                error = where + ", column " + std::string(order[c]->name) + ": " + cellError;
                return false;
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace master
