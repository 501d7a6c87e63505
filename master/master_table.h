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
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/catalogue/plain_json_reader.h"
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

// Reads the rows straight from the document's text, with no parsed document
// in between, when the text has the plain shape: an object whose "columns"
// come before its "rows", each of its keys once, every cell of its column's
// type and in range. Answers false for anything else (malformed text
// included), leaving `rows` and `dataIndex` unspecified: the caller then reads
// the parsed document with ReadRows, which accepts or refuses the same
// documents and words the message.
template <class Row>
bool StreamRows(std::string_view text, std::vector<Row>& rows, std::optional<int32_t>& dataIndex);

// "<table> row <n> (ID <id>)": the start of a content-rule message; `index`
// counts from 0.
std::string RowLabel(std::string_view tableName, size_t index, int64_t id);

// Every row's keys of one kind, row by row in DataList order.
template <class Table>
KeyList GatherKeys(const Table& table, TrellDatabaseTypes::ResourceType type)
{
    size_t count = 0;
    for (const auto& row : table.DataList) {
        if (const KeyList* list = row.GetAddressableLoadKeyList(type)) {
            count += list->size();
        }
    }
    KeyList keys;
    keys.reserve(count);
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
// engine::InstantiateAsset runs) rebuilds its index over its own rows. A
// table moved from (a loaded asset nobody else holds) gives its rows away;
// the new table's creation step builds its index likewise.
template <class Row>
class MasterTable : public engine::DataAsset {
public:
    using Data = Row;
    // (id, row of DataList) sorted by id, one entry an id.
    using Index = std::vector<std::pair<int32_t, const Row*>>;

    int32_t DataIndex = -1;
    std::vector<Row> DataList;
    // Valid after the creation step.
    Index Table;

    MasterTable() = default;
    MasterTable(const MasterTable& other)
        : engine::DataAsset(other)
        , DataIndex(other.DataIndex)
        , DataList(other.DataList)
    {
    }
    MasterTable(MasterTable&& other) noexcept
        : engine::DataAsset(other)
        , DataIndex(other.DataIndex)
        , DataList(std::move(other.DataList))
    {
        other.Table.clear();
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
        Table.reserve(DataList.size());
        bool sorted = true;
        for (const Row& row : DataList) {
            sorted = sorted && (Table.empty() || Table.back().first < row.ID);
            Table.emplace_back(row.ID, &row);
        }
        if (!sorted) {
            // Stable, so that the first row of an id stays first.
            std::stable_sort(Table.begin(), Table.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            Table.erase(std::unique(Table.begin(), Table.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        Table.end());
        }
    }

    // The row of an id, or null. Recent answers are kept in a small table in
    // front of the binary search (a floor's read and each item's set-up ask
    // for the same few dozen ids over and over): a slot holds an id with its
    // place in the index and is checked against the index before use, so a
    // stale or overwritten slot only costs the search.
    const Row* Get(int32_t id) const
    {
        std::atomic<uint64_t>& slot = m_Recent[RecentSlot(id)];
        const uint64_t kept = slot.load(std::memory_order_relaxed);
        if (kept != 0 && static_cast<int32_t>(static_cast<uint32_t>(kept >> 32)) == id) {
            const size_t at = static_cast<size_t>(static_cast<uint32_t>(kept)) - 1;
            if (at < Table.size() && Table[at].first == id) {
                return Table[at].second;
            }
        }
        auto it = std::lower_bound(Table.begin(), Table.end(), id,
                                   [](const auto& entry, int32_t key) { return entry.first < key; });
        if (it == Table.end() || it->first != id) {
            return nullptr;
        }
        const auto at = static_cast<uint64_t>(it - Table.begin());
        if (at < std::numeric_limits<uint32_t>::max()) {
            slot.store((static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | (at + 1), std::memory_order_relaxed);
        }
        return it->second;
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

    // The same read from the document's text without parsing it into a
    // document first. Empty when the text is not of the plain shape
    // (master::StreamRows): the caller parses it and calls FromJson, which
    // gives the same table or the same refusal.
    std::optional<bool> FromJsonText(std::string_view text, std::string& error)
    {
        std::optional<int32_t> index;
        DataList.clear();
        if (!master::StreamRows<Row>(text, DataList, index)) {
            DataList.clear();
            return std::nullopt;
        }
        if (index) {
            DataIndex = *index;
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

private:
    static constexpr int kRecentBits = 8;
    // Ids spread over the slots by Fibonacci hashing: consecutive ids (a
    // category's rows) land in different slots.
    static size_t RecentSlot(int32_t id)
    {
        return static_cast<size_t>((static_cast<uint32_t>(id) * 2654435761u) >> (32 - kRecentBits));
    }
    // (id << 32) | (place in Table + 1), 0 when empty. Never copied: a copy
    // starts empty. Relaxed atomics, each slot read and written whole, so
    // that lookups from two threads at once stay as safe as the search.
    mutable std::array<std::atomic<uint64_t>, size_t{1} << kRecentBits> m_Recent{};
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

namespace detail {

// The handler of nlohmann's event parser for StreamRows. Depth 1 is the
// document's object, 2 the "columns" or "rows" array, 3 a row, 4 a cell's
// list. Every handler answers false to stop at the first thing the plain
// shape does not allow.
template <class Row>
class RowStream {
public:
    using Json = nlohmann::json;

    RowStream(std::vector<Row>& rows, std::optional<int32_t>& dataIndex)
        : m_rows(rows)
        , m_dataIndex(dataIndex)
    {
    }

    bool Complete() const { return m_finished && m_seen[kColumns] && m_seen[kRows]; }

    bool null() { return Skipped(); }
    bool boolean(bool) { return Skipped(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Skipped(); }
    bool binary(Json::binary_t&) { return false; }
    bool number_integer(Json::number_integer_t value) { return Integer(value); }
    bool number_unsigned(Json::number_unsigned_t value)
    {
        return Skipped() || (value <= uint64_t(INT64_MAX) && Integer(int64_t(value)));
    }
    bool string(Json::string_t& text)
    {
        if (Skipped()) {
            return true;
        }
        if (m_depth == 2 && m_key == kColumns) {
            return AddColumn(text);
        }
        if (m_depth != 3 || m_key != kRows || m_cell >= m_order.size()) {
            return false;
        }
        const auto* member = std::get_if<std::string Row::*>(&m_order[m_cell++]->member);
        if (!member) {
            return false;
        }
        m_rows.back().*(*member) = std::move(text);
        return true;
    }
    bool key(Json::string_t& name)
    {
        if (m_skip > 0) {
            return true;
        }
        if (m_depth != 1) {
            return false;
        }
        m_key = name == "DataIndex" ? kDataIndex : name == "columns" ? kColumns : name == "rows" ? kRows : kOther;
        if (m_key != kOther) {
            if (m_seen[m_key] || (m_key == kRows && !m_seen[kColumns])) {
                return false;
            }
            m_seen[m_key] = true;
        }
        return true;
    }
    bool start_object(std::size_t)
    {
        if (m_skip > 0 || (m_depth == 1 && m_key == kOther)) {
            ++m_skip;
            return true;
        }
        if (m_depth != 0) {
            return false;
        }
        m_depth = 1;
        return true;
    }
    bool end_object()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        m_depth = 0;
        m_finished = true;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (m_skip > 0 || (m_depth == 1 && m_key == kOther)) {
            ++m_skip;
            return true;
        }
        switch (m_depth) {
        case 1:
            if (m_key != kColumns && m_key != kRows) {
                return false;
            }
            m_depth = 2;
            return true;
        case 2:
            if (m_key != kRows) {
                return false;
            }
            m_rows.emplace_back();
            m_cell = 0;
            m_depth = 3;
            return true;
        case 3:
            if (m_cell >= m_order.size()) {
                return false;
            }
            m_list = &m_order[m_cell]->member;
            if (const auto* ints = std::get_if<std::vector<int32_t> Row::*>(m_list)) {
                (m_rows.back().**ints).clear();
            } else if (const auto* bytes = std::get_if<std::vector<uint8_t> Row::*>(m_list)) {
                (m_rows.back().**bytes).clear();
            } else {
                return false;
            }
            m_depth = 4;
            return true;
        default: return false;
        }
    }
    bool end_array()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        switch (m_depth) {
        case 2: m_depth = 1; return true;
        case 3: m_depth = 2; return m_cell == m_order.size();
        case 4:
            ++m_cell;
            m_depth = 3;
            return true;
        default: return false;
        }
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum Key : int {
        kDataIndex = 0,
        kColumns = 1,
        kRows = 2,
        kOther = 3
    };

    // A value of a key the table does not read is passed over; anything
    // else not handled above stops the stream.
    bool Skipped() const { return m_skip > 0 || (m_depth == 1 && m_key == kOther); }

    template <class T>
    static bool Fits(int64_t value)
    {
        return value >= int64_t(std::numeric_limits<T>::min()) && value <= int64_t(std::numeric_limits<T>::max());
    }

    bool Integer(int64_t value)
    {
        if (Skipped()) {
            return true;
        }
        if (m_depth == 1 && m_key == kDataIndex) {
            if (!Fits<int32_t>(value)) {
                return false;
            }
            m_dataIndex = int32_t(value);
            return true;
        }
        if (m_depth < 3 || m_key != kRows) {
            return false;
        }
        Row& row = m_rows.back();
        if (m_depth == 4) {
            if (const auto* ints = std::get_if<std::vector<int32_t> Row::*>(m_list)) {
                if (!Fits<int32_t>(value)) {
                    return false;
                }
                (row.**ints).push_back(int32_t(value));
                return true;
            }
            const auto* bytes = std::get_if<std::vector<uint8_t> Row::*>(m_list);
            if (!bytes || !Fits<uint8_t>(value)) {
                return false;
            }
            (row.**bytes).push_back(uint8_t(value));
            return true;
        }
        if (m_cell >= m_order.size()) {
            return false;
        }
        return std::visit(
            [&](auto pointer) -> bool {
                using Field = std::remove_reference_t<decltype(row.*pointer)>;
                if constexpr (std::is_integral_v<Field>) {
                    if (!Fits<Field>(value)) {
                        return false;
                    }
                    row.*pointer = static_cast<Field>(value);
                    ++m_cell;
                    return true;
                } else {
                    return false;
                }
            },
            m_order[m_cell]->member);
    }

    bool AddColumn(const std::string& name)
    {
        for (const auto& column : Row::Columns()) {
            // Length and first letter first: many names share a length.
            if (column.name.size() == name.size() && !name.empty() && column.name.front() == name.front() &&
                column.name == name) {
                if (std::find(m_order.begin(), m_order.end(), &column) != m_order.end()) {
                    return false;
                }
                m_order.push_back(&column);
                return true;
            }
        }
        return false;
    }

    std::vector<Row>& m_rows;
    std::optional<int32_t>& m_dataIndex;
    std::vector<const Column<Row>*> m_order;
    const typename Column<Row>::Member* m_list = nullptr;
    std::size_t m_cell = 0;
    int m_depth = 0;
    int m_skip = 0;
    Key m_key = kOther;
    bool m_seen[3] = {false, false, false};
    bool m_finished = false;
};

} // namespace detail

namespace detail {

// The reader of the content's plain JSON text (platform/catalogue).
template <class Handler>
using PlainJsonReader = engine::catalogue::PlainJsonReader<Handler>;

} // namespace detail

template <class Row>
bool StreamRows(std::string_view text, std::vector<Row>& rows, std::optional<int32_t>& dataIndex)
{
    // Every row opens a bracket, so their count bounds the rows: room for
    // them at once rather than moving the rows at every growth. Lists in the
    // cells open brackets too; room well beyond the rows is given back. The
    // room stays within four times the text's own size, whatever the text
    // holds (a file of brackets asks for no more than that).
    const auto brackets = static_cast<std::size_t>(std::count(text.begin(), text.end(), '['));
    rows.reserve(std::min(brackets, 4 * text.size() / sizeof(Row) + 16));
    detail::RowStream<Row> stream(rows, dataIndex);
    detail::PlainJsonReader<detail::RowStream<Row>> reader(text, stream);
    const bool read = reader.Read() && stream.Complete();
    if (!read) {
        std::vector<Row>().swap(rows);
    } else if (rows.capacity() > 2 * rows.size() + 16) {
        rows.shrink_to_fit();
    }
    return read;
}

} // namespace master
