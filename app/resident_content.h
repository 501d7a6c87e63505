#pragma once
// The content of the resident scene: the standard fade panels and the
// loading icon (templates), and the managers the scene holds.
#include "platform/engine/engine.h"

// Registers the standard panel and icon templates: "FadeOutPanel",
// "FadeInPanel" and "LoadingIcon".
void RegisterResidentTemplates(engine::Engine& eng);
// Builds the resident scene "GlobalReference".
void BuildGlobalReference(engine::Scene& scene);
