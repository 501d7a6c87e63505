// The save transfer on the store's side: the code check answers only the
// exact (public id, code) pair and is rate-limited per caller and per
// target; a match opens a short claim on the entry and its files; taking the
// save over is one operation that re-checks the entry and the old account's
// keys and hands the keys over so that each stays with one account; the old
// account is refused everything after. Also which storage names a player may
// use.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/engine/engine.h"

using backend::Compare;
using backend::DocumentPath;
using backend::Outcome;
using backend::QuerySpec;
using nlohmann::json;

namespace {

// Reads a result that must be there already. No test here runs the engine, so a task that waits
// for a frame fails.
template <class T>
T TransferNow(engine::Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

constexpr const char* kOldName = "aaaaaaaaaaaaaaaa";
constexpr const char* kNewName = "cccccccccccccccc";
// The old account's transfer entry, which most tests check, claim and take over.
const DocumentPath kEntry{"savedata_migrations", "ta"};
// When the entry's code was issued (the store's clock, unix seconds).
constexpr int64_t kIssued = 1740801599;

// The members are public because the cases of one test change the fixture through a
// TransferRulesTest reference. A test body is a class derived from this one, and C++ does not let
// it reach protected members through a reference to the base.
class TransferRulesTest : public ::testing::Test {
public:
    engine::Engine eng;
    // The time of the rules, for check windows and the age of claims. The store has a clock of its
    // own, set with SetClock, for the age of a code. The two move apart, so a test can let one
    // limit pass without touching the other.
    int64_t clock = 1000;
    std::shared_ptr<backend::InMemoryBackend> store = std::make_shared<backend::InMemoryBackend>();
    // Shared by all sessions: check counts and claims are kept here, so they hold across sessions
    // and devices.
    std::shared_ptr<backend::TransferRules> rules = std::make_shared<backend::TransferRules>();
    // The old device (the entry's player) and the new device.
    std::unique_ptr<backend::RuleLayer> old;
    std::unique_ptr<backend::RuleLayer> fresh;

    // One test calls this again after replacing the store and the rules. It then builds new
    // sessions on them, but does not set clock back.
    void SetUp() override
    {
        // Reads the member at each call, so a test moves the rules' time by changing clock.
        rules->clock = [this] { return clock; };
        store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        store->Put({"user_info", "a"}, {{"user_name", kOldName}, {"uuid", 11}, {"infoId", 101}});
        store->Put({"user_statuses", "sa"}, {{"user_uuid", 11}, {"power", 5}, {"is_admin", 0}});
        store->Put({"user_info", "c"}, {{"user_name", kNewName}, {"uuid", 33}, {"infoId", 303}});
        store->Put({"user_statuses", "sc"}, {{"user_uuid", 33}, {"power", 12}, {"is_admin", 0}});
        // The entry carries the old account's two keys and name, which the take-over compares with
        // the account itself, and migrate_complete 0 for a transfer still open.
        store->Put(kEntry,
                   {{"previous_infoId", 101},
                    {"previous_uuid", 11},
                    {"previous_user_name", kOldName},
                    {"migration_code", "Secret1234"},
                    {"savefile_name", "101_SNGBe0bFVFi.dat"},
                    {"code_generate_time", kIssued},
                    {"migrate_complete", 0}});
        // One hour after the code was issued, well within its life.
        store->SetClock(kIssued + 3600);
        ASSERT_EQ(TransferNow(store->PutFile("101_SNGBe0bFVFi.dat", {1})), Outcome::Ok);
        old = Session(kOldName);
        fresh = Session(kNewName);
    }

    // Opens a session on the shared store and rules and binds it by name. It returns a value, so
    // it has to use EXPECT: ASSERT works only in functions that return void.
    std::unique_ptr<backend::RuleLayer> Session(const std::string& name)
    {
        auto session = std::make_unique<backend::RuleLayer>(store, rules);
        EXPECT_EQ(TransferNow(session->Query("user_info", {{"user_name", name}})).documents.size(), 1u);
        return session;
    }
    // Asks for a transfer entry by public id and code together, as the new device does. Both are
    // json so that a test can pass an id of the wrong type.
    static backend::QueryResult Check(backend::RuleLayer& session, json id, json code)
    {
        return TransferNow(
            session.Select("savedata_migrations",
                           {{{"previous_infoId", Compare::Equal, id}, {"migration_code", Compare::Equal, code}}, {}}));
    }
};

TEST_F(TransferRulesTest, TheCodeCheckAnswersOnlyTheExactPairAndNeverTheOldName)
{
    struct Case {
        const char* what;
        json id;
        json code;
        size_t found;
    };
    // The exact pair comes last, as it is the case that opens a claim.
    const std::vector<Case> cases = {
        {"a wrong code", 101, "Secret9999", 0},     {"the code in another case", 101, "secret1234", 0},
        {"the id as text", "101", "Secret1234", 0}, {"another id with the code", 102, "Secret1234", 0},
        {"the exact pair", 101, "Secret1234", 1},
    };
    for (const auto& c : cases) {
        clock += backend::TransferRules::kCheckWindowSeconds; // each case in a window of its own
        const auto answer = Check(*fresh, c.id, c.code);
        // A wrong pair gives Ok with no documents, the same for a wrong code as for an unknown id,
        // so the answer does not tell which half was wrong.
        EXPECT_EQ(answer.outcome, Outcome::Ok) << c.what;
        ASSERT_EQ(answer.documents.size(), c.found) << c.what;
        if (c.found) {
            // The old account's name is what binds a session to it, so it must not reach the new
            // device.
            EXPECT_FALSE(answer.documents[0].second.contains("previous_user_name")) << c.what;
            EXPECT_EQ(answer.documents[0].second.at("previous_uuid"), 11) << c.what;
        }
    }
    // Nothing but the pair reaches another player's entry.
    EXPECT_EQ(
        TransferNow(fresh->Select("savedata_migrations", {{{"migration_code", Compare::Equal, "Secret1234"}}, {}}))
            .documents.size(),
        0u);
    // A completed entry is answered only as completed, and opens no claim.
    rules->claims.clear();
    // Changes one field of the stored entry: the lambda copies the document, sets the field and is
    // called on the spot.
    store->Put(kEntry, [&] {
        auto done = *store->Find(kEntry);
        done["migrate_complete"] = 1;
        return done;
    }());
    const auto completed = Check(*fresh, 101, "Secret1234");
    ASSERT_EQ(completed.documents.size(), 1u);
    // The id and code the caller already sent, and the completed flag; the uuid and the file name
    // are left out.
    EXPECT_EQ(completed.documents[0].second,
              json({{"previous_infoId", 101}, {"migration_code", "Secret1234"}, {"migrate_complete", 1}}));
    // The claims were cleared before this check, so an empty list shows that the check itself
    // opened none.
    EXPECT_TRUE(rules->claims.empty());
    EXPECT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused);
}

TEST_F(TransferRulesTest, AnotherDeviceCannotCheckACodeWhileAClaimOnItsEntryIsLive)
{
    // A third account with the right code, to compete with fresh for the same entry.
    store->Put({"user_info", "t"}, {{"user_name", "tttttttttttttttt"}, {"uuid", 44}, {"infoId", 404}});
    auto third = Session("tttttttttttttttt");
    ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
    // The code is right, so it is the live claim of fresh that refuses the check.
    EXPECT_EQ(Check(*third, 101, "Secret1234").outcome, Outcome::Refused) << "a transfer runs";
    EXPECT_EQ(TransferNow(third->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused);
    EXPECT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u) << "the claimer itself may check again";
    // Once the claim has expired, the code is open again.
    clock += backend::TransferRules::kClaimSeconds;
    // Exactly kClaimSeconds have passed, so a claim of that age is already over. This check opens
    // a claim for the third account in its place.
    EXPECT_EQ(Check(*third, 101, "Secret1234").documents.size(), 1u);
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused) << "the first claim is gone";
}

