/*
 * Keeps the connection's settings and its backend wiring, and builds the web addresses the game
 * opens. Nearly all of it reads and writes one ConnectionState, reached through StatusState().
 * Installing a backend starts a new session, which forgets the user and the status document;
 * addresses, flags and the local save stay until ResetForTesting. Backend() and Store() hand out
 * what was installed last.
 */
#include "cloud/connection.h"

#include <openssl/sha.h>

#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "platform/backend/rule_layer.h"

namespace {

cloud::detail::ConnectionState& ConnectionS() { return cloud::detail::StatusState(); }

} // namespace

std::string Connection::GetURL(URLType type)
{
    // The swap comes before the lookup: until the support page is ready, even an address set for
    // it is passed over, and one set for the official site is used instead.
    if (type == URLType::QUESTION_BASE && !ConnectionS().supportPrepared) {
        type = URLType::OFFICIAL_SITE;
    }
    // An address configured for the kind itself wins over the one built
    // from the sites.
    const auto it = ConnectionS().urls.find(type);
    if (it != ConnectionS().urls.end()) {
        return it->second;
    }
    const WebSites& sites = ConnectionS().sites;
    // An unset site gives an empty address rather than a bare path such as "/help/".
    const auto on = [](const std::string& base, const char* path) { return base.empty() ? base : base + path; };
    switch (type) {
    case URLType::EULA: return on(sites.publisher, "/agree/");
    case URLType::LICENSE: return on(sites.official, "/rights");
    case URLType::PRIVACY_POLICY: return on(sites.publisher, "/policy/");
    case URLType::HELP: return on(sites.official, "/help/");
    case URLType::NOTICE: return on(sites.official, "/ingamenews");
    case URLType::QUESTION_BASE: return on(sites.publisher, "/vesk-run-support/");
    case URLType::SHOP_LEGAL:
        return ConnectionS().legalNoticePrepared ? on(sites.official, "/legalnotice") : sites.official;
    case URLType::OFFICIAL_SITE: return on(sites.official, "/");
    case URLType::STORE_APPLE: return sites.storeApple;
    case URLType::STORE_GOOGLE: return sites.storeGoogle;
    case URLType::WEBVIEW_INFO: return on(sites.fileHost, "/dailyinformation/info.html");
    case URLType::RANKING: return on(sites.official, "/ranking/");
    case URLType::PLAYER_NAME: {
        if (sites.official.empty()) {
            return {};
        }
        // A decimal id and a hexadecimal digest pass URI escaping unchanged.
        const std::string id = std::to_string(cloud::detail::Local().GetInfoId());
        // The same id text goes into the address and, behind the secret, into the digest, so both
        // must be built from one value.
        return sites.official + "/player_name/?player_id=" + id +
            "&param1=" + CreateSHA1Code(sites.playerNameSecret + id);
    }
    }
    return {};
}

void Connection::SetWebSites(WebSites sites) { ConnectionS().sites = std::move(sites); }
void Connection::SetLegalNoticePrepared(bool prepared) { ConnectionS().legalNoticePrepared = prepared; }

// Gives 40 lowercase hexadecimal digits for the 20 digest bytes. The length is passed on, so text
// holding zero bytes is hashed in full.
std::string Connection::CreateSHA1Code(const std::string& text)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        // High half first: the byte 0x3f becomes "3" and then "f".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

void Connection::SetURL(URLType type, std::string url) { ConnectionS().urls[type] = std::move(url); }
void Connection::SetSupportPagePrepared(bool prepared) { ConnectionS().supportPrepared = prepared; }
bool Connection::CheckMainSceneWebviewPreparation() { return ConnectionS().webviewPrepared; }
void Connection::SetMainSceneWebviewPrepared(bool prepared) { ConnectionS().webviewPrepared = prepared; }

void Connection::ResetForTesting()
{
    // One assignment drops the backends, addresses, flags and local save together. The content
    // caches and the initialized flag live outside this state and are reset on their own.
    ConnectionS() = cloud::detail::ConnectionState{};
    cloud::detail::ResetContent();
    cloud::detail::CloudInitialized().store(false);
    // Every answer of the store sets the process's server clock: a reset
    // connection has heard none, so what the banners, the daily windows and
    // the date checks read next is not an old test's store time.
    QX::ZLUtil::DateTimeUtility::ResetForTesting();
}

// Kept apart from ConnectionState because an atomic can't be assigned from another, which would
// rule out the reset by assignment.
std::atomic<bool>& cloud::detail::CloudInitialized()
{
    static std::atomic<bool> initialized{false};
    return initialized;
}

std::shared_ptr<backend::Backend> Connection::BackendHandle() { return ConnectionS().backend; }

namespace {

// A new client session: nothing cached, nobody signed in.
void StartSession(std::shared_ptr<backend::Backend> store, std::shared_ptr<backend::Backend> session)
{
    // Only what belongs to a session is cleared; sites, addresses, the store origin and the local
    // save carry over to the new one.
    auto& s = ConnectionS();
    s.store = std::move(store);
    s.backend = std::move(session);
    s.anonymousUser.clear();
    s.userInfoDocument.reset();
    s.statusHeld = false;
    s.uuid = 0;
    s.statusDocumentId.clear();
}

} // namespace

