#pragma once
// Animator controllers authored as JSON: the data asset that content of the
// type "AnimatorController" is read into (the runner's body, the artist's
// body and head in the room). The catalogue learns the type from whoever
// reads such content:
//   Catalogue::RegisterAssetType<engine::AnimatorControllerAsset>(engine::kAnimatorControllerAssetType);
//
// A controller document:
//   {"name": "RunnerBody",
//    "parameters": [{"name": "Run", "type": "Bool", "default": true},
//                   {"name": "RunSpeed", "type": "Float", "default": 1}, ...],
//    "layers": [{"name": "Base Layer", "default": "Run",
//                "states": [{"name": "Vault", "length": 2, "speed": "VaultSpeed", "tag": "TagIdle",
//                            "loop": false,
//                            "rootMotion": [[0, [0, 0, 0]], [0.4, [0, 1.2, 0]]],
//                            "bones": {"LeftHand": [[0, 1.1], [0.45, 1.8]]}}, ...],
//                "transitions": [{"from": "AnyState", "to": "Vault",
//                                 "when": [["Vault", true]], "self": false}, ...]}]}
// A condition is [bool parameter, value], [int parameter, value] (equal to
// it) or ["trigger"]; "exit" gives a transition an exit time.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/animator_controller.h"
#include "platform/engine/data_asset.h"

namespace engine {

// The catalogue's type name of controller documents.
inline constexpr const char* kAnimatorControllerAssetType = "AnimatorController";

class AnimatorControllerAsset : public DataAsset {
public:
    std::shared_ptr<AnimatorController> controller;
    // False with `error` set for a document that is not a controller: a
    // parameter of unknown type, a state without name or with negative
    // length, curve keys out of time order, a transition naming no state or
    // with neither a condition nor an exit time.
    bool FromJson(const nlohmann::json& doc, std::string& error);
};

} // namespace engine
