/*
 * Drives a recorded native view as a small state machine. open() waits for the view that the
 * node's start creates, fills it in and subscribes; until then the page and message events are
 * ignored. Page events extend the page list or set the finished flag, going back arms a flag that
 * swallows one page start, and a close request drops the view before the callback runs. The shown
 * and refused lists are shared by all nodes.
 */
#include "platform/webview/web_view.h"

#include <cctype>

#include "platform/engine/log.h"
#include "platform/ui/raycast.h"
#include "platform/webview/url_opener.h"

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

std::optional<std::string> WebView::ExternalTarget(std::string_view raw)
{
    const std::string prefix = std::string(schemeExternalBrowser) + "://";
    if (!raw.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string target(raw.substr(prefix.size()));
    // Only the target's own scheme separator was written as "//"; a "//"
    // later in the address (a path, a query) stays as it is.
    const size_t sep = target.find("//");
    if (sep != std::string::npos && target.find(':') > sep) {
        target.replace(sep, 2, "://");
    }
    return target;
}

Task<void> WebView::open(std::string url, std::function<void()> closeAction, std::string html, float afterSec,
                         float limitSec)
{
    (void)html;
    auto ready = [this] { return m_native.has_value(); };
    co_await WaitUntil(ready);
    m_back = false;
    // A refusal returns before the view is touched, so a page opened earlier stays as it was, with
    // its close action.
    if (!IsOpenableAddress(url)) {
        Log::Warning("WebView: refused to open '" + url + "' (only http and https addresses are opened)");
        Refused().push_back(url);
        co_return;
    }
    NativeWebViewState& view = *m_native;
    view.referenceRect = ui::ScreenRectOf(GetSceneObject());
    view.spinnerWhileLoading = true;
    view.toolbarShown = false;
    view.bounces = true;
    view.zoom = true;
    view.longPressCallout = false;
    view.dragInteraction = false;
    view.schemes = {schemeExternalBrowser, schemeHelp};
    view.loadedUrl = url;
    view.pages.push_back(url);
    view.shown = true;
    m_shown = url;
    Shown().push_back(url);
    m_afterSec = afterSec;
    m_closeAction = std::move(closeAction);
    m_subscribed = true;
    if (limitSec > 0.0f) {
        // The view may be closed and reset during this wait, so the local reference to it must not
        // be used afterwards; only a member of the node is written.
        co_await Delay(limitSec, TimeKind::Realtime);
        m_pageFinished = true;
    } else {
        m_pageFinished = true;
    }
}

void WebView::Open(std::string url, std::function<void()> closeAction, std::string html, float afterSec, float limitSec)
{
    StartRoutine(open(std::move(url), std::move(closeAction), std::move(html), afterSec, limitSec));
}

void WebView::Close()
{
    // Only hides: the view, its pages and the subscription remain, and the close action does not
    // run.
    if (m_native) {
        m_native->shown = false;
    }
}

bool WebView::CanGoBack() const { return m_native && m_native->pages.size() > 1; }

void WebView::GoBack()
{
    if (!m_native) {
        return;
    }
    if (m_native->pages.size() > 1) {
        // With pages a and b, b is dropped and a becomes the loaded address. The last page is
        // never removed.
        m_native->pages.pop_back();
        m_native->loadedUrl = m_native->pages.back();
    }
    m_back = true;
}

void WebView::SetHeaderField(const std::string& key, const std::string& value)
{
    if (m_native) {
        m_native->headers[key] = value;
    }
}

Task<void> WebView::SetFinishedAfter(float seconds)
{
    co_await Delay(seconds, TimeKind::Realtime);
    m_pageFinished = true;
}

void WebView::RaisePageStarted(const std::string& url)
{
    if (!m_subscribed || !m_native) {
        return;
    }
    // The page start that follows GoBack() reports a page already in the list, so it uses up the
    // flag and adds nothing.
    if (m_back) {
        m_back = false;
        return;
    }
    // A new page was opened inside the view.
    if (m_native->pages.empty() || m_native->pages.back() != url) {
        // A start that repeats the last entry is skipped above, so the address open() has just
        // added is not listed twice.
        m_native->pages.push_back(url);
        m_native->loadedUrl = url;
    }
}

void WebView::RaisePageFinished(int, const std::string&)
{
    if (!m_subscribed) {
        return;
    }
    if (m_afterSec <= 0.0f) {
        m_pageFinished = true;
    } else {
        StartRoutine(SetFinishedAfter(m_afterSec));
    }
}

void WebView::RaisePageError(int, const std::string&)
{
    if (m_subscribed) {
        m_pageFinished = true;
    }
}

void WebView::RaiseMessage(const std::string& scheme, const std::string& raw)
{
    if (!m_subscribed) {
        return;
    }
    if (scheme == schemeExternalBrowser) {
        if (const auto target = ExternalTarget(raw)) {
            UrlOpener::Open(*target);
        }
    }
    // "help" is swallowed; other schemes are ignored.
}

void WebView::RaiseShouldClose()
{
    if (!m_native) {
        return;
    }
    // Reset first, so the action already sees no native view, and a second request returns early
    // without running it again. The action is called through a copy, which stays alive if the
    // callback replaces the stored one.
    m_native.reset();
    if (auto action = m_closeAction) {
        action();
    }
}

const std::vector<std::string>& WebView::ShownHistory() { return Shown(); }
const std::vector<std::string>& WebView::RefusedHistory() { return Refused(); }
void WebView::ClearHistory()
{
    Shown().clear();
    Refused().clear();
}

} // namespace engine