TEST_F(TransferRulesTest, CodeChecksAreLimitedPerCallerAndPerTarget)
{
    // One caller on one target: a few checks in a window.
    for (size_t i = 0; i < backend::TransferRules::kChecksPerCallerAndTarget; ++i) {
        // Wrong codes are answered, but each one counts.
        EXPECT_EQ(Check(*fresh, 101, "wrong" + std::to_string(i)).outcome, Outcome::Ok);
    }
    // Even the right code is refused once the limit is reached; otherwise a caller could go on
    // guessing and still see the hit.
    EXPECT_EQ(Check(*fresh, 101, "Secret1234").outcome, Outcome::Refused) << "over its limit on this target";
    // The same caller on other targets, up to its own limit, whatever target.
    size_t used = backend::TransferRules::kChecksPerCallerAndTarget;
    // The count starts with the checks already spent on 101. The refused one above takes no place,
    // or the last pass of this loop would be refused. No entry exists for these targets, yet
    // asking for them counts.
    for (int64_t target = 900; used < backend::TransferRules::kChecksPerCaller; ++target, ++used) {
        EXPECT_EQ(Check(*fresh, target, "other").outcome, Outcome::Ok);
    }
    // Target 999 has not been asked before, so its own count cannot be the reason.
    EXPECT_EQ(Check(*fresh, 999, "other").outcome, Outcome::Refused) << "the limit is the caller's, any target";
    // A new session of the same account counts on the account's limit.
    EXPECT_EQ(Check(*Session(kNewName), 998, "other").outcome, Outcome::Refused);

    // The window passes.
    clock += backend::TransferRules::kCheckWindowSeconds;
    // After exactly one window the full pair is answered again.
    EXPECT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
}

