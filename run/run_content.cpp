// The run's content and scene (see run_content.h).
#include "run/run_content.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "content/audio_cue_source.h"
#include "platform/animation/animator.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/framebuffer.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "run/character_animation.h"
#include "run/character_colliders.h"
#include "run/character_input_controller.h"
#include "run/consumable.h"
#include "run/game_manager.h"
#include "run/game_state.h"
#include "run/goal.h"
#include "run/note.h"
#include "run/note_spawners.h"
#include "run/obstacle.h"
#include "run/theme_data.h"
#include "run/track_manager.h"
#include "run/track_segment.h"
#include "run/tutorial_trigger.h"
#include "run/ui_dialog_pause.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"

using engine::SceneObject;
using engine::Vector3;
using nlohmann::json;

void BuildRunSceneUi(GameState& state, CharacterInputController& runner);

namespace {

// One set of values for the whole process, made on first use. RegisterRunTemplates fills it, and
// the template factories and BuildRunner read it later, when objects are created.
RunSceneValues& Values()
{
    static RunSceneValues v;
    return v;
}

// A missing value or an array of the wrong length gives the fallback, but a non-numeric element
// makes the JSON library throw, which RegisterRunTemplates turns into its error text.
Vector3 Vec(const json& j, Vector3 fallback)
{
    if (!j.is_array() || j.size() != 3) {
        return fallback;
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// "#RRGGBB" as a colour; `fallback` for anything else.
engine::Color HexColor(const json& j, engine::Color fallback)
{
    return j.is_string() ? engine::ParseHexColor(j.get<std::string>()).value_or(fallback) : fallback;
}

// A shape on the drawn screen in `color` (bounds: the object's box).
engine::MeshRenderer* AddShape(SceneObject& o, engine::Color color)
{
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->color = color;
    return r;
}

engine::physics::BoxCollider* AddBox(SceneObject& o, Vector3 size, Vector3 center, bool trigger)
{
    auto* c = o.AddComponent<engine::physics::BoxCollider>();
    c->SetSize(size);
    c->SetCenter(center);
    c->SetIsTrigger(trigger);
    return c;
}

// A trigger zone across every lane, on the layer only the runner's obstacle
// box meets.
void AddTutorialZone(SceneObject& o)
{
    o.SetLayer(CharacterInputController::Layer::Tutorial);
    // Centred at half its height and half its depth, so the zone covers y 0 to 2 and z 0 to 0.5:
    // it starts exactly at the spawner's own position.
    AddBox(o, {4.0f, 2.0f, 0.5f}, Vector3(0.0f, 1.0f, 0.25f), true);
}

bool IsTutorialKind(const std::string& kind)
{
    return kind == "Tutorial" || kind == "InputLock" || kind == "InputUnlock";
}

// Turns one spawner row into a child of the road each time a road is created. The checks on rows
// are made earlier, in RegisterRunTemplates, because an error can still be reported there. A kind
// matched by no branch leaves a plain object at the given position.
void AddSpawner(SceneObject& root, const json& s)
{
    const std::string kind = s.value("kind", std::string());
    auto* o = engine::CreateObject(kind, &root.GetTransform());
    o->GetTransform().SetLocalPosition({s.value("x", 0.0f), s.value("y", 0.0f), s.value("z", 0.0f)});
    if (IsTutorialKind(kind)) {
        AddTutorialZone(*o);
    }
    if (kind == "Tutorial") {
        auto* t = o->AddComponent<Trell::TutorialTrigger>();
        // value() throws on an unknown gesture name. Registration has already refused such roads,
        // so keep the two in step.
        t->tutorialTemplate = s.value("panel", std::string());
        // Its detector is made at the first entry, now the gesture is set.
        t->input = Trell::TutorialTrigger::GestureNamed(s.value("input", std::string())).value();
    } else if (kind == "InputLock") {
        o->AddComponent<Trell::InputLockTrigger>();
    } else if (kind == "InputUnlock") {
        o->AddComponent<Trell::InputUnlockTrigger>();
    } else if (kind == "Note") {
        auto* n = o->AddComponent<Trell::NoteSpawner>();
        n->count = s.value("count", 5);
    } else if (kind == "RandomNote") {
        auto* n = o->AddComponent<Trell::RandomNoteSpawner>();
        // Both counts default to 5, so a row that gives neither has equal bounds.
        n->probability = s.value("probability", 1.0f);
        n->minCount = s.value("minCount", 5);
        n->maxCount = s.value("maxCount", 5);
    } else if (kind == "Obstacle") {
        auto* n = o->AddComponent<Trell::ObstacleSpawner>();
        n->obstacle = s.value("obstacle", std::string());
        n->allowMirror = s.value("allowMirror", false);
    } else if (kind == "RandomObstacle") {
        auto* n = o->AddComponent<Trell::RandomObstacleSpawner>();
        n->probability = s.value("probability", 1.0f);
        for (const auto& name : s.value("obstacles", std::vector<std::string>{})) {
            // Every listed obstacle gets the same second value, 1.0, so the row's order and names
            // are all that the document controls here.
            n->possibleObstacles.push_back({name, 1.0f});
        }
    } else if (kind == "Goal") {
        o->AddComponent<Trell::GoalSpawner>()->goalTemplate = {s.value("goal", std::string())};
    } else if (kind == "Signboard") {
        o->AddComponent<engine::MeshRenderer>();
        o->AddComponent<RandomSignboard>();
    } else if (kind == "Powerup") {
        // A pickup on the power-up layer: the runner's note box collects it.
        o->SetLayer(CharacterInputController::Layer::Powerup);
        // With its centre at 0.5, the box spans y 0.1 to 0.9 above the spawner.
        AddBox(*o, {0.8f, 0.8f, 0.8f}, Vector3(0.0f, 0.5f, 0.0f), true);
        AddShape(*o, Values().colors.powerup);
        // Magnet is both the default for a missing key and the result for a name matched by
        // neither test below.
        const std::string which = s.value("powerup", std::string("Magnet"));
        Trell::Consumable* c = nullptr;
        if (which == "Barrier") {
            auto* b = o->AddComponent<Trell::Barrier>();
            // The default life of 1 matches the one used by the registration check, which also
            // ensures there are at least as many pip effects as lives.
            b->life = s.value("life", 1);
            b->particleTemplates = s.value("pips", std::vector<std::string>{});
            b->breakParticleTemplate = s.value("break", std::string());
            c = b;
        } else if (which == "BigJump") {
            c = o->AddComponent<Trell::BigJump>();
        } else {
            auto* m = o->AddComponent<Trell::Magnet>();
            m->particleTemplate = s.value("particle", std::string());
            c = m;
        }
        // Every branch above sets c, so the shared effect can be assigned once here.
        c->powerupParticleTemplate = s.value("effect", std::string());
    } else if (kind == "Particle") {
        o->AddComponent<Trell::ParticleInstantiator>()->particleTemplate = {s.value("particle", std::string())};
    }
}

// Obstacle zones on any other layer are refused at registration, including zones that give no
// layer, since those default to 0.
bool IsParkourLayer(int layer) { return layer == 23 || layer == 24 || layer == 25; }

// A runner model: a body animator, the head bone with the face animator
// below it, and the left hand.
void BuildRunnerModel(SceneObject& model)
{
    // Used both for the built-in runner and for each costume template, so a costume has the same
    // bones and animators as the model it replaces.
    model.AddComponent<engine::Animator>();
    auto* figure = AddShape(model, Values().colors.runner);
    figure->shape = engine::MeshRenderer::Shape::Figure;
    // Centre 0.8 and height 1.6 put the figure's feet at the model's origin and its top at 1.6.
    figure->SetBounds({0.0f, 0.8f, 0.0f}, {0.55f, 1.6f, 0.4f});
    auto* head = engine::CreateObject(Trell::kHeadBone, &model.GetTransform());
    engine::CreateObject("Face", &head->GetTransform())->AddComponent<engine::Animator>();
    engine::CreateObject(Trell::kLeftHandBone, &model.GetTransform());
}

} // namespace

const RunSceneValues& RunScene() { return Values(); }

// The note templates add no renderer, so a note gets its shape here. A note that already has one
// is left as it is, which makes repeated calls harmless but also keeps the colour of the first
// call.
void ShowNoteShape(engine::SceneObject& note, NoteShape kind)
{
    if (!note.HasComponent<engine::MeshRenderer>()) {
        AddShape(note, kind == NoteShape::Special ? Values().colors.pkNote : Values().colors.note);
    }
}

void RegisterRunAssetTypes()
{
    engine::catalogue::Catalogue::RegisterAssetType<ThemeData>("ThemeData");
    Trell::RegisterCharacterAssetTypes();
}

// Registers in dependency order: everything a road can refer to comes first, and the roads are
// checked against it. Templates are registered along the way, so a false return leaves the shared
// values changed and the earlier templates in place.
bool RegisterRunTemplates(engine::Engine& eng, const json& doc, std::string& error)
{
    try {
        // value() returns a copy; binding it to a const reference keeps that copy alive to the end
        // of the block. A document without a scene object gets the defaults below.
        const json& scene = doc.value("scene", json::object());
        Values().laneOffset = scene.value("laneOffset", 1.0f);
        Values().laneChangeSpeed = scene.value("laneChangeSpeed", 8.0f);
        Values().runnerBox = Vec(scene.value("runnerBox", json()), {0.5f, 1.5f, 0.5f});
        Values().slideHeight = scene.value("slideHeight", 0.5f);
        Values().vaultLift = scene.value("vaultLift", 1.2f);
        Values().runnerController = scene.value("runnerController", std::string());
        Values().damageEffect = scene.value("damageEffect", std::string());
        const Vector3 noteBox = Vec(scene.value("noteBox", json()), {0.5f, 0.5f, 0.5f});
        const json& colors = scene.value("colors", json::object());
        RunSceneValues::Colors& look = Values().colors;
        // Reset first because the loop uses the current colour as its fallback; otherwise a key
        // missing from this document would keep the colour of an earlier load.
        look = RunSceneValues::Colors{};
        for (auto [key, color] : {std::pair{"road", &look.road},
                                  {"lane", &look.lane},
                                  {"obstacle", &look.obstacle},
                                  {"note", &look.note},
                                  {"pkNote", &look.pkNote},
                                  {"powerup", &look.powerup},
                                  {"goal", &look.goal},
                                  {"runner", &look.runner}}) {
            *color = HexColor(colors.value(key, json()), *color);
        }

        // Addresses registered so far, against which the road spawners' references are checked
        // further down.
        std::set<std::string> names;
        // Notes and special notes.
        const json& notes = doc.at("notes");
        // at() throws when the key is absent, so both note addresses are required, while the
        // effect address has a default.
        const std::string note = notes.at("note").get<std::string>();
        const std::string pkNote = notes.at("pkNote").get<std::string>();
        const std::string effect = notes.value("effect", std::string("Run/Effect/Spark"));
        eng.RegisterTemplate(effect, [](SceneObject& root) { root.AddComponent<engine::ParticleSystem>(); });
        // The box size is captured by value, because the factory is kept by the engine and runs
        // after this function's locals are gone.
        eng.RegisterTemplate(note, [noteBox](SceneObject& root) {
            root.SetLayer(8);
            AddBox(root, noteBox, Vector3::Zero(), true);
            root.AddComponent<Note>();
        });
        eng.RegisterTemplate(pkNote, [noteBox, effect](SceneObject& root) {
            root.SetLayer(8);
            AddBox(root, noteBox, Vector3::Zero(), true);
            auto* pk = root.AddComponent<Trell::PkNote>();
            // Locking and unlocking use the same effect template, the one registered above.
            pk->lockParticleTemplate = {effect};
            pk->unlockParticleTemplate = {effect};
        });
        names.insert({note, pkNote, effect});
        if (!Trell::RegisterPowerups(eng, doc, Trell::RunConsumables(), error)) {
            return false;
        }

        // The costumes the runner can wear, by the costume rows' addresses.
        for (const json& c : doc.value("costumes", json::array())) {
            // An entry that is not a string throws here and ends the registration through the
            // catch below.
            const std::string address = c.get<std::string>();
            eng.RegisterTemplate(address, [](SceneObject& root) { BuildRunnerModel(root); });
            names.insert(address);
        }
        for (const json& b : doc.at("backdrops")) {
            const std::string address = b.get<std::string>();
            eng.RegisterTemplate(address, [](SceneObject& root) {
                auto* mesh = engine::CreateObject("Mesh", &root.GetTransform());
                mesh->AddComponent<engine::MeshRenderer>();
            });
            names.insert(address);
        }
        for (const json& g : doc.value("goals", json::array())) {
            const std::string address = g.get<std::string>();
            eng.RegisterTemplate(address, [](SceneObject& root) {
                // Spans x -2 to 2 and y 0 to 3, so the goal stands on the road surface.
                AddShape(root, Values().colors.goal)->SetBounds({0.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 0.3f});
            });
            names.insert(address);
        }
        for (const json& o : doc.at("obstacles")) {
            const std::string address = o.at("address").get<std::string>();
            const int layer = o.value("layer", 9);
            // A row may leave its layer out or state 9; anything else is an error. Slopes are
            // marked by their own flag, not by this key.
            if (layer != 9) {
                error = "obstacle '" + address + "' is on layer " + std::to_string(layer) +
                    ", not the obstacle layer 9";
                return false;
            }
            const Vector3 size = Vec(o.value("size", json()), Vector3::One());
            struct Zone {
                int layer;
                Vector3 size;
                Vector3 center;
            };
            // Zones are read and checked now, then copied into the factory, so a bad one stops the
            // load instead of showing up when an obstacle is created.
            std::vector<Zone> zones;
            for (const json& z : o.value("zones", json::array())) {
                Zone zone{z.value("layer", 0), Vec(z.value("size", json()), Vector3::One()),
                          Vec(z.value("center", json()), Vector3::Zero())};
                if (!IsParkourLayer(zone.layer)) {
                    error = "obstacle '" + address + "': a zone on layer " + std::to_string(zone.layer) +
                        " is not a parkour zone (23 vault, 24 roll, 25 wall run)";
                    return false;
                }
                zones.push_back(zone);
            }
            const bool slope = o.value("slope", false);
            eng.RegisterTemplate(address, [size, zones, slope](SceneObject& root) {
                // The slope flag is what moves an obstacle from layer 9 to 15.
                root.SetLayer(slope ? 15 : 9);
                // Raised by half its height so the box stands on the origin: a height of 1.2 gives
                // a centre of 0.6 and a span of 0 to 1.2. It is solid, whereas the zones below are
                // triggers.
                AddBox(root, size, Vector3(0.0f, size.y * 0.5f, 0.0f), false);
                AddShape(root, Values().colors.obstacle);
                root.AddComponent<SimpleBarricade>();
                for (const Zone& z : zones) {
                    // Each zone is a child object of its own because a layer belongs to the whole
                    // object, and the root already carries the obstacle's.
                    auto* zo = engine::CreateObject("Zone", &root.GetTransform());
                    zo->SetLayer(z.layer);
                    AddBox(*zo, z.size, z.center, true);
                }
            });
            names.insert(address);
        }
        // The tutorial's message panels: a canvas with the panel's text.
        std::set<std::string> panels;
        // Panels go into two sets: `panels` limits what a tutorial trigger may show, while `names`
        // holds every address a spawner can refer to.
        for (const json& p : doc.value("tutorialPanels", json::array())) {
            const std::string address = p.at("address").get<std::string>();
            const std::string message = p.at("message").get<std::string>();
            if (message.empty()) {
                error = "tutorial panel '" + address + "' has no message key";
                return false;
            }
            eng.RegisterTemplate(address, [message](SceneObject& root) {
                QX::ZLUI::parts::Root(root, {1920, 1080});
                root.AddComponent<engine::ui::Canvas>()->SetSortingOrder(500);
                QX::ZLUI::parts::Text(root, "Message", {0, 200}, {1200, 200})->SetLabel(message);
            });
            panels.insert(address);
            names.insert(address);
        }
        // Roads come last, since their spawners are checked against the addresses collected above.
        for (const json& r : doc.at("roads")) {
            const std::string address = r.at("address").get<std::string>();
            const float length = r.value("length", 0.0f);
            const int points = r.value("points", 2);
            // Two points are the minimum because the path spacing divides by points - 1. A missing
            // length reads as 0 and is refused as well.
            if (!(length > 0.0f) || points < 2) {
                error = "road '" + address + "': a road needs a positive length and at least 2 path points";
                return false;
            }
            // These checks protect AddSpawner, which runs later inside the factory, with no error
            // text to fill in.
            for (const json& s : r.value("spawners", json::array())) {
                // A tutorial trigger teaches one of the five gestures and
                // shows one of the panels above.
                if (s.value("kind", std::string()) == "Tutorial") {
                    const auto gesture = Trell::TutorialTrigger::GestureNamed(s.value("input", std::string()));
                    // None is refused too: it is a value of the gesture type, but there is nothing
                    // in it to teach.
                    if (!gesture || *gesture == Trell::TutorialTrigger::Input::None) {
                        error = "road '" + address + "': a tutorial trigger teaches '" +
                            s.value("input", std::string()) + "', not one of left, right, jump, slide, tap";
                        return false;
                    }
                    if (panels.count(s.value("panel", std::string())) == 0) {
                        error = "road '" + address + "': a tutorial trigger shows '" + s.value("panel", std::string()) +
                            "', which is no tutorial panel";
                        return false;
                    }
                }
                for (const char* key : {"obstacle", "goal"}) {
                    const std::string ref = s.value(key, std::string());
                    // Spawners without these keys give an empty string and pass; a name that is
                    // present must have been registered.
                    if (!ref.empty() && names.count(ref) == 0) {
                        error = "road '" + address + "': a spawner names '" + ref + "', which is not registered";
                        return false;
                    }
                }
                if (s.value("kind", std::string()) == "Powerup" && s.value("powerup", std::string()) == "Barrier") {
                    const int life = s.value("life", 1);
                    const int pips = static_cast<int>(s.value("pips", std::vector<std::string>{}).size());
                    // Life 3 with three pip effects passes and with two it fails. A row without
                    // pips counts 0 and always fails, since life must be at least 1.
                    if (life < 1 || life > pips) {
                        error = "road '" + address + "': a barrier pickup has life " + std::to_string(life) + " but " +
                            std::to_string(pips) + " pip effect(s); its life must lie between 1 and that";
                        return false;
                    }
                }
                // The candidate list of a random obstacle spawner. An absent or empty list passes,
                // but an empty name inside it does not get the exemption made above.
                for (const auto& ref : s.value("obstacles", std::vector<std::string>{})) {
                    if (names.count(ref) == 0) {
                        error = "road '" + address + "': a spawner names '" + ref + "', which is not registered";
                        return false;
                    }
                }
            }
            // A copy that the factory owns, since roads are created after the parsed document may
            // be gone.
            const json spawners = r.value("spawners", json::array());
            eng.RegisterTemplate(address, [length, points, spawners](SceneObject& root) {
                auto* path = engine::CreateObject("Path", &root.GetTransform());
                for (int i = 0; i < points; ++i) {
                    auto* p = engine::CreateObject("Point" + std::to_string(i), &path->GetTransform());
                    // Spreads the points evenly from start to end, both included: length 30 with 4
                    // points gives z 0, 10, 20 and 30.
                    p->GetTransform().SetLocalPosition(
                        {0.0f, 0.0f, length * static_cast<float>(i) / static_cast<float>(points - 1)});
                }
                auto* road = engine::CreateObject("Road", &root.GetTransform());
                // Three lanes wide, with a line between two lanes.
                const float lane = Values().laneOffset;
                // With lanes 1 wide the road is 3.6 across, leaving 0.3 of margin on each side.
                // Its centre at -0.05 and thickness of 0.1 put the top surface at y 0.
                AddShape(*road, Values().colors.road)
                    ->SetBounds({0.0f, -0.05f, length * 0.5f}, {lane * 3.0f + 0.6f, 0.1f, length});
                // The middle lane is centred on x 0, so its borders lie half a lane to either
                // side. The strips span y 0 to 0.01, just above the road surface, which keeps them
                // visible.
                for (const float x : {-0.5f * lane, 0.5f * lane}) {
                    AddShape(*road, Values().colors.lane)
                        ->SetBounds({x, 0.005f, length * 0.5f}, {0.06f, 0.01f, length});
                }
                for (const json& s : spawners) {
                    AddSpawner(root, s);
                }
                root.AddComponent<TrackSegment>()->pathParent = path;
            });
            names.insert(address);
        }
    } catch (const std::exception& e) {
        // Catches whatever the JSON reads above throw, such as a missing required key or a value
        // of the wrong type.
        error = std::string("malformed run templates: ") + e.what();
        return false;
    }
    // The power-ups a chosen item becomes, and the pause dialogs.
    RegisterPauseDialogTemplates(eng);
    return true;
}

// Checks the file without registering anything and returns a message for the first problem found,
// or an empty string when there is none. It looks at the overall shape only; the rows themselves
// are checked by RegisterRunTemplates.
std::string CheckRunTemplatesFile(const std::string& assetsDir)
{
    const std::string path = assetsDir + "/run/templates.json";
    if (os::FileSystem::DirectoryExists(path)) {
        return "'" + path + "' is a folder, not a file";
    }
    if (!os::FileSystem::Exists(path)) {
        return "'" + path + "' is missing";
    }
    auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        return "'" + path + "' cannot be read";
    }
    // Tested before parsing so that a blank file gets its own message instead of a JSON syntax
    // error.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        return "'" + path + "' is empty";
    }
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const std::exception& e) {
        return "'" + path + "' is not valid JSON: " + e.what();
    }
    if (!doc.is_object()) {
        return "'" + path + "' is no JSON object";
    }
    for (const char* key : {"notes", "backdrops", "obstacles", "roads"}) {
        // contains() must come first, because operator[] on a non-const object would insert the
        // missing key. An array needs at least one entry, while an object passes even when empty.
        if (!doc.contains(key) || (doc[key].is_array() && doc[key].empty()) ||
            (!doc[key].is_array() && !doc[key].is_object())) {
            return "'" + path + "' has no \"" + key + "\"";
        }
    }
    return {};
}

