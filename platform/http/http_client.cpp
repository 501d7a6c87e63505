/*
 * Runs one GET as a single libcurl easy handle inside its own multi handle, so the same request
 * can be stepped or run to its end. Starting a transfer checks the address, chooses memory or a
 * temporary file as the sink, and sets up the handles. Each Poll then lets libcurl push bytes
 * through OnBody into the sink, until a completion message leads to Finish, which judges the
 * outcome and moves the body or file to its final place. The blocking calls are loops over Poll.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine::http {

namespace {

// Raised after the address is accepted and the output file is open, so a transfer refused before
// that is not counted.
int64_t g_requests = 0;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes: either memory or file is set for a running transfer, and OnBody tests
// memory first.
struct Sink {
    std::vector<uint8_t>* memory = nullptr;
    std::FILE* file = nullptr;
    bool writeFailed = false;
    int64_t received = 0;
    const GetOptions* options = nullptr;
};

// libcurl takes any return value other than the byte count it passed as a write error, so the 0
// after a short fwrite ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->memory != nullptr) {
        sink->memory->insert(sink->memory->end(), data, data + n);
    } else if (std::fwrite(data, 1, n, sink->file) != n) {
        sink->writeFailed = true;
        return 0;
    }
    sink->received += static_cast<int64_t>(n);
    return n;
}

std::string_view Scheme(std::string_view url, std::string_view& rest)
{
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos) {
        return {};
    }
    rest = url.substr(colon + 3);
    return url.substr(0, colon);
}

} // namespace

bool IsLoopbackHttpUrl(std::string_view url)
{
    std::string_view rest;
    if (Scheme(url, rest) != "http") {
        return false;
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    for (std::string_view loopback : {"127.0.0.1", "localhost", "[::1]"}) {
        // The name must be the whole host or be followed by a port: "localhost:8080" passes,
        // "localhost.example" does not.
        if (host == loopback ||
            (host.substr(0, loopback.size()) == loopback && host.size() > loopback.size() &&
             host[loopback.size()] == ':')) {
            return true;
        }
    }
    return false;
}

bool IsAllowedRemoteUrl(std::string_view url)
{
    std::string_view rest;
    const std::string_view scheme = Scheme(url, rest);
    if (rest.find('@') != std::string_view::npos && rest.find('@') < rest.find('/')) {
        return false; // no user part: "http://127.0.0.1@elsewhere" would not be loopback
    }
    return (scheme == "https" && !rest.empty()) || IsLoopbackHttpUrl(url);
}

struct Transfer::Impl {
    std::string url;
    GetOptions options;
    Sink sink;
    std::vector<uint8_t> memory;
    std::string path;      // the final name, for a file transfer
    std::string temporary; // path + ".part"
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    int64_t expected = 0;

    // The easy handle leaves the multi handle before either is freed, and both go before the
    // members they point into. A temporary name still set here means the download never reached
    // its final name, so the file is closed and removed.
    ~Impl()
    {
        if (easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        CloseFile();
        if (!temporary.empty()) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
        }
    }
    // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write. A
    // second call finds no file and returns true.
    bool CloseFile()
    {
        if (sink.file == nullptr) {
            return true;
        }
        const bool closed = std::fclose(sink.file) == 0;
        sink.file = nullptr;
        return closed;
    }
};

namespace {

int OnTransferProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* impl = static_cast<Transfer::Impl*>(user);
    impl->expected = static_cast<int64_t>(total);
    if (impl->options.progress) {
        impl->options.progress(static_cast<int64_t>(now), static_cast<int64_t>(total));
    }
    // Any other value would make libcurl abort the transfer.
    return 0;
}

} // namespace

std::unique_ptr<Transfer> Transfer::StartToMemory(const std::string& url, const GetOptions& options)
{
    // The empty path is what selects memory, both here and later in Finish.
    return StartToFile(url, std::string(), options);
}

std::unique_ptr<Transfer> Transfer::StartToFile(const std::string& url, const std::string& path,
                                                const GetOptions& options)
{
    std::unique_ptr<Transfer> t(new Transfer());
    // Impl lives on the heap, so the pointers handed to libcurl below stay valid when the
    // Transfer's owner changes.
    t->m_impl = std::make_unique<Impl>();
    Impl& impl = *t->m_impl;
    impl.url = url;
    impl.options = options;
    impl.sink.options = &impl.options;
    if (!IsAllowedRemoteUrl(url)) {
        t->m_done = true;
        t->m_result.error = "refused '" + url + "': content comes over https (plain http only from loopback)";
        return t;
    }
    if (path.empty()) {
        impl.sink.memory = &impl.memory;
    } else {
        impl.path = path;
        impl.temporary = path + ".part";
        impl.sink.file = std::fopen(impl.temporary.c_str(), "wb");
        if (impl.sink.file == nullptr) {
            // Nothing was opened, so the destructor must not remove a file of that name.
            impl.temporary.clear();
            t->m_done = true;
            t->m_result.error = "GET '" + url + "': cannot write '" + path + ".part'";
            return t;
        }
    }
    GlobalInit();
    ++g_requests;
    impl.multi = curl_multi_init();
    impl.easy = curl_easy_init();
    if (impl.multi == nullptr || impl.easy == nullptr) {
        t->m_done = true;
        t->m_result.error = "GET '" + url + "': libcurl could not start a request";
        return t;
    }
    CURL* curl = impl.easy;
    curl_easy_setopt(curl, CURLOPT_URL, impl.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, impl.errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &impl.sink);
    // libcurl leaves progress reports off by default; 0 turns them on, and Expected depends on
    // them.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &impl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                     static_cast<long>(options.timeoutSeconds > 0 ? options.timeoutSeconds : kDefaultTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
    // With a limit of 0 a 302 is the final answer, which Finish reports as an error because it is
    // outside 200 to 299.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.redirectLimit > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.redirectLimit));
    // A redirect keeps to the same rule: https, or plain http on loopback.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, IsLoopbackHttpUrl(url) ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsLoopbackHttpUrl(url) ? "http,https" : "https");
    // This only queues the request; the first Poll starts it moving.
    curl_multi_add_handle(impl.multi, curl);
    return t;
}

Transfer::~Transfer() = default;

int64_t Transfer::Received() const { return m_impl->sink.received; }
int64_t Transfer::Expected() const { return m_impl->expected; }

bool Transfer::Poll(int waitMs)
{
    if (m_done) {
        return true;
    }
    Impl& impl = *m_impl;
    int running = 0;
    if (waitMs > 0) {
        // Returns early when there is network activity, so waitMs is an upper bound.
        curl_multi_poll(impl.multi, nullptr, 0, waitMs, nullptr);
    }
    curl_multi_perform(impl.multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == impl.easy) {
            Finish(static_cast<int>(message->data.result));
            return true;
        }
    }
    return false;
}

// Runs once per transfer, since Poll returns early after m_done is set.
void Transfer::Finish(int resultCode)
{
    Impl& impl = *m_impl;
    const auto code = static_cast<CURLcode>(resultCode);
    m_done = true;
    GetResult& result = m_result;
    curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &result.status);
    result.received = impl.sink.received;
    const std::string& url = impl.url;
    if (code != CURLE_OK) {
        // libcurl's own text has the detail; when it left none, the generic text for the code is
        // used.
        result.error = "GET '" + url +
            "' failed: " + (impl.errorText[0] != 0 ? impl.errorText : curl_easy_strerror(code));
    } else if (impl.sink.writeFailed) {
        result.error = "GET '" + url + "': the body could not be stored";
    } else if (result.status < 200 || result.status >= 300) {
        // libcurl reports a 404 as a successful transfer, and its page has already gone into the
        // sink, so the status decides whether the body is kept.
        result.error = "GET '" + url + "' answered HTTP " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    if (impl.path.empty()) {
        if (result.ok) {
            result.body = std::move(impl.memory);
        }
        return;
    }
    // Closed before the rename, so that a failed last write is noticed while the final name is
    // still untouched.
    const bool closed = impl.CloseFile();
    if (result.ok && closed) {
        std::error_code ec;
        std::filesystem::rename(impl.temporary, impl.path, ec);
        if (!ec) {
            // The file now has its final name; clearing this keeps the destructor from removing
            // anything.
            impl.temporary.clear();
            return;
        }
        result.ok = false;
        result.error = "GET '" + url + "': cannot move the download to '" + impl.path + "'";
    } else if (result.ok) {
        result.ok = false;
        result.error = "GET '" + url + "': the download could not be written";
    }
    std::error_code ec;
    std::filesystem::remove(impl.temporary, ec);
    impl.temporary.clear();
}

namespace {

GetResult RunToEnd(std::unique_ptr<Transfer> transfer)
{
    // Each step waits up to 100 ms, which keeps the loop from spinning. A transfer refused at the
    // start is already done, so the loop ends at once.
    while (!transfer->Poll(100)) {}
    return transfer->TakeResult();
}

} // namespace

GetResult GetToMemory(const std::string& url, const GetOptions& options)
{
    return RunToEnd(Transfer::StartToMemory(url, options));
}

GetResult GetToFile(const std::string& url, const std::string& path, const GetOptions& options)
{
    GetResult result = RunToEnd(Transfer::StartToFile(url, path, options));
    return result;
}

int64_t RequestCount() { return g_requests; }
void ResetRequestCount() { g_requests = 0; }

} // namespace engine::http
