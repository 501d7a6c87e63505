// The player's account: the anonymous sign-in, registration of a new device,
// log-in of a known one, the status read and the cached account.
//
//   1. Random ids
//   2. Sign-in
//   3. Registration
//   4. Log-in and the status read
//   5. The cached account
#include <openssl/rand.h>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "platform/engine/log.h"
#include "platform/os/file_system.h"

using nlohmann::json;

namespace {

cloud::detail::ConnectionState& AccountS() { return cloud::detail::StatusState(); }

void AccountCall(const ConnectionCallback& callback, const ConnectionResponse& response)
{
    if (callback) {
        callback(response);
    }
}

ConnectionResponse AccountRespond(ConnectionErrorCode code) { return ConnectionResponse{code, {}}; }

// Up for the whole of a step that shows it (nested with the other plates).
struct AccountPlate {
    AccountPlate() { ++AccountS().plateDepth; }
    ~AccountPlate() { --AccountS().plateDepth; }
    AccountPlate(const AccountPlate&) = delete;
    AccountPlate& operator=(const AccountPlate&) = delete;
};

} // namespace

// ================================================================ 1. Random ids

void Connection::SetRandomIdSourceForTesting(RandomIdSource source) { AccountS().idSource = std::move(source); }

std::string Connection::GenerateRandomId(std::string_view alphabet, size_t length)
{
    if (AccountS().idSource) {
        return AccountS().idSource(alphabet, length);
    }
    if (alphabet.empty() || alphabet.size() > 256) {
        return {};
    }
    // Rejection keeps every character equally likely: bytes at or above the
    // largest multiple of the alphabet's size are drawn again.
    const unsigned count = static_cast<unsigned>(alphabet.size());
    const unsigned limit = (256 / count) * count;
    std::string id;
    while (id.size() < length) {
        unsigned char buf[32];
        if (RAND_bytes(buf, sizeof buf) != 1) {
            return {}; // no secure randomness: no id rather than a guessable one
        }
        for (unsigned char b : buf) {
            if (b < limit && id.size() < length) {
                id.push_back(alphabet[b % count]);
            }
        }
    }
    return id;
}

std::string Connection::GenerateGUID() { return GenerateRandomId(letters, 16); }

namespace {

// Ids start at 1: 0 is "no account" and, as a public id, every player's
// mail address; a draw of nine zeros is drawn again.
int32_t NineDigits()
{
    for (int draw = 0; draw < 4; ++draw) {
        const std::string digits = Connection::GenerateRandomId(Connection::numbers, 9);
        if (digits.size() != 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return -1;
        }
        if (const auto value = static_cast<int32_t>(std::stol(digits)); value != 0) {
            return value;
        }
    }
    return -1;
}

} // namespace

int32_t Connection::GenerateUUID() { return NineDigits(); }
int32_t Connection::GenerateInfoID() { return NineDigits(); }

// ================================================================ 2. Sign-in

engine::Task<void> Connection::LoginCloud(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    auto& s = AccountS();
    if (!s.anonymousUser.empty()) {
        AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
        co_return;
    }
    std::shared_ptr<backend::Backend> session = s.backend;
    std::optional<AccountPlate> plate;
    plate.emplace();
    auto pending = session->SignInAnonymously();
    const backend::UserResult user = co_await pending;
    if (user.outcome == backend::Outcome::Ok && !user.userId.empty()) {
        AccountS().anonymousUser = user.userId;
        AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
    } else {
        AccountCall(failureCallback, AccountRespond(ConnectionErrorCode::ReturnTitle));
    }
    plate.reset(); // after the callback, as the sign-in's plate is
}

// ================================================================ 3. Registration

