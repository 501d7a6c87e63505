// The loopback server's transport (see cloud_transport.h).
#include "platform/backend/cloud_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>

namespace backend {

// One open connection. The poller owns it while it is not `busy`; a worker
// owns it while it is (the lock guards the switch).
struct BoundedServer::Connection {
    int fd = -1;
    // Bytes read and not yet answered: the current request, perhaps the
    // start of the next one.
    std::string buffer;
    // When the current request is whole: its end in the buffer.
    size_t requestEnd = 0;
    // The header block's end and the body's length, once the headers are in.
    size_t headerEnd = 0;
    size_t bodyLength = 0;
    bool headersIn = false;
    // Bytes of the bound on held bytes this request took.
    size_t held = 0;
    int64_t waitingSince = 0; // opened, or its last answer written
    int64_t firstByte = 0;    // of the current request; 0 before one
    int64_t lastByte = 0;
    size_t served = 0;
    bool busy = false;
};

namespace {

// The worker's view of one whole request: read from memory, answered to the
// socket within the write deadline.
class HeldStream final : public httplib::Stream {
public:
    HeldStream(int fd, std::string_view request, int64_t deadlineMs)
        : m_Fd(fd)
        , m_Request(request)
        , m_Deadline(deadlineMs)
    {
    }
    bool is_readable() const override { return m_At < m_Request.size(); }
    bool is_writable() const override { return !m_Failed; }
    ssize_t read(char* ptr, size_t size) override
    {
        const size_t n = std::min(size, m_Request.size() - m_At);
        std::memcpy(ptr, m_Request.data() + m_At, n);
        m_At += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        size_t sent = 0;
        while (sent < size && !m_Failed) {
            const ssize_t n = ::send(m_Fd, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            const int64_t left = m_Deadline - Now();
            pollfd p{m_Fd, POLLOUT, 0};
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0 &&
                ::poll(&p, 1, static_cast<int>(left)) > 0) {
                continue;
            }
            m_Failed = true; // a client that does not take its answer in time
        }
        return m_Failed ? -1 : static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    socket_t socket() const override { return m_Fd; }
    bool Failed() const { return m_Failed; }

    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    void Address(bool local, std::string& ip, int& port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int got = local ? ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length)
                              : ::getpeername(m_Fd, reinterpret_cast<sockaddr*>(&address), &length);
        char text[64] = {};
        port = 0;
        ip.clear();
        if (got == 0 && address.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
            ip = text;
        }
    }

    int m_Fd;
    std::string_view m_Request;
    size_t m_At = 0;
    int64_t m_Deadline;
    bool m_Failed = false;
};

// Runs each accepted socket's entry at once on the accepting thread: it only
// hands the socket to the poller.
class HandOver final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// What the headers say of the body: its length (0 when none is given), or
// none when it is given in a form this transport does not take (chunked, a
// length that is no number).
std::optional<size_t> BodyLength(std::string_view headers)
{
    std::optional<size_t> length;
    size_t at = headers.find('\n'); // past the request line
    while (at != std::string_view::npos && at + 1 < headers.size()) {
        const size_t next = headers.find('\n', at + 1);
        const std::string_view line = headers.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        at = next;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameText(name, "Transfer-Encoding")) {
            return std::nullopt;
        }
        if (SameText(name, "Content-Length") && !length) {
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos) {
                return std::nullopt;
            }
            length = static_cast<size_t>(std::stoull(std::string(value)));
        }
    }
    return length.value_or(0);
}

} // namespace

BoundedServer::BoundedServer(Limits limits)
    : m_Limits(limits)
{
    if (m_Limits.workers == 0) {
        m_Limits.workers = std::max<size_t>(4, std::thread::hardware_concurrency());
    }
    new_task_queue = [] { return new HandOver(); };
}

BoundedServer::~BoundedServer() { StopTransport(); }

int64_t BoundedServer::NowMs() { return HeldStream::Now(); }

