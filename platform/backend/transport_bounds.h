#pragma once
// The bounds of the loopback server's transport and what it counts (see
// cloud_transport.h).
#include <cstddef>
#include <cstdint>

namespace backend {

struct TransportLimits {
    size_t maxConnections = 768;
    // 0: one per hardware thread, at least 4.
    size_t workers = 0;
    size_t maxQueued = 256;
    size_t maxHeaderBytes = 16 * 1024;
    // 0: the server's own request bound.
    size_t maxBodyBytes = 0;
    size_t maxHeldBytes = size_t(256) << 20;
    size_t requestsPerConnection = 100;
    int64_t idleMs = 5000;
    int64_t headerMs = 5000;
    int64_t bodyGapMs = 5000;
    int64_t requestMs = 10000;
    int64_t writeMs = 10000;
};

// What the transport did (tests and the load bench count these).
struct TransportCounts {
    int64_t accepted = 0;
    // Refused at once: too many connections, a full queue, too many bytes
    // held, a request too large or in a form not taken.
    int64_t refused = 0;
    // Closed at a deadline before the request was whole.
    int64_t timedOut = 0;
    // Closed after waiting idle for a request.
    int64_t idleClosed = 0;
    int64_t served = 0;
    int64_t open = 0;
};

} // namespace backend
