#pragma once
// The save files' lowest layer: whole-file saves, loads and deletes, with
// every failure turned into a DataError result code. Nothing here throws.
//
// A save replaces the file as a whole or not at all: the bytes go to a
// temporary file in the same folder, which is flushed to the disk and renamed
// over the old file, and the folder is flushed after. A save that fails at
// any point, or a process killed during one, leaves the previous file whole.
//
// Two savers writing the same file at once each rename a whole temporary file
// of their own, so the file is always one of their saves, whole; a save
// whose folder cannot be flushed after its rename still counts as done (the
// new content is what every later read sees; see os::FileSystem::ReplaceFile).
//
// Each save file has its checksum beside it (os::CheckedFile: the file's name
// and ".sum"); the file's own bytes stay exactly the record's layout. A load
// of a file its checksum does not accept is Unknown, with the reason; a file
// without a checksum (older versions) reads as it is.
//
// A save file holds at most MAX_FILE_SIZE bytes: larger ones are neither
// written nor read, so that everything written can be read back and a huge
// file planted in the folder is refused instead of filling the memory.
//
// All members are static and run on the main thread; each call finishes
// before it returns.
#include <cstddef>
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
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t{64} << 20;

    struct LoadResult {
        DataError result = DataError::FileNotFound;
        // The whole file; empty unless `result` is NoError.
        std::vector<uint8_t> bytes;
        // Why the file could not be read, for the player: set when `result`
        // is Unknown.
        std::string problem;
    };

    // Makes the file at `filepath` hold exactly `bytes`, after creating the
    // missing folders of the path. Unknown when a folder cannot be made (a
    // file stands in the way, no rights), for an empty path, for more than
    // MAX_FILE_SIZE bytes, and when any step of the write fails; the old file
    // then stays as it was.
    static DataError Save(const std::string& filepath, const std::vector<uint8_t>& bytes);
    // The whole file. FileNotFound for an empty path or when nothing is there.
    // Unknown, with the reason in `problem`, when something is there that
    // cannot be read as a save file: a folder or another non-file, a file
    // above MAX_FILE_SIZE, a path that cannot be searched (no rights on the
    // data folder), a read error. Such a path is never a first start.
    static LoadResult Load(const std::string& filepath);
    // The reason Load would give for `filepath`; empty when it would read
    // the file or find nothing there.
    static std::string Problem(const std::string& filepath);
    // Removes the file. NoError also when the path is empty or nothing is
    // there; Unknown when the deletion fails or a folder stands there (left
    // as it is).
    static DataError Delete(const std::string& filepath);
    // A file is at `filepath` (false for an empty path and for a folder).
    static bool IsExist(const std::string& filepath);
    // Saves that failed (or were refused) in this process, and the path of
    // the last one: a failed write is never a quiet success, whoever the
    // caller is; the executable exits non-zero on any.
    static int FailedSaveCount();
    static const std::string& LastFailedSave();
    // Counts a save refused above this layer (a record never loaded).
    static void NoteFailedSave(const std::string& filepath);
    // The layer logs nothing: kept so that callers may say what they would
    // have logged. Has no effect.
    static void Log(std::string_view text, engine::LogLevel logType = engine::LogLevel::Info);
};

} // namespace QX::ZLSaveData
