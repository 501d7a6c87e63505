#pragma once
// The dialog stack as the cloud connection sees it (cloud/dialog_presenter.h):
// TrellCore installs it, so the connection's error dialogs open on the
// dialog manager and their closing reaches the connection.
//
// A dialog whose template the current scene has not registered opens as the
// standard OK dialog with the same texts, and when no dialog can open at all
// its close comes at once: the connection's road back to "Title" never
// waits on a dialog that is not there.
#include <memory>

#include "cloud/dialog_presenter.h"

namespace Trell {

std::shared_ptr<cloud::DialogPresenter> NewDialogManagerPresenter();
void ConnectDialogsToCloud();

} // namespace Trell
