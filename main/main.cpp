// vesk: the game, headless. Boots the first scene and runs frames with a
// fixed step (or the steps of a game script), printing what happens. The
// start-up's steps are those of main/game_start.h; vesk adds nothing to them.
#include <string>
#include <vector>

#include "main/game_start.h"

int main(int argc, char** argv) { return RunProgram(std::vector<std::string>(argv + 1, argv + argc), ProgramExtras{}); }
