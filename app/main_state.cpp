#include "app/main_state.h"

// Sections:
//   1. The states: Init, Network, Prepare, Tutorial
//   2. The artist events, the boot action and the close-up (their own file)
//   3. The free screen
//   4. Run start, Dialog, Advertising, NextScene
//   5. MainState: set-up, queries, resume check
//   6. MainNetworkState

#include <algorithm>

#include "app/main_event_states.h"
#include "app/main_screen.h"
#include "app/trell_application.h"
#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "cloud/login_bonus.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "core/extensions/list_extensions.h"
#include "core/fade_controller.h"
#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "device/trell_ads_manager.h"
#include "master/boot_event_data.h"
#include "master/item_tables.h"
#include "master/trell_database.h"
#include "master/vesk_event_data.h"
#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "room/bgm_name_plate.h"
#include "room/room_framework.h"
#include "run/scene_to_run.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"
#include "ui/mess_database_manager.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLFade::FadeController;
using BigStep = Const::TutorialOut::BigStep;
using S = MainState::State;

namespace {

using Base = QX::ZLState::State<MainState>;

engine::SceneObject* OpenDialog(const std::string& name, std::vector<std::string> args,
                                std::function<void(UIDialogManager::ResultType)> closed,
                                const std::string& messageKey = {})
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = name;
    params->m_StringArgs = std::move(args);
    params->m_MessageKey = messageKey;
    params->m_ClosedCallback = std::move(closed);
    return manager->CreateDialog(params);
}

// The home tutorial chapters in the order they are looked for.
struct Chapter {
    bool MainState::*flag;
    bool (TutorialManager::*due)() const;
    BigStep step;
};
constexpr Chapter kChapters[] = {
    {&MainState::m_isTutorialFirstMaintoVeskRank, &TutorialManager::isTutorialFirstMaintoVeskRank,
     BigStep::FirstMaintoVeskRank_},
    {&MainState::m_isTutorialMaintoRun, &TutorialManager::isTutorialMaintoRun, BigStep::MaintoRun_},
    {&MainState::m_isTutorialSecondMaintoVeskRank, &TutorialManager::isTutorialSecondMaintoVeskRank,
     BigStep::ScecondMaintoVeskRank_},
    {&MainState::m_isTutorialMaintoCrystalShop, &TutorialManager::isTutorialMaintoCrystalShop,
     BigStep::MaintoCrystalShop_},
    {&MainState::m_isTutorialMaintoRoom, &TutorialManager::isTutorialMaintoRoom, BigStep::MaintoRoom_},
    {&MainState::m_isTutorialMain, &TutorialManager::isTutorialMain, BigStep::Main_},
    {&MainState::m_isTutorialMain2, &TutorialManager::isTutorialMain2, BigStep::Main2_},
    {&MainState::m_isTutorialUpdateGuidance, &TutorialManager::isTutorialUpdateGuidance, BigStep::UpdateGuidance_},
};

// Sorts the gathered kinds ascending and answers the smallest, or -1.
int Smallest(std::vector<int>& clicked)
{
    if (clicked.empty()) {
        return -1;
    }
    std::sort(clicked.begin(), clicked.end());
    return clicked.front();
}

} // namespace

// ---- 1. Init, Network, Prepare, Tutorial ---------------------------------------------

class MainState::MainInitState : public Base {
public:
    using Base::Base;
    void Enter() override
    {
        m_owner->NoteEntered(S::Init);
        if (Main* main = m_owner->GetMain()) {
            main->PlayBGM();
            main->SwitchZoomCamera(false);
        }
    }
    void Execute() override
    {
        if (TrellDatabase::IsReady()) {
            m_owner->ChangeMainState(S::Network);
        }
    }
};

