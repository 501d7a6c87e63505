// The local reminders over the device's notification service: ids and
// status from the service, the pending check that withdraws a reminder
// falling due while the app runs, cancel by id, and the disabled send.
#include "device/local_notification_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/notification_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"

namespace {

using device::NotificationService;

// Runs the manager against the test notification service on a simulated clock. Run() moves clock
// and engine together, so waits of minutes pass at once and due times come out exactly.
class NotificationTest : public ::testing::Test {
protected:
    NotificationTest()
    {
        // The service keeps its records in static state, so they are cleared before and after each
        // test.
        NotificationService::ResetForTesting();
        // A fixed offset of zero makes local times independent of the machine's time zone.
        os::SetLocalUtcOffsetForTesting(0);
        os::SetDeviceClock([this] { return now; });
        eng.CreateScene("Resident");
        auto* node = engine::CreateObject("LocalNotificationManager");
        // The node stays inactive until the channel is filled in, so that activation finds the id,
        // name and style ready. The frame after it completes the set-up.
        node->SetActive(false);
        manager = node->AddComponent<LocalNotificationManager>();
        manager->m_Channel.m_Id = "reminders";
        manager->m_Channel.m_Name = "Reminders";
        manager->m_Channel.m_Style = NotificationChannel::NotificationStyle::Default;
        node->SetActive(true);
        eng.StepFrames(1);
    }
    ~NotificationTest() override
    {
        // The clock reads a member of this fixture through a captured pointer, so it is taken out
        // before the members are destroyed.
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
        NotificationService::ResetForTesting();
    }

    // Frames of a quarter second, the device clock moving with them.
    void Run(double seconds)
    {
        // Time left over below a quarter second is dropped: 1.25 gives five steps, 0.25 gives one.
        // The clock moves before the step, so each frame sees the new time.
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            now = now.AddSeconds(0.25);
            eng.Step(0.25);
        }
    }
    // Asks the service rather than the manager, so it proves that a cancel really went through and
    // not just that a pending entry vanished.
    bool Cancelled(LocalNotificationHandle h) const
    {
        const auto& ids = NotificationService::CancelledIds();
        return std::find(ids.begin(), ids.end(), h.Id()) != ids.end();
    }

    os::DateTime now{2026, 3, 1, 12, 0, 0, os::DateTimeKind::Utc};
    engine::Engine eng;
    LocalNotificationManager* manager = nullptr;
};

TEST_F(NotificationTest, TheManagerRegistersItsChannelAndCancelsEarlierRunsAtCreation)
{
    ASSERT_EQ(NotificationService::Channels().size(), 1u);
    const auto& channel = NotificationService::Channels()[0];
    EXPECT_EQ(channel.id, "reminders");
    EXPECT_EQ(channel.name, "Reminders");
    // The Default style set in the fixture is passed to the service as importance 3.
    EXPECT_EQ(channel.importance, 3);
    // Creating the manager cancels everything once, which withdraws reminders left by an earlier
    // run. Later counts start from this 1.
    EXPECT_EQ(NotificationService::CancelAllCount(), 1);
    EXPECT_TRUE(manager->Initialized());
}

TEST_F(NotificationTest, NewChannelTextsRegisterTheSameChannelAgainWithThem)
{
    manager->SetChannelTexts("Course reminders", "Come back for a run");
    ASSERT_EQ(NotificationService::Channels().size(), 1u) << "the same id is replaced, not added";
    const auto& channel = NotificationService::Channels()[0];
    EXPECT_EQ(channel.id, "reminders");
    EXPECT_EQ(channel.name, "Course reminders");
    EXPECT_EQ(channel.description, "Come back for a run");
    EXPECT_EQ(channel.importance, 3) << "the other values stay";
    // Posts go on after the change on the same channel.
    manager->SendNotification("T", "B", 60);
    ASSERT_EQ(NotificationService::Posted().size(), 1u);
    EXPECT_EQ(NotificationService::Posted()[0].channelId, "reminders");
}

TEST_F(NotificationTest, TheRemindersChannelCarriesNoFixedTexts)
{
    const NotificationChannel channel = LocalNotificationManager::RemindersChannel();
    EXPECT_EQ(channel.Id(), "vesk_run_reminders");
    EXPECT_EQ(channel.Name(), "") << "the name comes from the app's message labels";
    EXPECT_EQ(channel.Description(), "");
}

