// The login chains against the in-memory store holding the operators'
// content: the whole road, a failure injected at each store operation in
// turn (from "Title" and from "Run"), the daily backup's interval, and the
// dialog's return to the title when its close comes during the change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "app/trell_scene_change.h"
#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "cloud/dialog_presenter.h"
#include "core/scene_controller.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/operator_content.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

namespace {

using backend::InMemoryBackend;
using M = TrellSaveDataManager;
using BigStep = Const::TutorialOut::BigStep;

class RecordingPresenter final : public cloud::DialogPresenter {
public:
    std::vector<std::string> shown;
    // Closes each dialog inside its own opening, as a player who taps at once.
    bool closeAtOnce = false;
    void Show(const cloud::DialogRequest& request, std::function<void()> closed) override
    {
        shown.push_back(request.templateName);
        if (closeAtOnce && closed) {
            closed();
        }
    }
    void RemoveForceBackDialogs() override {}
};

// One device: a save folder, an engine and the connection over a store
// holding the operators' content.
struct Device {
    std::optional<vesktest::SaveFolder> folder;
    std::optional<engine::Engine> eng;
    std::shared_ptr<InMemoryBackend> store;
    std::shared_ptr<RecordingPresenter> dialogs = std::make_shared<RecordingPresenter>();
    std::vector<std::string> trace;

    Device()
    {
        folder.emplace("vesk-login");
        eng.emplace();
        Connection::ResetForTesting();
        Trell::ConnectSaveToCloud();
        store = Connection::NewEmptyInMemoryBackend();
        const auto seeded = backend::LoadOperatorContentFile(*store, VESK_ASSETS_DIR "/cloud/operator_content.json");
        EXPECT_NE(seeded.outcome, backend::SeedResult::Outcome::Failed) << seeded.error;
        Connection::SetBackend(store);
        Connection::SetDialogPresenter(dialogs);
        M::Load();
        TrellSceneChange::Report = [this](const std::string& line) { trace.push_back(line); };
    }
    ~Device()
    {
        TrellSceneChange::Report = nullptr;
        Connection::ResetForTesting();
        eng.reset();
        folder.reset();
    }

