#pragma once
// The machinery every save record formatter shares.
//
// Sections:
//   1. Writer and Reader: the byte sink with its packer; the read state (first
//      error with the path to it, the JSON key mode).
//   2. Value codecs: how each member type is written and read (integers in
//      their shortest forms, booleans strictly, strings, lists, maps, grid
//      cells, enumerations, nested records).
//   3. RecordFormatter: a record as a map of its stored members, keys in a
//      fixed order; the hooks at their fixed points.
//
// A formatter reads from a msgpack::object that msgpack::unpack built under
// limits (formatters.cpp), so every container it walks is already bounded;
// unknown keys are skipped without being looked at.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <msgpack.hpp>

#include "core/const.h"
#include "core/language_code.h"
#include "platform/engine/math.h"

namespace Trell::Formatters {

// ======================================================================
// 1. Writer and Reader
// ======================================================================

// The bytes of one encoding. Writes are many and small (a key, then a value),
// so they go to a plain growing block, never zero-filled, with the room for
// each value made sure of once; the vector is made once at the end.
class ByteSink {
public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    ~ByteSink() { std::free(m_data); }

    // At least `size` writable bytes at End(); what is written there counts
    // once Advance() says how much of it was used.
    void Reserve(std::size_t size)
    {
        if (m_capacity - m_size < size) {
            Grow(size);
        }
    }
    uint8_t* End() { return m_data + m_size; }
    void Advance(std::size_t size) { m_size += size; }

    void write(const char* data, std::size_t size)
    {
        if (size == 0) {
            return;
        }
        Reserve(size);
        std::memcpy(End(), data, size);
        m_size += size;
    }
    std::vector<uint8_t> Take()
    {
        std::vector<uint8_t> bytes(m_data, m_data + m_size);
        m_size = 0;
        return bytes;
    }

private:
    void Grow(std::size_t needed)
    {
        const std::size_t capacity = std::max({m_capacity * 2, m_size + needed, std::size_t{4096}});
        auto* data = static_cast<uint8_t*>(std::realloc(m_data, capacity));
        if (!data) {
            throw std::bad_alloc();
        }
        m_data = data;
        m_capacity = capacity;
    }

    uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Writes MessagePack values in the forms msgpack-cxx's packer chooses (the
// stored files were written by it): integers and lengths in their shortest
// forms, big-endian.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Nil() { Byte(0xc0); }
    void Bool(bool value) { Byte(value ? 0xc3 : 0xc2); }
    // The shortest form of the value, whatever its type's width.
    void Int(int64_t d)
    {
        m_sink.Reserve(9);
        uint8_t* p = m_sink.End();
        if (d >= -(int64_t{1} << 5) && d < (int64_t{1} << 7)) {
            p[0] = static_cast<uint8_t>(d);
            m_sink.Advance(1);
        } else if (d < 0) {
            if (d >= -(int64_t{1} << 7)) {
                p[0] = 0xd0;
                p[1] = static_cast<uint8_t>(d);
                m_sink.Advance(2);
            } else if (d >= -(int64_t{1} << 15)) {
                p[0] = 0xd1;
                Store(p + 1, static_cast<uint16_t>(d));
                m_sink.Advance(3);
            } else if (d >= -(int64_t{1} << 31)) {
                p[0] = 0xd2;
                Store(p + 1, static_cast<uint32_t>(d));
                m_sink.Advance(5);
            } else {
                p[0] = 0xd3;
                Store(p + 1, static_cast<uint64_t>(d));
                m_sink.Advance(9);
            }
        } else if (d < (int64_t{1} << 8)) {
            p[0] = 0xcc;
            p[1] = static_cast<uint8_t>(d);
            m_sink.Advance(2);
        } else if (d < (int64_t{1} << 16)) {
            p[0] = 0xcd;
            Store(p + 1, static_cast<uint16_t>(d));
            m_sink.Advance(3);
        } else if (d < (int64_t{1} << 32)) {
            p[0] = 0xce;
            Store(p + 1, static_cast<uint32_t>(d));
            m_sink.Advance(5);
        } else {
            p[0] = 0xcf;
            Store(p + 1, static_cast<uint64_t>(d));
            m_sink.Advance(9);
        }
    }
    // Always the 5-byte int32 form.
    void FixInt32(int32_t d)
    {
        m_sink.Reserve(5);
        uint8_t* p = m_sink.End();
        p[0] = 0xd2;
        Store(p + 1, static_cast<uint32_t>(d));
        m_sink.Advance(5);
    }
    void ArrayHeader(uint32_t n) { Header(n, 0x90, 16, 0xdc, 0xdd); }
    void MapHeader(uint32_t n) { Header(n, 0x80, 16, 0xde, 0xdf); }
    void Str(std::string_view text)
    {
        const auto l = static_cast<uint32_t>(text.size());
        if (l >= 32 && l < 256) {
            m_sink.Reserve(2);
            uint8_t* p = m_sink.End();
            p[0] = 0xd9;
            p[1] = static_cast<uint8_t>(l);
            m_sink.Advance(2);
        } else {
            Header(l, 0xa0, 32, 0xda, 0xdb);
        }
        m_sink.write(text.data(), text.size());
    }
    // Bytes already encoded, at most kPaddedSize of them, from a block of
    // kPaddedSize bytes (a record's pre-encoded keys): one fixed-size copy.
    static constexpr std::size_t kPaddedSize = 32;
    void WritePadded(const uint8_t* block, std::size_t size)
    {
        m_sink.Reserve(kPaddedSize);
        std::memcpy(m_sink.End(), block, kPaddedSize);
        m_sink.Advance(size);
    }
    // The bytes written so far; the writer starts empty again.
    std::vector<uint8_t> TakeBytes() { return m_sink.Take(); }

private:
    void Byte(uint8_t b)
    {
        m_sink.Reserve(1);
        *m_sink.End() = b;
        m_sink.Advance(1);
    }
    // A count or length: `fix | n` below `fixLimit`, else the 16-bit or the
    // 32-bit form.
    void Header(uint32_t n, uint8_t fix, uint32_t fixLimit, uint8_t form16, uint8_t form32)
    {
        m_sink.Reserve(5);
        uint8_t* p = m_sink.End();
        if (n < fixLimit) {
            p[0] = static_cast<uint8_t>(fix | n);
            m_sink.Advance(1);
        } else if (n < 65536) {
            p[0] = form16;
            Store(p + 1, static_cast<uint16_t>(n));
            m_sink.Advance(3);
        } else {
            p[0] = form32;
            Store(p + 1, n);
            m_sink.Advance(5);
        }
    }
    template <class U>
    static void Store(uint8_t* p, U value)
    {
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            p[i] = static_cast<uint8_t>(value >> (8 * (sizeof(U) - 1 - i)));
        }
    }

    ByteSink m_sink;
};

class Reader {
public:
    // Set for values converted from JSON text, where map keys can only be
    // text: the keys of integer-keyed maps are then accepted as decimal text.
    bool integerKeysAsText = false;

    // Records why the read failed; always returns false so that a codec can
    // `return reader.Fail(...)`.
    bool Fail(std::string message)
    {
        if (m_message.empty()) {
            m_message = std::move(message);
        }
        return false;
    }
    // Called while a failure unwinds, innermost first: names the member or
    // element in which it happened.
    bool Within(std::string_view key)
    {
        m_path.emplace_back(key);
        return false;
    }
    bool WithinIndex(std::size_t index)
    {
        m_path.push_back("[" + std::to_string(index) + "]");
        return false;
    }
    // "expected a boolean at permission.attShown"-style text.
    std::string Error() const
    {
        std::string where;
        for (auto it = m_path.rbegin(); it != m_path.rend(); ++it) {
            if (!where.empty() && (*it)[0] != '[') {
                where += '.';
            }
            where += *it;
        }
        return where.empty() ? m_message : m_message + " at " + where;
    }

private:
    std::string m_message;
    std::vector<std::string> m_path;
};

