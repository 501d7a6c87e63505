#pragma once
// Finds a scene object by its hierarchy path: object names joined by '/'.
// A path that starts with '/' is anchored at a root object; any other path
// may begin at any depth, so "Frame/Layout/ButtonOK" finds the button of
// every "Frame" with that chain below it. Only active objects are found,
// and the first in scene load order, then hierarchy order (depth first),
// wins. Main thread only.
#include <string_view>

namespace engine {

class SceneObject;

// The first active object at `path` in the loaded scenes of the current
// engine, or null (also without an engine or for an empty path).
SceneObject* FindActiveByHierarchyPath(std::string_view path);

} // namespace engine
