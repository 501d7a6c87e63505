// vesk save dump / check: exit codes and what they print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "data/save/trell_save_data_manager.h"
#include "main/save_tool.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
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

TEST_F(SaveToolTest, UsageErrorsExitTwo)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"show", "x"}, {"dump"}, {"dump", "plain.bin"}, {"dump", "x.dat", "--as", "nope"}, {"check", "x.dat", "--bogus"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunSaveTool(args), 2);
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