TEST_F(TransferRulesTest, OtherAccountsCannotLockTheOwnerOut)
{
    // Three throw-away accounts spend every check they have on the target.
    std::vector<std::unique_ptr<backend::RuleLayer>> others;
    for (int n = 0; n < 3; ++n) {
        const std::string name = "x" + std::to_string(n);
        // Accounts x0 to x2 have keys of their own (uuid 500 to 502, infoId 600 to 602), so each
        // counts as a separate caller.
        store->Put({"user_info", name}, {{"user_name", name}, {"uuid", 500 + n}, {"infoId", 600 + n}});
        others.push_back(Session(name));
        // Answers are ignored, as the later ones may already be refused. Ten tries must be enough
        // to use up kChecksPerCallerAndTarget, or the check below would find the entry and open a
        // claim.
        for (int i = 0; i < 10; ++i) {
            Check(*others.back(), 101, "wrong" + std::to_string(i));
        }
        EXPECT_EQ(Check(*others.back(), 101, "Secret1234").outcome, Outcome::Refused) << "each is over its limit";
    }
    // The owner's right code, on the new device, still opens the transfer.
    const auto answer = Check(*fresh, 101, "Secret1234");
    // Were the checks of all callers added up for one target, those spent above would refuse this
    // one too.
    EXPECT_EQ(answer.outcome, Outcome::Ok);
    EXPECT_EQ(answer.documents.size(), 1u);
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Ok);
}

TEST_F(TransferRulesTest, ACodePastItsLifeOpensNoTransfer)
{
    // The issue time is json so that a case can leave it out or give it as text; now is the
    // store's clock for the check.
    struct Case {
        const char* what;
        json issued; // null: no issue time
        int64_t now;
        bool live;
    };
    constexpr int64_t life = backend::TransferRules::kCodeLifeSeconds;
    // The end of the life is inclusive: an age of exactly kCodeLifeSeconds is live, one second
    // more is not. An issue time in the future is refused too, or a code dated ahead would live
    // longer than its term.
    const std::vector<Case> cases = {
        {"issued an hour ago", kIssued, kIssued + 3600, true},
        {"the last second of its life", kIssued, kIssued + life, true},
        {"one second past its life", kIssued, kIssued + life + 1, false},
        {"issued 40 days ago", kIssued, kIssued + 40 * 86400, false},
        {"no issue time", nullptr, kIssued, false},
        {"an issue time as text", std::to_string(kIssued), kIssued, false},
        {"issued a day ahead of the server's clock", kIssued + 86400, kIssued, false},
    };
    for (const auto& c : cases) {
        // The live cases leave a claim behind, which would spoil the count at the end of the next
        // case.
        rules->claims.clear();
        auto entry = *store->Find(kEntry);
        // Removed first, so that the null case really has no such field.
        entry.erase("code_generate_time");
        if (!c.issued.is_null()) {
            entry["code_generate_time"] = c.issued;
        }
        store->Put(kEntry, entry);
        store->SetClock(c.now);
        clock += backend::TransferRules::kCheckWindowSeconds; // a fresh window for each case
        const auto answer = Check(*fresh, 101, "Secret1234");
        EXPECT_EQ(answer.outcome, Outcome::Ok) << c.what;
        // A dead code is still answered with Ok, so the outcome does not tell. The transfer is
        // open when the one document says it is not completed and gives the uuid. The default -1
        // keeps a document without the flag from passing as 0.
        const bool open = answer.documents.size() == 1 &&
            answer.documents[0].second.value("migrate_complete", -1) == 0 &&
            answer.documents[0].second.contains("previous_uuid");
        EXPECT_EQ(open, c.live) << c.what;
        EXPECT_EQ(rules->claims.size(), c.live ? 1u : 0u) << c.what;
    }
    // A claim opened while the code lived, taken over after its life: refused.
    rules->claims.clear();
    auto entry = *store->Find(kEntry);
    entry["code_generate_time"] = kIssued;
    store->Put(kEntry, entry);
    // The claim opens ten seconds before the code's end and the take-over comes ten seconds after
    // it. The rules' clock stands still between the two, so the claim has not expired and the
    // refusal comes from the age of the code.
    store->SetClock(kIssued + life - 10);
    clock += backend::TransferRules::kCheckWindowSeconds;
    ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
    store->SetClock(kIssued + life + 10);
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused);
    EXPECT_EQ(store->Find(kEntry)->at("migrate_complete"), 0) << "nothing moved";
    EXPECT_EQ(store->Find({"user_info", "c"})->at("infoId"), 303);
}

