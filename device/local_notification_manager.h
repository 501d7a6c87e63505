#pragma once
// The local reminders of the app: a resident manager over a back end that
// drives the device's notification service (platform/device/
// notification_service.h).
//
// Sections: 1. NotificationChannel, 2. handles and pending entries,
// 3. LocalNotificationPlatform and LocalNotificationAndroid,
// 4. LocalNotificationManager.
//
// A reminder must not pop up while the player uses the app: each one sent is
// kept as a pending entry due its cancel offset (5 s) before its fire time,
// and a check once a second cancels every entry that has fallen due. Entries
// are not stored: after a restart the list starts empty, and the manager's
// start-up cancel withdraws what earlier runs scheduled.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/event.h"
#include "platform/os/date_time.h"

// ---------------------------------------------------------------------------
// 1. NotificationChannel
// ---------------------------------------------------------------------------

// The one channel all reminders are posted on; set on the manager's node.
class NotificationChannel {
public:
    enum class NotificationStyle {
        None = 0,
        NoSound = 2,
        Default = 3,
        Popup = 4,
    };
    enum class PrivacyMode {
        Secret = -1,
        Private = 0,
        Public = 1,
    };

    const std::string& Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }
    const std::string& Description() const { return m_Description; }
    bool ShowBadge() const { return m_ShowBadge; }
    bool ShowLights() const { return m_ShowLights; }
    bool Vibrates() const { return m_Vibrates; }
    bool HighPriority() const { return m_HighPriority; }
    NotificationStyle Style() const { return m_Style; }
    PrivacyMode Privacy() const { return m_Privacy; }

    std::string m_Id;
    std::string m_Name;
    std::string m_Description;
    bool m_ShowBadge = true;
    bool m_ShowLights = false;
    bool m_Vibrates = true;
    bool m_HighPriority = false;
    NotificationStyle m_Style = NotificationStyle::Popup;
    PrivacyMode m_Privacy = PrivacyMode::Public;
};

// ---------------------------------------------------------------------------
// 2. handles and pending entries
// ---------------------------------------------------------------------------

// The id the device service gave a notification; 0 is no notification.
class LocalNotificationHandle {
public:
    constexpr LocalNotificationHandle() = default;
    constexpr explicit LocalNotificationHandle(int id)
        : m_Id(id)
    {
    }
    static const LocalNotificationHandle Invalid;
    constexpr int Id() const { return m_Id; }
    constexpr bool operator==(const LocalNotificationHandle&) const = default;

private:
    int m_Id = 0;
};
inline constexpr LocalNotificationHandle LocalNotificationHandle::Invalid{};

struct LocalNotificationPending {
    LocalNotificationHandle Handle;
    std::string Title;
    std::string Body;
    // Device local time at which the entry falls due: the fire time minus
    // the cancel offset.
    os::DateTime SendTime;
};

// ---------------------------------------------------------------------------
// 3. LocalNotificationPlatform and LocalNotificationAndroid
// ---------------------------------------------------------------------------

class LocalNotificationPlatform {
public:
    virtual ~LocalNotificationPlatform() = default;
    // A null channel registers a default one.
    virtual void Initialize(const NotificationChannel* channel, const std::string& smallIconName,
                            const std::string& bigIconName) = 0;
    virtual void OnForeground() = 0;
    // Registers the channel again under its id: the system settings show
    // its new name and description.
    virtual void UpdateChannel(const NotificationChannel& channel) = 0;
    virtual LocalNotificationHandle SendNotification(const std::string& title, const std::string& body,
                                                     const os::DateTime& sendTime) = 0;
    virtual bool IsScheduledNotification(LocalNotificationHandle handle) = 0;
    virtual bool IsDeliveredNotification(LocalNotificationHandle handle) = 0;
    virtual void CancelNotification(LocalNotificationHandle handle) = 0;
    virtual void CancelAllNotifications() = 0;
};

// Over the device's notification service.
class LocalNotificationAndroid : public LocalNotificationPlatform {
public:
    static constexpr const char* kDefaultChannelId = "default";

    void Initialize(const NotificationChannel* channel, const std::string& smallIconName,
                    const std::string& bigIconName) override;
    void OnForeground() override {}
    void UpdateChannel(const NotificationChannel& channel) override;
    LocalNotificationHandle SendNotification(const std::string& title, const std::string& body,
                                             const os::DateTime& sendTime) override;
    bool IsScheduledNotification(LocalNotificationHandle handle) override;
    bool IsDeliveredNotification(LocalNotificationHandle handle) override;
    void CancelNotification(LocalNotificationHandle handle) override;
    void CancelAllNotifications() override;

private:
    std::string m_ChannelID;
    std::string m_SmallIconName;
    std::string m_BigIconName;
};

// ---------------------------------------------------------------------------
// 4. LocalNotificationManager
// ---------------------------------------------------------------------------

class LocalNotificationManager : public LazySingletonComponent<LocalNotificationManager> {
public:
    // The game's reminders channel, as the resident scene sets it on the
    // manager's node: its id, a badge, vibration, popping up. Its name and
    // description in the system's notification settings are texts of the
    // current language, which the app gives (SetChannelTexts).
    static NotificationChannel RemindersChannel();
    // The channel's name and description; once the channel is registered it
    // is registered again with them.
    void SetChannelTexts(const std::string& name, const std::string& description);
    // The manager on a new object "LocalNotificationManager", with
    // `channel` set before its creation hook registers it.
    static LocalNotificationManager* Create(const NotificationChannel& channel);

    // Cancels every notification of the app (also those of earlier runs)
    // and empties the pending list.
    void CancelAllNotifications();
    // Schedules a notification `delaySec` seconds after the device's local
    // time now.
    LocalNotificationHandle SendNotification(const std::string& title, const std::string& body, int64_t delaySec);
    // Invalid (0) without a back end or while EnableNotification is false;
    // else sent, and a pending entry due at sendTime minus the cancel offset.
    LocalNotificationHandle SendNotification(const std::string& title, const std::string& body,
                                             const os::DateTime& sendTime);
    // Cancels with the back end, then removes the first pending entry with
    // that handle.
    void CancelNotification(LocalNotificationHandle handle);
    bool IsScheduledNotification(LocalNotificationHandle handle) const;
    bool IsDeliveredNotification(LocalNotificationHandle handle) const;

    bool EnableNotification() const { return m_EnableNotification; }
    void SetEnableNotification(bool enable) { m_EnableNotification = enable; }
    bool Initialized() const { return m_Initialized; }
    const std::vector<LocalNotificationPending>& PendingList() const { return m_NotificationPendingList; }

    // The pending check the one-second timer runs: every entry due at or
    // before the device's local time now is cancelled.
    void CheckPending();

    // Set on the node before its creation hook runs.
    NotificationChannel m_Channel;
    std::string m_SmallIconName = "icon_0";
    std::string m_BigIconName = "icon_1";
    int m_CancelNotificationOffsetSec = 5;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Initialize();
    engine::Task<void> CheckEverySecond();

    std::unique_ptr<LocalNotificationPlatform> m_NotificationPlatform;
    std::vector<LocalNotificationPending> m_NotificationPendingList;
    bool m_EnableNotification = true;
    bool m_Initialized = false;
    engine::ListenerId m_ResumeListener = 0;
};
