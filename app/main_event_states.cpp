/*
 * Builds three home-screen states in which the artist performs in close-up, each a small machine
 * that Execute moves on once per call according to m_Mode. Enter resets the state and starts
 * gathering button clicks, Execute consumes them, and Exit stops the gathering. Steps that take
 * time, such as asset loads, the action routine, the reward report and dialogs, come back as
 * callbacks that set a flag or the next mode. The routine and the states talk through
 * m_RoutineStop: a tap raises it, and the end of the action or the timeout lowers it. Modes are
 * set before the call that may answer, so that an immediate answer is not overwritten.
 */
#include "app/main_event_states.h"

// Sections:
//   1. Shared: covered screen, paths, the action routine with its stop
//   2. MainVeskEventState: the day's artist events with their rewards
//   3. MainBootEventState: one boot action per app run
//   4. ZoomControlState: the close-up the player opens
//
// Each state covers the screen, switches to the close-up camera and puts the
// room into its main-zoom mode, lets the artist act, and fades back. An
// action runs as a routine of the MainState component; a tap during it asks
// it to stop, and the state then waits at most 10 s for it to end.

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "app/main_screen.h"
#include "content/global_audio_player.h"
#include "content/sound_type.h"
#include "core/const.h"
#include "core/extensions/list_extensions.h"
#include "core/fade_controller.h"
#include "master/boot_event_data.h"
#include "master/main_zoom_data.h"
#include "master/trell_database.h"
#include "master/vesk_event_data.h"
#include "master/zoom_event_data.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "room/room_framework.h"
#include "save/item/room_utility.h"
#include "ui/dialog_manager.h"
#include "ui/touch_button.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLFade::FadeController;
using S = MainState::State;

namespace {

// ---- 1. Shared ------------------------------------------------------------------------

// The longest wait for an action to confirm a stop, in seconds.
constexpr float kStopWaitLimit = 10.0f;

// A fade-out covers the screen. Without a fade controller nothing can cover
// it, and the states go on instead of waiting for ever.
bool Covered() { return FadeController::Instance() == nullptr || FadeController::IsFadeOuted(); }

void SetMainZoomMode(bool on)
{
    // Without a room the switch is skipped and the calling state carries on.
    if (RoomFramework* room = RoomFramework::Instance()) {
        room->SetMainZoomMode(on);
    }
}

// Under the covered screen: the close-up camera and the room's main-zoom
// mode on, then the fade-in that shows them.
void EnterCloseUpAndFadeIn(Main* main)
{
    if (main != nullptr) {
        main->SwitchZoomCamera(true);
        // Takes back the SwitchMainToZoomCamera(true) that the event states call in Enter.
        main->SwitchMainToZoomCamera(false);
    }
    SetMainZoomMode(true);
    // The fade-in comes last, so the screen starts to show after camera and room have both
    // changed.
    FadeController::FadeIn(std::string());
}

// Under the covered screen: back to the home camera and the room's own mode.
void LeaveCloseUp(Main* main)
{
    // Starts no fade-in itself; the event states do that on their next Execute, while the screen
    // is still covered.
    if (main != nullptr) {
        main->SwitchZoomCamera(false);
    }
    SetMainZoomMode(false);
}

// Walks down one child per part of the path: "UIVeskEventTap/Top" looks up UIVeskEventTap under
// the root, then Top under that. A missing child ends the walk with null, and an empty path gives
// the root itself.
engine::SceneObject* FindPath(engine::SceneObject& root, const std::string& path)
{
    engine::Transform* at = &root.GetTransform();
    std::stringstream parts(path);
    std::string part;
    while (at != nullptr && std::getline(parts, part, '/')) {
        at = at->Find(part);
    }
    return at != nullptr ? &at->GetSceneObject() : nullptr;
}

// A content template instantiated under `parent`; none when no template of
// that name is registered.
engine::SceneObject* InstantiateContent(const std::string& key, engine::Transform* parent)
{
    const engine::Engine* eng = engine::Engine::Current();
    if (key.empty() || eng == nullptr || !eng->HasTemplate(key)) {
        return nullptr;
    }
    return engine::Instantiate(key, parent);
}

// Data of a database row, held without owning it (the database keeps it).
std::shared_ptr<const IVeskActionData> Unowned(const IVeskActionData* data)
{
    // The aliasing constructor with an empty owner gives a pointer that counts no references and
    // deletes nothing. The row must therefore outlive every action that uses it.
    return std::shared_ptr<const IVeskActionData>(std::shared_ptr<const IVeskActionData>(), data);
}

} // namespace

// The fields and steps the three states share.
class ActionStateBase : public QX::ZLState::State<MainState> {
public:
    using State::State;

