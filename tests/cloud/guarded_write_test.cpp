// The guarded status write's road: busy check, maintenance gate, migration
// gate, the write itself with its cached copy and re-parse, and exactly one
// callback; a closed gate shows its dialog, then calls the failure callback
// with the gate's code, and closing the dialog returns to "Title". Also the maintenance window's rules, the
// server time's form and the migration gate on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "cloud/dialog_presenter.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "core/scene_controller.h"
#include "platform/engine/engine.h"
#include "tests/support/cloud_backend.h"

using backend::InMemoryBackend;
using nlohmann::json;

namespace {

// Records each dialog and lets the test close it.
class GuardPresenter final : public cloud::DialogPresenter {
public:
    // Filled together with closers, so the same index in both lists belongs to one dialog.
    std::vector<cloud::DialogRequest> shown;
    std::vector<std::function<void()>> closers;
    // Counts the calls, so a test can tell one clearing of the dialogs from none or two.
    int backRemovals = 0;
    // The closing callback is stored and not called: the dialog counts as open until a test runs
    // the callback, and what happens before and after closing can be checked apart.
    void Show(const cloud::DialogRequest& request, std::function<void()> closed) override
    {
        shown.push_back(request);
        closers.push_back(std::move(closed));
    }
    void RemoveForceBackDialogs() override { ++backRemovals; }
};

// This and the next constant are one instant in two forms, unix seconds for the store's clock and
// yyyyMMddHHmmss for the windows. They have to be changed together.
constexpr int64_t kGuardNow = 1740801599; // 2025-03-01 03:59:59 UTC
constexpr int64_t kGuardNowYmdhms = 20250301035959;
constexpr int kMyInfoId = 1234;

// The ends are compared as plain numbers, so tests may add and subtract small amounts.
// kGuardNowYmdhms + 1 is 20250301035960, which is no real time of day but still sorts just after
// now.
json GuardWindow(int64_t start, int64_t end, int dataVer = 1)
{
    return {{"app_ver", 10700}, {"data_ver", dataVer}, {"start_time", start}, {"end_time", end}};
}

// One engine with a scene controller whose change process records the scene
// asked for, the cloud afresh over its in-memory store, and the presenter.
struct Harness {
    // Declared first, so it is built before the other members and destroyed after them; the
    // constructor creates the scene controller's object inside it.
    engine::Engine eng;
    std::shared_ptr<GuardPresenter> dialogs = std::make_shared<GuardPresenter>();
    std::vector<std::string> scenesRequested;

    // The cloud is reset before the presenter and the clock are set, so the reset cannot undo
    // them. The one frame at the end runs before any test acts, with the controller already in
    // place.
    Harness()
    {
        eng.RegisterScene("Title", [](engine::Scene&) {});
        vesktest::ResetCloud();
        Connection::SetDialogPresenter(dialogs);
        store().SetClock(kGuardNow);
        auto* controller = engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        // Replaces the scene change with a recorder: it notes the requested scene and reports it
        // as the result without loading anything. It captures this, so a harness must stay where
        // it was built and not be copied or moved.
        controller->SetDefaultSceneChangeProc(
            [this](QX::ZLScene::SceneTag, QX::ZLScene::SceneTag, float, std::string current, std::string,
                   std::function<void(const std::string&)> result) -> engine::Task<void> {
                scenesRequested.push_back(current);
                result(current);
                co_return;
            });
        eng.Step(1.0f / 60);
    }
    // The destructor body runs before the members go, so the connection is reset while the engine
    // and the presenter still exist.
    ~Harness() { Connection::ResetForTesting(); }

    InMemoryBackend& store() { return vesktest::CloudStore(); }

    // The test player, renamed, logs in: its account is cached and the
    // session is bound to that name.
    void CacheAccount(const std::string& name)
    {
        // Stored before the login, because the login looks the account up by this name. The login
        // has to finish within the call, as no frame is stepped. A failed assertion ends only this
        // helper, not the test that called it.
        store().Put({"user_info", "test-account"}, json{{"user_name", name}, {"uuid", 1}, {"infoId", 1}});
        auto login = Connection::UserLoginAsyncProc(name);
        ASSERT_TRUE(login.IsCompleted());
        ASSERT_EQ(login.Result().code, ConnectionErrorCode::Success);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0f / 60);
        }
    }
};

