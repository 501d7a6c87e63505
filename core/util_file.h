#pragma once
// Whole-file text reading, writing and deleting, through the platform's file
// system (os::FileSystem).
//
// Text read from a file is UTF-8 unless the file starts with a byte-order
// mark naming UTF-16 or UTF-32; whatever the file holds, the text handed back
// is valid UTF-8 (bytes that do not decode become U+FFFD). Nothing here
// throws: every failure is a value. All members are static; main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace QX::ZLUtil {

class UtilFile {
public:
    enum class LoadStatus {
        // `text` holds the file's content.
        Loaded,
        // Null: the path was empty or no file is there (a path holding "://"
        // names no file on this platform, so it lands here too).
        NoFile,
        // A file is there but reading it failed; `text` is empty.
        ReadError,
    };

    struct LoadResult {
        LoadStatus status = LoadStatus::NoFile;
        // Set only when `status` is Loaded.
        std::optional<std::string> text;
    };

    // The whole text file at `path`. Packaged files behind a URL ("://") are
    // an Android matter; here such a path is an ordinary (normally absent)
    // file.
    static LoadResult LoadText(const std::string& path);
    // LoadText of `bodyname` inside the packaged read-only data folder
    // (os::FileSystem::PackageDataPath). NoFile for an empty name, and while
    // the app has no packaged data folder.
    static LoadResult LoadTextFromPackageData(std::string_view bodyname);

    // Writes `data` as UTF-8 with a byte-order mark, replacing the file as a
    // whole (a failure leaves the old file as it was), after creating the
    // missing folders of the path. False, with nothing written, for an empty
    // path or empty data; false on any failure.
    static bool WriteText(const std::string& path, std::string_view data);
    // The same in the platform's default text encoding: UTF-8 without a
    // byte-order mark.
    static bool WriteTextDefault(const std::string& path, std::string_view data);

    // Deletes the file when one is at `path`; nothing otherwise (a missing
    // file, an empty path or a failed deletion are all silent).
    static void DeleteFile(const std::string& path);

    // Writing into the project's assets is an editor-only service: always
    // false, nothing written.
    static bool WriteToAssets(std::string_view data, std::string_view filename);
    // Writing into the packaged data is an editor-only service: always false,
    // nothing written.
    static bool WriteBuildVersionToPackageData(std::string_view version);

    // The text form of a file's bytes, by the rule of LoadText: a leading
    // byte-order mark selects UTF-8 (EF BB BF), UTF-16 little-endian (FF FE),
    // UTF-16 big-endian (FE FF), UTF-32 little-endian (FF FE 00 00) or UTF-32
    // big-endian (00 00 FE FF) and is dropped; without one the bytes are
    // UTF-8. Invalid sequences, unpaired surrogates and a trailing partial
    // code unit each become U+FFFD.
    static std::string DecodeText(std::span<const uint8_t> bytes);
};

} // namespace QX::ZLUtil
