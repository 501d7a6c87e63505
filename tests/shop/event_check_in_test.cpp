// The concert check-in: the area ends below 500 m, the check-in window
// holds at both its ends, no first position within 20 s shows the
// location-off panel, the rewards are in the save file before their first
// dialog, and the click judges the distance again.
#include <gtest/gtest.h>

#include <cmath>

#include "cloud/artist_event.h"
#include "core/map_coordinate.h"
#include "platform/device/location_service.h"
#include "platform/device/permission_prompts.h"
#include "shop/ui_dialog_event_check_in.h"
#include "tests/shop/mail_fixture.h"

namespace event_check_in_test {

using namespace mailtest;
// Named once: a batch neighbour's using-directive brings in the shop fixture's own.
using mailtest::kCrystal;
using mailtest::Opened;
using CheckIn = UIDialogEventCheckIn;
using Look = QX::ZLUI::TouchButtonAction::State;

// The venue on the equator, where a float longitude is fine to millimetres.
constexpr double kVenueLat = 0.0;
constexpr double kVenueLon = 0.5;
constexpr double kMetresPerDegree = 6371000.0 * 3.14159265358979323846 / 180.0;

class EventCheckInTest : public MailFixture {
protected:
    void SetUp() override
    {
        MailFixture::SetUp();
        device::LocationService::ResetForTesting();
        device::LocationService::SetEnabledByUser(true);
        ConcertEventManager::Clear();
        // Check-in on the 15th, 10:00 to 18:00 UTC; shown from the 10th.
        ConcertEventManager::UpdateConcertList(8, "20260301000000", "20260331235959", "20260310000000",
                                               "20260320000000", "20260315100000", "20260315180000",
                                               {kCrystal, kLocalItem, kCloudItem}, {30, 2, 1}, {"HALL_NAME", "Hall"},
                                               {"HALL_ADDRESS", "Address"}, kVenueLat, kVenueLon);
    }
    void TearDown() override
    {
        device::LocationService::ResetForTesting();
        device::PermissionPrompts::ResetForTesting();
        MailFixture::TearDown();
    }
    // The phone `metres` east of the venue.
    static void PhoneAt(double metres) { device::LocationService::SetLocation(FixAt(metres)); }
    static double DistanceOf(os::LocationFix fix)
    {
        using QX::ZLLocationService::MapCoordinate;
        return MapCoordinate::Distance(MapCoordinate(kVenueLon, kVenueLat),
                                       QX::ZLLocationService::MapCoordinateUtility::GetMapCoordinate(fix));
    }
    static os::LocationFix FixAt(double metres)
    {
        return {static_cast<float>(kVenueLat), static_cast<float>(kVenueLon + metres / kMetresPerDegree)};
    }
    CheckIn* OpenAndLocate()
    {
        auto* d = Open<CheckIn>("UIDialogEventCheckIn");
        Frames(10);
        return d;
    }
    std::string CheckInTime(const CheckIn& d) const
    {
        const auto& t = d.m_CheckInTextDate;
        return t && t->GetSceneObject().ActiveSelf() ? t->label().value_or("") : std::string("(hidden)");
    }
};

TEST_F(EventCheckInTest, CheckInIsPossibleAt499MetresAndNotAt500)
{
    struct Case {
        const char* what;
        double metres;
        bool inArea;
    };
    // The float reading nearest 500 m at or beyond it.
    float far = FixAt(499.99).longitude;
    while (DistanceOf({0.0f, far}) < 500.0) {
        far = std::nextafter(far, 1.0f);
    }
    const double fiveHundred = (static_cast<double>(far) - kVenueLon) * kMetresPerDegree;
    const Case cases[] = {{"499 m", 499.0, true}, {"500 m", fiveHundred, false}, {"at the venue", 0.0, true}};
    for (const Case& c : cases) {
        PhoneAt(c.metres);
        if (c.metres > 499.5) {
            ASSERT_GE(DistanceOf(FixAt(c.metres)), 500.0);
            ASSERT_LT(DistanceOf(FixAt(c.metres)), 500.01);
        }
        CheckIn* d = OpenAndLocate();
        ASSERT_NE(d, nullptr) << c.what;
        ASSERT_EQ(d->GetSelectMode(), CheckIn::SelectMode::Normal) << c.what;
        EXPECT_EQ(d->InArea(), c.inArea) << c.what << " at " << d->Distance() << " m";
        EXPECT_EQ(d->CheckInButtonState(), c.inArea ? Look::Idle : Look::Disable) << c.what;
        EXPECT_EQ(d->m_CheckInText->label().value_or(""),
                  c.inArea ? "UI_OUTGAME_CHECKIN_CHECKINLIST_EVENTTITLE" : "UI_OUTGAME_CHECKIN_CHECKINLIST_NOTFOUND")
            << c.what;
        TapFront("Frame/Layout/UIDialogButtonOK", 60);
        EXPECT_EQ(Front(), nullptr) << c.what;
    }
    // A reading exactly at the area's edge is outside: an area of 0 m
    // leaves even the venue itself (0 m away) out.
    PhoneAt(0.0);
    auto* d = Open<CheckIn>("UIDialogEventCheckIn");
    ASSERT_NE(d, nullptr);
    d->m_InAreaDistance = 0.0f;
    Frames(90); // the next reading, a second later
    ASSERT_EQ(d->GetSelectMode(), CheckIn::SelectMode::Normal);
    EXPECT_EQ(d->Distance(), 0.0);
    EXPECT_FALSE(d->InArea()) << "the edge itself is outside the area";
    EXPECT_EQ(d->CheckInButtonState(), Look::Disable);
}

TEST_F(EventCheckInTest, TheCheckInWindowHoldsAtBothItsEnds)
{
    struct Case {
        int64_t now;
        Look look;
        const char* time;
    };
    const Case cases[] = {
        {20260315095959, Look::Disable, "UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME_BEFORE"},
        {20260315100000, Look::Idle, "UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME"},
        {20260315180000, Look::Idle, "UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME"},
        {20260315180001, Look::Disable, "UI_OUTGAME_CHECKIN_CHECKINLIST_CHECKINTIME_BEFORE"},
    };
    PhoneAt(10.0);
    for (const Case& c : cases) {
        SetClock(c.now);
        CheckIn* d = OpenAndLocate();
        ASSERT_NE(d, nullptr) << c.now;
        EXPECT_EQ(d->CheckInButtonState(), c.look) << c.now;
        EXPECT_EQ(CheckInTime(*d), c.time) << c.now;
        TapFront("Frame/Layout/UIDialogButtonOK", 60);
    }
}

TEST_F(EventCheckInTest, WithoutAPositionWithin20SecondsOrWithLocationOffTheDialogSaysLocationIsOff)
{
    // Started, but the phone gives no reading.
    CheckIn* d = Open<CheckIn>("UIDialogEventCheckIn");
    ASSERT_NE(d, nullptr);
    Frames(60 * 19);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::WaitLocation) << "19 s in";
    EXPECT_EQ(device::LocationService::Status(), device::LocationStatus::Initializing);
    Frames(60 * 2);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::DisableGPS) << "21 s in";
    EXPECT_TRUE(d->m_DiableGPSTop->ActiveSelf());
    EXPECT_FALSE(d->m_CheckInTop->ActiveSelf());
    TapFront("Frame/Layout/UIDialogButtonOK", 60);
    EXPECT_EQ(device::LocationService::Status(), device::LocationStatus::Stopped) << "the dialog stops what it started";

    device::LocationService::SetEnabledByUser(false);
    PhoneAt(0.0);
    d = Open<CheckIn>("UIDialogEventCheckIn");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::DisableGPS);
    EXPECT_EQ(device::LocationService::Status(), device::LocationStatus::Stopped) << "never started";
}

