#pragma once
// The home scene "Main": its object tree (the paths the tutorial points at
// are part of it), the room stand-in, and the dialogs of the screens the
// home buttons open that are not built yet.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

// Registers the scene "Main", the home banner, the shop and rank-reward
// dialogs (unless registered already) and the stand-in dialogs.
void RegisterHomeScene(engine::Engine& eng);
// The staging screen and effects of the sample artist events, built by code
// under their content addresses.
inline constexpr const char* kArtistEventStagingUI = "UI/Event/TapPrompt";
void RegisterArtistEventTemplates(engine::Engine& eng);
// Builds the scene's objects in the active scene.
void BuildHomeScene();
// The dialog templates the home screen opens.
const std::vector<std::string>& HomeDialogTemplates();