    // Button kinds in the order they were pushed. The listener fills the list between calls of
    // Execute, which empties it again, so a click does not act in a later mode.
    std::vector<int> m_ClickedButtons;
    // The running action routine. The completion callbacks reset it, and the close-up checks it
    // before it goes on with leaving.
    engine::RoutineHandle m_ActionProcess;
    // True while a stop has been asked for and not yet confirmed. A tap sets it; the action's end
    // callback clears it, or the routine does when it gives up waiting.
    bool m_RoutineStop = false;

protected:
    // How one action is played.
    struct Action {
        // With no data or an empty animator key nothing is played, but release and the completion
        // callback still run.
        std::shared_ptr<const IVeskActionData> data;
        // Content loaded before the action and released after it (none:
        // nothing loaded here).
        std::shared_ptr<const ITrellDatabaseAddressableData> load;
        // Released when the action ends (also when there is none).
        std::function<void()> release;
        // The artist keeps its pose for the state to reset.
        bool keepPose = false;
        // Buttons off once the action ends.
        bool buttonsOffAtEnd = false;
    };

    // Each state decides what its buttons are; the routine turns them on when an action starts,
    // and off at its end if buttonsOffAtEnd is set.
    virtual void SetButtons(bool on) = 0;

    void Listen()
    {
        // Removing the old listener first keeps a second call from leaving two registered, which
        // would record each click twice.
        MainState::buttonPushedEvent.Remove(m_listener);
        // The callback holds this, so StopListening has to run before the state object goes away;
        // Exit does that.
        m_listener = MainState::buttonPushedEvent.Add(
            [this](MainButtonType type, MainButtonBase*) { m_ClickedButtons.push_back(static_cast<int>(type)); });
    }
    void StopListening()
    {
        MainState::buttonPushedEvent.Remove(m_listener);
        m_listener = 0;
    }

    // The earliest gathered click's button acts; its answer, or None.
    MainButtonResponse ExecuteEarliest() const { return ExecuteKind(m_ClickedButtons.front()); }
    MainButtonResponse ExecuteKind(int type) const
    {
        // A kind without a button in the owner's table answers None, the same as no action, so
        // callers need no separate check.
        const auto it = m_owner->m_ButtonTable.find(type);
        if (it == m_owner->m_ButtonTable.end() || it->second == nullptr) {
            return MainButtonResponse::None;
        }
        // The states act on the direct response, so the later dialog answer is ignored.
        return it->second->Execute([](MainDialogResponse) {});
    }

    // During an event's or a boot action's action: a tap on the close-up
    // area asks the action to stop.
    void TakeStopTap(bool& buttons)
    {
        // The tests run left to right: with buttons off, or with no click, no button is executed
        // at all. ExecuteEarliest reads front(), so the empty test has to stand before it.
        if (buttons && !m_ClickedButtons.empty() && ExecuteEarliest() == MainButtonResponse::ZoomAction) {
            m_RoutineStop = true;
            // Off until the next action starts, so further taps do not execute the button while
            // this action winds down.
            SetButtons(false);
            MainState::Say("home: tap; the action is asked to stop");
        }
        // Emptied even when the buttons are off, so a tap made too early cannot stop the action
        // once they come on.
        m_ClickedButtons.clear();
    }

