#pragma once
// The post-run gacha from a game script ("gacha ..."): the run's finish does
// not hand over to the gacha yet, so "enter" fills the hand-over records and
// changes to "Gacha" itself. The trace shows the boxes drawn, what was saved
// and each screen as it opens.
#include <functional>
#include <string>
#include <vector>

using GachaReport = std::function<void(const std::string&)>;

// "" for good arguments, else why not.
std::string CheckGachaScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunGachaScriptCommand(const std::vector<std::string>& args, std::string& error);
// Reports the gacha's draw and screens as trace lines (null: stop).
void SetGachaTrace(GachaReport report);
