/*
 * Keeps channels and posted notifications in one process-wide state. Send stamps an id and the
 * post time and stores the notification; Status compares its fire time with the device clock on
 * each call, so delivery needs no timer. Cancelling removes the notification, which makes its id
 * unknown.
 */
#include "platform/device/notification_service.h"

#include <algorithm>
#include <utility>

namespace device {
namespace {

struct NotificationState {
    std::vector<NotificationChannelInfo> channels;
    std::vector<PostedNotification> posted;
    int nextId = 1;
    int cancelAll = 0;
    std::vector<int> cancelled;
};

NotificationState& NotificationS()
{
    static NotificationState state;
    return state;
}

} // namespace

void NotificationService::RegisterChannel(NotificationChannelInfo channel)
{
    auto& channels = NotificationS().channels;
    const auto same = [&](const NotificationChannelInfo& c) { return c.id == channel.id; };
    // A known id is replaced in place, so the channel keeps its position in the list.
    if (auto it = std::find_if(channels.begin(), channels.end(), same); it != channels.end()) {
        *it = std::move(channel);
    } else {
        channels.push_back(std::move(channel));
    }
}

const std::vector<NotificationChannelInfo>& NotificationService::Channels() { return NotificationS().channels; }

int NotificationService::Send(PostedNotification notification)
{
    // The ids run on after a cancel, so an old id can't come to mean a newer notification before a
    // reset.
    notification.id = NotificationS().nextId++;
    notification.postedAt = os::DateTime::Now();
    NotificationS().posted.push_back(std::move(notification));
    return NotificationS().posted.back().id;
}

NotificationStatus NotificationService::Status(int id)
{
    for (const auto& n : NotificationS().posted) {
        if (n.id == id) {
            // At exactly the fire time it is already delivered.
            return os::DateTime::Now() < n.fireTime ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
        }
    }
    return NotificationStatus::Unknown;
}

void NotificationService::Cancel(int id)
{
    auto& posted = NotificationS().posted;
    std::erase_if(posted, [id](const PostedNotification& n) { return n.id == id; });
    // Recorded even when no notification had the id.
    NotificationS().cancelled.push_back(id);
}

void NotificationService::CancelAll()
{
    // The ids dropped here aren't added to cancelled.
    NotificationS().posted.clear();
    ++NotificationS().cancelAll;
}

std::vector<PostedNotification> NotificationService::Posted() { return NotificationS().posted; }
int NotificationService::CancelAllCount() { return NotificationS().cancelAll; }
const std::vector<int>& NotificationService::CancelledIds() { return NotificationS().cancelled; }
void NotificationService::ResetForTesting() { NotificationS() = NotificationState{}; }

} // namespace device