    void StartAction(Action action, std::function<void()> complete)
    {
        // Both arguments are moved into the routine's parameters and live as long as the routine,
        // which its end helper relies on.
        m_ActionProcess = m_owner->StartRoutine(ActionRoutine(std::move(action), std::move(complete)));
    }

private:
    // Plays one action from load to release. It loads what the action names, hands the data to
    // Main, then sleeps until the end callback or a stop request wakes it. A stop is passed on to
    // Main and waited for within the limit. Both ways out call end(), so the state is told even
    // when nothing was played.
    engine::Task<void> ActionRoutine(Action action, std::function<void()> complete)
    {
        // Release runs before complete, so the content is handed back before the state moves on.
        // The captured references point at the routine's own parameters, so this helper must not
        // be stored beyond it.
        auto end = [&action, &complete] {
            if (action.release) {
                action.release();
            }
            if (complete) {
                complete();
            }
        };
        // Telling the state at once matters here: without the call it would stay in its action
        // mode with nothing left to move it on.
        if (action.data == nullptr || action.data->ActionAnimatorKey().empty()) {
            end();
            co_return;
        }
        if (action.load) {
            // Shared instead of a plain local, because the load callback keeps its own reference
            // and may come after the routine has gone.
            auto loaded = std::make_shared<bool>(false);
            TrellDatabase::LoadMasterDataAssets(*action.load, [loaded] { *loaded = true; });
            // Waits are named, never temporaries of the co_await expression.
            std::function<bool()> isLoaded = [loaded] { return *loaded; };
            co_await engine::WaitUntil(isLoaded);
        }
        // Taps count from here on. The buttons were off while content loaded, so clearing the stop
        // flag next cannot swallow a request made during the load.
        SetButtons(true);
        m_RoutineStop = false;
        auto finished = std::make_shared<bool>(false);
        // Cleared once this routine has moved on: a late end of an action it
        // gave up on changes nothing.
        auto live = std::make_shared<bool>(true);
        const bool offAtEnd = action.buttonsOffAtEnd;
        // Called when the action ends. Setting finished wakes the first wait, and clearing
        // m_RoutineStop ends the second one, so the same callback serves as a normal end and as
        // the answer to a stop. The live test comes first, before the state is touched.
        auto done = [this, finished, live, offAtEnd] {
            if (!*live) {
                return;
            }
            *finished = true;
            m_RoutineStop = false;
            // Turned off right here, so no tap is taken between the end of the action and the
            // routine's next step.
            if (offAtEnd) {
                SetButtons(false);
            }
        };
        Main* main = m_owner->GetMain();
        // With no Main to play on, the action counts as finished and the wait below passes
        // straight through.
        if (main == nullptr) {
            done();
        } else if (action.keepPose) {
            // This call goes with ResetCharacterAction_VeskEvent, which the artist event state
            // starts itself once the action is over.
            main->SetCharacterAction_VeskEvent(*action.data, done);
        } else {
            main->SetCharacterAction(*action.data, done);
        }
        std::function<bool()> endedOrStopped = [this, finished] { return *finished || m_RoutineStop; };
        co_await engine::WaitUntil(endedOrStopped);
        // Covers the stop case, where the end callback has not run yet and the buttons are still
        // on.
        if (offAtEnd) {
            SetButtons(false);
        }
        // Not finished means that a stop request ended the wait.
        if (!*finished) {
            if (main != nullptr) {
                main->ForceActionStop = true;
            }
            float waited = 0.0f;
            // The end callback breaks this loop by clearing the flag. The time is compared after
            // each frame with a strict greater-than: at 0.5 s a frame, twenty frames make exactly
            // 10 and go on, and the twenty-first gives up at 10.5.
            while (m_RoutineStop) {
                co_await engine::NextFrame();
                waited += engine::Time::DeltaTime();
                if (waited > kStopWaitLimit) {
                    break;
                }
            }
            // The flag tells the two ways out of the loop apart: cleared means the action
            // confirmed its stop, still set means time ran out.
            if (m_RoutineStop) {
                // Given up: the action is stopped here, so it cannot end in
                // a later state.
                m_RoutineStop = false;
                *live = false;
                // Main is asked for again, since many frames may have passed since the pointer
                // above was read. The live flag is already down, so an end callback set off by
                // this reset changes nothing.
                if (Main* still = m_owner->GetMain()) {
                    still->ResetCharacterAction();
                }
                MainState::Say("home: the action did not stop within 10 s; given up");
            }
        }
        *live = false;
        end();
    }

    engine::ListenerId m_listener = 0;
};

// ---- 2. Artist events ---------------------------------------------------------------------

class MainState::MainVeskEventState : public ActionStateBase {
public:
    using ActionStateBase::ActionStateBase;
    // Both names are paths below the root of the instantiated effect UI and must match the
    // template's child objects. If the button is not found, the action starts without a tap.
    static constexpr const char* TOUCH_BUTTON_NAME = "VeskEventTapButton";
    static constexpr const char* TAP_UI_NAME = "UIVeskEventTap/Top";

    // One event runs BootFadeOut, BootFadeIn, Effect, Action, ItemGet. With more events listed it
    // goes through ContinueFadeOut and ConeinuePrepare back to BootFadeIn; otherwise through
    // ReturnFadeOut, ReturnMainPrepare and ReturnFadeIn to NextState, which does nothing.
    enum class Mode {
        BootFadeOut = 0,
        BootFadeIn = 1,
        Effect = 2,
        Action = 3,
        ItemGet = 4,
        ContinueFadeOut = 5,
        ConeinuePrepare = 6,
        ReturnFadeOut = 7,
        ReturnMainPrepare = 8,
        ReturnFadeIn = 9,
        NextState = 10
    };

    // The event being shown. Its address also identifies the load in progress, so it must be set
    // before Load is called.
    const VeskEventDataRow* m_Data = nullptr;
    bool m_isDataLoaded = false;
    bool m_EnableButton = false;
    engine::Handle<engine::SceneObject> m_StagingParticle;
    engine::Handle<engine::SceneObject> m_StagingUI;
    engine::Handle<engine::Animator> m_StagingUIAnimator;
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
    engine::Handle<engine::Animator> m_TapUIAnimator;
    Mode m_Mode = Mode::NextState;

    void Enter() override
    {
        m_owner->NoteEntered(S::VeskEvent);
        m_Data = m_owner->GetNextVeskEvent();
        // No event left: the state hands over without listening or loading, and NextState keeps
        // Execute idle until the change takes effect.
        if (m_Data == nullptr) {
            m_owner->ChangeMainState(S::Prepare);
            m_Mode = Mode::NextState;
            return;
        }
        m_Mode = Mode::BootFadeOut;
        Load();
        if (Main* main = m_owner->GetMain()) {
            main->SwitchMainToZoomCamera(true);
        }
        Listen();
        SetButtons(false);
    }

