#include "platform/device/location_service.h"

namespace device {
namespace {

struct State {
    bool enabled = true;
    bool started = false;
    std::optional<os::LocationFix> fix;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

bool LocationService::IsEnabledByUser() { return S().enabled; }
void LocationService::Start() { S().started = true; }
void LocationService::Stop() { S().started = false; }

LocationStatus LocationService::Status()
{
    const State& s = S();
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
    return Status() == LocationStatus::Running ? S().fix : std::nullopt;
}

void LocationService::SetEnabledByUser(bool enabled) { S().enabled = enabled; }
void LocationService::SetLocation(std::optional<os::LocationFix> fix) { S().fix = fix; }
void LocationService::ResetForTesting() { S() = State{}; }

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
