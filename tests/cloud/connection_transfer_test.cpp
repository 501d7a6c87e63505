// The send side of the save transfer: the files uploaded and skipped, the
// transfer entry a backup and a code issue write, the gates and the routing
// of failures, each file checked as its own record type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "cloud/dialog_presenter.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "save/small_file_records.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

namespace {

using backend::InMemoryBackend;
using M = TrellSaveDataManager;
using nlohmann::json;

// Keeps each request and drops the closing callback, so no dialog here is ever closed and whatever
// follows a closing does not run. The tests look just at how many dialogs were asked for and which
// template each one names.
class RecordingPresenter final : public cloud::DialogPresenter {
public:
    std::vector<cloud::DialogRequest> shown;
    void Show(const cloud::DialogRequest& request, std::function<void()>) override { shown.push_back(request); }
    void RemoveForceBackDialogs() override {}
};

constexpr int64_t kNow = 1740801599; // 2025-03-01 03:59:59 UTC

// Both callbacks are counted rather than flagged, so a second call, or one of each kind, shows up
// as a wrong number. The response kept is the one from the latest call.
struct Answer {
    int successes = 0;
    int failures = 0;
    ConnectionResponse last;
};

class TransferUploadTest : public ::testing::Test {
public:
    std::optional<vesktest::SaveFolder> folder;
    std::optional<engine::Engine> eng;
    // Made once with the fixture object, so it outlives the TearDown and SetUp pairs that the
    // failure table runs by hand, and its list keeps growing until a test clears it.
    std::shared_ptr<RecordingPresenter> dialogs = std::make_shared<RecordingPresenter>();

    // The order matters: the folder and the engine exist before anything is loaded or logged in,
    // and the cloud is reset before the presenter and the clock are set, so the reset cannot undo
    // them. The login comes last.
    void SetUp() override
    {
        folder.emplace("vesk-transfer");
        eng.emplace();
        vesktest::ResetCloud();
        Connection::SetDialogPresenter(dialogs);
        store().SetClock(kNow);
        M::Load();
        vesktest::LogInAsTheTestPlayer();
    }
    // Undoes SetUp from the far end: the connection and the save manager let go first, then the
    // engine ends, and the folder goes last because the others may still refer to its files.
    void TearDown() override
    {
        Connection::ResetForTesting();
        M::ResetForTesting();
        eng.reset();
        folder.reset();
    }
    InMemoryBackend& store() { return vesktest::CloudStore(); }

