#pragma once
// The device's file system: the app's persistent data folder and whole-file
// reads and writes. Paths are UTF-8 text with "/" separators. Every failure is
// a value (false or an empty optional); nothing here throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

class FileSystem {
public:
    // The app's persistent data folder (where the save files live). Empty
    // until the app sets it at start-up. Main thread only.
    static void SetPersistentDataPath(std::string path);
    static const std::string& PersistentDataPath();
    // The app's packaged read-only data folder (content shipped with the
    // app). Empty until the app sets it: headless there is no package, and
    // readers treat an empty folder as having no packaged files.
    static void SetPackageDataPath(std::string path);
    static const std::string& PackageDataPath();

    // The largest file the plain reads below take in: a bigger one is refused
    // rather than allocated.
    static constexpr std::size_t DefaultReadCap = std::size_t{256} << 20;

    enum class ReadStatus {
        Read,
        // Nothing is at the path (ENOENT; a dangling link counts as nothing).
        Missing,
        // Something other than a regular file is there (a folder, a device).
        NotAFile,
        // A regular file above the cap the caller gave.
        TooLarge,
        // The path or the file cannot be opened or read; `error` says why.
        Failed,
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        // The whole file; empty unless `status` is Read.
        std::vector<uint8_t> bytes;
        // The errno of a Failed read (EACCES for a folder that cannot be
        // searched, ENOTDIR for a file standing where a folder should be...).
        int error = 0;
    };
    // Reads the regular file at `path` whole when it holds at most `maxBytes`.
    // Never blocks on a pipe or device: those are NotAFile.
    static ReadResult ReadFile(const std::string& path, std::size_t maxBytes);

    // The whole file; empty when there is no regular file at `path`, it is
    // larger than `maxBytes`, or it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path,
                                                            std::size_t maxBytes = DefaultReadCap);
    // Creates the file or truncates it, then writes `bytes`. The folder must
    // exist. False on any failure (the file may then be partly written).
    static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);

    enum class ReplaceResult {
        Failed,
        // The new content is in place and flushed, and so is the folder.
        Replaced,
        // The new content is in place (every later read sees it) but the
        // folder could not be flushed after the rename, so a power cut right
        // now might still bring the old file back. Not a failure: the old
        // content is gone for every reader, and undoing the rename would lose
        // the new one.
        ReplacedFolderNotFlushed,
    };
    // Replaces the file as a whole or not at all: writes a temporary file of
    // a name of its own in the same folder (created new, never through a
    // link or over another file), flushes it to the disk, renames it over
    // `path` and flushes the folder. A crash leaves either the old or the new
    // content, and savers running at once each rename a whole file of their
    // own. The folder must exist; a folder at `path` is never replaced.
    //
    // With FolderFlush::Skip the folder is not flushed after the rename (the
    // file's own bytes still are, before it): for a file whose lost rename
    // leaves an older file that serves as well (a checksum file narrowed
    // after a write, CheckedFile). It never gives ReplacedFolderNotFlushed.
    enum class FolderFlush {
        After,
        Skip,
    };
    static ReplaceResult ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                     FolderFlush folder = FolderFlush::After);
    // ReplaceFile; true unless it Failed.
    static bool WriteAllBytesAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
    // True for a name ReplaceFile gives its temporary files (the file's name,
    // ".tmp-" and twelve hex digits).
    static bool IsTemporaryName(std::string_view name);

    // The whole file as UTF-8 text; a leading UTF-8 byte-order mark is dropped.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Creates or truncates the file and writes the text's bytes as they are
    // (UTF-8, no byte-order mark added).
    static bool WriteAllText(const std::string& path, std::string_view text);

    // A regular file (or a link to one) is at `path`.
    static bool Exists(const std::string& path);
    // A folder is at `path`.
    static bool DirectoryExists(const std::string& path);
    // Creates the folder and any missing parents; true when the folder exists
    // afterwards (also when it already did).
    static bool CreateDirectory(const std::string& path);
    // Removes the file (or empty folder) at `path`; true when nothing is there
    // afterwards, so a missing file is not a failure.
    static bool Delete(const std::string& path);

    // Joins with one "/" between the parts (none added when `a` ends in a
    // separator; `b` alone when `a` is empty or `b` starts at a root), then
    // turns every "\" into "/".
    static std::string Combine(std::string_view a, std::string_view b);

    // Test seam: the n-th low-level write of file content from now on (1 =
    // the next one) writes only half of its bytes and then fails, as a full
    // disk or a process killed in the middle of a save would leave the file.
    // 0 turns the fault off; it also turns itself off once it has fired.
    // Main thread only.
    static void FailNthWriteForTesting(int n);
    // Test seam: the next folder flush (after a rename, or after a new key is
    // linked into the key store) fails with EIO. Main thread only.
    static void FailNextFolderFlushForTesting();
    // Test seam: the next temporary file of ReplaceFile is tried first at
    // `path` + `suffix` (then under fresh names, as when a name is taken).
    // Main thread only.
    static void PinNextTemporarySuffixForTesting(std::string suffix);
};

} // namespace os