    void Execute() override
    {
        Main* main = m_owner->GetMain();
        switch (m_Mode) {
        case Mode::BootFadeOut:
            // Covering and loading run side by side, and the close-up starts when the slower of
            // the two is done.
            if (Covered() && m_isDataLoaded) {
                EnterCloseUpAndFadeIn(main);
                m_Mode = Mode::BootFadeIn;
            }
            break;
        case Mode::BootFadeIn:
            if (!FadeController::IsFadeIn()) {
                Stage();
                m_Mode = Mode::Effect;
            }
            break;
        case Mode::Effect:
            // With no tap button found this is true on the first pass, so the effect leads
            // straight into the action.
            if (m_TouchButton == nullptr || m_TouchButton->DidTouchClicked()) {
                Tapped();
            }
            break;
        case Mode::Action: TakeStopTap(m_EnableButton); break;
        case Mode::ContinueFadeOut:
            if (Covered()) {
                m_Mode = Mode::ConeinuePrepare;
                m_Data = m_owner->GetNextVeskEvent();
                // The new row is taken under the covered screen. If none comes back although the
                // list was not empty, the state turns to the way home, which finds the screen
                // covered already.
                if (m_Data != nullptr) {
                    Load();
                    SetButtons(false);
                } else {
                    m_Mode = Mode::ReturnFadeOut;
                }
            }
            break;
        case Mode::ConeinuePrepare:
            if (Covered() && m_isDataLoaded) {
                // Camera and room are still in close-up from the event before, so a fade-in is
                // enough.
                FadeController::FadeIn(std::string());
                m_Mode = Mode::BootFadeIn;
            }
            break;
        case Mode::ReturnFadeOut:
            if (Covered()) {
                // Leaving and fading in are two modes, so the switch back home gets a full step
                // under the covered screen.
                m_Mode = Mode::ReturnMainPrepare;
                m_owner->m_DoUIMove = true;
                LeaveCloseUp(main);
            }
            break;
        case Mode::ReturnMainPrepare:
            FadeController::FadeIn(std::string());
            m_Mode = Mode::ReturnFadeIn;
            break;
        case Mode::ReturnFadeIn:
            if (!FadeController::IsFadeIn()) {
                m_owner->ChangeMainState(S::MainState);
                m_Mode = Mode::NextState;
            }
            break;
        // ItemGet does nothing per frame; AfterReward moves it on when the dialog closes or when
        // there is none to show.
        case Mode::ItemGet:
        case Mode::NextState: break;
        }
        m_ClickedButtons.clear();
    }

    void Exit() override { StopListening(); }

protected:
    void SetButtons(bool on) override { m_EnableButton = on; }

private:
    void Load()
    {
        // Cleared before the request, so it stays right whether the callback comes at once or
        // later.
        m_isDataLoaded = false;
        engine::Handle<MainState> owner(m_owner);
        const VeskEventDataRow* row = m_Data;
        TrellDatabase::LoadMasterDataAssets(*row, [this, owner, row] {
            // Drops an answer that is out of date: if the load for one row ends after m_Data has
            // moved to the next, that next row must not count as loaded. The owner is tested
            // first, before the state is touched.
            if (owner && m_Data == row) {
                m_isDataLoaded = true;
            }
        });
    }

