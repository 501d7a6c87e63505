#include "save/save_data_utility.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/os/checked_file.h"
#include "platform/os/file_system.h"

namespace QX::ZLSaveData {
namespace {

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
        return "the file is larger than the " + std::to_string(SaveDataUtility::MAX_FILE_SIZE >> 20) +
            " MiB a save file may hold";
    case Status::Failed: break;
    }
    std::string problem = std::string("it cannot be read: ") + std::strerror(read.error);
    if (read.error == EACCES) {
        problem += " (the data folder cannot be searched or the file read)";
    } else if (read.error == ENOTDIR) {
        problem += " (a file stands where a folder of the path should be)";
    }
    return problem;
}

struct FailedSaves {
    int count = 0;
    std::string last;
};
FailedSaves& Failed()
{
    static FailedSaves failed;
    return failed;
}

DataError Written(const std::string& filepath, bool ok)
{
    if (!ok) {
        SaveDataUtility::NoteFailedSave(filepath);
    }
    return ok ? DataError::NoError : DataError::Unknown;
}

} // namespace

DataError SaveDataUtility::Save(const std::string& filepath, const std::vector<uint8_t>& bytes)
{
    if (filepath.empty() || bytes.size() > MAX_FILE_SIZE) {
        return Written(filepath, false);
    }
    const std::string folder = std::filesystem::path(filepath).parent_path().string();
    if (!folder.empty() && !os::FileSystem::DirectoryExists(folder) && !os::FileSystem::CreateDirectory(folder)) {
        return Written(filepath, false);
    }
    // Never truncated in place: an old save survives any failure of this one,
    // and its checksum keeps accepting whichever content the disk holds.
    return Written(filepath, os::CheckedFile::Write(filepath, bytes));
}

int SaveDataUtility::FailedSaveCount() { return Failed().count; }
const std::string& SaveDataUtility::LastFailedSave() { return Failed().last; }
void SaveDataUtility::NoteFailedSave(const std::string& filepath)
{
    ++Failed().count;
    Failed().last = filepath;
}

SaveDataUtility::LoadResult SaveDataUtility::Load(const std::string& filepath)
{
    os::CheckedFile::Read checked = os::CheckedFile::ReadChecked(filepath, MAX_FILE_SIZE);
    os::FileSystem::ReadResult& read = checked.file;
    switch (read.status) {
    case os::FileSystem::ReadStatus::Read: {
        // A file its checksum does not accept is damaged, not the player's
        // state. One process writing the file while another reads it (the
        // save tool reads a running game's folder) never shows a good file
        // as damaged (the checksum is read before and after the file); two
        // writing it at once (never a game's folder, which the folder lock
        // keeps to one) can, for a moment: a mismatch is read again for some
        // 30 ms before it counts.
        os::CheckedFile::Check check = checked.check;
        for (int again = 0; again < 10 && check == os::CheckedFile::Check::Mismatch; ++again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            checked = os::CheckedFile::ReadChecked(filepath, MAX_FILE_SIZE);
            if (read.status != os::FileSystem::ReadStatus::Read) {
                const bool gone = read.status == os::FileSystem::ReadStatus::Missing;
                return {gone ? DataError::FileNotFound : DataError::Unknown, {}, ReadProblem(filepath, read)};
            }
            check = checked.check;
        }
        if (check == os::CheckedFile::Check::Mismatch || check == os::CheckedFile::Check::SumUnreadable) {
            return {DataError::Unknown, {}, os::CheckedFile::Problem(filepath, check)};
        }
        return {DataError::NoError, std::move(read.bytes), {}};
    }
    case os::FileSystem::ReadStatus::Missing: return {DataError::FileNotFound, {}, {}};
    default: return {DataError::Unknown, {}, ReadProblem(filepath, read)};
    }
}

std::string SaveDataUtility::Problem(const std::string& filepath) { return Load(filepath).problem; }

DataError SaveDataUtility::Delete(const std::string& filepath)
{
    if (filepath.empty()) {
        return DataError::NoError; // names no file: nothing is there
    }
    // A folder in the file's place is something there, not nothing: it is
    // neither removed nor reported as gone.
    if (os::FileSystem::DirectoryExists(filepath)) {
        return DataError::Unknown;
    }
    // Nothing there is not an error; a checksum left behind goes too.
    return os::CheckedFile::Delete(filepath) ? DataError::NoError : DataError::Unknown;
}

bool SaveDataUtility::IsExist(const std::string& filepath) { return os::FileSystem::Exists(filepath); }

void SaveDataUtility::Log(std::string_view, engine::LogLevel) {}

} // namespace QX::ZLSaveData
