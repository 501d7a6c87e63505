// The runner's animation content (see character_animation.h).
#include "run/character_animation.h"

#include "platform/catalogue/catalogue.h"
#include "platform/engine/scene_object.h"

namespace Trell {

// Each child's subtree is searched to its end before the next sibling, so a deep match under an
// earlier child wins over a shallow one under a later child.
engine::SceneObject* FindBone(engine::SceneObject& root, std::string_view name)
{
    if (root.Name() == name) {
        return &root;
    }
    for (engine::Transform* child : root.GetTransform().Children()) {
        if (engine::SceneObject* found = FindBone(child->GetSceneObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

void RegisterCharacterAssetTypes()
{
    engine::catalogue::Catalogue::RegisterAssetType<engine::AnimatorControllerAsset>(
        engine::kAnimatorControllerAssetType);
}

void ReturnOnDisable::OnDisable()
{
    // A callback that disables the object again comes back here, and the flag ends that inner call
    // at once. An empty std::function is skipped because calling it would throw.
    if (m_telling || !onDisabled) {
        return;
    }
    m_telling = true;
    onDisabled(GetSceneObject());
    m_telling = false;
}

} // namespace Trell