    // The effect, its sound and the tap prompt.
    void Stage()
    {
        Main* main = m_owner->GetMain();
        const VeskEventDataRow& row = *m_Data;
        // A row value below 1 falls back to Main's time, or to 1.5 s without Main. The result goes
        // into the log line below; the effect itself lasts until the tap.
        const float staging = row.StagingTime >= 1 ? static_cast<float>(row.StagingTime)
                                                   : (main ? main->VeskEventStagingTime() : 1.5f);
        // Writes one decimal using whole numbers: 1.5 becomes 15, then 15 / 10 gives "1" and 15 %
        // 10 gives "5".
        MainState::Say("home: artist event " + std::to_string(row.ID) + ": effect (staging " +
                       std::to_string(static_cast<int>(staging * 10.0f) / 10) + "." +
                       std::to_string(static_cast<int>(staging * 10.0f) % 10) + " s); waits for a tap");
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::GameSE, row.VeskEffectSEName, true, 0.0f,
                                                  -1.0f, 0.0f, 0, row.VeskEffectSEBundle);
        engine::Transform* cameraParent = main != nullptr && main->m_MainScreenCamera
            ? &main->m_MainScreenCamera->GetTransform()
            : nullptr;
        m_StagingParticle = InstantiateContent(row.VeskEffect, cameraParent);
        if (m_StagingParticle) {
            // The position is relative to the parent, so under the camera the effect keeps its
            // place in view.
            m_StagingParticle->GetTransform().SetLocalPosition({0.0f, -2.5f, 1.0f});
        }
        engine::ui::Canvas* canvas = main != nullptr ? main->EventCanvas() : nullptr;
        m_StagingUI = InstantiateContent(row.VeskEffectUI, canvas ? &canvas->GetTransform() : nullptr);
        // A second event in the same stay comes through here again, so what the first one found is
        // dropped before the new UI is searched.
        m_StagingUIAnimator = nullptr;
        m_TouchButton = nullptr;
        m_TapUIAnimator = nullptr;
        if (m_StagingUI) {
            m_StagingUIAnimator = m_StagingUI->GetComponent<engine::Animator>();
            if (m_StagingUIAnimator) {
                m_StagingUIAnimator->SetTrigger("Open");
            }
            if (engine::SceneObject* tap = FindPath(*m_StagingUI, TOUCH_BUTTON_NAME)) {
                m_TouchButton = tap->GetComponent<QX::ZLUI::TouchButton>();
            }
            if (engine::SceneObject* top = FindPath(*m_StagingUI, TAP_UI_NAME)) {
                m_TapUIAnimator = top->GetComponent<engine::Animator>();
                if (m_TapUIAnimator) {
                    m_TapUIAnimator->SetTrigger("Open");
                }
            }
        }
        if (main != nullptr) {
            main->SetEventCanvasEnable(true);
        }
        if (m_TouchButton == nullptr) {
            // Without a tap prompt nothing could start the action: it starts
            // at once instead of holding the screen.
            MainState::Say("home: artist event " + std::to_string(row.ID) + ": no tap prompt; the action starts");
        }
    }

    void Tapped()
    {
        // Set before the action starts, because its completion sets ItemGet and must have the last
        // word.
        m_Mode = Mode::Action;
        if (m_TouchButton) {
            MainState::Say("home: artist event " + std::to_string(m_Data->ID) + ": tapped");
        }
        if (m_StagingUIAnimator) {
            m_StagingUIAnimator->SetTrigger("Close");
        }
        if (m_TapUIAnimator) {
            m_TapUIAnimator->SetTrigger("Decide");
        }
        if (m_StagingParticle) {
            engine::Destroy(m_StagingParticle.Get());
            m_StagingParticle = nullptr;
        }
        Action action;
        // No load or release is given: Load fetched the content, and it stays until AfterReward,
        // since the reward step still works with this row.
        action.data = Unowned(m_Data);
        action.keepPose = true;
        engine::Handle<MainState> owner(m_owner);
        StartAction(std::move(action), [this, owner] {
            if (owner) {
                OnActionComplete();
            }
        });
    }

    void OnActionComplete()
    {
        MainState::s_PlayedBootEventID = Const::Main::BootEvent::ShownVeskEventID;
        m_ActionProcess.Reset();
        SetButtons(false);
        m_Mode = Mode::ItemGet;
        Main* main = m_owner->GetMain();
        if (main != nullptr) {
            // The pose was kept for this state to reset, and the reset is itself a routine, run on
            // Main.
            main->StartRoutine(main->ResetCharacterAction_VeskEvent());
            main->SetEventCanvasEnable(false);
        }
        if (m_StagingUI) {
            engine::Destroy(m_StagingUI.Get());
            m_StagingUI = nullptr;
        }
        const VeskEventDataRow* row = m_Data;
        const int item = row->Item;
        // Read before the event is reported, so the dialog gets the count without the reward.
        // Holding 3 and gaining 2, it is passed "3" and "2".
        const int before = RoomUtility::GetItemNum(item);
        const int num = row->GetNum;
        auto& list = m_owner->m_VeskEventList;
        // Taken out before the report, whatever its outcome, so a failed report does not bring the
        // event round again and AfterReward's empty test counts what is left. The list drops its
        // pointer; the row itself is still used below.
        list.erase(std::remove(list.begin(), list.end(), row), list.end());
        engine::Handle<MainState> owner(m_owner);
        // Success and failure both end in this one step, so the state leaves ItemGet either way.
        auto next = [this, owner, row] {
            if (owner) {
                AfterReward(row);
            }
        };
        RoomUtility::ShownVeskEvent(
            *row, true,
            [owner, row, item, before, num, next](const ConnectionResponse&) {
                if (!owner) {
                    return;
                }
                MainState::Say("home: artist event " + std::to_string(row->ID) + " seen; item " + std::to_string(item) +
                               " +" + std::to_string(num));
                // When the dialog opens, its closing calls next. When it does not, nobody else
                // would, so it is called here.
                if (!OpenItemGet({std::to_string(item), std::to_string(before), std::to_string(num)}, next)) {
                    next();
                }
            },
            [owner, row, next](const ConnectionResponse&) {
                if (!owner) {
                    return;
                }
                MainState::Say("home: artist event " + std::to_string(row->ID) +
                               " could not be reported; no reward dialog");
                next();
            });
    }

    // True means the dialog exists and closed will be called by it; false means closed was not
    // called and the caller has to go on itself.
    static bool OpenItemGet(std::vector<std::string> args, std::function<void()> closed)
    {
        UIDialogManager* manager = UIDialogManager::Instance();
        if (manager == nullptr) {
            return false;
        }
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogItemGet";
        params->m_StringArgs = std::move(args);
        params->m_ClosedCallback = [closed = std::move(closed)](UIDialogManager::ResultType) { closed(); };
        return manager->CreateDialog(params) != nullptr;
    }

    void AfterReward(const VeskEventDataRow* row)
    {
        TrellDatabase::UnloadMasterDataAssets(*row);
        // Both modes begin by waiting for a covered screen, so the single fade-out below serves
        // either. m_Data keeps the old row until the screen is covered.
        m_Mode = m_owner->m_VeskEventList.empty() ? Mode::ReturnFadeOut : Mode::ContinueFadeOut;
        FadeController::FadeOut(std::string());
    }
};

