/*
 * Checks and runs the "run ..." script commands and writes trace lines about the run they play.
 * CheckRunScriptCommand has to accept the arguments first, because RunRunScriptCommand indexes and
 * converts them without testing them again. Dialog and menu buttons are pressed through finger
 * taps, and tutorial panels are answered through the hands the driver sets. One shared RunWatch,
 * hooked into the engine as a Render system by the commands that need it, finds the run's
 * GameState, subscribes to its events and compares its state frame by frame. SetRunTrace with an
 * empty report unhooks the watch and turns the autoplay off.
 */
#include "app/run_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/course_select_script.h"
#include "app/home_script.h"
#include "app/script_sign_in.h"
#include "run_entry/ui_dialog_course_select.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "master/run_course_data.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/reactive.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run/autoplay_input.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/scene_to_run.h"
#include "run/track_manager.h"
#include "run/tutorial_trigger.h"
#include "run/ui_dialog_pause.h"
#include "run/ui_result_menu.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"
#include "ui/script_finger.h"
#include "ui/touch_button.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

namespace {

// True only when the whole string is one number that fits an int: "12" gives 12, while "", "+5", "
// 5" and "12x" fail. On "12x" the 12 has already been written to out, so callers must go by the
// return value.
bool ToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// What the run reports while a script plays it: attached to the game state
// of the run scene once it exists, forgotten with it.
struct RunWatch {
    RunReport report;
    // Tests false once the game state is gone, which is how Frame notices that it must look for
    // the next run's state.
    engine::Handle<GameState> state;
    std::vector<engine::Subscription> subscriptions;
    // The id of the Render system, with 0 meaning that the watch is not installed.
    uint64_t system = 0;
    engine::Engine* engine = nullptr;
    // These flags remember what was already traced for the current state, since Frame polls the
    // same conditions again on each pass.
    bool finishReported = false;
    bool gameOverReported = false;
    bool chargeReported = false;
    // The panel line held back until the next Frame; an empty string means there is nothing to
    // write.
    std::string pendingPanel;
    std::string pendingWait;

