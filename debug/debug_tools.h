#pragma once
// What vesk-debug adds to the game: the debug tools installed into the
// engine and the "debug ..." script verbs (debug/debug_script.h and below).
//
//   debug describe                      what the on-screen tools show
//   debug console describe              the log console
//   debug clock describe                the debug clock
//   debug viewer ...                    the master-data viewers' texts
//
// The tools live on the object "DebugTools" of the resident scene
// "GlobalReference" and are touched, not called (debug/debug_screen.h): the
// console's controller and window (one finger held in the top-left corner
// shows and hides it), the debug canvas (one held in the top-right corner
// switches it) whose button opens the debug menu of every tool, and the
// panels the menu shows.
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

// "" for good words after "debug" (the console, the clock and the cheat
// dialog, and those of debug/debug_script.h), else why not.
std::string CheckDebugToolsCommand(const std::vector<std::string>& args);

// The help vesk-debug prints after the options'.
std::string DebugToolsHelp();
