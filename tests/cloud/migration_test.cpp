// The receiving side of the save transfer: the code check's answer table,
// and the migration end to end (the files arrive through temporary files,
// the new device holds the old player id and status, the old device is
// stopped at its next guarded write, the same code then answers as
// migrated), a third device kept out while a transfer runs, a guessed code
// rate-limited, and a transfer that fails half-way leaving both devices as
// they were. On the in-memory store behind the access rules, and through a
// real vesk-cloud process.
//
//   1. Fixture: one store, its rules, devices, the dialogs
//   2. The code check's answers
//   3. The migration end to end
//   4. Other devices: a third one, a guesser
//   5. Failures half-way
//   6. Through the loopback server process
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "cloud/dialog_presenter.h"
#include "cloud/transfer_resume.h"
#include "core/date_time_utility.h"
#include "master/trell_database.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "tests/support/save_folder.h"
#include "tests/support/transfer_devices.h"

extern char** environ;

using backend::InMemoryBackend;
using nlohmann::json;
using vesktest::Await;
using vesktest::TransferDevice;

namespace {

// ================================================================ 1. Fixture

class MigrationPresenter final : public cloud::DialogPresenter {
public:
    std::vector<cloud::DialogRequest> shown;
    void Show(const cloud::DialogRequest& request, std::function<void()>) override { shown.push_back(request); }
    void RemoveForceBackDialogs() override {}
};

constexpr int64_t kMigrationNow = 1740801599; // 2025-03-01 03:59:59 UTC
constexpr const char* kCode = "Abc234defG";
constexpr int kBirthday = 19990412;

std::vector<uint8_t> Bytes(const std::filesystem::path& path)
{
    return os::FileSystem::ReadAllBytes(path.string()).value_or(std::vector<uint8_t>{});
}

// What a callback was given.
struct Answered {
    int successes = 0;
    int failures = 0;
    ConnectionResponse last;
    ConnectionCallback Success()
    {
        return [this](const ConnectionResponse& r) {
            ++successes;
            last = r;
        };
    }
    ConnectionCallback Failure()
    {
        return [this](const ConnectionResponse& r) {
            ++failures;
            last = r;
        };
    }
    std::string Result(std::string_view key) const
    {
        const auto it = last.results.find(std::string(key));
        return it == last.results.end() ? std::string("<none>") : it->second;
    }
};

class MigrationTest : public ::testing::Test {
public:
    engine::Engine eng;
    std::optional<vesktest::SaveFolder> folder;
    std::shared_ptr<InMemoryBackend> store = Connection::NewEmptyInMemoryBackend();
    std::shared_ptr<backend::TransferRules> rules = std::make_shared<backend::TransferRules>();
    int64_t ruleClock = 5000;
    std::shared_ptr<MigrationPresenter> dialogs = std::make_shared<MigrationPresenter>();
    TransferDevice oldDevice;
    TransferDevice newDevice;
    std::optional<CloudDocument> oldAccount;
    int32_t oldInfoId = 0;
    int32_t oldUuid = 0;
    int32_t newInfoId = 0;
    int64_t oldHeart = 4321;
    int64_t oldRank = 0;
    // The old device's transfer entry, as its upload wrote it.
    std::string entryId;

    void SetUp() override
    {
        folder.emplace("vesk-migration");
        Connection::ResetForTesting();
        Connection::SetDialogPresenter(dialogs);
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        store->SetLatencyFrames(InMemoryBackend::Kind::Write, 0);
        store->SetClock(kMigrationNow);
        rules->clock = [this] { return ruleClock; };
        oldDevice = Device("old");
        newDevice = Device("new");
    }
    void TearDown() override
    {
        Connection::ResetForTesting();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        folder.reset();
    }

    TransferDevice Device(const std::string& name)
    {
        return TransferDevice{folder->root / name, std::make_shared<backend::RuleLayer>(store, rules)};
    }

