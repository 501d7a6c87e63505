#pragma once
// What vesk-debug adds to the game: the debug tools installed into the
// engine and the "debug ..." script verbs (debug/debug_script.h).
#include <functional>
#include <string>
#include <vector>

#include "debug/debug_script.h"
#include "platform/engine/engine.h"

// The program's means the tools use: step frames, write a trace line.
struct DebugToolsHands {
    std::function<void(int frames)> step;
    std::function<void(const std::string& line)> report;
};

using DebugScriptRunner = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

// Installs the tools before the first scene loads; `setRunner` receives the
// debug verbs' runner now and an empty one when the returned function
// (the uninstall) runs.
std::function<void()> InstallDebugTools(engine::Engine& eng, DebugToolsHands hands,
                                        std::function<void(DebugScriptRunner)> setRunner);

// The help vesk-debug prints after the options'.
std::string DebugToolsHelp();