    // An empty code with time 0 makes the upload a backup; a code with its time makes it a code
    // issue. The callbacks write to the local answer by reference, so the upload has to end within
    // the ten frames, which the completion check verifies.
    Answer Run(const std::string& code, int64_t time)
    {
        Answer a;
        auto upload = Connection::UploadSavefile(
            code, time, M::GetUploadFilename(),
            [&a](const ConnectionResponse& r) {
                ++a.successes;
                a.last = r;
            },
            [&a](const ConnectionResponse& r) {
                ++a.failures;
                a.last = r;
            });
        eng->StepFrames(10);
        EXPECT_TRUE(upload.IsCompleted());
        return a;
    }
    // The player's transfer entries as the store holds them.
    std::vector<json> Entries()
    {
        // The query's result is read without stepping a frame, so this relies on the store
        // answering reads within the call. The documents are copied, so a list taken earlier does
        // not follow later writes.
        std::vector<json> out;
        auto q = store().Query("savedata_migrations", {});
        for (const auto& [id, doc] : q.Result().documents) {
            out.push_back(doc);
        }
        return out;
    }
};

TEST_F(TransferUploadTest, ABackupUploadsTheFilesThatExistAndWritesAnEntryWithoutACode)
{
    // Three of the four files are written here. SaveOption is left out on purpose, which gives the
    // upload one missing file to skip.
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    ASSERT_EQ(M::SavePermission(), M::DataError::NoError);
    ASSERT_EQ(M::SaveKPI(), M::DataError::NoError);
    M::SetHeart(0);
    // No options file: its field is written empty and nothing is stored for it.
    const Answer a = Run("", 0);
    ASSERT_EQ(a.successes, 1);
    EXPECT_EQ(a.last.results.at("MIGRATE_CODE"), "");
    // The order is main save, permission, KPI: the missing options file leaves no gap and does not
    // stop the files after it.
    EXPECT_THAT(store().FileWriteOrder(),
                ::testing::ElementsAre("1_SNGBe0bFVFi.dat", "1_PZf6wkQfCJh.dat", "1_KTrNv2mpXUQ.dat"));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const json& e = entries[0];
    EXPECT_EQ(e["savefile_name"], "1_SNGBe0bFVFi.dat");
    EXPECT_EQ(e["option_savefile_name"], "");
    EXPECT_EQ(e["permission_savefile_name"], "1_PZf6wkQfCJh.dat");
    EXPECT_EQ(e["kpi_savefile_name"], "1_KTrNv2mpXUQ.dat");
    EXPECT_EQ(e["previous_user_name"], Connection::TEST_PLAYER_NAME);
    EXPECT_EQ(e["previous_infoId"], 1);
    EXPECT_EQ(e["previous_uuid"], 1);
    EXPECT_EQ(e["previous_birthday"], 0);
    EXPECT_EQ(e["upload_app_ver"], 10700);
    EXPECT_TRUE(e.contains("previous_rank"));
    // A backup leaves these fields out altogether instead of writing them empty. Written as empty,
    // they would wipe a code issued earlier when the entry is rewritten.
    EXPECT_FALSE(e.contains("migration_code"));
    EXPECT_FALSE(e.contains("code_generate_time"));
    EXPECT_FALSE(e.contains("migrate_complete"));
    // The user-info file is never among them.
    for (const auto& [name, bytes] : store().Files()) {
        EXPECT_EQ(name.find(M::UserInfoName), std::string::npos) << name;
    }
}

TEST_F(TransferUploadTest, ACodeIssueRewritesTheOneEntryAndALaterBackupKeepsTheCode)
{
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    ASSERT_EQ(Run("", 0).successes, 1);
    ASSERT_EQ(Run("abcDEF2345", kNow).successes, 1);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["migration_code"], "abcDEF2345");
    EXPECT_EQ(entries[0]["code_generate_time"], kNow);
    EXPECT_EQ(entries[0]["migrate_complete"], 0);

    // Gives the backup something new to record: the options field goes from "" to
    // "1_OEF3YTericG.dat". That proves the entry was really rewritten while its code and time
    // stayed.
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    const Answer backup = Run("", 0);
    ASSERT_EQ(backup.successes, 1);
    entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["migration_code"], "abcDEF2345");
    EXPECT_EQ(entries[0]["code_generate_time"], kNow);
    EXPECT_EQ(entries[0]["option_savefile_name"], "1_OEF3YTericG.dat");

    // A second code replaces the first.
    ASSERT_EQ(Run("zzzzzzzzzz", kNow + 5).successes, 1);
    EXPECT_EQ(Entries()[0]["migration_code"], "zzzzzzzzzz");
}

TEST_F(TransferUploadTest, EachFileIsCheckedAsItsOwnRecordType)
{
    // Every file valid as what it holds: all four go up.
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    ASSERT_EQ(M::SavePermission(), M::DataError::NoError);
    ASSERT_EQ(M::SaveKPI(), M::DataError::NoError);
    ASSERT_EQ(Run("", 0).successes, 1);
    EXPECT_EQ(store().Files().size(), 4u);

    // An options file whose sound settings are a text: a main save record
    // would read past the unknown field, the options record cannot.
    const std::vector<uint8_t> wrong = json::to_msgpack(json{{"SoundData", "loud"}});
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(M::GetFilepath("OEF3YTericG.dat"), wrong));
    ASSERT_TRUE(os::FileSystem::Delete(M::GetFilepath("OEF3YTericG.dat.sum"))); // as an older version left it
    // Proves the altered file still passes as a main save record, so the failure below can only
    // come from checking it as an options record.
    ASSERT_EQ(M::SaveFileValidation<Trell::TrellSaveData>("OEF3YTericG.dat"), M::DataError::NoError);
    const Answer broken = Run("", 0);
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(broken.last.code, ConnectionErrorCode::Failure);
}