    // The message key of the panel's text, when the panel is up.
    std::string PanelMessage() const
    {
        // Each link may be missing (no state, no panel, no text, no label); the line is then
        // written without a key instead of failing.
        engine::SceneObject* panel = state ? state->TutorialPanel() : nullptr;
        auto* text = panel != nullptr ? panel->GetComponentInChildren<QX::ZLMess::LocalizeRichTextUI>(true) : nullptr;
        return text != nullptr && text->label() ? " (" + *text->label() + ")" : std::string();
    }
    static std::string WaitsFor()
    {
        const Trell::TutorialTrigger* t = Trell::TutorialTrigger::Waiting();
        return t != nullptr ? std::string(", waits for ") + Trell::TutorialTrigger::GestureName(t->input)
                            : std::string();
    }
    void Line(const std::string& text) const
    {
        // Without a report the line is dropped, so callers need not check whether a trace is set.
        if (report) {
            report(text);
        }
    }
    void Frame()
    {
        // With no live state, the old run's subscriptions are dropped first; otherwise the broker
        // ones would be added a second time for the next run and each panel line would come twice.
        if (!state) {
            subscriptions.clear();
            auto* found = engine->FindObjectOfType<GameState>(true);
            // No run scene yet: the search is repeated on the next frame.
            if (found == nullptr) {
                return;
            }
            state = found;
            // A new state starts with nothing reported, so a second run gets its own result,
            // game-over and charge lines.
            finishReported = gameOverReported = chargeReported = false;
            // The callbacks capture this, which stays valid because the one RunWatch is a static
            // object. Count values above 0 are traced as they are, and 0 reads as "go".
            subscriptions.push_back(found->onCount.Subscribe(
                [this](const int& v) { Line(v > 0 ? "run: count " + std::to_string(v) : std::string("run: go")); }));
            // The tutorial course's triggers: each panel as it opens and closes.
            auto& broker = engine::MessageBroker::Default();
            // The panel is made by the game state's own receiver, which may
            // come after this one: the line waits for the frame's end.
            subscriptions.push_back(broker.Receive<RunTutorialStart>([this](const RunTutorialStart& m) {
                pendingPanel = "run: tutorial panel \"" + m.Template + "\" shown";
                // The awaited gesture is read when the message arrives, while the panel's text key
                // is read later in Frame, when the panel exists.
                pendingWait = WaitsFor();
            }));
            subscriptions.push_back(
                broker.Receive<RunTutorialEnd>([this](const RunTutorialEnd&) { Line("run: tutorial panel closed"); }));
            subscriptions.push_back(
                broker.Receive<RunInputUnlock>([this](const RunInputUnlock&) { Line("run: the input is unlocked"); }));
        }
        if (!pendingPanel.empty()) {
            // Gives for example: run: tutorial panel "X" shown (KEY), waits for G. The last two
            // parts are left out when there is no text or no waiting trigger.
            Line(pendingPanel + PanelMessage() + pendingWait);
            pendingPanel.clear();
        }
        // The score stays readable after the finish, so the flag keeps this to one line per game
        // state.
        if (!finishReported && state->LastScore()) {
            finishReported = true;
            const GameState::Score& r = *state->LastScore();
            Line("run: result: notes " + std::to_string(r.note) + ", tricks " + std::to_string(r.trick) + ", life " +
                 std::to_string(r.life) + ", total " + std::to_string(r.total));
        }
        // Each game over (a continued run may end in another).
        if (gameOverReported != state->IsGameOver()) {
            // The flag follows the state in both directions: game over sets it and writes the
            // line, a continue clears it silently, and a second game over is then traced again.
            gameOverReported = state->IsGameOver();
            if (gameOverReported) {
                Line("run: game over");
            }
        }
        if (!chargeReported && state->Charged()) {
            chargeReported = true;
            const auto& record = QX::ZLScene::SceneDataTemporary::SceneToRun();
            // The course may be missing from the table; its power is then written as 0.
            const auto* course = TrellDatabase::GetRunCourseData(record.RunCourseId);
            std::string items;
            for (int id : record.UseItems) {
                // The separator goes before each id but the first, so ids 3 and 7 give "3, 7" and
                // an empty list gives "[]".
                items += (items.empty() ? "" : ", ") + std::to_string(id);
            }
            Line("run: power and items charged (power " + std::to_string(course ? course->Power : 0) + ", items [" +
                 items + "])");
        }
    }
};

// Created on first use and kept until the program ends, which the Render system and the
// subscriptions depend on, as they refer back to it.
RunWatch& Watch()
{
    static RunWatch watch;
    return watch;
}

// Searches anew on each call instead of using the watch's handle, so commands find the run even if
// the watch has not attached to it yet.
GameState* CurrentState()
{
    auto* eng = engine::Engine::Current();
    return eng != nullptr ? eng->FindObjectOfType<GameState>(true) : nullptr;
}

// The front dialog's Yes/No decision, as a tap on its button would make it.
bool DecideFront(bool yes, const char* expected, std::string& error)
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    engine::SceneObject* front = manager != nullptr ? manager->FrontDialog() : nullptr;
    // The decision needs a Yes/No dialog in front whose name matches; a missing manager, an empty
    // stack or another kind of dialog all end in the same error.
    auto* dialog = front != nullptr ? front->GetComponent<QX::ZLDialog::UIDialogNormalYN>() : nullptr;
    if (dialog == nullptr || front->Name().find(expected) == std::string::npos) {
        error = std::string("no ") + expected + " dialog is in front";
        return false;
    }
    // Outside Select mode the dialog is not taking a decision, so the script is told to step
    // frames and try again.
    if (dialog->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select) {
        error = std::string("the ") + expected + " dialog is not ready for a decision yet (step a few frames)";
        return false;
    }
    const auto which = yes ? QX::ZLDialog::UIDialogNormalYN::ButtonIdx::Yes
                           : QX::ZLDialog::UIDialogNormalYN::ButtonIdx::No;
    // The button infos are indexed by the ButtonIdx value, so the enum and that array have to keep
    // the same order.
    QX::ZLUI::TouchButton* button = dialog->m_ButtonInfos[static_cast<size_t>(which)].m_TouchButton.Get();
    return finger::TapShown(button != nullptr ? &button->GetSceneObject() : nullptr,
                            std::string("the ") + expected + " dialog's " + (yes ? "yes" : "no") + " button", error);
}

// The trace of the run from now on: counts, result, game over, charge.
void InstallWatch()
{
    RunWatch& watch = Watch();
    // The id check makes repeated calls harmless: commands can call this freely and only one
    // system is added. Without a current engine nothing happens, and a later call can still
    // install it.
    if (watch.system == 0 && engine::Engine::Current() != nullptr) {
        watch.engine = engine::Engine::Current();
        watch.system = watch.engine->AddSystem(engine::SystemPhase::Render, [] { Watch().Frame(); });
    }
}

// Shared by the waiting and touching verbs; its functions are empty until SetRunScriptHands fills
// them, so they are tested before use.
RunScriptHands& Hands()
{
    static RunScriptHands hands;
    return hands;
}