    // Runs the chain to its answer; "" when it never answered.
    std::string Chain(const std::string& target, const std::string& from, int* answers = nullptr)
    {
        trace.clear();
        int count = 0;
        std::string answer;
        auto result = [&count, &answer](const std::string& scene) {
            ++count;
            answer = scene;
        };
        auto chain = target == "Main" ? TrellSceneChange::TrellSceneChangeAnyToMain(target, from, result)
                                      : TrellSceneChange::TrellSceneChangeAnyToIntroduction(target, from, result);
        for (int i = 0; i < 600 && !chain.IsCompleted(); ++i) {
            eng->Step(1.0f / 60);
        }
        if (answers) {
            *answers = count;
        }
        return chain.IsCompleted() ? answer : std::string();
    }
    bool Traced(const std::string& line) const
    {
        return std::find(trace.begin(), trace.end(), "login chain: " + line) != trace.end();
    }
    size_t Accounts() const
    {
        auto q = store->Query("user_info", {});
        return q.Result().documents.size();
    }
};

TEST(LoginChain, AFreshDeviceRegistersInTheShortChainAndLogsInAgainBeforeMain)
{
    Device d;
    EXPECT_EQ(d.Chain("Introduction", "Title"), "Introduction");
    EXPECT_THAT(d.trace,
                ::testing::ElementsAre("login chain: short chain to Introduction from Title", "login chain: signed in",
                                       "login chain: no maintenance", "login chain: registered a new account",
                                       "login chain: save files written", "login chain: game info read, no app update",
                                       "login chain: done"));
    EXPECT_EQ(d.Accounts(), 1u);
    const std::string name = M::GetGUID().value_or("");
    ASSERT_EQ(name.size(), 16u);
    // The account reached the user-info file: a new app run logs in by it.
    M::SetGUID(std::nullopt);
    ASSERT_EQ(M::LoadUserInfo(), M::DataError::NoError);
    EXPECT_EQ(M::GetGUID().value_or(""), name);

    // The first tutorial done: the whole chain, from the title.
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    EXPECT_EQ(d.Chain("Main", "Title"), "Main");
    EXPECT_EQ(d.Accounts(), 1u);
    for (const char* step : {"logged in to the saved account", "not transferred", "game info read, no app update",
                             "concert, login-bonus and comeback events read", "mail read", "daily recovery written",
                             "login recorded", "save files backed up", "done"}) {
        EXPECT_TRUE(d.Traced(step)) << step;
    }
    for (const std::string& line : d.trace) {
        EXPECT_EQ(line.find(name), std::string::npos) << line; // the account name is a secret
    }
    // From a run: no event reads, no second backup within the day, no second record.
    EXPECT_EQ(d.Chain("Main", "Run"), "Main");
    EXPECT_FALSE(d.Traced("concert, login-bonus and comeback events read"));
    EXPECT_FALSE(d.Traced("save files backed up"));
    EXPECT_FALSE(d.Traced("login recorded"));
    EXPECT_EQ(d.Accounts(), 1u);
}

// Every store operation of the chain fails once, in turn, from the title and
// from a run: the chain always answers once; a failed step answers
// "SceneTransition" under the network-error dialog; the recovery and the
// backup go on to "Main".
TEST(LoginChain, AFailureAtEachStepReachesItsErrorPathAndNeverStrandsThePlayer)
{
    const std::set<std::string> goOn = {"login chain: daily recovery failed; going on",
                                        "login chain: save backup failed; going on"};
    for (const std::string from : {"Title", "Run"}) {
        std::set<std::string> failedSteps;
        // Past the chain's last operation of each kind (a clean chain makes
        // fewer than these).
        const std::vector<std::pair<InMemoryBackend::Kind, int>> kinds = {{InMemoryBackend::Kind::Read, 40},
                                                                          {InMemoryBackend::Kind::Write, 12},
                                                                          {InMemoryBackend::Kind::Time, 6},
                                                                          {InMemoryBackend::Kind::Storage, 5}};
        for (const auto& [kind, calls] : kinds) {
            for (int n = 0; n < calls; ++n) {
                SCOPED_TRACE(from + " kind " + std::to_string(static_cast<int>(kind)) + " call " + std::to_string(n));
                Device d;
                ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
                M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
                d.dialogs->shown.clear();
                d.store->FailAfter(kind, n, 1);
                int answers = 0;
                const std::string answer = d.Chain("Main", from, &answers);
                ASSERT_EQ(answers, 1);
                std::string failedLine;
                bool wentOn = false;
                for (const std::string& line : d.trace) {
                    if (line.find(" failed; network error") != std::string::npos) {
                        failedLine = line;
                    }
                    wentOn = wentOn || goOn.count(line) > 0;
                }
                if (!failedLine.empty()) {
                    EXPECT_EQ(answer, "SceneTransition");
                    EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UINetworkErrorOK"));
                    failedSteps.insert(failedLine);
                } else {
                    EXPECT_EQ(answer, "Main");
                    EXPECT_TRUE(d.dialogs->shown.empty());
                    if (wentOn) {
                        failedSteps.insert("went on");
                    }
                }
            }
        }
        std::set<std::string> expected = {"went on"};
        for (const char* step : {"maintenance check", "log-in", "migration check", "pack line-up", "game info",
                                 "crystal-shop line-up", "artist events", "mail", "login record"}) {
            expected.insert(std::string("login chain: ") + step + " failed; network error");
        }
        if (from == "Title") {
            for (const char* step : {"concert event", "login-bonus event", "comeback event"}) {
                expected.insert(std::string("login chain: ") + step + " failed; network error");
            }
        }
        for (const std::string& step : expected) {
            EXPECT_TRUE(failedSteps.count(step)) << from << ": no case reached " << step;
        }
    }
}

// The short chain on a fresh device: sign-in (its first request), the
// maintenance check, the registration, game info.
// The store on this device lost the saved account (cloud.db gone, or one
// from another folder): the log-in can never succeed on it, so the chain
// tells the player and makes the save a new account with the saved name and
// public id, and goes on; the next start logs in by it. A server that does
// not know the name still fails the log-in as it did.
TEST(LoginChain, AStoreOnTheDeviceWithoutTheSavedAccountGivesTheSaveANewOneAndSaysSo)
{
    for (const auto origin : {Connection::StoreOrigin::DeviceNew, Connection::StoreOrigin::DeviceKept,
                              Connection::StoreOrigin::Elsewhere}) {
        SCOPED_TRACE(static_cast<int>(origin));
        Device d;
        d.dialogs->closeAtOnce = true;
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
        const std::string name = M::GetGUID().value_or("");
        const int infoId = M::GetInfoId();
        ASSERT_EQ(name.size(), 16u);
        // Another store, which never held the account.
        d.store = Connection::NewEmptyInMemoryBackend();
        backend::LoadOperatorContentFile(*d.store, VESK_ASSETS_DIR "/cloud/operator_content.json");
        Connection::SetBackend(d.store);
        Connection::SetStoreOrigin(origin);
        d.dialogs->shown.clear();
        const std::string answer = d.Chain("Main", "Title");
        if (origin == Connection::StoreOrigin::Elsewhere) {
            EXPECT_EQ(answer, "SceneTransition");
            EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UINetworkErrorOK"));
            EXPECT_EQ(d.Accounts(), 0u);
            continue;
        }
        EXPECT_EQ(answer, "Main");
        EXPECT_TRUE(d.Traced("the cloud store holds no account of this save; a new account is made for it, with "
                             "the saved name and player id where free"));
        EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UIDialogTrellNormalOK"));
        EXPECT_EQ(d.Accounts(), 1u);
        // On the file: the same name and public id, which the store now holds.
        M::SetGUID(std::nullopt);
        ASSERT_EQ(M::LoadUserInfo(), M::DataError::NoError);
        EXPECT_EQ(M::GetGUID().value_or(""), name);
        EXPECT_EQ(M::GetInfoId(), infoId);
        // The next start logs in by it.
        Connection::SetBackend(d.store);
        EXPECT_EQ(d.Chain("Main", "Run"), "Main");
        EXPECT_TRUE(d.Traced("logged in to the saved account"));
        EXPECT_EQ(d.Accounts(), 1u);
    }
}

// A first start that stopped inside its registration (the drawn name on the
// user-info file, the store never took it) registers that name at the next
// start: the trace says the registration was finished, not a log-in to an
// account the store held.
TEST(LoginChain, ARegistrationCutShortIsFinishedAndTracedAsARegistrationNotALogIn)
{
    Device d;
    d.store->FailNext(InMemoryBackend::Kind::Write, 1, backend::Outcome::Unavailable);
    EXPECT_NE(d.Chain("Introduction", "Title"), "Introduction");
    ASSERT_EQ(d.Accounts(), 0u);
    const std::string drawn = M::GetGUID().value_or("");
    ASSERT_EQ(drawn.size(), 16u) << "the drawn name is on the user-info file before the commit";

    EXPECT_EQ(d.Chain("Introduction", "Title"), "Introduction");
    EXPECT_TRUE(d.Traced("registered the account the last start began (its registration was cut short)"));
    EXPECT_FALSE(d.Traced("logged in to the saved account"));
    EXPECT_FALSE(d.Traced("registered a new account"));
    EXPECT_EQ(d.Accounts(), 1u);
    EXPECT_EQ(M::GetGUID().value_or(""), drawn);

    // Registered: the start after it logs in.
    EXPECT_EQ(d.Chain("Introduction", "Title"), "Introduction");
    EXPECT_TRUE(d.Traced("logged in to the saved account"));
    EXPECT_EQ(d.Accounts(), 1u);
}

TEST(LoginChain, TheShortChainReachesEachErrorPath)
{
    std::set<std::string> failedSteps;
    for (auto [kind, calls] : std::vector<std::pair<InMemoryBackend::Kind, int>>{
             {InMemoryBackend::Kind::Read, 12}, {InMemoryBackend::Kind::Write, 4}, {InMemoryBackend::Kind::Time, 3}}) {
        for (int n = 0; n < calls; ++n) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " call " + std::to_string(n));
            Device d;
            d.store->FailAfter(kind, n, 1);
            int answers = 0;
            const std::string answer = d.Chain("Introduction", "Title", &answers);
            ASSERT_EQ(answers, 1);
            const bool failed = std::any_of(d.trace.begin(), d.trace.end(), [&failedSteps](const std::string& l) {
                const bool f = l.find(" failed; network error") != std::string::npos;
                if (f) {
                    failedSteps.insert(l);
                }
                return f;
            });
            EXPECT_EQ(answer, failed ? "SceneTransition" : "Introduction");
            d.store->FailNext(kind, 0); // the fault is disarmed for the checks
            if (!failed) {
                // The account was made once; the device keeps it.
                EXPECT_EQ(d.Accounts(), 1u);
                EXPECT_FALSE(M::GetGUID().value_or("").empty());
            }
        }
    }
    for (const char* step : {"sign-in", "maintenance check", "registration", "game info"}) {
        EXPECT_TRUE(failedSteps.count(std::string("login chain: ") + step + " failed; network error")) << step;
    }
}

