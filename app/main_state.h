#pragma once
// The home screen's state machine: what the player sees each time "Main"
// opens (a home tutorial chapter, the artist events, one boot action, then
// the free screen), and what the free screen's buttons lead to.
//
// Sections:
//   1. MainState: states, events, fields and operations
//   2. MainNetworkState: the small machine that waits for the cloud log-in
//
// The machine runs in queue mode: a request made inside a state's Enter,
// Execute or Exit is applied right after that step returns, so a state that
// asks to leave in its Enter is left again before the next frame. Requests
// from dialog callbacks, routines and events apply at once.
//
// The artist-event, boot-event and close-up states live in
// app/main_event_states.cpp.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_buttons.h"
#include "core/state_machine.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Main;
class MainNetworkState;
struct VeskEventDataRow;
struct BootEventDataRow;
namespace engine {
class Animator;
}

// ---------------------------------------------------------------------------
// 1. MainState
// ---------------------------------------------------------------------------

class MainState : public engine::Component {
public:
    enum class State : int {
        Init = 0,
        Network = 1,
        Prepare = 2,
        Tutorial = 3,
        LoginBonus = 4, // no state object: never requested
        VeskEvent = 5,
        BootEvent = 6,
        MainState = 7,
        ZoomState = 8,
        RunStart = 9,
        Dialog = 10,
        Advertising = 11,
        NextScene = 12,
        Count
    };
    enum class ResumeEventReason : int {
        OverDay = 0,
        ElapsedTime = 1,
    };
    enum class NWErrorCode : int {
        NoError = 0,
        ReturnToTitle = 1,
    };

    struct MainButtonPushedEvent : engine::Event<MainButtonType, MainButtonBase*> {};
    struct MainControlStartEvent : engine::Event<> {};
    struct MainControlResumeEvent : engine::Event<ResumeEventReason> {};
    // A home button when clicked.
    static inline constinit MainButtonPushedEvent buttonPushedEvent{};
    // The free screen or the tutorial takes input: every button refreshes.
    static inline constinit MainControlStartEvent mainControlStartEvent{};
    // The app-resume check found a day change or a long absence.
    static inline constinit MainControlResumeEvent mainControlMoveToTitleEvent{};

    // -1 at app start; the played boot action's id, or one of the marks of
    // Const::Main::BootEvent, for the rest of the app run.
    static inline int s_PlayedBootEventID = -1;

    using MainStateObject = QX::ZLState::StateObjectBase<MainState, State>;

    // ---- set in the scene --------------------------------------------------
    float m_ZoomActionInterval = 3.0f;
    engine::Handle<engine::Animator> m_BGMAnimator;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BGMText;

    // ---- run time ------------------------------------------------------------
    std::vector<const VeskEventDataRow*> m_VeskEventList;
    bool m_isTutorialFirstMaintoVeskRank = false;
    bool m_isTutorialMaintoRun = false;
    bool m_isTutorialSecondMaintoVeskRank = false;
    bool m_isTutorialMaintoCrystalShop = false;
    bool m_isTutorialMaintoRoom = false;
    bool m_isTutorialMain = false;
    bool m_isTutorialMain2 = false;
    bool m_isTutorialUpdateGuidance = false;
    std::map<int, MainButtonBase*> m_ButtonTable;
    std::map<int, engine::Handle<MainButtonBase>> m_BannerButtonTable;
    bool m_DoUIMove = true;
    int64_t m_SuspendUnixTimeStamp = 0;

    MainState();
    ~MainState() override;

    void ChangeMainState(State next);
    void StartState() { ChangeMainState(State::Init); }
    bool IsMainControlState() const;
    State CurrentState() const;
    void OnDialogClosed(MainDialogResponse response);
    void OnDialogClosedTutorial(MainDialogResponse response);
    void RequestVeskEvent();
    const VeskEventDataRow* GetNextVeskEvent() const;
    const BootEventDataRow* GetBootEvent() const;
    bool IsNextStateTutorial();
    bool IsNextStateVeskEvent() const { return !m_VeskEventList.empty(); }
    static bool IsNextStateBootEvent() { return s_PlayedBootEventID == -1; }
    static bool IsNextStateLoginBonus() { return false; }

    // The app was paused (true) or resumed (false): the resume check.
    void OnApplicationPause(bool paused);

    Main* GetMain() const;
    // The free screen, a tutorial chapter or the close-up takes clicks now.
    bool TakesInput() const;
    MainButtonBase* Button(MainButtonType type) const;
    // The states entered since the screen was made, in order.
    const std::vector<State>& EnteredStates() const { return m_Entered; }

    // Lines for vesk's trace and the internal errors (null: none).
    static inline std::function<void(const std::string&)> Report;
    static void Say(const std::string& line);

    // ---- the states (defined with the machine) ------------------------------
    class MainInitState;
    class MainNetworkControlState;
    class MainPrepareState;
    class MainTutorialState;
    class MainVeskEventState;
    class MainBootEventState;
    class MainControlState;
    class ZoomControlState;
    class MainRunStartState;
    class DialogState;
    class AdvertisingState;
    class NextSceneState;

    // The day-change dialog for `reason`; its OK changes to "Title".
    void ShowDayChangeDialog(ResumeEventReason reason);
    void NoteEntered(State state) { m_Entered.push_back(state); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void BuildButtonTable();

    std::unique_ptr<MainStateObject> m_State;
    engine::Handle<MainNetworkState> m_NetworkState;
    engine::Handle<Main> m_Main;
    std::vector<State> m_Entered;
    std::vector<std::pair<int, engine::ListenerId>> m_Listeners;
    engine::ListenerId m_TutorialCompleteListener = 0;
};

// ---------------------------------------------------------------------------
// 2. MainNetworkState
// ---------------------------------------------------------------------------

class MainNetworkState : public engine::Component {
public:
    enum class State : int {
        Init = 0,
        AppliInfo = 1,
        Version = 2,
        Main = 3,
        Dialog = 4,
        End = 5,
        Count
    };
    struct NetworkFinishedEvent : engine::Event<MainState::NWErrorCode, const std::string&> {};
    static inline constinit NetworkFinishedEvent networkFinishedEvent{};

    // Whether the player is logged in to the cloud; the connection's answer
    // unless a test sets it.
    static inline std::function<bool()> loggedIn;

    MainNetworkState();
    ~MainNetworkState() override;
    void StartState() { ChangeMainState(State::Init); }
    void ChangeMainState(State next);
    bool IsCurrent(State state) const;

protected:
    void OnUpdate() override;

private:
    std::unique_ptr<QX::ZLState::StateObjectBase<MainNetworkState, State>> m_State;
};
