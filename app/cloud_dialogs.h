#pragma once
// The dialog stack as the cloud connection sees it (cloud/dialog_presenter.h):
// TrellCore installs it, so the connection's error dialogs open on the
// dialog manager and their closing reaches the connection.
namespace Trell {

void ConnectDialogsToCloud();

} // namespace Trell
