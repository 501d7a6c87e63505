#pragma once
// The guided tutorial from a game script ("tutorial ..."): wait until a
// step waits for the player, touch what the step waits for, and describe
// the running chapter.
//
//   tutorial wait STEP [MAX]  frames until step STEP (its number) waits for
//                             a click, a tap, the screen or a dialog (at
//                             most MAX frames, default 1200)
//   tutorial tap              a touch on the current step's target (a tap
//                             step: on the middle of the screen), through
//                             the overlay as a player's finger goes
//   tutorial describe         the chapter, the step, its targets and what
//                             it waits for
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

// The driver's means: run frames, and a press and release at a screen point.
struct TutorialScriptHands {
    std::function<void(int frames)> step;
    std::function<void(engine::Vector2 at)> tap;
};

// "" for good arguments, else why not.
std::string CheckTutorialScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunTutorialScriptCommand(const std::vector<std::string>& args, const TutorialScriptHands& hands,
                              std::string& error);
void SetTutorialTrace(std::function<void(const std::string&)> report);
