/*
 * Collects the engine's log messages in one bounded list and turns that list into window,
 * clipboard and file text. RegistLogMessage subscribes OnLogMessage, which adds colour tags, folds
 * repeats and evicts the oldest entries; DisplayText and ConsolePlainEntries only read the result.
 * The list and its running character count are static and have to change together, since eviction
 * goes by the count. The changed mark links the two classes: OnLogMessage and ClearLogWindowList
 * set it, and DebugWindowLog sees it in OnUpdate, copies the text and starts the countdown for its
 * scroll.
 */
#include "debug/debug_window_log_controller.h"

#include <algorithm>

#include "core/input_touch_manager.h"
#include "core/text_reading.h"
#include "platform/device/clipboard.h"
#include "platform/os/date_time.h"
#include "platform/os/file_system.h"

namespace QX::ZLDebug {
namespace {

// The text's first `units` characters, never cutting one in two.
std::string ConsoleCut(const std::string& text, int units)
{
    // Counts at lead bytes only, so the cut falls between characters. A character that would
    // straddle the limit is dropped whole: with a limit of 3, "ab" followed by an emoji of two
    // units counts 1, 2, 4 and returns "ab".
    int counted = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!QX::IsUtf8Lead(byte)) {
            continue;
        }
        counted += QX::Utf16UnitsOfLead(byte);
        if (counted > units) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string ConsoleTrimLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string ConsoleWithoutTags(std::string text)
{
    using C = DebugWindowLogController;
    for (const std::string tag : {C::TagColorRedBegin, C::TagColorYellowBegin, C::TagColorBlueBegin, C::TagColorEnd}) {
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
            text.erase(at, tag.size());
        }
    }
    return text;
}

// Each entry's plain text, without the clipboard's final line break.
std::string ConsolePlainEntries()
{
    std::string out;
    for (const auto& entry : DebugWindowLogController::LogList()) {
        const std::string plain = ConsoleWithoutTags(entry.Log);
        // The line end comes off before the count and goes back after it: "x\n" seen three times
        // becomes "x [3]\n". The tags are removed first, so line ends that stood inside a colour
        // tag are trimmed too.
        out += entry.Num > 1 ? ConsoleTrimLineEnds(plain) + " [" + std::to_string(entry.Num) + "]\n" : plain;
    }
    return out;
}

} // namespace

int DebugWindowLogController::LogData::Length() const { return QX::Utf16Length(Log); }

void DebugWindowLogController::RegistLogMessage()
{
    if (s_IsRegistedLogMessage) {
        return;
    }
    s_LogListener = engine::LogListeners::Add(&DebugWindowLogController::OnLogMessage);
    s_IsRegistedLogMessage = true;
}

void DebugWindowLogController::UnregistLogMessage()
{
    if (!s_IsRegistedLogMessage) {
        return;
    }
    engine::LogListeners::Remove(s_LogListener);
    s_LogListener = 0;
    s_IsRegistedLogMessage = false;
}

void DebugWindowLogController::OnLogMessage(const std::string& message, const std::string& stack, engine::LogType type)
{
    if (message.empty()) {
        return;
    }
    const bool severe = type == engine::LogType::Error || type == engine::LogType::Assert ||
        type == engine::LogType::Exception;
    std::string text = message;
    if (severe && !stack.empty()) {
        text += "\n" + stack;
    }
    if (severe) {
        text = TagColorRedBegin + text + TagColorEnd;
    } else if (type == engine::LogType::Warning) {
        text = TagColorYellowBegin + text + TagColorEnd;
    }
    // Compared after the stack and tags are added, so a repeat must match in colour and stack too.
    // The last entry has not been given its line break yet, which would otherwise make equal texts
    // differ.
    if (!s_LogList.empty() && s_LogList.back().Log == text) {
        ++s_LogList.back().Num;
        return;
    }
    if (static_cast<int>(s_LogList.size()) >= LOG_LINE_MAX) {
        s_CharacterNum -= s_LogList.front().Length();
        s_LogList.erase(s_LogList.begin());
    }
    if (!s_LogList.empty()) {
        // So that the entries read as lines of their own. The newline is
        // part of the entry's length from now on, so it is counted now, as
        // its eviction will subtract it.
        s_LogList.back().Log += "\n";
        ++s_CharacterNum;
    }
    // Only a message of 15000 units or more is cut, and then to 3750, which leaves room for
    // earlier entries beside it.
    if (QX::Utf16Length(text) >= LOG_CHAR_MAX) {
        text = ConsoleCut(text, LOG_CHAR_MAX / 4);
    }
    s_CharacterNum += QX::Utf16Length(text);
    // The new text is counted but not yet in the list, so it cannot evict itself. With 14000 kept
    // and 1500 coming the sum is 15500; dropping a first entry of 600 gives 14900 and the loop
    // stops.
    while (s_CharacterNum > LOG_CHAR_MAX - 1 && !s_LogList.empty()) {
        s_CharacterNum -= s_LogList.front().Length();
        s_LogList.erase(s_LogList.begin());
    }
    s_LogList.push_back({text, 1});
    s_IsUpdateLog = true;
}