// Reads, parses and registers, putting the path in front of any error. Physics is installed only
// after registration succeeds, so a failed load returns before that step.
bool LoadRunTemplates(engine::Engine& eng, const std::string& assetsDir, std::string& error)
{
    const std::string path = assetsDir + "/run/templates.json";
    auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        error = "cannot read '" + path + "'";
        return false;
    }
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const std::exception& e) {
        error = "'" + path + "' is not valid JSON: " + e.what();
        return false;
    }
    if (!RegisterRunTemplates(eng, doc, error)) {
        error = path + ": " + error;
        return false;
    }
    // The runner's contacts come from the physics step.
    engine::physics::Physics::Install(eng);
    return true;
}

// How far the runner's obstacle box floats above its feet.
constexpr float kFootLift = 0.05f;

// Hangs the boxes, model, effects and sounds under one CharacterOffset object, so moving that
// object moves them all while the root stays put. The sizes and speeds come from RunScene(), so
// the templates must be registered first for the document's values to apply.
void BuildRunner(CharacterInputController& controller)
{
    auto& root = controller.GetTransform();
    auto* offset = engine::CreateObject("CharacterOffset", &root);
    controller.characterOffset = offset;
    controller.laneChangeSpeed = RunScene().laneChangeSpeed;
    // `lift` raises a box's bottom off the feet: boxes that only touch
    // overlap, so the obstacle box would otherwise meet every top the
    // runner stands on after a climb-up.
    auto shapes = [](Vector3 size, float slideHeight, float lift) {
        Trell::CharacterBoxShapes s;
        // The lift raises the bottom and leaves the top alone. With a height of 1.5 and a lift of
        // 0.05, the box is 1.45 high around 0.775 and spans 0.05 to 1.5.
        s.size = {size.x, size.y - lift, size.z};
        s.center = {0.0f, (size.y + lift) * 0.5f, 0.0f};
        s.vaultSize = s.size;
        // The vault keeps the full size and moves the box up: with a lift of 1.2 the example above
        // spans 1.25 to 2.7, clear of low obstacles.
        s.vaultCenter = {0.0f, s.center.y + RunScene().vaultLift, 0.0f};
        // Sliding shrinks the box toward the ground by the same rule: a slide height of 0.5 gives
        // 0.05 to 0.5. slideHeight must stay above the foot lift for the size to remain positive.
        s.slideSize = {size.x, slideHeight - lift, size.z};
        s.slideCenter = {0.0f, (slideHeight + lift) * 0.5f, 0.0f};
        s.rollSize = s.slideSize;
        s.rollCenter = s.slideCenter;
        return s;
    };
    auto* noteBox = engine::CreateObject("NoteBox", &offset->GetTransform());
    auto* notes = noteBox->AddComponent<Trell::CharacterNoteCollider>();
    // No lift here, so the box that collects notes and pickups reaches down to the feet.
    notes->SetShapes(shapes(RunScene().runnerBox, RunScene().slideHeight, 0.0f));
    notes->layerMask = CharacterInputController::LayerMask::Note | CharacterInputController::LayerMask::Powerup;
    controller.noteCollider = notes;
    auto* obstacleBox = engine::CreateObject("ObstacleBox", &offset->GetTransform());
    auto* obstacles = obstacleBox->AddComponent<Trell::CharacterObstacleCollider>();
    obstacles->SetShapes(shapes(RunScene().runnerBox, RunScene().slideHeight, kFootLift));
    obstacles->layerMask = CharacterInputController::LayerMask::Obstacle |
        CharacterInputController::LayerMask::Tutorial;
    controller.obstacleCollider = obstacles;
    auto* parkourBox = engine::CreateObject("ParkourBox", &offset->GetTransform());
    auto* parkour = parkourBox->AddComponent<Trell::CharacterParkourCollider>();
    // Both extremes begin at the runner's own z and reach forward, 2 units for the smaller and 4
    // for the larger, because each centre lies at half its depth.
    parkour->minCenter = {0.0f, 0.5f, 1.0f};
    parkour->minSize = {0.5f, 1.0f, 2.0f};
    parkour->maxCenter = {0.0f, 0.5f, 2.0f};
    parkour->maxSize = {0.5f, 1.0f, 4.0f};
    controller.parkourCollider = parkour;

    // The model: a body animator, the head bone with the face animator below
    // it, and the left hand. A costume loaded for the run replaces it.
    auto* model = engine::CreateObject("RunnerModel", &offset->GetTransform());
    // Built completely before it is handed to the controller, so SetCharacter receives a model
    // that already has its animators and bones.
    BuildRunnerModel(*model);
    controller.SetCharacter(model);
    controller.animatorControllerReference = RunScene().runnerController;
    auto face = std::make_shared<engine::AnimatorController>("RunnerFace");
    // The trigger starts a 0.2 second blink. The way back has no condition and relies on its exit
    // time, so the face returns to the looping default by itself.
    face->AddTrigger("Blink")
        .AddState({.name = "Default", .length = 3.0f, .loop = true})
        .AddState({.name = "Blink", .length = 0.2f})
        .AddTransition({.from = "Default", .to = "Blink", .conditions = {engine::AnimatorCondition::Trigger("Blink")}})
        .AddTransition({.from = "Blink", .to = "Default", .hasExitTime = true});
    controller.faceAnimatorControllerAsset = face;

    // Effects and the two sound sources.
    auto effect = [&](const char* name) {
        auto* o = engine::CreateObject(name, &offset->GetTransform());
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        // Neither looping nor starting by themselves, these systems stay silent until played and
        // then last 0.4 seconds.
        ps->Main().loop = false;
        ps->Main().playOnAwake = false;
        ps->Main().duration = 0.4f;
        return ps;
    };
    controller.moveParticle = effect("MoveEffect");
    controller.noteParticle = effect("NoteEffect");
    controller.pkNoteParticle = effect("PkNoteEffect");
    controller.timingParticle = effect("TimingEffect");
    controller.damageParticleTemplate = RunScene().damageEffect;
    auto source = [&](const char* name, int slots, QX::ZLAudio::SoundType type) {
        auto* o = engine::CreateObject(name, &offset->GetTransform());
        // The sound sources are put on the same object as the cue source, four for the effects and
        // two for the voice.
        for (int i = 0; i < slots; ++i) {
            o->AddComponent<engine::audio::SoundSource>();
        }
        auto* s = o->AddComponent<QX::ZLAudio::AudioCueSource>();
        s->m_SoundType = type;
        return s;
    };
    controller.cueSource = source("CueSource", 4, QX::ZLAudio::SoundType::GameSE);
    controller.voice = source("Voice", 2, QX::ZLAudio::SoundType::VOICE);
}

