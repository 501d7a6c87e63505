// The save manager: first starts, broken files, the tutorial guard, resets,
// the user-info protection and the transfer upload map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "core/date_time_utility.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/formatters.h"
#include "save/save_data_utility.h"
#include "save/save_manager_local_save.h"
#include "save/trell_save_data_manager.h"
#include "save/user_info_protection.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/fake_transfer_save.h"
#include "tests/support/save_folder.h"

using DataError = TrellSaveDataManager::DataError;
using M = TrellSaveDataManager;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Gives each test its own save folder. The manager is used through static calls, so tests reach
// its state without holding an object.
class SaveManagerTest : public ::testing::Test {
protected:
    // Optional so that the folder is made in SetUp and torn down in TearDown, not with the fixture
    // object itself.
    std::optional<vesktest::SaveFolder> folder;
    void SetUp() override { folder.emplace("vesk-save-manager"); }
    void TearDown() override { folder.reset(); }
    // Goes from a base name such as M::SaveName to the full path through the manager's own naming,
    // so the tests look at the same file the manager uses.
    std::string PathOf(const std::string& base) { return M::GetFilepath(M::GetFileName(base) + ".dat"); }
    void Write(const std::string& base, std::vector<uint8_t> bytes)
    {
        // Writes past the manager, straight to the file. A failed ASSERT here ends only this
        // helper, not the test that called it.
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(PathOf(base), bytes));
    }
    std::vector<uint8_t> Read(const std::string& base)
    {
        // A file that does not exist reads as an empty vector, the same as an empty file; tests
        // that need the difference ask Exists or check that the bytes are not empty.
        return os::FileSystem::ReadAllBytes(PathOf(base)).value_or(std::vector<uint8_t>{});
    }
};

TEST_F(SaveManagerTest, FirstStartGivesDefaultsEverywhere)
{
    EXPECT_EQ(M::UserInfoDataLoadResult(), DataError::NoError); // before any load
    EXPECT_EQ(M::LoadOption(), DataError::FileNotFound);
    EXPECT_EQ(M::LoadUserInfo(), DataError::FileNotFound);
    EXPECT_EQ(M::LoadPermission(), DataError::FileNotFound);
    EXPECT_EQ(M::Load(), DataError::FileNotFound);
    // FileNotFound is the normal answer on a first start and must not count as corruption, or
    // every new player would be told the save is broken.
    for (DataError e : {DataError::NoError, DataError::FileNotFound}) {
        EXPECT_FALSE(M::IsDataCorrupted(e));
    }
    EXPECT_TRUE(M::IsDataCorrupted(DataError::Unknown));
    EXPECT_EQ(M::GetGraphicsLevel(), 2);
    EXPECT_EQ(M::GetBGMVolume(), 3);
    EXPECT_FALSE(M::GetGUID().has_value());
    EXPECT_EQ(M::GetInfoId(), 0);
    EXPECT_FALSE(M::ShownPolicy());
    ASSERT_NE(M::SaveData(), nullptr);
}

TEST_F(SaveManagerTest, BrokenMainSaveIsReportedAndNeverOverwritten)
{
    // 0xC1 is the one byte MessagePack never assigns, so the reader must fail on the first byte.
    const std::vector<uint8_t> garbage = {0xc1, 0x00, 0xff};
    Write(M::SaveName, garbage);
    EXPECT_EQ(M::Load(), DataError::Unknown);
    EXPECT_TRUE(M::IsDataCorrupted(DataError::Unknown));
    EXPECT_EQ(M::SaveData(), nullptr);
    EXPECT_EQ(M::GetMainSceneWebviewUnixTime(), 0); // neutral answer while absent
    EXPECT_EQ(M::Save(), DataError::Unknown);       // refused
    EXPECT_EQ(Read(M::SaveName), garbage);
}

