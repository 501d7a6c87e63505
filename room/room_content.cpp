/*
 * Turns the room's JSON documents into object templates and a table of colours and sizes.
 * ReadDocument fetches a document through the catalogue, which needs the types from
 * RegisterAssetTypes to be registered first. LoadLook fills one shared Look, and CurrentLook hands
 * it out to the template and renderer code. Outfit templates fix their colour when they are
 * registered, so LoadLook has to run before RegisterItemTemplates; item renderers consult the look
 * when they are added.
 */
#include "room/room_content.h"

#include <cctype>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller_asset.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/render/framebuffer.h"
#include "platform/render/scene_render.h"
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

// The read result owns the asset and ends with this call, so the document is copied out. On
// failure the catalogue's own message is preferred, and error is written in that case alone.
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

// Malformed entries are skipped, and a name that already has a template keeps it, so a second call
// adds new addresses without replacing old ones.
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
                    // A malformed point is left out and the later ones move up: with the second of
                    // three bad, the template gets points 1 and 2.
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
            // The builder runs later, when an object is made from the template, so it carries its
            // own copy of the points.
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
                    // Numbered from 1, and placed under the model so the points move with it.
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
            // An outfit without a colour of its own takes the default. The builder keeps the
            // value, so a later LoadLook does not recolour templates already registered.
            const auto look = CurrentLook().outfits.find(address);
            const engine::Color outfitColor = look != CurrentLook().outfits.end() ? look->second
                                                                                  : CurrentLook().outfitDefault;
            eng.RegisterTemplate(address, [outfitColor](engine::SceneObject& root) {
                root.AddComponent<engine::Animator>();
                // The artist on screen: a figure in the outfit's colour.
                auto* figure = root.AddComponent<engine::MeshRenderer>();
                figure->shape = engine::MeshRenderer::Shape::Figure;
                figure->color = outfitColor;
                // A box 1.6 high centred at 0.8 puts the feet at the origin. The balloon anchor at
                // 1.9 then sits 0.3 above the top.
                figure->SetBounds({0.0f, 0.8f, 0.0f}, {0.55f, 1.6f, 0.4f});
                engine::SceneObject* head = engine::CreateObject("vesk_Head", &root.GetTransform());
                head->GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
                // The head has an animator of its own, apart from the one on the root.
                head->AddComponent<engine::Animator>();
                engine::SceneObject* balloon = engine::CreateObject("Textbox_pos", &root.GetTransform());
                balloon->GetTransform().SetLocalPosition({0.0f, 1.9f, 0.0f});
            });
        }
    }
    // Plain fallbacks that hold the item component and no model, tap box or reaction.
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

namespace {

Look& TheLook()
{
    // Created on first use with the defaults, so the look can be read before LoadLook has run.
    static Look look;
    return look;
}

// "#RRGGBB" as a colour, or none.
std::optional<engine::Color> HexColor(const nlohmann::json& j)
{
    return j.is_string() ? engine::ParseHexColor(j.get<std::string>()) : std::nullopt;
}

// Calls fn for entries that parse as a colour and passes over the rest; an absent key or one that
// is not an object yields no calls.
template <class Fn>
void EachColor(const nlohmann::json& doc, const char* key, Fn&& fn)
{
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_object()) {
        return;
    }
    for (const auto& [name, value] : it->items()) {
        if (const auto c = HexColor(value)) {
            fn(name, *c);
        }
    }
}

} // namespace

engine::Color Look::ItemColor(const std::string& templateName, int itemID) const
{
    // The colour id follows the last "_" of the address.
    const size_t cut = templateName.rfind('_');
    // The "_" must come after the first "/", so an underscore in the leading folder, or a name
    // without a folder, is not taken for a colour id.
    if (cut != std::string::npos && templateName.find('/') != std::string::npos && cut > templateName.find('/')) {
        int id = 0;
        size_t i = cut + 1;
        // Reads digits up to the first other character: "room/chair_12" gives 12 and
        // "room/chair_3b" gives 3. With no digits, or an id not in the table, the palette decides.
        for (; i < templateName.size() && std::isdigit(static_cast<unsigned char>(templateName[i])); ++i) {
            id = id * 10 + (templateName[i] - '0');
        }
        if (i > cut + 1) {
            if (const auto it = colors.find(id); it != colors.end()) {
                return it->second;
            }
        }
    }
    if (!palette.empty() && itemID >= 0) {
        // The remainder keeps the choice in range and the same for an item each time: id 14 with 5
        // colours takes index 4. A negative id or an empty palette falls through to grey.
        return palette[static_cast<size_t>(itemID) % palette.size()];
    }
    return {0.7f, 0.7f, 0.7f, 1.0f};
}

void LoadLook()
{
    // Filled on the side and put in place at the end. If the document cannot be read, the defaults
    // replace whatever look was loaded before.
    Look look;
    std::string error;
    const auto doc = ReadDocument(ColorsAddress, &error);
    if (!doc || !doc->is_object()) {
        engine::Log::Warning("room: the room's colours cannot be read: " + error);
        TheLook() = look;
        return;
    }
    EachColor(*doc, "colors", [&](const std::string& name, engine::Color c) {
        // Digits only and at most eight of them, so std::stoi neither throws nor overflows an int.
        // "7" and "007" name the same id, and the later one read wins.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 9) {
            look.colors[std::stoi(name)] = c;
        }
    });
    if (const auto it = doc->find("palette"); it != doc->end() && it->is_array()) {
        for (const nlohmann::json& c : *it) {
            if (const auto color = HexColor(c)) {
                look.palette.push_back(*color);
            }
        }
    }
    if (const auto it = doc->find("categories"); it != doc->end() && it->is_object()) {
        for (const auto& [name, size] : it->items()) {
            if (size.is_array() && size.size() == 3 && size[0].is_number() && size[1].is_number() &&
                size[2].is_number()) {
                look.categories[name] = {size[0].get<float>(), size[1].get<float>(), size[2].get<float>()};
            }
        }
    }
    EachColor(*doc, "surfaces", [&](const std::string& name, engine::Color c) { look.surfaces[name] = c; });
    EachColor(*doc, "outfits", [&](const std::string& name, engine::Color c) { look.outfits[name] = c; });
    if (const auto it = doc->find("outfitDefault"); it != doc->end()) {
        // A value that is not a colour leaves the default in place.
        look.outfitDefault = HexColor(*it).value_or(look.outfitDefault);
    }
    if (const auto it = doc->find("background"); it != doc->end()) {
        look.background = HexColor(*it).value_or(look.background);
    }
    TheLook() = std::move(look);
}

// Refers to the one shared look, which LoadLook overwrites, so iterators into its tables should
// not be kept across a reload.
const Look& CurrentLook() { return TheLook(); }

// A category with no size in the look gets no renderer, and one already on the model is left
// unchanged. Otherwise an existing renderer is reused, so calling again updates it instead of
// adding a second.
void AddItemRenderer(engine::SceneObject& model, const std::string& categoryName, const std::string& templateName,
                     int itemID)
{
    const Look& look = CurrentLook();
    const auto size = look.categories.find(categoryName);
    if (size == look.categories.end()) {
        return;
    }
    auto* r = model.GetComponent<engine::MeshRenderer>();
    if (r == nullptr) {
        r = model.AddComponent<engine::MeshRenderer>();
    }
    r->color = look.ItemColor(templateName, itemID);
    // The centre is lifted by half the height so the box stands on the model's origin: a height of
    // 0.8 puts it at 0.4.
    r->SetBounds({0.0f, size->second.y * 0.5f, 0.0f}, size->second);
}

} // namespace RoomContent
