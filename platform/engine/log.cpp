#include "platform/engine/log.h"

#include <cstdio>

namespace engine {
namespace {

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

void Write(LogLevel level, std::string_view text)
{
    LogEntry entry{level, std::string(text)};
    if (auto& sink = CurrentSink()) {
        sink(entry);
        return;
    }
    if (level != LogLevel::Info) {
        std::fprintf(stderr, "%s: %s\n", level == LogLevel::Error ? "error" : "warning", entry.text.c_str());
    }
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

ScopedLogCapture::ScopedLogCapture()
{
    m_previous = Log::SetSink([this](const LogEntry& e) { m_entries.push_back(e); });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(m_previous)); }

bool ScopedLogCapture::Contains(std::string_view fragment, LogLevel level) const
{
    for (const auto& e : m_entries) {
        if (static_cast<int>(e.level) >= static_cast<int>(level) && e.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