class MainState::MainNetworkControlState : public Base {
public:
    using Base::Base;
    void Enter() override
    {
        m_owner->NoteEntered(S::Network);
        m_listener = MainNetworkState::networkFinishedEvent.Add(
            [this](MainState::NWErrorCode code, const std::string&) { OnFinished(code); });
        if (auto* network = m_owner->GetComponent<MainNetworkState>()) {
            network->StartState();
        }
    }
    void Exit() override { MainNetworkState::networkFinishedEvent.Remove(m_listener); }

private:
    void OnFinished(MainState::NWErrorCode code)
    {
        if (code == NWErrorCode::NoError) {
            m_owner->RequestVeskEvent();
            m_owner->ChangeMainState(S::Prepare);
        } else if (code == NWErrorCode::ReturnToTitle) {
            m_owner->ChangeMainState(S::NextScene);
            if (Main* main = m_owner->GetMain()) {
                main->TitleTransition();
            }
        }
    }
    engine::ListenerId m_listener = 0;
};

class MainState::MainPrepareState : public Base {
public:
    using Base::Base;
    enum class Mode {
        Wait,
        FadeIn,
        FadeOut,
        NextState
    };
    void Enter() override
    {
        m_owner->NoteEntered(S::Prepare);
        m_mode = Mode::Wait;
        if (m_owner->IsNextStateTutorial()) {
            m_next = S::Tutorial;
        } else if (m_owner->IsNextStateVeskEvent()) {
            m_next = S::VeskEvent;
        } else if (MainState::IsNextStateBootEvent()) {
            m_next = S::BootEvent;
        } else {
            m_next = S::MainState;
        }
        if ((m_next == S::VeskEvent || m_next == S::BootEvent) && !FadeController::IsFadeOuted()) {
            m_mode = Mode::FadeOut;
        }
    }
    void Execute() override
    {
        if (!RoomFramework::InstanceReady()) {
            return;
        }
        switch (m_mode) {
        case Mode::Wait:
            if (m_next == S::MainState && FadeController::IsFadeOuted()) {
                FadeController::FadeIn(std::string());
                m_mode = Mode::FadeIn;
            } else {
                m_mode = Mode::NextState;
                m_owner->ChangeMainState(m_next);
            }
            break;
        case Mode::FadeIn:
            if (!FadeController::IsFadeIn()) {
                m_mode = Mode::NextState;
                m_owner->ChangeMainState(m_next);
            }
            break;
        case Mode::FadeOut: {
            FadeController::FadeOut(std::string());
            m_mode = Mode::NextState;
            if (Main* main = m_owner->GetMain()) {
                engine::Handle<MainState> owner(m_owner);
                main->StartRoutine(main->MainUIMoveProcess(true, [this, owner] {
                    if (owner) {
                        m_mode = Mode::Wait;
                    }
                }));
            } else {
                m_mode = Mode::Wait;
            }
            break;
        }
        case Mode::NextState: break;
        }
    }
    S Next() const { return m_next; }

private:
    Mode m_mode = Mode::Wait;
    S m_next = S::MainState;
};

// Shared by the tutorial and the free screen: the slide-in and the buttons.
class InputStateBase : public QX::ZLState::State<MainState> {
public:
    using State::State;
    bool m_EnableButton = false;
    std::vector<int> m_ClickedButtons;
    engine::RoutineHandle m_Slide;

    // Raises the refresh of every button and slides the UI in when asked;
    // buttons on when the slide ends (or at once).
    void StartInput()
    {
        MainState::mainControlStartEvent.Invoke();
        Main* main = m_owner->GetMain();
        if (m_owner->m_DoUIMove && main != nullptr) {
            main->StopRoutine(m_Slide);
            engine::Handle<MainState> owner(m_owner);
            m_Slide = main->StartRoutine(main->MainUIMoveProcess(false, [this, owner] {
                if (owner) {
                    m_EnableButton = true;
                }
            }));
            if (m_owner->m_BGMAnimator) {
                m_owner->m_BGMAnimator->Play("in");
            }
            if (m_owner->m_BGMText) {
                m_owner->m_BGMText->SetLabel(std::string("UI_OUTGAME_BGM_MAIN_PLAY_BGM_NAME"), {MusicName()});
                // The plate follows the name's lines.
                if (auto* plate = m_owner->m_BGMText->GetSceneObject().GetComponentInParent<BGMImageChangeHeight>()) {
                    plate->Setup();
                }
            }
        } else {
            m_EnableButton = true;
        }
        m_owner->m_DoUIMove = false;
    }

