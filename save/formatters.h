#pragma once
// The save records' MessagePack codec: the calls the file layer makes.
//
// Encode writes one record as the exact bytes stored in the save files (a
// single nil for a null record); Decode reads them back. Reading is bounded
// (see ReadLimits) and never throws: a malformed, truncated or hostile input
// comes back as `ok == false` with a readable `error`, and the file layer turns
// that into DataError::Unknown.
//
// T is one of the record types of save/save_records.h: the five roots
// (TrellSaveData, TrellOptionData, TrellUserInfoData, TrellPermissionData,
// TrellKPIData) or any record nested in them. The templates are instantiated
// in formatters.cpp for exactly those types; any other T fails to link.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/save_records.h"

namespace Trell::Formatters {

// Upper bounds applied while reading untrusted bytes. The reader allocates room
// for a container's declared element count before it sees the elements, so
// counts and lengths are always capped by the input's size (every element
// needs a byte, every string byte is in the input): a lie costs no more than
// the input itself, and the input's size is bounded by the file layer. By
// default that is the only bound on them, so that everything the writer
// writes reads back, however long its lists and strings; callers may set
// tighter ones.
struct ReadLimits {
    // Nesting of arrays and maps; the records nest at most 10 deep. Values
    // above 1,000 read as 1,000.
    std::size_t depth = 32;
    // Elements of one array, entries of one map.
    std::size_t elements = SIZE_MAX;
    // Bytes of one string, binary or extension value.
    std::size_t bytes = SIZE_MAX;
};

template <class T>
struct DecodeResult {
    // False when the bytes are not a valid T; `record` is then null.
    bool ok = false;
    // The record read; null for a single nil (with `ok` true) and on failure.
    std::unique_ptr<T> record;
    // Why the read failed, for logs and tests; empty when `ok`.
    std::string error;
};

// The record's bytes: its before-write hooks run on `record` (they refill the
// stored item tables from the all-lists and add the default music, so the
// record itself changes, as the game relies on), then the map is written.
// A null `record` gives the one byte C0.
template <class T>
std::vector<uint8_t> Encode(T* record);

// Reads the first MessagePack value of `bytes` as a T; bytes after it are
// ignored. Empty input fails; a single nil gives ok with a null record. The
// after-read hooks run on the record read.
template <class T>
DecodeResult<T> Decode(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

struct JsonResult {
    bool ok = false;
    // JSON text of the record; empty for a null record (an empty JSON file).
    std::string text;
    std::string error;
};

// The JSON form of an encoded record: the bytes are read as a T (failing as
// Decode does), encoded again, and the MessagePack value is written as compact
// JSON text. Map keys that are integers become their decimal text.
template <class T>
JsonResult ToJson(std::span<const uint8_t> bytes);
// The JSON form of a record in memory (its before-write hooks run).
template <class T>
JsonResult ToJson(T* record);

// Reads JSON text written by ToJson (or by hand) as a T: the text is turned
// into MessagePack and decoded by the same rules as Decode, except that the
// keys of integer-keyed maps are accepted as decimal text. Empty or blank text,
// and the JSON `null`, give ok with a null record.
template <class T>
DecodeResult<T> FromJson(std::string_view text, const ReadLimits& limits = {});

} // namespace Trell::Formatters
