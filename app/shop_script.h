#pragma once
// The shops from a game script ("shop ..."), through the buttons a player
// touches: open a shop, pick a tab and a crystal row, exchange and answer
// the confirmation, claim a pack, and describe what the front shop shows.
//
//   shop open crystal|packs [PACK] | tab N | pick ROW | exchange | yes | no
//        | claim PACK | describe
//
// "claim" presses the pack's plate on the shown tab (or in the recommended
// area); a pack on sale whose plate is gone (its claims used up) is pressed
// as a plate set up before would be, so the shop's own refusal answers.
#include <functional>
#include <string>
#include <vector>

// "" for good arguments, else why not.
std::string CheckShopScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunShopScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetShopTrace(std::function<void(const std::string&)> report);
