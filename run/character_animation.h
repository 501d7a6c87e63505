#pragma once
// The runner's animation content: the registration of animator controllers
// authored as JSON (platform/animation/animator_controller_asset.h), the bones
// the runner looks up on its model, and the small component that hands a
// pooled effect back when its object is disabled.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/animator_controller_asset.h"
#include "platform/engine/component.h"

namespace Trell {

// The bone below which the face animator sits, and the hand whose height
// the climb-up reads.
inline constexpr const char* kHeadBone = "Head";
inline constexpr const char* kLeftHandBone = "LeftHand";

// The first object named `name` at or below `root` (depth first), or null.
engine::SceneObject* FindBone(engine::SceneObject& root, std::string_view name);

// Registers "AnimatorController" (engine::AnimatorControllerAsset) with the
// catalogue.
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