// A folder in the main save's or the user info's place, and a main save
// far above the size cap, are broken files, not a first start: the records
// stay absent and nothing is written there.
TEST_F(SaveManagerTest, WhatCannotBeReadAsASaveIsNeverAFirstStart)
{
    // Creating the inner folder makes a folder at the save's own path as well. The inner one is
    // looked for at the end, so a manager that removed or replaced the folder would be noticed.
    std::filesystem::create_directories(PathOf(M::SaveName) + "/inside");
    std::filesystem::create_directories(PathOf(M::UserInfoName) + "/inside");
    EXPECT_EQ(M::Load(), DataError::Unknown);
    EXPECT_EQ(M::SaveData(), nullptr);
    EXPECT_EQ(M::Save(), DataError::Unknown);
    EXPECT_EQ(M::LoadUserInfo(), DataError::Unknown);
    EXPECT_EQ(M::UserInfoData(), nullptr);
    EXPECT_EQ(M::SaveUserInfo(), DataError::Unknown);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(M::SaveName) + "/inside"));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(M::UserInfoName) + "/inside"));

    // The folder has to go first, since Write needs a regular file at this path.
    std::filesystem::remove_all(PathOf(M::SaveName));
    Write(M::SaveName, {0xC0});
    // Grows the one-byte file to 1 TiB, 16384 times the 64 MiB named in the message checked below.
    // Reading it whole into memory is no option, so the size must be looked at before the
    // contents.
    std::filesystem::resize_file(PathOf(M::SaveName), std::uintmax_t{1} << 40); // sparse: no disk used
    EXPECT_EQ(M::Load(), DataError::Unknown) << "refused by its size, not an abort";
    EXPECT_EQ(M::SaveData(), nullptr);
    EXPECT_NE(QX::ZLSaveData::SaveDataUtility::Problem(PathOf(M::SaveName)).find("64 MiB"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(PathOf(M::SaveName)), std::uintmax_t{1} << 40);
}

TEST_F(SaveManagerTest, AFileIsNeverWrittenBeforeThisRunReadItOrMadeItFresh)
{
    // A player's four files, then a run that saves before any load.
    M::Load();
    M::SetHeart(55);
    ASSERT_EQ(M::Save(true), DataError::NoError);
    M::LoadOption();
    M::SetSoundGraphicsLevel(1, 2, 3, 3);
    ASSERT_EQ(M::SaveOption(), DataError::NoError);
    M::LoadPermission();
    ASSERT_EQ(M::SavePermission(), DataError::NoError);
    M::LoadUserInfo();
    M::SetGUID("player-name");
    ASSERT_EQ(M::SaveUserInfo(), DataError::NoError);
    // The four kinds of save have the same shape here: a save that reports its result and a load
    // whose result is dropped, so one loop can hold them all to the same rule.
    struct Case {
        const char* name;
        std::string base;
        std::function<DataError()> save;
        std::function<void()> load;
    } cases[] = {
        {"main", M::SaveName, [] { return M::Save(true); }, [] { M::Load(); }},
        {"options", M::OptionName, [] { return M::SaveOption(); }, [] { M::LoadOption(); }},
        {"permission", M::PermissionName, [] { return M::SavePermission(); }, [] { M::LoadPermission(); }},
        {"user info", M::UserInfoName, [] { return M::SaveUserInfo(); }, [] { M::LoadUserInfo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Read(c.base);
        ASSERT_FALSE(before.empty());
        // Forgets what was loaded but leaves the files on disk, like a new run of the game. It is
        // repeated for each case, so the load made for one does not help the next.
        M::ResetForTesting();
        // Read after the reset, so the count below compares against a value no reset can change in
        // between.
        const int failed = QX::ZLSaveData::SaveDataUtility::FailedSaveCount();
        // Refused because a file is there that this run has not read. Other tests here save
        // without loading first and succeed, as their folder holds no such file yet.
        EXPECT_EQ(c.save(), DataError::Unknown);
        EXPECT_EQ(Read(c.base), before);
        EXPECT_EQ(QX::ZLSaveData::SaveDataUtility::FailedSaveCount(), failed + 1) << "a refusal counts as a failure";
        c.load();
        EXPECT_EQ(c.save(), DataError::NoError);
    }
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), DataError::NoError);
    // The heart count set at the start is still there, so neither the refused save nor the one
    // after loading replaced the player's progress.
    EXPECT_EQ(M::GetHeart(), 55);
    // A reset makes a fresh record on purpose: that one may be written.
    M::ResetForTesting();
    M::Reset();
    EXPECT_EQ(M::Save(true), DataError::NoError);
}

TEST_F(SaveManagerTest, BrokenOptionsFileFallsBackToDefaults)
{
    Write(M::OptionName, {0x93}); // an array header with nothing after it
    // Moves the levels in memory away from the defaults first, so that finding 3, 3, 3 and 2
    // afterwards proves the failed load put them back. Unlike the main save and the user info,
    // broken options do not leave the record absent.
    M::SetSoundGraphicsLevel(0, 0, 0, 1);
    EXPECT_EQ(M::LoadOption(), DataError::Unknown);
    EXPECT_EQ(M::GetBGMVolume(), 3);
    EXPECT_EQ(M::GetSEVolume(), 3);
    EXPECT_EQ(M::GetVoiceVolume(), 3);
    EXPECT_EQ(M::GetGraphicsLevel(), 2);
}

