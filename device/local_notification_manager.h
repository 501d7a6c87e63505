#pragma once
// The local notifications of the app: a resident manager over the device's
// notification service. Without it (no instance) nothing is scheduled.
#include <cstdint>
#include <string>

#include "core/singleton.h"

class LocalNotificationManager : public QX::SimpleSingletonComponent<LocalNotificationManager> {
public:
    void CancelAllNotifications();
    // Schedules one notification `delaySeconds` from now.
    void SendNotification(const std::string& title, const std::string& body, int64_t delaySeconds);
};
