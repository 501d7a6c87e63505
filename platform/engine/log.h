#pragma once
// The engine's log. Game code writes almost nothing here; the engine reports
// misuse at its API boundary (with a hint on how to fix the call) and hook
// failures. A sink can be installed to capture the lines (tests, debug console).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel {
    Info,
    Warning,
    Error
};

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // Replaces the sink; an empty sink restores the default (stderr for
    // warnings and errors, nothing for info). Returns the previous sink.
    static Sink SetSink(Sink sink);
};

// Captures every log line while alive, then restores the previous sink.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    // True when some captured line of at least `level` contains `fragment`.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;

private:
    std::vector<LogEntry> m_entries;
    Log::Sink m_previous;
};

} // namespace engine
