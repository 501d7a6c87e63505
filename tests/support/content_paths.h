// Finding an object a path names inside content that is built but not
// necessarily shown: the tutorial's step table names objects by the tail of
// their hierarchy path, and the tests check the screens hold each one.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace vesktest {

inline std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// The object below `root` (itself included) whose name and ancestors' names
// end with `path`, active or not: the content holds it, whether or not the
// screen shows it yet.
inline engine::SceneObject* FindIn(engine::SceneObject& root, std::string_view path)
{
    const std::vector<std::string_view> parts = SplitPath(path);
    const engine::SceneObject* at = &root;
    bool match = true;
    for (size_t i = parts.size(); i-- > 0;) {
        if (at == nullptr || at->Name() != parts[i]) {
            match = false;
            break;
        }
        const engine::Transform* parent = at->GetTransform().Parent();
        at = parent != nullptr ? &parent->GetSceneObject() : nullptr;
    }
    if (match) {
        return &root;
    }
    for (engine::Transform* child : root.GetTransform().Children()) {
        if (engine::SceneObject* found = FindIn(child->GetSceneObject(), path)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace vesktest
