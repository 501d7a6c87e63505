#pragma once
// The run from a game script ("run ..."): start a course (optionally with
// the autoplay), pause, resume or give up through the pause dialog, confirm
// the give-up, press the result's OK, and describe the run. The trace shows
// the count values, the finish with its result, the game over and the
// charge, and each tutorial panel a trigger of the course shows.
//
//   run autoplay on|off|runner  the autoplay plays the next runs (runner:
//                               it runs, the tutorial panels wait for the
//                               script's gestures)
//   run panel wait [MAX]        frames until a tutorial panel waits for its
//                               gesture (at most MAX frames, default 3600)
//   run panel answer [GESTURE]  a swipe (left, right, jump: up, slide:
//                               down) or a tap on the screen, as a player's
//                               finger makes it; without GESTURE the one
//                               the panel waits for
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

using RunReport = std::function<void(const std::string&)>;

// "" for good arguments, else why not.
std::string CheckRunScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunRunScriptCommand(const std::vector<std::string>& args, std::string& error);
// The driver's means for the verbs that wait and touch: run frames, and a
// finger going down, moving and lifting (each taking effect in the next
// frame stepped).
struct RunScriptHands {
    std::function<void(int frames)> step;
    std::function<void(engine::Vector2 at)> down;
    std::function<void(engine::Vector2 at)> move;
    std::function<void()> up;
};
void SetRunScriptHands(RunScriptHands hands);
// Reports what the run does as trace lines (null: stop).
void SetRunTrace(RunReport report);
