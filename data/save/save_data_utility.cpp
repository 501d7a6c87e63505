/*
 * Maps the outcomes of the os::FileSystem calls onto DataError and keeps no state between calls.
 * Save and the reads share the MAX_FILE_SIZE limit, so a file that Save accepts is not refused
 * later for its size. ReadProblem puts a failed read into words for both Load and Problem.
 */
#include "data/save/save_data_utility.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/file_system.h"

namespace QX::ZLSaveData {
namespace {

// An empty string means there is nothing to report, which covers a missing file as well as a
// readable one.
std::string ReadProblem(const std::string& filepath, const os::FileSystem::ReadResult& read)
{
    using Status = os::FileSystem::ReadStatus;
    switch (read.status) {
    case Status::Read:
    case Status::Missing: return std::string();
    case Status::NotAFile:
        return os::FileSystem::DirectoryExists(filepath) ? "a folder stands where the file should be"
                                                         : "something other than a file is there";
    case Status::TooLarge:
        // The shift turns bytes into whole MiB: 16777216 >> 20 is 16.
        return "the file is larger than the " + std::to_string(SaveDataUtility::MAX_FILE_SIZE >> 20) +
            " MiB a save file may hold";
    case Status::Failed: break;
    }
    // Reached for Failed, as the other cases return; read.error is taken as an errno value.
    std::string problem = std::string("it cannot be read: ") + std::strerror(read.error);
    if (read.error == EACCES) {
        problem += " (the data folder cannot be searched or the file read)";
    } else if (read.error == ENOTDIR) {
        problem += " (a file stands where a folder of the path should be)";
    }
    return problem;
}

} // namespace

DataError SaveDataUtility::Save(const std::string& filepath, const std::vector<uint8_t>& bytes)
{
    // Checked before the disk is touched, so a refused save leaves the existing file and folders
    // alone.
    if (filepath.empty() || bytes.size() > MAX_FILE_SIZE) {
        return DataError::Unknown;
    }
    // A bare file name such as "a.bin" has an empty parent path, and then there is no folder to
    // make.
    const std::string folder = std::filesystem::path(filepath).parent_path().string();
    if (!folder.empty() && !os::FileSystem::DirectoryExists(folder) && !os::FileSystem::CreateDirectory(folder)) {
        return DataError::Unknown;
    }
    // Never truncated in place: an old save survives any failure of this one.
    return os::FileSystem::WriteAllBytesAtomic(filepath, bytes) ? DataError::NoError : DataError::Unknown;
}

SaveDataUtility::LoadResult SaveDataUtility::Load(const std::string& filepath)
{
    os::FileSystem::ReadResult read = os::FileSystem::ReadFile(filepath, MAX_FILE_SIZE);
    switch (read.status) {
    case os::FileSystem::ReadStatus::Read: return {DataError::NoError, std::move(read.bytes), {}};
    // Kept apart from the failures below because callers treat results above FileNotFound as a
    // broken file.
    case os::FileSystem::ReadStatus::Missing: return {DataError::FileNotFound, {}, {}};
    // Takes in NotAFile, TooLarge and Failed; no bytes are handed on.
    default: return {DataError::Unknown, {}, ReadProblem(filepath, read)};
    }
}

std::string SaveDataUtility::Problem(const std::string& filepath)
{
    // Reads the whole file again and drops the bytes, so the answer describes the file at this
    // call, not at an earlier Load.
    return ReadProblem(filepath, os::FileSystem::ReadFile(filepath, MAX_FILE_SIZE));
}

DataError SaveDataUtility::Delete(const std::string& filepath)
{
    // A folder in the file's place is something there, not nothing: it is
    // neither removed nor reported as gone.
    if (os::FileSystem::DirectoryExists(filepath)) {
        return DataError::Unknown;
    }
    // Makes a repeated delete harmless: the second call finds nothing and still succeeds.
    if (!IsExist(filepath)) {
        return DataError::NoError;
    }
    return os::FileSystem::Delete(filepath) ? DataError::NoError : DataError::Unknown;
}

bool SaveDataUtility::IsExist(const std::string& filepath) { return os::FileSystem::Exists(filepath); }

void SaveDataUtility::Log(std::string_view, engine::LogLevel) {}

} // namespace QX::ZLSaveData
