#pragma once
// The Yes/No dialog of a paused run ("UIDialogPause", and
// "UIDialogPause_Tutorial" in the first tutorial run): resume or give up,
// with the strip of the items used in the run. Its own templates (the
// give-up confirmation "UIDialogPauseExit" among them) are registered with
// the dialog manager from its start until it is destroyed.
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog_standard.h"

namespace engine {
class Engine;
}
namespace Trell {
class RunItemIcon;
}

class UIDialogPause : public QX::ZLDialog::UIDialogNormalYN {
public:
    struct DialogParamsExtra {
        std::optional<std::vector<int>> m_UseItemList;
    };

    engine::Handle<Trell::RunItemIcon> runItemIcon;
    // Templates available through the dialog manager while the dialog lives.
    std::vector<std::string> m_AddTemplates;
    // The templates OnStart registered, which OnDestroy takes back.
    std::vector<std::string> m_RegisteredTemplates;
    engine::Handle<engine::SceneObject> m_UseItemsTop;
    engine::Handle<engine::SceneObject> m_UseItemsIconTransform;
    // The item icon template the extra-parameter path instantiates.
    std::string m_TestItemIcon;

    Trell::RunItemIcon* RunItemIcon() const { return runItemIcon.Get(); }
    // The second way to show the items (a debug sample screen uses it): one
    // icon per listed id under m_UseItemsIconTransform, the row hidden when
    // the list is absent or empty.
    void SetParamsExtra(const DialogParamsExtra& extra);
    engine::SceneObject* GetItemIcon(int itemId, int num, engine::SceneObject* parent);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void ProcSelectDecide() override {}

private:
    DialogParamsExtra m_DialogParamsExtra;
};

// The pause dialogs' templates, built by code.
void RegisterPauseDialogTemplates(engine::Engine& eng);
