#include "app/cloud_dialogs.h"

#include <memory>

#include "cloud/connection.h"
#include "cloud/dialog_presenter.h"
#include "ui/dialog_manager.h"

namespace Trell {

namespace {

class DialogManagerPresenter final : public cloud::DialogPresenter {
public:
    void Show(const cloud::DialogRequest& request, std::function<void()> closed) override
    {
        auto* manager = QX::ZLDialog::UIDialogManager::Instance();
        if (!manager) {
            return;
        }
        auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = request.templateName;
        params->m_TitleMesKey = request.titleKey;
        params->m_MessageKey = request.messageKey;
        params->m_MessageArgs = request.messageArgs;
        params->m_ClosedCallback = [closed = std::move(closed)](QX::ZLDialog::UIDialogManager::ResultType) {
            if (closed) {
                closed();
            }
        };
        manager->CreateDialog(params);
    }
    void RemoveForceBackDialogs() override
    {
        if (auto* manager = QX::ZLDialog::UIDialogManager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
    }
};

} // namespace

void ConnectDialogsToCloud() { Connection::SetDialogPresenter(std::make_shared<DialogManagerPresenter>()); }

} // namespace Trell