// Gives each single test one harness. The table test below uses Harness directly, since it needs a
// new one for every row.
class GuardedWriteTest : public ::testing::Test {
protected:
    // Optional so that the harness is built in SetUp and destroyed in TearDown, not along with the
    // fixture object.
    std::optional<Harness> h;
    void SetUp() override { h.emplace(); }
    void TearDown() override { h.reset(); }
    InMemoryBackend& store() { return h->store(); }
    void CacheAccount(const std::string& name) { h->CacheAccount(name); }
    void Frames(int n) { h->Frames(n); }
};

// ---- the road, one case per gate outcome ------------------------------------------

TEST(GuardedWriteRoad, EachGateOutcomeEndsAsItShould)
{
    struct Case {
        const char* what;
        // Runs on a finished harness just before the write, so a failure planted here is not used
        // up by the set-up.
        std::function<void(Harness&)> arrange;
        // The dialog's template and title; empty: none (the write goes on).
        std::string dialog;
        std::string title;
        std::vector<std::string> args;
        int successes;
        int failures;
        // Checked in both directions: true requires the new birthday in the document and in the
        // model, false requires that neither has it.
        bool written;
        // The failure callback's code when a gate closes.
        ConnectionErrorCode gateCode = ConnectionErrorCode::None;
    };
    const std::vector<Case> cases = {
        {"all gates open", [](Harness&) {}, "", "", {}, 1, 0, true},
        {"maintenance window open",
         [](Harness& t) {
             // The narrowest open window, one step on either side of now.
             t.store().Put({"maintenance_schedule", "m"}, GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1));
         },
         "UIDialogTrellNormalOK",
         "UI_OUTGAME_COMMON_MAINTENANCE_HEADER",
         {},
         0,
         1,
         false,
         ConnectionErrorCode::Maintenance},
        {"maintenance window open, but the window has passed",
         [](Harness& t) {
             t.store().Put({"maintenance_schedule", "m"}, GuardWindow(kGuardNowYmdhms - 9, kGuardNowYmdhms - 1));
         },
         "",
         "",
         {},
         1,
         0,
         true},
        {"server time does not answer",
         [](Harness& t) { t.store().FailNext(InMemoryBackend::Kind::Time, 1); },
         "UINetworkErrorOK",
         "",
         {},
         0,
         1,
         false,
         ConnectionErrorCode::ReturnTitle},
        {"server time answers an error page",
         [](Harness& t) {
             // Here the request is answered, but the body is no time. The outcome must be the same
             // as when no answer comes at all.
             t.store().QueueTimeReply({true, 500, "<html>Internal error</html>"});
         },
         "UINetworkErrorOK",
         "",
         {},
         0,
         1,
         false,
         ConnectionErrorCode::ReturnTitle},
        {"maintenance query fails",
         [](Harness& t) { t.store().FailNext(InMemoryBackend::Kind::Read, 1); },
         "UINetworkErrorOK",
         "",
         {},
         0,
         1,
         false,
         ConnectionErrorCode::ReturnTitle},
        {"account transferred away",
         [](Harness& t) {
             // The account has to be cached first: without one the migration gate makes no query
             // and stays open, whatever the collection holds.
             t.CacheAccount("abcdefgh12345678");
             t.store().Put({"migrate_usernames", "x"}, {{"user_name", "abcdefgh12345678"}, {"new_user_name", "n"}});
         },
         "UIDialogTrellNormalOK",
         "UI_OUTGAME_TITLE_INHERIT_HEADER",
         {"(EN004-0013)"},
         0,
         1,
         false,
         ConnectionErrorCode::UserMigrated},
        {"another account was transferred, not this one",
         [](Harness& t) {
             t.CacheAccount("abcdefgh12345678");
             // A record about a different name must not close the gate, so the write goes through.
             t.store().Put({"migrate_usernames", "x"}, {{"user_name", "someoneelse00000"}, {"new_user_name", "n"}});
         },
         "",
         "",
         {},
         1,
         0,
         true},
        {"migration query fails (the second read)",
         [](Harness& t) {
             t.CacheAccount("abcdefgh12345678");
             // Lets one read pass and fails the next. The first is the maintenance query, so the
             // failure lands on the migration query and shows that this gate closes on an error
             // too.
             t.store().FailAfter(InMemoryBackend::Kind::Read, 1, 1);
         },
         "UINetworkErrorOK",
         "",
         {},
         0,
         1,
         false,
         ConnectionErrorCode::ReturnTitle},
        {"the store refuses the write",
         [](Harness& t) { t.store().FailNext(InMemoryBackend::Kind::Write, 1); },
         "",
         "",
         {},
         0,
         1,
         false},
    };
    for (const auto& c : cases) {
        // A new harness for each row, so neither stored documents nor planted failures or dialogs
        // carry over.
        Harness h;
        auto& dialogs = h.dialogs;
        auto& scenesRequested = h.scenesRequested;
        c.arrange(h);
        // Taken after the arrangement and before the write, so any difference found later was made
        // by the write.
        const json before = vesktest::StatusDocument();
        int successes = 0;
        int failures = 0;
        // The number of dialogs already shown when the failure callback runs. A value of 1 proves
        // the order, which the final counts alone could not.
        size_t dialogsAtCallback = 0;
        ConnectionErrorCode code = ConnectionErrorCode::None;
        // The birthday is just a convenient field: one value that can be looked up both in the
        // stored document and in the model.
        auto write = Connection::SetBirthday(
            20000101, [&](const ConnectionResponse& r) { ++successes, code = r.code; },
            [&](const ConnectionResponse& r) { ++failures, code = r.code, dialogsAtCallback = dialogs->shown.size(); });
        h.Frames(3);
        EXPECT_TRUE(write.IsCompleted()) << c.what;
        EXPECT_EQ(successes, c.successes) << c.what;
        EXPECT_EQ(failures, c.failures) << c.what;
        EXPECT_FALSE(Connection::IsConnecting()) << c.what;
        EXPECT_EQ(vesktest::StatusDocument().at("birthday") == 20000101, c.written) << c.what;
        EXPECT_EQ(Connection::GetBirthday() == 20000101, c.written) << c.what << ": the model follows the document";
        if (c.dialog.empty()) {
            EXPECT_TRUE(dialogs->shown.empty()) << c.what;
            // A row with no dialog is either a write that went through or one the store refused.
            // The refused one must leave the whole status document as it was, not just the
            // birthday.
            if (c.written) {
                EXPECT_EQ(code, ConnectionErrorCode::Success) << c.what;
            } else {
                EXPECT_EQ(vesktest::StatusDocument(), before) << c.what;
            }
        } else {
            ASSERT_EQ(dialogs->shown.size(), 1u) << c.what;
            EXPECT_EQ(dialogsAtCallback, 1u) << c.what << ": the dialog comes before the callback";
            EXPECT_EQ(code, c.gateCode) << c.what;
            EXPECT_EQ(dialogs->shown[0].templateName, c.dialog) << c.what;
            EXPECT_EQ(dialogs->shown[0].titleKey, c.title) << c.what;
            EXPECT_EQ(dialogs->shown[0].messageArgs, c.args) << c.what;
            // Closing it clears the dialogs behind it and returns to the title.
            EXPECT_TRUE(scenesRequested.empty()) << c.what;
            // Plays the player closing the dialog. Until this call no scene may have been
            // requested, so the return to the title depends on the closing and not on the failure.
            dialogs->closers[0]();
            h.Frames(5);
            EXPECT_EQ(dialogs->backRemovals, 1) << c.what;
            // Compares the whole list, so a second request for the title would fail as well.
            EXPECT_EQ(scenesRequested, std::vector<std::string>{"Title"}) << c.what;
        }
    }
}

