#include "platform/device/notification_service.h"

#include <algorithm>
#include <utility>

namespace device {
namespace {

struct State {
    std::vector<NotificationChannelInfo> channels;
    std::vector<PostedNotification> posted;
    int nextId = 1;
    int cancelAll = 0;
    std::vector<int> cancelled;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

void NotificationService::RegisterChannel(NotificationChannelInfo channel)
{
    auto& channels = S().channels;
    const auto same = [&](const NotificationChannelInfo& c) { return c.id == channel.id; };
    if (auto it = std::find_if(channels.begin(), channels.end(), same); it != channels.end()) {
        *it = std::move(channel);
    } else {
        channels.push_back(std::move(channel));
    }
}

const std::vector<NotificationChannelInfo>& NotificationService::Channels() { return S().channels; }

int NotificationService::Send(PostedNotification notification)
{
    notification.id = S().nextId++;
    notification.postedAt = os::DateTime::Now();
    S().posted.push_back(std::move(notification));
    return S().posted.back().id;
}

NotificationStatus NotificationService::Status(int id)
{
    for (const auto& n : S().posted) {
        if (n.id == id) {
            return os::DateTime::Now() < n.fireTime ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
        }
    }
    return NotificationStatus::Unknown;
}

void NotificationService::Cancel(int id)
{
    auto& posted = S().posted;
    std::erase_if(posted, [id](const PostedNotification& n) { return n.id == id; });
    S().cancelled.push_back(id);
}

void NotificationService::CancelAll()
{
    S().posted.clear();
    ++S().cancelAll;
}

std::vector<PostedNotification> NotificationService::Posted() { return S().posted; }
int NotificationService::CancelAllCount() { return S().cancelAll; }
const std::vector<int>& NotificationService::CancelledIds() { return S().cancelled; }
void NotificationService::ResetForTesting() { S() = State{}; }

} // namespace device