    // The old device plays (a heart count, options), uploads with the code,
    // and the new device starts with a save of its own.
    void PrepareBoth()
    {
        vesktest::Use(oldDevice);
        ASSERT_TRUE(vesktest::StartUp(eng));
        TrellSaveDataManager::SetHeart(oldHeart);
        ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
        TrellSaveDataManager::SetSoundGraphicsLevel(3, 4, 5, 1);
        ASSERT_EQ(TrellSaveDataManager::SaveOption(), TrellSaveDataManager::DataError::NoError);
        Await(eng, Connection::SetBirthday(kBirthday, nullptr, nullptr));
        ASSERT_EQ(Connection::GetBirthday(), kBirthday);
        oldInfoId = TrellSaveDataManager::GetInfoId();
        oldUuid = Connection::GetUUID();
        oldAccount = *Connection::GetUserInfoDocument();
        // Issued a minute ago by the server's clock (the gates of the write set it).
        const int64_t issued = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime() - 60;
        const auto uploaded = vesktest::UploadWithCode(eng, oldDevice, kCode, issued);
        ASSERT_TRUE(uploaded) << "the old device's upload failed";
        entryId = *uploaded;
        oldRank = TrellDatabase::GetRankFromExp(oldHeart);

        vesktest::Use(newDevice);
        ASSERT_TRUE(vesktest::StartUp(eng));
        TrellSaveDataManager::SetHeart(12);
        ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
        newInfoId = TrellSaveDataManager::GetInfoId();
        ASSERT_NE(newInfoId, oldInfoId);
    }

    Answered CheckCode(const std::string& id, const std::string& code)
    {
        Answered a;
        Await(eng, Connection::GetSavedataMigrateInfo(id, code, a.Success(), a.Failure()));
        return a;
    }
    Answered Migrate(const std::string& id, const std::string& code)
    {
        Answered a;
        Await(eng, Connection::SavedataMigrateProc(id, code, a.Success(), a.Failure()));
        return a;
    }

    const json& Entry() { return *store->Find({DBTableName::SAVEDATA_MIGRATION, entryId}); }
    size_t TransferRecords() { return Await(eng, store->Query(DBTableName::MIGRATE_USERNAMES, {})).documents.size(); }
    std::string LastDialogArg() const
    {
        return dialogs->shown.empty() || dialogs->shown.back().messageArgs.empty()
            ? std::string()
            : dialogs->shown.back().messageArgs.front();
    }
};

// ================================================================ 2. The code check's answers

// Each case seeds one entry for player 777 (or none) and checks it from the
// new device, which is registered unless the case says otherwise.
TEST_F(MigrationTest, TheCodeCheckAnswersByItsTable)
{
    using C = Const::MigrateCheckResponse::CheckCode;
    const json base = {{"previous_user_name", "oldoldoldoldoldo"},
                       {"previous_uuid", 555},
                       {"previous_infoId", 777},
                       {"previous_birthday", 20010203},
                       {"previous_rank", 9},
                       {"migration_code", kCode},
                       {"upload_app_ver", 10700},
                       {"code_generate_time", kMigrationNow - 100},
                       {"migrate_complete", 0}};
    struct Case {
        const char* what;
        std::string id;
        std::string code;
        std::function<void(json&)> change; // null: no entry
        bool registered;
        bool success;
        std::string_view answer;
    };
    const std::vector<Case> cases = {
        {"letters as the id", "77a", kCode, [](json&) {}, true, false, C::InputError},
        {"an id above the 32-bit range", "2147483648", kCode, [](json&) {}, true, false, C::InputError},
        {"no entry for the pair", "777", "Abc234defH", [](json&) {}, true, false, C::InputError},
        {"the code in another case", "777", "abc234defg", [](json&) {}, true, false, C::InputError},
        {"completed, also expired and newer", "777", kCode,
         [](json& e) {
             e["migrate_complete"] = 1;
             e["upload_app_ver"] = 10701;
             e["code_generate_time"] = kMigrationNow - 9999999;
         },
         true, false, C::MigratedError},
        {"a newer app uploaded", "777", kCode, [](json& e) { e["upload_app_ver"] = 10701; }, true, false,
         C::VersionError},
        {"issued exactly 30 days ago", "777", kCode, [](json& e) { e["code_generate_time"] = kMigrationNow - 2592000; },
         true, true, C::Confirm},
        {"issued a second longer ago", "777", kCode, [](json& e) { e["code_generate_time"] = kMigrationNow - 2592001; },
         true, false, C::ExpiredError},
        {"a device with an account", "777", kCode, [](json&) {}, true, true, C::Confirm},
        {"a device that never played", "777", kCode, [](json&) {}, false, true, C::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json entry = base;
        c.change(entry);
        store->Put({DBTableName::SAVEDATA_MIGRATION, "e777"}, entry);
        TransferDevice device = Device(std::string("d") + std::to_string(&c - cases.data()));
        vesktest::Use(device);
        if (c.registered) {
            ASSERT_TRUE(vesktest::StartUp(eng));
        }
        ruleClock += backend::TransferRules::kCheckWindowSeconds; // each case within the limits
        const Answered a = CheckCode(c.id, c.code);
        EXPECT_EQ(a.successes, c.success ? 1 : 0);
        EXPECT_EQ(a.failures, c.success ? 0 : 1);
        EXPECT_EQ(a.Result(Const::MigrateCheckResponse::CHECK_CODE), c.answer);
        if (c.answer == C::Confirm) {
            EXPECT_EQ(a.Result(Const::MigrateCheckResponse::INFO_ID), "777");
            EXPECT_EQ(a.Result(Const::MigrateCheckResponse::BIRTHDAY), "20010203");
            EXPECT_EQ(a.Result(Const::MigrateCheckResponse::RANK), "9");
        }
        EXPECT_TRUE(dialogs->shown.empty());
        store->Put({DBTableName::SAVEDATA_MIGRATION, "e777"}, json{{"previous_infoId", 0}});
    }
}

TEST_F(MigrationTest, TheOwnIdAnswersAlreadyOnlyAfterTheOtherTests)
{
    PrepareBoth();
    vesktest::Use(oldDevice);
    ASSERT_TRUE(vesktest::StartUp(eng));
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "AlreadyError");
    auto expired = Entry();
    expired["code_generate_time"] = kMigrationNow - 2592001;
    store->Put({DBTableName::SAVEDATA_MIGRATION, entryId}, expired);
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "ExpiredError");
}

