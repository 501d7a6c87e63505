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

// The packer's stream. Writes are many and small (a key, then a value), so the
// bytes go to a plain growing block, one memcpy each, never zero-filled; the
// vector is made once at the end.
class ByteSink {
public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    ~ByteSink() { std::free(m_data); }

    void write(const char* data, std::size_t size)
    {
        if (m_capacity - m_size < size) {
            Grow(size);
        }
        std::memcpy(m_data + m_size, data, size);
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

class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    msgpack::packer<ByteSink>& Packer() { return m_packer; }
    // Bytes already encoded (a record's pre-encoded keys).
    void WriteRaw(const std::vector<uint8_t>& encoded)
    {
        m_sink.write(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    }
    // The bytes written so far; the writer starts empty again.
    std::vector<uint8_t> TakeBytes() { return m_sink.Take(); }

private:
    ByteSink m_sink;
    msgpack::packer<ByteSink> m_packer{m_sink};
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
    static void Write(Writer& w, int32_t value) { w.Packer().pack_int32(value); }
    static bool Read(const msgpack::object& o, Reader& r, int32_t& value) { return ReadInteger(o, r, value); }
    static void Zero(int32_t& value) { value = 0; }
};

template <>
struct Codec<int64_t> {
    static void Write(Writer& w, int64_t value) { w.Packer().pack_int64(value); }
    static bool Read(const msgpack::object& o, Reader& r, int64_t& value) { return ReadInteger(o, r, value); }
    static void Zero(int64_t& value) { value = 0; }
};

// Only true and false: an integer 1 is not a boolean.
template <>
struct Codec<bool> {
    static void Write(Writer& w, bool value)
    {
        if (value) {
            w.Packer().pack_true();
        } else {
            w.Packer().pack_false();
        }
    }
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
    static void Write(Writer& w, const std::string& value)
    {
        w.Packer().pack_str(static_cast<uint32_t>(value.size()));
        w.Packer().pack_str_body(value.data(), static_cast<uint32_t>(value.size()));
    }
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
        w.Packer().pack_array(2);
        w.Packer().pack_fix_int32(cell.x);
        w.Packer().pack_fix_int32(cell.y);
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
    static void Write(Writer& w, Enum value) { w.Packer().pack_int32(static_cast<int32_t>(value)); }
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
            w.Packer().pack_nil();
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
        w.Packer().pack_array(static_cast<uint32_t>(list.size()));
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
        w.Packer().pack_map(static_cast<uint32_t>(table.size()));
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
            w.Packer().pack_nil();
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
        w.Packer().pack_nil();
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
// scan comparing lengths first beats hashing.
class KeyMapping {
public:
    explicit KeyMapping(std::vector<std::string_view> keys)
        : m_keys(std::move(keys))
    {
    }
    // The member index of the key, or -1.
    int Find(const char* bytes, std::size_t size) const
    {
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i].size() == size && std::memcmp(m_keys[i].data(), bytes, size) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::size_t Count() const { return m_keys.size(); }

private:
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
        , stringByteKeys({EncodeKey(Fields::key)...})
    {
    }

    void Serialize(Writer& w, R* value) const final
    {
        if (!value) {
            w.Packer().pack_nil();
            return;
        }
        if constexpr (HasHooks<R>) {
            value->OnBeforeSerialize();
        }
        w.Packer().pack_map(static_cast<uint32_t>(sizeof...(Fields)));
        std::size_t i = 0;
        ((w.WriteRaw(stringByteKeys[i++]), Fields::Write(w, *value)), ...);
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
            const int index = keyMapping.Find(key.via.str.ptr, key.via.str.size);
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
    // Every key already encoded as a MessagePack string (all are fixstr).
    const std::vector<std::vector<uint8_t>> stringByteKeys;

private:
    static std::vector<uint8_t> EncodeKey(std::string_view key)
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(key.size() + 1);
        bytes.push_back(static_cast<uint8_t>(0xA0u | key.size()));
        bytes.insert(bytes.end(), key.begin(), key.end());
        return bytes;
    }
};

} // namespace Trell::Formatters
