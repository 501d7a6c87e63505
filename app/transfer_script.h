#pragma once
// The save transfer from a game script ("transfer ..."), as a player works
// its dialogs:
//
//   transfer issue            the menus' code issue (the question opens)
//   transfer open             the title's data-transfer entry
//   transfer enter ID CODE    ends the edit of both fields of the code entry
//   transfer describe         what the open transfer dialogs show (never a
//                             transfer code)
//   transfer note-code PATH   writes the player id and the code the issued
//                             code shows to PATH (owner-only), as the player
//                             copies them down for the other device
//   transfer hold PATH [S]    runs frames until PATH exists (at most S
//                             seconds, default 60): a step another device
//                             takes
//
// Buttons are tapped with "tap" by their paths.
#include <functional>
#include <string>
#include <vector>

// "" for good arguments, else why not.
std::string CheckTransferScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunTransferScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetTransferTrace(std::function<void(const std::string&)> report);
