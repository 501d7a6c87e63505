// Artist events and the concert: which events are listed for the home
// screen (window, seen, trigger, first-wins), which concert is held and how
// its lists read, and the check-in record with its gates.
#include "cloud/artist_event.h"
#include "tests/cloud/content_fixture.h"

namespace artist_event_test {

using namespace contenttest;
// Not backend::Outcome, which a batch neighbour may bring in.
using contenttest::Outcome;

json Event(int eventId, int appVer, int dataVer, int64_t start = 20260101000000, int64_t end = 20261231235959)
{
    return {
        {"app_ver", appVer}, {"data_ver", dataVer}, {"event_id", eventId}, {"start_time", start}, {"end_time", end}};
}

json Concert(int id, json items = json::array(), json nums = json::array(), json titles = json{"ja", "en"})
{
    return {{"app_ver", 10700},
            {"data_ver", 1},
            {"id", id},
            {"event_start_time", 20260301000000},
            {"event_end_time", 20260331235959},
            {"checkin_view_start_time", 20260310000000},
            {"checkin_view_end_time", 20260320000000},
            {"checkin_start_time", 20260315000000},
            {"checkin_end_time", 20260315235959},
            {"items", std::move(items)},
            {"item_nums", std::move(nums)},
            {"titles", std::move(titles)},
            {"addresses", {"住所\\n2", "Street\\n2"}},
            {"latitude", "35.5"},
            {"longitude", 139.25}};
}

class ArtistEventTest : public ContentFixture {
protected:
    std::vector<int> ReadEvents()
    {
        EXPECT_TRUE(Run([](auto s, auto f) { return Connection::GetVeskEvent(s, f); }).ok());
        return Connection::GetVeskEventList();
    }
    Outcome ReadConcert()
    {
        return Run([](auto s, auto f) { return Connection::GetConcertEvent(s, f); });
    }
};

TEST_F(ArtistEventTest, ListedAreTheUnseenEventsOfTheWindowInRevisionOrderEachOnce)
{
    Given({{"vesk_event", {3}}});
    Put("vesk_event", "a", Event(1, 10700, 1));
    Put("vesk_event", "b", Event(3, 10700, 9));                                 // seen already
    Put("vesk_event", "c", Event(9, 10700, 5));                                 // no master row
    Put("vesk_event", "d", Event(1, 10700, 3));                                 // a second document of event 1
    Put("vesk_event", "e", Event(1, 10800, 7));                                 // another version
    Put("vesk_event", "f", Event(4, 10700, 4, 20260315120001, 20261231235959)); // not yet
    EXPECT_EQ(ReadEvents(), std::vector<int>({1}));

    // The window's ends count; a seen event never comes back.
    SetClock(20261231235959);
    EXPECT_EQ(ReadEvents(), std::vector<int>({1}));
    Given({{"vesk_event", {1, 3}}});
    EXPECT_TRUE(ReadEvents().empty());

    Given({{"vesk_event", json::array()}});
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Read, 1);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::GetVeskEvent(s, f); }).code,
              ConnectionErrorCode::ReturnTitle);
    EXPECT_TRUE(Connection::GetVeskEventList().empty());
}

TEST_F(ArtistEventTest, ABirthdayEventIsListedOnTheLocalBirthdayOnly)
{
    Put("vesk_event", "b", Event(2, 10700, 1, 20260101000000, 20261231235959));
    struct Case {
        int birthday;
        int64_t utcNow;
        int offsetMinutes;
        bool listed;
    };
    const std::vector<Case> cases = {
        {0, 20260324120000, 540, false},         // no birthday set
        {20000324, 20260324120000, 540, true},   // 24 March in Japan
        {20000324, 20260323160000, 540, true},   // UTC still the 23rd, Japan the 24th
        {20000324, 20260324160000, 540, false},  // UTC the 24th, Japan the 25th
        {20000324, 20260324120000, -600, true},  // 02:00 on the 24th at UTC-10
        {20000324, 20260324080000, -600, false}, // 22:00 on the 23rd at UTC-10
    };
    for (const auto& c : cases) {
        Given({{"birthday", c.birthday}});
        os::SetLocalUtcOffsetForTesting(c.offsetMinutes);
        SetClock(c.utcNow);
        EXPECT_EQ(ReadEvents() == std::vector<int>({2}), c.listed) << c.utcNow << " at " << c.offsetMinutes;
    }
}

TEST_F(ArtistEventTest, TheConcertOfTheHighestIdIsHeldWhateverItsWindows)
{
    Put("concert_events", "a", Concert(7));
    json closed = Concert(9);
    closed["event_end_time"] = 20260101000000;
    Put("concert_events", "b", closed);
    Put("concert_events", "c", Concert(3));
    ASSERT_TRUE(ReadConcert().ok());
    EXPECT_EQ(ConcertEventManager::GetAllConcertEvent().size(), 1u);
    EXPECT_EQ(ConcertEventManager::GetNowHoldEventId(), 9);
    EXPECT_TRUE(ConcertEventManager::CheckEventsBeingHeld());
    EXPECT_FALSE(ConcertEventManager::IsEventOpen(9));
    EXPECT_TRUE(ConcertEventManager::IsCheckInSshow(9));
    EXPECT_TRUE(ConcertEventManager::IsCheckInPossible(9));
    EXPECT_FALSE(ConcertEventManager::IsEventOpen(7)) << "not held";
    SetClock(20260316000000);
    EXPECT_FALSE(ConcertEventManager::IsCheckInPossible(9));
    const auto* held = ConcertEventManager::GetConcertEvent(9);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->CheckInStartTime, Unix(20260315000000));
    EXPECT_DOUBLE_EQ(held->Latitude, 35.5);
    EXPECT_EQ(held->EventAddress.at(1), "Street\n2");

    // An empty collection fails the read and holds nothing.
    Fresh(20260315120000);
    EXPECT_EQ(ReadConcert().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_FALSE(ConcertEventManager::CheckEventsBeingHeld());
}

