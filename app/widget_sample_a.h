#pragma once
// The widget sample scene "WidgetSampleA": toasts, the tab strip, the common
// menu, the marquee, the scroll list, the link text, the tutorial overlay,
// the flying point, the particle effect, the tap effects and the full-screen
// blocker on one screen, with every change of their state reported as one
// line (vesk's trace). Scripts drive it with "widget-a ACTION [ARG]".
#include <functional>
#include <string>

#include "platform/engine/engine.h"

// Registers the widget templates and the scene.
void RegisterWidgetSampleA(engine::Engine& eng);

// Where the scene's report lines go (vesk's trace); none: dropped.
void SetWidgetSampleAReporter(std::function<void(const std::string&)> report);

// Whether a script action is well formed, before any frame runs: "" when it
// is, else why not. The actions (RunWidgetSampleACommand) are:
//   open                       change to the scene (from the active one)
//   toasts N                   queue N toasts (1..3: the sample has three texts)
//   marquee long|short         start the marquee with a long or short text
//   menu show|hide             the menu's AllDisable off or on
//   touch-points show|hide     the tap effects' IsVisible
//   overlay on|off             the tutorial overlay: targets tab 1 / End
//   block on|off               the full-screen blocker's canvas
//   scroll Y                   the list's scroll offset (content y)
//   shot                       fly the point to its target
//   particle                   play the particle effect
//   state                      report a summary of every widget
std::string CheckWidgetSampleACommand(const std::string& line);
// Runs one script action; false, with `error` set, when it is not well
// formed (as CheckWidgetSampleACommand says) or the scene is not open.
bool RunWidgetSampleACommand(const std::string& line, std::string& error);
