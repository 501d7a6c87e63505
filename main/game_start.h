#pragma once
// The start-up both executables share (vesk, and vesk-debug with the debug
// tools), in the order it runs, each step a function of game_start.cpp:
//
//   1. ReadCommandLine   the options, the help and `vesk save ...`
//   2. ReadGameScript    a --script file, checked whole before any frame
//   3. LockDataFolder    one game per data folder
//   4. LoadContent       the content, the web sites, the ad settings
//   5. ConnectCloud      the cloud's store (embedded, in memory, a server)
//   6. GameSession       the engine, its trace lines and the script verbs'
//                        runners, from "Boot" on; undone when it ends
//   7. PlayFrames /      the frames (or a --course) or the script
//      PlayScript
//   8. FinalExitCode     what the run ends with
//
// A program adds its own pieces through ProgramExtras, never by copying a
// step: vesk passes none; vesk-debug adds its script checks, its help and
// the debug tools it installs once the engine is up.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tools/driver/game_driver.h"
#include "tools/driver/script.h"

struct ProgramExtras {
    // The program's name, first in its messages ("vesk: ...").
    std::string name = "vesk";
    // Printed after the options' help.
    std::string help;
    // Adds the program's own script checks (vesk-debug: "debug ...").
    std::function<void(tools::ScriptChecks&)> addScriptChecks;
    // Runs once the engine, the trace and the driver exist, before "Boot"
    // loads; the function it returns is called when the run ends.
    std::function<std::function<void()>(engine::Engine&, tools::GameDriver&)> install;
};

// The whole program: argv[1..] in, the exit code out (README, "Exit codes").
int RunProgram(const std::vector<std::string>& args, const ProgramExtras& extras);
