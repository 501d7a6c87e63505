#pragma once
// A fresh persistent data folder for one test (CTest runs a binary's tests
// in parallel), removed again afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_system.h"

namespace vesktest {

class DataFolder {
public:
    explicit DataFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder for " << prefix;
        }
        path = pattern;
        os::FileSystem::SetPersistentDataPath(path.string());
    }
    ~DataFolder()
    {
        os::FileSystem::SetPersistentDataPath("");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    std::filesystem::path path;
};

} // namespace vesktest
