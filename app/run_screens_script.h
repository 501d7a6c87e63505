#pragma once
// The panels of a run's end from a game script, once a run has opened one:
//
//   result skip|ok|describe      the result panel's skip and OK buttons, or
//                                what it shows
//   game-over continue|video|exit|describe
//                                the game-over panel's buttons, or what it shows
//
// The panel is the first active one in the active scene; the trace says
// what it shows (numbers, the continue item's count, which buttons work).
#include <functional>
#include <string>
#include <vector>

using RunScreenReport = std::function<void(const std::string&)>;

std::string CheckRunScreenScriptCommand(const std::vector<std::string>& args);
bool RunRunScreenScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetRunScreenTrace(RunScreenReport report);
