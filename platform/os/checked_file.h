#pragma once
// Whole files kept with a checksum beside them, so that a changed byte is
// found on reading instead of being taken for the content.
//
// The file's own bytes are exactly what the caller wrote; its SHA-256 is kept
// in a second file, the file's name with ".sum" added, as text:
//
//   sha256 <64 lower-case hex digits>\n      (one to four such lines)
//
// A write keeps every moment of a crash readable:
//   1. the checksum file is replaced by one that accepts what it accepted,
//      the content now on the disk and the new content;
//   2. the file is replaced as a whole (FileSystem::ReplaceFile);
//   3. the checksum file is replaced by one that accepts the new content
//      (and what the disk holds then, should another writer have replaced
//      the file since).
// Each step's new file is flushed to the disk before its rename. The folder
// is flushed after the renames of steps 1 and 2 (the widened checksum is on
// the disk before the file it accepts, and the new file before the write
// returns), not after step 3's: a lost rename there leaves step 1's
// checksum, which accepts the new content. Five flushes a write.
// A process killed between any two steps leaves a file that one of the
// listed sums accepts, so a good file never reads as damaged. A failed step 1
// or 2 fails the write with the old file and a checksum file accepting it; a
// failed step 3 leaves the new file with its sum among the others and is a
// success. A reader beside one writer reads the checksum before and after
// the file (ReadChecked), so it never takes the good file for a damaged one.
// Two writers of one file at once (the folder lock keeps a game's folder to
// one) can show a reader a file and a checksum of two different saves for a
// moment.
//
// A file without a checksum file (as older versions wrote it, or a file put
// there by hand) reads as it is; the next write gives it one. A checksum file
// that is not one (unreadable, a folder, text of another form) or whose sums
// do not accept the file makes the read Damaged: nothing is written over.
//
// Main thread only; nothing here throws.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"

namespace os {

class CheckedFile {
public:
    // The name of the checksum file beside `path`.
    static std::string SumPath(const std::string& path) { return path + ".sum"; }
    // "sha256 " and the 64 hex digits of the bytes' SHA-256.
    static std::string SumLine(const std::vector<uint8_t>& bytes);

    enum class Check {
        // The checksum file accepts the bytes.
        Matches,
        // No checksum file: nothing to check against.
        NoSum,
        // A checksum file whose sums do not accept the bytes.
        Mismatch,
        // Something is at the checksum file's place that is no checksum file.
        SumUnreadable,
    };
    // How the bytes read from `path` stand against its checksum file.
    static Check Verify(const std::string& path, const std::vector<uint8_t>& bytes);
    // A file read with its check. The checksum file is read before the file
    // and again after it, and the file checks when either accepts it: a
    // writer's steps (checksum widened, file replaced, checksum narrowed)
    // can fall between a reader's reads, and one of the two sums it saw was
    // written for the file it read. So a reader never takes a good file for
    // a damaged one because a single writer wrote meanwhile.
    struct Read {
        FileSystem::ReadResult file;
        // Meaningful when the file was read.
        Check check = Check::NoSum;
    };
    static Read ReadChecked(const std::string& path, std::size_t cap);
    // Test seam: called between the reads of ReadChecked, after "sums read"
    // and after "file read", where another process could write.
    static inline std::function<void(std::string_view step)> ReadStepHookForTesting;

    // Why a check failed, for the player and `vesk save check`; empty for
    // Matches and NoSum.
    static std::string Problem(const std::string& path, Check check);

    // Replaces the file and its checksum as described above. The folder must
    // exist. False when the new content is not in place.
    static bool Write(const std::string& path, const std::vector<uint8_t>& bytes);
    // Removes the file, then its checksum file. True when neither is there
    // afterwards.
    static bool Delete(const std::string& path);
};

} // namespace os
