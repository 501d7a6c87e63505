#pragma once
// The device's local notification service, headless. The app registers
// channels and posts notifications with a fire time; the service gives each
// an id (1, 2, ...; 0 is never used) and answers its status: scheduled until
// its fire time on the device clock (os::DateTime::Now), delivered after it,
// unknown once cancelled or for an id it never gave. Nothing is shown.
//
// Process-wide, like the device; main thread only. Tests call
// ResetForTesting() first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/date_time.h"

namespace device {

struct NotificationChannelInfo {
    std::string id;
    std::string name;
    std::string description;
    // Importance: 0 none, 2 low, 3 default, 4 high.
    int importance = 4;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    // Lock-screen visibility: -1 secret, 0 private, 1 public.
    int lockScreenVisibility = 1;
    bool operator==(const NotificationChannelInfo&) const = default;
};

struct PostedNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    os::DateTime fireTime;
    // The device time when it was posted.
    os::DateTime postedAt;
    int badgeNumber = 1;
    bool autoCancel = true;
};

enum class NotificationStatus {
    Unknown = 0,
    Scheduled = 1,
    Delivered = 2,
};

class NotificationService {
public:
    static void RegisterChannel(NotificationChannelInfo channel);
    static const std::vector<NotificationChannelInfo>& Channels();

    // Posts on `notification.channelId`; answers the new id (the id field
    // of the argument is ignored).
    static int Send(PostedNotification notification);
    static NotificationStatus Status(int id);
    static void Cancel(int id);
    static void CancelAll();

    // The notifications not cancelled, in the order posted.
    static std::vector<PostedNotification> Posted();
    // How often every notification was cancelled at once.
    static int CancelAllCount();
    // Every id cancelled one by one, in order.
    static const std::vector<int>& CancelledIds();
    static void ResetForTesting();
};

} // namespace device
