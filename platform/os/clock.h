#pragma once
// The device's monotonic clock, for interactive runs that pace frames by the
// wall clock. Headless runs and tests use the engine's injected frame time.
namespace os {

class SteadyClock {
public:
    // Seconds since the process started (in practice, since this library was
    // loaded), from a clock that never jumps back. Thread-safe.
    static double NowSeconds();
};

} // namespace os