TEST_F(TransferRulesTest, AClaimOpensTheFilesAndTheTakeOverMovesTheAccountOnce)
{
    // The file exists and the session has an account; without a claim neither is enough.
    EXPECT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused) << "no claim yet";
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused) << "no claim yet";
    ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
    EXPECT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).bytes, backend::Bytes{1});
    EXPECT_EQ(TransferNow(fresh->PutFile("101_SNGBe0bFVFi.dat", {7})), Outcome::Refused)
        << "claimed files are read only";
    // A claim is tied to one entry and gives no right to complete another.
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer({"savedata_migrations", "other"})), Outcome::Refused)
        << "only the claimed entry";

    ASSERT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Ok);
    // The keys changed hands: each is held by one account still.
    EXPECT_EQ(*store->Find({"user_info", "c"}), json({{"user_name", kNewName}, {"uuid", 11}, {"infoId", 101}}));
    // The two accounts exchanged uuid and infoId and kept their names: "c" went from 33/303 to
    // 11/101, "a" the other way. As the keys are swapped and not copied, no two accounts share
    // one.
    EXPECT_EQ(*store->Find({"user_info", "a"}), json({{"user_name", kOldName}, {"uuid", 33}, {"infoId", 303}}));
    EXPECT_EQ(store->Find(kEntry)->at("migrate_complete"), 1);
    // The new device now owns the old player's status and files.
    EXPECT_EQ(TransferNow(fresh->Get({"user_statuses", "sa"})).outcome, Outcome::Ok);
    // This write was refused while the file was only claimed. The open session goes by its new
    // keys without another log-in.
    EXPECT_EQ(TransferNow(fresh->PutFile("101_SNGBe0bFVFi.dat", {8})), Outcome::Ok);
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused) << "the claim is spent";

    // The old account, in its open session and in a new one, is refused all
    // but the question whether it was transferred.
    auto again = Session(kOldName);
    // The old session was bound before the take-over, the other after it. Both must be refused, so
    // a session left open on the old device gains nothing.
    for (auto* session : {old.get(), again.get()}) {
        EXPECT_EQ(TransferNow(session->Get({"user_statuses", "sa"})).outcome, Outcome::Refused);
        EXPECT_EQ(TransferNow(session->Get({"user_statuses", "sc"})).outcome, Outcome::Refused)
            << "nor the keys it took";
        // The old account now holds infoId 303, so by name alone this file would be its own.
        EXPECT_EQ(TransferNow(session->PutFile("303_SNGBe0bFVFi.dat", {9})), Outcome::Refused);
        EXPECT_EQ(TransferNow(session->Update({"user_statuses", "sa"}, {{"power", 99}})), Outcome::Refused);
        EXPECT_EQ(TransferNow(session->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused);
        EXPECT_EQ(TransferNow(session->Select("savedata_migrations", {})).outcome, Outcome::Refused);
        EXPECT_EQ(TransferNow(session->Set(
                      kEntry, {{"previous_infoId", 101}, {"previous_uuid", 11}, {"previous_user_name", kOldName}})),
                  Outcome::Refused);
        // The store holds no such document; it is the outcome that matters, Ok and not Refused.
        EXPECT_EQ(TransferNow(session->Query("maintenance_schedule", {{"app_ver", 10700}})).outcome, Outcome::Ok)
            << "content, as anyone reads it (the maintenance gate comes before the migration gate)";
        const auto told = TransferNow(session->Query("migrate_usernames", {{"user_name", kOldName}}));
        ASSERT_EQ(told.documents.size(), 1u);
        // The old device learns that it was transferred, but not to which account.
        EXPECT_FALSE(told.documents[0].second.contains("new_user_name"));
    }
    // The status itself was not touched: it changed owner because its user_uuid now belongs to the
    // new account.
    EXPECT_EQ(store->Find({"user_statuses", "sa"})->at("power"), 5);
}