TEST_F(SaveManagerTest, OptionsRoundTripThroughTheFile)
{
    M::SetSoundGraphicsLevel(1, 2, 0, 3);
    ASSERT_EQ(M::SaveOption(), DataError::NoError);
    // Puts the volumes in memory back to 3. The 1, 2 and 0 seen after the load can then only have
    // come from the file.
    M::SoundInitialize();
    EXPECT_EQ(M::GetBGMVolume(), 3);
    ASSERT_EQ(M::LoadOption(), DataError::NoError);
    EXPECT_EQ(M::GetBGMVolume(), 1);
    EXPECT_EQ(M::GetSEVolume(), 2);
    EXPECT_EQ(M::GetVoiceVolume(), 0);
    EXPECT_EQ(M::GetGraphicsLevel(), 3);
}

TEST_F(SaveManagerTest, TutorialGuardSkipsPlainSavesButNotForcedOnes)
{
    bool tutorialSave = false;
    // The guard answers whether a plain save may write now. It holds the flag by reference, so
    // flipping the flag later changes its answer without setting a new guard.
    M::SetTutorialSaveGuard([&] { return tutorialSave; });
    // A skipped save also returns NoError, so the result alone does not tell a caller that
    // anything was written; hence the check on the file.
    EXPECT_EQ(M::Save(), DataError::NoError);
    EXPECT_FALSE(os::FileSystem::Exists(PathOf(M::SaveName)));
    EXPECT_EQ(M::Save(true), DataError::NoError);
    EXPECT_TRUE(os::FileSystem::Exists(PathOf(M::SaveName)));
    tutorialSave = true;
    // The forced save left a file behind. It is removed so that finding one again proves the plain
    // save wrote it.
    std::filesystem::remove(PathOf(M::SaveName));
    EXPECT_EQ(M::Save(), DataError::NoError);
    EXPECT_TRUE(os::FileSystem::Exists(PathOf(M::SaveName)));
}

TEST_F(SaveManagerTest, TheLocalHalfOfACloudGrantIsWrittenEvenDuringTheTutorial)
{
    // The cloud asks for a write only after it wrote a grant's cloud half;
    // a plain write would be held back for the whole first-time tutorial.
    M::SetTutorialSaveGuard([] { return false; });
    // Only Save(true) gets past a guard that answers false, so the file can exist afterwards only
    // if this object's Save forces the write.
    Trell::SaveManagerLocalSave local;
    local.Save();
    M::SetTutorialSaveGuard(nullptr);
    EXPECT_TRUE(os::FileSystem::Exists(PathOf(M::SaveName)));
}

TEST_F(SaveManagerTest, ResetWithoutAFileStillStartsAFreshRecord)
{
    Write(M::SaveName, {0xc1});
    M::Load();
    ASSERT_EQ(M::SaveData(), nullptr);
    // The reset must work from a broken save, where the record is absent, and is the way back to
    // one that can be written.
    EXPECT_EQ(M::Reset(), DataError::NoError);
    EXPECT_NE(M::SaveData(), nullptr);
    EXPECT_EQ(M::Reset(), DataError::NoError); // no file now
}

TEST_F(SaveManagerTest, UserInfoIsProtectedAtRestAndAPlainFileIsStillRead)
{
    M::SetGUID(std::string("account-name-for-tests"));
    M::SetInfoId(123456789);
    ASSERT_EQ(M::SaveUserInfo(), DataError::NoError);
    // The raw bytes are searched as text: the account name must not be readable in the file as it
    // lies on disk.
    const auto sealed = Read(M::UserInfoName);
    const std::string asText(sealed.begin(), sealed.end());
    EXPECT_EQ(asText.find("account-name-for-tests"), std::string::npos);
    M::ResetForTesting();
    // The sealed file opens only with the key it was sealed with, so the key store has to look in
    // this test's key folder before the load.
    os::KeyStore::SetFolderForTesting(folder->keys.string());
    ASSERT_EQ(M::LoadUserInfo(), DataError::NoError);
    EXPECT_EQ(M::GetGUID(), "account-name-for-tests");
    EXPECT_EQ(M::GetInfoId(), 123456789);

    // The plain form of an older install is read, and saved protected.
    Trell::TrellUserInfoData plain;
    plain.SetInfoId(42);
    // A plain file as older versions wrote it: no checksum beside it.
    Write(M::UserInfoName, Trell::Formatters::Encode(&plain));
    // Write replaces only the .dat file, so a .sum left by the earlier save would describe the
    // sealed bytes and not these plain ones.
    ASSERT_TRUE(os::FileSystem::Delete(PathOf(M::UserInfoName) + ".sum"));
    ASSERT_EQ(M::LoadUserInfo(), DataError::NoError);
    EXPECT_EQ(M::GetInfoId(), 42);
    ASSERT_EQ(M::SaveUserInfo(), DataError::NoError);
    // Unprotect reports Opened for the sealed form, which shows that saving turned the plain file
    // into a protected one.
    EXPECT_EQ(QX::ZLSaveData::UserInfoProtection::Unprotect(Read(M::UserInfoName)).result,
              QX::ZLSaveData::UserInfoProtection::Result::Opened);
}

