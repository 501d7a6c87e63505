// The cloud connection's local parts: transfer codes, addresses and the
// save-file upload through the in-memory backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "cloud/connection.h"
#include "platform/engine/engine.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/fake_transfer_save.h"
#include "tests/support/save_folder.h"

namespace {

TEST(ConnectionTest, TransferCodesAreTenCharactersOfTheAlphabetAndDiffer)
{
    const std::string alphabet = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string code = Connection::GenerateMigrationCode();
        ASSERT_EQ(code.size(), 10u);
        for (char c : code) {
            EXPECT_NE(alphabet.find(c), std::string::npos) << code;
        }
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(ConnectionTest, SupportFormFallsBackToTheOfficialSiteUntilPrepared)
{
    Connection::ResetForTesting();
    Connection::SetURL(Connection::URLType::QUESTION_BASE, "https://support.example.test/form");
    Connection::SetURL(Connection::URLType::OFFICIAL_SITE, "https://www.example.test/");
    EXPECT_EQ(Connection::GetURL(Connection::URLType::QUESTION_BASE), "https://www.example.test/");
    Connection::SetSupportPagePrepared(true);
    EXPECT_EQ(Connection::GetURL(Connection::URLType::QUESTION_BASE), "https://support.example.test/form");
    EXPECT_EQ(Connection::GetURL(Connection::URLType::RANKING), "");
}

// Save files by their local names; each is stored under the player's public
// id, "_" and that name.
const std::string kA = "SNGBe0bFVFi.dat";
const std::string kB = "OEF3YTericG.dat";
const std::string kC = "PZf6wkQfCJh.dat";
const std::string kZ = "KTrNv2mpXUQ.dat";
std::string Stored(const std::string& file) { return "1_" + file; }

// The test player's save, its public id known, logged in; the upload reaches
// its files through a fake save in a folder of the test's own.
class UploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.emplace("vesk-upload");
        vesktest::ResetCloud();
        vesktest::LogInAsTheTestPlayer();
        save = std::make_shared<vesktest::FakeTransferSave>(folder->saves);
        Connection::SetLocalSave(save);
    }
    void TearDown() override
    {
        Connection::ResetForTesting();
        folder.reset();
    }
    std::optional<vesktest::SaveFolder> folder;
    std::shared_ptr<vesktest::FakeTransferSave> save;
};

TEST_F(UploadTest, UploadSkipsMissingFilesAndFailsOnABrokenOne)
{
    engine::Engine eng;
    save->Write(kA);
    save->Write(kC);
    save->checks[kC] = 255;
    std::string outcome;
    auto ok = [&](const ConnectionResponse& r) { outcome = "ok " + r.results.at("MIGRATE_CODE"); };
    auto fail = [&](const ConnectionResponse& r) { outcome = "fail " + std::to_string(static_cast<int>(r.code)); };

    auto t1 = Connection::UploadSavefile("CODE", 0, {{"savefile_name", kA}, {"option_savefile_name", kB}}, ok, fail);
    eng.StepFrames(2);
    EXPECT_EQ(outcome, "ok CODE");
    EXPECT_EQ(vesktest::CloudStore().Files().size(), 1u);
    ASSERT_EQ(vesktest::CloudStore().Files().count(Stored(kA)), 1u);
    EXPECT_EQ(vesktest::CloudStore().Files().at(Stored(kA)), std::vector<uint8_t>(kA.begin(), kA.end()));
    EXPECT_THAT(save->checked, ::testing::ElementsAre(kA, kB));

    // A backup's failure is plain Failure (a code issue's shows its dialog).
    auto t2 = Connection::UploadSavefile("", 0, {{"savefile_name", kA}, {"kpi_savefile_name", kC}}, ok, fail);
    eng.StepFrames(2);
    EXPECT_EQ(outcome, "fail 999");
}

TEST_F(UploadTest, AFileThatIsNoneOfTheFourOrCannotBeReadIsNotSent)
{
    engine::Engine eng;
    std::string outcome;
    auto ok = [&](const ConnectionResponse&) { outcome = "ok"; };
    auto fail = [&](const ConnectionResponse& r) { outcome = "fail " + std::to_string(static_cast<int>(r.code)); };
    // The user-info file (the account's name) is never a transferred file,
    // whatever its check would say.
    const std::string userInfo = TrellSaveDataManager::GetFileName(TrellSaveDataManager::UserInfoName) +
        TrellSaveDataManager::Data_Extension;
    save->Write(userInfo);
    save->checks[userInfo] = 0;
    auto named = Connection::UploadSavefile("", 0, {{"savefile_name", userInfo}}, ok, fail);
    eng.StepFrames(2);
    EXPECT_EQ(outcome, "fail 999");
    // A file that passes its check but is gone when it is read is a failure,
    // not an empty file in the cloud.
    save->checks[kA] = 0;
    auto gone = Connection::UploadSavefile("", 0, {{"savefile_name", kA}}, ok, fail);
    eng.StepFrames(2);
    EXPECT_EQ(outcome, "fail 999");
    EXPECT_TRUE(vesktest::CloudStore().Files().empty());
}

TEST_F(UploadTest, UploadStoresTheFilesInTheListedOrderAndFailsWhenTheStoreRefusesOne)
{
    engine::Engine eng;
    for (const auto& name : {kZ, kA, kC}) {
        save->Write(name);
    }
    auto& store = vesktest::CloudStore();
    store.SetLatencyFrames(backend::InMemoryBackend::Kind::Storage, 1);
    std::string outcome;
    auto ok = [&](const ConnectionResponse&) { outcome = "ok"; };
    auto fail = [&](const ConnectionResponse& r) { outcome = "fail " + std::to_string(static_cast<int>(r.code)); };
    auto upload = Connection::UploadSavefile(
        "", 0, {{"savefile_name", kZ}, {"option_savefile_name", kA}, {"permission_savefile_name", kC}}, ok, fail);
    eng.StepFrames(2);
    EXPECT_EQ(outcome, ""); // one file a frame: not done yet
    eng.StepFrames(3);
    EXPECT_EQ(outcome, "ok");
    EXPECT_THAT(store.FileWriteOrder(), ::testing::ElementsAre(Stored(kZ), Stored(kA), Stored(kC)));

    store.FailNext(backend::InMemoryBackend::Kind::Storage, 1, backend::Outcome::Unavailable);
    auto refused = Connection::UploadSavefile("", 0, {{"savefile_name", kZ}}, ok, fail);
    eng.StepFrames(3);
    EXPECT_EQ(outcome, "fail 999");
    // Under another player's id the rules refuse the file.
    TrellSaveDataManager::SetInfoId(2);
    auto foreign = Connection::UploadSavefile("", 0, {{"savefile_name", kZ}}, ok, fail);
    eng.StepFrames(3);
    EXPECT_EQ(outcome, "fail 999");
    EXPECT_EQ(store.Files().count("2_" + kZ), 0u);
}

} // namespace
