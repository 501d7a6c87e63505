/*
 * Delivers each log message first to a single replaceable sink, then to the registered listeners.
 * The three plain log calls and typed messages share one route, which reduces the type to a level
 * for the sink but hands listeners the original type. The sink, the listener list and the last id
 * are function-local statics, created on first use.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <utility>

#include "platform/engine/log_listeners.h"

namespace engine {
namespace {

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

struct LogListenerEntry {
    uint64_t id = 0;
    LogListeners::Listener listener;
};

std::vector<LogListenerEntry>& LogListenerList()
{
    static std::vector<LogListenerEntry> listeners;
    return listeners;
}

uint64_t& LogLastListenerId()
{
    static uint64_t id = 0;
    return id;
}

void LogTell(LogType type, std::string_view text, std::string_view stack)
{
    if (LogListenerList().empty()) {
        return;
    }
    // A copy: a listener may add or remove listeners.
    const std::vector<LogListenerEntry> listeners = LogListenerList();
    // Listeners take string references, so one copy of each text serves them all.
    const std::string message(text);
    const std::string trace(stack);
    for (const auto& entry : listeners) {
        entry.listener(message, trace, type);
    }
}

void Write(LogLevel level, std::string_view text)
{
    LogEntry entry{level, std::string(text)};
    // An installed sink replaces the stderr output entirely; without one, info lines are dropped.
    if (auto& sink = CurrentSink()) {
        sink(entry);
        return;
    }
    if (level != LogLevel::Info) {
        std::fprintf(stderr, "%s: %s\n", level == LogLevel::Error ? "error" : "warning", entry.text.c_str());
    }
}

} // namespace

void Log::Info(std::string_view text) { LogListeners::Message(LogType::Log, text); }
void Log::Warning(std::string_view text) { LogListeners::Message(LogType::Warning, text); }
void Log::Error(std::string_view text) { LogListeners::Message(LogType::Error, text); }

void LogListeners::Message(LogType type, std::string_view text, std::string_view stack)
{
    // Assert and Exception have no level of their own and fall through to Error.
    const LogLevel level = type == LogType::Log ? LogLevel::Info
        : type == LogType::Warning              ? LogLevel::Warning
                                                : LogLevel::Error;
    Write(level, text);
    LogTell(type, text, stack);
}

uint64_t LogListeners::Add(Listener listener)
{
    // Ids start at 1 and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    const uint64_t id = ++LogLastListenerId();
    LogListenerList().push_back({id, std::move(listener)});
    return id;
}

// An id that is not in the list is ignored.
void LogListeners::Remove(uint64_t id)
{
    auto& listeners = LogListenerList();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->id == id) {
            listeners.erase(it);
            return;
        }
    }
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

ScopedLogCapture::ScopedLogCapture()
{
    // The sink holds this object's address, so the capture must be destroyed before its storage
    // goes. Nested captures must end in reverse order, since each puts back the sink it found.
    m_previous = Log::SetSink([this](const LogEntry& e) { m_entries.push_back(e); });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(m_previous)); }

bool ScopedLogCapture::Contains(std::string_view fragment, LogLevel level) const
{
    for (const auto& e : m_entries) {
        // Relies on LogLevel being declared in rising severity: asking for Warning also searches
        // errors.
        if (static_cast<int>(e.level) >= static_cast<int>(level) && e.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
