#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine::http {

namespace {

int64_t g_requests = 0;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::vector<uint8_t>* memory = nullptr;
    std::FILE* file = nullptr;
    bool writeFailed = false;
    int64_t received = 0;
    const GetOptions* options = nullptr;
};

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

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(user);
    if (sink->options->progress) {
        sink->options->progress(static_cast<int64_t>(now), static_cast<int64_t>(total));
    }
    return 0;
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

GetResult Run(const std::string& url, const GetOptions& options, Sink& sink)
{
    GetResult result;
    if (!IsAllowedRemoteUrl(url)) {
        result.error = "refused '" + url + "': content comes over https (plain http only from loopback)";
        return result;
    }
    GlobalInit();
    ++g_requests;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "GET '" + url + "': libcurl could not start a request";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    sink.options = &options;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                     static_cast<long>(options.timeoutSeconds > 0 ? options.timeoutSeconds : kDefaultTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.redirectLimit > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.redirectLimit));
    // A redirect keeps to the same rule: https, or plain http on loopback.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, IsLoopbackHttpUrl(url) ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsLoopbackHttpUrl(url) ? "http,https" : "https");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    result.received = sink.received;
    if (code != CURLE_OK) {
        result.error = "GET '" + url + "' failed: " + (errorText[0] != 0 ? errorText : curl_easy_strerror(code));
    } else if (sink.writeFailed) {
        result.error = "GET '" + url + "': the body could not be stored";
    } else if (result.status < 200 || result.status >= 300) {
        result.error = "GET '" + url + "' answered HTTP " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    return result;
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

GetResult GetToMemory(const std::string& url, const GetOptions& options)
{
    GetResult body;
    Sink sink;
    sink.memory = &body.body;
    GetResult result = Run(url, options, sink);
    if (result.ok) {
        result.body = std::move(body.body);
    }
    return result;
}

GetResult GetToFile(const std::string& url, const std::string& path, const GetOptions& options)
{
    const std::string temporary = path + ".part";
    Sink sink;
    sink.file = std::fopen(temporary.c_str(), "wb");
    if (sink.file == nullptr) {
        GetResult result;
        result.error = "GET '" + url + "': cannot write '" + temporary + "'";
        return result;
    }
    GetResult result = Run(url, options, sink);
    const bool closed = std::fclose(sink.file) == 0;
    std::error_code ec;
    if (result.ok && closed) {
        std::filesystem::rename(temporary, path, ec);
        if (!ec) {
            return result;
        }
        result.ok = false;
        result.error = "GET '" + url + "': cannot move the download to '" + path + "'";
    } else if (result.ok) {
        result.ok = false;
        result.error = "GET '" + url + "': the download could not be written";
    }
    std::filesystem::remove(temporary, ec);
    return result;
}

int64_t RequestCount() { return g_requests; }
void ResetRequestCount() { g_requests = 0; }

} // namespace engine::http