// On a phone whose player refused the app its location, no position ever
// comes: the dialog says location is off at once instead of waiting, and
// starts nothing; granted later, the next opening locates the phone.
TEST_F(EventCheckInTest, WithTheLocationPermissionRefusedTheDialogSaysLocationIsOffAtOnce)
{
    device::PermissionPrompts::SetAvailable(true);
    device::PermissionPrompts::SetSdkInt(33);
    device::PermissionPrompts::SetGranted(device::Permission::ACCESS_FINE_LOCATION, false);
    PhoneAt(100.0);
    CheckIn* d = Open<CheckIn>("UIDialogEventCheckIn");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::DisableGPS);
    EXPECT_TRUE(d->m_DiableGPSTop->ActiveSelf());
    EXPECT_FALSE(d->m_CheckInTop->ActiveSelf());
    EXPECT_EQ(device::LocationService::Status(), device::LocationStatus::Stopped) << "never started";
    TapFront("Frame/Layout/UIDialogButtonOK", 60);
    EXPECT_EQ(Front(), nullptr);

    device::PermissionPrompts::SetGranted(device::Permission::ACCESS_FINE_LOCATION, true);
    d = OpenAndLocate();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::Normal);
    EXPECT_TRUE(d->InArea());
    device::PermissionPrompts::ResetForTesting();
}

