#pragma once
// The run's content: the theme asset type, and the templates of roads,
// backdrops, notes, obstacles and the goal, built from the authored
// description in "<assets>/run/templates.json" (docs/architecture.md lists
// the form). Also builds the run scene.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math.h"

class CharacterInputController;
namespace engine {
class Engine;
class Scene;
class SceneObject;
} // namespace engine

// Registers the "ThemeData" asset type with the catalogue.
void RegisterRunAssetTypes();

// Registers the templates described in `doc` with the engine. False with
// `error` set when the description breaks a rule the run relies on: a road
// of positive length with at least two evenly spaced path points, obstacles
// on the obstacle layer with their parkour zones (vault, roll, wall-run
// layers) under them, spawners naming registered templates.
bool RegisterRunTemplates(engine::Engine& eng, const nlohmann::json& doc, std::string& error);
// Reads the file and registers it, and installs the physics step in `eng`.
bool LoadRunTemplates(engine::Engine& eng, const std::string& assetsDir, std::string& error);
// Why the run's templates in the content folder cannot be used ("" when they
// can): missing, a folder, unreadable, empty, not JSON, or without its notes,
// backdrops, obstacles or roads.
std::string CheckRunTemplatesFile(const std::string& assetsDir);

// The runner's parts under its root: the character offset and the note,
// obstacle and parkour boxes with the scene's shapes and layers.
void BuildRunner(CharacterInputController& controller);

// The scene "Run": the game manager with its one state, the (inactive)
// track, the runner and the run camera.
void BuildRunScene(engine::Scene& scene);

// Scene values chosen with the content (recorded in templates.json "scene").
struct RunSceneValues {
    float laneOffset = 1.0f;
    float laneChangeSpeed = 8.0f;
    // The runner's boxes: size while running, height while sliding or
    // rolling, and how far the vault shape rides above the running one.
    engine::Vector3 runnerBox{0.5f, 1.5f, 0.5f};
    float slideHeight = 0.5f;
    float vaultLift = 1.2f;
    // The runner's body controller (a catalogue address; empty: the model
    // plays no clips) and its damage effect template (empty: none).
    std::string runnerController;
    std::string damageEffect;
    // How the run looks on the drawn screen ("colors" of the scene values,
    // "#RRGGBB"): the road, its lane lines, obstacles, notes, special notes,
    // power-ups, the goal and the runner.
    struct Colors {
        engine::Color road{0.36f, 0.37f, 0.42f, 1.0f};
        engine::Color lane{0.92f, 0.92f, 0.95f, 1.0f};
        engine::Color obstacle{0.85f, 0.27f, 0.22f, 1.0f};
        engine::Color note{0.98f, 0.83f, 0.2f, 1.0f};
        engine::Color pkNote{0.72f, 0.36f, 0.95f, 1.0f};
        engine::Color powerup{0.25f, 0.8f, 0.9f, 1.0f};
        engine::Color goal{0.95f, 0.95f, 0.95f, 1.0f};
        engine::Color runner{0.24f, 0.43f, 0.71f, 1.0f};
    } colors;
};
const RunSceneValues& RunScene();

// Gives a note rented from its pool its shape on the drawn screen, once (a
// later rent finds it there). Pooled notes get none while they wait: an
// inactive object's component waits in the engine's start list, which every
// frame looks through.
enum class NoteShape {
    Note,
    Special
};
void ShowNoteShape(engine::SceneObject& note, NoteShape kind);