TEST_F(GuardedWriteTest, ABusyConnectionRefusesAtOnceAndTheFirstWriteStillEndsOnce)
{
    // Two frames of write latency keep the first write in flight; without it the write could end
    // within the call and the second one would never meet a busy connection.
    store().SetLatencyFrames(InMemoryBackend::Kind::Write, 2);
    int firstCalls = 0;
    auto first = Connection::SetBirthday(
        20000101, [&](const ConnectionResponse&) { ++firstCalls; }, [&](const ConnectionResponse&) { ++firstCalls; });
    ASSERT_TRUE(Connection::IsConnecting());
    // Both callbacks add to one list, so a single entry shows that just one of them ran. It is
    // checked before any frame is stepped, because the refusal has to come within the call.
    std::vector<ConnectionErrorCode> second;
    auto busy = Connection::SetBirthday(
        19990101, [&](const ConnectionResponse& r) { second.push_back(r.code); },
        [&](const ConnectionResponse& r) { second.push_back(r.code); });
    EXPECT_EQ(second, std::vector<ConnectionErrorCode>{ConnectionErrorCode::ReturnTitle});
    EXPECT_TRUE(Connection::CheckConnecting(nullptr)); // no callback: nothing to call
    // One frame more than the latency, enough for the first write to end. The refused call must
    // neither have cancelled it nor left 19990101 in the document.
    Frames(3);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("birthday"), 20000101);
    // The connection is free again once the first write has ended; a flag left set would refuse
    // every later write.
    EXPECT_FALSE(Connection::CheckConnecting(nullptr));
}