// The process may end once the check-in is written and before any dialog
// closes: what a restarted game reads from the file then holds the rewards.
TEST_F(EventCheckInTest, TheRewardsAreGrantedAndSavedWithTheCheckInBeforeTheyAreShown)
{
    M::AddGameItem(kCrystal, 100);
    M::Save();
    PhoneAt(100.0);
    CheckIn* d = OpenAndLocate();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->CheckInButtonState(), Look::Idle);
    TapFront("CheckInTop/UIDialogButtonCheckIn", 30);
    ASSERT_EQ(FrontName(), "UIDialogItemGet");
    EXPECT_EQ(vesktest::StatusDocument().at("concert_list"), json({8}));
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"803001001_1"}));
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 130);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2);

    // The dialogs show the counts from before the grant, in the event's order.
    EXPECT_EQ(CloseItemGets(), 3);
    const auto gets = OpenedNamed("UIDialogItemGet");
    ASSERT_EQ(gets.size(), 3u);
    EXPECT_EQ(gets[0].args, std::vector<std::string>({"801001001", "0", "2"}));
    EXPECT_EQ(gets[1].args, std::vector<std::string>({"803001001", "0", "1"}));
    EXPECT_EQ(gets[2].args, std::vector<std::string>({"804100001", "100", "30"}));
    EXPECT_EQ(d->CheckInButtonMes(), "UI_OUTGAME_CHECKIN_CHECKINLIST_BUTTON_COMPLETE");
    EXPECT_EQ(d->CheckInButtonState(), Look::Disable);

    // A second press and a second opening give nothing more.
    driver->Tap("DialogCanvas/UIDialogEventCheckIn(Clone)/CheckInTop/UIDialogButtonCheckIn");
    Frames(30);
    TapFront("Frame/Layout/UIDialogButtonOK", 60);
    d = OpenAndLocate();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CheckInButtonMes(), "UI_OUTGAME_CHECKIN_CHECKINLIST_BUTTON_COMPLETE");
    EXPECT_EQ(d->CheckInButtonState(), Look::Disable);
    EXPECT_EQ(OpenedNamed("UIDialogItemGet").size(), 3u);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 130);
}

// The button was drawn at the last reading; the phone has left the area
// since. The click takes a reading of its own and checks in nobody.
TEST_F(EventCheckInTest, TheClickJudgesTheDistanceAgain)
{
    PhoneAt(100.0);
    CheckIn* d = OpenAndLocate();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->CheckInButtonState(), Look::Idle);
    d->m_LocationIntervalSec = 1000.0f; // no reading of its own before the click
    PhoneAt(2000.0);
    TapFront("CheckInTop/UIDialogButtonCheckIn", 30);
    EXPECT_EQ(FrontName(), "UIDialogEventCheckIn");
    EXPECT_TRUE(OpenedNamed("UIDialogItemGet").empty());
    EXPECT_EQ(vesktest::StatusDocument().at("concert_list"), json::array());
    EXPECT_FALSE(d->InArea());
    EXPECT_EQ(d->CheckInButtonState(), Look::Disable);
}

TEST_F(EventCheckInTest, AFailedCheckInWriteSaysSoWithItsLabelsAndGrantsNothing)
{
    PhoneAt(0.0);
    CheckIn* d = OpenAndLocate();
    ASSERT_NE(d, nullptr);
    vesktest::FailNextWrites(1);
    TapFront("CheckInTop/UIDialogButtonCheckIn", 60);
    ASSERT_EQ(FrontName(), "UIDialogTrellNormalOK");
    const auto failure = OpenedNamed("UIDialogTrellNormalOK").at(0);
    EXPECT_EQ(failure.title, "UI_OUTGAME_CHECKIN_FAILURE_HEADER");
    EXPECT_EQ(failure.message, "UI_OUTGAME_CHECKIN_FAILURE_TEXT");
    TapFront("ButtonOK", 60);
    EXPECT_EQ(d->GetSelectMode(), CheckIn::SelectMode::Normal);
    EXPECT_EQ(d->CheckInButtonState(), Look::Idle) << "the concert stays open for a check-in";
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
    EXPECT_EQ(vesktest::StatusDocument().at("concert_list"), json::array());
}

} // namespace event_check_in_test
