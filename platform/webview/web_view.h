#pragma once
// The in-app browser node: a component on a UI object whose rectangle is the
// page area. Headless it shows nothing; the native view is a record of what
// it was asked (reference rectangle, options, URL schemes, headers, the page
// loaded, shown or hidden), and a test or script raises its events (page
// started, page finished, page error, a link message, should-close).
//
// Only http and https addresses are opened: any other scheme (javascript:,
// file:, intent:, ...) is refused with a warning, so neither a message text
// nor a format argument can make the app open a local file or run a script.
//
// Two private link schemes are routed: "ext" links leave the app for the
// system browser, written as "ext://" + the target with the "://" after its
// own scheme written as "//" ("ext://https//a.b/x" opens "https://a.b/x");
// only that first separator is restored, and only http and https targets
// open. "help" links are swallowed.
//
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/task.h"

namespace engine {

// What the native view was told; it lives from the node's start until it
// closes itself.
struct NativeWebViewState {
    Rect referenceRect;
    bool spinnerWhileLoading = false;
    bool toolbarShown = true;
    bool bounces = false;
    bool zoom = false;
    bool longPressCallout = true;
    bool dragInteraction = true;
    std::vector<std::string> schemes;
    std::string loadedUrl;
    std::map<std::string, std::string> headers;
    bool shown = false;
    // Pages navigated to, in order; GoBack steps back through them.
    std::vector<std::string> pages;
};

class WebView : public Component {
public:
    static constexpr const char* schemeExternalBrowser = "ext";
    static constexpr const char* schemeHelp = "help";

    // True for an address whose scheme is http or https (any case).
    static bool IsOpenableAddress(std::string_view url);
    // The target of an "ext" link's raw text ("ext://https//a.b" ->
    // "https://a.b"), or none when the text is no "ext" link.
    static std::optional<std::string> ExternalTarget(std::string_view raw);

    // Waits until the node's native view exists (made when the node starts),
    // then shows `url` in the node's rectangle. `html` is not used.
    // IsPageFinished turns true `afterSec` seconds after the page finished
    // (at once when 0 or less), at once on a page error, and, when `limitSec`
    // > 0, after `limitSec` seconds whatever the page does; with `limitSec`
    // 0 it is true at once. `closeAction` runs when the view closes itself.
    // A refused address shows nothing.
    Task<void> open(std::string url, std::function<void()> closeAction = {}, std::string html = {},
                    float afterSec = 0.0f, float limitSec = 0.0f);
    // Starts open() on this component.
    void Open(std::string url, std::function<void()> closeAction = {}, std::string html = {}, float afterSec = 0.0f,
              float limitSec = 0.0f);
    // Hides the page when one is shown.
    void Close();

    bool IsPageFinished() const { return m_pageFinished; }
    bool CanGoBack() const;
    void GoBack();
    // An HTTP header for the following loads.
    void SetHeaderField(const std::string& key, const std::string& value);

    bool IsShowing() const { return m_native && m_native->shown; }
    // The address shown now, or the last one shown.
    const std::string& ShownAddress() const { return m_shown; }
    // The native view, or nullptr before the start and after it closed itself.
    const NativeWebViewState* Native() const { return m_native ? &*m_native : nullptr; }

    // --- the native view's events (tests and scripts) ------------------------
    void RaisePageStarted(const std::string& url);
    void RaisePageFinished(int statusCode, const std::string& url);
    void RaisePageError(int code, const std::string& message);
    // A link of an added scheme; `raw` is the whole link text.
    void RaiseMessage(const std::string& scheme, const std::string& raw);
    // The view asks to close: it forgets the native view and closes.
    void RaiseShouldClose();

    // Every address any node showed, in order, and every refused one; for
    // the trace and tests.
    static const std::vector<std::string>& ShownHistory();
    static const std::vector<std::string>& RefusedHistory();
    static void ClearHistory();

protected:
    void OnStart() override { m_native.emplace(); }
    void OnDestroy() override { m_native.reset(); }

private:
    engine::Task<void> SetFinishedAfter(float seconds);

    std::optional<NativeWebViewState> m_native;
    bool m_pageFinished = false;
    bool m_back = false;
    bool m_subscribed = false;
    float m_afterSec = 0.0f;
    std::function<void()> m_closeAction;
    std::string m_shown;
};

} // namespace engine
