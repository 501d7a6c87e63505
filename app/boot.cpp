#include "app/boot.h"

#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "device/local_notification_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "ui/font_loader.h"
#include "ui/mess_database_manager.h"

#include <string>

namespace {

void Say(const std::string& line)
{
    if (Boot::Report) {
        Boot::Report("boot: " + line);
    }
}

// The text of a label in the current language; the label itself when it has
// no message.
std::string TextOf(const char* label)
{
    return QX::ZLMess::MessDatabaseManager::HasText(label) ? QX::ZLMess::MessDatabaseManager::GetText(label, {})
                                                           : std::string(label);
}

} // namespace

void Boot::OnCreate()
{
    m_MainRoutine.Reset();
    m_IsApplicationQuit = false;
    m_HasQuit = false;
    // Back from the background: the reminders count from this return.
    // Going into the background changes nothing.
    m_ResumeListener = GameEvent::applicationResumeEvent.Add([] { SetLocalNotification(); });
    m_LanguageListener = QX::ZLMess::MessDatabaseManager::changeLanguageEvent.Add(
        [](QX::ZLMess::LanguageCode) { SetReminderChannelTexts(); });
}

void Boot::OnStart() { m_MainRoutine = StartRoutine(MainRoutine()); }

void Boot::OnDestroy()
{
    GameEvent::applicationResumeEvent.Remove(m_ResumeListener);
    QX::ZLMess::MessDatabaseManager::changeLanguageEvent.Remove(m_LanguageListener);
    StopRoutine(m_MainRoutine);
}

void Boot::SetReminderChannelTexts()
{
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) {
        manager->SetChannelTexts(TextOf(reminderChannelNameLabel), TextOf(reminderChannelDescriptionLabel));
    }
}

void Boot::SetLocalNotification()
{
    LocalNotificationManager* manager = LocalNotificationManager::Instance();
    if (manager == nullptr) {
        return;
    }
    SetReminderChannelTexts();
    manager->CancelAllNotifications();
    const std::string title = TextOf(reminderTitleLabel);
    for (const Reminder& r : reminders) {
        manager->SendNotification(title, TextOf(r.bodyLabel), r.delaySeconds);
    }
    Say("reminders scheduled again, 1, 3, 5, 7 and 14 days ahead");
}

void Boot::QuitApplication()
{
    m_HasQuit = true;
    m_MainRoutine.Reset();
    Say("the app quits");
    if (QuitHandler) {
        QuitHandler();
    }
}

engine::Task<void> Boot::MainRoutine()
{
    engine::Engine* eng = engine::Engine::Current();
    if (!eng->IsSceneLoaded(QX::ZLScene::SceneNameList::GLOBAL_REFERENCE)) {
        auto op = eng->LoadSceneAsync(QX::ZLScene::SceneNameList::GLOBAL_REFERENCE);
        auto loaded = [op] { return op.IsDone(); }; // named: see the compiler note in task.h
        co_await engine::WaitUntil(loaded);
    }
    // The first font gates the logos. The wait always ends: without a font
    // request, with a failed font or after the time-out it ends in an error
    // state, and the texts keep the fallback font.
    using QX::ZLMess::FontLoader;
    const double waitStart = engine::Time::RealtimeSinceStartup();
    m_FontWaitState = FontLoader::GetBootWaitState(0.0f);
    while (m_FontWaitState == FontLoader::BootWaitState::Waiting) {
        co_await engine::NextFrame();
        m_FontWaitState = FontLoader::GetBootWaitState(
            static_cast<float>(engine::Time::RealtimeSinceStartup() - waitStart));
    }
    // No font requested is what a language without a message table gives:
    // its texts show their labels in the fallback font, as intended.
    if (m_FontWaitState == FontLoader::BootWaitState::NoFontRequested) {
        engine::Log::Info("boot: no font was requested; texts use the fallback font");
    } else if (m_FontWaitState != FontLoader::BootWaitState::Ready) {
        engine::Log::Error(std::string("boot: fonts not ready (") + FontLoader::ToString(m_FontWaitState) +
                           "); texts use the fallback font");
    }
    GameEvent::gameBootEvent.Invoke();
    QX::ZLScene::SceneController::LoadScene(std::string(QX::ZLScene::SceneNameList::LOGO));
    co_await engine::NextFrame();
    if (mainCamera) {
        mainCamera->SetActive(false);
    }
    if (canvas) {
        canvas->SetActive(false);
    }
    SetLocalNotification();
    // From here on the boot scene only watches the quit flag.
    if (!CheckApplicationQuit()) {
        auto quit = [] { return CheckApplicationQuit(); };
        co_await engine::WaitUntil(quit);
    }
    QuitApplication();
}
