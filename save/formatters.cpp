// Encode, Decode and the JSON form, for every record of the family.
//
// Sections:
//   1. Reading untrusted bytes: unpack under limits, errors as values.
//   2. Encode / Decode.
//   3. The JSON form.
//   4. Instantiations.
#include "save/formatters.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "save/record_formatters.h"

namespace Trell::Formatters {

// Returns a phrase that completes a sentence such as "a value that JSON cannot hold: a float", so
// the article belongs to the text. Both integer kinds share one phrase, as do both float kinds,
// because a reader of the message gains nothing from the difference.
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
    // Reached only when the type matches none of the cases, so the function returns a usable
    // string for whatever value it is given.
    return "an unknown value";
}

namespace {

// ======================================================================
// 1. Reading untrusted bytes
// ======================================================================

// The first value of the input as msgpack::object nodes, read by hand rather
// than through msgpack::unpack (which costs about as much as the whole rest of
// a read): the same nodes, strings, binary and extension values pointing into
// the input, the same limits checked in the same order, the same failures.
// The nodes live in the reader's blocks, so the tree lives as long as the
// reader and the input do (inside one Decode call).
constexpr std::size_t kSaveTreeMaxDepth = 1000;

// A forward-only cursor over the input: m_at moves from the first byte towards m_end, and Value
// calls Array and Map, which call Value again for what they hold. After a failed Read the tree is
// only partly filled and some nodes are uninitialised, so it must not be walked. Bytes after the
// first value are not looked at.
class SaveTreeReader {
public:
    // DecodeBytes chooses its message by this kind. Only Size and Parse also put what() into the
    // text, so the wording given to Truncated and Depth failures stays inside the reader.
    enum class Failure {
        None,
        Truncated,
        Depth,
        Size,
        Parse
    };

    SaveTreeReader(std::span<const uint8_t> input, std::size_t elements, std::size_t bytes, std::size_t depth)
        : m_at(input.data())
        , m_end(input.data() + input.size())
        , m_elements(elements)
        , m_bytes(bytes)
        , m_depth(depth)
    {
    }

