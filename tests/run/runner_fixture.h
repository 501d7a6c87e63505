#pragma once
// A runner on a plain straight track (no spawners): built with its boxes as
// the run scene builds it, running, with an input whose answers the test
// sets for one frame at a time, and helpers that place obstacles and zones
// a given distance ahead of it.
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/obstacle.h"
#include "track_fixture.h"

namespace runtest {

// Answers what the test pressed for the current frame.
class PressInput : public Trell::CharacterInput {
public:
    bool left = false, right = false, jump = false, slide = false;
    int updates = 0;
    void Update() override { ++updates; }
    bool CheckLeftInput() override { return left; }
    bool CheckRightInput() override { return right; }
    bool CheckJumpInput() override { return jump; }
    bool CheckSlideInput() override { return slide; }
};

enum class Press {
    Left,
    Right,
    Jump,
    Slide
};

class RunnerFixture : public TrackFixture {
protected:
    void StartRunner(float laneChangeSpeed = 8.0f)
    {
        // A case of a table starts from a fresh runner and track.
        if (runner != nullptr) {
            for (auto* o : made) {
                if (!engine::IsNull(o)) {
                    engine::Destroy(o);
                }
            }
            made.clear();
            engine::Destroy(&runner->GetSceneObject());
            engine::Destroy(&track->GetSceneObject());
            eng.Step();
        }
        cues.clear();
        hits.clear();
        tricks.clear();
        configureRunner = [laneChangeSpeed](CharacterInputController& r) {
            BuildRunner(r);
            r.laneChangeSpeed = laneChangeSpeed;
        };
        Start(Theme({Segment("T/Road100", 100.0f), Segment("T/Road100", 100.0f), Segment("T/Road100", 100.0f),
                     Segment("T/Road100", 100.0f), Segment("T/Road100", 100.0f)}));
        auto owned = std::make_unique<PressInput>();
        press = owned.get();
        runner->SetInput(std::move(owned));
        runner->onCue.Subscribe([this](const std::string& c) { cues.push_back(c); });
        runner->onHit.Subscribe([this](const int& h) { hits.push_back(h); });
        runner->onTrick.Subscribe([this](const int& t) { tricks.push_back(t); });
        track->Begin(false);
        track->StartMove();
        runner->StartRunning();
        eng.Step();
    }

    // One frame with `p` pressed.
    void Do(Press p)
    {
        press->left = p == Press::Left;
        press->right = p == Press::Right;
        press->jump = p == Press::Jump;
        press->slide = p == Press::Slide;
        eng.Step();
        press->left = press->right = press->jump = press->slide = false;
    }

    float X() const { return runner->CharacterOffset()->LocalPosition().x; }
    float Y() const { return runner->CharacterOffset()->LocalPosition().y; }
    std::string State() const { return runner->CurrentState() ? runner->CurrentState()->Name() : "none"; }
    bool Played(const std::string& cue) const
    {
        for (const auto& c : cues) {
            if (c.find(cue) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A solid box on the obstacle layer whose near face is `ahead` units in
    // front of the runner's root, centred on lane x.
    engine::SceneObject* Block(float x, float ahead, engine::Vector3 size = {1.0f, 1.0f, 0.5f})
    {
        auto* o = eng.CreateObject("Block");
        o->SetLayer(CharacterInputController::Layer::Obstacle);
        o->AddComponent<Obstacle>();
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetSize(size);
        c->SetCenter({0.0f, size.y * 0.5f, size.z * 0.5f});
        const engine::Vector3 root = runner->GetTransform().Position();
        o->GetTransform().SetPosition({x, 0.0f, root.z + ahead});
        made.push_back(o);
        return o;
    }

    // A parkour zone under `obstacle` (or a new one) starting `ahead` units in
    // front of the runner and `length` long, centred at x.
    engine::SceneObject* Zone(int layer, float x, float ahead, float length, engine::SceneObject* obstacle = nullptr,
                              float width = 1.0f)
    {
        if (obstacle == nullptr) {
            obstacle = eng.CreateObject("ZoneHolder");
            obstacle->AddComponent<Obstacle>();
            made.push_back(obstacle);
        }
        auto* z = eng.CreateObject("Zone", &obstacle->GetTransform());
        z->SetLayer(layer);
        auto* c = z->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({width, 2.0f, length});
        c->SetCenter({0.0f, 1.0f, length * 0.5f});
        const engine::Vector3 root = runner->GetTransform().Position();
        z->GetTransform().SetPosition({x, 0.0f, root.z + ahead});
        return z;
    }

    PressInput* press = nullptr;
    std::vector<engine::SceneObject*> made; // removed when a case starts afresh
    std::vector<std::string> cues;
    std::vector<int> hits;
    std::vector<int> tricks;
};

} // namespace runtest
