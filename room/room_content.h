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
#include <optional>
#include <string>
#include <string_view>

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

} // namespace RoomContent
