#include "platform/webview/web_view.h"

#include <cctype>

#include "platform/engine/log.h"

namespace engine {
namespace {

std::vector<std::string>& Shown()
{
    static std::vector<std::string> list;
    return list;
}
std::vector<std::string>& Refused()
{
    static std::vector<std::string> list;
    return list;
}

} // namespace

bool WebView::IsOpenableAddress(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string scheme;
    for (const char c : url.substr(0, colon)) {
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // "http:" without an authority is not a web address either.
    return (scheme == "http" || scheme == "https") && url.substr(colon + 1).starts_with("//") && url.size() > colon + 3;
}

Task<void> WebView::open(std::string url, std::function<void()> closeAction, std::string html, float afterSec,
                         float limitSec)
{
    auto ready = [this] { return m_nativeReady; };
    co_await WaitUntil(ready);
    if (html.empty() && !IsOpenableAddress(url)) {
        Log::Warning("WebView: refused to open '" + url + "' (only http and https addresses are opened)");
        Refused().push_back(url);
        co_return;
    }
    m_shown = html.empty() ? url : std::string("inline:") + html.substr(0, 32);
    m_showing = true;
    Shown().push_back(m_shown);
    if (afterSec > 0.0f) {
        co_await Delay(afterSec, TimeKind::Realtime);
    }
    if (limitSec > 0.0f) {
        co_await Delay(limitSec, TimeKind::Realtime);
        if (m_showing) {
            Close();
            if (closeAction) {
                closeAction();
            }
        }
    }
}

void WebView::Close() { m_showing = false; }

const std::vector<std::string>& WebView::ShownHistory() { return Shown(); }
const std::vector<std::string>& WebView::RefusedHistory() { return Refused(); }
void WebView::ClearHistory()
{
    Shown().clear();
    Refused().clear();
}

} // namespace engine