constexpr int kDefaultPanelWait = 3600;

// "run panel wait [MAX]": frames until a tutorial panel waits.
bool WaitForPanel(int max, std::string& error)
{
    // Looks before it steps, so a panel that already waits costs no frame. With max 2 it looks,
    // steps, looks, steps, looks a last time and then gives up.
    for (int i = 0; Trell::TutorialTrigger::Waiting() == nullptr; ++i) {
        // A missing step function ends the wait at once with the same error, since no frame could
        // bring the panel up.
        if (i >= max || !Hands().step) {
            error = "no tutorial panel waits for a gesture within " + std::to_string(max) + " frames";
            return false;
        }
        Hands().step(1);
    }
    return true;
}

// "run panel answer [GESTURE]": the gesture made on the touch screen, a
// swipe from the middle of the screen or a tap there.
bool AnswerPanel(const std::string& named, std::string& error)
{
    const Trell::TutorialTrigger* waiting = Trell::TutorialTrigger::Waiting();
    if (waiting == nullptr) {
        error = "no tutorial panel waits for a gesture (run panel wait first)";
        return false;
    }
    const RunScriptHands& h = Hands();
    // All four hands are required before the first touch, so a gesture is not left half made with
    // the finger down.
    if (!h.step || !h.down || !h.move || !h.up) {
        error = "the script has no hands to touch the run with";
        return false;
    }
    // The named gesture is dereferenced unchecked: CheckRunScriptCommand has already refused
    // unknown names. It need not be the one the panel waits for.
    const auto gesture = named.empty() ? waiting->input : *Trell::TutorialTrigger::GestureNamed(named);
    const float w = static_cast<float>(engine::Screen::Width());
    const float ht = static_cast<float>(engine::Screen::Height());
    const engine::Vector2 centre{w * 0.5f, ht * 0.5f};
    // A tenth of the shorter side, so the swipe stays on the screen in either orientation. On 1080
    // by 1920 the centre is (540, 960), the reach 108, and a left swipe ends at (432, 960).
    const float reach = std::min(w, ht) * 0.1f;
    engine::Vector2 to = centre;
    switch (gesture) {
    case Trell::TutorialTrigger::Input::Left: to.x -= reach; break;
    case Trell::TutorialTrigger::Input::Right: to.x += reach; break;
    // Screen y grows upwards here, so a jump adds to y and a slide subtracts.
    case Trell::TutorialTrigger::Input::Jump: to.y += reach; break;
    case Trell::TutorialTrigger::Input::Slide: to.y -= reach; break;
    // The end point stays at the centre, which the code below takes as a tap.
    case Trell::TutorialTrigger::Input::Tap:
    case Trell::TutorialTrigger::Input::None: break;
    }
    const char* how = gesture == Trell::TutorialTrigger::Input::Left ? "swipes left"
        : gesture == Trell::TutorialTrigger::Input::Right            ? "swipes right"
        : gesture == Trell::TutorialTrigger::Input::Jump             ? "swipes up (jump)"
        : gesture == Trell::TutorialTrigger::Input::Slide            ? "swipes down (slide)"
                                                                     : "taps the screen";
    Watch().Line(std::string("run: the script ") + how);
    // Each hand movement takes effect in the next stepped frame, so every one is followed by its
    // own step; without them the press, move and lift would fall together. A swipe takes three
    // frames and a tap two.
    h.down(centre);
    h.step(1);
    if (!(to == centre)) {
        h.move(to);
        h.step(1);
    }
    h.up();
    h.step(1);
    return true;
}

// The first switch makes the autoplay run, the second lets it answer the tutorial panels too; here
// both go together.
void UseAutoplay(bool on) { Trell::UseAutoplay(on, on); }

// The course select waits for a choice: in front and taking its buttons.
bool CourseSelectTakesChoice(int maxFrames)
{
    engine::Engine* eng = engine::Engine::Current();
    // Looks up to maxFrames + 1 times but steps at most maxFrames frames: 180 allows 181 looks,
    // the last one after the last step.
    for (int i = 0; eng != nullptr && i <= maxFrames; ++i) {
        // Dialog and manager are fetched again on each pass, because stepping a frame can open or
        // close them.
        UIDialogCourseSelect* d = HomeCourseSelect();
        auto* manager = QX::ZLDialog::UIDialogManager::Instance();
        if (d != nullptr && manager != nullptr && manager->FrontDialog() == &d->GetSceneObject() &&
            d->TakesChoices()) {
            return true;
        }
        if (i < maxFrames) {
            eng->Step();
        }
    }
    return false;
}

