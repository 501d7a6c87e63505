#pragma once
// The "debug ..." script verbs of vesk-debug: test aids that change the save
// outside the game's rules, and the debug tools driven from a script. vesk
// refuses every one of them (tools/driver/script.h).
//
//   debug grant ITEM COUNT        COUNT more of game item ITEM through the
//                                 game's grant, or COUNT pieces of room item
//                                 ITEM in the main save
//   debug tutorial first done     every chapter of the first-time tutorial
//                                 marked done in the main save
//   debug tutorial upto CHAPTER   chapters 1 to CHAPTER (1-16) marked done
//   debug gacha tutorial done|reset
//                                 the first gacha's chapters (and the rank
//                                 screen's after it) marked done or cleared
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

using DebugReport = std::function<void(const std::string&)>;

// "" for good words (those after "debug"), else why not.
std::string CheckDebugScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunDebugScriptCommand(const std::vector<std::string>& args, std::string& error);
// Where the verbs report (null: nowhere).
void SetDebugTrace(DebugReport report);
// The verbs as vesk-debug --help lists them.
const char* DebugScriptHelp();
