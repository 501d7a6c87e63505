#pragma once
// Pieces shared by the engine's own source files; not for game code.
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine::detail {

// Runs one hook or step of a component; whatever it throws is logged and the
// frame goes on.
template <class Fn>
void Guarded(const char* hook, const Component& c, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of a component on '" + c.Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of a component on '" + c.Name() + "' failed with a non-standard exception");
    }
}

// What an exception caught by catch (...) says, for the log.
inline std::string WhatOf(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "a non-standard exception";
    }
}

// The objects of a subtree in depth-first child order.
inline void CollectSubtree(SceneObject& root, bool includeInactive, std::vector<SceneObject*>& out)
{
    root.VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
        out.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
}

inline constexpr size_t kHookLists = 3; // fixed, update, late

// The components of a subtree with each per-frame hook, in phase order:
// execution order (stable), then depth first, then order of addition. Held by
// roots and by children of roots that have children; a change inside the
// subtree marks it stale.
struct OrderCache {
    std::array<std::vector<Component*>, kHookLists> lists;
    bool stale = true;
    // Whether every component in the lists has one execution order, and
    // which (kept so that joining the lists reads no component).
    bool anyComponent = false;
    bool oneOrder = true;
    int order = 0;
    // Where the lists of a root stood in its engine's phase lists after the
    // join they last took part in (that join's number): a join after a
    // change leaves in place what did not move.
    uint64_t joinSerial = 0;
    std::array<size_t, kHookLists> at{};
};

} // namespace engine::detail
