#pragma once
// The device's location service, headless. The player turns it on or off
// in the system settings (SetEnabledByUser); the app starts and stops it
// and reads its status and its last reading. A started service runs once
// it has a reading to give: a test or a script sets where the phone is
// (SetLocation), as a person walking with it would.
//
// Process-wide, like the device; main thread only. Tests call
// ResetForTesting() first.
#include <optional>

#include "platform/os/location.h"

namespace device {

enum class LocationStatus {
    Stopped,
    // Started, no reading yet.
    Initializing,
    Running,
    // Started while the player has the service off.
    Failed,
};

class LocationService {
public:
    // --- what the app calls ----------------------------------------------------
    static bool IsEnabledByUser();
    static void Start();
    static void Stop();
    static LocationStatus Status();
    // The last reading while running; none otherwise.
    static std::optional<os::LocationFix> LastData();

    // --- the phone (tests and scripts) -------------------------------------------
    static void SetEnabledByUser(bool enabled);
    // Where the phone is now; none: no reading.
    static void SetLocation(std::optional<os::LocationFix> fix);
    static void ResetForTesting();
};

const char* ToString(LocationStatus status);

} // namespace device
