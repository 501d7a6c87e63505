/*
 * Reads the room rules from JSON and uses them to take item ids apart. FromJson builds a
 * RoomMetadata with the Read helpers, which throw AssetError on bad data; FromJson catches it and
 * returns its message as the result's error. TryParseItemID then cuts an id by the digit counts
 * read there and finds its category row by value. The info it fills points at a row inside the
 * metadata, so it must not outlive that metadata. The category name table serves the asset's flags
 * and both name conversions.
 */
#include "room/room_metadata.h"

#include <array>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

// CategoryFlagNames repeats the size 8, so a new category needs a row here and both counts raised.
// A count raised without a row would leave an entry with an empty name.
constexpr std::array<std::pair<RoomDecorationCategory, std::string_view>, 8> kCategoryNames{{
    {RoomDecorationCategory::Floor, "Floor"},
    {RoomDecorationCategory::WallL, "WallL"},
    {RoomDecorationCategory::WallR, "WallR"},
    {RoomDecorationCategory::BackWall, "BackWall"},
    {RoomDecorationCategory::Ceiling, "Ceiling"},
    {RoomDecorationCategory::BaseSet, "BaseSet"},
    {RoomDecorationCategory::Rug, "Rug"},
    {RoomDecorationCategory::Table, "Table"},
}};

using Attribute = RoomMetadata::CategoryData::AttributeFlags;
// ReadFlags refuses names that are not listed, so a new attribute needs its row here before an
// asset can use it.
constexpr std::array<std::pair<Attribute, std::string_view>, 5> kAttributeNames{{
    {Attribute::CanRotate, "CanRotate"},
    {Attribute::CanPlaceAccessory, "CanPlaceAccessory"},
    {Attribute::DisableDelete, "DisableDelete"},
    {Attribute::FloatingOnSelect, "FloatingOnSelect"},
    {Attribute::ShowPicture, "ShowPicture"},
}};

// A decimal int in exactly the characters given (no blanks); `value` is
// left as it was when they are not one.
bool ParseDigits(std::string_view text, int& value)
{
    if (text.empty()) {
        return false;
    }
    int parsed = 0;
    // from_chars accepts a leading minus but neither a plus sign nor blanks, and reports a number
    // too large for int as an error. It stops quietly at the first other character, so "12a" is
    // caught only by comparing end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

using Json = nlohmann::json;

// A failure in the asset, with the place it was found.
struct AssetError {
    // Not derived from std::exception, so a handler for that type would not catch it.
    std::string message;
};

// A missing key is no error: `out` keeps the default it came with.
template <class T>
void ReadField(const Json& object, const char* key, T& out)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return;
    }
    try {
        // get throws before the assignment, so `out` is unchanged on a wrong type. The library
        // converts between kinds of number, so 2.7 read into an int gives 2 without an error.
        out = it->get<T>();
    } catch (const Json::exception&) {
        throw AssetError{std::string("\"") + key + "\" has the wrong type"};
    }
}

// ORs the bits of the listed names together. A missing key and an empty list both give no flags,
// and a name listed twice counts once.
template <class Flags, size_t N>
Flags ReadFlags(const Json& object, const char* key, const std::array<std::pair<Flags, std::string_view>, N>& names)
{
    uint32_t bits = 0;
    const auto it = object.find(key);
    if (it == object.end()) {
        return static_cast<Flags>(bits);
    }
    if (!it->is_array()) {
        throw AssetError{std::string("\"") + key + "\" is not a list of names"};
    }
    for (const Json& entry : *it) {
        if (!entry.is_string()) {
            throw AssetError{std::string("\"") + key + "\" holds something that is not a name"};
        }
        const std::string name = entry.get<std::string>();
        bool found = false;
        for (const auto& [flag, flagName] : names) {
            if (flagName == name) {
                bits |= static_cast<uint32_t>(flag);
                found = true;
            }
        }
        // An unknown name fails the whole read, so a misspelt flag shows up as an error and not as
        // a silently missing permission.
        if (!found) {
            throw AssetError{std::string("\"") + key + "\" names no member \"" + name + "\""};
        }
    }
    return static_cast<Flags>(bits);
}

