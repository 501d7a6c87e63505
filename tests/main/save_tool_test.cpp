// vesk save dump / check: exit codes and what they print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "main/save_tool.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"

using ::testing::HasSubstr;
using M = TrellSaveDataManager;

namespace {

class SaveToolTest : public ::testing::Test {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::filesystem::path dir;
    void SetUp() override
    {
        folder.emplace("vesk-save-tool");
        dir = folder->saves;
    }
    void TearDown() override { folder.reset(); }
    std::pair<int, std::string> Run(std::vector<std::string> args)
    {
        ::testing::internal::CaptureStdout();
        const int code = RunSaveTool(args);
        return {code, ::testing::internal::GetCapturedStdout()};
    }
    std::string File(const std::string& base) { return (dir / (base + ".dat")).string(); }
};

TEST_F(SaveToolTest, DumpsAndChecksFilesChosenByTheirName)
{
    M::SetSoundGraphicsLevel(1, 2, 3, 3);
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    auto [code, out] = Run({"dump", File(M::OptionName)});
    EXPECT_EQ(code, 0);
    EXPECT_THAT(out, HasSubstr("Volume_BGM"));
    std::tie(code, out) = Run({"check", File(M::OptionName)});
    EXPECT_EQ(code, 0);
    EXPECT_THAT(out, HasSubstr("decodes"));
}

TEST_F(SaveToolTest, BrokenFilesSayWhyAndExitOne)
{
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(File(M::SaveName), {0x81, 0xa3, 'x', 'y'}));
    auto [code, out] = Run({"check", File(M::SaveName)});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("does not decode"));
    std::tie(code, out) = Run({"check", (dir / "missing.dat").string(), "--as", "kpi"});
    EXPECT_EQ(code, 1);
}

TEST_F(SaveToolTest, AFileItsChecksumDoesNotAcceptIsReportedEvenWhenItDecodes)
{
    M::Load();
    M::SetHeart(777);
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    auto [code, out] = Run({"check", File(M::SaveName)});
    ASSERT_EQ(code, 0) << out;
    // The last byte is a value inside the record: the file still decodes.
    auto bytes = *os::FileSystem::ReadAllBytes(File(M::SaveName));
    bytes.back() ^= 0x01;
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(File(M::SaveName), bytes));
    std::tie(code, out) = Run({"check", File(M::SaveName)});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("its checksum does not match"));
    // Without its checksum file the same bytes read as an older version's.
    ASSERT_TRUE(os::FileSystem::Delete(File(M::SaveName) + ".sum"));
    std::tie(code, out) = Run({"check", File(M::SaveName)});
    EXPECT_EQ(code, 0) << out;
}

TEST_F(SaveToolTest, UserInfoDumpNeverShowsTheAccountName)
{
    M::SetGUID(std::string("secret-account-name"));
    M::SetInfoId(77);
    ASSERT_EQ(M::SaveUserInfo(), M::DataError::NoError);
    auto [code, out] = Run({"dump", File(M::UserInfoName)});
    EXPECT_EQ(code, 0);
    EXPECT_THAT(out, HasSubstr("\"infoId\": 77"));
    EXPECT_EQ(out.find("secret-account-name"), std::string::npos);
}

// A missing key is a missing key: the file is not called damaged, it is
// kept, and no key is made (a fresh key would never open it, and the next
// save would seal under it).
TEST_F(SaveToolTest, AMissingKeyIsReportedAsSuchAndMakesNoKey)
{
    M::SetGUID(std::string("test-account-0000-not-real"));
    ASSERT_EQ(M::SaveUserInfo(), M::DataError::NoError);
    const auto file = os::FileSystem::ReadAllBytes(File(M::UserInfoName));
    os::KeyStore::SetFolderForTesting((dir / "no-keys-here").string());
    for (const char* command : {"check", "dump"}) {
        auto [code, out] = Run({command, File(M::UserInfoName)});
        EXPECT_EQ(code, 1) << command;
        EXPECT_THAT(out, HasSubstr("the key of the protected user-info file is missing")) << command;
        EXPECT_EQ(out.find("damaged"), std::string::npos) << command << ": " << out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no-keys-here")) << "no key store, no key file made";
    EXPECT_EQ(os::FileSystem::ReadAllBytes(File(M::UserInfoName)), file) << "the file is kept";

    os::KeyStore::SetFolderForTesting(folder->keys.string());
    auto [code, out] = Run({"check", File(M::UserInfoName)});
    EXPECT_EQ(code, 0) << out;
}

TEST_F(SaveToolTest, WhatIsNoSaveFileSaysWhy)
{
    std::filesystem::create_directories(dir / (M::OptionName + ".dat"));
    auto [code, out] = Run({"check", File(M::OptionName)});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("a folder stands where the file should be"));
    std::tie(code, out) = Run({"check", File(M::KPIName)});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("no file there"));
}

// Every record's dump is laid out alike: an object, one key a line.
TEST_F(SaveToolTest, EveryDumpIsLaidOutAlike)
{
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    ASSERT_EQ(M::SavePermission(), M::DataError::NoError);
    ASSERT_EQ(M::SaveKPI(), M::DataError::NoError);
    ASSERT_EQ(M::SaveUserInfo(), M::DataError::NoError);
    for (const std::string* base : {&M::SaveName, &M::OptionName, &M::PermissionName, &M::KPIName, &M::UserInfoName}) {
        SCOPED_TRACE(*base);
        auto [code, out] = Run({"dump", File(*base)});
        ASSERT_EQ(code, 0) << out;
        EXPECT_EQ(out.rfind("{\n  \"", 0), 0u) << out.substr(0, 80);
        size_t longest = 0;
        for (size_t start = 0; start < out.size();) {
            const size_t end = std::min(out.find('\n', start), out.size());
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        EXPECT_LT(longest, 200u);
    }
}

// The kind comes from the file's name; a name that only begins with a save
// file's base name is a guess, and the tool says so.
TEST_F(SaveToolTest, AGuessedKindIsSaid)
{
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    std::filesystem::copy_file(File(M::OptionName), File(M::OptionName + "-old"));
    std::filesystem::copy_file(File(M::OptionName), File(M::OptionName + "_TEST"));
    const struct {
        std::vector<std::string> args;
        bool guessed;
    } cases[] = {
        {{"check", File(M::OptionName)}, false},
        {{"check", File(M::OptionName + "_TEST")}, false},
        {{"check", File(M::OptionName + "-old")}, true},
        {{"dump", File(M::OptionName + "-old")}, true},
        {{"check", File(M::OptionName + "-old"), "--as", "option"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ::testing::internal::CaptureStderr();
        auto [code, out] = Run(c.args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(err.find("read as the option record, guessed from the name") != std::string::npos, c.guessed) << err;
        // Never into the dump itself.
        EXPECT_EQ(out.find("guessed"), std::string::npos);
    }
}

TEST_F(SaveToolTest, UsageErrorsExitTwo)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{},
                                                                                      {"show", "x"},
                                                                                      {"dump"},
                                                                                      {"dump", "plain.bin"},
                                                                                      {"dump", "x.dat", "--as", "nope"},
                                                                                      {"check", "x.dat", "--bogus"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunSaveTool(args), 2);
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
