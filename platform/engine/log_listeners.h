#pragma once
// Listeners of the engine's log: each hears every message with its type and
// its stack text, besides the log's sink (platform/engine/log.h). The debug
// console is one.
//
//   const uint64_t id = engine::LogListeners::Add([](const std::string& text,
//       const std::string& stack, engine::LogType type) { ... });
//   engine::LogListeners::Remove(id);
//
// Log::Info, Log::Warning and Log::Error reach the listeners as Log, Warning
// and Error with an empty stack. Main thread only; a listener added or
// removed while a message is delivered takes effect from the next message.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The five kinds of message, by the numbers they carry.
enum class LogType {
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4
};

class LogListeners {
public:
    using Listener = std::function<void(const std::string& text, const std::string& stack, LogType type)>;

    static uint64_t Add(Listener listener);
    static void Remove(uint64_t id);
    // A message of any type with its stack text: the sink gets it as an
    // error (Error, Assert, Exception), a warning or info, then each
    // listener in the order they were added.
    static void Message(LogType type, std::string_view text, std::string_view stack = {});
};

} // namespace engine