TEST_F(NotificationTest, ASendGetsTheServicesIdAndIsPostedOnTheChannelWithItsFireTime)
{
    const auto first = manager->SendNotification("T", "B", 86400);
    const auto second = manager->SendNotification("T", "C", 3 * 86400);
    EXPECT_NE(first, LocalNotificationHandle::Invalid);
    EXPECT_NE(first, second);
    const auto posted = NotificationService::Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, first.Id());
    EXPECT_EQ(posted[0].channelId, "reminders");
    EXPECT_EQ(posted[0].smallIcon, "icon_0");
    EXPECT_EQ(posted[0].largeIcon, "icon_1");
    // The expected time takes on the kind of the posted one, so that the two compare by their
    // value; the zero offset keeps local and UTC readings equal.
    EXPECT_EQ(posted[0].fireTime, now.AddSeconds(86400.0).SpecifyKind(posted[0].fireTime.Kind()));
    EXPECT_TRUE(manager->IsScheduledNotification(first));
    EXPECT_FALSE(manager->IsDeliveredNotification(first));
    ASSERT_EQ(manager->PendingList().size(), 2u);
    // The pending entry falls due five seconds before the notification fires, which leaves time to
    // withdraw it.
    EXPECT_EQ(manager->PendingList()[0].SendTime, posted[0].fireTime.AddSeconds(-5.0));
}

TEST_F(NotificationTest, AReminderDueWhileTheAppRunsIsCancelledBetweenFiveAndFourSecondsBeforeItFires)
{
    const auto h = manager->SendNotification("T", "B", 60);
    const os::DateTime fire = NotificationService::Posted()[0].fireTime;
    // The value -1 means not cancelled yet and also keeps the loop going. The loop allows 70
    // seconds, past the 60-second fire time, so a missed cancel ends in a failed check instead of
    // an endless wait.
    double leftAtCancel = -1;
    for (int i = 0; i < 4 * 70 && leftAtCancel < 0; ++i) {
        Run(0.25);
        if (Cancelled(h)) {
            leftAtCancel = (fire - os::DateTime::Now()).TotalSeconds();
        }
    }
    // In quarter-second steps, the range above 4 and up to 5 allows 4.25, 4.5, 4.75 or 5 seconds
    // left.
    EXPECT_GT(leftAtCancel, 4.0);
    EXPECT_LE(leftAtCancel, 5.0);
    EXPECT_TRUE(manager->PendingList().empty());
    EXPECT_FALSE(manager->IsScheduledNotification(h));
}

TEST_F(NotificationTest, AThreeSecondReminderIsDueAtOnceAndGoesAtTheNextTickADayLongOneStays)
{
    // Five seconds before a three-second reminder is already two seconds in the past, so the entry
    // is due from the start.
    const auto soon = manager->SendNotification("T", "soon", 3);
    const auto later = manager->SendNotification("T", "later", 86400);
    Run(1.25);
    EXPECT_TRUE(Cancelled(soon));
    EXPECT_FALSE(Cancelled(later));
    // About ten minutes in all, far short of the 86395 seconds at which the day-long entry falls
    // due.
    Run(600);
    EXPECT_TRUE(manager->IsScheduledNotification(later));
    ASSERT_EQ(manager->PendingList().size(), 1u);
    EXPECT_EQ(manager->PendingList()[0].Handle, later);
}

TEST_F(NotificationTest, CancelByIdReachesTheServiceWithOrWithoutAPendingEntry)
{
    // Both have the same texts' title and delay, so only the handle can decide which entry goes.
    const auto a = manager->SendNotification("T", "a", 600);
    const auto b = manager->SendNotification("T", "b", 600);
    manager->CancelNotification(a);
    EXPECT_TRUE(Cancelled(a));
    ASSERT_EQ(manager->PendingList().size(), 1u);
    EXPECT_EQ(manager->PendingList()[0].Handle, b);

    // An id of an earlier run: no entry, still cancelled with the service.
    manager->CancelNotification(LocalNotificationHandle(99));
    EXPECT_TRUE(Cancelled(LocalNotificationHandle(99)));
    EXPECT_EQ(manager->PendingList().size(), 1u);
    EXPECT_TRUE(manager->IsScheduledNotification(b));
}

TEST_F(NotificationTest, ADisabledSendAnswersHandleZeroAndRecordsNothing)
{
    // Sent before switching off, to show that disabling blocks new sends but leaves a reminder
    // already scheduled in place.
    manager->SendNotification("T", "kept", 600);
    manager->SetEnableNotification(false);
    EXPECT_EQ(manager->SendNotification("T", "off", 600), LocalNotificationHandle::Invalid);
    EXPECT_EQ(manager->SendNotification("T", "off", 600).Id(), 0);
    EXPECT_EQ(manager->PendingList().size(), 1u);
    EXPECT_EQ(NotificationService::Posted().size(), 1u);
    manager->SetEnableNotification(true);
    EXPECT_NE(manager->SendNotification("T", "on", 600), LocalNotificationHandle::Invalid);
}

TEST_F(NotificationTest, CancelAllEmptiesTheServiceAndThePendingList)
{
    manager->SendNotification("T", "a", 600);
    manager->SendNotification("T", "b", 900);
    manager->CancelAllNotifications();
    EXPECT_TRUE(manager->PendingList().empty());
    EXPECT_TRUE(NotificationService::Posted().empty());
    // One from the manager's creation and one from this call.
    EXPECT_EQ(NotificationService::CancelAllCount(), 2);
}

} // namespace