TEST_F(TransferRulesTest, TheTakeOverRechecksTheEntryAndTheClaimsAge)
{
    // What happens between the claim and the take-over. Each case makes a claim that was good when
    // it was opened stale in another way.
    struct Case {
        const char* what;
        std::function<void(TransferRulesTest&)> between;
        // Whether the claimed player's files close with it.
        bool filesClose = false;
    };
    const std::vector<Case> cases = {
        {"the old device made a new code",
         [](TransferRulesTest& t) {
             // Goes through the old device's own session: a live claim does not keep the owner
             // from issuing a new code.
             auto entry = *t.store->Find(kEntry);
             entry["migration_code"] = "Other56789";
             ASSERT_EQ(TransferNow(t.old->Set(kEntry, entry)), Outcome::Ok);
         }},
        {"the entry was completed meanwhile",
         [](TransferRulesTest& t) {
             auto entry = *t.store->Find(kEntry);
             entry["migrate_complete"] = 1;
             t.store->Put(kEntry, entry);
         }},
        {"the claim expired", [](TransferRulesTest& t) { t.clock += backend::TransferRules::kClaimSeconds; }, true},
        {"the old account no longer holds the entry's keys",
         [](TransferRulesTest& t) {
             // The entry still names uuid 11 and infoId 101, but its account now has 44 and 404,
             // so there is nothing left to hand over under the entry's keys.
             t.store->Put({"user_info", "a"}, {{"user_name", kOldName}, {"uuid", 44}, {"infoId", 404}});
         }},
    };
    // Each case starts on a new store and new rules, so no claim, count or changed entry is
    // carried over. Both are replaced before SetUp, which fills the store, sets the rules' clock
    // and opens the sessions on them.
    for (const auto& c : cases) {
        store = std::make_shared<backend::InMemoryBackend>();
        rules = std::make_shared<backend::TransferRules>();
        SetUp();
        ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u) << c.what;
        c.between(*this);
        // Taken after the case has made its change, so the comparison below shows what the refused
        // take-over did, not what the case did.
        const json entry = *store->Find(kEntry);
        // False means only that the files are not asked about here, not that they stay open.
        if (c.filesClose) {
            EXPECT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused) << c.what;
        }
        EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused) << c.what;
        // A refused take-over must leave no half-done work: the new account keeps its keys, the
        // entry is unchanged and no transferred name is recorded.
        EXPECT_EQ(store->Find({"user_info", "c"})->at("uuid"), 33) << c.what;
        EXPECT_EQ(store->Find({"user_info", "c"})->at("infoId"), 303) << c.what;
        EXPECT_EQ(*store->Find(kEntry), entry) << c.what;
        EXPECT_EQ(TransferNow(store->Select("migrate_usernames", {})).documents.size(), 0u) << c.what;
        EXPECT_EQ(TransferNow(old->Get({"user_statuses", "sa"})).outcome, Outcome::Ok) << c.what << ": not transferred";
    }
}

