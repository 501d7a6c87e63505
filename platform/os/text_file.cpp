/*
 * Reads a whole file through FileSystem::ReadFile and turns its status into either the text or a
 * message for the caller. The bytes are not checked for being valid UTF-8.
 */
#include "platform/os/text_file.h"

#include <cstring>

#include "platform/os/file_system.h"

namespace os {

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& problem)
{
    const FileSystem::ReadResult read = FileSystem::ReadFile(path, maxBytes);
    switch (read.status) {
    case FileSystem::ReadStatus::Read: {
        std::size_t start = 0;
        // A file holding only the byte-order mark gives an empty string, not a failure. The mark
        // still counts towards maxBytes.
        if (read.bytes.size() >= 3 && read.bytes[0] == 0xEF && read.bytes[1] == 0xBB && read.bytes[2] == 0xBF) {
            start = 3;
        }
        return std::string(read.bytes.begin() + static_cast<std::ptrdiff_t>(start), read.bytes.end());
    }
    case FileSystem::ReadStatus::Missing: problem = "there is no file " + path; break;
    case FileSystem::ReadStatus::NotAFile:
        problem = path + (FileSystem::DirectoryExists(path) ? " is a folder, not a file" : " is not a regular file");
        break;
    case FileSystem::ReadStatus::TooLarge:
        problem = path + " is larger than the " + std::to_string(maxBytes) + " bytes it may hold";
        break;
    case FileSystem::ReadStatus::Failed: problem = "cannot read " + path + ": " + std::strerror(read.error); break;
    }
    // Reached only after a failed status has filled `problem`; a successful read leaves it
    // untouched.
    return std::nullopt;
}

} // namespace os
