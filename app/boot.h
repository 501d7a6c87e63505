#pragma once
// The first scene's component: makes sure the resident scene is loaded, then
// announces the boot. It stays loaded for the app's whole life.
#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "ui/font_loader.h"

class Boot : public engine::Component {
public:
    // The quit flag; set by the permission sequence when the player chooses
    // to close the app.
    static bool IsApplicationQuit() { return m_IsApplicationQuit; }
    static void SetApplicationQuit(bool quit) { m_IsApplicationQuit = quit; }
    static bool CheckApplicationQuit() { return m_IsApplicationQuit; }
    // How the wait for the first font ended (Waiting until it has).
    static QX::ZLMess::FontLoader::BootWaitState FontWaitState() { return m_FontWaitState; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Task<void> MainRoutine();

    engine::RoutineHandle m_MainRoutine;
    static inline bool m_IsApplicationQuit = false;
    static inline QX::ZLMess::FontLoader::BootWaitState m_FontWaitState =
        QX::ZLMess::FontLoader::BootWaitState::Waiting;
};
