/*
 * Schedules local notifications through the platform service and withdraws them again while the
 * game is running. On creation the manager makes its Android layer, which registers the channel,
 * and then clears whatever the service still holds. Each notification sent is also noted in a
 * pending list with a withdrawal time, and a check once a second cancels and drops the entries
 * whose time has come.
 */
#include "device/local_notification_manager.h"

#include <algorithm>

#include "core/game_event.h"
#include "platform/device/notification_service.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"

// ---- 3. LocalNotificationAndroid ---------------------------------------------------------------

void LocalNotificationAndroid::Initialize(const NotificationChannel* channel, const std::string& smallIconName,
                                          const std::string& bigIconName)
{
    // Used when no channel is given: it has an id and a name, and its other fields keep their
    // defaults.
    NotificationChannel fallback;
    fallback.m_Id = kDefaultChannelId;
    fallback.m_Name = "Default";
    const NotificationChannel& c = channel ? *channel : fallback;
    // The channel is registered before its id is kept for sending, because Android does not show a
    // notification posted to a channel it does not know.
    UpdateChannel(c);
    m_ChannelID = c.Id();
    m_SmallIconName = smallIconName;
    m_BigIconName = bigIconName;
}

void LocalNotificationAndroid::UpdateChannel(const NotificationChannel& c)
{
    // The enums are passed as their plain numbers, so renumbering them would change what the
    // service receives.
    device::NotificationService::RegisterChannel({
        .id = c.Id(),
        .name = c.Name(),
        .description = c.Description(),
        .importance = static_cast<int>(c.Style()),
        .canBypassDnd = c.HighPriority(),
        .canShowBadge = c.ShowBadge(),
        .enableLights = c.ShowLights(),
        .enableVibration = c.Vibrates(),
        .lockScreenVisibility = static_cast<int>(c.Privacy()),
    });
}

LocalNotificationHandle LocalNotificationAndroid::SendNotification(const std::string& title, const std::string& body,
                                                                   const os::DateTime& sendTime)
{
    device::PostedNotification n;
    n.channelId = m_ChannelID;
    n.title = title;
    n.text = body;
    n.smallIcon = m_SmallIconName;
    n.largeIcon = m_BigIconName;
    n.fireTime = sendTime;
    n.badgeNumber = 1;
    // The notification goes away when the player taps it.
    n.autoCancel = true;
    return LocalNotificationHandle(device::NotificationService::Send(std::move(n)));
}

bool LocalNotificationAndroid::IsScheduledNotification(LocalNotificationHandle handle)
{
    return device::NotificationService::Status(handle.Id()) == device::NotificationStatus::Scheduled;
}

bool LocalNotificationAndroid::IsDeliveredNotification(LocalNotificationHandle handle)
{
    return device::NotificationService::Status(handle.Id()) == device::NotificationStatus::Delivered;
}

void LocalNotificationAndroid::CancelNotification(LocalNotificationHandle handle)
{
    device::NotificationService::Cancel(handle.Id());
}

void LocalNotificationAndroid::CancelAllNotifications() { device::NotificationService::CancelAll(); }

// ---- 4. LocalNotificationManager ---------------------------------------------------------------

NotificationChannel LocalNotificationManager::RemindersChannel()
{
    NotificationChannel channel;
    channel.m_Id = "vesk_run_reminders";
    return channel;
}

void LocalNotificationManager::SetChannelTexts(const std::string& name, const std::string& description)
{
    m_Channel.m_Name = name;
    m_Channel.m_Description = description;
    // Before the set-up the texts are only stored, and Initialize registers them with the channel.
    // After it the channel is registered again under the same id, which on Android updates its
    // name and description.
    if (m_Initialized && m_NotificationPlatform) {
        m_NotificationPlatform->UpdateChannel(m_Channel);
    }
}