TEST(LoginChain, TheDailyBackupWaitsOneDayAndOneSecondEitherWay)
{
    struct Case {
        int64_t lastOffset; // last backup = now + offset
        bool backedUp;
    };
    const int64_t now = 1767000000;
    for (const Case c : {Case{-86400, false}, Case{-86401, true}, Case{86400, false}, Case{86401, true}}) {
        SCOPED_TRACE(c.lastOffset);
        Device d;
        d.store->SetClock(now);
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
        M::SetPreSavesataUploadUnixTime(now + c.lastOffset);
        ASSERT_EQ(d.Chain("Main", "Run"), "Main");
        EXPECT_EQ(d.Traced("save files backed up"), c.backedUp);
        EXPECT_EQ(M::GetPreSavesataUploadUnixTime(), c.backedUp ? now : now + c.lastOffset);
        EXPECT_EQ(d.store->Files().count(std::to_string(M::GetInfoId()) + "_SNGBe0bFVFi.dat"), c.backedUp ? 1u : 0u);
    }
}

TEST(LoginChain, MaintenanceAndATransferredAccountStopTheChainWithTheirDialogs)
{
    {
        Device d;
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        d.store->SetClock(1767000000); // 2025-12-29 09:20 UTC
        d.store->Put(
            {"maintenance_schedule", "m"},
            {{"app_ver", 10700}, {"data_ver", 1}, {"start_time", 20251229000000}, {"end_time", 20251230000000}});
        d.dialogs->shown.clear();
        EXPECT_EQ(d.Chain("Main", "Title"), "SceneTransition");
        EXPECT_EQ(d.Chain("Main", "Run"), "SceneTransition");
        EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UIDialogMaintenance", "UIDialogTrellNormalOK"));
    }
    {
        Device d;
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        d.store->Put({"migrate_usernames", "x"}, {{"user_name", M::GetGUID().value_or("")}, {"new_user_name", "n"}});
        d.dialogs->shown.clear();
        EXPECT_EQ(d.Chain("Main", "Title"), "SceneTransition");
        EXPECT_TRUE(d.Traced("the account was transferred"));
        EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UIDialogTrellNormalOK"));
    }
}