const char* TypeName(msgpack::type::object_type type);

// The common face of the family's formatters, as the resolver hands them out.
class IMessagePackFormatterBase {
public:
    virtual ~IMessagePackFormatterBase() = default;
    virtual std::type_index Type() const = 0;
};

template <class T>
class IMessagePackFormatter : public IMessagePackFormatterBase {
public:
    std::type_index Type() const override { return typeid(T); }
    // Writes `value`, or nil for null.
    virtual void Serialize(Writer& writer, T* value) const = 0;
    // Reads one value: null (reset) for nil. False on a read failure, with the
    // reason in `reader`.
    virtual bool Deserialize(const msgpack::object& o, Reader& reader, std::optional<T>& value) const = 0;
};

// ======================================================================
// 2. Value codecs
// ======================================================================

// Codec<T>: static Write(writer, value), Read(object, reader, value) and
// Zero(value) (the value an absent key leaves). Specialised below per type.
template <class T, class Enable = void>
struct Codec;

// Which formatter serves a record type; specialised next to each formatter.
template <class T>
struct FormatterOf;

template <class T>
concept SaveRecord = requires
{
    typename FormatterOf<T>::type;
};

// The one formatter object of a record type, made on first use.
template <SaveRecord T>
const typename FormatterOf<T>::type& FormatterInstance()
{
    static const typename FormatterOf<T>::type instance;
    return instance;
}

// ---------------------------------------------------------------- integers

template <class Int>
bool ReadInteger(const msgpack::object& o, Reader& reader, Int& value)
{
    using Limits = std::numeric_limits<Int>;
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        if (o.via.u64 > static_cast<uint64_t>(Limits::max())) {
            return reader.Fail("integer " + std::to_string(o.via.u64) + " out of range");
        }
        value = static_cast<Int>(o.via.u64);
        return true;
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        if (o.via.i64 < static_cast<int64_t>(Limits::min())) {
            return reader.Fail("integer " + std::to_string(o.via.i64) + " out of range");
        }
        value = static_cast<Int>(o.via.i64);
        return true;
    }
    return reader.Fail(std::string("expected an integer, found ") + TypeName(o.type));
}

template <>
struct Codec<int32_t> {
    static void Write(Writer& w, int32_t value) { w.Int(value); }
    static bool Read(const msgpack::object& o, Reader& r, int32_t& value) { return ReadInteger(o, r, value); }
    static void Zero(int32_t& value) { value = 0; }
};

template <>
struct Codec<int64_t> {
    static void Write(Writer& w, int64_t value) { w.Int(value); }
    static bool Read(const msgpack::object& o, Reader& r, int64_t& value) { return ReadInteger(o, r, value); }
    static void Zero(int64_t& value) { value = 0; }
};

// Only true and false: an integer 1 is not a boolean.
template <>
struct Codec<bool> {
    static void Write(Writer& w, bool value) { w.Bool(value); }
    static bool Read(const msgpack::object& o, Reader& r, bool& value)
    {
        if (o.type != msgpack::type::BOOLEAN) {
            return r.Fail(std::string("expected a boolean, found ") + TypeName(o.type));
        }
        value = o.via.boolean;
        return true;
    }
    static void Zero(bool& value) { value = false; }
};

// ---------------------------------------------------------------- strings

template <>
struct Codec<std::string> {
    static void Write(Writer& w, const std::string& value) { w.Str(value); }
    static bool Read(const msgpack::object& o, Reader& r, std::string& value)
    {
        if (o.type != msgpack::type::STR) {
            return r.Fail(std::string("expected a string, found ") + TypeName(o.type));
        }
        value.assign(o.via.str.ptr, o.via.str.size);
        return true;
    }
    static void Zero(std::string& value) { value.clear(); }
};

