// Whether the home screen offers the daily information page: at most once a
// device-local day within a run, never again on the Japan-time day of the
// last showing, and only once the cloud has prepared the page.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/trell_application.h"
#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "platform/engine/engine.h"
#include "platform/os/date_time.h"
#include "save/trell_save_data_manager.h"

using QX::ZLUtil::DateTimeUtility;

namespace {

int64_t UnixUtc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return DateTimeUtility::DateTimeUTCToUnixTime(
        os::DateTime(year, month, day, hour, minute, second, os::DateTimeKind::Utc));
}

struct Check {
    int64_t at;     // server time, unix seconds
    bool prepared;  // the cloud marks the page as prepared
    bool offered;   // the answer
    bool flagAfter; // the page may be offered again afterwards
};

struct WebViewInfoCase {
    const char* name;
    int localOffsetMinutes; // the device's time zone, east of UTC
    int64_t launch;         // when the app started (device-local clock)
    int64_t lastShown;      // the stored showing on the home screen; 0: none
    std::vector<Check> checks;
};
void PrintTo(const WebViewInfoCase& c, std::ostream* os) { *os << c.name; }

class WebViewInformationTest : public ::testing::TestWithParam<WebViewInfoCase> {
protected:
    void SetUp() override
    {
        TrellSaveDataManager::ResetForTesting();
        Connection::ResetForTesting();
        DateTimeUtility::ResetForTesting();
        TrellApplication::ResetForTesting();
        os::SetLocalUtcOffsetForTesting(GetParam().localOffsetMinutes);
    }
    void TearDown() override
    {
        os::SetLocalUtcOffsetForTesting(std::nullopt);
        DateTimeUtility::ResetForTesting();
        Connection::ResetForTesting();
        TrellApplication::ResetForTesting();
        TrellSaveDataManager::ResetForTesting();
    }
    engine::Engine eng;
};

TEST_P(WebViewInformationTest, OffersThePageAtMostOnceADay)
{
    const WebViewInfoCase& c = GetParam();
    TrellApplication::m_ShowWebviewInfomation = true;
    TrellApplication::m_ShowWebviewLocalTime = DateTimeUtility::UnixTimeUTCToDateTimeLocal(c.launch);
    TrellSaveDataManager::SetMainSceneWebviewUnixTime(c.lastShown);
    ASSERT_EQ(TrellSaveDataManager::GetMainSceneWebviewUnixTime(), c.lastShown);
    for (size_t i = 0; i < c.checks.size(); ++i) {
        const Check& check = c.checks[i];
        Connection::SetMainSceneWebviewPrepared(check.prepared);
        DateTimeUtility::SetServerTime(check.at);
        EXPECT_EQ(TrellApplication::CheckCallWebViewInformation(), check.offered) << "check " << i;
        EXPECT_EQ(TrellApplication::m_ShowWebviewInfomation, check.flagAfter) << "check " << i;
        if (check.offered) {
            // The offer is recorded in device-local time.
            EXPECT_EQ(TrellApplication::m_ShowWebviewLocalTime, DateTimeUtility::UnixTimeUTCToDateTimeLocal(check.at))
                << "check " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebViewInformationTest,
    ::testing::Values(WebViewInfoCase{"ASecondCheckOnTheSameLocalDayIsRefused",
                                      0,
                                      UnixUtc(2026, 3, 10, 3, 0),
                                      0,
                                      {{UnixUtc(2026, 3, 10, 3, 0), true, true, false},
                                       {UnixUtc(2026, 3, 10, 9, 0), true, false, false},
                                       {UnixUtc(2026, 3, 10, 23, 59, 59), true, false, false}}},
                      WebViewInfoCase{"TheNextLocalDayOffersAgain",
                                      0,
                                      UnixUtc(2026, 3, 10, 3, 0),
                                      0,
                                      {{UnixUtc(2026, 3, 10, 3, 0), true, true, false},
                                       {UnixUtc(2026, 3, 11, 0, 0), true, true, false},
                                       {UnixUtc(2026, 3, 11, 8, 0), true, false, false}}},
                      // UTC-5: local midnight falls at 05:00 UTC, within one UTC date.
                      WebViewInfoCase{"TheDayIsTheDevicesLocalDay",
                                      -300,
                                      UnixUtc(2026, 3, 11, 4, 0),
                                      0,
                                      {{UnixUtc(2026, 3, 11, 4, 0), true, true, false},
                                       {UnixUtc(2026, 3, 11, 5, 30), true, true, false},
                                       {UnixUtc(2026, 3, 11, 20, 0), true, false, false}}},
                      // Shown at 10:00 Japan time (01:00 UTC): refused until Japan-time
                      // midnight (15:00 UTC), and the offer is kept meanwhile, so it comes
                      // on that day although the device-local day has not changed.
                      WebViewInfoCase{"AShowingEarlierTodayInJapanTimeHoldsTheOfferUntilTheNextJapanDay",
                                      0,
                                      UnixUtc(2026, 3, 10, 3, 0),
                                      UnixUtc(2026, 3, 10, 1, 0),
                                      {{UnixUtc(2026, 3, 10, 3, 0), true, false, true},
                                       {UnixUtc(2026, 3, 10, 14, 59, 59), true, false, true},
                                       {UnixUtc(2026, 3, 10, 15, 0), true, true, false},
                                       {UnixUtc(2026, 3, 10, 16, 0), true, false, false}}},
                      // Shown at 01:00 Japan time (16:00 UTC the day before): the Japan
                      // date of the showing holds, not its UTC date.
                      WebViewInfoCase{"AShowingAfterJapanMidnightHoldsThatJapanDay",
                                      0,
                                      UnixUtc(2026, 3, 10, 3, 0),
                                      UnixUtc(2026, 3, 9, 16, 0),
                                      {{UnixUtc(2026, 3, 10, 3, 0), true, false, true},
                                       {UnixUtc(2026, 3, 10, 15, 0), true, true, false}}},
                      // Shown at 23:00 Japan time the day before: no hold.
                      WebViewInfoCase{"AShowingOnThePreviousJapanDayDoesNotHold",
                                      0,
                                      UnixUtc(2026, 3, 9, 15, 0),
                                      UnixUtc(2026, 3, 9, 14, 0),
                                      {{UnixUtc(2026, 3, 9, 15, 0), true, true, false}}},
                      WebViewInfoCase{"NothingIsOfferedBeforeThePageIsPrepared",
                                      0,
                                      UnixUtc(2026, 3, 10, 3, 0),
                                      0,
                                      {{UnixUtc(2026, 3, 10, 3, 0), false, false, true},
                                       {UnixUtc(2026, 3, 10, 4, 0), false, false, true},
                                       {UnixUtc(2026, 3, 10, 5, 0), true, true, false}}}),
    [](const ::testing::TestParamInfo<WebViewInfoCase>& info) { return std::string(info.param.name); });

} // namespace
