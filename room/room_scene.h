#pragma once
// The room scene "Room": its object tree (the paths the room chapters of the
// tutorial point at are part of it) and the add-items dialog.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

// Registers the scene "Room" and the templates its screen opens.
void RegisterRoomScene(engine::Engine& eng);
// Builds the scene's objects in the active scene.
void BuildRoomScene();
// The dialog templates the room screen opens.
const std::vector<std::string>& RoomDialogTemplates();
