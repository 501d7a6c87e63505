#pragma once
// Writes one save record into a file, or reads one record from a file, in
// one of the two encodings (SaveType). Generic over the record type T: the
// five save roots of save/save_records.h.
//
// BINARY files hold exactly the record's encoding (Trell::Formatters::Encode):
// no header, length, checksum or cipher. JSON files hold its indented JSON
// text. Every failure is a DataError; nothing here throws. A save that fails,
// at encoding or at writing, leaves the previous file as it was.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/message_pack_json_utility.h"
#include "save/save_data_utility.h"

namespace QX::ZLMessagePack {

class MessagePackSaveDataController {
public:
    using DataError = QX::ZLSaveData::DataError;
    using SaveType = QX::ZLSaveData::SaveType;

    // Writes `data` (null allowed) to `filepath`; its before-write hooks run
    // on it. BINARY: the encoding, or the one byte C0 for null. JSON: the
    // indented text, or an empty file for null. Any other type: an empty file
    // and NoError.
    template <class T>
    static DataError Save(const std::string& filepath, T* data, SaveType type)
    {
        switch (type) {
        case SaveType::BINARY:
            return QX::ZLSaveData::SaveDataUtility::Save(filepath, Trell::Formatters::Encode<T>(data));
        case SaveType::JSON: return SaveJson(filepath, MessagePackJsonUtility::ToJson<T>(data));
        }
        return QX::ZLSaveData::SaveDataUtility::Save(filepath, {});
    }

    // Writes an already encoded record. BINARY: the bytes unchanged. JSON:
    // the bytes read as a T and written as indented text (Unknown, with the
    // old file kept, when they are not a T). Any other type: an empty file.
    template <class T>
    static DataError Save(const std::string& filepath, std::span<const uint8_t> data, SaveType type)
    {
        switch (type) {
        case SaveType::BINARY:
            return QX::ZLSaveData::SaveDataUtility::Save(filepath, std::vector<uint8_t>(data.begin(), data.end()));
        case SaveType::JSON: return SaveJson(filepath, MessagePackJsonUtility::ToJson<T>(data));
        }
        return QX::ZLSaveData::SaveDataUtility::Save(filepath, {});
    }

    // Reads the record at `filepath` into `data`, which is null afterwards
    // unless the read succeeded with a record.
    // - FileNotFound: an empty path or no file (nothing is opened).
    // - Unknown: the file cannot be read, or does not decode as a T (an empty
    //   BINARY file, a truncated value, a wrong member type, ...).
    // - NoError: decoded; a single nil (or, in JSON, empty text) gives a null
    //   record. Bytes after the first BINARY value are ignored.
    // Any other type: NoError and a null record once the file is read.
    template <class T>
    static DataError Load(const std::string& filepath, std::unique_ptr<T>& data, SaveType type)
    {
        data.reset();
        QX::ZLSaveData::SaveDataUtility::LoadResult file = QX::ZLSaveData::SaveDataUtility::Load(filepath);
        if (file.result != DataError::NoError) {
            return file.result;
        }
        Trell::Formatters::DecodeResult<T> decoded;
        switch (type) {
        case SaveType::BINARY: decoded = Trell::Formatters::Decode<T>(file.bytes); break;
        case SaveType::JSON: decoded = MessagePackJsonUtility::FromJson<T>(TextOf(file.bytes)); break;
        default: return DataError::NoError;
        }
        if (!decoded.ok) {
            return DataError::Unknown;
        }
        data = std::move(decoded.record);
        return DataError::NoError;
    }

private:
    // Writes the text in UTF-8 without a byte-order mark (empty text: an
    // empty file); Unknown without writing when the conversion failed.
    static DataError SaveJson(const std::string& filepath, const Trell::Formatters::JsonResult& json);
    // A JSON file's text: UTF-8, unless a byte-order mark names another
    // encoding.
    static std::string TextOf(const std::vector<uint8_t>& bytes);
};

} // namespace QX::ZLMessagePack
