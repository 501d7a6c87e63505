#include "data/save/save_data_utility.h"

#include <filesystem>

#include "platform/os/file_system.h"

namespace QX::ZLSaveData {

DataError SaveDataUtility::Save(const std::string& filepath, const std::vector<uint8_t>& bytes)
{
    if (filepath.empty()) {
        return DataError::Unknown;
    }
    const std::string folder = std::filesystem::path(filepath).parent_path().string();
    if (!folder.empty() && !os::FileSystem::DirectoryExists(folder) && !os::FileSystem::CreateDirectory(folder)) {
        return DataError::Unknown;
    }
    // Never truncated in place: an old save survives any failure of this one.
    return os::FileSystem::WriteAllBytesAtomic(filepath, bytes) ? DataError::NoError : DataError::Unknown;
}

SaveDataUtility::LoadResult SaveDataUtility::Load(const std::string& filepath)
{
    if (!IsExist(filepath)) {
        return {DataError::FileNotFound, {}};
    }
    std::optional<std::vector<uint8_t>> bytes = os::FileSystem::ReadAllBytes(filepath);
    if (!bytes) {
        return {DataError::Unknown, {}};
    }
    return {DataError::NoError, std::move(*bytes)};
}

DataError SaveDataUtility::Delete(const std::string& filepath)
{
    if (!IsExist(filepath)) {
        return DataError::NoError;
    }
    return os::FileSystem::Delete(filepath) ? DataError::NoError : DataError::Unknown;
}

bool SaveDataUtility::IsExist(const std::string& filepath) { return os::FileSystem::Exists(filepath); }

void SaveDataUtility::Log(std::string_view, engine::LogLevel) {}

} // namespace QX::ZLSaveData
