#pragma once
// A device's save as the save upload sees it, for tests: the four
// transferred files under the save manager's names in a folder of the
// test's own, each answering the record check as the test sets it (0 good,
// 1 missing, above 1 broken; unset: 0 when the file exists, else 1). The
// account and the public id are the save manager's, so a test changes them
// there. The names asked to be checked are recorded in order.
//
//   vesktest::FakeTransferSave save(folder.saves);
//   save.Write(name);                 // the file's bytes are its name
//   save.checks[name] = 255;          // reads as broken
//   Connection::SetLocalSave(fake);   // a shared_ptr to it
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cloud/local_save.h"
#include "platform/os/file_system.h"
#include "save/trell_save_data_manager.h"

namespace vesktest {

class FakeTransferSave final : public cloud::LocalSave {
public:
    explicit FakeTransferSave(std::filesystem::path folder)
        : m_Folder(std::move(folder))
    {
        std::filesystem::create_directories(m_Folder);
    }

    std::map<std::string, int> checks;
    std::vector<std::string> checked;

    // The local name ("<name>.dat") of a transferred file.
    static std::string NameOf(TransferFile file)
    {
        return TrellSaveDataManager::GetFileName(BaseOf(file)) + TrellSaveDataManager::Data_Extension;
    }
    void Write(const std::string& name)
    {
        os::FileSystem::WriteAllBytesAtomic((m_Folder / name).string(), std::vector<uint8_t>(name.begin(), name.end()));
    }

    int GetGameItemNum(int) override { return 0; }
    void SubGameItem(int, int) override {}
    void SubGameItems(const std::vector<int32_t>&) override {}
    void AddFreeAnyItemList(const std::map<int32_t, int32_t>&) override {}
    void CloudItemsChanged(bool) override {}
    void Save() override {}
    bool SendCheck(int) override { return false; }
    void RecordSent(int) override {}
    int GetInfoId() override { return TrellSaveDataManager::GetInfoId(); }
    std::string GetGUID() override { return TrellSaveDataManager::GetGUID().value_or(std::string()); }
    void SetGUID(const std::string& name) override { TrellSaveDataManager::SetGUID(name); }
    void SetInfoId(int infoId) override { TrellSaveDataManager::SetInfoId(infoId); }

    std::string GetFileName(TransferFile file) override { return TrellSaveDataManager::GetFileName(BaseOf(file)); }
    std::string GetFilepath(const std::string& name) override { return (m_Folder / name).string(); }
    int ValidateTransferFile(TransferFile, const std::string& name) override
    {
        checked.push_back(name);
        const auto set = checks.find(name);
        if (set != checks.end()) {
            return set->second;
        }
        return std::filesystem::exists(m_Folder / name) ? 0 : 1;
    }

private:
    static const std::string& BaseOf(TransferFile file)
    {
        switch (file) {
        case TransferFile::Main: return TrellSaveDataManager::SaveName;
        case TransferFile::Option: return TrellSaveDataManager::OptionName;
        case TransferFile::Permission: return TrellSaveDataManager::PermissionName;
        case TransferFile::KPI: return TrellSaveDataManager::KPIName;
        }
        return TrellSaveDataManager::SaveName;
    }

    std::filesystem::path m_Folder;
};

} // namespace vesktest
