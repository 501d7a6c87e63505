#pragma once
// The game's scenes, registered by name with the engine.
#include "platform/engine/engine.h"

// Registers the builder of every scene of the game.
void RegisterGameScenes(engine::Engine& eng);
