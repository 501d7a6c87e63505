#pragma once
// The in-game log console: every message the engine's log receives, kept in
// a bounded list with repeat counts and colours by severity, shown in a
// window that one finger held in the top-left corner shows and hides again.
// The list can go to the clipboard and to a file in the data folder.
//
//   RegistLogMessage() once (the controller does it at creation); then each
//   message of engine::Log reaches OnLogMessage. The window's label reads
//   DisplayText(); the clipboard and the file get PlainText().
//
// Sections: 1 the controller · 2 the window's log view
//
// The list is the class's, not an instance's: it outlives any window.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/log_listeners.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLDebug {

// ---- 1. DebugWindowLogController ------------------------------------------------------------

class DebugWindowLogController : public QX::SimpleSingletonComponent<DebugWindowLogController> {
public:
    // One kept message.
    struct LogData {
        // The message as shown (colour tags included).
        std::string Log;
        // How many times it came in a row.
        int Num = 1;
        // The message's length in characters (UTF-16 units, as the list's
        // bounds count them).
        int Length() const;
    };

    static constexpr int LOG_LINE_MAX = 300;
    static constexpr int LOG_CHAR_MAX = 15000;
    static constexpr const char* TagColorRedBegin = "<color=red>";
    static constexpr const char* TagColorYellowBegin = "<color=yellow>";
    static constexpr const char* TagColorBlueBegin = "<color=blue>";
    static constexpr const char* TagColorEnd = "</color>";

    // The window's node, hidden at creation.
    engine::Handle<engine::SceneObject> m_DebugWindowLogObject;
    // The save file's name parts: [AddLogDir\]AddLogName_unknown_<local
    // time>LogExtension in the persistent data folder.
    std::string AddLogDir;
    std::string AddLogName = "DebugWindowLog";
    std::string LogExtension = ".log";

    // Subscribe to / leave the engine's log, once.
    static void RegistLogMessage();
    static void UnregistLogMessage();
    // The subscriber: keeps `text` (with the stack of an error, an assert or
    // an exception) within the list's bounds.
    static void OnLogMessage(const std::string& text, const std::string& stack, engine::LogType type);

    // Empties the list and marks it changed.
    static void ClearLogWindowList();
    // The window's text: the entries in order, a repeated one followed by
    // its count in blue.
    static std::string DisplayText();
    // The clipboard's and the file's text: the colour tags removed, a
    // repeated entry followed by " [count]".
    static std::string PlainText();
    // Writes DisplayText() into the label and clears the changed mark.
    static void CopyLogWindow(engine::ui::RichTextLabel& label);
    // Puts PlainText() and one more line break on the clipboard (nothing for
    // an empty list).
    static void CopyBufferFromLog();
    // Copies to the clipboard, then writes PlainText() to the save file,
    // making its folder. Nothing for an empty list (true); false when the
    // file could not be written.
    bool SaveLogWindow() const;
    std::string GetSaveLogFilename() const;
    static bool IsUpdateLog() { return s_IsUpdateLog; }
    // Where the window's save button says what it wrote (null: nowhere).
    static inline std::function<void(const std::string&)> Report;
    // The file the last save wrote or tried to write.
    static const std::string& LastSavePath() { return s_LastSavePath; }
    void OnCloseWindow();

    static const std::vector<LogData>& LogList() { return s_LogList; }
    static int CharacterNum() { return s_CharacterNum; }
    // Back to the start: an empty list, not subscribed.
    static void ResetForTesting();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static inline std::vector<LogData> s_LogList;
    static inline int s_CharacterNum = 0;
    static inline bool s_IsUpdateLog = false;
    static inline bool s_IsRegistedLogMessage = false;
    static inline uint64_t s_LogListener = 0;
    static inline std::string s_LastSavePath;
};

// ---- 2. DebugWindowLog ----------------------------------------------------------------------

// The window's text view: copies the list into its label in the frames the
// list changed, and scrolls to the newest line once the layout settled.
class DebugWindowLog : public engine::Component {
public:
    static constexpr int DELAY_AUTO_SCROLL_COUNT = 5;
    engine::Handle<engine::ui::RichTextLabel> m_Text;
    bool m_AutoScroll = true;
    int m_RequestAutoScrollCount = 0;
    // How many times the view jumped to its newest line.
    int m_ScrollCount = 0;

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;
};

} // namespace QX::ZLDebug