TEST_F(SaveManagerTest, BrokenUserInfoIsReportedAndItsSettersAreRefused)
{
    M::SetInfoId(7);
    ASSERT_EQ(M::SaveUserInfo(), DataError::NoError);
    auto bytes = Read(M::UserInfoName);
    bytes.back() ^= 0x01; // the tag no longer checks out
    Write(M::UserInfoName, bytes);
    EXPECT_EQ(M::LoadUserInfo(), DataError::Unknown);
    EXPECT_EQ(M::UserInfoDataLoadResult(), DataError::Unknown);
    EXPECT_EQ(M::UserInfoData(), nullptr);
    EXPECT_EQ(M::GetInfoId(), 0);
    // With the record absent the setter has nothing to change, and the save after it is refused.
    // The file keeps its bytes exactly, so a failed load never costs the player what is still in
    // it.
    M::SetInfoId(9);
    EXPECT_EQ(M::SaveUserInfo(), DataError::Unknown);
    EXPECT_EQ(Read(M::UserInfoName), bytes);
}

TEST_F(SaveManagerTest, UploadMapHoldsTheFourPlainFilesInOrder)
{
    // ElementsAre checks the order as well as the pairs. kpi_savefile_name would sort first but
    // must come last, so a container that sorts its keys would fail here.
    EXPECT_THAT(M::GetUploadFilename(),
                ElementsAre(Pair("savefile_name", "SNGBe0bFVFi.dat"), Pair("option_savefile_name", "OEF3YTericG.dat"),
                            Pair("permission_savefile_name", "PZf6wkQfCJh.dat"),
                            Pair("kpi_savefile_name", "KTrNv2mpXUQ.dat")));
    for (const auto& [column, file] : M::GetUploadFilename()) {
        EXPECT_EQ(file.find(M::UserInfoName), std::string::npos) << column;
    }
}

TEST_F(SaveManagerTest, TheUploadChecksAndSendsTheFilesInTheirUploadOrder)
{
    engine::Engine eng;
    M::Load();
    Trell::ConnectSaveToCloud();
    vesktest::LogInAsTheTestPlayer(); // the default store's test player
    // Stands in for the local save and notes each file it is asked to check. Every uploaded file
    // is written beforehand, so none is absent when the upload looks for it.
    auto save = std::make_shared<vesktest::FakeTransferSave>(os::FileSystem::PersistentDataPath());
    for (const auto& [column, file] : M::GetUploadFilename()) {
        save->Write(file);
    }
    Connection::SetLocalSave(save);
    int successes = 0;
    auto upload = M::UploadSavefile([&](const ConnectionResponse&) { ++successes; }, nullptr);
    // The upload runs over frames, so nothing can be expected of it until the engine has been
    // stepped.
    eng.StepFrames(2);
    EXPECT_EQ(successes, 1);
    std::vector<std::string> expected;
    for (const auto& [column, file] : M::GetUploadFilename()) {
        expected.push_back(file);
    }
    // Compares the whole list in order, so a file checked twice, left out or moved would fail.
    EXPECT_EQ(save->checked, expected);
    // Connection keeps its state between tests; without this the fake save would still be in place
    // for the next one.
    Connection::ResetForTesting();
}

TEST_F(SaveManagerTest, PathsUseForwardSlashesOnly)
{
    M::ResetForTesting();
    os::FileSystem::SetPersistentDataPath("C:\\Users\\p\\data");
    // Both the given folder's backslashes and the join before the file name come out as forward
    // slashes. Only the string is built, so the folder need not exist.
    EXPECT_EQ(M::GetFilepath("SNGBe0bFVFi.dat"), "C:/Users/p/data/SNGBe0bFVFi.dat");
}

TEST_F(SaveManagerTest, AnalyticsIdsAreRecordedOnce)
{
    M::SetKPIId(1);
    // The second call with the same id must add nothing, which the size of 1 below confirms.
    M::SetKPIId(1);
    EXPECT_TRUE(M::SendCheck(1));
    EXPECT_FALSE(M::SendCheck(2));
    EXPECT_EQ(M::KPIData().sendKPIId->size(), 1u);
    EXPECT_EQ(M::SaveKPI(), DataError::NoError);
}

} // namespace

