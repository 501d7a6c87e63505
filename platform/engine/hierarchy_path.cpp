/*
 * Splits a path into names, then walks the loaded scenes depth first and tests each usable object
 * backwards, from its own name up through its parents. An inactive or dead object ends the walk of
 * its branch. Nothing is kept between calls, so each lookup walks the trees again.
 */
#include "platform/engine/hierarchy_path.h"

#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

// Empty parts are kept for the caller to reject: "a//b" gives "a", "", "b". The views point into
// the path's own characters.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The `<=` lets a trailing slash yield a last empty part: for "a/" the second round starts at
    // 2, the size.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool Usable(const SceneObject& o) { return o.IsAlive() && o.ActiveInHierarchy(); }

// Whether `node` is named by the last part and its ancestors by the parts
// before it (up to the root when `anchored`).
bool EndsWith(SceneObject& node, const std::vector<std::string_view>& parts, bool anchored)
{
    const SceneObject* at = &node;
    for (size_t i = parts.size(); i-- > 0;) {
        if (at == nullptr || at->Name() != parts[i]) {
            return false;
        }
        const Transform* parent = at->GetTransform().Parent();
        at = parent != nullptr ? &parent->GetSceneObject() : nullptr;
    }
    // `at` is now the object above the first part, so null means the chain began at a root. "/A/B"
    // fails for a B whose A lies under X.
    return !anchored || at == nullptr;
}

SceneObject* Search(SceneObject& node, const std::vector<std::string_view>& parts, bool anchored)
{
    if (!Usable(node)) {
        return nullptr;
    }
    // Tested before the children, so a match nearer the root wins over one below it.
    if (EndsWith(node, parts, anchored)) {
        return &node;
    }
    for (Transform* child : node.GetTransform().Children()) {
        if (SceneObject* found = Search(child->GetSceneObject(), parts, anchored)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneObject* FindActiveByHierarchyPath(std::string_view path)
{
    Engine* eng = Engine::Current();
    const bool anchored = !path.empty() && path.front() == '/';
    if (anchored) {
        path.remove_prefix(1);
    }
    if (eng == nullptr || path.empty()) {
        return nullptr;
    }
    const std::vector<std::string_view> parts = SplitPath(path);
    for (const std::string_view part : parts) {
        if (part.empty()) {
            return nullptr;
        }
    }
    for (int s = 0; s < eng->LoadedSceneCount(); ++s) {
        for (SceneObject* root : eng->GetSceneAt(s)->RootObjects()) {
            if (SceneObject* found = Search(*root, parts, anchored)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace engine