bool BoundedServer::StartTransport()
{
    if (m_Poller.joinable()) {
        return true;
    }
    m_Stopping = false;
    m_Epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_Wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_Epoll < 0 || m_Wake < 0) {
        return false;
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_Wake;
    ::epoll_ctl(m_Epoll, EPOLL_CTL_ADD, m_Wake, &wake);
    // cpp-httplib listens with a queue of five: a burst of connections
    // would wait for the kernel's retry. Listening again widens it.
    if (svr_sock_ != INVALID_SOCKET) {
        ::listen(svr_sock_, 1024);
    }
    m_Poller = std::thread([this] { Poll(); });
    for (size_t i = 0; i < m_Limits.workers; ++i) {
        m_Workers.emplace_back([this] { Work(); });
    }
    return true;
}

void BoundedServer::StopTransport()
{
    if (!m_Poller.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
        // A worker writing to a slow reader stops at once.
        for (auto& [fd, c] : m_Connections) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto wrote = ::write(m_Wake, &one, sizeof one);
    m_Ready.notify_all();
    m_Poller.join();
    for (auto& worker : m_Workers) {
        worker.join();
    }
    m_Workers.clear();
    std::lock_guard lock(m_Lock);
    for (auto& [fd, c] : m_Connections) {
        ::close(fd);
    }
    m_Connections.clear();
    m_Queue.clear();
    m_Held = 0;
    ::close(m_Epoll);
    ::close(m_Wake);
    m_Epoll = m_Wake = -1;
}

BoundedServer::Counts BoundedServer::Counted()
{
    std::lock_guard lock(m_Lock);
    Counts counts = m_Counts;
    counts.open = static_cast<int64_t>(m_Connections.size());
    return counts;
}

bool BoundedServer::process_and_close_socket(socket_t sock)
{
    const int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(m_Lock);
    ++m_Counts.accepted;
    // cpp-httplib answers a socket past FD_SETSIZE with an error of its own:
    // refused here like any connection past the bound.
    if (m_Stopping || m_Connections.size() >= m_Limits.maxConnections || sock >= FD_SETSIZE) {
        Refuse(sock, "503 Service Unavailable");
        return true;
    }
    auto c = std::make_unique<Connection>();
    c->fd = sock;
    c->waitingSince = NowMs();
    Connection& added = *c;
    m_Connections.emplace(sock, std::move(c));
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = sock;
    if (::epoll_ctl(m_Epoll, EPOLL_CTL_ADD, sock, &event) != 0) {
        Close(added.fd);
    }
    return true;
}

void BoundedServer::Refuse(int fd, const char* status)
{
    // A clear answer the client reads at once, then the socket closes.
    const std::string answer = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ++m_Counts.refused;
    const auto it = m_Connections.find(fd);
    if (it != m_Connections.end()) {
        Close(fd);
    } else {
        ::close(fd);
    }
}

void BoundedServer::Close(int fd)
{
    const auto it = m_Connections.find(fd);
    if (it == m_Connections.end()) {
        return;
    }
    m_Held -= it->second->held;
    m_Connections.erase(it);
    ::epoll_ctl(m_Epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
}

void BoundedServer::Arm(const Connection& c)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = c.fd;
    ::epoll_ctl(m_Epoll, EPOLL_CTL_MOD, c.fd, &event);
}

bool BoundedServer::ReadAvailable(Connection& c)
{
    // Never more than the largest request could need, whatever is sent.
    const size_t cap = m_Limits.maxHeaderBytes + m_Limits.maxBodyBytes + 1;
    char chunk[64 * 1024];
    while (c.buffer.size() < cap) {
        const ssize_t n = ::recv(c.fd, chunk, std::min(sizeof chunk, cap - c.buffer.size()), 0);
        if (n > 0) {
            c.buffer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void BoundedServer::Assess(Connection& c, int64_t now)
{
    if (c.buffer.empty()) {
        Arm(c);
        return;
    }
    if (c.firstByte == 0) {
        c.firstByte = now;
    }
    if (!c.headersIn) {
        // The header block ends at an empty line ("\r\n\r\n", or "\n\r\n"
        // after a bare line feed, as cpp-httplib reads it).
        const size_t end = c.buffer.find("\n\r\n");
        if (end == std::string::npos) {
            if (c.buffer.size() > m_Limits.maxHeaderBytes) {
                Refuse(c.fd, "431 Request Header Fields Too Large");
                return;
            }
            Arm(c);
            return;
        }
        c.headerEnd = end + 3;
        if (c.headerEnd > m_Limits.maxHeaderBytes) {
            Refuse(c.fd, "431 Request Header Fields Too Large");
            return;
        }
        const auto length = BodyLength(std::string_view(c.buffer).substr(0, c.headerEnd));
        if (!length) {
            Refuse(c.fd, "411 Length Required");
            return;
        }
        if (*length > m_Limits.maxBodyBytes) {
            Refuse(c.fd, "413 Payload Too Large");
            return;
        }
        // The bytes this request will hold count against the bound for all.
        const size_t need = c.headerEnd + *length;
        if (m_Held + need > m_Limits.maxHeldBytes) {
            Refuse(c.fd, "503 Service Unavailable");
            return;
        }
        m_Held += need;
        c.held = need;
        c.bodyLength = *length;
        c.headersIn = true;
    }
    if (c.buffer.size() < c.headerEnd + c.bodyLength) {
        Arm(c);
        return;
    }
    if (m_Queue.size() >= m_Limits.maxQueued) {
        Refuse(c.fd, "503 Service Unavailable");
        return;
    }
    c.requestEnd = c.headerEnd + c.bodyLength;
    c.busy = true;
    m_Queue.push_back(c.fd);
    m_Ready.notify_one();
}

void BoundedServer::CheckDeadlines(int64_t now)
{
    std::vector<std::pair<int, bool>> late; // fd, idle (else timed out)
    for (const auto& [fd, c] : m_Connections) {
        if (c->busy) {
            continue;
        }
        if (c->firstByte == 0) {
            if (now - c->waitingSince > m_Limits.idleMs) {
                late.emplace_back(fd, true);
            }
            continue;
        }
        const bool headerLate = !c->headersIn && now - c->firstByte > m_Limits.headerMs;
        const bool bodyLate = c->headersIn && now - c->lastByte > m_Limits.bodyGapMs;
        if (headerLate || bodyLate || now - c->firstByte > m_Limits.requestMs) {
            late.emplace_back(fd, false);
        }
    }
    for (const auto& [fd, idle] : late) {
        ++(idle ? m_Counts.idleClosed : m_Counts.timedOut);
        Close(fd);
    }
}

void BoundedServer::Poll()
{
    epoll_event events[128];
    int64_t lastCheck = NowMs();
    while (!m_Stopping) {
        const int n = ::epoll_wait(m_Epoll, events, 128, 100);
        const int64_t now = NowMs();
        std::lock_guard lock(m_Lock);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            const auto it = m_Connections.find(fd);
            if (fd == m_Wake || it == m_Connections.end() || it->second->busy) {
                continue;
            }
            Connection& c = *it->second;
            const size_t before = c.buffer.size();
            const bool open = ReadAvailable(c);
            if (c.buffer.size() > before) {
                c.lastByte = now;
            }
            if (!open) {
                Close(fd);
                continue;
            }
            Assess(c, now);
        }
        if (now - lastCheck >= 100) {
            CheckDeadlines(now);
            lastCheck = now;
        }
    }
}

void BoundedServer::Work()
{
    while (true) {
        int fd = -1;
        Connection* c = nullptr;
        {
            std::unique_lock lock(m_Lock);
            m_Ready.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Stopping) {
                return;
            }
            fd = m_Queue.front();
            m_Queue.pop_front();
            const auto it = m_Connections.find(fd);
            if (it == m_Connections.end()) {
                continue;
            }
            c = it->second.get();
        }
        // The connection is this worker's now (busy): no lock while it answers.
        const bool last = c->served + 1 >= m_Limits.requestsPerConnection;
        HeldStream stream(fd, std::string_view(c->buffer).substr(0, c->requestEnd), NowMs() + m_Limits.writeMs);
        bool closed = false;
        const bool answered = process_request(stream, last, closed, nullptr);
        std::lock_guard lock(m_Lock);
        ++m_Counts.served;
        if (m_Stopping || !answered || closed || last || stream.Failed()) {
            Close(fd);
            continue;
        }
        // Ready for the next request, which may be here already.
        c->buffer.erase(0, c->requestEnd);
        m_Held -= c->held;
        c->held = 0;
        c->requestEnd = c->headerEnd = c->bodyLength = 0;
        c->headersIn = false;
        c->busy = false;
        ++c->served;
        const int64_t now = NowMs();
        c->waitingSince = now;
        c->firstByte = 0;
        c->lastByte = now;
        Assess(*c, now);
    }
}

} // namespace backend