// ---------------------------------------------------------------- grid cell

// Always two int32 in their 5-byte form. Read: element 0 is x, 1 is y, any
// integer form; further elements are skipped and missing ones are 0. Not nil.
template <>
struct Codec<engine::Vector2Int> {
    static void Write(Writer& w, const engine::Vector2Int& cell)
    {
        w.ArrayHeader(2);
        w.FixInt32(cell.x);
        w.FixInt32(cell.y);
    }
    static bool Read(const msgpack::object& o, Reader& r, engine::Vector2Int& cell)
    {
        if (o.type != msgpack::type::ARRAY) {
            return r.Fail(std::string("expected a grid cell array, found ") + TypeName(o.type));
        }
        cell = {};
        const msgpack::object_array& a = o.via.array;
        int32_t x = 0;
        int32_t y = 0;
        if (a.size > 0 && !ReadInteger(a.ptr[0], r, x)) {
            return r.WithinIndex(0);
        }
        if (a.size > 1 && !ReadInteger(a.ptr[1], r, y)) {
            return r.WithinIndex(1);
        }
        cell = {x, y};
        return true;
    }
    static void Zero(engine::Vector2Int& cell) { cell = {}; }
};

// ---------------------------------------------------------------- enumerations

// The numeric value as an int32 in the shortest form; read from any integer
// form in 32 bits, with no check that a member has that number. Never nil.
template <class Enum>
class EnumerationFormatter : public IMessagePackFormatter<Enum> {
public:
    static void Write(Writer& w, Enum value) { w.Int(static_cast<int32_t>(value)); }
    static bool Read(const msgpack::object& o, Reader& r, Enum& value)
    {
        int32_t number = 0;
        if (!ReadInteger(o, r, number)) {
            return false;
        }
        value = static_cast<Enum>(number);
        return true;
    }
    static void Zero(Enum& value) { value = Enum{}; }

    // An enumeration is never null; a null pointer writes the zero member.
    void Serialize(Writer& w, Enum* value) const final { Write(w, value ? *value : Enum{}); }
    // nil fails like any other non-integer.
    bool Deserialize(const msgpack::object& o, Reader& r, std::optional<Enum>& value) const final
    {
        return Read(o, r, value.emplace());
    }
};

} // namespace Trell::Formatters

namespace Trell::Formatters::QX::ZLMess {

class LanguageCodeFormatter final : public EnumerationFormatter<::QX::ZLMess::LanguageCode> {};

} // namespace Trell::Formatters::QX::ZLMess