    static std::string MusicName()
    {
        const auto* save = TrellSaveDataManager::SaveData();
        const int floor = save && save->playerRoomData ? save->playerRoomData->m_SelectFloor : 1;
        const auto* row = TrellDatabase::GetBGMItemData(TrellSaveDataManager::BGMRoomUseID(floor));
        if (row == nullptr) {
            return {};
        }
        const auto* text = QX::ZLMess::MessDatabaseManager::GetData(row->ItemName);
        return text ? text->text : row->ItemName;
    }
};

class MainState::MainTutorialState : public InputStateBase {
public:
    using InputStateBase::InputStateBase;
    void Enter() override
    {
        m_owner->NoteEntered(S::Tutorial);
        FadeController::FadeIn(std::string());
        m_EnableButton = false;
        m_listener = MainState::buttonPushedEvent.Add(
            [this](MainButtonType type, MainButtonBase*) { m_ClickedButtons.push_back(static_cast<int>(type)); });
        StartInput();
        StartChapters();
    }
    void Execute() override
    {
        if (m_EnableButton && !m_ClickedButtons.empty()) {
            const int type = Smallest(m_ClickedButtons);
            const auto it = m_owner->m_ButtonTable.find(type);
            if (it != m_owner->m_ButtonTable.end()) {
                m_EnableButton = false;
                MainState* owner = m_owner;
                const MainButtonResponse r = it->second->Execute(
                    [owner](MainDialogResponse d) { owner->OnDialogClosedTutorial(d); });
                if (r == MainButtonResponse::GotoRoom) {
                    if (Main* main = m_owner->GetMain()) {
                        main->RoomTransition();
                    }
                    m_owner->ChangeMainState(S::NextScene);
                } else if (r == MainButtonResponse::None) {
                    m_EnableButton = true;
                }
            }
        }
        m_ClickedButtons.clear();
    }
    void Exit() override { MainState::buttonPushedEvent.Remove(m_listener); }

private:
    void StartChapters()
    {
        TutorialManager* manager = TutorialManager::Instance();
        for (const Chapter& c : kChapters) {
            if (!(m_owner->*c.flag)) {
                continue;
            }
            m_owner->*c.flag = false;
            if (manager == nullptr) {
                continue;
            }
            const BigStep step = c.step;
            engine::Handle<MainState> owner(m_owner);
            manager->StartTutorial(
                step,
                [this, owner, step] {
                    if (owner) {
                        OnChapterEnd(step);
                    }
                },
                false);
        }
    }
    void OnChapterEnd(BigStep step)
    {
        if (!TutorialManager::isTutorialEnd(step)) {
            // Stopped where it stood (what it pointed at never came): the
            // screen is the player's again, and the chapter comes back at
            // the next start.
            MainState::Say(std::string("home: tutorial chapter ") + ToString(step) + " stopped; the screen is free");
            m_EnableButton = true;
            return;
        }
        MainState::Say(std::string("home: tutorial chapter ") + ToString(step) + " ended");
        switch (step) {
        case BigStep::FirstMaintoVeskRank_:
        case BigStep::ScecondMaintoVeskRank_:
            NextChapter();
            m_EnableButton = true;
            MainState::mainControlStartEvent.Invoke();
            break;
        case BigStep::MaintoCrystalShop_:
        case BigStep::Main_:
        case BigStep::Main2_:
            NextChapter();
            m_EnableButton = true;
            break;
        case BigStep::MaintoRun_: {
            SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
            if (run.RunCourseId != Const::RunCourse::SECOND_TUTORIAL) {
                run.SetCourseId(Const::RunCourse::SECOND_TUTORIAL);
            }
            m_EnableButton = true;
            break;
        }
        default: m_EnableButton = true; break;
        }
    }
    void NextChapter()
    {
        if (m_owner->IsNextStateTutorial()) {
            StartChapters();
        }
    }
    engine::ListenerId m_listener = 0;
};

// ---- 2. Artist events, boot action, close-up ---------------------------------------------
// In app/main_event_states.cpp.

// ---- 3. The free screen -------------------------------------------------------------------

class MainState::MainControlState : public InputStateBase {
public:
    using InputStateBase::InputStateBase;
    enum class Mode {
        UserInput,
        FadeOut,
        ZoomPrepare,
        FadeIn,
        NextState,
        NoProcess
    };

