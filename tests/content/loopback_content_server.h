/*
 * Runs an HTTP server on its own thread from construction to destruction. One GET handler takes
 * every path: it counts the request and looks up the mode for that name under the mutex, then lets
 * go of the lock and answers. Tests change modes and read counts from their own thread through the
 * same mutex, while the chunk delay and the stop flag are atomics. A new mode or delay applies to
 * requests that arrive after it is set.
 */
#pragma once
// A content server on loopback for the download tests: serves the files of a
// folder (the packed bundles and their catalogue) and, on request, fails,
// stalls or cuts its answers. Counts the requests per path.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

class LoopbackContentServer {
public:
    enum class Mode {
        Serve,
        Fail,
        Stall,
        Truncate
    };

    explicit LoopbackContentServer(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
        // The name is all that follows the first slash, so modes and counts are keyed without a
        // leading slash.
        m_server.Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string name = request.matches[1];
            Mode mode = Mode::Serve;
            {
                // Held only for the count and the lookup. Kept through a stall, it would block
                // SetMode and the counters for seconds. Counting comes first, so failed, stalled
                // and unknown names count too.
                std::lock_guard lock(m_mutex);
                ++m_requests[name];
                if (auto it = m_modes.find(name); it != m_modes.end()) {
                    mode = it->second;
                }
            }
            if (mode == Mode::Fail) {
                response.status = 500;
                return;
            }
            if (mode == Mode::Stall) {
                // Waits up to 100 × 50 ms = 5 s, looking at the stop flag each time so that
                // shutdown is not held up.
                for (int i = 0; i < 100 && !m_stopping; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                response.status = 503;
                return;
            }
            std::ifstream in(m_folder / name, std::ios::binary);
            if (name.find("..") != std::string::npos || !in) {
                response.status = 404;
                return;
            }
            std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (mode == Mode::Truncate) {
                // Announces the whole length and sends half, then hangs up.
                const size_t whole = body.size();
                body.resize(whole / 2);
                // The provider runs after the handler has returned, so it holds its own copy of
                // the body. For a 1000-byte file it sends 500 bytes at offset 0; at offset 500 it
                // returns false, which ends the connection short of the announced length.
                response.set_content_provider(whole, "application/octet-stream",
                                              [body](size_t offset, size_t, httplib::DataSink& sink) {
                                                  if (offset < body.size()) {
                                                      sink.write(body.data() + offset, body.size() - offset);
                                                      return true;
                                                  }
                                                  return false;
                                              });
                return;
            }
            const auto delay = m_chunkDelay.load();
            if (delay.count() > 0) {
                // Small pieces with a pause each, so a download spans frames.
                response.set_content_provider(body.size(), "application/octet-stream",
                                              [this, body, delay](size_t offset, size_t, httplib::DataSink& sink) {
                                                  // Returning false abandons the transfer, so a slow
                                                  // download cannot delay the destructor.
                                                  if (m_stopping) {
                                                      return false;
                                                  }
                                                  std::this_thread::sleep_for(delay);
                                                  // The last piece is cut to what is left: 1300 bytes
                                                  // go out as 512, 512 and 276.
                                                  sink.write(body.data() + offset,
                                                             std::min<size_t>(512, body.size() - offset));
                                                  return true;
                                              });
                return;
            }
            response.set_content(body, "application/octet-stream");
        });
        // The system picks a free port, so test runs side by side do not collide. Binding comes
        // before the thread starts, so the port is known when the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Returns only once the server is listening, so a test's first request finds it.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackContentServer()
    {
        // The flag goes first to release stalled and paced answers, then stop ends the listening
        // call, and the join must finish before the members the handler uses are destroyed.
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void SetMode(const std::string& name, Mode mode)
    {
        std::lock_guard lock(m_mutex);
        m_modes[name] = mode;
    }
    // A pause before each 512-byte piece of a served file (0: all at once).
    void SetChunkDelay(std::chrono::milliseconds delay) { m_chunkDelay = delay; }
    int Requests(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        // A name never requested gives 0. The lookup adds a zero entry for it, which leaves the
        // total unchanged.
        return m_requests[name];
    }
    int TotalRequests()
    {
        std::lock_guard lock(m_mutex);
        int total = 0;
        for (const auto& [name, n] : m_requests) {
            total += n;
        }
        return total;
    }

private:
    std::filesystem::path m_folder;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<std::chrono::milliseconds> m_chunkDelay{std::chrono::milliseconds(0)};
    std::mutex m_mutex;
    // A name without an entry is served normally; a mode that was set stays until it is replaced.
    std::map<std::string, Mode> m_modes;
    std::map<std::string, int> m_requests;
};