TEST_F(MigrationTest, TwoEntriesForOnePairAnswerInputError)
{
    PrepareBoth();
    store->Put({DBTableName::SAVEDATA_MIGRATION, "entry-copy"}, Entry());
    const Answered a = CheckCode(std::to_string(oldInfoId), kCode);
    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(a.Result("CHECK_CODE"), "InputError");
}

TEST_F(MigrationTest, GatesAndAFailedQueryShowTheirDialogsWithoutACallback)
{
    PrepareBoth();
    struct Case {
        const char* what;
        std::function<void(InMemoryBackend&)> arrange;
        std::string templateName;
        std::string arg;
    };
    const std::vector<Case> cases = {
        {"maintenance",
         [](InMemoryBackend& s) {
             s.Put({"maintenance_schedule", "m"},
                   {{"app_ver", 10700}, {"data_ver", 1}, {"start_time", 20250301000000}, {"end_time", 20250302000000}});
         },
         "UIDialogTrellNormalOK", ""},
        {"the entry query fails", [](InMemoryBackend& s) { s.FailAfter(InMemoryBackend::Kind::Read, 2, 1); },
         "UINetworkErrorOK", "(EN002-0012)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        c.arrange(*store);
        const Answered a = CheckCode(std::to_string(oldInfoId), kCode);
        EXPECT_EQ(a.successes + a.failures, 0);
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].templateName, c.templateName);
        EXPECT_EQ(LastDialogArg(), c.arg);
        store->Put({"maintenance_schedule", "m"}, json{{"app_ver", 0}});
    }
}

// ================================================================ 3. The migration end to end

TEST_F(MigrationTest, TheNewDeviceTakesTheSaveOverAndTheOldOneIsStopped)
{
    PrepareBoth();
    const auto oldMain = Bytes(oldDevice.File(TrellSaveDataManager::SaveName));
    const auto oldOptions = Bytes(oldDevice.File(TrellSaveDataManager::OptionName));
    const std::string newName = TrellSaveDataManager::GetGUID().value_or("");

    const Answered check = CheckCode(std::to_string(oldInfoId), kCode);
    ASSERT_EQ(check.successes, 1);
    EXPECT_EQ(check.Result("CHECK_CODE"), "Confirm");
    EXPECT_EQ(check.Result("INFO_ID"), std::to_string(oldInfoId));

    const Answered done = Migrate(std::to_string(oldInfoId), kCode);
    ASSERT_EQ(done.successes, 1) << LastDialogArg();
    EXPECT_EQ(done.Result("BIRTHDAY"), std::to_string(kBirthday));
    EXPECT_EQ(done.Result("RANK"), std::to_string(oldRank));
    EXPECT_FALSE(Connection::IsConnecting()) << "the plate is down";

    // The files arrived and replaced the device's own; no temporary file stays.
    EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), oldMain);
    EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::OptionName)), oldOptions);
    for (const auto& f : std::filesystem::directory_iterator(newDevice.saves)) {
        EXPECT_EQ(f.path().string().find(".transfer"), std::string::npos) << f.path();
    }
    // The records in memory were read again, and the account is the old player's.
    EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
    EXPECT_EQ(TrellSaveDataManager::GetBGMVolume(), 3);
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
    EXPECT_EQ(TrellSaveDataManager::GetGUID(), newName) << "the device keeps its own account name";
    EXPECT_EQ(Connection::GetUUID(), oldUuid);
    EXPECT_EQ(Connection::GetBirthday(), kBirthday) << "the old player's status";
    EXPECT_EQ(Entry().at("migrate_complete"), 1);
    EXPECT_EQ(TransferRecords(), 1u);

    // The user-info file holds the old player id: a restart comes back as it.
    vesktest::Use(newDevice);
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
    ASSERT_TRUE(vesktest::StartUp(eng));
    EXPECT_EQ(Connection::GetUUID(), oldUuid);
    EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);

    // The same code now answers as migrated, here and on any other device.
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "MigratedError");
    TransferDevice third = Device("third");
    vesktest::Use(third);
    ASSERT_TRUE(vesktest::StartUp(eng));
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "MigratedError");

    // The old device, still running with its account, is stopped at its
    // next guarded write with the transferred-account dialog.
    vesktest::Use(oldDevice);
    Connection::SetUserInfoDocument(oldAccount);
    dialogs->shown.clear();
    Answered write;
    Await(eng, Connection::SetBirthday(20000101, write.Success(), write.Failure()));
    EXPECT_EQ(write.successes, 0);
    EXPECT_EQ(write.failures, 1) << "the dialog, then the failure callback";
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].messageKey, "UI_OUTGAME_TITLE_INHERIT_COMPLETE_TEXT");
    EXPECT_EQ(LastDialogArg(), "(EN004-0013)");
}

