// The room's authored content (assets/room/) put into a catalogue that a
// fixture reset: the rules, the surfaces, the default placement, the item
// and outfit models and the artist's controllers, as in-memory documents, so
// a test's room is built as the game builds it. Needs VESK_ASSETS_DIR.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/catalogue/catalogue.h"
#include "room/room_content.h"

namespace vesktest {

inline nlohmann::json ReadRoomAsset(const std::string& file)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/room/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// `defaultPlacement` replaces the authored default placement when given.
inline void AddRoomContent(const nlohmann::json* defaultPlacement = nullptr)
{
    using engine::catalogue::Catalogue;
    RoomContent::RegisterAssetTypes();
    Catalogue::AddDocument(RoomContent::MetadataAddress, {}, "RoomJson", ReadRoomAsset("room_metadata.json"));
    Catalogue::AddDocument(RoomContent::SurfacesAddress, {}, "RoomJson", ReadRoomAsset("room_surfaces.json"));
    Catalogue::AddDocument(RoomContent::DefaultPlacementAddress, {}, "RoomJson",
                           defaultPlacement != nullptr ? *defaultPlacement
                                                       : ReadRoomAsset("room_default_placement.json"));
    const nlohmann::json models = ReadRoomAsset("room_models.json");
    Catalogue::AddDocument(RoomContent::ModelsAddress, {}, "RoomJson", models);
    for (const nlohmann::json& model : models["models"]) {
        Catalogue::AddDocument(model["address"].get<std::string>(), {RoomContent::ModelLabel}, "RoomJson",
                               nlohmann::json::object());
    }
    Catalogue::AddDocument("Room/Vesk/Body", {}, "AnimatorController", ReadRoomAsset("vesk_room_body.json"));
    Catalogue::AddDocument("Room/Vesk/Head", {}, "AnimatorController", ReadRoomAsset("vesk_room_head.json"));
}

} // namespace vesktest
