#pragma once
// Two developer aids of the content bundles:
// - the load-log panel: while one exists the bundle bucket's reports of each
//   bundle load are kept (ContentBundleDebugging::PushString, which the game
//   without the panel answers by keeping nothing); the panel shows them with
//   their times and two counter lines;
// - DebugToastUtil::Toast: a short text in a box that slides up from the
//   lower part of the screen, stays 2.5 s and goes; no game code calls it.
//
// Main thread only.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLContentBundle {

class ContentBundleDebugPanel : public engine::Component {
public:
    // The first panel; later ones destroy themselves.
    static ContentBundleDebugPanel* Instance() { return s_instance.Get(); }
    engine::Handle<engine::ui::RichTextLabel> m_textField;
    engine::Handle<engine::ui::RichTextLabel> m_debuggingInfoText;
    bool m_isDisplayingLoadLogs = false;
    bool m_needRefreshLogs = false;

    // The log view's text: a heading, an empty line, then one line per
    // report "[h:m:s:ms] \t<bundle> text  \n".
    static std::string LogText();
    // The counter label's two lines (both numbers always 0).
    static std::string CounterText();
    // Switches to the log view and redraws it.
    void ShowLoadLogs();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<ContentBundleDebugPanel> s_instance;
    static inline const ContentBundleDebugPanel* s_registered = nullptr;
    size_t m_linesShown = 0;
};

} // namespace QX::ZLContentBundle

class DebugToastUtil {
public:
    static inline engine::Color imgColor{0.2f, 0.1f, 0.1f, 0.7f};
    static inline engine::Color textColor{1, 1, 1, 1};
    static inline engine::Vector2 startPos{0, -500};
    static inline engine::Vector2 endPos{0, -300};
    static inline float fontSize = 60;
    static inline int moveFrame = 30;
    static inline float waitTime = 2.5f;
    static inline float pad = 100;

    // Shows the text; `host` runs the routine. The node "ToastCanbas" it
    // makes is returned (it destroys itself when done).
    static engine::SceneObject* Toast(engine::Component& host, const std::string& message);
};