    void Enter() override
    {
        m_owner->NoteEntered(S::MainState);
        m_EnableButton = false;
        if (TrellSaveDataManager::isChangeDay()) {
            m_owner->ShowDayChangeDialog(ResumeEventReason::OverDay);
            m_mode = Mode::NextState;
            m_owner->ChangeMainState(S::Dialog);
            return;
        }
        if (LoginBonusManager::IsShowLoginBonus()) {
            LoginBonusManager::SetLoginBonusDisplayed();
            if (OpenBack("UIDialogLoginBonusY", {})) {
                return;
            }
        }
        if (TrellApplication::CheckCallWebViewInformation()) {
            if (OpenBack("UIDialogWebViewInformation", {Connection::GetURL(Connection::URLType::WEBVIEW_INFO)})) {
                return;
            }
        }
        m_listener = MainState::buttonPushedEvent.Add([this](MainButtonType type, MainButtonBase* button) {
            m_ClickedButtons.push_back(static_cast<int>(type));
            if (type == MainButtonType::MainBanner && button != nullptr) {
                m_ClickedBannerButtons.push_back(button->GetSceneObject().GetInstanceID());
            }
        });
        StartInput();
        m_resumeListener = MainState::mainControlMoveToTitleEvent.Add(
            [this](ResumeEventReason reason) { OnMoveToTitle(reason); });
        m_mode = Mode::UserInput;
    }

    void Execute() override
    {
        switch (m_mode) {
        case Mode::UserInput: Input(); break;
        case Mode::FadeOut:
            if (!FadeController::IsFadeOut()) {
                m_mode = Mode::ZoomPrepare;
                Main* main = m_owner->GetMain();
                if (main != nullptr) {
                    main->SwitchZoomCamera(true);
                    main->SwitchMainToZoomCamera(false);
                }
                if (RoomFramework* room = RoomFramework::Instance()) {
                    room->SetMainZoomMode(true);
                }
                engine::Handle<MainState> owner(m_owner);
                auto done = [this, owner] {
                    if (owner) {
                        FadeController::FadeIn(std::string());
                        m_mode = Mode::FadeIn;
                    }
                };
                if (main != nullptr) {
                    m_Slide = main->StartRoutine(main->MainUIMoveProcess(true, done));
                } else {
                    done();
                }
            }
            break;
        case Mode::FadeIn:
            if (!FadeController::IsFadeIn()) {
                m_owner->ChangeMainState(S::ZoomState);
                m_mode = Mode::NextState;
            }
            break;
        default: break;
        }
        m_ClickedButtons.clear();
        m_ClickedBannerButtons.clear();
    }

    void Exit() override
    {
        MainState::buttonPushedEvent.Remove(m_listener);
        MainState::mainControlMoveToTitleEvent.Remove(m_resumeListener);
        m_listener = 0;
        m_resumeListener = 0;
    }

    bool ButtonsOn() const { return m_mode == Mode::UserInput && m_EnableButton; }

private:
    // A dialog opened on entry; its closing comes back to the free screen.
    bool OpenBack(const std::string& name, std::vector<std::string> args)
    {
        engine::Handle<MainState> owner(m_owner);
        engine::SceneObject* d = OpenDialog(name, std::move(args), [owner](UIDialogManager::ResultType) {
            if (owner) {
                owner->ChangeMainState(S::MainState);
            }
        });
        if (d == nullptr) {
            // Without its dialog the check is passed over, not waited on for
            // ever.
            MainState::Say("home: the dialog " + name + " cannot open; passed over");
            return false;
        }
        m_mode = Mode::NoProcess;
        m_owner->ChangeMainState(S::Dialog);
        return true;
    }