TEST_F(TransferRulesTest, ATakenOverSaveMovesOnAgainAndEveryKeyStaysWithOneAccount)
{
    ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
    ASSERT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Ok);
    // The new holder of the save offers it on under its own entry.
    const DocumentPath next{"savedata_migrations", "tc"};
    // The entry gives the keys that "c" took over together with the name of "c" itself, since that
    // account holds them now. The code is 1800 seconds old by the store's clock.
    ASSERT_EQ(TransferNow(fresh->Set(next,
                                     {{"previous_infoId", 101},
                                      {"previous_uuid", 11},
                                      {"previous_user_name", kNewName},
                                      {"migration_code", "Second5678"},
                                      {"code_generate_time", kIssued + 1800},
                                      {"migrate_complete", 0}})),
              Outcome::Ok);
    store->Put({"user_info", "d"}, {{"user_name", "dddddddddddddddd"}, {"uuid", 44}, {"infoId", 404}});
    auto third = Session("dddddddddddddddd");
    // Two entries now have the public id 101, the completed one and this one; the code picks the
    // right one.
    ASSERT_EQ(Check(*third, 101, "Second5678").documents.size(), 1u);
    ASSERT_EQ(TransferNow(third->CompleteTransfer(next)), Outcome::Ok);

    // The keys moved on by a second swap: "d" took 11 from "c" and gave it 44, while "a" keeps the
    // 33 it got in the first.
    EXPECT_EQ(store->Find({"user_info", "d"})->at("uuid"), 11);
    EXPECT_EQ(store->Find({"user_info", "c"})->at("uuid"), 44);
    EXPECT_EQ(store->Find({"user_info", "a"})->at("uuid"), 33);
    const auto accounts = TransferNow(store->Select("user_info", {}));
    ASSERT_EQ(accounts.outcome, Outcome::Ok);
    for (const auto& unique : backend::UniqueFields()) {
        // For each field that must be unique, no value may turn up in two accounts. insert()
        // reports false for a value already seen, and dump() lets numbers and texts share one set.
        std::set<std::string> seen;
        for (const auto& [id, doc] : accounts.documents) {
            EXPECT_TRUE(seen.insert(doc.at(unique.field).dump()).second) << unique.field << " of " << id;
        }
    }
    EXPECT_EQ(TransferNow(third->Get({"user_statuses", "sa"})).outcome, Outcome::Ok);
    EXPECT_EQ(TransferNow(fresh->Get({"user_statuses", "sa"})).outcome, Outcome::Refused) << "transferred in its turn";
    // One record for each transfer, for "a" and then for "c".
    EXPECT_EQ(TransferNow(store->Select("migrate_usernames", {})).documents.size(), 2u);
}

TEST_F(TransferRulesTest, AClaimReadsTheFilesOnlyWhileTheEntryHoldsItsCode)
{
    ASSERT_EQ(Check(*fresh, 101, "Secret1234").documents.size(), 1u);
    // Shows that the claim was good, so the refusal below can only come from the new code.
    ASSERT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Ok);
    // The owner issues a new code: the claim opened with the old one ends.
    auto entry = *store->Find(kEntry);
    entry["migration_code"] = "Another987";
    ASSERT_EQ(TransferNow(old->Set(kEntry, entry)), Outcome::Ok);
    // Neither clock has moved, so the claim is not too old: the files are checked against the
    // entry's present code at each read.
    EXPECT_EQ(TransferNow(fresh->GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused);
    EXPECT_EQ(TransferNow(fresh->CompleteTransfer(kEntry)), Outcome::Refused);
}

TEST_F(TransferRulesTest, StorageTakesOnlyOwnSaveFileNamesWithinTheSizeLimit)
{
    struct Case {
        const char* name;
        size_t size;
        Outcome outcome;
    };
    // The session's infoId is 303. A file of exactly kMaxFileRead bytes is taken and one byte more
    // is refused, though that name is allowed. "3030_" shows that the whole number before the
    // underscore must match, not just its beginning.
    const std::vector<Case> cases = {
        {"303_SNGBe0bFVFi.dat", 1, Outcome::Ok},
        {"303_OEF3YTericG.dat", 1, Outcome::Ok},
        // The four names exactly: a suffix would make any number of files.
        {"303_OEF3YTericG_dev.dat", 1, Outcome::Refused},
        {"303_SNGBe0bFVFi-2.dat", 1, Outcome::Refused},
        {"303_SNGBe0bFVFi_TEST.dat", 1, Outcome::Refused},
        {"303_KTrNv2mpXUQ.dat", backend::kMaxFileRead, Outcome::Ok},
        {"303_PZf6wkQfCJh.dat", backend::kMaxFileRead + 1, Outcome::Refused},
        {"303_UD9n8Kc4cgh.dat", 1, Outcome::Refused},
        {"303_SNGBe0bFVFi/../x.dat", 1, Outcome::Refused},
        {"303_SNGBe0bFVFi.dat.exe", 1, Outcome::Refused},
        {"3030_SNGBe0bFVFi.dat", 1, Outcome::Refused},
        {"101_SNGBe0bFVFi.dat", 1, Outcome::Refused},
        {"SNGBe0bFVFi.dat", 1, Outcome::Refused},
    };
    for (const auto& c : cases) {
        // The content is c.size bytes of value 3; only the name and the length matter.
        EXPECT_EQ(TransferNow(fresh->PutFile(c.name, backend::Bytes(c.size, 3))), c.outcome) << c.name;
    }
}

} // namespace
