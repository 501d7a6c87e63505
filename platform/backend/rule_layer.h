#pragma once
// The access rules, run on the store's side of every backend: one RuleLayer
// per client session wraps the shared store and checks each operation
// against the account the session is bound to.
//
// Binding: a query of "user_info" for exactly one account name (the log-in;
// the account name is this design's credential) binds the session to that
// account, and so does the registration transaction that creates it.
// Until then the session reads content and nothing of any player.
//
// What a bound session may do:
// Each collection answers only the query shapes named here (deny by
// default), and a transaction's reads meet the same rules as the session's
// own reads.
// - "user_info": read its own document only (by name or by id). Two queries
//   only, by anyone: the log-in (one equality on the account name) and the
//   registration clash query (an OR of equalities on name, player number and
//   public id, each once and of its stored type), answered as which of the
//   asked keys are taken, each answer holding the asked value and no id,
//   never a stored value. The account name (at most kMaxAccountName
//   characters), player number and public id are never changed here; both
//   ids start at 1 (public id 0 addresses every player's mail).
// - "user_statuses": read and update only the document whose "user_uuid" is
//   its own (queries: equalities on "user_uuid"); an update holds the status
//   document's own fields only, each of its own type and size, and the
//   document as it would then be stored at most kMaxStatusBytes; "user_uuid" and "is_admin" are never written after
//   creation. An update may carry a request id (UpdateOnce): the store applies it once.
// - content collections: read-only.
// - "mail_boxes": a query (equalities on "user_info_id") answers only mails
//   for everyone (0) or for its own public id. The one mail it may ask for is its comeback mail: the store
//   makes it from the comeback event held now (its present and texts, which
//   the request must match), once per player and event, only for a player
//   whose last login lies further back than the event's seconds and who has
//   not received that comeback; a second request answers the mail made.
// - "user_statuses" "mail_list": a mail's flags never go back to unset, and
//   an update that also gives items must set exactly one mail's received
//   flag that the stored document did not have (a second receipt is refused).
// - "savedata_migrations": its own entry only (by its previous ids and name;
//   queries: equalities on "previous_infoId" and "migration_code"; the entry's
//   own fields, each of its type and size).
//   The code check (previous_infoId == X AND migration_code == C for another
//   player's X) answers only the entry of that exact pair, without the old
//   account name, and only while the code lives (kCodeLifeSeconds from its
//   "code_generate_time" by the store's clock; an older code is answered with
//   its age only); it is rate-limited per calling account, per session and
//   per caller and target, never across callers (see TransferRules); a match
//   opens a short claim, unless another account holds a live claim on the
//   entry (refused: that transfer runs). A completed entry is answered only
//   as completed (its id, code and mark) and opens no claim. CompleteTransfer then takes the save over in one
//   store transaction that re-checks the entry and the code's life: the session's account takes
//   the old account's player number and public id, the old account (which
//   must still hold them) gets the session's former ones, so every key stays
//   held by exactly one account.
// - a transferred account (one "migrate_usernames" names) is refused all but
//   the query that tells it so and the content reads anyone may make (its
//   maintenance gate runs before that query).
// - "migrate_usernames": answers only whether its own name was transferred,
//   without the new name; nothing is written here.
// - storage: only "<own public id>_<save file>" names, exactly the four
//   save files, for writing and reading, at most kMaxFileRead bytes; and
//   reads of the claimed entry's player's files while a claim is live and
//   the entry still holds the code the claim was opened with.
// - analytics: append-only; an event within the bounds below (counted in
//   characters), at most kEventsPerWindow a session and as many an account
//   in kEventWindowSeconds, kEventsInTotal for all (more are dropped).
// Anything else is refused. The economy itself is trusted to the client:
// there is no game logic on this side.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// What the sessions of one store share: the transfer claims, the code
// checks' rate limits and the accounts already transferred.
struct TransferRules {
    // How long a claim stays live after its code check.
    static constexpr int64_t kClaimSeconds = 600;
    // Code checks allowed within kCheckWindowSeconds: per calling account
    // (any target), per session (whatever accounts it binds) and per caller
    // and target. No caller's checks count against another caller, so no
    // one can make the owner's right code answer "refused".
    static constexpr int64_t kCheckWindowSeconds = 600;
    static constexpr size_t kChecksPerCaller = 5;
    static constexpr size_t kChecksPerCallerAndTarget = 3;
    // A code's life from its issue time (the entry's "code_generate_time",
    // unix seconds of the server's clock); an issue time further ahead of
    // the server's clock than kCodeClockSkewSeconds is no code.
    static constexpr int64_t kCodeLifeSeconds = 2592000;
    static constexpr int64_t kCodeClockSkewSeconds = 600;

