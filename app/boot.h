#pragma once
// The first scene's component: makes sure the resident scene is loaded,
// waits for the first font, announces the boot and loads the logo scene. It
// stays loaded for the app's whole life: it schedules the local reminders
// again at start and on every return from the background, and quits the app
// once the quit flag is set.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "ui/font_loader.h"

class Boot : public engine::Component {
public:
    // The quit flag; set by the permission sequence when the player chooses
    // to close the app.
    static bool IsApplicationQuit() { return m_IsApplicationQuit; }
    static void SetApplicationQuit(bool quit) { m_IsApplicationQuit = quit; }
    static bool CheckApplicationQuit() { return m_IsApplicationQuit; }
    // Cancels every local reminder and schedules the five again, counted
    // from now (skipped without a notification manager).
    static void SetLocalNotification();
    struct Reminder {
        int64_t delaySeconds;
        const char* bodyLabel;
    };
    static constexpr const char* reminderTitleLabel = "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE";
    // The reminders channel's name and description in the system's
    // notification settings.
    static constexpr const char* reminderChannelNameLabel = "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_NAME";
    static constexpr const char* reminderChannelDescriptionLabel = "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_DESCRIPTION";
    // The channel's name and description from their labels in the current
    // language (the labels themselves while no message table is loaded),
    // given to the manager, which registers the channel again; done before
    // each scheduling and on every change of language.
    static void SetReminderChannelTexts();
    static constexpr Reminder reminders[5] = {
        {86400, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_01"},   {259200, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_02"},
        {432000, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_04"},  {604800, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_06"},
        {1209600, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_07"},
    };
    // Whether the boot quit the app (the quit flag was seen).
    static bool HasQuit() { return m_HasQuit; }
    // What quitting does on this platform (vesk stops its frames); set
    // before the boot scene loads.
    static inline std::function<void()> QuitHandler;
    // What the boot does, one line a step (vesk traces it).
    static inline std::function<void(const std::string&)> Report;

    // How the wait for the first font ended (Waiting until it has).
    static QX::ZLMess::FontLoader::BootWaitState FontWaitState() { return m_FontWaitState; }

    // The boot scene's camera and canvas, hidden once the logo is requested.
    engine::Handle<engine::SceneObject> mainCamera;
    engine::Handle<engine::SceneObject> canvas;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> MainRoutine();
    void QuitApplication();

    engine::RoutineHandle m_MainRoutine;
    static inline bool m_IsApplicationQuit = false;
    static inline bool m_HasQuit = false;
    engine::ListenerId m_ResumeListener = 0;
    engine::ListenerId m_LanguageListener = 0;
    static inline QX::ZLMess::FontLoader::BootWaitState m_FontWaitState =
        QX::ZLMess::FontLoader::BootWaitState::Waiting;
};
