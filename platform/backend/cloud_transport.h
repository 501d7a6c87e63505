#pragma once
// The loopback server's transport: cpp-httplib's request parsing, routing
// and answers, with the connections held by a transport of our own that no
// slow or idle client can stall.
//
// cpp-httplib (Debian's 0.11) gives a worker thread to a connection for its
// whole life: an idle socket holds one for the keep-alive wait, and a slow
// one for as long as it sends a byte within each read timeout (there is no
// deadline for a whole request); its queue has no bound and its backlog is
// five. What it does offer: a task queue of our own (`new_task_queue`), the
// accepted socket (the connection's virtual entry point) and the processing
// of one request over any `httplib::Stream` (`process_request`). So:
// - every accepted socket joins one poller thread (epoll), which reads what
//   arrives without blocking and holds it; an idle or slow connection costs
//   a buffer, never a worker;
// - a request goes to a worker only once it is wholly read (its headers and
//   its Content-Length of body), and the worker answers it from memory:
//   a worker never waits on a client, except for the answer's write, which
//   has a deadline of its own;
// - deadlines: the first byte of a request within `idle` of the connection
//   opening or its last answer; the headers within `header` of the first
//   byte; no gap longer than `bodyGap` within the body; the whole request
//   within `request`; the answer written within `write`;
// - bounds: connections open at once, requests queued for a worker, bytes
//   held for unfinished requests, header bytes, body bytes, requests on one
//   connection; what would pass one is refused at once with 503 (or 413/431
//   for a request too large) and the connection closed.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/backend/transport_bounds.h"

namespace backend {

class BoundedServer final : public httplib::Server {
public:
    using Limits = TransportLimits;
    using Counts = TransportCounts;

    explicit BoundedServer(Limits limits);
    ~BoundedServer() override;
    BoundedServer(const BoundedServer&) = delete;
    BoundedServer& operator=(const BoundedServer&) = delete;

    // After binding, before listening: the poller and workers start and the
    // listening queue widens.
    bool StartTransport();
    // After the listening thread ended: every connection closes and the
    // threads end.
    void StopTransport();
    Counts Counted();
    const Limits& Bounds() const { return m_Limits; }

private:
    struct Connection;
    bool process_and_close_socket(socket_t sock) override;

    void Poll();
    void Work();
    // Reads what the socket has; false when the peer closed or failed.
    bool ReadAvailable(Connection& c);
    // With the lock held: hands a whole request to the workers, refuses one
    // past the bounds, or waits for more (re-arming the socket).
    void Assess(Connection& c, int64_t now);
    void Arm(const Connection& c);
    // With the lock held.
    void Close(int fd);
    void Refuse(int fd, const char* status);
    void CheckDeadlines(int64_t now);
    static int64_t NowMs();

    Limits m_Limits;
    std::mutex m_Lock;
    std::condition_variable m_Ready;
    std::map<int, std::unique_ptr<Connection>> m_Connections;
    std::deque<int> m_Queue;
    size_t m_Held = 0;
    int m_Epoll = -1;
    int m_Wake = -1;
    std::atomic<bool> m_Stopping = false;
    std::thread m_Poller;
    std::vector<std::thread> m_Workers;
    Counts m_Counts;
};

} // namespace backend