namespace Trell::Formatters {

class Const_AdMovieSceneFormatter final : public EnumerationFormatter<::Const::AdMovieScene> {};

template <>
struct Codec<::QX::ZLMess::LanguageCode> : EnumerationFormatter<::QX::ZLMess::LanguageCode> {
};

template <>
struct Codec<::Const::AdMovieScene> : EnumerationFormatter<::Const::AdMovieScene> {
};

// ---------------------------------------------------------------- nullable values

// nil for null; null for nil.
template <class T>
struct Codec<std::optional<T>> {
    static void Write(Writer& w, std::optional<T>& value)
    {
        if constexpr (SaveRecord<T>) {
            FormatterInstance<T>().Serialize(w, value ? &*value : nullptr);
        } else if (value) {
            Codec<T>::Write(w, *value);
        } else {
            w.Nil();
        }
    }
    static bool Read(const msgpack::object& o, Reader& r, std::optional<T>& value)
    {
        if (o.type == msgpack::type::NIL) {
            value.reset();
            return true;
        }
        if constexpr (SaveRecord<T>) {
            return FormatterInstance<T>().DeserializeMap(o, r, value.emplace());
        } else {
            return Codec<T>::Read(o, r, value.emplace());
        }
    }
    static void Zero(std::optional<T>& value) { value.reset(); }
};

// ---------------------------------------------------------------- records

// A record member that always holds a value: nil reads as a new record.
template <SaveRecord T>
struct Codec<T> {
    static void Write(Writer& w, T& value) { FormatterInstance<T>().Serialize(w, &value); }
    static bool Read(const msgpack::object& o, Reader& r, T& value)
    {
        value = T{};
        if (o.type == msgpack::type::NIL) {
            return true;
        }
        return FormatterInstance<T>().DeserializeMap(o, r, value);
    }
    static void Zero(T& value) { value = T{}; }
};

// Shared entries (the room item tables): nil reads as a new record.
template <SaveRecord T>
struct Codec<std::shared_ptr<T>> {
    static void Write(Writer& w, std::shared_ptr<T>& value) { FormatterInstance<T>().Serialize(w, value.get()); }
    static bool Read(const msgpack::object& o, Reader& r, std::shared_ptr<T>& value)
    {
        value = std::make_shared<T>();
        if (o.type == msgpack::type::NIL) {
            return true;
        }
        return FormatterInstance<T>().DeserializeMap(o, r, *value);
    }
    static void Zero(std::shared_ptr<T>& value) { value = std::make_shared<T>(); }
};

// ---------------------------------------------------------------- lists and arrays

// A list that always holds a value: nil reads as empty.
template <class E>
struct Codec<std::vector<E>> {
    static void Write(Writer& w, std::vector<E>& list)
    {
        w.ArrayHeader(static_cast<uint32_t>(list.size()));
        for (E& element : list) {
            Codec<E>::Write(w, element);
        }
    }
    static bool Read(const msgpack::object& o, Reader& r, std::vector<E>& list)
    {
        list.clear();
        if (o.type == msgpack::type::NIL) {
            return true;
        }
        if (o.type != msgpack::type::ARRAY) {
            return r.Fail(std::string("expected an array, found ") + TypeName(o.type));
        }
        const msgpack::object_array& a = o.via.array;
        list.resize(a.size);
        for (uint32_t i = 0; i < a.size; ++i) {
            if (!Codec<E>::Read(a.ptr[i], r, list[i])) {
                return r.WithinIndex(i);
            }
        }
        return true;
    }
    static void Zero(std::vector<E>& list) { list.clear(); }
};

// ---------------------------------------------------------------- maps

// How a map key is read: as its own type, or from decimal text for values
// converted from JSON.
template <class K>
bool ReadMapKey(const msgpack::object& o, Reader& r, K& key)
{
    if constexpr (std::is_integral_v<K>) {
        if (o.type == msgpack::type::STR && r.integerKeysAsText) {
            const std::string_view text(o.via.str.ptr, o.via.str.size);
            int64_t number = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, number);
            if (text.empty() || ec != std::errc() || ptr != end || number < std::numeric_limits<K>::min() ||
                number > std::numeric_limits<K>::max()) {
                return r.Fail("map key \"" + std::string(text) + "\" is not an integer in range");
            }
            key = static_cast<K>(number);
            return true;
        }
    }
    return Codec<K>::Read(o, r, key);
}

// A table that always holds a value: nil reads as empty. Entries are written
// in key order; a key met twice keeps the later value.
template <class K, class V>
struct Codec<std::map<K, V>> {
    static void Write(Writer& w, std::map<K, V>& table)
    {
        w.MapHeader(static_cast<uint32_t>(table.size()));
        for (auto& [key, value] : table) {
            Codec<K>::Write(w, key);
            Codec<V>::Write(w, value);
        }
    }
    static bool Read(const msgpack::object& o, Reader& r, std::map<K, V>& table)
    {
        table.clear();
        if (o.type == msgpack::type::NIL) {
            return true;
        }
        if (o.type != msgpack::type::MAP) {
            return r.Fail(std::string("expected a map, found ") + TypeName(o.type));
        }
        const msgpack::object_map& m = o.via.map;
        for (uint32_t i = 0; i < m.size; ++i) {
            K key{};
            if (!ReadMapKey(m.ptr[i].key, r, key)) {
                return r.WithinIndex(i);
            }
            // Files are written in key order, so the hint makes each insert
            // constant time.
            auto it = table.try_emplace(table.end(), key);
            if (!Codec<V>::Read(m.ptr[i].val, r, it->second)) {
                return r.WithinIndex(i);
            }
        }
        return true;
    }
    static void Zero(std::map<K, V>& table) { table.clear(); }
};

