#pragma once
// What the shops' dialogs share: opening a dialog by template name with its
// closed callback, the decimal string arguments, and the pieces their
// templates are built from.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/scene_object.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"

namespace shop {

using ResultType = QX::ZLDialog::UIDialogManager::ResultType;

// Opens `name` with the arguments; `closed` runs with the result when it
// closes, or at once with Unknown when it cannot be opened.
void OpenDialog(const std::string& name, std::vector<std::string> args, std::function<void(ResultType)> closed,
                const std::string& title = {}, const std::string& message = {});

// The reward presentations' trace (each line a dialog shows or opens); the
// session and tests install it, nothing is traced without one.
inline std::function<void(const std::string&)> RewardReport;
void RewardTrace(const std::string& line);

// Argument `i` read as a decimal integer into `out`: a missing or empty one
// leaves `out`, one that does not parse sets 0.
void ReadArg(const std::vector<std::string>& args, size_t i, int& out);

// ---- template pieces --------------------------------------------------------------------

// The press animation of the shops' buttons.
const std::shared_ptr<engine::AnimatorController>& ButtonPress();
// A labelled touch button; `clicked` runs on each click.
QX::ZLUI::TouchButton* Button(engine::SceneObject& parent, const char* name, engine::Vector2 at, const char* label,
                              std::function<void()> clicked = {}, engine::Vector2 size = {240, 70});
// "Frame/Layout": where a dialog keeps its closing buttons.
engine::SceneObject* FrameLayout(engine::SceneObject& root);
QX::ZLDialog::UIDialogBase::ButtonInfo ButtonInfoOf(QX::ZLUI::TouchButton* button);
// An object shown or hidden only when its state differs.
void Show(engine::SceneObject* o, bool on);

} // namespace shop