// ---- 3. Boot action -----------------------------------------------------------------------

class MainState::MainBootEventState : public ActionStateBase {
public:
    using ActionStateBase::ActionStateBase;
    // Runs straight through in the order of the values, with no effect step or tap prompt before
    // the action.
    enum class Mode {
        BootFadeOut = 0,
        BootFadeIn = 1,
        Action = 2,
        ReturnFadeOut = 3,
        ReturnMainPrepare = 4,
        ReturnFadeIn = 5,
        NextState = 6
    };

    // Null again once the action is over, after which a late load answer no longer matches it.
    const BootEventDataRow* m_Data = nullptr;
    bool m_isDataLoaded = false;
    bool m_EnableButton = false;
    Mode m_Mode = Mode::NextState;

    void Enter() override
    {
        m_owner->NoteEntered(S::BootEvent);
        m_Data = m_owner->GetBootEvent();
        if (m_Data == nullptr) {
            // The mark is static and outlasts this state. It is set on both outcomes: to the error
            // value here, and to the row's ID after an action has run.
            MainState::s_PlayedBootEventID = Const::Main::BootEvent::ShownBootErrorID;
            MainState::Say("home: no boot action");
            m_owner->ChangeMainState(S::Prepare);
            m_Mode = Mode::NextState;
            return;
        }
        MainState::Say("home: boot action " + std::to_string(m_Data->ID));
        m_isDataLoaded = false;
        m_Mode = Mode::BootFadeOut;
        engine::Handle<MainState> owner(m_owner);
        const BootEventDataRow* row = m_Data;
        TrellDatabase::LoadMasterDataAssets(*row, [this, owner, row] {
            // Same guard as for artist events: the owner must still be there and the row must
            // still be the current one.
            if (owner && m_Data == row) {
                m_isDataLoaded = true;
            }
        });
        if (Main* main = m_owner->GetMain()) {
            main->SwitchMainToZoomCamera(true);
        }
        Listen();
        SetButtons(false);
    }

    void Execute() override
    {
        Main* main = m_owner->GetMain();
        switch (m_Mode) {
        case Mode::BootFadeOut:
            if (Covered() && m_isDataLoaded) {
                EnterCloseUpAndFadeIn(main);
                m_Mode = Mode::BootFadeIn;
            }
            break;
        case Mode::BootFadeIn:
            if (!FadeController::IsFadeIn()) {
                // The mode changes before StartBootAction, so a completion that comes at once can
                // set ReturnFadeOut and keep it.
                m_Mode = Mode::Action;
                if (main != nullptr) {
                    main->SetEventCanvasEnable(true);
                }
                StartBootAction();
            }
            break;
        case Mode::Action: TakeStopTap(m_EnableButton); break;
        case Mode::ReturnFadeOut:
            if (Covered()) {
                m_Mode = Mode::ReturnMainPrepare;
                m_owner->m_DoUIMove = true;
                LeaveCloseUp(main);
            }
            break;
        case Mode::ReturnMainPrepare:
            FadeController::FadeIn(std::string());
            m_Mode = Mode::ReturnFadeIn;
            break;
        case Mode::ReturnFadeIn:
            if (!FadeController::IsFadeIn()) {
                // Goes on to Prepare, while the artist events end in MainState.
                m_owner->ChangeMainState(S::Prepare);
                m_Mode = Mode::NextState;
            }
            break;
        case Mode::NextState: break;
        }
        m_ClickedButtons.clear();
    }

    void Exit() override { StopListening(); }

protected:
    void SetButtons(bool on) override { m_EnableButton = on; }

private:
    void StartBootAction()
    {
        const BootEventDataRow* row = m_Data;
        Action action;
        action.data = Unowned(row);
        // Captures the row instead of reading m_Data, so the release does not depend on the field,
        // which the completion clears.
        action.release = [row] { TrellDatabase::UnloadMasterDataAssets(*row); };
        engine::Handle<MainState> owner(m_owner);
        StartAction(std::move(action), [this, owner, row] {
            if (!owner) {
                return;
            }
            MainState::s_PlayedBootEventID = row->ID;
            m_ActionProcess.Reset();
            m_Data = nullptr;
            SetButtons(false);
            m_Mode = Mode::ReturnFadeOut;
            if (Main* main = m_owner->GetMain()) {
                main->SetEventCanvasEnable(false);
            }
            // The fade starts here, and ReturnFadeOut waits for it to cover the screen.
            FadeController::FadeOut(std::string());
        });
    }
};

// ---- 4. The close-up -----------------------------------------------------------------------

class MainState::ZoomControlState : public ActionStateBase {
public:
    using ActionStateBase::ActionStateBase;
    // UserInput and Action alternate while the player stays. Leaving runs PreFadeOut, FadeOut,
    // MainPrepare, FadeIn, NextState; the values do not follow that order.
    enum class Mode {
        UserInput = 0,
        PreFadeOut = 1,
        FadeOut = 2,
        MainPrepare = 3,
        FadeIn = 4,
        NextState = 5,
        Action = 6
    };