namespace {

struct Draw {
    std::string name;
    int32_t uuid = -1;
    int32_t infoId = -1;
    bool Complete() const { return name.size() == 16 && uuid >= 0 && infoId >= 0; }
};

bool Holds(const backend::Document& doc, const char* field, const json& value)
{
    return backend::Meets(doc, backend::Condition{field, backend::Compare::Equal, value});
}

// The account name and public id a registration tries first: those of an
// account the device's store lost (set for that one registration only).
struct KeptIds {
    std::string name;
    int32_t infoId = -1;
};
std::optional<KeptIds>& KeptForRegistration()
{
    static std::optional<KeptIds> kept;
    return kept;
}

// A registration's commit and the user-info file are two writes: the drawn
// account is written to the user-info file first, beside the marker
// "Registration.pending" in the save folder, and the marker goes once a
// log-in found the account. A start that finds the marker and a store that
// does not know the saved name knows the commit never landed, and registers
// that name again (no account is made twice, none is left behind).
constexpr const char* kRegistrationMarkerName = "Registration.pending";

std::string RegistrationMarkerPath() { return cloud::detail::Local().GetFilepath(kRegistrationMarkerName); }

bool IsRegistrationMarked()
{
    const std::string path = RegistrationMarkerPath();
    return !path.empty() && os::FileSystem::Exists(path);
}

// The marker, then the drawn account in the user-info file; false (memory
// as before) when either write failed: the commit is then not sent. Without
// a save folder, or for an account of this run only, there is nothing to
// write.
bool MarkRegistration(const std::string& name, int32_t infoId)
{
    auto& local = cloud::detail::Local();
    const std::string path = RegistrationMarkerPath();
    if (path.empty() || local.IsAccountForThisRunOnly()) {
        return true;
    }
    if (!os::FileSystem::WriteAllBytesAtomic(path, std::vector<uint8_t>{'1'})) {
        engine::Log::Error("cloud: the registration's marker could not be written; nothing is sent");
        return false;
    }
    const std::string heldName = local.GetGUID();
    const int heldInfoId = local.GetInfoId();
    local.SetGUID(name);
    local.SetInfoId(infoId);
    if (!local.SaveUserInfo()) {
        engine::Log::Error("cloud: the drawn account could not be written to the user-info file; nothing is sent");
        local.SetGUID(heldName);
        local.SetInfoId(heldInfoId);
        return false;
    }
    return true;
}

// The account is known to the store and named in the user-info file.
void EndRegistrationMark()
{
    const std::string path = RegistrationMarkerPath();
    if (!path.empty() && os::FileSystem::Exists(path) && !os::FileSystem::Delete(path)) {
        engine::Log::Error("cloud: the registration's marker could not be removed");
    }
}

// Draws until no account holds any of the three values: each value that a
// returned account holds is drawn again, the others stay. None when a query
// fails or the draws keep clashing. Kept ids, when set, are the first draw.
engine::Task<std::optional<Draw>> DrawFreeIds(std::shared_ptr<backend::Backend> session)
{
    using User = DBColumnName::User;
    Draw draw{Connection::GenerateGUID(), Connection::GenerateUUID(), Connection::GenerateInfoID()};
    if (const auto& kept = KeptForRegistration()) {
        if (kept->name.size() == draw.name.size()) {
            draw.name = kept->name;
        }
        // Public ids start at 1 (0 addresses mail to everyone).
        if (kept->infoId > 0) {
            draw.infoId = kept->infoId;
        }
    }
    constexpr int kPasses = 32;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (!draw.Complete()) {
            co_return std::nullopt;
        }
        backend::QuerySpec spec;
        spec.any = {{User::USER_NAME, backend::Compare::Equal, draw.name},
                    {User::UUID, backend::Compare::Equal, draw.uuid},
                    {User::INFO_ID, backend::Compare::Equal, draw.infoId}};
        auto pending = session->Select(DBTableName::USER_INFO, std::move(spec));
        const backend::QueryResult found = co_await pending;
        if (found.outcome != backend::Outcome::Ok) {
            co_return std::nullopt;
        }
        if (found.documents.empty()) {
            co_return draw;
        }
        bool nameHeld = false, uuidHeld = false, infoHeld = false;
        for (const auto& [id, doc] : found.documents) {
            nameHeld = nameHeld || Holds(doc, User::USER_NAME, draw.name);
            uuidHeld = uuidHeld || Holds(doc, User::UUID, draw.uuid);
            infoHeld = infoHeld || Holds(doc, User::INFO_ID, draw.infoId);
        }
        if (!nameHeld && !uuidHeld && !infoHeld) {
            co_return std::nullopt; // an answer that names none of them: no sound way on
        }
        if (nameHeld) {
            draw.name = Connection::GenerateGUID();
        }
        if (uuidHeld) {
            draw.uuid = Connection::GenerateUUID();
        }
        if (infoHeld) {
            draw.infoId = Connection::GenerateInfoID();
        }
    }
    co_return std::nullopt;
}

} // namespace