namespace {

// Adds nothing to the fixture; it only puts the progress tests in a suite of their own, with the
// same fresh folder for each.
class ProgressTest : public SaveManagerTest {};

TEST_F(ProgressTest, AccessorsAnswerNeutrallyAndChangeNothingWhileTheMainRecordIsAbsent)
{
    Write(M::SaveName, {0xc1});
    ASSERT_EQ(M::Load(), DataError::Unknown);
    // These three calls have no record to write to. They must neither crash nor create one, as a
    // record made here could later be saved over the broken file.
    M::AddHeart(10);
    M::AddTutorialOutData(Const::TutorialOut::BigStep::FirstLaunchApp_, true);
    M::SetCourseId(10001);
    EXPECT_EQ(M::GetHeart(), 0);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::FirstLaunchApp_));
    EXPECT_EQ(M::GetPreSelectCourceId(), 0);
    // The neutral answer is not always 0: a room's music falls back to a usable id, so there is
    // still something to play.
    EXPECT_EQ(M::BGMRoomUseID(1), 1001001001);
    EXPECT_FALSE(M::isChangeDay());
    EXPECT_EQ(M::SaveData(), nullptr);
}

TEST_F(ProgressTest, TutorialFlagsKeepTheLastDifferentValue)
{
    using B = Const::TutorialOut::BigStep;
    M::AddTutorialOutData(B::FirstGacha_, false);
    M::AddTutorialOutData(B::FirstGacha_, true);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(B::FirstGacha_));
    // A step never recorded reads as false, and so does one that was cleared, as the last check
    // shows.
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(B::Main_));
    M::ClearTutorialOutFlagOne(B::FirstGacha_);
    EXPECT_FALSE(M::CheckTutorialOutDataEndFlag(B::FirstGacha_));
}

TEST_F(ProgressTest, DayTurnsAtFourInTheMorningJapanTime)
{
    // Launch stored at 03:00 JST (18:00 UTC the day before); the device clock
    // then reads 03:59 and 04:01 JST of the same date.
    M::UpdateLaunchDate(os::DateTime(2026, 12, 26, 18, 0, 0, os::DateTimeKind::Utc));
    // 18:59 UTC is 03:59 on the 27th in Japan, a minute before the turn at 19:00 UTC. The stored
    // launch and both clock readings share one date in UTC and also in Japan, so comparing
    // calendar dates would miss the change at 19:01.
    os::SetDeviceClock([] { return os::DateTime(2026, 12, 26, 18, 59, 0, os::DateTimeKind::Utc); });
    EXPECT_FALSE(M::isChangeDay());
    os::SetDeviceClock([] { return os::DateTime(2026, 12, 26, 19, 1, 0, os::DateTimeKind::Utc); });
    EXPECT_TRUE(M::isChangeDay());
    EXPECT_FALSE(M::isChangeDay());                           // the launch time moved on
    EXPECT_TRUE(os::FileSystem::Exists(PathOf(M::SaveName))); // and was saved
    // The device clock is shared by all tests, so the replacement must not outlive this one.
    os::SetDeviceClock(nullptr);
}

TEST_F(ProgressTest, ASaveNeverStampedWithALaunchIsStampedNowAndIsNoDayChange)
{
    // A save made fresh in this run (no file yet, the title not passed)
    // holds no launch time; neither does one read from a file that stored 0.
    const os::DateTime now(2026, 12, 26, 19, 1, 0, os::DateTimeKind::Utc);
    os::SetDeviceClock([&now] { return now; });
    ASSERT_EQ(M::Load(), DataError::FileNotFound);
    // A reference into the live record, so the checks below see what isChangeDay writes without
    // fetching the record again.
    Trell::GameData& game = *M::SaveData()->gameData;
    EXPECT_FALSE(M::isChangeDay()) << "fresh record";
    EXPECT_EQ(game.preLaunchTime, now);
    EXPECT_TRUE(os::FileSystem::Exists(PathOf(M::SaveName)));
    // The epoch is what a stored 0 means. Taken as a real launch it would lie decades back and
    // count as a day change, so it has to be treated as no launch at all.
    game.SetpreLaunchTime(QX::ZLUtil::DateTimeUtility::UNIX_EPOCH);
    EXPECT_FALSE(M::isChangeDay()) << "stored as 0";
    EXPECT_EQ(game.preLaunchTime, now);
    // The clock's lambda refers to the local now, so it must be removed before the test returns.
    os::SetDeviceClock(nullptr);
}

} // namespace