// Creates the runner, cameras, track and game state, and links them to each other. It relies on
// the values loaded with the templates, and the UI is built last because it needs both the state
// and the controller.
void BuildRunScene(engine::Scene&)
{
    auto* runner = engine::CreateObject("Runner");
    auto* controller = runner->AddComponent<CharacterInputController>();
    BuildRunner(*controller);

    // What the screen shows the run through: behind and above the runner.
    auto* view = engine::CreateObject("MainCamera", &runner->GetTransform());
    view->GetTransform().SetLocalPosition({0.0f, 3.2f, -4.8f});
    // Looks down by about 12 degrees. From a height of 3.2 the line of sight meets the ground some
    // 15 units ahead of the camera, roughly 10 in front of the runner.
    view->GetTransform().SetLocalRotation(engine::Quaternion::LookRotation(Vector3{0.0f, -1.9f, 9.0f}));
    view->AddComponent<engine::Camera>();

    auto* cameraObject = engine::CreateObject("RunCamera");
    auto* camera = cameraObject->AddComponent<engine::VirtualCamera>();
    camera->follow = runner;
    // Starts inactive; the track manager is given this camera below.
    cameraObject->SetActive(false);

    auto* trackObject = engine::CreateObject("TrackManager");
    auto* track = trackObject->AddComponent<Trell::TrackManager>();
    // The controller and the track manager each hold a pointer to the other, so both have to exist
    // before either link is made.
    track->m_CharacterController = controller;
    controller->trackManager = track;
    track->runCamera = camera;
    track->setLaneOffset(RunScene().laneOffset);
    // Switched off only after its references and lane offset are set, so it is fully linked
    // whenever it is activated.
    trackObject->SetActive(false);

    auto* managerObject = engine::CreateObject("GameManager");
    auto* stateObject = engine::CreateObject("Game", &managerObject->GetTransform());
    auto* state = stateObject->AddComponent<GameState>();
    state->trackManager = track;
    state->character = controller;
    auto* manager = managerObject->AddComponent<GameManager>();
    // The state has its track and character before it is added to the manager's list.
    manager->states.push_back(state);
    BuildRunSceneUi(*state, *controller);
}
