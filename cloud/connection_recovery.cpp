// The daily status recovery: at 04:00 and 16:00 Japan time (UTC+9, no
// daylight saving) power is refilled and the day's counters start again;
// the free packs start again only at 04:00. Nothing is scheduled: the login
// chain writes one recovery when a recovery time has passed since the last.
#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/const.h"

using Col = DBColumnName::UserStatus;

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kJapanOffset = 9 * kHour;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The Japan calendar day's midnight (as Japan-time seconds) and the hour.
std::pair<int64_t, int64_t> JapanDayAndHour(int64_t unixSeconds)
{
    const int64_t japan = unixSeconds + kJapanOffset;
    const int64_t midnight = FloorDiv(japan, kDay) * kDay;
    return {midnight, (japan - midnight) / kHour};
}

// Whether a 04:00 Japan time lies after `previous` and at or before `now`.
bool MorningPassed(int64_t previous, int64_t now)
{
    const auto [midnight, hour] = JapanDayAndHour(previous);
    const int64_t morning = midnight + Const::RecoveryHour::AM_HOUR * kHour - kJapanOffset;
    const int64_t nextMorning = hour < Const::RecoveryHour::AM_HOUR ? morning : morning + kDay;
    return nextMorning <= now;
}

} // namespace

int64_t Connection::GetNextRecoveryUnixTime(int64_t previousRecoveryUnixTime)
{
    using H = Const::RecoveryHour;
    const auto [midnight, hour] = JapanDayAndHour(previousRecoveryUnixTime);
    int64_t next = 0;
    if (hour >= H::PM_HOUR) {
        next = midnight + (H::PM_HOUR + H::NEXT_HOUR) * kHour; // 04:00 of the next day
    } else if (hour < H::AM_HOUR) {
        next = midnight + H::AM_HOUR * kHour;
    } else {
        next = midnight + (H::AM_HOUR + H::NEXT_HOUR) * kHour; // 16:00 of the same day
    }
    return next - kJapanOffset;
}

int Connection::GetPrevRecoveryType(int64_t serverUnixTime)
{
    using H = Const::RecoveryHour;
    const int64_t hour = JapanDayAndHour(serverUnixTime).second;
    const bool pm = hour >= H::PM_HOUR || hour < H::AM_HOUR;
    return static_cast<int>(pm ? Const::UsetStatusRecoveryType::PM : Const::UsetStatusRecoveryType::AM);
}

int Connection::CheckUsetStatusRecovery(int64_t serverUnixTime, int64_t previousRecoveryUnixTime)
{
    if (GetNextRecoveryUnixTime(previousRecoveryUnixTime) < serverUnixTime) {
        return GetPrevRecoveryType(serverUnixTime);
    }
    return static_cast<int>(Const::UsetStatusRecoveryType::NONE);
}

engine::Task<void> Connection::UserStatusRecovery(int type, int64_t serverTime, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback)
{
    // No busy check and no gates: the login chain that runs it passed its own.
    auto write = UpdateUsetStatusAsync([type, serverTime](nlohmann::json& fields) {
        fields[Col::PREVIOUS_RECOVERY_TIME] = serverTime;
        fields[Col::POWER] = Const::Player::POWER_MAX;
        fields[Col::AD_MOVIE_SHOW_LIST] = nlohmann::json::array();
        fields[Col::FREE_EXCHANGE_LIST] = nlohmann::json::array();
        // The free packs start again with every 04:00 that passed, also when
        // a later 16:00 is the recovery written (several passed at once).
        const int64_t previous = GetUserStatus().PreviousRecoveryUnixTime;
        if (type == static_cast<int>(Const::UsetStatusRecoveryType::AM) || MorningPassed(previous, serverTime)) {
            fields[Col::FREE_SHOP_LIST] = nlohmann::json::array();
        }
        return true;
    });
    const ConnectionResponse response = co_await write;
    if (response.code == ConnectionErrorCode::Success) {
        if (successCallback) {
            successCallback(response);
        }
    } else if (failureCallback) {
        failureCallback(response);
    }
}
