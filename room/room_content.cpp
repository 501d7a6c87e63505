#include "room/room_content.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller_asset.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "room/room_item_ui_markers.h"
#include "room/ui_dialog_show_picture.h"
#include "ui/template_parts.h"

namespace RoomContent {

void RegisterAssetTypes()
{
    engine::catalogue::Catalogue::RegisterAssetType<RoomJsonAsset>("RoomJson");
    // The artist's controllers.
    engine::catalogue::Catalogue::RegisterAssetType<engine::AnimatorControllerAsset>(
        engine::kAnimatorControllerAssetType);
}

std::optional<nlohmann::json> ReadDocument(std::string_view address, std::string* error)
{
    const engine::catalogue::FactoryResult read = engine::catalogue::Catalogue::ReadAssetNow(address);
    const auto* asset = dynamic_cast<const RoomJsonAsset*>(read.asset.get());
    if (asset == nullptr) {
        if (error != nullptr) {
            *error = read.error.empty() ? "room: '" + std::string(address) + "' is not a room document" : read.error;
        }
        return std::nullopt;
    }
    return asset->m_Document;
}

void RegisterItemTemplates(engine::Engine& eng, const nlohmann::json& models, const std::string& characterTemplate)
{
    const nlohmann::json* list = models.is_object() && models.contains("models") ? &models["models"] : nullptr;
    if (list != nullptr && list->is_array()) {
        for (const nlohmann::json& model : *list) {
            if (!model.is_object() || !model.contains("address") || !model["address"].is_string()) {
                continue;
            }
            const std::string address = model["address"].get<std::string>();
            if (address.empty() || eng.HasTemplate(address)) {
                continue;
            }
            std::vector<engine::Vector3> points;
            if (model.contains("points") && model["points"].is_array()) {
                for (const nlohmann::json& p : model["points"]) {
                    if (p.is_array() && p.size() == 3 && p[0].is_number() && p[1].is_number() && p[2].is_number()) {
                        points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
                    }
                }
            }
            // A picture's close look (the picture dialog shows it).
            const std::string display = address + "_Display";
            if (model.value("display", false) && !eng.HasTemplate(display)) {
                eng.RegisterTemplate(display, [](engine::SceneObject& root) {
                    auto* data = root.AddComponent<DialogShowPictureData>();
                    data->m_Image = QX::ZLUI::parts::Child(root, "Image", {0, 0}, {800, 500});
                    data->m_MessageTop = QX::ZLUI::parts::Child(root, "MessageTop", {0, -200}, {800, 100});
                    data->m_MessageText = QX::ZLUI::parts::Text(*data->m_MessageTop, "Text", {0, 0}, {780, 90});
                });
            }
            eng.RegisterTemplate(address, [points](engine::SceneObject& root) {
                root.AddComponent<RoomItemObject>();
                engine::SceneObject* model = engine::CreateObject("Model", &root.GetTransform());
                // What a tap hits: a box on the item layer around the model's
                // origin, and the artist's reaction to it.
                model->SetLayer(engine::LayerMask::kRoomItemLayer);
                auto* box = model->AddComponent<engine::physics::BoxCollider>();
                box->SetCenter(TapBoxCenter);
                box->SetSize(TapBoxSize);
                root.AddComponent<RoomItemReaction>();
                for (size_t i = 0; i < points.size(); ++i) {
                    engine::SceneObject* point = engine::CreateObject(
                        std::string(RoomDecorationTargetAccessory::PointNamePrefix) + std::to_string(i + 1),
                        &model->GetTransform());
                    point->GetTransform().SetLocalPosition(points[i]);
                    // What a drag over the tabletop finds (sized and put on
                    // the points' layer when the furniture loads its points),
                    // and the point's marker.
                    point->AddComponent<engine::physics::BoxCollider>();
                    point->AddComponent<RoomItemUIAccessoryPoint>();
                }
            });
        }
    }
    const nlohmann::json* outfits = models.is_object() && models.contains("outfits") ? &models["outfits"] : nullptr;
    if (outfits != nullptr && outfits->is_array()) {
        for (const nlohmann::json& outfit : *outfits) {
            if (!outfit.is_object() || !outfit.contains("address") || !outfit["address"].is_string()) {
                continue;
            }
            const std::string address = outfit["address"].get<std::string>();
            if (address.empty() || eng.HasTemplate(address)) {
                continue;
            }
            eng.RegisterTemplate(address, [](engine::SceneObject& root) {
                root.AddComponent<engine::Animator>();
                engine::SceneObject* head = engine::CreateObject("vesk_Head", &root.GetTransform());
                head->GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
                head->AddComponent<engine::Animator>();
                engine::SceneObject* balloon = engine::CreateObject("Textbox_pos", &root.GetTransform());
                balloon->GetTransform().SetLocalPosition({0.0f, 1.9f, 0.0f});
            });
        }
    }
    for (const char* bare : {"RoomItem", "RoomItemAccessory"}) {
        if (!eng.HasTemplate(bare)) {
            eng.RegisterTemplate(bare, [](engine::SceneObject& root) { root.AddComponent<RoomItemObject>(); });
        }
    }
    if (!characterTemplate.empty() && !eng.HasTemplate(characterTemplate)) {
        eng.RegisterTemplate(characterTemplate, [](engine::SceneObject& root) {
            root.AddComponent<RoomItemObject>();
            engine::CreateObject("ModelRoot", &root.GetTransform());
        });
    }
}

} // namespace RoomContent