TEST_F(GuardedWriteTest, AnUpdateFunctionThatAnswersFalseWritesNothing)
{
    const json before = vesktest::StatusDocument();
    const int birthday = Connection::GetBirthday();
    // The field is changed before the function answers false, so the checks below show that a
    // change already made reaches neither the store nor the model.
    auto write = Connection::UpdateUsetStatusAsync([](json& fields) {
        fields["birthday"] = 20200202;
        return false;
    });
    Frames(2);
    ASSERT_TRUE(write.IsCompleted());
    EXPECT_EQ(write.Result().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(vesktest::StatusDocument(), before);
    EXPECT_EQ(Connection::GetBirthday(), birthday);

    // The same change with the answer true. Only the answer differs, so it alone decides whether
    // the write happens.
    auto written = Connection::UpdateUsetStatusAsync([](json& fields) {
        fields["birthday"] = 20200202;
        return true;
    });
    Frames(2);
    ASSERT_TRUE(written.IsCompleted());
    EXPECT_EQ(written.Result().code, ConnectionErrorCode::Success);
    EXPECT_EQ(Connection::GetBirthday(), 20200202);
}

// ---- the maintenance window -----------------------------------------------------------

TEST(MaintenanceWindow, OpensStrictlyBetweenItsEndsForPlayersNotExempt)
{
    // The documents go straight into the rule without a store or a query, which is why they can
    // all share one id.
    const auto doc = [](json fields) { return CloudDocument("m", std::move(fields)); };
    json exempt = GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1);
    // The null between the ids must be passed over and not end the search: the player's own id,
    // 1234 as text, comes after it.
    exempt["penetrate_users"] = {"77", nullptr, std::to_string(kMyInfoId)};
    json badList = GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1);
    // The window is open and one entry is no number. The result is an error, not Maintenance, so a
    // bad list is not treated as a list without the player.
    badList["penetrate_users"] = {"77", "twelve"};
    json textTimes = {{"app_ver", 10700},
                      {"data_ver", 1},
                      {"start_time", std::to_string(kGuardNowYmdhms - 1)},
                      {"end_time", std::to_string(kGuardNowYmdhms + 1)}};
    json noEnd = {{"app_ver", 10700}, {"data_ver", 1}, {"start_time", kGuardNowYmdhms - 1}};
    using C = ConnectionErrorCode;
    struct Case {
        const char* what;
        std::vector<CloudDocument> docs;
        C expected;
    };
    // A window that starts or ends exactly now is closed. With two documents only the greater
    // data_ver is judged: an open window at 3 beside a closed one at 5 gives Success, and the
    // reverse gives Maintenance.
    const std::vector<Case> cases = {
        {"no document", {}, C::Success},
        {"now at the start", {doc(GuardWindow(kGuardNowYmdhms, kGuardNowYmdhms + 10))}, C::Success},
        {"now at the end", {doc(GuardWindow(kGuardNowYmdhms - 10, kGuardNowYmdhms))}, C::Success},
        {"one second inside", {doc(GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 10))}, C::Maintenance},
        {"times as text", {doc(textTimes)}, C::Maintenance},
        {"exempt id listed", {doc(exempt)}, C::Success},
        {"exempt list that does not parse", {doc(badList)}, C::ReturnTitle},
        {"a missing end time", {doc(noEnd)}, C::ReturnTitle},
        {"highest data_ver counts (closed one newer)",
         {doc(GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1, 3)),
          doc(GuardWindow(kGuardNowYmdhms - 9, kGuardNowYmdhms - 5, 5))},
         C::Success},
        {"highest data_ver counts (open one newer)",
         {doc(GuardWindow(kGuardNowYmdhms - 9, kGuardNowYmdhms - 5, 3)),
          doc(GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1, 5))},
         C::Maintenance},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Connection::EvaluateMaintenance(c.docs, kGuardNowYmdhms, kMyInfoId), c.expected) << c.what;
    }
}

