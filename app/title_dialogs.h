#pragma once
// The three dialogs of the start-up road, each the component of a template
// of the same name built by code (RegisterTitleDialogTemplates):
//   "UIDialogLicenseAgreement"  the terms of use and the privacy policy, opened
//                               by the permission sequence; OK only once both
//                               switches are on; two link buttons open the pages
//   "UIDialogSaveDataBroken"    the title's broken-save road; a support button
//                               opens the support form
//   "UIDialogMaintenance"       the maintenance information the cloud opens on
//                               the way from the title; a button opens the
//                               official site
// Each is an OK dialog whose extra buttons take no player- or dialog-input
// checks; the pages open in the system browser.
#include <string>

#include "platform/engine/event.h"
#include "platform/ui/form_controls.h"
#include "ui/dialog_standard.h"

namespace engine {
class Engine;
}

class UIDialogLicenseAgreement : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        ShowOther = 2,
        End = 3,
    };

    engine::Handle<engine::ui::Toggle> m_ToggleEULA;
    engine::Handle<engine::ui::Toggle> m_TogglePrivacyPolicy;
    ButtonInfo m_ButtonInfoEULA;
    ButtonInfo m_ButtonInfoPrivacyPolicy;
    std::string m_SndSheet = "MenuCommon_SE";
    std::string m_SndCue = "Menu_SE_Tap";

    void Show() override;
    // Both switches are on.
    bool CheckToggles() const;
    // OK is Idle when both switches are on, Disable otherwise.
    void UpdateToggles();
    void OnChangeToggleEULA(bool value);
    void OnChangeTogglePrivacyPolicy(bool value);
    SelectMode GetSelectMode() const { return m_SelectMode; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    void OnToggleChanged();
    SelectMode m_SelectMode = SelectMode::None;
    engine::ListenerId m_EULAListener = 0;
    engine::ListenerId m_PrivacyListener = 0;
};

class UIDialogSaveDataBroken : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2,
    };

    ButtonInfo m_ButtonInfoGotoSupport;
    // Has no action (what it should open is not settled).
    ButtonInfo m_ButtonInfoGotoFAQ;

    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;

private:
    SelectMode m_SelectMode = SelectMode::None;
};

class UIDialogMaintenance : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2,
    };

    ButtonInfo m_ButtonInfoGotoOfficalSite;

    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;

private:
    SelectMode m_SelectMode = SelectMode::None;
};

// Registers the three templates and the repair button's question
// "UIDialogRepairYN" (the terms dialog replaces any stand-in of that name
// registered before).
void RegisterTitleDialogTemplates(engine::Engine& eng);