    struct Claim {
        DocumentPath entry;
        int64_t previousInfoId = 0;
        std::string code;
        int64_t expires = 0;
    };

    // Seconds on a clock that only goes forward; tests replace it.
    std::function<int64_t()> clock;
    std::mutex lock;
    std::map<std::string, std::deque<int64_t>> callerChecks;
    std::map<std::pair<std::string, int64_t>, std::deque<int64_t>> pairChecks;
    // By the claiming account's name.
    std::map<std::string, Claim> claims;
    // Analytics events stored within the window: by account name ("" for
    // the sessions bound to none) and in all.
    std::map<std::string, std::deque<int64_t>> accountEvents;
    std::deque<int64_t> allEvents;
    // Account names.
    std::set<std::string> transferred;

    int64_t Now() const;
};

class RuleLayer : public Backend {
public:
    explicit RuleLayer(std::shared_ptr<Backend> store, std::shared_ptr<TransferRules> rules = nullptr)
        : m_Store(std::move(store))
        , m_Rules(rules ? std::move(rules) : std::make_shared<TransferRules>())
    {
    }

    struct Account {
        std::string userName;
        int64_t uuid = 0;
        int64_t infoId = 0;
    };
    const std::optional<Account>& Session() const { return m_Account; }

    std::string CheckDependencies() override { return m_Store->CheckDependencies(); }
    engine::Task<DocumentRead> Get(DocumentPath path) override;
    engine::Task<Outcome> Set(DocumentPath path, Document document) override;
    engine::Task<Outcome> Update(DocumentPath path, Document fields) override;
    // The update's rules, and the store keeps the id; the caller's `allow`
    // is not the session's to give (the rules are the check).
    engine::Task<OnceOutcome> UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                         std::function<bool(const Document&)> allow = nullptr) override;
    engine::Task<AddResult> Add(std::string collection, Document document) override;
    engine::Task<QueryResult> Select(std::string collection, QuerySpec spec) override;
    engine::Task<Outcome> RunTransaction(TransactionBody body) override;
    engine::Task<UserResult> SignInAnonymously() override { return m_Store->SignInAnonymously(); }
    engine::Task<Outcome> PutFile(std::string name, Bytes bytes) override;
    engine::Task<FileRead> GetFile(std::string name) override;
    engine::Task<TimeReply> GetServerTime() override { return m_Store->GetServerTime(); }
    // Stored when within the event bounds and the session's rate; dropped otherwise.
    void LogEvent(AnalyticsEvent event) override;
    engine::Task<Outcome> CompleteTransfer(DocumentPath entry) override;

    // ---- bounds on what a session may store ------------------------------------
    // Status lists: entries per list, characters per entry text.
    static constexpr size_t kMaxListEntries = 4096;
    static constexpr size_t kMaxEntryText = 64;
    // Account names: characters at most (the game draws 16).
    static constexpr size_t kMaxAccountName = 64;
    // Transfer entries: characters per text field.
    static constexpr size_t kMaxEntryField = 256;
    // Analytics: characters of a name, a parameter key, a text value;
    // parameters per event; events per session within kEventWindowSeconds.
    static constexpr size_t kMaxEventName = 40;
    static constexpr size_t kMaxEventKey = 40;
    static constexpr size_t kMaxEventText = 100;
    static constexpr size_t kMaxEventParameters = 25;
    // The same number per account, and kEventsInTotal for the whole store.
    static constexpr size_t kEventsPerWindow = 60;
    static constexpr size_t kEventsInTotal = 3000;
    static constexpr int64_t kEventWindowSeconds = 60;
    // Accounts whose analytics rate is kept before the quiet ones are dropped.
    static constexpr size_t kMaxTrackedAccounts = 4096;
    // A status document's size as stored (bytes of its JSON text): a
    // player's grows to a few kilobytes; the store's rows are read whole
    // when a lookup passes them, so their size is every player's cost.
    static constexpr size_t kMaxStatusBytes = 128 * 1024;
    // UTF-8 characters of a text (the event bounds count characters).
    static size_t Characters(const std::string& text);

    // A status update's fields: the status document's own, each of its type.
    static bool StatusFieldsValid(const Document& fields);
    // Whether the status document `current` with `fields` written stays
    // within kMaxStatusBytes.
    static bool StatusFitsAfter(const Document& current, const Document& fields);
    // A transfer entry's fields: the entry's own, each of its type and size.
    static bool MigrationEntryValid(const Document& entry);
    static bool EventWithinBounds(const AnalyticsEvent& event);

    // The collections players only read.
    static bool IsContentCollection(const std::string& collection);

    // A new player's status document as registration must create it.
    static Document InitialStatus(int64_t uuid);