TEST_F(GuardedWriteTest, TheMaintenanceReadAsksOnlyForTheRunningVersion)
{
    // This window is open at the store's time, so the answer would be Maintenance if the query did
    // not filter on the version.
    store().Put({"maintenance_schedule", "old"}, [] {
        json d = GuardWindow(kGuardNowYmdhms - 1, kGuardNowYmdhms + 1);
        d["app_ver"] = 10600;
        return d;
    }());
    std::vector<ConnectionErrorCode> answers;
    auto read = Connection::GetMaintenanceAsync([&](const ConnectionResponse& r) { answers.push_back(r.code); },
                                                [&](const ConnectionResponse& r) { answers.push_back(r.code); });
    // No frame is stepped: the time request and the query both answer within the call.
    ASSERT_TRUE(read.IsCompleted());
    EXPECT_EQ(answers, std::vector<ConnectionErrorCode>{ConnectionErrorCode::Success});
    EXPECT_EQ(QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime() / 10, kGuardNow / 10) << "the game clock was set";
}

// ---- the server time ---------------------------------------------------------------------

TEST_F(GuardedWriteTest, OnlyAZTextSetsTheClockAndEveryFailureLeavesItAlone)
{
    struct Case {
        const char* what;
        // Separates a request that never gets an answer from one answered with something unusable;
        // a missing value plants a connection failure instead of a reply.
        std::optional<backend::TimeReply> reply; // none: a connection error
        ConnectionErrorCode code;
        std::optional<int64_t> time;
    };
    // The body decides, not the status: 503 with a date succeeds, while 200 with an empty body
    // fails. The text must end in Z, so 12:59:59+09:00 is refused although it names the same
    // instant as 03:59:59Z.
    const std::vector<Case> cases = {
        {"Z text", backend::TimeReply{true, 200, "2025-03-01T03:59:59.1234567Z"}, ConnectionErrorCode::Success,
         kGuardNow},
        {"Z text without a fraction", backend::TimeReply{true, 200, "2025-03-01T03:59:59Z"},
         ConnectionErrorCode::Success, kGuardNow},
        {"error status with a date body still counts", backend::TimeReply{true, 503, "2025-03-01T03:59:59Z"},
         ConnectionErrorCode::Success, kGuardNow},
        {"HTTP error body", backend::TimeReply{true, 500, "Service Unavailable"}, ConnectionErrorCode::ReturnTitle,
         std::nullopt},
        {"empty body", backend::TimeReply{true, 200, ""}, ConnectionErrorCode::ReturnTitle, std::nullopt},
        {"connection error", std::nullopt, ConnectionErrorCode::ReturnTitle, std::nullopt},
        {"offset-less text", backend::TimeReply{true, 200, "2025-03-01T03:59:59.1234567"},
         ConnectionErrorCode::ReturnTitle, std::nullopt},
        {"an offset", backend::TimeReply{true, 200, "2025-03-01T12:59:59+09:00"}, ConnectionErrorCode::ReturnTitle,
         std::nullopt},
        {"no such day", backend::TimeReply{true, 200, "2025-02-30T03:59:59Z"}, ConnectionErrorCode::ReturnTitle,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A known earlier time set before each row. A failed request must leave this value in
        // place, so a clock put back to zero or kept from the row before would show.
        QX::ZLUtil::DateTimeUtility::SetServerTime(1000000000);
        if (c.reply) {
            store().QueueTimeReply(*c.reply);
        } else {
            store().FailNext(InMemoryBackend::Kind::Time, 1);
        }
        auto request = Connection::GetServerTimeAsync();
        ASSERT_TRUE(request.IsCompleted()) << c.what;
        EXPECT_EQ(request.Result().ErrorCode, c.code) << c.what;
        // Both sides are optional, so a failed request has to carry no time at all; a zero in its
        // place would not match.
        EXPECT_EQ(request.Result().Time, c.time) << c.what;
        const int64_t clock = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime();
        EXPECT_EQ(clock / 10, (c.time ? *c.time : 1000000000) / 10) << c.what << ": never clock 0";
    }
}

// ---- the migration gate and error codes ----------------------------------------------------

TEST_F(GuardedWriteTest, TheMigrationGateNeedsNoQueryWithoutAnAccountAndReadsSeveralRecordsAsOne)
{
    // The planted failure stays unused, since without an account no read is made. A query here
    // would fail and could not give NonMigrated.
    store().FailNext(InMemoryBackend::Kind::Read, 1); // a query would fail
    auto none = Connection::CheckMigrate();
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_EQ(none.Result(), MigrateErrorCode::NonMigrated);

    // A count of 0 takes back the failure that is still waiting; otherwise it would hit the next
    // read, during the login or the check below.
    store().FailNext(InMemoryBackend::Kind::Read, 0);
    CacheAccount("abcdefgh12345678");
    // Two records for one name, as if the account had been transferred twice. More than one match
    // still means Migrated and is no error.
    store().Put({"migrate_usernames", "a"}, {{"user_name", "abcdefgh12345678"}, {"new_user_name", "n1"}});
    store().Put({"migrate_usernames", "b"}, {{"user_name", "abcdefgh12345678"}, {"new_user_name", "n2"}});
    auto twice = Connection::CheckMigrate();
    ASSERT_TRUE(twice.IsCompleted());
    EXPECT_EQ(twice.Result(), MigrateErrorCode::Migrated);
}

TEST(TransferErrorCodes, AreZeroPaddedAndCarryNoAccountName)
{
    // The location is padded to three digits and the reason to four, which gives "EN003-0010" for
    // these two values.
    NetworkResponse response;
    response.Cause = "N";
    response.Location = NetworkErrorCode::Location::MIGRATE_PROC;
    response.Reason = NetworkErrorCode::Reason::USER_MIGRATED;
    EXPECT_EQ(response.GetErrorCode(), "EN003-0010");
    // Installs an account, so there is a name that could slip into the code; the expected text is
    // the bare code without it.
    Connection::SetUserInfoDocument(CloudDocument("acc", json{{"user_name", "secretname000000"}}));
    EXPECT_EQ(
        Connection::GetMigrateErrorCode(NetworkErrorCode::Location::MIGRATE_OTHER, NetworkErrorCode::Reason::MIGRATED),
        "EN004-0013");
    Connection::ResetForTesting();
}

// ---- cloud documents -----------------------------------------------------------------------------

TEST(CloudDocumentRules, ConvertWidthsSortStablyAndShareTheMap)
{
    // One value for each way a conversion can go: a number, a numeric text, a text that is only
    // partly a number, and a number too wide for 32 bits.
    auto map = std::make_shared<json>(json{{"a", int64_t{7}}, {"t", "42"}, {"bad", "4x"}, {"big", int64_t{1} << 40}});
    CloudDocument doc("id", map);
    EXPECT_EQ(doc.GetInt("a"), 7);
    EXPECT_EQ(doc.GetInt("t"), 42);
    EXPECT_THROW(doc.GetInt("bad"), CloudDocument::FieldError);
    // 2 to the power of 40 does not fit an int, so the read throws instead of cutting the value
    // short; GetLong returns it whole.
    EXPECT_THROW(doc.GetInt("big"), CloudDocument::FieldError);
    EXPECT_EQ(doc.GetLong("big"), int64_t{1} << 40);
    EXPECT_THROW(doc.GetInt("missing"), CloudDocument::FieldError);
    // The document was built from the shared pointer, so the new field appears in the caller's map
    // as well. Holders of the same map see each other's changes.
    doc.SetItem("new", 1);
    EXPECT_TRUE(map->contains("new"));
    // Both comparisons are tried at equality, 7 against 7, where a strict comparison would give
    // the wrong answer.
    EXPECT_TRUE(doc.WhereGreaterThanOrEqualTo("a", 7));
    EXPECT_TRUE(doc.WhereLessThanOrEqualTo("a", 7));

    const auto d = [](int v, int p, const char* id) { return CloudDocument(id, json{{"v", v}, {"p", p}}); };
    // Sorted by v downwards, b and e come first and keep their list order, as both have p 0. Among
    // those with v 1, c leads with p 5, and a and d again stay in list order.
    const std::vector<CloudDocument> list = {d(1, 0, "a"), d(2, 0, "b"), d(1, 5, "c"), d(1, 0, "d"), d(2, 0, "e")};
    std::vector<std::string> order;
    for (const auto& x : CloudDocument::SortDescendingByInt(list, "v", {"p"})) {
        order.push_back(*x.DocumentID());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    // An empty list is valid input for both helpers: it sorts to an empty list and contains
    // nothing.
    EXPECT_TRUE(CloudDocument::SortDescendingByInt({}, "v").empty());
    EXPECT_FALSE(CloudDocument::IsContain({}, "v", 1));
    EXPECT_TRUE(CloudDocument::IsContain(list, "p", 5));
}

} // namespace

namespace {

// ---- web addresses ------------------------------------------------------------------------------

TEST(WebAddresses, EachKindGetsItsPathAndTheSwitchesChooseThePage)
{
    // Clears the sites and switches a test before this one may have left, since the first table
    // expects both page switches to be off.
    Connection::ResetForTesting();
    // The order is publisher, official site, file host, the two store pages and the secret used to
    // sign the player name address.
    Connection::SetWebSites({"https://publisher.example.test", "https://official.example.test",
                             "https://files.example.test", "https://apple.example.test/app",
                             "https://google.example.test/app", "test-secret"});
    using U = Connection::URLType;
    const std::vector<std::pair<U, std::string>> cases = {
        {U::EULA, "https://publisher.example.test/agree/"},
        {U::LICENSE, "https://official.example.test/rights"},
        {U::PRIVACY_POLICY, "https://publisher.example.test/policy/"},
        {U::HELP, "https://official.example.test/help/"},
        {U::NOTICE, "https://official.example.test/ingamenews"},
        {U::QUESTION_BASE, "https://official.example.test/"}, // switch off: the official site
        {U::SHOP_LEGAL, "https://official.example.test"},     // switch off: no path, no "/"
        {U::OFFICIAL_SITE, "https://official.example.test/"},
        {U::STORE_APPLE, "https://apple.example.test/app"},
        {U::STORE_GOOGLE, "https://google.example.test/app"},
        {U::WEBVIEW_INFO, "https://files.example.test/dailyinformation/info.html"},
        {U::RANKING, "https://official.example.test/ranking/"},
        {static_cast<U>(13), ""},
    };
    for (const auto& [kind, address] : cases) {
        EXPECT_EQ(Connection::GetURL(kind), address) << static_cast<int>(kind);
    }
    // The switches act differently: the support form moves from the official site to the
    // publisher's, while the legal notice stays on the official site and gains its path.
    Connection::SetSupportPagePrepared(true);
    Connection::SetLegalNoticePrepared(true);
    EXPECT_EQ(Connection::GetURL(U::QUESTION_BASE), "https://publisher.example.test/vesk-run-support/");
    EXPECT_EQ(Connection::GetURL(U::SHOP_LEGAL), "https://official.example.test/legalnotice");
    // Signed with the secret followed by the id (0: no account installed here).
    EXPECT_EQ(Connection::GetURL(U::PLAYER_NAME),
              "https://official.example.test/player_name/?player_id=0&param1=" +
                  Connection::CreateSHA1Code("test-secret0"));
    // The well-known SHA-1 sample for "abc". It pins the digest and its lowercase hex form on
    // their own, since the address check above uses the same function on both sides.
    EXPECT_EQ(Connection::CreateSHA1Code("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    Connection::ResetForTesting();
}

TEST(WebAddresses, TheSitesComeFromTheSettingsFileAndABadOneInstallsNothing)
{
    Connection::ResetForTesting();
    // The process id in the name keeps test runs that go on at the same time from overwriting each
    // other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
        ("vesk-web-sites-" + std::to_string(::getpid()) + ".json");
    const auto load = [&](const std::string& text, std::string& error) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before it is loaded. Each call replaces the former content.
        std::ofstream(file, std::ios::binary) << text;
        return Connection::LoadWebSites(file.string(), error);
    };
    // The publisher ends in a slash and the official site does not, so both spellings must lead to
    // a single slash before the path. The two empty sites show that an empty text is accepted.
    const std::string good = R"j({"publisher": "https://p.example.test/", "official": "https://o.example.test",
        "file_host": "", "store_apple": "https://a.example.test/app", "store_google": "",
        "player_name_secret": "s3"})j";
    std::string error;
    ASSERT_TRUE(load(good, error)) << error;
    using U = Connection::URLType;
    EXPECT_EQ(Connection::GetURL(U::EULA), "https://p.example.test/agree/") << "no doubled slash";
    EXPECT_EQ(Connection::GetURL(U::STORE_APPLE), "https://a.example.test/app");
    EXPECT_EQ(Connection::GetURL(U::WEBVIEW_INFO), "") << "a site left empty";
    // The signed text is the secret "s3" followed by the id 0, hence "s30".
    EXPECT_EQ(Connection::GetURL(U::PLAYER_NAME),
              "https://o.example.test/player_name/?player_id=0&param1=" + Connection::CreateSHA1Code("s30"));

    struct Case {
        const char* what;
        std::string text;
        // A part of the message that names the cause, so a row cannot pass by failing for another
        // reason.
        const char* fragment;
    };
    // Each row that is valid JSON has a single defect, and its other sites are empty, which is
    // allowed. The message therefore has to be about that defect.
    const std::vector<Case> cases = {
        {"not JSON", "{", "no JSON object"},
        {"a site missing", R"j({"publisher": "", "official": "", "file_host": "", "store_apple": "",
            "player_name_secret": ""})j",
         "\"store_google\" must be a text"},
        {"a number", R"j({"publisher": 1, "official": "", "file_host": "", "store_apple": "", "store_google": "",
            "player_name_secret": ""})j",
         "\"publisher\" must be a text"},
        {"plain http", R"j({"publisher": "http://p.example.test", "official": "", "file_host": "",
            "store_apple": "", "store_google": "", "player_name_secret": ""})j",
         "an https address"},
        {"a script address", R"j({"publisher": "javascript:alert(1)", "official": "", "file_host": "",
            "store_apple": "", "store_google": "", "player_name_secret": ""})j",
         "an https address"},
        {"a misspelt key", R"j({"publisher": "", "oficial": "", "official": "", "file_host": "", "store_apple": "",
            "store_google": "", "player_name_secret": ""})j",
         "unknown setting \"oficial\""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
        // The address from the good file must still be there, so a file is checked as a whole
        // before any part of it is installed.
        EXPECT_EQ(Connection::GetURL(U::EULA), "https://p.example.test/agree/") << c.what << ": nothing replaced";
    }
    std::filesystem::remove(file);
    // The file is gone by now: a missing file is reported as a failure, just like a bad one.
    EXPECT_FALSE(Connection::LoadWebSites(file.string(), error));

    // The settings the game ships: real addresses, an empty secret.
    ASSERT_TRUE(Connection::LoadWebSites(std::string(VESK_ASSETS_DIR) + "/settings/web_sites.json", error)) << error;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // without tying the test to the shipped address.
    EXPECT_EQ(Connection::GetURL(U::HELP).rfind("https://", 0), 0u);
    Connection::ResetForTesting();
}

} // namespace