// The resolver's formatter for a collection type: the codec above, with nil
// for null.
template <class T>
class StandardFormatter final : public IMessagePackFormatter<T> {
public:
    void Serialize(Writer& w, T* value) const override
    {
        if (!value) {
            w.Nil();
            return;
        }
        Codec<T>::Write(w, *value);
    }
    bool Deserialize(const msgpack::object& o, Reader& r, std::optional<T>& value) const override
    {
        if (o.type == msgpack::type::NIL) {
            value.reset();
            return true;
        }
        return Codec<T>::Read(o, r, value.emplace());
    }
};

// ======================================================================
// 3. RecordFormatter
// ======================================================================

// A key as a template argument.
template <std::size_t N>
struct KeyName {
    char text[N]{};
    constexpr KeyName(const char (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = s[i];
        }
    }
    constexpr std::string_view View() const { return {text, N - 1}; }
};

template <class R, class M>
M MemberTypeOf(M R::*);

// A stored member: written and read by its type's codec.
template <KeyName Key, auto Member>
struct Field {
    using Type = decltype(MemberTypeOf(Member));
    static constexpr std::string_view key = Key.View();

    template <class R>
    static void Write(Writer& w, R& record)
    {
        Codec<Type>::Write(w, record.*Member);
    }
    template <class R>
    static bool Read(const msgpack::object& o, Reader& r, R& record)
    {
        return Codec<Type>::Read(o, r, record.*Member);
    }
    template <class R>
    static void Zero(R& record)
    {
        Codec<Type>::Zero(record.*Member);
    }
};

// A key written from a function of the record and, when read, checked against
// its type and dropped.
template <KeyName Key, class Type, auto Compute>
struct DerivedField {
    static constexpr std::string_view key = Key.View();

    template <class R>
    static void Write(Writer& w, R& record)
    {
        Type value = Compute(record);
        Codec<Type>::Write(w, value);
    }
    template <class R>
    static bool Read(const msgpack::object& o, Reader& r, R&)
    {
        Type ignored{};
        return Codec<Type>::Read(o, r, ignored);
    }
    template <class R>
    static void Zero(R&)
    {
    }
};

// A key always written as nil; a value found there is checked against `Type`
// (nil allowed) and dropped.
template <KeyName Key, class Type>
struct NilField {
    static constexpr std::string_view key = Key.View();

    template <class R>
    static void Write(Writer& w, R&)
    {
        w.Nil();
    }
    template <class R>
    static bool Read(const msgpack::object& o, Reader& r, R&)
    {
        std::optional<Type> ignored;
        return Codec<std::optional<Type>>::Read(o, r, ignored);
    }
    template <class R>
    static void Zero(R&)
    {
    }
};

