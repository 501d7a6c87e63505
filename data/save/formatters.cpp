// Encode, Decode and the JSON form, for every record of the family.
//
// Sections:
//   1. Reading untrusted bytes: unpack under limits, errors as values.
//   2. Encode / Decode.
//   3. The JSON form.
//   4. Instantiations.
#include "data/save/formatters.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/save/record_formatters.h"

namespace Trell::Formatters {

// The result is pasted after "found " in read errors, hence the articles. Signed and unsigned
// forms share one wording, as do the two float widths, because the message is about the kind of
// value and not its encoding.
const char* TypeName(msgpack::type::object_type type)
{
    switch (type) {
    case msgpack::type::NIL: return "nil";
    case msgpack::type::BOOLEAN: return "a boolean";
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: return "an integer";
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return "a float";
    case msgpack::type::STR: return "a string";
    case msgpack::type::BIN: return "binary data";
    case msgpack::type::ARRAY: return "an array";
    case msgpack::type::MAP: return "a map";
    case msgpack::type::EXT: return "an extension value";
    }
    return "an unknown value";
}

namespace {

// ======================================================================
// 1. Reading untrusted bytes
// ======================================================================

// Strings and binary values point into the input instead of being copied: the
// object lives only while the input does (inside one Decode call).
bool ReferenceInput(msgpack::type::object_type, std::size_t, void*) { return true; }

// Shared by Decode and FromJson. There are three outcomes: ok with a record, ok without one when
// the root is nil, or an error text. Exceptions thrown while unpacking or filling the record are
// turned into that text below, so callers test the result instead of catching.
template <class T>
DecodeResult<T> DecodeBytes(std::span<const uint8_t> bytes, const ReadLimits& limits, bool integerKeysAsText)
{
    DecodeResult<T> result;
    // Empty input is not the same as a null record, which Encode writes as a single nil byte.
    if (bytes.empty()) {
        result.error = "no data: the input is empty";
        return result;
    }
    try {
        // A container's declared count is allocated before its elements are
        // read, and every element needs at least a byte: a count above the
        // input's size can only be a lie.
        const std::size_t elements = std::min(limits.elements, bytes.size());
        const std::size_t size = std::min(limits.bytes, bytes.size());
        // The arguments are, in order, the limits for arrays, maps, strings, binary data,
        // extension values and nesting. No string can be longer than the input that holds it, so a
        // 100-byte input lowers a larger byte limit to 100.
        const msgpack::unpack_limit limit(elements, elements, size, size, size, limits.depth);
        std::size_t offset = 0;
        // The handle owns the memory of the parsed arrays and maps, so it has to stay in scope
        // until DeserializeMap has finished with root.
        const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                                              offset, &ReferenceInput, nullptr, limit);
        const msgpack::object& root = handle.get();
        // Must come before DeserializeMap, which accepts only a map and would report nil as an
        // error.
        if (root.type == msgpack::type::NIL) {
            result.ok = true;
            return result;
        }
        Reader reader;
        reader.integerKeysAsText = integerKeysAsText;
        auto record = std::make_unique<T>();
        // A failed read drops the partly filled record; the caller gets only the reason with its
        // path, such as "expected a boolean, found an integer at permission.attShown".
        if (!FormatterInstance<T>().DeserializeMap(root, reader, *record)) {
            result.error = reader.Error();
            return result;
        }
        result.ok = true;
        result.record = std::move(record);
    } catch (const msgpack::insufficient_bytes&) {
        result.error = "the data ends early (truncated input)";
    } catch (const msgpack::depth_size_overflow&) {
        // The order of the handlers matters: depth_size_overflow derives from size_overflow, and
        // every type caught here derives from std::exception. A base class placed earlier would
        // swallow the more specific message.
        result.error = "values are nested more than " + std::to_string(limits.depth) + " deep";
    } catch (const msgpack::size_overflow& e) {
        // An array that declares 1000 elements in a 20-byte input ends here, since its element
        // limit is at most 20.
        result.error = std::string("a value is larger than allowed (") + e.what() + ")";
    } catch (const msgpack::parse_error& e) {
        result.error = std::string("not MessagePack (") + e.what() + ")";
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading";
    } catch (const std::exception& e) {
        result.error = std::string("read failed: ") + e.what();
    }
    return result;
}

// ======================================================================
// 3. The JSON form
// ======================================================================

using nlohmann::json;

// The MessagePack value of a record as JSON. The value is the family's own
// encoding, so it holds only nil, booleans, integers, strings, arrays and maps
// with string or integer keys.
bool ObjectToJson(const msgpack::object& o, json& out, std::string& error, std::size_t depth)
{
    // The root is depth 0 and each array or map adds one, so a value 64 levels down still converts
    // and one at 65 is refused. This also bounds the recursion.
    if (depth > 64) {
        error = "values are nested too deeply for JSON";
        return false;
    }
    switch (o.type) {
    case msgpack::type::NIL: out = nullptr; return true;
    case msgpack::type::BOOLEAN: out = o.via.boolean; return true;
    case msgpack::type::POSITIVE_INTEGER: out = o.via.u64; return true;
    case msgpack::type::NEGATIVE_INTEGER: out = o.via.i64; return true;
    // The bytes are copied without a UTF-8 check; a bad string only shows up when ToJson calls
    // dump.
    case msgpack::type::STR: out = std::string(o.via.str.ptr, o.via.str.size); return true;
    case msgpack::type::ARRAY:
        // A default json value is null, so without this an empty list would come out as null
        // instead of [].
        out = json::array();
        for (uint32_t i = 0; i < o.via.array.size; ++i) {
            json element;
            if (!ObjectToJson(o.via.array.ptr[i], element, error, depth + 1)) {
                return false;
            }
            out.push_back(std::move(element));
        }
        return true;
    case msgpack::type::MAP:
        out = json::object();
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            const msgpack::object& key = o.via.map.ptr[i].key;
            std::string name;
            if (key.type == msgpack::type::STR) {
                name.assign(key.via.str.ptr, key.via.str.size);
            } else if (key.type == msgpack::type::POSITIVE_INTEGER) {
                // JSON member names are text, so key 12 becomes "12". FromJson turns it back into
                // a number through integerKeysAsText.
                name = std::to_string(key.via.u64);
            } else if (key.type == msgpack::type::NEGATIVE_INTEGER) {
                name = std::to_string(key.via.i64);
            } else {
                error = std::string("a map key that JSON cannot hold: ") + TypeName(key.type);
                return false;
            }
            json value;
            if (!ObjectToJson(o.via.map.ptr[i].val, value, error, depth + 1)) {
                return false;
            }
            // The json object sorts its members by name, so the text does not keep the record's
            // field order, and integer keys sort as text, with "10" before "9".
            out[name] = std::move(value);
        }
        return true;
    default: error = std::string("a value that JSON cannot hold: ") + TypeName(o.type); return false;
    }
}