    void Input()
    {
        if (!m_EnableButton || m_ClickedButtons.empty()) {
            return;
        }
        const int type = Smallest(m_ClickedButtons);
        MainState* owner = m_owner;
        auto closed = [owner](MainDialogResponse d) { owner->OnDialogClosed(d); };
        const auto it = m_owner->m_ButtonTable.find(type);
        if (it != m_owner->m_ButtonTable.end()) {
            m_EnableButton = false;
            Act(it->second->Execute(closed));
            return;
        }
        if (type != static_cast<int>(MainButtonType::MainBanner) || m_ClickedBannerButtons.empty()) {
            return;
        }
        const auto banner = m_owner->m_BannerButtonTable.find(m_ClickedBannerButtons.front());
        if (banner == m_owner->m_BannerButtonTable.end() || !banner->second) {
            return;
        }
        m_EnableButton = false;
        const MainButtonResponse r = banner->second->Execute(closed);
        if (r == MainButtonResponse::None) {
            m_EnableButton = true;
        } else if (r == MainButtonResponse::ShowDialog) {
            m_owner->ChangeMainState(S::Dialog);
        } else {
            Invalid(r);
        }
    }

    void Act(MainButtonResponse r)
    {
        switch (r) {
        case MainButtonResponse::None: m_EnableButton = true; break;
        case MainButtonResponse::ShowDialog: m_owner->ChangeMainState(S::Dialog); break;
        case MainButtonResponse::GotoZoom:
            if (Main* main = m_owner->GetMain()) {
                main->StopRoutine(m_Slide);
                main->SwitchMainToZoomCamera(true);
            }
            FadeController::FadeOut(std::string());
            m_mode = Mode::FadeOut;
            break;
        case MainButtonResponse::GotoRoom:
            if (Main* main = m_owner->GetMain()) {
                main->RoomTransition();
            }
            m_owner->ChangeMainState(S::NextScene);
            break;
        case MainButtonResponse::ShowAdvertise: m_owner->ChangeMainState(S::Advertising); break;
        default: Invalid(r); break;
        }
    }

    void Invalid(MainButtonResponse r)
    {
        m_EnableButton = true;
        const std::string error = std::string("invalid MainButtonResponse[MainControlState]:") + ToString(r);
        engine::Log::Error(error);
        MainState::Say("home: " + error);
    }

    void OnMoveToTitle(ResumeEventReason reason)
    {
        m_EnableButton = false;
        m_owner->ShowDayChangeDialog(reason);
        m_mode = Mode::NextState;
        m_owner->ChangeMainState(S::Dialog);
    }

    Mode m_mode = Mode::UserInput;
    std::vector<int> m_ClickedBannerButtons;
    engine::ListenerId m_listener = 0;
    engine::ListenerId m_resumeListener = 0;
};

// ---- 4. Run start, Dialog, Advertising, NextScene -------------------------------------------

class MainState::MainRunStartState : public Base {
public:
    using Base::Base;
    void Enter() override
    {
        m_owner->NoteEntered(S::RunStart);
        const SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
        std::string items;
        for (int id : run.UseItems) {
            items += (items.empty() ? "" : ", ") + std::to_string(id);
        }
        MainState::Say("home: run starts on course " + std::to_string(run.RunCourseId) + " with items [" + items + "]");
        Main* main = m_owner->GetMain();
        if (main == nullptr) {
            return;
        }
        main->StopRoutine(m_staging);
        engine::Handle<MainState> owner(m_owner);
        m_staging = main->StartRoutine(main->RunStart([owner] {
            if (owner) {
                owner->ChangeMainState(S::NextScene);
            }
        }));
    }

private:
    engine::RoutineHandle m_staging;
};

class MainState::DialogState : public Base {
public:
    using Base::Base;
    void Enter() override { m_owner->NoteEntered(S::Dialog); }
};

class MainState::NextSceneState : public Base {
public:
    using Base::Base;
    void Enter() override { m_owner->NoteEntered(S::NextScene); }
};

