// What stands before every guarded write: the server time, the maintenance
// window, the migration gate, the busy check, and the error dialogs that end
// an operation by returning to the title scene.
//
//   1. Server time
//   2. Maintenance window
//   3. Migration gate
//   4. Dialogs and error codes
#include <charconv>
#include <cstdio>
#include <ctime>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/db_schema.h"
#include "cloud/dialog_presenter.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"

namespace {

cloud::detail::ConnectionState& GatesS() { return cloud::detail::StatusState(); }

// An empty callback is skipped, so a caller that cares about one outcome may leave the other out.
void GatesCall(const ConnectionCallback& callback, const ConnectionResponse& response)
{
    if (callback) {
        callback(response);
    }
}

// Shown for the whole of a read that shows the plate.
struct GatesPlate {
    // A count, not a flag, lets plates overlap: two live ones make 2, and the first to end leaves
    // 1, so the plate stays up for the other.
    GatesPlate() { ++GatesS().plateDepth; }
    // Being a destructor, this runs on each early co_return and on an exception as well, which
    // keeps the count balanced.
    ~GatesPlate() { --GatesS().plateDepth; }
    // A copy would lower the count a second time for a single raise.
    GatesPlate(const GatesPlate&) = delete;
    GatesPlate& operator=(const GatesPlate&) = delete;
};

// Reads exactly `count` decimal digits from position `at`. False when the text is too short or
// holds another character there; `out` is then left as it was.
bool Digits(std::string_view text, size_t at, size_t count, int& out)
{
    if (at + count > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    // from_chars alone is too lenient here: it takes a leading minus and stops quietly at the
    // first non-digit, so "2x" would read as 2.
    for (size_t i = 0; i < count; ++i) {
        if (begin[i] < '0' || begin[i] > '9') {
            return false;
        }
    }
    return std::from_chars(begin, begin + count, out).ec == std::errc();
}

} // namespace

// ================================================================ 1. Server time

engine::Task<std::optional<std::string>> Connection::CallCloudFunction()
{
    // The copied pointer keeps the backend alive across the wait, even if the shared state gets
    // another one meanwhile.
    std::shared_ptr<backend::Backend> store = GatesS().backend;
    auto request = store->GetServerTime();
    const backend::TimeReply reply = co_await request;
    if (!reply.answered) {
        co_return std::nullopt;
    }
    co_return reply.body; // an error page's body too
}

// Turns the strict UTC form into Unix seconds. A fraction is checked for form and then dropped:
// "1970-01-02T00:00:01.5Z" gives 86401.
std::optional<int64_t> Connection::ParseServerTime(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss[.fraction]Z, nothing before or after.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The shortest valid text has 20 characters, 19 up to the seconds and the Z. Testing the size
    // first keeps every fixed index below, and text[19] after it, within the text.
    if (text.size() < 20 || !Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
        text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    size_t at = 19;
    if (text[at] == '.') {
        const size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        // A point with no digit after it, as in "00:00:01.Z", is refused.
        if (at == first) {
            return std::nullopt;
        }
    }
    // The length is compared first, so text[at] is not read when the digits ran to the very end:
    // for "00:00:01.5" without a Z, `at` equals the size and the first test already refuses it.
    if (at + 1 != text.size() || text[at] != 'Z') {
        return std::nullopt; // an offset, no designator, or trailing text
    }
    // Only the coarse ranges are checked here, with a leap second of 60 refused; whether the month
    // really has that day is settled after the conversion.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0.
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC; mktime would shift the result by the device's time zone.
    const int64_t seconds = static_cast<int64_t>(timegm(&utc));
    // timegm normalises 31 February into March: such a text is no date.
    std::tm back{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    gmtime_r(&t, &back);
    // A day of at most 31 can spill over only into the next month, so comparing day and month is
    // enough: 2023-02-31 comes back as 3 March, and 3 is not 31.
    if (back.tm_mday != day || back.tm_mon != month - 1) {
        return std::nullopt;
    }
    return seconds;
}

// No answer, an empty body and a body that is no time all end as ReturnTitle, so callers need not
// tell them apart. The clock is left alone here.
engine::Task<ServerTimeResponse> Connection::GetServerTimeAsyncAPI()
{
    auto call = CallCloudFunction();
    const std::optional<std::string> body = co_await call;
    if (!body || body->empty()) {
        co_return ServerTimeResponse{ConnectionErrorCode::ReturnTitle, std::nullopt};
    }
    const auto time = ParseServerTime(*body);
    if (!time) {
        co_return ServerTimeResponse{ConnectionErrorCode::ReturnTitle, std::nullopt};
    }
    co_return ServerTimeResponse{ConnectionErrorCode::Success, time};
}

// Passes the time on to DateTimeUtility only once it has parsed; a failed read leaves the value
// set earlier. The transfer gates come through here by way of IsMaintenance, before the code check
// compares a code's age.
engine::Task<ServerTimeResponse> Connection::GetServerTimeAsync()
{
    auto api = GetServerTimeAsyncAPI();
    ServerTimeResponse response = co_await api;
    if (response.ErrorCode == ConnectionErrorCode::Success && response.Time) {
        QX::ZLUtil::DateTimeUtility::SetServerTime(*response.Time);
    }
    co_return response;
}

// ================================================================ 2. Maintenance window

ConnectionErrorCode Connection::EvaluateMaintenance(const std::vector<CloudDocument>& documents, int64_t nowYmdhms,
                                                    int infoId)
{
    using M = DBColumnName::MaintenanceSchedule;
    // No schedule for this app version means no window, so the gate is open.
    if (documents.empty()) {
        return ConnectionErrorCode::Success;
    }
    try {
        // Among several schedules the one with the highest DATA_VER decides alone. A single
        // document is taken as it is, without sorting.
        const CloudDocument doc = documents.size() == 1
            ? documents.front()
            : CloudDocument::SortDescendingByInt(documents, DBColumnName::DATA_VER).front();
        // Read through their text form: a number or a numeric text both work.
        const auto start = CloudDocument::ToLong(nlohmann::json(doc.GetString(M::START_TIME)));
        const auto end = CloudDocument::ToLong(nlohmann::json(doc.GetString(M::END_TIME)));
        // A bound that is no number closes the gate with an error instead of counting as no
        // maintenance.
        if (!start || !end) {
            return ConnectionErrorCode::ReturnTitle;
        }
        // Both bounds are exclusive. The yyyymmddhhmmss form orders correctly as a plain number:
        // with a start of 20300101100000, that very second still passes and 20300101100001 is
        // inside.
        if (!(*start < nowYmdhms && nowYmdhms < *end)) {
            return ConnectionErrorCode::Success;
        }
        if (!doc.ContainsKey(M::PENETRATE_USERS)) {
            return ConnectionErrorCode::Maintenance;
        }
        for (const auto& element : doc.GetArrayList(M::PENETRATE_USERS)) {
            if (element.is_null()) {
                continue;
            }
            // A string is used directly because dump() would wrap it in quotes; a number goes
            // through its text, so 123 and "123" name the same user.
            const auto id = CloudDocument::ToLong(element.is_string() ? element : nlohmann::json(element.dump()));
            // Entries are judged in order and a match ends the loop. For user 5, [5, "x"] passes,
            // while ["x", 5] stops at the unreadable entry with ReturnTitle.
            if (!id || *id < INT32_MIN || *id > INT32_MAX) {
                return ConnectionErrorCode::ReturnTitle; // an exempt list that does not parse
            }
            if (*id == infoId) {
                return ConnectionErrorCode::Success;
            }
        }
        return ConnectionErrorCode::Maintenance;
    } catch (const std::exception&) {
        return ConnectionErrorCode::ReturnTitle;
    }
}

engine::Task<void> Connection::GetMaintenanceAsync(ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback)
{
    GatesPlate plate;
    auto time = GetServerTimeAsync();
    const ServerTimeResponse timeResponse = co_await time;
    // The window cannot be judged without a server time, so the schedule is not even queried.
    if (timeResponse.ErrorCode != ConnectionErrorCode::Success || !timeResponse.Time) {
        GatesCall(failureCallback, ConnectionResponse{ConnectionErrorCode::ReturnTitle, {}});
        co_return;
    }
    const int64_t now = QX::ZLUtil::DateTimeUtility::GetTimeYyyymmddhhmmss(*timeResponse.Time);
    std::shared_ptr<backend::Backend> store = GatesS().backend;
    auto query = store->Query(DBTableName::MAINTENANCE_SCHEDULE, {{DBColumnName::APP_VER, Const::APP_VER}});
    const backend::QueryResult result = co_await query;
    ConnectionErrorCode code = ConnectionErrorCode::Success;
    // An Ok result with no documents still passes, through EvaluateMaintenance; any other outcome
    // counts as an error.
    if (result.outcome == backend::Outcome::Ok) {
        std::vector<CloudDocument> documents;
        for (const auto& [id, fields] : result.documents) {
            documents.emplace_back(id, fields);
        }
        code = EvaluateMaintenance(documents, now, cloud::detail::Local().GetInfoId());
    } else {
        code = ConnectionErrorCode::ReturnTitle;
    }
    // The success callback means that the gate could be read, not that it is open: Maintenance
    // arrives there too, so the receiver must look at the code.
    if (code == ConnectionErrorCode::ReturnTitle) {
        GatesCall(failureCallback, ConnectionResponse{code, {}});
    } else {
        GatesCall(successCallback, ConnectionResponse{code, {}});
    }
}

// Turns the two callbacks into one result. They write to locals of this coroutine, which stay
// alive because the read is awaited before the return. The ReturnTitle of a failed read becomes
// Failure here.
engine::Task<ConnectionErrorCode> Connection::IsMaintenance()
{
    bool maintenance = false;
    bool error = false;
    auto read = GetMaintenanceAsync(
        [&maintenance](const ConnectionResponse& r) { maintenance = r.code == ConnectionErrorCode::Maintenance; },
        [&error](const ConnectionResponse&) { error = true; });
    co_await read;
    co_return maintenance ? ConnectionErrorCode::Maintenance
                          : (error ? ConnectionErrorCode::Failure : ConnectionErrorCode::Success);
}

// ================================================================ 3. Migration gate

engine::Task<void> Connection::CheckMigrate(std::string preName, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback)
{
    std::shared_ptr<backend::Backend> store = GatesS().backend;
    auto query = store->Query(DBTableName::MIGRATE_USERNAMES, {{DBColumnName::MigrateUsernames::USER_NAME, preName}});
    const backend::QueryResult result = co_await query;
    if (result.outcome == backend::Outcome::Unavailable || result.outcome == backend::Outcome::Refused) {
        GatesCall(failureCallback, ConnectionResponse{ConnectionErrorCode::ReturnTitle, {}});
        co_return;
    }
    // The account counts as migrated when at least one record carries its name; an Ok answer with
    // none gives "False".
    const bool migrated = result.outcome == backend::Outcome::Ok && !result.documents.empty();
    GatesCall(successCallback,
              ConnectionResponse{ConnectionErrorCode::Success, {{"USER_MIGRATED", migrated ? "True" : "False"}}});
}

engine::Task<MigrateErrorCode> Connection::CheckMigrate()
{
    // A reference into the shared state, used only before the first wait. The name is copied out,
    // so a document replaced during the query does no harm.
    const auto& account = GatesS().userInfoDocument;
    std::string preName;
    if (account && account->ContainsKey(DBColumnName::User::USER_NAME)) {
        preName = account->GetString(DBColumnName::User::USER_NAME);
    }
    // Without a document or a name there is nothing to look up, and the account passes without a
    // query.
    if (preName.empty()) {
        co_return MigrateErrorCode::NonMigrated;
    }
    MigrateErrorCode answer = MigrateErrorCode::NonMigrated;
    auto check = CheckMigrate(
        std::move(preName),
        [&answer](const ConnectionResponse& r) {
            const auto it = r.results.find("USER_MIGRATED");
            answer = it != r.results.end() && it->second == "True" ? MigrateErrorCode::Migrated
                                                                   : MigrateErrorCode::NonMigrated;
        },
        [&answer](const ConnectionResponse&) { answer = MigrateErrorCode::Failure; });
    co_await check;
    co_return answer;
}

// True tells the caller to stop. The failure callback has then already run, so the caller must not
// report the failure again.
bool Connection::CheckConnecting(const ConnectionCallback& failureCallback)
{
    if (!IsConnecting()) {
        return false;
    }
    GatesCall(failureCallback, ConnectionResponse{ConnectionErrorCode::ReturnTitle, {}});
    return true;
}

void Connection::SetUserInfoDocument(std::optional<CloudDocument> document)
{
    GatesS().userInfoDocument = std::move(document);
}

// Points into the shared state, not at a copy: SetUserInfoDocument changes or ends what it refers
// to, so do not keep it across a wait. Null when no document is set.
const CloudDocument* Connection::GetUserInfoDocument()
{
    return GatesS().userInfoDocument ? &*GatesS().userInfoDocument : nullptr;
}

// ================================================================ 4. Dialogs and error codes

namespace {

// The title change hangs on the dialog's close: without a presenter there is neither a dialog nor
// a change of scene.
void ShowReturningToTitle(cloud::DialogRequest request)
{
    auto presenter = GatesS().dialogs;
    if (!presenter) {
        return;
    }
    // A weak pointer, because a presenter that stores this callback would otherwise keep itself
    // alive through it.
    std::weak_ptr<cloud::DialogPresenter> weak = presenter;
    presenter->Show(request, [weak] {
        if (auto p = weak.lock()) {
            p->RemoveForceBackDialogs();
        }
        // The scene is looked up when the dialog closes, not when it opens, as it may have changed
        // in between.
        const auto* controller = QX::ZLScene::SceneController::Instance();
        const std::string current = controller ? controller->CurrentSceneName() : std::string();
        // The close may come while the change to the relay scene still runs:
        // the request waits for the controller instead of being dropped.
        QX::ZLScene::SceneController::ChangeSceneWhenIdle(std::string(QX::ZLScene::SceneNameList::TITLE), current,
                                                          std::string(), std::string(), std::string());
    });
}

// Pads with zeros to at least `width`: 7 at width 3 gives "007". A longer number is not cut, so
// 12345 at width 4 stays "12345".
std::string Padded(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

} // namespace

// Without a presenter `closed` runs at once, so an operation that waits for the close still goes
// on.
void Connection::ShowNoticeDialog(std::string titleKey, std::string messageKey, std::function<void()> closed)
{
    auto presenter = GatesS().dialogs;
    if (!presenter) {
        if (closed) {
            closed();
        }
        return;
    }
    presenter->Show({"UIDialogTrellNormalOK", std::move(titleKey), std::move(messageKey), {}},
                    [closed = std::move(closed)] {
                        if (closed) {
                            closed();
                        }
                    });
}

void Connection::ShowNetworkErrorDialog()
{
    ShowReturningToTitle({"UINetworkErrorOK", "", "UI_OUTGAME_COMMON_NETWORK_ERROR_TEXT", {}});
}

void Connection::ShowMaintenanceReturnaDialog()
{
    ShowReturningToTitle(
        {"UIDialogTrellNormalOK", "UI_OUTGAME_COMMON_MAINTENANCE_HEADER", "UI_OUTGAME_COMMON_MAINTENANCE_TEXT", {}});
}

void Connection::ShowMaintenanceOfficialInfoDialog() { ShowReturningToTitle({"UIDialogMaintenance", "", "", {}}); }

void Connection::ShowMigratedDialog()
{
    ShowReturningToTitle(
        {"UIDialogTrellNormalOK",
         "UI_OUTGAME_TITLE_INHERIT_HEADER",
         "UI_OUTGAME_TITLE_INHERIT_COMPLETE_TEXT",
         {"(" + GetMigrateErrorCode(NetworkErrorCode::Location::MIGRATE_OTHER, NetworkErrorCode::Reason::MIGRATED) +
          ")"}});
}

// Route sends FailureErrorCode answers here; the code shown comes from the location and reason the
// failing step put into the response.
void Connection::ShowMigrateNetworkErrorDialog(const NetworkResponse& response)
{
    ShowReturningToTitle(
        {"UINetworkErrorOK", "", "UI_OUTGAME_COMMON_NETWORK_ERROR_CODE_TEXT", {"(" + response.GetErrorCode() + ")"}});
}

// Location takes three digits and reason four: 12 and 34 would give "EN012-0034".
std::string Connection::GetMigrateErrorCode(NetworkErrorCode::Location location, NetworkErrorCode::Reason reason)
{
    return std::string("EN") + Padded(static_cast<int>(location), 3) + "-" + Padded(static_cast<int>(reason), 4);
}

std::string NetworkResponse::GetErrorCode() const
{
    return std::string(NetworkErrorCode::PREFIX) + Cause + Padded(static_cast<int>(Location), 3) + "-" +
        Padded(static_cast<int>(Reason), 4);
}

// Setting null is allowed: notices then close immediately, and the dialogs that return to the
// title do nothing.
void Connection::SetDialogPresenter(std::shared_ptr<cloud::DialogPresenter> presenter)
{
    GatesS().dialogs = std::move(presenter);
}