// The deepest nesting of arrays and objects in JSON text, strings skipped;
// measured before parsing so that a deeply nested text is refused cheaply.
std::size_t JsonNesting(std::string_view text)
{
    // This only counts and does not validate; malformed text is left for the parser to refuse. For
    // {"a":[1,"]["]} the depth goes to 1, then 2, the brackets inside the string are ignored, and
    // the result is 2.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash covers just the next character: \" stays inside the string, while in \\"
            // the second backslash is used up and the quote closes it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // An unmatched closing bracket at depth 0 is ignored below, which keeps the unsigned
            // counter from wrapping round to a huge value.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool IsBlank(std::string_view text)
{
    // These four characters are all the whitespace JSON allows. Empty text counts as blank too,
    // since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

} // namespace

// ======================================================================
// 2. Encode / Decode
// ======================================================================

template <class T>
std::vector<uint8_t> Encode(T* record)
{
    // A null record gives a single nil byte. Serialize runs the record's OnBeforeSerialize hook
    // where it has one, so encoding may change the record, which is why the pointer is not const.
    Writer writer;
    FormatterInstance<T>().Serialize(writer, record);
    return writer.TakeBytes();
}

template <class T>
DecodeResult<T> Decode(std::span<const uint8_t> bytes, const ReadLimits& limits)
{
    // With false, a map with integer keys must carry real integers: a key stored as the text "12"
    // fails with "expected an integer, found a string".
    return DecodeBytes<T>(bytes, limits, false);
}

template <class T>
JsonResult ToJson(T* record)
{
    JsonResult result;
    if (!record) {
        result.ok = true;
        return result;
    }
    try {
        // Going through the MessagePack form gives the JSON the same keys and values as the saved
        // bytes, with no second description of each record to keep in step.
        const std::vector<uint8_t> bytes = Encode(record);
        const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()),
                                                              bytes.size());
        json value;
        if (!ObjectToJson(handle.get(), value, result.error, 0)) {
            return result;
        }
        // dump throws on a string that is not UTF-8, so ok may be set only after it has returned.
        result.text = value.dump();
        result.ok = true;
    } catch (const json::exception& e) {
        // A string of the record that is not UTF-8 has no JSON form.
        result.error = std::string("no JSON form: ") + e.what();
    } catch (const std::exception& e) {
        result.error = std::string("no JSON form: ") + e.what();
    }
    return result;
}