void DebugWindowLogController::ClearLogWindowList()
{
    s_LogList.clear();
    s_CharacterNum = 0;
    s_IsUpdateLog = true;
}

std::string DebugWindowLogController::DisplayText()
{
    std::string out;
    for (const auto& entry : s_LogList) {
        out += entry.Num > 1 ? ConsoleTrimLineEnds(entry.Log) + TagColorBlueBegin + " [" + std::to_string(entry.Num) +
                "]" + TagColorEnd + "\n"
                             : entry.Log;
    }
    return out;
}

std::string DebugWindowLogController::PlainText() { return ConsolePlainEntries(); }

void DebugWindowLogController::CopyLogWindow(engine::ui::RichTextLabel& label)
{
    label.SetText(DisplayText());
    s_IsUpdateLog = false;
}

void DebugWindowLogController::CopyBufferFromLog()
{
    if (s_LogList.empty()) {
        return;
    }
    device::Clipboard::SetText(ConsolePlainEntries() + "\n");
}

std::string DebugWindowLogController::GetSaveLogFilename() const
{
    std::string name = AddLogName + "_" + "unknown" + "_" + os::DateTime::Now().Format("yyyyMMdd_HHmmss") +
        LogExtension;
    if (!AddLogDir.empty()) {
        name = AddLogDir + "\\" + name;
    }
    std::string path = os::FileSystem::PersistentDataPath() + "/" + name;
    // SaveLogWindow finds the folder by the last '/', so the backslash after AddLogDir has to be
    // gone by then.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool DebugWindowLogController::SaveLogWindow() const
{
    if (s_LogList.empty()) {
        return true;
    }
    CopyBufferFromLog();
    const std::string path = GetSaveLogFilename();
    // Recorded before anything is written, so a report of failure can name the file as well.
    s_LastSavePath = path;
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !os::FileSystem::Exists(path.substr(0, slash)) &&
        !os::FileSystem::CreateDirectory(path.substr(0, slash))) {
        return false;
    }
    return os::FileSystem::WriteAllText(path, ConsolePlainEntries());
}

void DebugWindowLogController::OnCloseWindow()
{
    if (engine::SceneObject* window = m_DebugWindowLogObject.Get()) {
        window->SetActive(false);
    }
}

void DebugWindowLogController::ResetForTesting()
{
    UnregistLogMessage();
    s_LogList.clear();
    s_CharacterNum = 0;
    s_IsUpdateLog = false;
}

void DebugWindowLogController::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    if (engine::SceneObject* window = m_DebugWindowLogObject.Get()) {
        window->SetActive(false);
    }
    RegistLogMessage();
    s_CharacterNum = 0;
}

void DebugWindowLogController::OnUpdate()
{
    // One finger held for the long touch, in the top-left debug corner.
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    engine::SceneObject* window = m_DebugWindowLogObject.Get();
    if (touch != nullptr && window != nullptr && touch->IsMultiLongTouchDown(1) && touch->IsLeftTopArea()) {
        window->SetActive(!window->ActiveSelf());
    }
}

void DebugWindowLogController::OnDestroy() { UnregistLogMessage(); }

void DebugWindowLog::OnUpdate()
{
    // Without a label the mark stays set, so the text is copied once one is assigned.
    if (DebugWindowLogController::IsUpdateLog() && m_Text) {
        DebugWindowLogController::CopyLogWindow(*m_Text);
        m_RequestAutoScrollCount = DELAY_AUTO_SCROLL_COUNT;
    }
}

void DebugWindowLog::OnLateUpdate()
{
    if (m_RequestAutoScrollCount <= 0) {
        return;
    }
    --m_RequestAutoScrollCount;
    // Counted down from 5, the scroll comes at the fifth late update after the last copy. Each
    // further change restarts the count, so a list that changes every frame puts the scroll off
    // until it is quiet.
    if (m_RequestAutoScrollCount == 0 && m_AutoScroll) {
        ++m_ScrollCount;
    }
}

} // namespace QX::ZLDebug
