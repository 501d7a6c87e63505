#pragma once
// The JSON form of the save records: a record's MessagePack encoding turned
// into JSON text and laid out for people to read, and the way back. Used by
// the JSON encoding of the save files, which no file of the game chooses.
//
// Nothing here throws: a failure is `ok == false` with a readable `error`.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/json_utility.h"
#include "save/formatters.h"

namespace QX::ZLMessagePack {

class MessagePackJsonUtility {
public:
    // The record as indented JSON text (JsonUtility::ToReadable of the
    // encoding's JSON form); its before-write hooks run on it. A null record
    // gives ok with empty text.
    template <class T>
    static Trell::Formatters::JsonResult ToJson(T* data)
    {
        return Readable(Trell::Formatters::ToJson<T>(data));
    }

    // The same for an already encoded record: the bytes are read as a T
    // first (failing as a load would). A single nil gives ok with empty text.
    template <class T>
    static Trell::Formatters::JsonResult ToJson(std::span<const uint8_t> data)
    {
        return Readable(Trell::Formatters::ToJson<T>(data));
    }

    // Reads JSON text (indented or compact) as a T. Empty text and the JSON
    // null give ok with a null record.
    template <class T>
    static Trell::Formatters::DecodeResult<T> FromJson(std::string_view json)
    {
        return Trell::Formatters::FromJson<T>(json);
    }

private:
    static Trell::Formatters::JsonResult Readable(Trell::Formatters::JsonResult compact);
};

} // namespace QX::ZLMessagePack