// A run as a player starts it: a finger on the home screen's run button,
// then on the course's button of the course select and on its start button;
// the home screen then plays its run-start staging and changes to "Run".
bool StartThroughCourseSelect(const std::vector<std::string>& args, std::string& error)
{
    if (FindHomeState() == nullptr) {
        error = "a run starts from the home screen's run button; the home screen (\"Main\") is not up";
        return false;
    }
    // The checker lets only "autoplay" stand as the third word, so the count is enough. Without
    // it, an autoplay switched on earlier is turned off.
    UseAutoplay(args.size() == 3);
    InstallWatch();
    if (!RunCourseScriptCommand({"open"}, error)) {
        return false;
    }
    // The opened dialog needs frames before it is in front and takes buttons; picking earlier
    // would find it not ready.
    if (!CourseSelectTakesChoice(180)) {
        error = "the course select takes no choice";
        return false;
    }
    if (!RunCourseScriptCommand({"pick", args[1]}, error)) {
        return false;
    }
    // The pick can keep the dialog busy for a while, so the start button waits for it as well.
    if (!CourseSelectTakesChoice(180)) {
        error = "the course select takes no choice after the course " + args[1] + " was picked";
        return false;
    }
    return RunCourseScriptCommand({"decide"}, error);
}

} // namespace

std::string CheckRunScriptCommand(const std::vector<std::string>& args)
{
    // Throws on an empty list, so the caller must pass at least the verb.
    const std::string& verb = args.at(0);
    int course = 0;
    if (verb == "autoplay") {
        return args.size() == 2 && (args[1] == "on" || args[1] == "off" || args[1] == "runner")
            ? std::string()
            : "run autoplay takes on, off or runner";
    }
    if (verb == "panel") {
        int max = 0;
        // The frame limit must be a whole number above 0: "wait" and "wait 600" pass, "wait 0" and
        // "wait 5x" do not.
        if (args.size() >= 2 && args[1] == "wait" &&
            (args.size() == 2 || (args.size() == 3 && ToInt(args[2], max) && max > 0))) {
            return {};
        }
        // The name of the None gesture is refused even if GestureNamed knows it, since it is no
        // gesture a finger can make.
        if (args.size() >= 2 && args[1] == "answer" &&
            (args.size() == 2 ||
             (args.size() == 3 && Trell::TutorialTrigger::GestureNamed(args[2]) &&
              args[2] != Trell::TutorialTrigger::GestureName(Trell::TutorialTrigger::Input::None)))) {
            return {};
        }
        return "run panel takes wait [MAX] (frames above 0) or answer [left|right|jump|slide|tap]";
    }
    if (verb == "start" || verb == "enter") {
        // Only the form is tested here; whether the course exists is looked up when the command
        // runs.
        if (args.size() < 2 || !ToInt(args[1], course) || course <= 0) {
            return "run " + verb + " takes a course id (a whole number above 0)";
        }
        if (args.size() == 3 && args[2] != "autoplay") {
            return "run " + verb + " COURSE takes only \"autoplay\" after the course, not \"" + args[2] + "\"";
        }
        return {};
    }
    for (const char* known : {"pause", "resume", "give-up", "confirm", "ok", "describe"}) {
        if (verb == known) {
            return args.size() == 1 ? std::string() : "run " + verb + " takes no arguments";
        }
    }
    return "unknown run command \"" + verb +
        "\" (start, enter, autoplay, panel, pause, resume, give-up, confirm, ok, describe)";
}