    bool m_EnableButton = false;
    MainButtonBase* m_ReturnButton = nullptr;
    const ZoomEventData* m_ZoomEventData = nullptr;
    // The draw avoids this id, so the same action does not come twice in a row; -1 stands for no
    // action yet in this stay.
    int m_PrevActionID = -1;
    std::optional<ZoomEventDataRow> m_PrevData;
    // Seconds gathered without an answer from a button, compared with the owner's interval to
    // start an action unasked.
    float m_ActionInterval = 0.0f;
    // The slide of the close-up UI, run on Main. It is stopped before a new one starts, so sliding
    // in and sliding out never run against each other.
    engine::RoutineHandle m_UIProcess;
    Mode m_Mode = Mode::NextState;

    void Enter() override
    {
        m_owner->NoteEntered(S::ZoomState);
        if (m_ReturnButton == nullptr) {
            m_ReturnButton = m_owner->Button(MainButtonType::ZoomReturn);
        }
        SetButtons(false);
        Listen();
        if (Main* main = m_owner->GetMain()) {
            main->StopRoutine(m_UIProcess);
            engine::Handle<MainState> owner(m_owner);
            // Input opens when the UI has slid in; until then taps are dropped and the idle time
            // stands still.
            m_UIProcess = main->StartRoutine(main->ZoomUIMoveProcess(false, [this, owner] {
                if (owner) {
                    SetButtons(true);
                }
            }));
        } else {
            SetButtons(true);
        }
        m_Mode = Mode::UserInput;
        m_ZoomEventData = TrellDatabase::GetZoomEventData();
        m_TapList = m_ZoomEventData != nullptr ? m_ZoomEventData->TapDataList : std::vector<ZoomEventDataRow>{};
        m_PrevActionID = -1;
        // Starts full, not at zero, so the first action comes without a wait. With an interval of
        // 5 s the count begins at 5, and the first frame without input already reaches the limit.
        m_ActionInterval = m_owner->m_ZoomActionInterval;
    }

    void Execute() override
    {
        bool keepClicks = false;
        switch (m_Mode) {
        case Mode::UserInput: keepClicks = UserInput(); break;
        case Mode::Action: ActionInput(); break;
        case Mode::PreFadeOut:
            // The action may still be winding down after a stop, so the state waits for its
            // routine to end before it takes the camera away.
            if (!m_ActionProcess.IsRunning()) {
                m_Mode = Mode::FadeOut;
            }
            break;
        case Mode::FadeOut:
            if (Covered()) {
                // Set before the slide starts, since slid moves on to FadeIn and may be called
                // directly below.
                m_Mode = Mode::MainPrepare;
                m_owner->m_DoUIMove = true;
                Main* main = m_owner->GetMain();
                engine::Handle<MainState> owner(m_owner);
                // The fade-in waits for the UI to finish sliding, so the slide happens under the
                // covered screen.
                auto slid = [this, owner] {
                    if (owner) {
                        FadeController::FadeIn(std::string());
                        m_Mode = Mode::FadeIn;
                    }
                };
                if (main != nullptr) {
                    main->SwitchZoomCamera(false);
                    main->StopRoutine(m_UIProcess);
                    m_UIProcess = main->StartRoutine(main->ZoomUIMoveProcess(true, slid));
                } else {
                    slid();
                }
                SetMainZoomMode(false);
            }
            break;
        case Mode::FadeIn:
            if (!FadeController::IsFadeIn()) {
                m_owner->ChangeMainState(S::MainState);
                m_Mode = Mode::NextState;
            }
            break;
        case Mode::MainPrepare:
        case Mode::NextState: break;
        }
        // An automatic tap gathered in this call has to survive until the next one, where it is
        // read like a real tap.
        if (!keepClicks) {
            m_ClickedButtons.clear();
        }
    }

    void Exit() override { StopListening(); }

    bool ButtonsOn() const { return m_EnableButton; }

protected:
    // The return button looks enabled exactly when input is taken.
    void SetButtons(bool on) override
    {
        // Unchanged requests stop here, so the return button is touched on real changes alone.
        if (on == m_EnableButton) {
            return;
        }
        m_EnableButton = on;
        if (m_ReturnButton != nullptr) {
            m_ReturnButton->SetButtonEnable(on, false);
        }
    }

private:
    // The smallest gathered kind's answer; None without buttons or clicks.
    MainButtonResponse ReadInput()
    {
        if (!m_EnableButton || m_ClickedButtons.empty()) {
            return MainButtonResponse::None;
        }
        // Sorting makes the lowest kind win, whatever was pressed first: clicks 5 and 2 in one
        // frame run 2, and 5 is dropped. The event states take the first click instead.
        std::sort(m_ClickedButtons.begin(), m_ClickedButtons.end());
        return ExecuteKind(m_ClickedButtons.front());
    }