// The error dialog's close comes while the controller still runs the change
// to "SceneTransition": the change to the title waits for it.
TEST(LoginChain, ADialogClosedDuringTheChangeStillReturnsToTheTitle)
{
    Device d;
    ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
    d.dialogs->closeAtOnce = true;
    std::vector<std::string> loaded;
    for (const char* scene : {"Title", "Main", "SceneTransition"}) {
        d.eng->RegisterScene(scene, [](engine::Scene&) {});
    }
    auto* controller = engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
    controller->SetDefaultSceneChangeProc(&TrellSceneChange::TrellSceneChangeProcess);
    const auto listener = QX::ZLScene::SceneController::loadedSceneEvent.Add(
        [&loaded](const std::string& scene, const std::string&) { loaded.push_back(scene); });
    d.eng->Step(1.0f / 60);
    d.store->FailNext(InMemoryBackend::Kind::Time, 1);
    QX::ZLScene::SceneController::ChangeScene("Main", "Title", std::nullopt, std::nullopt, std::string());
    for (int i = 0; i < 600; ++i) {
        d.eng->Step(1.0f / 60);
    }
    QX::ZLScene::SceneController::loadedSceneEvent.Remove(listener);
    EXPECT_THAT(loaded, ::testing::ElementsAre("SceneTransition", "Title"));
}

// A chain from the download scene is a first chain of the day as one from
// the title is: it reads the concert, login-bonus and comeback events; one
// from the room does not.
TEST(LoginChain, FromTheDownloadSceneTheChainReadsTheEventsAsFromTheTitle)
{
    Device d;
    ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    const std::pair<const char*, bool> cases[] = {{"AssetDL", true}, {"Room", false}, {"Title", true}};
    for (const auto& [from, reads] : cases) {
        SCOPED_TRACE(from);
        EXPECT_EQ(d.Chain("Main", from), "Main");
        EXPECT_TRUE(d.Traced(std::string("to Main from ") + from));
        EXPECT_EQ(d.Traced("concert, login-bonus and comeback events read"), reads);
        EXPECT_TRUE(d.Traced("done"));
    }
}

// The version gate: a recommended update (its deadline still ahead) blocks
// the home screen as a required one does, before anything of the home
// screen is read.
TEST(LoginChain, ARecommendedUpdateBlocksTheHomeScreenAsARequiredOneDoes)
{
    const std::pair<const char*, const char*> cases[] = {{"10700_2_20371231000000", "app update recommended"},
                                                         {"10700_1_20240101000000", "app update required"},
                                                         {"10700_0_20240101000000", "game info read, no app update"}};
    for (const auto& [info, line] : cases) {
        SCOPED_TRACE(info);
        Device d;
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
        d.store->Put({"game_info", "newer"},
                     {{"app_ver", 10700},
                      {"data_ver", 99},
                      {"vesk_rank_max", 20},
                      {"update_info", info},
                      {"url_preparation", 1},
                      {"legalnotice_url_preparation", 1},
                      {"support_url_preparation", 1},
                      {"webview_preparation", 0}});
        const bool blocks = std::string(info).rfind("10700_0", 0) != 0;
        EXPECT_EQ(d.Chain("Main", "Title"), blocks ? "SceneTransition" : "Main");
        EXPECT_TRUE(d.Traced(line));
        EXPECT_EQ(d.Traced("mail read"), !blocks);
    }
}