TEST_F(MigrationTest, AnEntryWithoutAnOptionsFileLeavesTheLocalOneAsItWas)
{
    PrepareBoth();
    TrellSaveDataManager::SetSoundGraphicsLevel(9, 9, 9, 2);
    ASSERT_EQ(TrellSaveDataManager::SaveOption(), TrellSaveDataManager::DataError::NoError);
    const auto ownOptions = Bytes(newDevice.File(TrellSaveDataManager::OptionName));
    auto entry = Entry();
    entry["option_savefile_name"] = "";
    store->Put({DBTableName::SAVEDATA_MIGRATION, entryId}, entry);
    ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1);
    ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1);
    EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::OptionName)), ownOptions);
    EXPECT_EQ(TrellSaveDataManager::GetBGMVolume(), 9);
    EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
}

// ================================================================ 4. Other devices

TEST_F(MigrationTest, AThirdDeviceCannotUseTheCodeWhileATransferRuns)
{
    PrepareBoth();
    ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1);

    TransferDevice third = Device("third");
    vesktest::Use(third);
    ASSERT_TRUE(vesktest::StartUp(eng));
    const int32_t thirdInfoId = TrellSaveDataManager::GetInfoId();
    dialogs->shown.clear();
    const Answered refused = CheckCode(std::to_string(oldInfoId), kCode);
    EXPECT_EQ(refused.successes + refused.failures, 0);
    EXPECT_EQ(LastDialogArg(), "(EN002-0012)");
    const Answered taken = Migrate(std::to_string(oldInfoId), kCode);
    EXPECT_EQ(taken.successes, 0);
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), thirdInfoId);
    EXPECT_EQ(Entry().at("migrate_complete"), 0);

    // The device that checked first completes its transfer.
    vesktest::Use(newDevice);
    ASSERT_TRUE(vesktest::StartUp(eng));
    ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1);
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
}

TEST_F(MigrationTest, AGuessedCodeIsRateLimited)
{
    PrepareBoth();
    for (size_t i = 0; i < backend::TransferRules::kChecksPerCallerAndTarget; ++i) {
        EXPECT_EQ(CheckCode(std::to_string(oldInfoId), "guess" + std::to_string(i)).Result("CHECK_CODE"), "InputError");
    }
    dialogs->shown.clear();
    const Answered right = CheckCode(std::to_string(oldInfoId), kCode);
    EXPECT_EQ(right.successes, 0) << "even the right code, once over the limit";
    EXPECT_EQ(LastDialogArg(), "(EN002-0012)");
    ruleClock += backend::TransferRules::kCheckWindowSeconds;
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "Confirm");
}

// ================================================================ 5. Failures half-way

