#pragma once
// How the cloud connection shows its error dialogs. The dialog stack sits
// above the connection, so the app installs a presenter that turns these
// requests into dialogs (Connection::SetDialogPresenter); with none
// installed a request shows nothing and its close never comes.
#include <functional>
#include <string>
#include <vector>

namespace cloud {

struct DialogRequest {
    std::string templateName;
    // Empty: none.
    std::string titleKey;
    std::string messageKey;
    std::vector<std::string> messageArgs;
};

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // Shows the dialog; `closed` runs once when it has closed, whatever its result.
    virtual void Show(const DialogRequest& request, std::function<void()> closed) = 0;
    // Destroys every dialog behind the front one.
    virtual void RemoveForceBackDialogs() = 0;
};

} // namespace cloud