template <class T>
JsonResult ToJson(std::span<const uint8_t> bytes)
{
    DecodeResult<T> decoded = Decode<T>(bytes);
    if (!decoded.ok) {
        JsonResult result;
        result.error = std::move(decoded.error);
        return result;
    }
    // The JSON is made from the decoded record and not from the input bytes, so unknown keys drop
    // out and stored members missing from the input still appear.
    return ToJson(decoded.record.get());
}

template <class T>
DecodeResult<T> FromJson(std::string_view text, const ReadLimits& limits)
{
    DecodeResult<T> result;
    // Blank text is a null record here, whereas Decode treats empty input as an error.
    if (IsBlank(text)) {
        result.ok = true;
        return result;
    }
    // Has to run before json::parse to be of use. Nesting equal to the limit passes: with a depth
    // limit of 3, [[[]]] goes on to the parser and [[[[]]]] is refused.
    if (JsonNesting(text) > limits.depth) {
        result.error = "JSON values are nested more than " + std::to_string(limits.depth) + " deep";
        return result;
    }
    std::vector<uint8_t> bytes;
    try {
        const json value = json::parse(text);
        if (value.is_null()) {
            result.ok = true;
            return result;
        }
        // Number kinds survive the conversion, so 1.0 becomes a float and an integer member then
        // refuses it with "expected an integer, found a float".
        bytes = json::to_msgpack(value);
    } catch (const json::exception& e) {
        result.error = std::string("not valid JSON: ") + e.what();
        return result;
    } catch (const std::exception& e) {
        result.error = std::string("JSON read failed: ") + e.what();
        return result;
    }
    // From here JSON input meets the same checks as saved bytes. The byte and element limits
    // therefore apply to the converted form, not to the length of the text.
    return DecodeBytes<T>(bytes, limits, true);
}

// ======================================================================
// 4. Instantiations
// ======================================================================

#define VESK_INSTANTIATE_CODEC(Record)                                                                                 \
    template std::vector<uint8_t> Encode<Record>(Record*);                                                             \
    template DecodeResult<Record> Decode<Record>(std::span<const uint8_t>, const ReadLimits&);                         \
    template JsonResult ToJson<Record>(std::span<const uint8_t>);                                                      \
    template JsonResult ToJson<Record>(Record*);                                                                       \
    template DecodeResult<Record> FromJson<Record>(std::string_view, const ReadLimits&)

// The templates are defined only in this source file, so a record type used from elsewhere needs a
// line here or the program will not link. It also needs a FormatterOf specialisation, which
// FormatterInstance requires.
VESK_INSTANTIATE_CODEC(TrellSaveData);
VESK_INSTANTIATE_CODEC(TrellPlayerData);
VESK_INSTANTIATE_CODEC(TrellPlayerGameItemDataList);
VESK_INSTANTIATE_CODEC(TrellPlayerRooomItemDataList);
VESK_INSTANTIATE_CODEC(TrellRooomPlayerItemData);
VESK_INSTANTIATE_CODEC(TrellPlayerConstantItemData);
VESK_INSTANTIATE_CODEC(BuyShopItemList);
VESK_INSTANTIATE_CODEC(NewIconData);
VESK_INSTANTIATE_CODEC(GameData);
VESK_INSTANTIATE_CODEC(TrellTutorialData);
VESK_INSTANTIATE_CODEC(TrellTricksData);
VESK_INSTANTIATE_CODEC(TrellBGMItemData);
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData);
// A record nested in another is reached through its Codec and FormatterInstance; a line of its own
// matters only for encoding or decoding it alone.
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData::DataFloor);
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData::DataBaseSetTarget);
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData::DataGridTarget);
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData::DataGridItem);
VESK_INSTANTIATE_CODEC(TrellPlayerRoomData::DataAccessory);
VESK_INSTANTIATE_CODEC(TrellOptionData);
VESK_INSTANTIATE_CODEC(TrellOptionSoundData);
VESK_INSTANTIATE_CODEC(TrellOptionLanguageData);
VESK_INSTANTIATE_CODEC(TrellOptionGraphicsData);
VESK_INSTANTIATE_CODEC(TrellUserInfoData);
VESK_INSTANTIATE_CODEC(TrellPermissionData);
VESK_INSTANTIATE_CODEC(TrellKPIData);
VESK_INSTANTIATE_CODEC(AdMovieData);
VESK_INSTANTIATE_CODEC(TrellPlayerClothData);
VESK_INSTANTIATE_CODEC(TrellPlayerGameItemData);

#undef VESK_INSTANTIATE_CODEC

} // namespace Trell::Formatters
