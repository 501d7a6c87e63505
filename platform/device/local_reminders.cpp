/*
 * Records what the app asks for in one process-wide state: Schedule appends, duplicates included,
 * and CancelAll empties the list and counts the call, even when nothing was scheduled. Delays are
 * stored, never timed.
 */
#include "platform/device/local_reminders.h"

#include <utility>

namespace device {
namespace {

struct State {
    std::vector<LocalReminders::Reminder> scheduled;
    int cancelCount = 0;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

void LocalReminders::CancelAll()
{
    S().scheduled.clear();
    ++S().cancelCount;
}

void LocalReminders::Schedule(Reminder reminder) { S().scheduled.push_back(std::move(reminder)); }
const std::vector<LocalReminders::Reminder>& LocalReminders::Scheduled() { return S().scheduled; }
int LocalReminders::CancelCount() { return S().cancelCount; }
void LocalReminders::ResetForTesting() { S() = State{}; }

} // namespace device
