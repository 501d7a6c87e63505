#pragma once
// The title scene "Title": the player taps to start; after the tap (at
// least m_VoiceWaitTime seconds and the fade-out, then 0.5 s more) the title
// takes one of three roads: a broken save opens the save-data-broken dialog,
// a first launch runs the first tutorial chapter and goes to "Introduction",
// and otherwise the scene changes to "Main", which runs the login chain.
// The states run in queue mode: a change requested inside a state's step is
// applied right after that step, so a state that requests one on entry is
// left again before the next frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/audio_scene_components.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

namespace QX::ZLUI {
class TouchButton;
class UICommonMenu;
} // namespace QX::ZLUI
namespace QX::ZLMess {
class LocalizeRichTextUI;
}

class Title : public engine::Component {
public:
    enum class State {
        Init = 0,
        Intro = 1,
        Main = 2,
        StartFO = 3,
        AfterTitle = 4,
        Tutorial = 5,
        Dialog = 6,
        NextScene = 7,
    };
    static constexpr const char* BUTTON_NAME_DataTransfer = "UIButtonDataTransfer";
    static constexpr const char* BUTTON_NAME_Info = "UIButtonInfo";
    static constexpr const char* BUTTON_NAME_ContactUs = "UIButtonContactUs";

    // Set in the scene.
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
    engine::Handle<QX::ZLUI::UICommonMenu> m_UICommonMenu;
    float m_VoiceWaitTime = 3.0f;
    // The title music, the tap sound and the tap voice (cue sheet, cue).
    QX::ZLAudio::AudioSetting m_BGM;
    QX::ZLAudio::AudioSetting m_TapSE{"Out_Title_SE", "Menu_SE_Title_Start"};
    QX::ZLAudio::AudioSetting m_TapVoice;

    // The title music on (1 s fade-in) and off (2 s fade); nothing without a cue.
    void PlayBGM();
    void StopBGM();

    // Requests a state change (applied after the running step).
    void ChangeState(State state);
    State CurrentState() const { return m_State; }
    // The user-info load of the app's start or the main save's reload
    // reads as broken; otherwise the launch time is stored and the save written.
    static bool IsSaveDataCorrupted();
    // A menu button's click (only while Main has not acted).
    void OnMenuClicked(const std::string& buttonName);
    // Opens the save-transfer dialog; when it closes with Yes (a transfer
    // was completed) the title starts again through the relay scene.
    void CallCodeTransferDilaog();
    void OnSceneLoaded(const std::string& sceneName, const std::string& prevSceneName);

    // Lines for vesk's trace (null: none).
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Enter(State state);
    void Execute();
    void ApplyRequests();
    void ChooseRoad();

    void BindMenu(bool bind);

    State m_State = State::Init;
    bool m_Started = false;
    bool m_MenuBound = false;
    std::vector<std::pair<std::string, engine::ListenerId>> m_MenuListeners;
    std::vector<State> m_Requests;
    bool m_Next = false;
    float m_Time = 0.0f;
    double m_TouchToStartTime = 0.0;
    engine::ListenerId m_LoadedListener = 0;
};

// The player number as the title shows it: at least nine digits, zero
// padded, in groups of three separated by spaces ("000 000 042").
std::string FormatPlayerId(int64_t playerId);

// The title's player-number line: at start its label gets the player
// number ("000 000 042"), or the corruption text when the user-info file
// cannot be read.
class UIPlayerID : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> Text_;
    // Its label, set in the scene; "" shows the argument alone.
    std::string m_Label;
    // The argument shown (the number or the corruption text).
    std::string m_Text;

protected:
    void OnStart() override;
};

// The app version, once the master database is ready.
class UIVersion : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> Text_;
    std::string m_Label;
    // The version shown; empty until the database is ready.
    std::string m_Text;

protected:
    void OnStart() override;

private:
    engine::Task<void> MainRoutine();
};

// The repair button: offered only when the main save reads, no tutorial
// runs and the first tutorial is over (and there is downloaded content to
// repair); a click asks "UIDialogRepairYN", whose Yes deletes the content
// cache and catalogues and runs the update check without its guidance
// dialog, which queues the download scene "AssetDL".
class UIButtonDataRepair : public engine::Component {
public:
    engine::Handle<QX::ZLUI::TouchButton> m_Button1;
    engine::Handle<engine::SceneObject> m_Image;

    // Whether a content loader exists to repair (tests replace it).
    static inline std::function<bool()> HasContent;
    // Deletes the cache and catalogues and runs the check; `answered` once it
    // has answered (tests replace it).
    static inline std::function<void(std::function<void()> answered)> Repair;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> MainRoutine();
    engine::RoutineHandle m_MainRoutine;
};

// Builds the scene "Title" (the title, its full-screen tap button and the
// player-number line).
void BuildTitleScene();

// The intro scene "Introduction": once its sequence has stopped it starts
// the first run on course 30000 (previous scene "Main"), once.
class Introduction : public engine::Component {
public:
    // The sequence's length until the intro has its own content.
    float m_SequenceSeconds = 1.0f;
    // Called when the sequence has stopped (the tutorial may hook its own).
    void OnSequenceStopped();
    bool SceneChanged() const { return m_SceneChanged; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool m_SequenceEnd = false;
    bool m_SceneChanged = false;
    float m_Elapsed = 0.0f;
};
