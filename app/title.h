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

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace QX::ZLUI {
class TouchButton;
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
    float m_VoiceWaitTime = 3.0f;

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

    State m_State = State::Init;
    bool m_Started = false;
    std::vector<State> m_Requests;
    bool m_Next = false;
    float m_Time = 0.0f;
    double m_TouchToStartTime = 0.0;
    engine::ListenerId m_LoadedListener = 0;
};

// The player number as the title shows it: at least nine digits, zero
// padded, in groups of three separated by spaces ("000 000 042").
std::string FormatPlayerId(int64_t playerId);

// The title's player-number line (its text, without the message table).
class UIPlayerID : public engine::Component {
public:
    std::string m_Text;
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