    // False with failure() and what() set when the input is not one whole
    // value within the limits.
    bool Read(msgpack::object& root) { return Value(root, 1); }
    Failure failure() const { return m_failure; }
    // The same words msgpack-cxx uses ("map size overflow", ...).
    const char* what() const { return m_what; }

private:
    // Returns false in every case so that callers can write "return Fail(...)". Each caller passes
    // that false straight up, so nothing is read after a failure and the first one recorded is the
    // one reported.
    bool Fail(Failure failure, const char* what)
    {
        m_failure = failure;
        m_what = what;
        return false;
    }
    // Compares n with the bytes that remain instead of computing m_at + n, since a declared length
    // near 4 GiB would form a pointer far beyond the buffer. It relies on m_at never passing
    // m_end, so it must be asked before each move of the cursor.
    bool Has(std::size_t n) const { return static_cast<std::size_t>(m_end - m_at) >= n; }
    // Reads a big-endian unsigned number whatever the byte order of the machine: 01 2c gives 0x01,
    // then 0x01 << 8 | 0x2c = 300. It checks nothing itself; the caller must have asked
    // Has(sizeof(U)) first.
    template <class U>
    U Take()
    {
        U value = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            value = static_cast<U>((value << 8) | m_at[i]);
        }
        m_at += sizeof(U);
        return value;
    }
    // A length or count of `width` bytes; false when the input ends first.
    bool Length(std::size_t width, uint32_t& n)
    {
        if (!Has(width)) {
            return Fail(Failure::Truncated, "insufficient bytes");
        }
        // Any width other than 1 or 2 takes four bytes, so the callers must pass 1, 2 or 4 to
        // match what Has has just checked.
        n = width == 1 ? Take<uint8_t>() : width == 2 ? Take<uint16_t>() : Take<uint32_t>();
        return true;
    }
    // Blocks of a size the heap keeps and hands out again (not mapped afresh,
    // page by page, for each read), left uninitialised.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // Hands out pieces of the current block by moving m_next, with no way to free a single piece;
    // everything goes when the reader does. A request that does not fit starts a new block, and
    // the rest of the old one stays unused.
    void* Allocate(std::size_t size)
    {
        // Rounds up to a multiple of 16 so that the next piece starts aligned too: 40 becomes 55 &
        // ~15 = 48, while 48 stays 48.
        size = (size + 15) & ~std::size_t{15};
        if (size > m_left) {
            // A container too big for the usual block gets a block of exactly its own size, which
            // leaves m_left at 0, so the next request opens another.
            const std::size_t block = std::max(size, kBlockSize);
            // Plain new leaves the bytes uninitialised, where std::make_unique would zero them
            // all. Array and Map fill each node before a successful Read returns.
            m_blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[block]));
            m_next = m_blocks.back().get();
            m_left = block;
        }
        void* p = m_next;
        m_next += size;
        m_left -= size;
        return p;
    }

    static void Unsigned(msgpack::object& o, uint64_t value)
    {
        o.type = msgpack::type::POSITIVE_INTEGER;
        o.via.u64 = value;
    }
    // A signed form holding a value of 0 or more reads as a positive integer,
    // as msgpack-cxx reads it.
    static void Signed(msgpack::object& o, int64_t value)
    {
        if (value < 0) {
            o.type = msgpack::type::NEGATIVE_INTEGER;
            o.via.i64 = value;
        } else {
            Unsigned(o, static_cast<uint64_t>(value));
        }
    }
    // Takes the bits as unsigned and reinterprets them only when the type byte announced a signed
    // form. For d1 ff fe, raw is 0xfffe and the int16_t value is -2; for d1 00 05 it is 5, which
    // Signed stores as a positive integer.
    template <class U>
    bool Fixed(msgpack::object& o, bool isSigned)
    {
        if (!Has(sizeof(U))) {
            return Fail(Failure::Truncated, "insufficient bytes");
        }
        const U raw = Take<U>();
        if (isSigned) {
            Signed(o, static_cast<std::make_signed_t<U>>(raw));
        } else {
            Unsigned(o, raw);
        }
        return true;
    }

    // A string, binary or extension payload of `n` bytes: waited for before
    // its size is judged.
    bool Payload(std::size_t n, const char*& data)
    {
        // Because this comes before the callers' size check, a string cut off by the end of the
        // input is reported as truncated even if its declared length is also above the limit.
        if (!Has(n)) {
            return Fail(Failure::Truncated, "insufficient bytes");
        }
        data = reinterpret_cast<const char*>(m_at);
        m_at += n;
        return true;
    }
    bool Str(msgpack::object& o, uint32_t n)
    {
        const char* data = nullptr;
        if (!Payload(n, data)) {
            return false;
        }
        if (n > m_bytes) {
            return Fail(Failure::Size, "str size overflow");
        }
        o.type = msgpack::type::STR;
        // Points into the input and has no terminating zero, so users of the node must go by size.
        o.via.str.ptr = data;
        o.via.str.size = n;
        return true;
    }
    bool Bin(msgpack::object& o, uint32_t n)
    {
        const char* data = nullptr;
        if (!Payload(n, data)) {
            return false;
        }
        if (n > m_bytes) {
            return Fail(Failure::Size, "bin size overflow");
        }
        o.type = msgpack::type::BIN;
        o.via.bin.ptr = data;
        o.via.bin.size = n;
        return true;
    }
    // `n` data bytes after the type byte.
    bool Ext(msgpack::object& o, std::size_t n)
    {
        const char* data = nullptr;
        // The type byte counts as part of the payload: ptr points at it and the data starts one
        // byte later. Four data bytes therefore consume five and are measured against the limit as
        // five, yet size is stored as 4.
        if (!Payload(n + 1, data)) {
            return false;
        }
        if (n + 1 > m_bytes) {
            return Fail(Failure::Size, "ext size overflow");
        }
        o.type = msgpack::type::EXT;
        o.via.ext.ptr = data;
        o.via.ext.size = static_cast<uint32_t>(n);
        return true;
    }
    bool Array(msgpack::object& o, uint32_t n, std::size_t depth)
    {
        // Judged before anything is allocated. With the three bytes dc 00 64 the declared count is
        // 100 and DecodeBytes has lowered the limit to 3, so this is a size failure and not a
        // truncated one.
        if (n > m_elements) {
            return Fail(Failure::Size, "array size overflow");
        }
        // Checked before the n == 0 exit, so empty containers count as nesting as well. With a
        // limit of 2, the bytes 91 91 90 fail at the third array, whose depth is 3. Scalars are
        // not checked.
        if (depth > m_depth) {
            return Fail(Failure::Depth, "depth size overflow");
        }
        o.type = msgpack::type::ARRAY;
        o.via.array.size = n;
        o.via.array.ptr = nullptr;
        if (n == 0) {
            return true;
        }
        // Raw memory with no constructors run; the loop writes the elements in order. Since n is
        // above 0 here, Allocate is never asked for zero bytes.
        auto* elements = static_cast<msgpack::object*>(Allocate(n * sizeof(msgpack::object)));
        o.via.array.ptr = elements;
        for (uint32_t i = 0; i < n; ++i) {
            if (!Value(elements[i], depth + 1)) {
                return false;
            }
        }
        return true;
    }
    // n counts pairs, not values: the byte 82 announces two pairs, which are four values to read.
    // The limit is compared with the pairs.
    bool Map(msgpack::object& o, uint32_t n, std::size_t depth)
    {
        if (n > m_elements) {
            return Fail(Failure::Size, "map size overflow");
        }
        if (depth > m_depth) {
            return Fail(Failure::Depth, "depth size overflow");
        }
        o.type = msgpack::type::MAP;
        o.via.map.size = n;
        o.via.map.ptr = nullptr;
        if (n == 0) {
            return true;
        }
        auto* entries = static_cast<msgpack::object_kv*>(Allocate(n * sizeof(msgpack::object_kv)));
        o.via.map.ptr = entries;
        for (uint32_t i = 0; i < n; ++i) {
            // The key must be read before its value, as that is their order in the input, and ||
            // keeps that order. A key may be of any type here; whether it is acceptable is for the
            // code that uses the tree.
            if (!Value(entries[i].key, depth + 1) || !Value(entries[i].val, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    // One value; `depth` counts the containers around it, plus one.
    bool Value(msgpack::object& o, std::size_t depth)
    {
        if (!Has(1)) {
            return Fail(Failure::Truncated, "insufficient bytes");
        }
        const uint8_t b = *m_at++;
        // These range tests depend on their order. Once the small integers and everything from
        // 0xe0 up are gone, each later test needs only an upper bound, and the switch is left with
        // 0xc0 to 0xdf.
        if (b <= 0x7f) {
            Unsigned(o, b);
            return true;
        }
        if (b >= 0xe0) {
            // The byte itself is the number: 0xff becomes -1 and 0xe0 becomes -32, the lowest
            // value this form can hold.
            Signed(o, static_cast<int8_t>(b));
            return true;
        }
        if (b <= 0x8f) {
            // The low four bits are the count, so 0x83 is a map of three pairs and 0x8f, with
            // fifteen, is the largest in this form.
            return Map(o, b & 0x0fu, depth);
        }
        if (b <= 0x9f) {
            return Array(o, b & 0x0fu, depth);
        }
        if (b <= 0xbf) {
            // Five bits of length: 0xa5 announces five bytes and 0xbf the most, 31.
            return Str(o, b & 0x1fu);
        }
        // Filled by Length in the cases below. There && stops at a failed Length, so no payload or
        // container is read with a count that never arrived.
        uint32_t n = 0;
        switch (b) {
        case 0xc0: o.type = msgpack::type::NIL; return true;
        case 0xc2:
        case 0xc3:
            o.type = msgpack::type::BOOLEAN;
            o.via.boolean = b == 0xc3;
            return true;
        case 0xc4: return Length(1, n) && Bin(o, n);
        case 0xc5: return Length(2, n) && Bin(o, n);
        case 0xc6: return Length(4, n) && Bin(o, n);
        case 0xc7: return Length(1, n) && Ext(o, n);
        case 0xc8: return Length(2, n) && Ext(o, n);
        case 0xc9: return Length(4, n) && Ext(o, n);
        case 0xca: {
            if (!Has(4)) {
                return Fail(Failure::Truncated, "insufficient bytes");
            }
            const uint32_t raw = Take<uint32_t>();
            float value = 0;
            // Copying the bits is the defined way to turn the integer into a float; 3f 80 00 00
            // gives 1.0.
            std::memcpy(&value, &raw, sizeof value);
            o.type = msgpack::type::FLOAT32;
            // The node has only a double for floating point, so the value is widened, which loses
            // nothing. The type still tells that it was stored in four bytes.
            o.via.f64 = value;
            return true;
        }
        case 0xcb: {
            if (!Has(8)) {
                return Fail(Failure::Truncated, "insufficient bytes");
            }
            const uint64_t raw = Take<uint64_t>();
            double value = 0;
            std::memcpy(&value, &raw, sizeof value);
            o.type = msgpack::type::FLOAT64;
            o.via.f64 = value;
            return true;
        }
        case 0xcc: return Fixed<uint8_t>(o, false);
        case 0xcd: return Fixed<uint16_t>(o, false);
        case 0xce: return Fixed<uint32_t>(o, false);
        case 0xcf: return Fixed<uint64_t>(o, false);
        case 0xd0: return Fixed<uint8_t>(o, true);
        case 0xd1: return Fixed<uint16_t>(o, true);
        case 0xd2: return Fixed<uint32_t>(o, true);
        case 0xd3: return Fixed<uint64_t>(o, true);
        // These five forms carry their data length in the type byte and have no length field, so
        // Ext is called directly; 0xd4 consumes two more bytes, the extension type and one of
        // data.
        case 0xd4: return Ext(o, 1);
        case 0xd5: return Ext(o, 2);
        case 0xd6: return Ext(o, 4);
        case 0xd7: return Ext(o, 8);
        case 0xd8: return Ext(o, 16);
        case 0xd9: return Length(1, n) && Str(o, n);
        case 0xda: return Length(2, n) && Str(o, n);
        case 0xdb: return Length(4, n) && Str(o, n);
        case 0xdc: return Length(2, n) && Array(o, n, depth);
        case 0xdd: return Length(4, n) && Array(o, n, depth);
        case 0xde: return Length(2, n) && Map(o, n, depth);
        case 0xdf: return Length(4, n) && Map(o, n, depth);
        default: return Fail(Failure::Parse, "parse error"); // 0xc1, never used
        }
    }

    const uint8_t* m_at;
    const uint8_t* m_end;
    const std::size_t m_elements;
    const std::size_t m_bytes;
    const std::size_t m_depth;
    // Owns all the nodes. When the vector grows only the pointers move, not the blocks, so nodes
    // already linked into the tree keep their addresses.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    // Starting at 0 makes the first Allocate fetch a block; an input without a non-empty container
    // fetches none.
    std::size_t m_left = 0;
    Failure m_failure = Failure::None;
    // Points at string literals, so nothing has to be freed and the text outlives the reader.
    const char* m_what = "";
};

// The path shared by Decode and FromJson: build the tree under the limits, then fill a record from
// it. ok is set only on success, and a std::exception thrown on the way comes back as an error
// text.
template <class T>
DecodeResult<T> DecodeBytes(std::span<const uint8_t> bytes, const ReadLimits& limits, bool integerKeysAsText)
{
    DecodeResult<T> result;
    // Empty input is an error, unlike a nil value, which is a valid encoding of no record.
    if (bytes.empty()) {
        result.error = "no data: the input is empty";
        return result;
    }
    try {
        // A container's declared count is allocated before its elements are
        // read, and every element needs at least a byte: a count above the
        // input's size can only be a lie.
        const std::size_t elements = std::min(limits.elements, bytes.size());
        // Lowering this limit to the input's size rejects nothing that would fit, because a
        // payload is always shorter than the input that holds it.
        const std::size_t size = std::min(limits.bytes, bytes.size());
        // The tree is read recursively: the stack bounds the nesting.
        SaveTreeReader tree(bytes, elements, size, std::min<std::size_t>(limits.depth, kSaveTreeMaxDepth));
        msgpack::object root;
        if (!tree.Read(root)) {
            switch (tree.failure()) {
            case SaveTreeReader::Failure::Truncated: result.error = "the data ends early (truncated input)"; break;
            case SaveTreeReader::Failure::Depth:
                result.error = "values are nested more than " + std::to_string(limits.depth) + " deep";
                break;
            case SaveTreeReader::Failure::Size:
                result.error = std::string("a value is larger than allowed (") + tree.what() + ")";
                break;
            default: result.error = std::string("not MessagePack (") + tree.what() + ")"; break;
            }
            return result;
        }
        // A single nil byte, c0, gives ok with no record, so callers must test record as well as
        // ok.
        if (root.type == msgpack::type::NIL) {
            result.ok = true;
            return result;
        }
        Reader reader;
        // FromJson passes true because JSON object keys can only be text: ObjectToJson turns an
        // integer key 7 into "7", and it comes back as a string.
        reader.integerKeysAsText = integerKeysAsText;
        // Filled on the side and moved into the result only after DeserializeMap succeeds, so a
        // half-read record is never handed out.
        auto record = std::make_unique<T>();
        if (!FormatterInstance<T>().DeserializeMap(root, reader, *record)) {
            result.error = reader.Error();
            return result;
        }
        result.ok = true;
        result.record = std::move(record);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first to be
        // chosen.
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
    // The root is at depth 0, so a value inside 64 containers still passes and one inside 65 is
    // refused. This bounds the recursion and is separate from ReadLimits.
    if (depth > 64) {
        error = "values are nested too deeply for JSON";
        return false;
    }
    switch (o.type) {
    case msgpack::type::NIL: out = nullptr; return true;
    case msgpack::type::BOOLEAN: out = o.via.boolean; return true;
    case msgpack::type::POSITIVE_INTEGER: out = o.via.u64; return true;
    case msgpack::type::NEGATIVE_INTEGER: out = o.via.i64; return true;
    // Built from pointer and length, so zero bytes inside the string are kept and the JSON value
    // no longer depends on the tree.
    case msgpack::type::STR: out = std::string(o.via.str.ptr, o.via.str.size); return true;
    case msgpack::type::ARRAY:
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
                // Integer keys become decimal text, as JSON allows only string names.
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
            // A name that appears twice keeps its last value.
            out[name] = std::move(value);
        }
        return true;
    // Floats, binary data and extension values end here.
    default: error = std::string("a value that JSON cannot hold: ") + TypeName(o.type); return false;
    }
}

// The deepest nesting of arrays and objects in JSON text, strings skipped;
// measured before parsing so that a deeply nested text is refused cheaply.
std::size_t JsonNesting(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so \" does not end the
            // string, while in \\" the second backslash is the skipped one and the quote does end
            // it.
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
            // Increments first, so the new level itself is counted: [{"a":"]"}] gives 2, and the
            // bracket inside the string changes nothing.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test above keeps a stray closing bracket from wrapping the unsigned
            // count. Whether brackets match is left to json::parse.
            --depth;
        }
    }
    return deepest;
}

bool IsBlank(std::string_view text)
{
    // Also true for empty text, since std::all_of holds for an empty range.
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
    Writer writer;
    FormatterInstance<T>().Serialize(writer, record);
    return writer.TakeBytes();
}

template <class T>
DecodeResult<T> Decode(std::span<const uint8_t> bytes, const ReadLimits& limits)
{
    return DecodeBytes<T>(bytes, limits, false);
}

template <class T>
JsonResult ToJson(T* record)
{
    JsonResult result;
    // No record is a success that leaves text as it was, instead of writing the word null.
    if (!record) {
        result.ok = true;
        return result;
    }
    try {
        const std::vector<uint8_t> bytes = Encode(record);
        // The handle owns the memory of the nodes, so it must live until ObjectToJson has copied
        // them into value. The bytes were just produced by Encode, and no ReadLimits are applied
        // to them.
        const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()),
                                                              bytes.size());
        json value;
        if (!ObjectToJson(handle.get(), value, result.error, 0)) {
            return result;
        }
        // dump throws on a string that is not UTF-8, so ok is set only after it has returned.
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

// Goes through a record instead of translating the input directly, so the text shows the record
// encoded anew. A nil input gives a null pointer here, which the other ToJson accepts, while an
// empty input fails in Decode.
template <class T>
JsonResult ToJson(std::span<const uint8_t> bytes)
{
    DecodeResult<T> decoded = Decode<T>(bytes);
    if (!decoded.ok) {
        JsonResult result;
        result.error = std::move(decoded.error);
        return result;
    }
    return ToJson(decoded.record.get());
}

template <class T>
DecodeResult<T> FromJson(std::string_view text, const ReadLimits& limits)
{
    DecodeResult<T> result;
    // Blank text counts as no record and succeeds, as JSON null does below; empty bytes given to
    // Decode are an error.
    if (IsBlank(text)) {
        result.ok = true;
        return result;
    }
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
        // Turning the JSON into MessagePack lets one reader serve both forms, so the element and
        // byte limits are applied to these bytes, not to the text.
        bytes = json::to_msgpack(value);
    } catch (const json::exception& e) {
        result.error = std::string("not valid JSON: ") + e.what();
        return result;
    } catch (const std::exception& e) {
        result.error = std::string("JSON read failed: ") + e.what();
        return result;
    }
    // Outside the try block because DecodeBytes turns exceptions into its own error texts.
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

// The template bodies are in this source file, so other files can link only against the records
// listed here. A new record type needs its own line, or its Encode and Decode calls fail at link
// time.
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
// Instantiating the functions for TrellPlayerRoomData does not do so for its nested types, so
// those used on their own are listed too.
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
