#pragma once
// The run from a game script ("run ..."): start a course (optionally with
// the autoplay), pause, resume or give up through the pause dialog, confirm
// the give-up, press the result's OK, and describe the run. The trace shows
// the count values, the finish with its result, the game over and the
// charge.
#include <functional>
#include <string>
#include <vector>

using RunReport = std::function<void(const std::string&)>;

// "" for good arguments, else why not.
std::string CheckRunScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunRunScriptCommand(const std::vector<std::string>& args, std::string& error);
// Reports what the run does as trace lines (null: stop).
void SetRunTrace(RunReport report);