class MainState::AdvertisingState : public Base {
public:
    using Base::Base;
    enum class Mode {
        Showing,
        AddItem,
        ReturnMain
    };
    void Enter() override
    {
        m_owner->NoteEntered(S::Advertising);
        m_mode = Mode::Showing;
        m_shown = false;
        m_rewarded = false;
        if (auto* button = dynamic_cast<MainAdvertise*>(m_owner->Button(MainButtonType::MainAdvertise))) {
            m_rewardId = button->RewardItemID();
        }
        engine::Handle<MainState> owner(m_owner);
        TrellAdsManager::Show([this, owner](bool rewarded, AdsErrorCode) {
            if (owner) {
                m_shown = true;
                m_rewarded = rewarded;
            }
        });
    }
    void Execute() override
    {
        if (m_mode == Mode::Showing && m_shown) {
            if (m_rewarded && m_rewardId != -1 && TrellDatabase::CheckGenreFromId(m_rewardId, 8)) {
                m_mode = Mode::AddItem;
                Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::Main, m_rewardId);
                CountInTheCloud();
            } else {
                m_mode = Mode::ReturnMain;
            }
        } else if (m_mode == Mode::ReturnMain) {
            m_owner->ChangeMainState(S::MainState);
        }
    }
    int RewardId() const { return m_rewardId; }

private:
    // The video is counted in the cloud first; only a counted video grants
    // its item.
    void CountInTheCloud()
    {
        const int id = m_rewardId;
        engine::Handle<MainState> owner(m_owner);
        auto ok = [this, owner, id](const ConnectionResponse&) {
            if (!owner) {
                return;
            }
            MainState::Say("home: rewarded video counted; item " + std::to_string(id) + " +1 (now " +
                           std::to_string(TrellSaveDataManager::GetGameItemNum(id) + 1) + ")");
            GrantVideoReward(id, 1, [this, owner] {
                if (owner) {
                    m_mode = Mode::ReturnMain;
                }
            });
        };
        auto failed = [this, owner](const ConnectionResponse&) {
            if (owner) {
                MainState::Say("home: the rewarded video could not be counted; nothing granted");
                m_mode = Mode::ReturnMain;
            }
        };
        m_owner->StartRoutine(TrellSaveDataManager::SubMainAdMovieNum(ok, failed));
    }

    Mode m_mode = Mode::Showing;
    bool m_shown = false;
    bool m_rewarded = false;
    int m_rewardId = -1;
};

// ---- 5. MainState ---------------------------------------------------------------------------

void MainState::Say(const std::string& line)
{
    if (Report) {
        Report(line);
    }
}

MainState::MainState() = default;
MainState::~MainState() = default;

void MainState::OnCreate()
{
    m_Main = GetComponent<Main>();
    m_NetworkState = GetComponent<MainNetworkState>();
    QX::ZLState::StateList<MainState, State> list;
    list.Add(S::Init, std::make_shared<MainInitState>(this));
    list.Add(S::Network, std::make_shared<MainNetworkControlState>(this));
    list.Add(S::Prepare, std::make_shared<MainPrepareState>(this));
    list.Add(S::Tutorial, std::make_shared<MainTutorialState>(this));
    list.Add(S::VeskEvent, MakeVeskEventState(this));
    list.Add(S::BootEvent, MakeBootEventState(this));
    list.Add(S::MainState, std::make_shared<MainControlState>(this));
    list.Add(S::ZoomState, MakeZoomControlState(this));
    list.Add(S::RunStart, std::make_shared<MainRunStartState>(this));
    list.Add(S::Dialog, std::make_shared<DialogState>(this));
    list.Add(S::Advertising, std::make_shared<AdvertisingState>(this));
    list.Add(S::NextScene, std::make_shared<NextSceneState>(this));
    m_State = std::make_unique<MainStateObject>(list);
    m_State->SetUseQueue(true);
    BuildButtonTable();

    m_Listeners.emplace_back(0,
                             QX::ZLScene::SceneController::loadedSceneEvent.Add(
                                 [this](const std::string&, const std::string&) { ChangeMainState(S::Init); }));
    m_Listeners.emplace_back(1, Main::loadedBannerEvent.Add([this](MainButtonBase* banner) {
        if (banner != nullptr) {
            m_BannerButtonTable.try_emplace(banner->GetSceneObject().GetInstanceID(), banner);
        }
    }));
    m_Listeners.emplace_back(2, Main::unloadedBannerEvent.Add([this](MainButtonBase* banner) {
        if (banner != nullptr) {
            m_BannerButtonTable.erase(banner->GetSceneObject().GetInstanceID());
        }
    }));
    m_Listeners.emplace_back(3, GameEvent::applicationPauseEvent.Add([this] { OnApplicationPause(true); }));
    m_Listeners.emplace_back(4, GameEvent::applicationResumeEvent.Add([this] { OnApplicationPause(false); }));
}