TEST_F(MigrationTest, ATransferThatFailsHalfWayLeavesBothDevicesAsTheyWere)
{
    struct Case {
        const char* what;
        std::function<void(MigrationTest&)> arrange;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"the second download fails",
         [](MigrationTest& t) { t.store->FailAfter(InMemoryBackend::Kind::Storage, 1, 1); }, "(EN003-0008)"},
        {"a downloaded file is not its record",
         [](MigrationTest& t) {
             const auto name = std::to_string(t.oldInfoId) + "_" + TrellSaveDataManager::OptionName + ".dat";
             Await(t.eng, t.store->PutFile(name, {0xc1, 0xff, 0x00}));
         },
         "(EN003-0008)"},
        {"the take-over fails", [](MigrationTest& t) { t.store->FailNext(InMemoryBackend::Kind::Write, 1); },
         "(EN003-0009)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        store = Connection::NewEmptyInMemoryBackend();
        rules = std::make_shared<backend::TransferRules>();
        SetUp();
        PrepareBoth();
        const auto ownMain = Bytes(newDevice.File(TrellSaveDataManager::SaveName));
        const json oldInfo = *store->Find({DBTableName::USER_INFO, oldAccount->DocumentID().value()});
        ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1);
        c.arrange(*this);
        dialogs->shown.clear();
        const Answered failed = Migrate(std::to_string(oldInfoId), kCode);
        EXPECT_EQ(failed.successes + failed.failures, 0);
        EXPECT_EQ(LastDialogArg(), c.code);
        EXPECT_FALSE(Connection::IsConnecting()) << "the plate is down";

        // The new device: its own files and account, no temporary file.
        EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), ownMain);
        for (const auto& f : std::filesystem::directory_iterator(newDevice.saves)) {
            EXPECT_EQ(f.path().string().find(".transfer"), std::string::npos) << f.path();
        }
        EXPECT_EQ(TrellSaveDataManager::GetInfoId(), newInfoId);
        EXPECT_EQ(TrellSaveDataManager::GetHeart(), 12);
        // The old device: its account, its entry open, not recorded as transferred.
        EXPECT_EQ(*store->Find({DBTableName::USER_INFO, oldAccount->DocumentID().value()}), oldInfo);
        EXPECT_EQ(Entry().at("migrate_complete"), 0);
        EXPECT_EQ(TransferRecords(), 0u);
        // And the transfer can be run again, once the cloud holds the old
        // device's own files again.
        const auto options = std::to_string(oldInfoId) + "_" + TrellSaveDataManager::OptionName + ".dat";
        Await(eng, store->PutFile(options, Bytes(oldDevice.File(TrellSaveDataManager::OptionName))));
        ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1);
        EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
    }
}

TEST_F(MigrationTest, ATransferCutShortIsFinishedOrUndoneAtTheNextStart)
{
    // Where the app ends, and whether the server had taken the save over.
    struct Case {
        const char* step;
        int skip; // the step's occurrences let pass before the end
        bool takenOver;
    } cases[] = {
        {"marker written", 0, false}, {"taken over", 0, true}, {"file moved", 0, true},
        {"file moved", 1, true},      {"logged in", 0, true},  {"user info written", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.skip));
        TearDown();
        store = Connection::NewEmptyInMemoryBackend();
        rules = std::make_shared<backend::TransferRules>();
        SetUp();
        PrepareBoth();
        const auto ownMain = Bytes(newDevice.File(TrellSaveDataManager::SaveName));
        const auto oldMain = Bytes(oldDevice.File(TrellSaveDataManager::SaveName));
        const auto oldOptions = Bytes(oldDevice.File(TrellSaveDataManager::OptionName));
        ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1);
        int seen = 0;
        bool ended = false;
        cloud::TransferStepHookForTesting = [&](std::string_view step) {
            if (step != c.step || seen++ < c.skip)
                return false;
            ended = true;
            return true;
        };
        Migrate(std::to_string(oldInfoId), kCode);
        cloud::TransferStepHookForTesting = nullptr;
        ASSERT_TRUE(ended);
        EXPECT_EQ(Entry().at("migrate_complete"), c.takenOver ? 1 : 0);

        // The next start: the files as the end left them, a log-in, then
        // what the login chain does with a transfer cut short.
        Connection::ResetForTesting();
        Connection::SetDialogPresenter(dialogs);
        vesktest::Use(newDevice);
        bool signedIn = false;
        Await(eng, Connection::LoginCloud([&](const ConnectionResponse&) { signedIn = true; }, nullptr));
        ASSERT_TRUE(signedIn);
        bool loggedIn = false;
        Await(eng, Connection::CreateUserAndLoginAsync([&](const ConnectionResponse&) { loggedIn = true; }, nullptr));
        ASSERT_TRUE(loggedIn);
        EXPECT_EQ(Await(eng, cloud::FinishInterruptedTransfer()),
                  c.takenOver ? cloud::TransferResume::Finished : cloud::TransferResume::Undone);
        for (const auto& f : std::filesystem::directory_iterator(newDevice.saves)) {
            EXPECT_EQ(f.path().string().find(".transfer"), std::string::npos) << f.path();
            EXPECT_NE(f.path().filename(), cloud::kTransferMarkerName);
        }
        if (c.takenOver) {
            // The old device's save arrived: files, records and account.
            EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), oldMain);
            EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::OptionName)), oldOptions);
            EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
            vesktest::Use(newDevice);
            EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId) << "the user info file holds the old player";
        } else {
            EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), ownMain);
            EXPECT_EQ(TrellSaveDataManager::GetHeart(), 12);
            EXPECT_EQ(TrellSaveDataManager::GetInfoId(), newInfoId);
            // Nothing was spent: the transfer runs again.
            ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1);
            EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
        }
        // A start with nothing cut short has nothing to do.
        EXPECT_EQ(Await(eng, cloud::FinishInterruptedTransfer()), cloud::TransferResume::None);
    }
}