// Derived from kCategoryNames, so a category and its flag share one spelling in the asset.
std::array<std::pair<RoomDecorationCategoryFlags, std::string_view>, 8> CategoryFlagNames()
{
    std::array<std::pair<RoomDecorationCategoryFlags, std::string_view>, 8> names{};
    for (size_t i = 0; i < kCategoryNames.size(); ++i) {
        names[i] = {FlagsOf(kCategoryNames[i].first), kCategoryNames[i].second};
    }
    return names;
}

// Reads two components of the vector's own type when N is 2, and otherwise three floats, so N has
// to be 2 or 3.
template <class V, size_t N>
V ReadVector(const Json& object, const char* key, V fallback)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    // The size is tested before indexing, because operator[] on a const array does not check its
    // bounds.
    if (!it->is_array() || it->size() != N) {
        throw AssetError{std::string("\"") + key + "\" is not a list of " + std::to_string(N) + " numbers"};
    }
    try {
        // if constexpr is needed here: each vector type is built from a different number of
        // components, and the branch not taken is not instantiated.
        if constexpr (N == 2) {
            return V{(*it)[0].get<decltype(fallback.x)>(), (*it)[1].get<decltype(fallback.y)>()};
        } else {
            return V{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        }
    } catch (const Json::exception&) {
        throw AssetError{std::string("\"") + key + "\" is not a list of " + std::to_string(N) + " numbers"};
    }
}

} // namespace

// A value without a row gives an empty view. The names are literals, so a caller may keep the
// returned view.
std::string_view RoomDecorationCategoryName(RoomDecorationCategory category)
{
    for (const auto& [value, name] : kCategoryNames) {
        if (value == category) {
            return name;
        }
    }
    return {};
}

