#include "device/local_notification_manager.h"

#include "platform/device/local_reminders.h"

void LocalNotificationManager::CancelAllNotifications() { device::LocalReminders::CancelAll(); }

void LocalNotificationManager::SendNotification(const std::string& title, const std::string& body, int64_t delaySeconds)
{
    device::LocalReminders::Schedule({.delaySeconds = delaySeconds, .title = title, .body = body});
}