LocalNotificationManager* LocalNotificationManager::Create(const NotificationChannel& channel)
{
    // Off while it is set up: the creation hook runs when it is switched on.
    engine::SceneObject* object = engine::CreateObject("LocalNotificationManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<LocalNotificationManager>();
    // Has to be set before the object is switched on, since the creation hook registers m_Channel.
    manager->m_Channel = channel;
    object->SetActive(true);
    return manager;
}

void LocalNotificationManager::OnCreate()
{
    // Initialize has to come first: it makes the platform object that the next line uses without a
    // check.
    Initialize();
    // Notifications from an earlier run have no entry in this manager's pending list, so the check
    // each second would not withdraw them; they are cleared here.
    m_NotificationPlatform->CancelAllNotifications();
    LazySingletonComponent::OnCreate();
}

void LocalNotificationManager::Initialize()
{
    // A second call does nothing, so the platform object and its channel are set up once.
    if (m_Initialized) {
        return;
    }
    m_NotificationPlatform = std::make_unique<LocalNotificationAndroid>();
    m_NotificationPlatform->Initialize(&m_Channel, m_SmallIconName, m_BigIconName);
    m_NotificationPlatform->OnForeground();
    m_Initialized = true;
}

void LocalNotificationManager::OnStart()
{
    StartRoutine(CheckEverySecond());
    // The listener captures this manager, so its id is kept for OnDestroy to remove it.
    m_ResumeListener = GameEvent::applicationResumeEvent.Add([this] {
        if (m_NotificationPlatform) {
            m_NotificationPlatform->OnForeground();
        }
    });
}

void LocalNotificationManager::OnDestroy()
{
    // 0 stands for no listener, as when the object is destroyed before its start.
    if (m_ResumeListener != 0) {
        GameEvent::applicationResumeEvent.Remove(m_ResumeListener);
        m_ResumeListener = 0;
    }
}

engine::Task<void> LocalNotificationManager::CheckEverySecond()
{
    for (;;) {
        // Unscaled time keeps the check going while the game's own time is paused or slowed. The
        // wait comes first, so the first check is a second after the start.
        co_await engine::Delay(1.0, engine::TimeKind::Unscaled);
        CheckPending();
    }
}

void LocalNotificationManager::CheckPending()
{
    const os::DateTime now = os::DateTime::Now();
    // The index moves on only past an entry that is kept, since erasing brings the next one to the
    // same place. With two due entries followed by one that is not, i stays 0 twice and then
    // becomes 1.
    for (size_t i = 0; i < m_NotificationPendingList.size();) {
        // SendTime here is the withdrawal time stored by SendNotification, not the time the
        // notification fires.
        if (m_NotificationPendingList[i].SendTime <= now) {
            const LocalNotificationHandle handle = m_NotificationPendingList[i].Handle;
            if (m_NotificationPlatform) {
                m_NotificationPlatform->CancelNotification(handle);
            }
            m_NotificationPendingList.erase(m_NotificationPendingList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void LocalNotificationManager::CancelAllNotifications()
{
    if (m_NotificationPlatform) {
        m_NotificationPlatform->CancelAllNotifications();
    }
    m_NotificationPendingList.clear();
}

LocalNotificationHandle LocalNotificationManager::SendNotification(const std::string& title, const std::string& body,
                                                                   int64_t delaySec)
{
    // The delay is turned into a clock time at the call. Zero or a negative delay gives the
    // present or a past time, passed on as it is.
    return SendNotification(title, body, os::DateTime::Now().AddSeconds(static_cast<double>(delaySec)));
}

LocalNotificationHandle LocalNotificationManager::SendNotification(const std::string& title, const std::string& body,
                                                                   const os::DateTime& sendTime)
{
    // With notifications switched off or no platform yet, nothing is sent or noted, and the
    // Invalid handle tells the caller so.
    if (!m_NotificationPlatform || !m_EnableNotification) {
        return LocalNotificationHandle::Invalid;
    }
    const LocalNotificationHandle handle = m_NotificationPlatform->SendNotification(title, body, sendTime);
    // The noted time is the fire time less the offset: with an offset of 2 seconds, a notification
    // for 12:00:10 is withdrawn by the first check from 12:00:08 on.
    m_NotificationPendingList.push_back(
        {handle, title, body, sendTime.AddSeconds(-static_cast<double>(m_CancelNotificationOffsetSec))});
    return handle;
}

void LocalNotificationManager::CancelNotification(LocalNotificationHandle handle)
{
    if (m_NotificationPlatform) {
        m_NotificationPlatform->CancelNotification(handle);
    }
    // The platform is asked to cancel in either case; a handle with no entry, such as one already
    // withdrawn, leaves the list unchanged.
    const auto it = std::find_if(m_NotificationPendingList.begin(), m_NotificationPendingList.end(),
                                 [handle](const LocalNotificationPending& p) { return p.Handle == handle; });
    if (it != m_NotificationPendingList.end()) {
        m_NotificationPendingList.erase(it);
    }
}

bool LocalNotificationManager::IsScheduledNotification(LocalNotificationHandle handle) const
{
    // Also false before the platform object exists.
    return m_NotificationPlatform && m_NotificationPlatform->IsScheduledNotification(handle);
}

bool LocalNotificationManager::IsDeliveredNotification(LocalNotificationHandle handle) const
{
    return m_NotificationPlatform && m_NotificationPlatform->IsDeliveredNotification(handle);
}
