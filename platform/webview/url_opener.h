#pragma once
// The platform's URL opener: hands an address to the system browser.
// Headless it only records the addresses. Like the web view it opens only
// http and https addresses (WebView::IsOpenableAddress); anything else
// (javascript:, file:, intent:, a custom scheme) is refused with a warning
// and recorded as refused, so no text shown by the app can make it open a
// local file or another app.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    // Opens `url` when it is an http or https address; answers whether it did.
    static bool Open(const std::string& url);

    // What a device build installs to reach the system browser; headless
    // there is none and the address is only recorded.
    using Handler = std::function<void(const std::string& url)>;
    static void SetHandler(Handler handler);

    static const std::vector<std::string>& OpenedHistory();
    static const std::vector<std::string>& RefusedHistory();
    static void ClearHistory();
};

} // namespace engine
