#pragma once
// The in-app browser node: a component on a UI object whose rectangle is the
// page area. Headless it shows nothing; it records what it was asked to show.
//
// Only http and https addresses are opened: any other scheme (javascript:,
// file:, intent:, ...) is refused with a warning, so neither a message text
// nor a format argument can make the app open a local file or run a script.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace engine {

class WebView : public Component {
public:
    // True for an address whose scheme is http or https (any case).
    static bool IsOpenableAddress(std::string_view url);

    // Waits until the node's native view exists (made when the node starts),
    // then shows `url` in the node's rectangle. `html` is an inline page shown
    // instead when not empty; `afterSec` waits after the page has loaded;
    // `limitSec` > 0 closes the page after that many seconds of real time.
    // `closeAction` runs when the page closes by itself. A refused address
    // shows nothing.
    Task<void> open(std::string url, std::function<void()> closeAction = {}, std::string html = {},
                    float afterSec = 0.0f, float limitSec = 0.0f);
    // Hides the page when one is shown.
    void Close();

    bool IsShowing() const { return m_showing; }
    // The address shown now, or the last one shown.
    const std::string& ShownAddress() const { return m_shown; }

    // Every address any node showed, in order, and every refused one; for
    // the trace and tests.
    static const std::vector<std::string>& ShownHistory();
    static const std::vector<std::string>& RefusedHistory();
    static void ClearHistory();

protected:
    void OnStart() override { m_nativeReady = true; }
    void OnDestroy() override { m_showing = false; }

private:
    bool m_nativeReady = false;
    bool m_showing = false;
    std::string m_shown;
};

} // namespace engine
