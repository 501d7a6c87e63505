/*
 * Filters addresses through the web view's scheme check, keeps one process-wide record of opened
 * and refused ones, and passes the accepted ones to an installed handler.
 */
#include "platform/webview/url_opener.h"

#include "platform/engine/log.h"
#include "platform/webview/web_view.h"

namespace engine {
namespace {

struct State {
    UrlOpener::Handler handler;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};
State& Get()
{
    static State state;
    return state;
}

} // namespace

bool UrlOpener::Open(const std::string& url)
{
    State& s = Get();
    if (!WebView::IsOpenableAddress(url)) {
        s.refused.push_back(url);
        Log::Warning("UrlOpener: refused to open '" + url + "': only http and https addresses are opened");
        return false;
    }
    // Recorded before the handler runs, so a handler that reads the history already finds this
    // address. Without a handler the call still answers true.
    s.opened.push_back(url);
    if (s.handler) {
        s.handler(url);
    }
    return true;
}

void UrlOpener::SetHandler(Handler handler) { Get().handler = std::move(handler); }
const std::vector<std::string>& UrlOpener::OpenedHistory() { return Get().opened; }
const std::vector<std::string>& UrlOpener::RefusedHistory() { return Get().refused; }
void UrlOpener::ClearHistory()
{
    Get().opened.clear();
    Get().refused.clear();
}

} // namespace engine
