#pragma once
// Sample dialogs that scripts open (vesk's "open-dialog" command): an OK
// dialog and a Yes/No dialog with the sample texts, each reporting its
// decision and close through `report`.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"

// "" for a kind of sample dialog ("ok", "yn"), else why not.
std::string CheckSampleDialogKind(const std::string& kind);
// "ok" or "yn"; false for another kind or without a dialog manager.
bool OpenSampleDialog(const std::string& kind, const std::function<void(const std::string&)>& report);
// The open dialogs' object names, oldest first, front last.
std::vector<std::string> OpenDialogNames();
// "title \"...\", message \"...\"" of a dialog as shown now.
std::string DescribeDialog(engine::SceneObject& dialog);