// The player enters the same code again after the app ended in the middle
// of a transfer, before the server took the save over (a download, the
// marker), once and again: each attempt takes the claim of the one before,
// and the code checks of one device's attempts at the right code never lock
// it out of its own transfer.
TEST_F(MigrationTest, AnAttemptCutShortIsTakenOverByTheSameDevicesNextAttempt)
{
    for (const char* step : {"file downloaded", "marker written"}) {
        SCOPED_TRACE(step);
        TearDown();
        store = Connection::NewEmptyInMemoryBackend();
        rules = std::make_shared<backend::TransferRules>();
        SetUp();
        PrepareBoth();
        const auto oldMain = Bytes(oldDevice.File(TrellSaveDataManager::SaveName));
        cloud::TransferStepHookForTesting = [step](std::string_view at) { return at == step; };
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
            ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
            Migrate(std::to_string(oldInfoId), kCode);
            EXPECT_EQ(Entry().at("migrate_complete"), 0);
            // The next start, as the login chain has it.
            Connection::ResetForTesting();
            Connection::SetDialogPresenter(dialogs);
            vesktest::Use(newDevice);
            ASSERT_TRUE(vesktest::StartUp(eng));
            EXPECT_NE(Await(eng, cloud::FinishInterruptedTransfer()), cloud::TransferResume::Finished);
            EXPECT_EQ(TrellSaveDataManager::GetInfoId(), newInfoId);
        }
        cloud::TransferStepHookForTesting = nullptr;
        dialogs->shown.clear();
        ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
        ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
        EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), oldMain);
        EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
        EXPECT_EQ(Entry().at("migrate_complete"), 1);
    }
}

// A device that never played enters a code: the account its code check
// registers is kept in its user-info file at once, so an app ended in the
// middle of the transfer comes back as the account that holds the claim,
// and the same code goes on from there.
TEST_F(MigrationTest, ANewDevicesClaimStaysItsOwnAfterTheAppEnds)
{
    PrepareBoth();
    TransferDevice fresh = Device("fresh");
    vesktest::Use(fresh);
    cloud::TransferStepHookForTesting = [](std::string_view at) { return at == "file downloaded"; };
    ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
    Migrate(std::to_string(oldInfoId), kCode);
    cloud::TransferStepHookForTesting = nullptr;
    // The app ends; the next start reads the user-info file.
    Connection::ResetForTesting();
    Connection::SetDialogPresenter(dialogs);
    vesktest::Use(fresh);
    ASSERT_TRUE(vesktest::StartUp(eng));
    dialogs->shown.clear();
    ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
    ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
}

// The new device's session with a connection that drops: the take-over
// reaches the server and is done there, and its answer is lost on the way
// back; from then on, while `down`, nothing answers.
class LosesTakeOverAnswer final : public backend::Backend {
public:
    explicit LosesTakeOverAnswer(std::shared_ptr<backend::Backend> inner)
        : m_Inner(std::move(inner))
    {
    }
    bool staysDown = false;
    bool down = false;