TEST_F(TransferUploadTest, FailuresAreRoutedByCallerWithExactlyOneCallback)
{
    // The code picks the caller as well: empty runs a backup, anything else a code issue at kNow.
    // The same fault can therefore be listed once for each caller.
    struct Case {
        const char* name;
        std::function<void(TransferUploadTest&)> arrange;
        std::string code;
        ConnectionErrorCode expected;
        const char* dialog; // "" none
    };
    // With the time unanswered, a backup ends in plain Failure without a dialog, while a code
    // issue ends in FailureErrorCode with the network dialog. Maintenance and a transferred
    // account show their dialog even for a backup.
    const std::vector<Case> cases = {
        {"maintenance window",
         [](TransferUploadTest& t) {
             // kNow is 20250301035959 in this form, which lies between the two ends, so the window
             // is open.
             t.store().Put({"maintenance_schedule", "m"},
                           json{{"app_ver", 10700},
                                {"data_ver", 1},
                                {"start_time", 20250301000000},
                                {"end_time", 20250302000000}});
         },
         "", ConnectionErrorCode::Maintenance, "UIDialogTrellNormalOK"},
        {"transferred account",
         [](TransferUploadTest& t) {
             t.store().Put({"migrate_usernames", "x"},
                           json{{"user_name", Connection::TEST_PLAYER_NAME}, {"new_user_name", "other"}});
         },
         "", ConnectionErrorCode::UserMigrated, "UIDialogTrellNormalOK"},
        {"backup, time unanswered", [](TransferUploadTest& t) { t.store().FailNext(InMemoryBackend::Kind::Time, 1); },
         "", ConnectionErrorCode::Failure, ""},
        {"code, time unanswered", [](TransferUploadTest& t) { t.store().FailNext(InMemoryBackend::Kind::Time, 1); },
         "abcdefghjk", ConnectionErrorCode::FailureErrorCode, "UINetworkErrorOK"},
        {"backup, storage refuses",
         [](TransferUploadTest& t) { t.store().FailNext(InMemoryBackend::Kind::Storage, 1); }, "",
         ConnectionErrorCode::Failure, ""},
        {"code, entry not written", [](TransferUploadTest& t) { t.store().FailNext(InMemoryBackend::Kind::Write, 1); },
         "abcdefghjk", ConnectionErrorCode::FailureErrorCode, "UINetworkErrorOK"},
        {"not logged in", [](TransferUploadTest&) { Connection::Logout(nullptr, nullptr); }, "",
         ConnectionErrorCode::Failure, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once per test, not per table row, so each row rebuilds
        // it by hand. Otherwise a pending failure or a stored document would leak into the next
        // row.
        TearDown();
        SetUp();
        ASSERT_EQ(M::Save(true), M::DataError::NoError);
        c.arrange(*this);
        // Cleared after the arrangement, so only dialogs raised by the upload itself are counted.
        dialogs->shown.clear();
        const Answer a = Run(c.code, c.code.empty() ? 0 : kNow);
        EXPECT_EQ(a.successes, 0);
        EXPECT_EQ(a.failures, 1);
        EXPECT_EQ(a.last.code, c.expected);
        // Looks at the first character: an empty text starts with its terminating zero and means
        // that no dialog is expected.
        if (*c.dialog) {
            ASSERT_EQ(dialogs->shown.size(), 1u);
            EXPECT_EQ(dialogs->shown[0].templateName, c.dialog);
        } else {
            EXPECT_TRUE(dialogs->shown.empty());
        }
        // The plate is off at every end.
        EXPECT_FALSE(Connection::IsConnecting());
    }
}

TEST(TransferUpload, LocalPathsBecomeFileAddressesOnce)
{
    // The prefix is put in front of the path as it stands. An absolute path therefore shows three
    // slashes and a relative one two, and a path that already has the prefix is returned
    // unchanged.
    EXPECT_EQ(Connection::GetLocalFilePathForUpload("/data/a.dat"), "file:///data/a.dat");
    EXPECT_EQ(Connection::GetLocalFilePathForUpload("file:///data/a.dat"), "file:///data/a.dat");
    EXPECT_EQ(Connection::GetLocalFilePathForUpload("a.dat"), "file://a.dat");
}

} // namespace