TEST_F(ArtistEventTest, ConcertListsPairTheNthNonZeroItemWithTheNthCount)
{
    struct Case {
        json items;
        json nums;
        json titles;
        std::map<int32_t, int32_t> rewards;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{0, kCrystal}, {5, 50}, {"ja", "en"}, {{kCrystal, 5}}, true},
        {{kLocalItem, kLocalItem}, {10, 20}, {"ja", "en"}, {{kLocalItem, 30}}, true},
        {{kLocalItem}, {1}, {"ja", "en", "fr"}, {{kLocalItem, 1}}, true}, // a third title is ignored
        {{kLocalItem, kCrystal}, {1}, {"ja"}, {}, false},                 // a count missing
        {{"x"}, {1}, {"ja"}, {}, false},
    };
    for (const auto& c : cases) {
        Fresh(20260315120000);
        Put("concert_events", "a", Concert(1, c.items, c.nums, c.titles));
        EXPECT_EQ(ReadConcert().ok(), c.ok) << c.items;
        const auto* held = ConcertEventManager::GetConcertEvent(1);
        EXPECT_EQ(held != nullptr, c.ok) << c.items;
        if (held) {
            EXPECT_EQ(held->ItemList, c.rewards) << c.items;
            EXPECT_EQ(held->EventName, (std::map<int, std::string>{{0, "ja"}, {1, "en"}})) << c.items;
        }
    }
}

TEST_F(ArtistEventTest, TheCheckInIsRecordedOnceAndTheScreensCheckInWritesNothing)
{
    EXPECT_TRUE(Run([](auto s, auto f) { return Connection::ConcertEventCheckIn(5, s, f); }).ok());
    // A second check-in of the event is refused (it would give its rewards again).
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::ConcertEventCheckIn(5, s, f); }).failures, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("concert_list"), json({5}));
    EXPECT_TRUE(Connection::IsConcertEventCheckIn(5));

    const json before = vesktest::StatusDocument();
    int successes = 0;
    auto task = ConcertEventManager::CheckIn(
        6, [&](const ConnectionResponse&) { ++successes; }, nullptr);
    EXPECT_EQ(successes, 0) << "a frame later";
    eng.StepFrames(2);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(vesktest::StatusDocument(), before);
}

// The rewards travel with the check-in: the cloud-held item in the very
// status write that records it, the local ones in the save file before the
// callback (so a process stopped before any dialog keeps them), once.
TEST_F(ArtistEventTest, TheCheckInGrantsItsRewardsInItsOwnWriteAndSavesThemOnce)
{
    Put("concert_events", "a", Concert(9, {kCrystal, kCloudItem, kLocalItem}, {30, 2, 4}));
    ASSERT_TRUE(ReadConcert().ok());
    const int crystals = TrellSaveDataManager::GetGameItemNum(kCrystal);
    bool savedAtCallback = false;
    const Outcome o = Run([&](auto s, auto f) {
        return Connection::ConcertEventCheckIn(
            9,
            [&, s](const ConnectionResponse& r) {
                // What the file holds when the dialogs would start.
                ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
                savedAtCallback = TrellSaveDataManager::GetGameItemNum(kCrystal) == crystals + 30 &&
                    TrellSaveDataManager::GetGameItemNum(kLocalItem) == 4;
                s(r);
            },
            f);
    });
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(savedAtCallback);
    const json& doc = vesktest::StatusDocument();
    EXPECT_EQ(doc.at("concert_list"), json({9}));
    EXPECT_EQ(doc.at("item_list"), json({"803001001_2"}));

    EXPECT_EQ(Run([](auto s, auto f) { return Connection::ConcertEventCheckIn(9, s, f); }).failures, 1);
    ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
    EXPECT_EQ(TrellSaveDataManager::GetGameItemNum(kCrystal), crystals + 30);
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"803001001_2"}));
}

TEST_F(ArtistEventTest, ACheckInThatMeetsMaintenanceEndsWithTheFailureCallback)
{
    Put("maintenance_schedule", "m",
        {{"app_ver", 10700}, {"data_ver", 1}, {"start_time", 20260315110000}, {"end_time", 20260315130000}});
    const json before = vesktest::StatusDocument();
    // Run checks that exactly one callback ran and nothing is in flight.
    const Outcome o = Run([](auto s, auto f) { return Connection::ConcertEventCheckIn(5, s, f); });
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.code, ConnectionErrorCode::Maintenance);
    EXPECT_EQ(vesktest::StatusDocument(), before);
}

} // namespace artist_event_test