    std::string CheckDependencies() override { return m_Inner->CheckDependencies(); }
    engine::Task<backend::DocumentRead> Get(backend::DocumentPath path) override
    {
        if (down) {
            co_return backend::DocumentRead{};
        }
        auto pending = m_Inner->Get(std::move(path));
        co_return co_await pending;
    }
    engine::Task<backend::Outcome> Set(backend::DocumentPath path, backend::Document document) override
    {
        if (down) {
            co_return backend::Outcome::Unavailable;
        }
        auto pending = m_Inner->Set(std::move(path), std::move(document));
        co_return co_await pending;
    }
    engine::Task<backend::Outcome> Update(backend::DocumentPath path, backend::Document fields) override
    {
        if (down) {
            co_return backend::Outcome::Unavailable;
        }
        auto pending = m_Inner->Update(std::move(path), std::move(fields));
        co_return co_await pending;
    }
    engine::Task<backend::AddResult> Add(std::string collection, backend::Document document) override
    {
        if (down) {
            co_return backend::AddResult{};
        }
        auto pending = m_Inner->Add(std::move(collection), std::move(document));
        co_return co_await pending;
    }
    engine::Task<backend::QueryResult> Select(std::string collection, backend::QuerySpec spec) override
    {
        if (down) {
            co_return backend::QueryResult{};
        }
        auto pending = m_Inner->Select(std::move(collection), std::move(spec));
        co_return co_await pending;
    }
    engine::Task<backend::Outcome> RunTransaction(backend::TransactionBody body) override
    {
        if (down) {
            co_return backend::Outcome::Unavailable;
        }
        auto pending = m_Inner->RunTransaction(std::move(body));
        co_return co_await pending;
    }
    engine::Task<backend::UserResult> SignInAnonymously() override
    {
        if (down) {
            co_return backend::UserResult{};
        }
        auto pending = m_Inner->SignInAnonymously();
        co_return co_await pending;
    }
    engine::Task<backend::Outcome> PutFile(std::string name, backend::Bytes bytes) override
    {
        if (down) {
            co_return backend::Outcome::Unavailable;
        }
        auto pending = m_Inner->PutFile(std::move(name), std::move(bytes));
        co_return co_await pending;
    }
    engine::Task<backend::FileRead> GetFile(std::string name) override
    {
        if (down) {
            co_return backend::FileRead{};
        }
        auto pending = m_Inner->GetFile(std::move(name));
        co_return co_await pending;
    }
    engine::Task<backend::TimeReply> GetServerTime() override
    {
        if (down) {
            co_return backend::TimeReply{};
        }
        auto pending = m_Inner->GetServerTime();
        co_return co_await pending;
    }
    void LogEvent(backend::AnalyticsEvent event) override { m_Inner->LogEvent(std::move(event)); }
    engine::Task<backend::Outcome> CompleteTransfer(backend::DocumentPath entry) override
    {
        auto pending = m_Inner->CompleteTransfer(std::move(entry));
        const backend::Outcome done = co_await pending;
        EXPECT_EQ(done, backend::Outcome::Ok) << "the server took the save over";
        down = staysDown;
        co_return backend::Outcome::Unavailable;
    }

private:
    std::shared_ptr<backend::Backend> m_Inner;
};

// The server took the save over and the device never heard it: the
// downloads are moved into place by the transfer itself once it reaches the
// server again, or wait validated with the marker for the next start, which
// asks the server and finishes the move; never discarded.
TEST_F(MigrationTest, ATakeOverWhoseAnswerWasLostStillBringsTheSaveIn)
{
    const struct {
        const char* what;
        bool staysDown;       // the server stays out of reach after the answer is lost
        bool endsAfterLoss;   // the app ends right after the lost answer
        bool transferAnswers; // the transfer itself ends in success
    } cases[] = {
        {"the server is reached again at once", false, false, true},
        {"the server stays out of reach", true, false, false},
        {"the app ends after the lost answer", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        store = Connection::NewEmptyInMemoryBackend();
        rules = std::make_shared<backend::TransferRules>();
        SetUp();
        auto lossy = std::make_shared<LosesTakeOverAnswer>(newDevice.session);
        lossy->staysDown = c.staysDown;
        newDevice.session = lossy;
        PrepareBoth();
        const auto oldMain = Bytes(oldDevice.File(TrellSaveDataManager::SaveName));
        const auto oldOptions = Bytes(oldDevice.File(TrellSaveDataManager::OptionName));
        ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).successes, 1);
        cloud::TransferStepHookForTesting = [&c](std::string_view step) {
            return c.endsAfterLoss && step == "take-over unanswered";
        };
        const Answered moved = Migrate(std::to_string(oldInfoId), kCode);
        cloud::TransferStepHookForTesting = nullptr;
        EXPECT_EQ(Entry().at("migrate_complete"), 1) << "the server completed the transfer";
        EXPECT_EQ(moved.successes, c.transferAnswers ? 1 : 0);

        if (!c.transferAnswers) {
            // The files wait, the marker with them.
            EXPECT_TRUE(std::filesystem::exists(newDevice.saves / cloud::kTransferMarkerName));
            // The next start, with the server in reach: the log-in, then the
            // login chain's step for a transfer cut short.
            lossy->down = false;
            Connection::ResetForTesting();
            Connection::SetDialogPresenter(dialogs);
            vesktest::Use(newDevice);
            bool signedIn = false;
            Await(eng, Connection::LoginCloud([&](const ConnectionResponse&) { signedIn = true; }, nullptr));
            ASSERT_TRUE(signedIn);
            bool loggedIn = false;
            Await(eng,
                  Connection::CreateUserAndLoginAsync([&](const ConnectionResponse&) { loggedIn = true; }, nullptr));
            ASSERT_TRUE(loggedIn);
            EXPECT_EQ(Await(eng, cloud::FinishInterruptedTransfer()), cloud::TransferResume::Finished);
        }
        // The old device's save is in place, nothing waits.
        EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), oldMain);
        EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::OptionName)), oldOptions);
        EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
        for (const auto& f : std::filesystem::directory_iterator(newDevice.saves)) {
            EXPECT_EQ(f.path().string().find(".transfer"), std::string::npos) << f.path();
            EXPECT_NE(f.path().filename(), cloud::kTransferMarkerName);
        }
        vesktest::Use(newDevice);
        EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId) << "the user info file holds the old player";
    }
}