void MainState::BuildButtonTable()
{
    for (MainButtonBase* button : GetSceneObject().GetComponentsInChildren<MainButtonBase>(true)) {
        m_ButtonTable.try_emplace(static_cast<int>(button->ButtonType()), button);
    }
}

void MainState::OnEnable()
{
    m_TutorialCompleteListener = TutorialManager::tutorialCompleteEvent.Add(
        [] { s_PlayedBootEventID = Const::Main::BootEvent::TutorialCompleteID; });
}

void MainState::OnDisable() { TutorialManager::tutorialCompleteEvent.Remove(m_TutorialCompleteListener); }

void MainState::OnDestroy()
{
    for (const auto& [which, id] : m_Listeners) {
        switch (which) {
        case 0: QX::ZLScene::SceneController::loadedSceneEvent.Remove(id); break;
        case 1: Main::loadedBannerEvent.Remove(id); break;
        case 2: Main::unloadedBannerEvent.Remove(id); break;
        case 3: GameEvent::applicationPauseEvent.Remove(id); break;
        default: GameEvent::applicationResumeEvent.Remove(id); break;
        }
    }
    m_Listeners.clear();
    // The current state lets go of the events it listens to.
    if (m_State && m_State->CurrentState()) {
        m_State->CurrentState()->Exit();
    }
}

void MainState::OnUpdate()
{
    if (m_State) {
        m_State->Update();
    }
}

Main* MainState::GetMain() const { return m_Main ? m_Main.Get() : GetComponent<Main>(); }

void MainState::ChangeMainState(State next)
{
    if (m_State) {
        m_State->ChangeState(next);
    }
}

bool MainState::IsMainControlState() const { return m_State && m_State->IsCurrentState(S::MainState); }

MainState::State MainState::CurrentState() const
{
    const int id = m_State ? m_State->CurrentStateID() : -1;
    return id < 0 ? State::Count : static_cast<State>(id);
}

bool MainState::TakesInput() const
{
    if (!m_State) {
        return false;
    }
    const auto& current = m_State->CurrentState();
    if (auto* free = dynamic_cast<MainControlState*>(current.get())) {
        return free->ButtonsOn();
    }
    if (auto* tutorial = dynamic_cast<MainTutorialState*>(current.get())) {
        return tutorial->m_EnableButton;
    }
    return current != nullptr && ZoomStateTakesInput(*current);
}

MainButtonBase* MainState::Button(MainButtonType type) const
{
    const auto it = m_ButtonTable.find(static_cast<int>(type));
    return it == m_ButtonTable.end() ? nullptr : it->second;
}

void MainState::OnDialogClosed(MainDialogResponse response)
{
    if (response == MainDialogResponse::CloseDialog) {
        ChangeMainState(S::MainState);
    } else if (response == MainDialogResponse::GotoRun) {
        ChangeMainState(S::RunStart);
    }
}

void MainState::OnDialogClosedTutorial(MainDialogResponse response)
{
    if (response == MainDialogResponse::GotoRun) {
        ChangeMainState(S::RunStart);
    }
}

void MainState::RequestVeskEvent()
{
    const std::vector<int>& ids = Connection::GetVeskEventList();
    if (ids.empty()) {
        return;
    }
    m_VeskEventList.clear();
    for (int id : ids) {
        if (const auto* row = TrellDatabase::GetVeskEventData(id)) {
            m_VeskEventList.push_back(row);
        }
    }
    std::stable_sort(m_VeskEventList.begin(), m_VeskEventList.end(),
                     [](const VeskEventDataRow* a, const VeskEventDataRow* b) { return a->Priority > b->Priority; });
}

const VeskEventDataRow* MainState::GetNextVeskEvent() const
{
    return m_VeskEventList.empty() ? nullptr : m_VeskEventList.front();
}

