/*
 * Derives the status from three stored facts, whether the service is enabled, started and has a
 * reading, each time it is asked. The setters only change a fact, so they can be called in any
 * order.
 */
#include "platform/device/location_service.h"

namespace device {
namespace {

struct LocationState {
    bool enabled = true;
    bool started = false;
    std::optional<os::LocationFix> fix;
};

LocationState& LocationS()
{
    static LocationState state;
    return state;
}

} // namespace

bool LocationService::IsEnabledByUser() { return LocationS().enabled; }
void LocationService::Start() { LocationS().started = true; }
void LocationService::Stop() { LocationS().started = false; }

LocationStatus LocationService::Status()
{
    const LocationState& s = LocationS();
    // Not started wins over everything else, so a service switched off by the player reads as
    // failed only after Start.
    if (!s.started) {
        return LocationStatus::Stopped;
    }
    if (!s.enabled) {
        return LocationStatus::Failed;
    }
    return s.fix ? LocationStatus::Running : LocationStatus::Initializing;
}

std::optional<os::LocationFix> LocationService::LastData()
{
    // The fix survives Stop: LastData answers none then, and the same fix again after the next
    // Start if the service is enabled.
    return Status() == LocationStatus::Running ? LocationS().fix : std::nullopt;
}

void LocationService::SetEnabledByUser(bool enabled) { LocationS().enabled = enabled; }
void LocationService::SetLocation(std::optional<os::LocationFix> fix) { LocationS().fix = fix; }
void LocationService::ResetForTesting() { LocationS() = LocationState{}; }

const char* ToString(LocationStatus status)
{
    switch (status) {
    case LocationStatus::Stopped: return "stopped";
    case LocationStatus::Initializing: return "initialising";
    case LocationStatus::Running: return "running";
    case LocationStatus::Failed: return "failed";
    }
    return "?";
}

} // namespace device
