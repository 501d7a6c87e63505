#pragma once
// The device's local notifications, headless: what the app schedules and
// cancels is recorded, nothing is delivered. Process-wide; main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace device {

class LocalReminders {
public:
    struct Reminder {
        int64_t delaySeconds = 0;
        std::string title;
        std::string body;
        bool operator==(const Reminder&) const = default;
    };

    static void CancelAll();
    static void Schedule(Reminder reminder);
    // The reminders scheduled now, in the order they were scheduled.
    static const std::vector<Reminder>& Scheduled();
    // How often everything was cancelled.
    static int CancelCount();
    static void ResetForTesting();
};

} // namespace device