// Key bytes -> member index, in key order. Records have at most 11 keys, so a
// scan comparing lengths first beats hashing; files are written in key
// order, so the key expected at a position is tried first.
class KeyMapping {
public:
    explicit KeyMapping(std::vector<std::string_view> keys)
        : m_keys(std::move(keys))
    {
    }
    // The member index of the key, or -1. `expected` is the index to try
    // first (the key's position in the map read).
    int Find(const char* bytes, std::size_t size, std::size_t expected) const
    {
        if (expected < m_keys.size() && Is(expected, bytes, size)) {
            return static_cast<int>(expected);
        }
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (Is(i, bytes, size)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::size_t Count() const { return m_keys.size(); }

private:
    bool Is(std::size_t i, const char* bytes, std::size_t size) const
    {
        return m_keys[i].size() == size && std::memcmp(m_keys[i].data(), bytes, size) == 0;
    }

    std::vector<std::string_view> m_keys;
};

template <class R>
concept HasHooks = requires(R& record)
{
    record.OnBeforeSerialize();
    record.OnAfterDeserialize();
};

// A record as a map of its fields, keys in the order given.
template <class R, class... Fields>
class RecordFormatter : public IMessagePackFormatter<R> {
public:
    RecordFormatter()
        : keyMapping({Fields::key...})
    {
    }

    void Serialize(Writer& w, R* value) const final
    {
        if (!value) {
            w.Nil();
            return;
        }
        if constexpr (HasHooks<R>) {
            value->OnBeforeSerialize();
        }
        w.MapHeader(static_cast<uint32_t>(sizeof...(Fields)));
        std::size_t i = 0;
        ((w.WritePadded(kEncodedKeys[i].data(), Fields::key.size() + 1), ++i, Fields::Write(w, *value)), ...);
    }

    bool Deserialize(const msgpack::object& o, Reader& r, std::optional<R>& value) const final
    {
        if (o.type == msgpack::type::NIL) {
            value.reset();
            return true;
        }
        return DeserializeMap(o, r, value.emplace());
    }

    // Reads a non-nil value into `record`, which is newly constructed: every
    // stored member is first set to its zero value, so an absent key leaves
    // that rather than the constructor's default; the after-read hook runs
    // last.
    bool DeserializeMap(const msgpack::object& o, Reader& r, R& record) const
    {
        if (o.type != msgpack::type::MAP) {
            return r.Fail(std::string("expected a map, found ") + TypeName(o.type));
        }
        (Fields::Zero(record), ...);
        static constexpr std::array<bool (*)(const msgpack::object&, Reader&, R&), sizeof...(Fields)> kReaders = {
            &Fields::template Read<R>...};
        const msgpack::object_map& m = o.via.map;
        for (uint32_t i = 0; i < m.size; ++i) {
            const msgpack::object& key = m.ptr[i].key;
            if (key.type == msgpack::type::NIL) {
                continue;
            }
            if (key.type != msgpack::type::STR) {
                r.Fail(std::string("expected a string key, found ") + TypeName(key.type));
                return r.WithinIndex(i);
            }
            const int index = keyMapping.Find(key.via.str.ptr, key.via.str.size, i);
            if (index < 0) {
                continue;
            }
            if (!kReaders[static_cast<std::size_t>(index)](m.ptr[i].val, r, record)) {
                return r.Within(std::string_view(key.via.str.ptr, key.via.str.size));
            }
        }
        if constexpr (HasHooks<R>) {
            record.OnAfterDeserialize();
        }
        return true;
    }

protected:
    const KeyMapping keyMapping;

private:
    // Every key already encoded as a MessagePack string (all are fixstr),
    // each in a block of Writer::kPaddedSize bytes.
    using EncodedKey = std::array<uint8_t, Writer::kPaddedSize>;
    static constexpr EncodedKey EncodeKey(std::string_view key)
    {
        EncodedKey bytes{};
        bytes[0] = static_cast<uint8_t>(0xA0u | key.size());
        for (std::size_t i = 0; i < key.size(); ++i) {
            bytes[i + 1] = static_cast<uint8_t>(key[i]);
        }
        return bytes;
    }
    static_assert(((Fields::key.size() < 32) && ...), "record keys are written as fixstr (under 32 bytes)");
    static constexpr std::array<EncodedKey, sizeof...(Fields)> kEncodedKeys = {EncodeKey(Fields::key)...};
};

} // namespace Trell::Formatters
