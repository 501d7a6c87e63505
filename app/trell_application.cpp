/*
 * Hands web addresses to the system browser, builds the support-form address from the player's and
 * the device's details, and decides whether the home screen offers its daily information page.
 * Addresses that the opener accepted collect in one static list. The daily decision works on two
 * static members, a pending flag and the local time of the last offer, and a true answer uses the
 * flag up. ResetForTesting puts the list and both members back to their starting values.
 */
#include "app/trell_application.h"

#include "cloud/connection.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "core/trell_date_util.h"
#include "platform/os/device_info.h"
#include "platform/os/uri.h"
#include "platform/webview/url_opener.h"
#include "save/trell_save_data_manager.h"

using QX::ZLUtil::DateTimeUtility;

namespace {
std::vector<std::string>& Opened()
{
    static std::vector<std::string> urls;
    return urls;
}
} // namespace

bool TrellApplication::CallBrowser(const std::string& url)
{
    // Only web addresses: a link must never start another app or read a file.
    if (!engine::UrlOpener::Open(url)) {
        return false;
    }
    Opened().push_back(url);
    return true;
}

const std::vector<std::string>& TrellApplication::OpenedUrls() { return Opened(); }

std::string TrellApplication::AppVersionString()
{
    // The number holds two decimal digits each for the last two parts: 10203 gives 1, then 102 %
    // 100 = 2, then 3, so "1.2.3". Either part must stay below 100, or it carries into the one
    // before it.
    const int v = Const::APP_VER;
    return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
}

std::string TrellApplication::MakeQuestionURL()
{
    const TrellApplication* self = Instance();
    if (self == nullptr) {
        return {};
    }
    using os::Uri;
    // Values are escaped because a device model may hold spaces, "&" or "=", which would break the
    // query apart.
    const std::string id = Uri::EscapeDataString(std::to_string(TrellSaveDataManager::GetInfoId()));
    const std::string device = Uri::EscapeDataString(os::DeviceInfo::DeviceModel());
    const std::string system = Uri::EscapeDataString(os::DeviceInfo::OperatingSystem());
    const std::string version = Uri::EscapeDataString(AppVersionString());
    return Connection::GetURL(Connection::URLType::QUESTION_BASE) + "?" + self->PLAYER_ID_KEY + "=" + id + "&" +
        self->DEVICE_KEY + "=" + device + "&" + self->OS_KEY + "=" + system + "&" + self->APP_VER_KEY + "=" + version;
}

bool TrellApplication::CheckCallWebViewInformation()
{
    if (!Connection::CheckMainSceneWebviewPreparation()) {
        return false;
    }
    const int64_t nowUnix = DateTimeUtility::GetServerTimeToUnixTime();
    const os::DateTime nowLocal = DateTimeUtility::UnixTimeUTCToDateTimeLocal(nowUnix);
    if (TrellDateUtil::CheckDay(nowLocal, m_ShowWebviewLocalTime, 0)) {
        m_ShowWebviewInfomation = true;
    }
    // A stored time of 0 skips the same-day test. A pending flag survives the early return below,
    // so the offer is delayed and not lost.
    const int64_t shown = TrellSaveDataManager::GetMainSceneWebviewUnixTime();
    if (shown > 0) {
        const os::DateTime shownJst = DateTimeUtility::JSTDateTimeFromUTC(
            DateTimeUtility::UnixTimeUTCToDateTimeUTC(shown));
        // Midnight in Japan after the last showing: shown at 15:30 on the 1st, the page is held
        // back until 00:00 on the 2nd.
        const os::DateTime nextDay = shownJst.Date().AddHours(24);
        const os::DateTime nowJst = DateTimeUtility::JSTDateTimeFromUTC(
            DateTimeUtility::UnixTimeUTCToDateTimeUTC(nowUnix));
        if (nowJst < nextDay) {
            return false;
        }
    }
    const bool show = m_ShowWebviewInfomation;
    m_ShowWebviewInfomation = false;
    if (!show) {
        return false;
    }
    m_ShowWebviewLocalTime = nowLocal;
    return true;
}

void TrellApplication::ResetForTesting()
{
    Opened().clear();
    m_ShowWebviewInfomation = true;
    m_ShowWebviewLocalTime = os::DateTime::Now();
}