// ================================================================ 6. Through the loopback server process

// A vesk-cloud server for one test: started on a free port, its address read
// from the line it prints, stopped (and waited for) with the test.
class CloudProcess {
public:
    explicit CloudProcess(const std::filesystem::path& folder)
    {
        const std::string out = (folder / "cloud-out.txt").string();
        std::vector<std::string> args = {VESK_CLOUD_EXECUTABLE, "--db", (folder / "server.db").string(), "--port", "0"};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_Pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
            m_Pid = -1;
        }
        posix_spawn_file_actions_destroy(&files);
        const std::regex serving("on http://127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 500 && m_Pid > 0 && port == 0; ++i) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            const std::string printed = text.str();
            std::smatch match;
            if (std::regex_search(printed, match, serving)) {
                port = std::stoi(match[1]);
            } else {
                usleep(10000);
            }
        }
    }
    ~CloudProcess()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
    }
    CloudProcess(const CloudProcess&) = delete;
    CloudProcess& operator=(const CloudProcess&) = delete;

    int port = 0;

private:
    pid_t m_Pid = -1;
};

TEST_F(MigrationTest, ASaveMovesBetweenTwoDevicesThroughTheServerProcess)
{
    CloudProcess server(folder->root);
    ASSERT_GT(server.port, 0);
    const auto client = [&](const char* name) {
        return TransferDevice{
            folder->root / name,
            std::make_shared<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", server.port},
                                                   (folder->root / (std::string(name) + ".user")).string())};
    };
    oldDevice = client("old");
    newDevice = client("new");
    PrepareBoth();
    const auto oldMain = Bytes(oldDevice.File(TrellSaveDataManager::SaveName));

    ASSERT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "Confirm");
    ASSERT_EQ(Migrate(std::to_string(oldInfoId), kCode).successes, 1) << LastDialogArg();
    EXPECT_EQ(Bytes(newDevice.File(TrellSaveDataManager::SaveName)), oldMain);
    EXPECT_EQ(TrellSaveDataManager::GetInfoId(), oldInfoId);
    EXPECT_EQ(TrellSaveDataManager::GetHeart(), oldHeart);
    EXPECT_EQ(Connection::GetUUID(), oldUuid);
    EXPECT_EQ(Connection::GetBirthday(), kBirthday);
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "MigratedError");

    // A third device is kept out once the code is spent; a guesser is limited.
    TransferDevice third = client("third");
    vesktest::Use(third);
    ASSERT_TRUE(vesktest::StartUp(eng));
    EXPECT_EQ(CheckCode(std::to_string(oldInfoId), kCode).Result("CHECK_CODE"), "MigratedError");

    // The old device is stopped at its next guarded write.
    vesktest::Use(oldDevice);
    Connection::SetUserInfoDocument(oldAccount);
    dialogs->shown.clear();
    Answered write;
    Await(eng, Connection::SetBirthday(20000101, write.Success(), write.Failure()));
    EXPECT_EQ(write.successes, 0);
    EXPECT_EQ(write.failures, 1);
    EXPECT_EQ(LastDialogArg(), "(EN004-0013)");
}

} // namespace
