#pragma once
// HTTP GET over libcurl, for content downloads.
//
// Only https addresses are fetched, and plain http only from a loopback
// host (127.0.0.1, localhost, [::1]): content servers are remote, and the
// tests serve from loopback. Every request has a connect time-out and a
// total time-out, so a stalled server ends in an error instead of a hang.
// A body goes to memory or, through a temporary file, to a file: the final
// name appears only once the whole body arrived (a failed or cut transfer
// leaves nothing there). GetToMemory and GetToFile block; a Transfer is the
// same request stepped by its owner (each frame), never waiting inside a
// step. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::http {

struct GetOptions {
    int timeoutSeconds = 0; // total; 0 takes kDefaultTimeoutSeconds
    int connectTimeoutSeconds = 10;
    int redirectLimit = 0; // 0 follows none
    // Called as bytes arrive: (received, expected or 0 when unknown).
    std::function<void(int64_t, int64_t)> progress;
};

inline constexpr int kDefaultTimeoutSeconds = 60;

struct GetResult {
    bool ok = false;
    long status = 0;           // the HTTP status, 0 when none came
    std::string error;         // names the address and what went wrong
    std::vector<uint8_t> body; // GetToMemory only
    int64_t received = 0;
};

bool IsAllowedRemoteUrl(std::string_view url);
bool IsLoopbackHttpUrl(std::string_view url);

GetResult GetToMemory(const std::string& url, const GetOptions& options);
// Downloads into `path` + ".part" and renames it to `path` when complete; a
// failure removes the temporary file and leaves `path` as it was.
GetResult GetToFile(const std::string& url, const std::string& path, const GetOptions& options);

// One request in flight, advanced by Poll. It owns its libcurl handles and
// its temporary file; destroying it mid-transfer cancels the request and
// removes the temporary file.
class Transfer {
public:
    // Starts a GET into memory, or into `path` (through `path` + ".part").
    // A refused address or a file that cannot be written gives a transfer
    // that is already done with its error.
    static std::unique_ptr<Transfer> StartToMemory(const std::string& url, const GetOptions& options);
    static std::unique_ptr<Transfer> StartToFile(const std::string& url, const std::string& path,
                                                 const GetOptions& options);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Moves the request on: waits at most `waitMs` for the network (0: not
    // at all) and answers true once the transfer is done.
    bool Poll(int waitMs = 0);
    bool Done() const { return m_done; }
    int64_t Received() const;
    int64_t Expected() const; // 0 while unknown
    // The outcome, once done.
    const GetResult& Result() const { return m_result; }
    GetResult TakeResult() { return std::move(m_result); }

    struct Impl;

private:
    Transfer() = default;
    void Finish(int code);
    std::unique_ptr<Impl> m_impl;
    bool m_done = false;
    GetResult m_result;
};

// Requests made since the process started or the last reset (tests).
int64_t RequestCount();
void ResetRequestCount();

} // namespace engine::http
