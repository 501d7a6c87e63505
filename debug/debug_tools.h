#pragma once
// What vesk-debug adds to the game: the debug tools installed into the
// engine and the "debug ..." script verbs (debug/debug_script.h and below).
//
//   debug console describe|save|clear   the log console
//   debug clock open|describe           the debug clock's dialog, the clock
//   debug cheat open                    the cheat dialog
//   debug list ranks|rooms|packs|crystals|infos  a viewer's list dialog
//   debug layout delete                 the room-layout deletion button
//   debug sample N|return|gacha         a button of the dialog showcase
//
// The tools live on the object "DebugTools" of the resident scene
// "GlobalReference": the console's controller (one finger held in the
// top-left corner shows and hides its window), the buttons that open the
// clock and the cheat dialogs, the room-layout deletion button and the
// dialog showcase (SampleOption).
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
