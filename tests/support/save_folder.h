#pragma once
// A data folder of its own for one test: CTest runs the tests of a binary in
// parallel, so every test gets a fresh temporary root with the save folder
// ("saves") and the key store ("keys") beside it, removed again afterwards.
// The save manager starts afresh on it and forgets it at the end.
//
//   std::optional<vesktest::SaveFolder> folder;
//   void SetUp() override { folder.emplace("vesk-items"); ... }
//   void TearDown() override { folder.reset(); }
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/trell_save_data_manager.h"

namespace vesktest {

class SaveFolder {
public:
    explicit SaveFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder for " << prefix;
        }
        root = pattern;
        saves = root / "saves";
        keys = root / "keys";
        std::filesystem::create_directories(saves);
        os::FileSystem::SetPersistentDataPath(saves.string());
        os::KeyStore::SetFolderForTesting(keys.string());
        TrellSaveDataManager::ResetForTesting();
    }
    ~SaveFolder()
    {
        TrellSaveDataManager::ResetForTesting();
        os::KeyStore::SetFolderForTesting("");
        os::FileSystem::SetPersistentDataPath("");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    std::filesystem::path root;
    // The persistent data folder the save manager writes.
    std::filesystem::path saves;
    std::filesystem::path keys;
};

} // namespace vesktest