engine::Task<CreateUserResponse> Connection::CreateUserAsync()
{
    using User = DBColumnName::User;
    std::shared_ptr<backend::Backend> session = AccountS().backend;
    for (int attempt = 0; attempt < REGISTRATION_DRAWS; ++attempt) {
        auto drawing = DrawFreeIds(session);
        const std::optional<Draw> draw = co_await drawing;
        if (!draw) {
            co_return CreateUserResponse{ConnectionErrorCode::ReturnTitle, nullptr};
        }
        json account = json::object();
        account[User::USER_NAME] = draw->name;
        account[User::UUID] = draw->uuid;
        account[User::INFO_ID] = draw->infoId;
        json status = NewPlayerStatusDocument();
        status[DBColumnName::UserStatus::USER_UUID] = draw->uuid;
        // The account reaches the user-info file before the store: a stop
        // between the two never leaves an account the device cannot name.
        if (!MarkRegistration(draw->name, draw->infoId)) {
            co_return CreateUserResponse{ConnectionErrorCode::ReturnTitle, nullptr};
        }
        const backend::DocumentPath counter{"transaction", "counter"};
        auto pending = session->RunTransaction([&](backend::Transaction& tx) {
            const backend::DocumentRead read = tx.Get(counter);
            if (read.outcome != backend::Outcome::Ok) {
                return false; // the deployment sets the counter up beforehand
            }
            const auto value = CloudDocument::ToLong(read.document.value("value", json()));
            if (!value) {
                return false;
            }
            tx.Add(DBTableName::USER_INFO, account);
            tx.Add(DBTableName::USER_STATUSES, status);
            tx.Set(counter, json{{"value", *value + 1}});
            return true;
        });
        const backend::Outcome outcome = co_await pending;
        if (outcome == backend::Outcome::Ok) {
            co_return CreateUserResponse{ConnectionErrorCode::Success, std::make_shared<CloudDocument>("", account)};
        }
        if (outcome != backend::Outcome::Conflict) {
            co_return CreateUserResponse{ConnectionErrorCode::ReturnTitle, nullptr};
        }
        // A concurrent registration committed one of these values first:
        // everything is drawn anew.
    }
    co_return CreateUserResponse{ConnectionErrorCode::ReturnTitle, nullptr};
}

engine::Task<UserRegistrationResponse> Connection::UserRegistrationAsync()
{
    UserRegistrationResponse failed{ConnectionErrorCode::ReturnTitle, {}, 0, nullptr};
    auto creating = CreateUserAsync();
    const CreateUserResponse created = co_await creating;
    if (created.ErrorCode != ConnectionErrorCode::Success || !created.UserInfo) {
        co_return failed;
    }
    const std::string name = created.UserInfo->GetString(DBColumnName::User::USER_NAME);
    cloud::detail::Local().SetGUID(name);
    auto login = UserLoginAsyncProc(name);
    const ConnectionResponse logged = co_await login;
    if (logged.code != ConnectionErrorCode::Success) {
        co_return failed;
    }
    auto read = GetUserStatusAsync(AccountS().uuid);
    const UserStatusResponse status = co_await read;
    if (status.ErrorCode != ConnectionErrorCode::Success) {
        co_return failed;
    }
    co_return UserRegistrationResponse{ConnectionErrorCode::Success, name,
                                       created.UserInfo->GetInt(DBColumnName::User::INFO_ID), status.UserStatus};
}

// ================================================================ 4. Log-in and the status read

engine::Task<ConnectionResponse> Connection::UserLoginAsyncProc(std::string name)
{
    using User = DBColumnName::User;
    std::shared_ptr<backend::Backend> session = AccountS().backend;
    auto pending = session->Query(DBTableName::USER_INFO, {{User::USER_NAME, name}});
    const backend::QueryResult found = co_await pending;
    if (found.outcome != backend::Outcome::Ok || found.documents.empty()) {
        AccountS().uuid = 0;
        ConnectionResponse failed = AccountRespond(ConnectionErrorCode::ReturnTitle);
        if (found.outcome == backend::Outcome::Ok) {
            // The device keeps a name the store does not know: no account is
            // made for it (that would hand the player a new, empty one).
            failed.results["message"] = UNKNOWN_ACCOUNT_MESSAGE;
            engine::Log::Warning("cloud: the saved account name is not in user_info; no account is made for it");
        }
        co_return failed;
    }
    const auto& [id, fields] = found.documents.front();
    CloudDocument account(id, fields);
    try {
        const int32_t uuid = account.GetInt(User::UUID);
        const std::string infoId = account.GetString(User::INFO_ID);
        AccountS().userInfoDocument = account;
        AccountS().uuid = uuid;
        SendKPILogLoginEvent();
        co_return ConnectionResponse{ConnectionErrorCode::Success,
                                     {{User::UUID, std::to_string(uuid)}, {User::INFO_ID, infoId}}};
    } catch (const std::exception&) {
        AccountS().uuid = 0;
        co_return AccountRespond(ConnectionErrorCode::ReturnTitle);
    }
}