// Expects arguments that CheckRunScriptCommand accepted. True means the command was carried out or
// set going; "enter", for instance, returns before the run scene is up.
bool RunRunScriptCommand(const std::vector<std::string>& args, std::string& error)
{
    const std::string& verb = args.at(0);
    if (verb == "autoplay") {
        // "on" passes (true, true), "runner" (true, false) and "off" (false, false).
        Trell::UseAutoplay(args[1] != "off", args[1] == "on");
        InstallWatch();
        Watch().Line(std::string("run: the autoplay ") + (args[1] == "off" ? "off" : "on") + " for the next runs" +
                     (args[1] == "runner" ? ", the tutorial panels left to the script" : ""));
        return true;
    }
    if (verb == "panel") {
        InstallWatch();
        if (args[1] == "wait") {
            int max = kDefaultPanelWait;
            // The result can be ignored, as the checker has already converted the same text.
            if (args.size() == 3) {
                ToInt(args[2], max);
            }
            return WaitForPanel(max, error);
        }
        return AnswerPanel(args.size() == 3 ? args[2] : std::string(), error);
    }
    if (verb == "start") {
        return StartThroughCourseSelect(args, error);
    }
    if (verb == "enter") {
        int course = 0;
        ToInt(args[1], course);
        // Without the master data the course cannot be looked up, and a scene change already under
        // way must end before another is asked for.
        if (!TrellDatabase::IsReady() || SceneController::IsBusy()) {
            error = "the game is not up and idle yet";
            return false;
        }
        if (TrellDatabase::GetRunCourseData(course) == nullptr) {
            error = "no course " + std::to_string(course) + " in the course table";
            return false;
        }
        // The run charges its power and items in the cloud when it ends.
        if (!SignInForScript(error, [](const std::string& line) { Watch().Line(line); })) {
            // This also happens while the sign-in is still unanswered; the script steps some
            // frames and repeats the command.
            return false;
        }
        UseAutoplay(args.size() == 3);
        auto& record = QX::ZLScene::SceneDataTemporary::SceneToRun();
        // The record is cleared before the course is set, and both come before the scene change,
        // as the run takes its course from this record.
        record.Clear();
        record.SetCourseId(course);
        InstallWatch();
        Watch().Line("run: course " + std::to_string(course) + (args.size() == 3 ? " with the autoplay" : "") +
                     ", changing to \"Run\"");
        SceneController::ChangeScene(std::string(SceneNameList::RUN), "", "", "", "");
        return true;
    }
    // The verbs from here on act on a run that is already up.
    GameState* state = CurrentState();
    if (state == nullptr) {
        error = "no run is up";
        return false;
    }
    if (verb == "pause") {
        // Refuses before the run has started, for instance during the count, and whenever the
        // state itself does not allow a pause.
        if (!state->IsGameStart() || !state->CanPause()) {
            error = "the run cannot pause now";
            return false;
        }
        if (!finger::TapShown(state->pauseButton.Get(), "the pause button", error)) {
            return false;
        }
        Watch().Line("run: paused");
        return true;
    }
    if (verb == "resume") {
        return DecideFront(true, "UIDialogPause", error);
    }
    if (verb == "give-up") {
        // On the pause dialog Yes resumes and No gives up; "confirm" then answers Yes on the exit
        // dialog.
        return DecideFront(false, "UIDialogPause", error);
    }
    if (verb == "confirm") {
        return DecideFront(true, "UIDialogPauseExit", error);
    }
    if (verb == "ok") {
        // The OK button appears only at some point of the result, so an early command is refused
        // and can be repeated.
        if (!state->resultMenu || !state->resultMenu->IsOkShown()) {
            error = "the result is not shown yet";
            return false;
        }
        QX::ZLUI::TouchButton* ok = state->resultMenu->okButton.Get();
        return finger::TapShown(ok != nullptr ? &ok->GetSceneObject() : nullptr, "the result's OK button", error);
    }
    // describe
    const CharacterInputController* runner = state->character.Get();
    const Trell::TrackManager* track = state->trackManager.Get();
    char distance[32];
    // Two decimals: 1234.567 is written as 1234.57. A missing track or runner gives zeros, so the
    // line can be written at any stage of the run.
    std::snprintf(distance, sizeof distance, "%.2f", track ? static_cast<double>(track->worldDistance()) : 0.0);
    Watch().Line(std::string("run: ") +
                 (state->IsPaused()          ? "paused"
                      : state->IsGameStart() ? "running"
                                             : "stopped") +
                 " at distance " + distance + ", notes " + std::to_string(runner ? runner->Note : 0) + ", tricks " +
                 std::to_string(runner ? runner->Trick : 0) + ", life " + std::to_string(runner ? runner->Life : 0) +
                 ", time scale " + (engine::Time::TimeScale() == 0.0f ? "0" : "1"));
    return true;
}

void SetRunTrace(RunReport report)
{
    RunWatch& watch = Watch();
    watch.report = std::move(report);
    // Setting a report only stores it, and the commands install the watch. An empty one takes
    // everything down, so a later command can install it afresh.
    if (!watch.report) {
        watch.subscriptions.clear();
        watch.state = nullptr;
        // The stored engine is compared with the current one before it is used, because it may
        // have been replaced or destroyed since the watch was installed.
        if (watch.system != 0 && watch.engine != nullptr && engine::Engine::Current() == watch.engine) {
            watch.engine->RemoveSystem(watch.system);
        }
        watch.system = 0;
        watch.engine = nullptr;
        Trell::UseAutoplay(false, false);
    }
}

void SetRunScriptHands(RunScriptHands hands) { Hands() = std::move(hands); }
