#pragma once
// Drives the game from tests and from scripts: steps frames, holds and lifts
// fingers, taps UI elements found by their object path, and reads what is on
// screen. It uses the same input path a player's touches take.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace tools {

class GameDriver {
public:
    explicit GameDriver(engine::Engine& eng)
        : m_engine(eng)
    {
    }

    // Runs frames; the fingers held are injected into each of them.
    void Step(int frames = 1);
    // Steps until `done` holds (tested after each frame); false when
    // `maxFrames` ran out first.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);
    bool StepUntilScene(std::string_view sceneName, int maxFrames);

    // Finger `finger` goes down, moves, lifts: each takes effect in the next
    // frame stepped. A held finger reads as stationary in later frames.
    void TouchDown(int finger, engine::Vector2 position);
    void TouchMove(int finger, engine::Vector2 position);
    void TouchUp(int finger);
    bool IsHeld(int finger) const { return m_fingers.count(finger) > 0; }

    // The first active object at this path: names joined by '/' from a root
    // object of any loaded scene ("Canvas/Dialog/ButtonOK"), optionally
    // starting with the scene's name and ':' ("Main:Canvas/ButtonOK").
    engine::SceneObject* Find(std::string_view path) const;
    // Presses and releases a finger on the element at `path` (two frames),
    // at the middle of the part of it that shows. False, with nothing done
    // and `error` saying why, when there is no such element or a finger
    // cannot press it: off the screen or outside its scroll window, covered
    // by an element that takes the touch, inactive or not interactable
    // (WhyUntouchable).
    bool Tap(std::string_view path, std::string& error, int finger = 0);
    bool Tap(std::string_view path, int finger = 0);
    // Drags finger 0 from the middle of the element at `path` by (dx, dy)
    // pixels over `frames` frames and lifts it, as a finger scrolls a list;
    // false with `error` set when a finger cannot press the element.
    bool Drag(std::string_view path, float dx, float dy, int frames, std::string& error);
    // Drags the scroll view that holds the element at `path`, as a finger
    // does, until a finger can press the element (at most `maxDrags` drags
    // of the window's middle); false with `error` set when it never can.
    bool ScrollTo(std::string_view path, int maxDrags, std::string& error);
    // The form controls as a player works them, each through a tap on the
    // control at `path` (so a control that takes no touch, hidden or under
    // something that takes it, stays as it is and the call says why):
    // a dropdown opens and the option with the text `option` is chosen; an
    // on/off switch flips; a text field is typed into and closed, raising
    // its end of edit. False with `error` set when the control is not
    // there, does not answer the touch or has no such option.
    bool PickOption(std::string_view path, const std::string& option, std::string& error);
    bool FlipSwitch(std::string_view path, std::string& error);
    bool TypeText(std::string_view path, const std::string& text, std::string& error);
    // A finger clicks the link `link` in the page shown by the web view at
    // `path` (the object or its first child with one): a link of a scheme
    // the view added ("ext://...", "help://...") reaches the view as its
    // message, any other http or https address opens in the view (page
    // started, then page finished with status 200). False with `error` set
    // when there is no web view, it shows no page, its page lies off the
    // screen, or the link is neither.
    bool ClickLink(std::string_view path, const std::string& link, std::string& error);

    std::string ActiveScene() const;
    // The open dialogs, front-most last, as the dialog layer reports them
    // (none until a dialog layer installs its query).
    std::vector<std::string> OpenDialogs() const;
    using DialogQuery = std::function<std::vector<std::string>()>;
    static void SetOpenDialogsQuery(DialogQuery query);
    // Asks the dialog layer to open a dialog of a kind it names ("ok", "yn");
    // false when it cannot (or none installed an opener).
    bool OpenDialog(const std::string& kind) const;
    using DialogOpener = std::function<bool(const std::string& kind)>;
    static void SetDialogOpener(DialogOpener opener);