engine::Task<UserLoginResponse> Connection::UserLoginAsync(std::string name)
{
    auto login = UserLoginAsyncProc(std::move(name));
    const ConnectionResponse logged = co_await login;
    if (logged.code != ConnectionErrorCode::Success) {
        co_return UserLoginResponse{ConnectionErrorCode::ReturnTitle, nullptr};
    }
    auto read = GetUserStatusAsync(AccountS().uuid);
    const UserStatusResponse status = co_await read;
    if (status.ErrorCode != ConnectionErrorCode::Success) {
        co_return UserLoginResponse{ConnectionErrorCode::ReturnTitle, nullptr};
    }
    co_return UserLoginResponse{ConnectionErrorCode::Success, status.UserStatus};
}

engine::Task<UserStatusResponse> Connection::GetUserStatusAsync(int32_t uuid)
{
    std::shared_ptr<backend::Backend> session = AccountS().backend;
    auto pending = session->Query(DBTableName::USER_STATUSES, {{DBColumnName::UserStatus::USER_UUID, uuid}});
    const backend::QueryResult found = co_await pending;
    if (found.outcome != backend::Outcome::Ok || found.documents.empty()) {
        co_return UserStatusResponse{ConnectionErrorCode::ReturnTitle, nullptr};
    }
    const auto& [id, fields] = found.documents.front();
    co_return UserStatusResponse{ConnectionErrorCode::Success, std::make_shared<CloudDocument>(id, fields)};
}

namespace {

// Caches and parses a status document the log-in read. The model changes
// only when the whole document parses; false (nothing cached) otherwise.
bool CacheStatus(const std::shared_ptr<CloudDocument>& status)
{
    auto& s = AccountS();
    if (!status || !status->DocumentID() || status->DocumentID()->empty()) {
        return false;
    }
    if (!s.userStatus.SetUserStatus(status->Dictionary())) {
        return false;
    }
    s.statusDocument = status->Dictionary();
    s.statusDocumentId = *status->DocumentID();
    s.statusHeld = true;
    return true;
}

void FailLogin(const ConnectionCallback& failureCallback, const std::string& message = {})
{
    AccountS().uuid = 0;
    ConnectionResponse failed = AccountRespond(ConnectionErrorCode::ReturnTitle);
    if (!message.empty()) {
        failed.results["message"] = message;
    }
    AccountCall(failureCallback, failed);
}

// Takes the account a registration made as this device's: its name and
// public id saved, its status cached, the registration's marker ended.
// False, with the failure callback called, when the registration failed or
// its status does not parse.
bool TakeRegisteredAccount(const UserRegistrationResponse& r, const ConnectionCallback& failureCallback)
{
    if (r.ErrorCode != ConnectionErrorCode::Success) {
        FailLogin(failureCallback);
        return false;
    }
    auto& local = cloud::detail::Local();
    local.SetGUID(r.Guid);
    local.SetInfoId(r.InfoId);
    if (!CacheStatus(r.UserStatus)) {
        FailLogin(failureCallback);
        return false;
    }
    EndRegistrationMark();
    return true;
}

} // namespace

