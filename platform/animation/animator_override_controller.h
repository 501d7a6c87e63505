#pragma once
// Override controllers: content that replaces the clips of some states of a
// base controller (their length, looping and events) and leaves every
// parameter, state and transition as the base has them. Applying one to a
// controller makes a new controller; the caller keeps the one it replaced
// and puts it back to restore (Animator::SetController both ways).
//
// Authored as JSON:
//   {"name": "Sit", "overrides": [{"state": "ReactionLoop", "length": 2.5, "loop": true,
//                                  "events": [{"time": 0.5, "function": "PlaySound1"}]}]}
// "overrides" may be absent (an override that changes nothing). A state the
// base lacks is skipped when applied. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/animator_controller.h"
#include "platform/engine/data_asset.h"

namespace engine {

class AnimatorOverrideController : public DataAsset {
public:
    struct ClipOverride {
        std::string state;
        std::optional<float> length;
        std::optional<bool> loop;
        // Replaces the state's events when given.
        std::optional<std::vector<AnimationEvent>> events;
    };

    std::string m_Name = "Override";
    std::vector<ClipOverride> m_Overrides;

    // False with `error` for a document that is not an override (a wrong
    // type, an entry without a state, a negative length).
    bool FromJson(const nlohmann::json& doc, std::string& error);
    // `base` with the overrides applied, on every layer that has the state.
    std::shared_ptr<const AnimatorController> Apply(const AnimatorController& base) const;
};

} // namespace engine
