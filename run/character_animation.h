#pragma once
// The runner's animation content: animator controllers authored as JSON
// (the "AnimatorController" asset type of the catalogue), the bones the
// runner looks up on its model, and the small component that hands a pooled
// effect back when its object is disabled.
//
// A controller document:
//   {"name": "RunnerBody",
//    "parameters": [{"name": "Run", "type": "Bool", "default": true},
//                   {"name": "RunSpeed", "type": "Float", "default": 1}, ...],
//    "layers": [{"name": "Base Layer", "default": "Run",
//                "states": [{"name": "Vault", "length": 2, "speed": "VaultSpeed",
//                            "rootMotion": [[0, [0, 0, 0]], [0.4, [0, 1.2, 0]]],
//                            "bones": {"LeftHand": [[0, 1.1], [0.45, 1.8]]}}, ...],
//                "transitions": [{"from": "AnyState", "to": "Vault",
//                                 "when": [["Vault", true]], "self": false}, ...]}]}
// A condition is [bool parameter, value], [int parameter, value] (equal to
// it) or ["trigger"]; "exit" gives a transition an exit time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"

namespace Trell {

// The bone below which the face animator sits, and the hand whose height
// the climb-up reads.
inline constexpr const char* kHeadBone = "Head";
inline constexpr const char* kLeftHandBone = "LeftHand";

// The first object named `name` at or below `root` (depth first), or null.
engine::SceneObject* FindBone(engine::SceneObject& root, std::string_view name);

class AnimatorControllerAsset : public engine::DataAsset {
public:
    std::shared_ptr<engine::AnimatorController> controller;
    // False with `error` set for a document that is not a controller: a
    // parameter of unknown type, a state without name or with negative
    // length, curve keys out of time order, a transition naming no state.
    bool FromJson(const nlohmann::json& doc, std::string& error);
};

// Registers "AnimatorController" with the catalogue.
void RegisterCharacterAssetTypes();

// Tells its owner when its object is disabled (a pooled effect that stopped
// goes back to its pool); calls made while it is telling are not repeated.
class ReturnOnDisable : public engine::Component {
public:
    std::function<void(engine::SceneObject&)> onDisabled;

protected:
    void OnDisable() override;

private:
    bool m_telling = false;
};

} // namespace Trell