engine::Task<void> Connection::CreateUserAndLoginAsync(ConnectionCallback successCallback,
                                                       ConnectionCallback failureCallback)
{
    auto& local = cloud::detail::Local();
    const std::string saved = local.GetGUID();
    std::optional<AccountPlate> plate;
    plate.emplace();
    if (saved.empty()) {
        auto registering = UserRegistrationAsync();
        const UserRegistrationResponse r = co_await registering;
        plate.reset();
        if (!TakeRegisteredAccount(r, failureCallback)) {
            co_return;
        }
        AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
        co_return;
    }
    if (!inLogged()) {
        const bool registrationCutShort = IsRegistrationMarked();
        auto login = UserLoginAsyncProc(saved);
        const ConnectionResponse logged = co_await login;
        const auto message = logged.results.find("message");
        const bool unknownName = logged.code != ConnectionErrorCode::Success && message != logged.results.end() &&
            message->second == UNKNOWN_ACCOUNT_MESSAGE;
        if (unknownName && registrationCutShort) {
            // The app ended after the drawn account reached the user-info
            // file and before the store took it: the registration is made
            // now, with that name and public id where they are free, as the
            // first start meant it (the player hears nothing of it).
            engine::Log::Warning("cloud: a registration cut short is made again under its drawn name");
            KeptForRegistration() = KeptIds{saved, local.GetInfoId()};
            auto registering = UserRegistrationAsync();
            const UserRegistrationResponse r = co_await registering;
            KeptForRegistration().reset();
            plate.reset();
            if (!TakeRegisteredAccount(r, failureCallback)) {
                co_return;
            }
            ConnectionResponse finished = AccountRespond(ConnectionErrorCode::Success);
            finished.results[REGISTRATION_FINISHED] = "True";
            AccountCall(successCallback, finished);
            co_return;
        }
        if (unknownName && GetStoreOrigin() != StoreOrigin::Elsewhere) {
            // The store on this device holds no account of the saved name: it
            // is new (cloud.db was lost) or another folder's. No log-in can
            // ever succeed on it, so the save gets a new account, with the
            // saved name and public id where they are free; the caller tells
            // the player. A server that does not know the name is not
            // second-guessed (the log-in fails as it did).
            engine::Log::Warning("cloud: the store on this device holds no account of the saved name; a new one "
                                 "is made for the save");
            KeptForRegistration() = KeptIds{saved, local.GetInfoId()};
            auto registering = UserRegistrationAsync();
            const UserRegistrationResponse r = co_await registering;
            KeptForRegistration().reset();
            plate.reset();
            if (!TakeRegisteredAccount(r, failureCallback)) {
                co_return;
            }
            ConnectionResponse remade = AccountRespond(ConnectionErrorCode::Success);
            remade.results[ACCOUNT_REMADE] = "True";
            AccountCall(successCallback, remade);
            co_return;
        }
        if (logged.code != ConnectionErrorCode::Success) {
            plate.reset();
            FailLogin(failureCallback, message != logged.results.end() ? message->second : std::string());
            co_return;
        }
        auto read = GetUserStatusAsync(AccountS().uuid);
        const UserStatusResponse status = co_await read;
        plate.reset();
        if (status.ErrorCode != ConnectionErrorCode::Success) {
            FailLogin(failureCallback);
            co_return;
        }
        local.SetInfoId(GetCurrentInfoId());
        if (!CacheStatus(status.UserStatus)) {
            FailLogin(failureCallback);
            co_return;
        }
        if (registrationCutShort) {
            // The commit landed before the app ended: the account is this one.
            EndRegistrationMark();
        }
        AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
        co_return;
    }
    auto read = GetUserStatusAsync(AccountS().uuid);
    const UserStatusResponse status = co_await read;
    plate.reset();
    if (status.ErrorCode != ConnectionErrorCode::Success || !CacheStatus(status.UserStatus)) {
        FailLogin(failureCallback);
        co_return;
    }
    AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
}

// ================================================================ 5. The cached account

void Connection::Logout(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    (void)failureCallback; // a log-out cannot fail
    auto& s = AccountS();
    s.userInfoDocument.reset();
    s.statusHeld = false;
    s.uuid = 0;
    AccountCall(successCallback, AccountRespond(ConnectionErrorCode::Success));
}

bool Connection::inLogged()
{
    const auto& s = AccountS();
    return s.statusHeld && s.uuid != 0 && s.userInfoDocument.has_value();
}

std::string Connection::GetCurrentUserName()
{
    const auto& account = AccountS().userInfoDocument;
    if (!account || !account->ContainsKey(DBColumnName::User::USER_NAME)) {
        return {};
    }
    try {
        return account->GetString(DBColumnName::User::USER_NAME);
    } catch (const std::exception&) {
        return {};
    }
}

int32_t Connection::GetCurrentInfoId()
{
    const auto& account = AccountS().userInfoDocument;
    if (!account || !account->ContainsKey(DBColumnName::User::INFO_ID)) {
        return 0;
    }
    try {
        return account->GetInt(DBColumnName::User::INFO_ID);
    } catch (const std::exception&) {
        return 0;
    }
}

int32_t Connection::GetUserInfoID() { return UserStatus::GetUserInfoID(); }
int32_t Connection::GetUUID() { return AccountS().uuid; }