// Back after more than the comeback event's 30 days: a new day's login
// bonus and the comeback reward are both due. Either grant failing stops
// the chain under the network error (never "Main" with the grant lost);
// the next chain grants it.
TEST(LoginChain, AFailedBonusReservationOrComebackClaimStopsUnderTheNetworkError)
{
    const int64_t first = 1767000000;
    const int64_t back = first + 31 * 86400;
    auto device = [first, back](Device& d) {
        d.store->SetClock(first);
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
        ASSERT_EQ(d.Chain("Main", "Title"), "Main");
        d.store->SetClock(back);
        d.dialogs->shown.clear();
    };
    {
        Device d;
        device(d);
        ASSERT_EQ(d.Chain("Main", "Title"), "Main");
        ASSERT_TRUE(d.Traced("login bonus reserved"));
        ASSERT_TRUE(d.Traced("comeback reward claimed"));
    }
    std::set<std::string> reached;
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        Device d;
        device(d);
        d.store->FailAfter(InMemoryBackend::Kind::Write, n, 1);
        const std::string answer = d.Chain("Main", "Title");
        for (const char* step : {"login bonus", "comeback reward"}) {
            if (d.Traced(std::string(step) + " failed; network error")) {
                reached.insert(step);
                EXPECT_EQ(answer, "SceneTransition");
                EXPECT_THAT(d.dialogs->shown, ::testing::ElementsAre("UINetworkErrorOK"));
                // The next chain grants what the failed one could not.
                EXPECT_EQ(d.Chain("Main", "Title"), "Main");
                EXPECT_TRUE(
                    d.Traced(std::string(step) == "login bonus" ? "login bonus reserved" : "comeback reward claimed"));
            }
        }
    }
    EXPECT_EQ(reached, (std::set<std::string>{"login bonus", "comeback reward"}));
}

} // namespace

namespace {

// A run's charge that the app's end cut off before its answer: the chain,
// once logged in, sends it again with the id the save kept, and the save
// then owes the draw alone (drawn by the title's check) or, for a charge that
// never landed and cannot be paid, nothing.
TEST(LoginChain, AChargeCutShortIsSentAgainWithItsIdBeforeAnythingElse)
{
    const struct {
        const char* what;
        bool landedBefore;
        int power;
        const char* line;
        bool drawOwed;
    } cases[] = {
        {"landed before the app ended", true, 5, "the charge cut short has landed", true},
        {"never landed: charged now", false, 5, "the charge cut short has landed", true},
        {"never landed and cannot be paid", false, 0, "the charge cut short never landed; its draw is dropped", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Device d;
        ASSERT_EQ(d.Chain("Introduction", "Title"), "Introduction");
        M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
        nlohmann::json status = vesktest::StatusDocument();
        status["power"] = c.power;
        status["surplus_power"] = 0;
        d.store->Put(Connection::StatusDocumentPath(), status);
        const std::string id = Connection::NewRequestId();
        if (c.landedBefore) {
            d.store->PutRequestId(Connection::StatusDocumentPath(), id);
        }
        // The save as the run left it: the draw owed, its charge unanswered.
        auto& game = *M::SaveData()->gameData;
        game.gachaPendingDrawSerial = game.gachaAppliedDrawSerial + 1;
        game.gachaPendingCourseId = 10001;
        game.gachaPendingNotesNum = 250;
        game.gachaPendingChargeId = id;
        game.gachaPendingChargePower = 1;
        ASSERT_EQ(M::Save(), M::DataError::NoError);

        EXPECT_EQ(d.Chain("Main", "Title"), "Main");
        EXPECT_TRUE(d.Traced(c.line));
        EXPECT_EQ(d.store->RequestIds().count({Connection::StatusDocumentPath(), id}), 1u)
            << "the charge went with its id";
        // The file: the charge settled, the draw owed or taken back.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        const auto& saved = *M::SaveData()->gameData;
        EXPECT_TRUE(saved.gachaPendingChargeId.empty());
        EXPECT_EQ(saved.gachaPendingDrawSerial > saved.gachaAppliedDrawSerial, c.drawOwed);
    }
}

} // namespace