std::optional<RoomDecorationCategory> ParseRoomDecorationCategory(std::string_view name)
{
    // The match is exact and case sensitive: "Floor" is found, "floor" is not.
    for (const auto& [value, member] : kCategoryNames) {
        if (member == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool RoomMetadata::TryParseItemID(std::string_view itemID, ItemIDInfo& info) const
{
    // Cleared first and then filled step by step, so after a false return it may hold some parts,
    // such as the id; use it only when the result is true.
    info = ItemIDInfo{};
    // The pieces are genre, taste, category and serial, in that order. With digit counts of 1, 1,
    // 2 and 4, "10230005" has genre 1, taste 0, category 23 and serial 5.
    if (static_cast<int>(itemID.size()) != ItemIDNumberOfDigitsTotal()) {
        return false;
    }
    // The whole id must fit an int, however the digits are divided. Leading zeros vanish from the
    // number, which is why the length is checked on the text.
    if (!ParseDigits(itemID, info.m_ID)) {
        return false;
    }
    size_t at = 0;
    int genre = 0;
    // ParseDigits refuses an empty piece, so a digit count of 0 for genre, category or serial
    // makes every id fail. Taste is not parsed by itself and may have none.
    if (!ParseDigits(itemID.substr(at, static_cast<size_t>(m_ItemIDNumberOfDigitsGenre)), genre)) {
        return false;
    }
    // Both bounds are inclusive.
    if (genre < m_ItemIDGenreNumberMin || genre > m_ItemIDGenreNumberMax) {
        return false;
    }
    info.m_Genre = genre;
    // Steps over the taste digits as well, since no field is filled from them.
    at += static_cast<size_t>(m_ItemIDNumberOfDigitsGenre + m_ItemIDNumberOfDigitsTaste);
    int digit = 0;
    if (!ParseDigits(itemID.substr(at, static_cast<size_t>(m_ItemIDNumberOfDigitsCategory)), digit)) {
        return false;
    }
    const int index = FindCategoryDataIndex(digit);
    if (index < 0) {
        return false;
    }
    // Points into the metadata's own rows; changing the row list can leave it dangling.
    info.m_CategoryData = &GetCategoryData(index);
    at += static_cast<size_t>(m_ItemIDNumberOfDigitsCategory);
    int serial = 0;
    if (!ParseDigits(itemID.substr(at, static_cast<size_t>(m_ItemIDNumberOfDigitsSerial)), serial)) {
        return false;
    }
    info.m_SerialNumber = serial;
    return true;
}

int RoomMetadata::FindCategoryDataIndex(int value) const
{
    // When two rows share a value, the first one wins.
    for (size_t i = 0; i < m_CategoryDatas.size(); ++i) {
        if (m_CategoryDatas[i].m_Value == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into m_CategoryDatas and is null when no row has exactly this name.
const RoomMetadata::CategoryData* RoomMetadata::FindCategoryDataByName(std::string_view name) const
{
    for (const CategoryData& row : m_CategoryDatas) {
        if (row.m_Name == name) {
            return &row;
        }
    }
    return nullptr;
}

RoomMetadataReadResult RoomMetadata::FromJson(std::string_view text)
{
    RoomMetadataReadResult result;
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // test turns into an error result.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.error = "the room rules are not a JSON object";
        return result;
    }
    try {
        // Filled as a local and moved into the result at the very end, so an error halfway leaves
        // no partly read rules behind.
        RoomMetadata metadata;
        ReadField(root, "m_GridW", metadata.m_GridW);
        ReadField(root, "m_GridH", metadata.m_GridH);
        ReadField(root, "m_ItemIDGenreNumberMin", metadata.m_ItemIDGenreNumberMin);
        ReadField(root, "m_ItemIDGenreNumberMax", metadata.m_ItemIDGenreNumberMax);
        ReadField(root, "m_ItemIDNumberOfDigitsGenre", metadata.m_ItemIDNumberOfDigitsGenre);
        ReadField(root, "m_ItemIDNumberOfDigitsTaste", metadata.m_ItemIDNumberOfDigitsTaste);
        ReadField(root, "m_ItemIDNumberOfDigitsCategory", metadata.m_ItemIDNumberOfDigitsCategory);
        ReadField(root, "m_ItemIDNumberOfDigitsSerial", metadata.m_ItemIDNumberOfDigitsSerial);
        // TryParseItemID casts these counts to size_t, where a negative would become huge. Nine
        // digits at most, 999999999, still fit a 32-bit int.
        for (const int digits : {metadata.m_ItemIDNumberOfDigitsGenre, metadata.m_ItemIDNumberOfDigitsTaste,
                                 metadata.m_ItemIDNumberOfDigitsCategory, metadata.m_ItemIDNumberOfDigitsSerial}) {
            if (digits < 0 || digits > 9) {
                throw AssetError{"a digit count is outside 0..9"};
            }
        }
        // The list may be missing; the metadata then has no categories and TryParseItemID refuses
        // every id.
        if (const auto rows = root.find("m_CategoryDatas"); rows != root.end()) {
            if (!rows->is_array()) {
                throw AssetError{"\"m_CategoryDatas\" is not a list"};
            }
            // Built once, outside the loop, as it is the same for every row.
            const auto flagNames = CategoryFlagNames();
            for (const Json& row : *rows) {
                if (!row.is_object()) {
                    throw AssetError{"a category row is not an object"};
                }
                CategoryData data;
                ReadField(row, "m_Name", data.m_Name);
                ReadField(row, "m_Value", data.m_Value);
                data.m_CanPlaceCategoryFlags = ReadFlags(row, "m_CanPlaceCategoryFlags", flagNames);
                data.m_AttributeFlags = ReadFlags(row, "m_AttributeFlags", kAttributeNames);
                ReadField(row, "m_AutoAddTemplate", data.m_AutoAddTemplate);
                ReadField(row, "m_PlaceLayer", data.m_PlaceLayer);
                // The member's own default goes in as the fallback, so a row without the key keeps
                // it.
                data.m_DefaultAngles = ReadVector<engine::Vector3, 3>(row, "m_DefaultAngles", data.m_DefaultAngles);
                data.m_ReducePlaceableArea = ReadVector<engine::Vector2Int, 2>(row, "m_ReducePlaceableArea",
                                                                               data.m_ReducePlaceableArea);
                // Checked after m_Name has been read, so the message can say which category it
                // was.
                if (data.m_PlaceLayer < 0) {
                    throw AssetError{"category \"" + data.m_Name + "\" has a negative layer"};
                }
                metadata.m_CategoryDatas.push_back(std::move(data));
            }
        }
        result.metadata = std::move(metadata);
    } catch (const AssetError& error) {
        // Only AssetError ends here; another exception, such as a failed allocation, goes on to
        // the caller.
        result.error = "room rules: " + error.message;
    }
    return result;
}