    // True when an automatic tap was gathered for the next frame.
    bool UserInput()
    {
        if (!m_EnableButton) {
            return false;
        }
        const MainButtonResponse r = ReadInput();
        switch (r) {
        case MainButtonResponse::None:
            m_ActionInterval += engine::Time::DeltaTime();
            if (m_ActionInterval >= m_owner->m_ZoomActionInterval) {
                // Goes through the same button as the player's tap, so both start an action in the
                // same way.
                m_ClickedButtons.push_back(static_cast<int>(MainButtonType::ZoomAction));
                return true;
            }
            return false;
        case MainButtonResponse::GotoMain: Leave(); return false;
        case MainButtonResponse::ZoomAction: StartTapAction(); return false;
        default: Invalid(r); return false;
        }
    }

    void ActionInput()
    {
        const MainButtonResponse r = ReadInput();
        switch (r) {
        case MainButtonResponse::None: break;
        case MainButtonResponse::GotoMain:
            // Raised before Leave, so the routine is already ending while PreFadeOut waits for it.
            m_RoutineStop = true;
            Leave();
            break;
        case MainButtonResponse::ZoomAction:
            m_RoutineStop = true;
            MainState::Say("home: close-up tap; the action is asked to stop");
            break;
        default: Invalid(r); break;
        }
    }

    void Leave()
    {
        SetButtons(false);
        // The fade starts at once, even with an action still stopping; the wait for the action
        // follows in PreFadeOut.
        FadeController::FadeOut(std::string());
        m_Mode = Mode::PreFadeOut;
        MainState::Say("home: close-up: return");
    }

    void StartTapAction()
    {
        // Nothing to draw from, and the draw below reads front(), so the state stays in UserInput
        // with its buttons on.
        if (m_TapList.empty()) {
            SetButtons(true);
            return;
        }
        SetButtons(false);
        m_RoutineStop = false;
        m_Mode = Mode::Action;
        DrawNext();
        // Stays valid because the list is not shuffled again until the next draw.
        const ZoomEventDataRow& row = m_TapList.front();
        m_PrevData = row;
        m_PrevActionID = row.ID;
        Main* main = m_owner->GetMain();
        const int cloth = main != nullptr ? main->GetCurrentClothID() : 0;
        // One object serves as action data, load list and release list. The shared pointer keeps
        // it alive until the routine has let go of it.
        auto zoom = std::make_shared<MainZoomData>(cloth, row);
        MainState::Say("home: close-up action " + std::to_string(row.ID));
        Action action;
        action.data = zoom;
        action.load = zoom;
        action.release = [zoom] { TrellDatabase::UnloadMasterDataAssets(*zoom); };
        action.buttonsOffAtEnd = true;
        engine::Handle<MainState> owner(m_owner);
        StartAction(std::move(action), [this, owner] {
            if (!owner) {
                return;
            }
            m_ActionProcess.Reset();
            // The idle time counts from the end of an action, so the next automatic one comes a
            // full interval later.
            m_ActionInterval = 0.0f;
            m_PrevData.reset();
            // If the player has chosen to return meanwhile, the mode has moved on; input must not
            // open again, nor the leaving be undone.
            if (m_Mode == Mode::Action) {
                SetButtons(true);
                m_Mode = Mode::UserInput;
            }
        });
    }

    // Shuffles until the first row is not the previous action. A list whose
    // rows all share the previous id plays that row again.
    void DrawNext()
    {
        // Worked out once, because shuffling changes the order and not the content. With ids 3, 3,
        // 7 after 3 the loop runs until 7 is in front; with 3 alone it is false, and one shuffle
        // ends it.
        const bool anyOther = std::any_of(m_TapList.begin(), m_TapList.end(),
                                          [this](const ZoomEventDataRow& r) { return r.ID != m_PrevActionID; });
        do {
            QX::ListExtensions::Shuffle(m_TapList);
        } while (anyOther && m_TapList.front().ID == m_PrevActionID);
    }

    void Invalid(MainButtonResponse r)
    {
        // The mode is left as it is, so after an unexpected answer the player can still act.
        SetButtons(true);
        const std::string error = std::string("invalid MainButtonResponse[ZoomControlState]:") + ToString(r);
        engine::Log::Error(error);
        MainState::Say("home: " + error);
    }

    // This stay's copy of the table's tap list, shuffled in place.
    std::vector<ZoomEventDataRow> m_TapList;
};

// The state classes are defined in this source, so callers receive them through the general state
// pointer.
QX::ZLState::StatePtr<MainState> MakeVeskEventState(MainState* owner)
{
    return std::make_shared<MainState::MainVeskEventState>(owner);
}
QX::ZLState::StatePtr<MainState> MakeBootEventState(MainState* owner)
{
    return std::make_shared<MainState::MainBootEventState>(owner);
}
QX::ZLState::StatePtr<MainState> MakeZoomControlState(MainState* owner)
{
    return std::make_shared<MainState::ZoomControlState>(owner);
}
bool ZoomStateTakesInput(const QX::ZLState::IState<MainState>& state)
{
    // Any other kind of state fails the cast and counts as taking no input here.
    const auto* zoom = dynamic_cast<const MainState::ZoomControlState*>(&state);
    return zoom != nullptr && zoom->ButtonsOn();
}
