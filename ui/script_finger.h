#pragma once
// What a finger can press: an element is touched at a point of it that is on
// the screen and inside every scroll window and mask that holds it, and only
// when the touch there reaches it (not an element in front of it that takes
// touches) and it answers touches (active, its buttons and canvas groups
// interactable). The script verbs that stand for a player's touch go through
// here, so a script can do only what a player's finger can.
#include <string>
#include <string_view>

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"

namespace finger {

// "" when a finger can press `target`, with `at` set to the screen point it
// presses (the middle of the part of it that shows); else why it cannot
// ("... lies off the screen", "... is covered by ...", "... is not
// interactable", "... is not active").
std::string WhyUntouchable(engine::SceneObject& target, engine::Vector2& at);

// The object's path from its root, with its scene first ("Main:Canvas/Button").
std::string ObjectPath(const engine::SceneObject& object);

// Presses and lifts a finger on `target` through the engine's input, one
// frame each, stepping the current engine; false with `error` set (and no
// frame run) when a finger cannot press it.
bool Tap(engine::SceneObject& target, std::string& error);

// Tap on `target` when it is there and shown, else false with `error` naming
// `what` ("the OK button") as not shown.
bool TapShown(engine::SceneObject* target, const std::string& what, std::string& error);

// The first object below `root`, depth first, named `name` and active in the
// hierarchy (what a player could see), or nullptr; inactive branches are not
// searched.
engine::SceneObject* FindShownBelow(engine::SceneObject& root, std::string_view name);

// Presses and lifts a finger at a screen point, whatever takes it there.
void TapAt(engine::Vector2 at);

// Drags a finger from `from` to `to` over `frames` frames (at least one) and
// lifts it, stepping the current engine.
void Drag(engine::Vector2 from, engine::Vector2 to, int frames);

} // namespace finger