    // Runs a widget sample action ("widget-a ..."); false, with `error` set,
    // when it cannot (or none installed a runner).
    bool WidgetCommand(const std::string& line, std::string& error) const;
    using WidgetRunner = std::function<bool(const std::string& line, std::string& error)>;
    static void SetWidgetRunner(WidgetRunner runner);
    // Hands a "widgets-b" command (its words) to the sample scene of the
    // data widgets; false when it cannot run it (or none installed a runner).
    bool WidgetSampleB(const std::vector<std::string>& args) const;
    using WidgetSampleRunner = std::function<bool(const std::vector<std::string>& args)>;
    static void SetWidgetSampleBRunner(WidgetSampleRunner runner);

    // Hands a "gacha" command (its words) to the post-run gacha; false, with
    // `error` set, when it cannot (or none installed a runner).
    bool Gacha(const std::vector<std::string>& args, std::string& error) const;
    using GachaRunner = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    static void SetGachaRunner(GachaRunner runner);
    // Hands a "run" command (its words) to the run; false, with `error` set,
    // when it cannot be done.
    bool Run(const std::vector<std::string>& args, std::string& error) const;
    static void SetRunRunner(GachaRunner runner);
    // Hands a "course" command to the course select (the same runner shape).
    bool Course(const std::vector<std::string>& args, std::string& error) const;
    static void SetCourseRunner(GachaRunner runner);
    // Hands a "home" command to the home screen (the same runner shape).
    bool Home(const std::vector<std::string>& args, std::string& error) const;
    static void SetHomeRunner(GachaRunner runner);
    // Hands a "shop" command to the shops (the same runner shape).
    bool Shop(const std::vector<std::string>& args, std::string& error) const;
    static void SetShopRunner(GachaRunner runner);
    // Hands a "result" or "game-over" command (the verb first) to the panels.
    bool RunScreen(const std::vector<std::string>& args, std::string& error) const;
    static void SetRunScreenRunner(GachaRunner runner);
    // Hands a "device" command (its words after the verb) to the device
    // stand-in.
    bool Device(const std::vector<std::string>& args, std::string& error) const;
    static void SetDeviceRunner(GachaRunner runner);
    // Hands a "transfer" command (its words after the verb) to the save
    // transfer's dialogs.
    bool Transfer(const std::vector<std::string>& args, std::string& error) const;
    static void SetTransferRunner(GachaRunner runner);
    // Hands a "clock" command (its words after the verb) to the game's
    // clocks: the device's UTC time, its time zone and the server's clock.
    bool Clock(const std::vector<std::string>& args, std::string& error) const;
    static void SetClockRunner(GachaRunner runner);
    // Hands a "tutorial" command (its words after the verb) to the guided
    // tutorial.
    bool Tutorial(const std::vector<std::string>& args, std::string& error) const;
    static void SetTutorialRunner(GachaRunner runner);
    // Hands a "room" command (its words after the verb) to the room.
    bool Room(const std::vector<std::string>& args, std::string& error) const;
    static void SetRoomRunner(GachaRunner runner);
    // Hands a "debug" command (its words after the verb) to the debug tools,
    // which only vesk-debug installs; false, with `error` set, without them.
    bool Debug(const std::vector<std::string>& args, std::string& error) const;
    static void SetDebugRunner(GachaRunner runner);
    // Whether the app has quit (the game installs the query); frames are no
    // longer stepped then.
    bool HasQuit() const;
    static void SetQuitQuery(std::function<bool()> query);
    // Why the game cannot go on ("" while it can): content that failed to
    // load. Frames are no longer stepped then, and a script stops at once.
    std::string HaltReason() const;
    static void SetHaltQuery(std::function<std::string()> query);

private:
    struct Finger {
        engine::Vector2 position;
        engine::Vector2 last;
        bool began = true;
        bool lifting = false;
    };
    void InjectFrame();
    void DragFrom(engine::Vector2 from, engine::Vector2 to, int frames);

    engine::Engine& m_engine;
    std::map<int, Finger> m_fingers;
};

} // namespace tools
