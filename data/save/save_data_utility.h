#pragma once
// The save files' lowest layer: whole-file saves, loads and deletes, with
// every failure turned into a DataError result code. Nothing here throws.
//
// A save replaces the file as a whole or not at all: the bytes go to a
// temporary file in the same folder, which is flushed to the disk and renamed
// over the old file, and the folder is flushed after. A save that fails at
// any point, or a process killed during one, leaves the previous file whole.
//
// All members are static and run on the main thread; each call finishes
// before it returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

namespace QX::ZLSaveData {

// The result of every save-file save, load and delete. Callers treat anything
// above FileNotFound as a broken file.
enum class DataError : int32_t {
    NoError = 0,
    // Load only: the path is empty or no file is at it.
    FileNotFound = 1,
    // Opening, reading, writing, encoding, decoding or deleting failed.
    Unknown = 255,
};

// The encoding of a save file.
enum class SaveType : int32_t {
    // The record's MessagePack encoding, and nothing else.
    BINARY = 0,
    // The same encoding as indented JSON text, UTF-8 without a byte-order mark.
    JSON = 1,
};

class SaveDataUtility {
public:
    struct LoadResult {
        DataError result = DataError::FileNotFound;
        // The whole file; empty unless `result` is NoError.
        std::vector<uint8_t> bytes;
    };

    // Makes the file at `filepath` hold exactly `bytes`, after creating the
    // missing folders of the path. Unknown when a folder cannot be made (a
    // file stands in the way, no rights), for an empty path, and when any
    // step of the write fails; the old file then stays as it was.
    static DataError Save(const std::string& filepath, const std::vector<uint8_t>& bytes);
    // The whole file. FileNotFound, without opening anything, for an empty
    // path or when no file is there; Unknown when it cannot be read.
    static LoadResult Load(const std::string& filepath);
    // Removes the file. NoError also when the path is empty or nothing is
    // there; Unknown when the deletion fails.
    static DataError Delete(const std::string& filepath);
    // A file is at `filepath` (false for an empty path and for a folder).
    static bool IsExist(const std::string& filepath);
    // The layer logs nothing: kept so that callers may say what they would
    // have logged. Has no effect.
    static void Log(std::string_view text, engine::LogLevel logType = engine::LogLevel::Info);
};

} // namespace QX::ZLSaveData
