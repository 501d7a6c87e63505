#pragma once
// A fix of the device's location service, in degrees, as the service gives
// it (single precision).

namespace os {

struct LocationFix {
    // Degrees north.
    float latitude = 0;
    // Degrees east.
    float longitude = 0;
};

} // namespace os