void Connection::SetBackend(std::shared_ptr<backend::Backend> store)
{
    if (!store) {
        // Back to the default: the test player's store, signed in.
        std::shared_ptr<backend::Backend> fresh = NewInMemoryBackend();
        StartSession(fresh, cloud::detail::TestPlayerSession(fresh));
        // Must follow StartSession, which empties the id. NewInMemoryBackend stores the test
        // status under this same id, so StatusDocumentPath() finds it.
        ConnectionS().statusDocumentId = cloud::detail::kTestStatusId;
        return;
    }
    // The session is a rule layer over the store, so Backend() goes through the rules while
    // Store() reaches the documents directly. It is built before the handle is moved away.
    auto session = std::make_shared<backend::RuleLayer>(store);
    StartSession(std::move(store), std::move(session));
}

void Connection::SetSessionBackend(std::shared_ptr<backend::Backend> session)
{
    if (!session) {
        SetBackend(nullptr);
        return;
    }
    // The given object serves as both store and session, with no rule layer added; Backend() and
    // Store() are then the same.
    StartSession(session, session);
}

void Connection::SetStoreOrigin(StoreOrigin origin) { ConnectionS().storeOrigin = origin; }
Connection::StoreOrigin Connection::GetStoreOrigin() { return ConnectionS().storeOrigin; }

// Needs an installed backend, as the handle is not tested. The reference may die when another
// backend is installed; code that must outlast that takes BackendHandle().
backend::Backend& Connection::Backend() { return *ConnectionS().backend; }
backend::Backend& Connection::Store() { return *ConnectionS().store; }

// Holds the counter document at 0 and no accounts, unlike NewInMemoryBackend, which has one player
// and a counter of 1.
std::shared_ptr<backend::InMemoryBackend> Connection::NewEmptyInMemoryBackend()
{
    auto store = std::make_shared<backend::InMemoryBackend>();
    store->Put({"transaction", "counter"}, {{"value", 0}});
    return store;
}

std::shared_ptr<backend::InMemoryBackend> Connection::NewInMemoryBackend()
{
    auto store = std::make_shared<backend::InMemoryBackend>();
    store->Put({DBTableName::USER_INFO, "test-account"},
               {{DBColumnName::User::USER_NAME, TEST_PLAYER_NAME},
                {DBColumnName::User::UUID, TEST_PLAYER_UUID},
                {DBColumnName::User::INFO_ID, TEST_PLAYER_UUID}});
    nlohmann::json status = NewPlayerStatusDocument();
    // Replaces the id in the new-player status with the one stored in the account above, so the
    // two documents belong to the same player.
    status[DBColumnName::UserStatus::USER_UUID] = TEST_PLAYER_UUID;
    store->Put({DBTableName::USER_STATUSES, cloud::detail::kTestStatusId}, std::move(status));
    store->Put({"transaction", "counter"}, {{"value", 1}});
    return store;
}

// A new session starts with an empty status id, so the path names a document only after that id
// has been set.
backend::DocumentPath Connection::StatusDocumentPath()
{
    return {DBTableName::USER_STATUSES, ConnectionS().statusDocumentId};
}

void Connection::SetLocalSave(std::shared_ptr<cloud::LocalSave> localSave)
{
    ConnectionS().localSave = std::move(localSave);
}

namespace {

// Holds nothing and changes nothing: the connection before the app wired it.
class NoLocalSave final : public cloud::LocalSave {
public:
    // Reads answer zero, empty or false and writes are dropped, so users of Local() need no null
    // test.
    int GetGameItemNum(int) override { return 0; }
    void SubGameItem(int, int) override {}
    void SubGameItems(const std::vector<int32_t>&) override {}
    void AddFreeAnyItemList(const std::map<int32_t, int32_t>&) override {}
    void CloudItemsChanged(bool) override {}
    void Save() override {}
    bool SendCheck(int) override { return false; }
    void RecordSent(int) override {}
    int GetInfoId() override { return 0; }
    std::string GetGUID() override { return {}; }
    void SetGUID(const std::string&) override {}
    void SetInfoId(int) override {}
};

} // namespace

// Looks up the installed save at each call. Don't keep the reference, since SetLocalSave may
// destroy the object behind it.
cloud::LocalSave& cloud::detail::Local()
{
    static NoLocalSave none;
    auto& installed = StatusState().localSave;
    return installed ? *installed : static_cast<cloud::LocalSave&>(none);
}

// Unavailable and Conflict become a plain Failure, while a missing document or a refusal sends the
// player back to the title. The last return covers a value outside the enumeration.
ConnectionErrorCode cloud::detail::CodeOf(backend::Outcome outcome)
{
    switch (outcome) {
    case backend::Outcome::Ok: return ConnectionErrorCode::Success;
    case backend::Outcome::Unavailable:
    case backend::Outcome::Conflict: return ConnectionErrorCode::Failure;
    case backend::Outcome::NotFound:
    case backend::Outcome::Refused: return ConnectionErrorCode::ReturnTitle;
    }
    return ConnectionErrorCode::Failure;
}

// The single state object is built at first use and never moves; a reset assigns over it, so
// references to the object stay valid while what it holds changes.
cloud::detail::ConnectionState& cloud::detail::StatusState()
{
    static ConnectionState s;
    return s;
}