private:
    // Who may read a document: anyone (content, the registration counter),
    // nobody, or its owner only (checked on the document read).
    enum class ReadGate {
        Open,
        Refuse,
        Owner
    };
    ReadGate GateRead(const DocumentPath& path) const;
    // The answer the session gets for `read`: Refused for another player's
    // document and for a missing one alike.
    DocumentRead Screened(const DocumentPath& path, ReadGate gate, DocumentRead read) const;
    // The registration's staged writes checked against the store as it is;
    // the new account when they are exactly a registration.
    static std::optional<Account> CheckRegistration(Transaction& inner,
                                                    const std::vector<std::pair<DocumentPath, Document>>& writes);
    void BindRegistered(Outcome outcome, const std::optional<Account>& registered);
    engine::Task<AddResult> AddComebackMail(Document request);
    // A status update keeps every mail flag set, and gives items with the
    // mail flags only for a mail received now for the first time.
    static bool MailFlagsKept(const Document& current, const Document& fields);
    // The ids of the mails this session sees whose expiry has passed on the
    // store's clock (limited, and every revision's end before now); none
    // when the clock or the mail box does not answer.
    engine::Task<std::optional<std::set<int64_t>>> ExpiredMails();
    // A mail entry of `fields` received now whose mail is in `expired`.
    static bool ReceivesExpiredMail(const Document& current, const Document& fields, const std::set<int64_t>& expired);
    bool OwnsStatus(const Document& document) const;
    bool OwnsFileName(const std::string& name) const;

    // ---- save transfer, claims and rate limits -----------------------------------
    // Whether the bound account was transferred away (everything is refused).
    bool Transferred() const;
    // Learns at binding whether the store already records the account as transferred.
    engine::Task<void> LoadTransferred();
    // The code check's form: previous_infoId and migration_code, another player's id.
    static std::optional<std::pair<int64_t, std::string>> CodeCheck(const QuerySpec& spec);
    engine::Task<QueryResult> CheckTransferCode(int64_t target, std::string code);
    // Counts a code check; false when the caller or the target is over its limit.
    bool AllowCodeCheck(int64_t target);
    // The caller holds a live claim on the target's entry with this code:
    // its check again is the same transfer going on (the device's next
    // attempt, or the migration's own read), not a guess, and is not counted.
    bool HoldsClaim(int64_t target, const std::string& code) const;
    // The store's clock (unix seconds); none when it does not answer in the "Z" form.
    engine::Task<std::optional<int64_t>> ServerNow();
    enum class CodeLife {
        Live,
        Expired,
        // Issued ahead of the server's clock: no code the server gave a time to.
        Unissued
    };
    static CodeLife CodeAge(const Document& entry, int64_t now);
    // The live claim of this session whose player's file `name` is.
    std::optional<TransferRules::Claim> ClaimOnFile(const std::string& name) const;

    // Drops the times older than the window; false when `times` is full.
    static bool Count(std::deque<int64_t>& times, int64_t now, int64_t window, size_t limit);

    std::shared_ptr<Backend> m_Store;
    std::shared_ptr<TransferRules> m_Rules;
    std::optional<Account> m_Account;
    // This session's code checks and analytics events (times on the rules' clock).
    std::deque<int64_t> m_Checks;
    std::deque<int64_t> m_Events;
};

} // namespace backend
