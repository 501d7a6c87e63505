#include "app/cloud_dialogs.h"

#include <memory>
#include <utility>

#include "cloud/connection.h"
#include "cloud/dialog_presenter.h"
#include "ui/dialog_manager.h"

namespace Trell {

namespace {

class DialogManagerPresenter final : public cloud::DialogPresenter {
public:
    void Show(const cloud::DialogRequest& request, std::function<void()> closed) override
    {
        using Manager = QX::ZLDialog::UIDialogManager;
        auto* manager = Manager::Instance();
        auto params = std::make_shared<Manager::DialogParams>();
        params->m_DialogTemplateName = request.templateName;
        params->m_TitleMesKey = request.titleKey;
        params->m_MessageKey = request.messageKey;
        params->m_MessageArgs = request.messageArgs;
        // Shared by the two tries below: whichever dialog opens calls it once.
        auto once = std::make_shared<std::function<void()>>(std::move(closed));
        params->m_ClosedCallback = [once](Manager::ResultType) {
            if (auto call = std::exchange(*once, nullptr)) {
                call();
            }
        };
        // A template the scene did not list is taken from the engine's
        // registry, so the connection's own dialogs open from any scene.
        if (manager && Manager::OpenRegisteringTemplate(params)) {
            return;
        }
        if (manager) {
            params->m_DialogType = Manager::DialogType::NormalOK;
            if (manager->CreateDialog(params)) {
                return;
            }
        }
        if (auto call = std::exchange(*once, nullptr)) {
            call();
        }
    }
    void RemoveForceBackDialogs() override
    {
        if (auto* manager = QX::ZLDialog::UIDialogManager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
    }
};

} // namespace

std::shared_ptr<cloud::DialogPresenter> NewDialogManagerPresenter()
{
    return std::make_shared<DialogManagerPresenter>();
}

void ConnectDialogsToCloud() { Connection::SetDialogPresenter(NewDialogManagerPresenter()); }

} // namespace Trell
