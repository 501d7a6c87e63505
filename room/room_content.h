#pragma once
// The room's content: the JSON documents it is authored in (the rules, the
// surfaces, the default placement and the list of item models, each an
// address of the catalogue of type "RoomJson") and the scene-object
// templates built from them:
//   - one template per item model address, "<address>": a root carrying a
//     RoomItemObject and its child "Model", whose children "item_1",
//     "item_2", ... are a table's accessory points;
//   - the auto-add templates the rules name ("RoomItem", "RoomItemAccessory"):
//     a child holding a bare RoomItemObject, for a model that has none;
//   - one template per outfit model address ("outfits"): an animator at the
//     root, the head "vesk_Head" with an animator of its own, and
//     "Textbox_pos" where the voice balloon is anchored;
//   - the character item, named after the surfaces' m_CharacterItemTemplate:
//     a root with a RoomItemObject and its child "ModelRoot".
// Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/data_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"

// A room document as authored.
class RoomJsonAsset : public engine::DataAsset {
public:
    nlohmann::json m_Document;

    bool FromJson(const nlohmann::json& document, std::string&)
    {
        m_Document = document;
        return true;
    }
};

namespace RoomContent {

inline constexpr const char* MetadataAddress = "Room/Metadata";
inline constexpr const char* SurfacesAddress = "Room/Surfaces";
inline constexpr const char* DefaultPlacementAddress = "Room/DefaultPlacement";
inline constexpr const char* ModelsAddress = "Room/Models";
inline constexpr const char* ColorsAddress = "Room/Colors";
// The tap box of an item model, in the model's space.
inline constexpr engine::Vector3 TapBoxCenter{0.0f, 0.25f, 0.0f};
inline constexpr engine::Vector3 TapBoxSize{0.5f, 0.5f, 0.5f};
// The label every item model address carries.
inline constexpr const char* ModelLabel = "RoomItemModel";

// Registers the "RoomJson" and "AnimatorController" asset types with the
// catalogue.
void RegisterAssetTypes();
// The document of a room address read now, or none (with the reason in
// `error`) when the catalogue cannot give it.
std::optional<nlohmann::json> ReadDocument(std::string_view address, std::string* error = nullptr);
// Registers the item model templates of the models document (those not
// registered yet), the auto-add templates and the character item template
// `characterTemplate` (when not empty). Safe to call again.
void RegisterItemTemplates(engine::Engine& eng, const nlohmann::json& models, const std::string& characterTemplate);

// How the room looks on the drawn screen (the colours document,
// assets/room/room_colors.json): the colour ids of the room colour table as
// RGB, a palette for models without one, each category's box, the
// surfaces' and the outfits' colours.
struct Look {
    std::map<int, engine::Color> colors;
    std::vector<engine::Color> palette;
    std::map<std::string, engine::Vector3> categories;
    std::map<std::string, engine::Color> surfaces;
    std::map<std::string, engine::Color> outfits;
    engine::Color outfitDefault{0.35f, 0.44f, 0.63f, 1.0f};
    // What the room camera shows beyond the room.
    engine::Color background{0.0f, 0.0f, 0.0f, 1.0f};

    // The colour of the model made from template `templateName`
    // ("RoomItem/101000002_1": colour id 1) for item `itemID`.
    engine::Color ItemColor(const std::string& templateName, int itemID) const;
};
// Reads the colours document now (a missing or broken one leaves the
// defaults: grey shapes, with a warning).
void LoadLook();
const Look& CurrentLook();
// Puts the look's renderer on an item's model: a box of its category's size
// in its colour; none for a room design (it has no shape of its own).
void AddItemRenderer(engine::SceneObject& model, const std::string& categoryName, const std::string& templateName,
                     int itemID);

} // namespace RoomContent