const BootEventDataRow* MainState::GetBootEvent() const
{
    if (s_PlayedBootEventID > 0) {
        return nullptr;
    }
    const auto* ids = TrellDatabase::GetBootEventDataListByTrigger(Const::Main::BootEvent::Trigger_Always);
    if (ids == nullptr || ids->empty()) {
        return nullptr;
    }
    std::vector<int32_t> shuffled = *ids;
    QX::ListExtensions::Shuffle(shuffled);
    return TrellDatabase::GetBootEventData(shuffled.front());
}

bool MainState::IsNextStateTutorial()
{
    const TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    for (const Chapter& c : kChapters) {
        if ((manager->*c.due)()) {
            this->*c.flag = true;
            return true;
        }
    }
    return false;
}

void MainState::ShowDayChangeDialog(ResumeEventReason reason)
{
    engine::Handle<MainState> owner(this);
    OpenDialog(
        "UIDialogSmallOKDateChange", {},
        [owner](UIDialogManager::ResultType result) {
            if (owner && result == UIDialogManager::ResultType::OK) {
                if (Main* main = owner->GetMain()) {
                    main->TitleTransition();
                }
            }
        },
        reason == ResumeEventReason::ElapsedTime ? "UI_OUTGAME_COMMON_RESUME_TEXT" : "");
    Say(reason == ResumeEventReason::OverDay ? "home: the game day has turned; back to the title"
                                             : "home: away too long; back to the title");
}

void MainState::OnApplicationPause(bool paused)
{
    if (!IsMainControlState()) {
        return;
    }
    using QX::ZLUtil::DateTimeUtility;
    const int64_t now = DateTimeUtility::DateTimeUTCToUnixTime(DateTimeUtility::GetNowUTC());
    if (paused) {
        m_SuspendUnixTimeStamp = now;
        return;
    }
    if (m_SuspendUnixTimeStamp <= 0) {
        return;
    }
    if (TrellSaveDataManager::isChangeDay()) {
        mainControlMoveToTitleEvent.Invoke(ResumeEventReason::OverDay);
    } else if (now - m_SuspendUnixTimeStamp >= Const::Main::ResumeToTitleLimitSeconds) {
        mainControlMoveToTitleEvent.Invoke(ResumeEventReason::ElapsedTime);
    }
}

// ---- 6. MainNetworkState --------------------------------------------------------------------

namespace {
using NB = QX::ZLState::State<MainNetworkState>;
using NS = MainNetworkState::State;

bool LoggedIn() { return MainNetworkState::loggedIn ? MainNetworkState::loggedIn() : Connection::inLogged(); }

class NetInit : public NB {
public:
    using NB::NB;
    void Execute() override
    {
        if (LoggedIn()) {
            m_owner->ChangeMainState(NS::AppliInfo);
        }
    }
};
class NetPass : public NB {
public:
    NetPass(MainNetworkState* owner, NS next)
        : NB(owner)
        , m_next(next)
    {
    }
    void Enter() override { m_owner->ChangeMainState(m_next); }

private:
    NS m_next;
};
class NetMain : public NB {
public:
    using NB::NB;
    void Enter() override
    {
        MainNetworkState::networkFinishedEvent.Invoke(MainState::NWErrorCode::NoError, std::string());
        m_owner->ChangeMainState(NS::End);
    }
};
} // namespace

MainNetworkState::MainNetworkState()
{
    QX::ZLState::StateList<MainNetworkState, State> list;
    list.Add(NS::Init, std::make_shared<NetInit>(this));
    list.Add(NS::AppliInfo, std::make_shared<NetPass>(this, NS::Version));
    list.Add(NS::Version, std::make_shared<NetPass>(this, NS::Main));
    list.Add(NS::Main, std::make_shared<NetMain>(this));
    list.Add(NS::Dialog, std::make_shared<NB>(this));
    list.Add(NS::End, std::make_shared<NB>(this));
    m_State = std::make_unique<QX::ZLState::StateObjectBase<MainNetworkState, State>>(list);
    m_State->SetUseQueue(true);
}
MainNetworkState::~MainNetworkState() = default;

void MainNetworkState::ChangeMainState(State next) { m_State->ChangeState(next); }
bool MainNetworkState::IsCurrent(State state) const { return m_State->IsCurrentState(state); }
void MainNetworkState::OnUpdate() { m_State->Update(); }
