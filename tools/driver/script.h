#pragma once
// Game scripts: the driver's steps as a small text file, one command a line.
//
//   # a comment; blank lines are skipped
//   frames N                 run N frames
//   until-scene NAME [MAX]   run until NAME is the active scene (at most MAX
//                            frames, default 3600)
//   expect-scene NAME        the active scene must be NAME
//   until-dialog NAME [MAX]  run until the front dialog's object is NAME (at
//                            most MAX frames, default 3600)
//   until-shown PATH [MAX]   run until the element at PATH is there and
//                            active (at most MAX frames, default 3600)
//   touch-down F X Y         finger F goes down at pixel (X, Y) (origin bottom-left)
//   touch-move F X Y         held finger F moves to (X, Y)
//   touch-up F               finger F lifts
//   wheel TURN               the mouse's wheel turns TURN notches (positive
//                            away from the user) during the next frame
//   tap PATH                 press and release a finger on the element at
//                            PATH (names joined by '/', optionally "Scene:"
//                            first); refused when a finger cannot press it
//                            (off the screen or outside its scroll window,
//                            covered by an element that takes the touch,
//                            inactive or not interactable)
//   drag DX DY PATH          press the element at PATH, move the finger by
//                            (DX, DY) pixels over 10 frames and lift it
//   scroll-to PATH           drag the scroll view holding the element at
//                            PATH, as a finger would, until the element can
//                            be pressed
//   pick OPTION PATH         tap the dropdown at PATH and choose the option
//                            whose text is OPTION
//   switch PATH              tap the on/off switch at PATH (it must flip)
//   type TEXT PATH           tap the text field at PATH, type TEXT (one
//                            word) and close the keyboard
//   link LINK PATH           click the link LINK in the page of the web view
//                            at PATH ("ext://https//a.b/x" and "help://..."
//                            reach the view as its link messages, an http
//                            or https address opens in the view)
//   echo TEXT                print TEXT in the trace
//   open-dialog KIND         ask the dialog layer for a sample dialog (ok, yn)
//   expect-dialog NAME       the front dialog's object must be NAME
//   widget-a ACTION [ARG]    an action of the widget sample scene
//   widgets-b WORDS...       a command of the data widgets' sample scene
//                            (open, describe, rankup SRC DST, next, prev,
//                            birth Y M D)
//   gacha WORDS...           a command of the post-run gacha (enter COURSE
//                            NOTES, skip, next, tap, through [MAX] (tap
//                            through the draw to its result), one-more
//                            ticket|video, describe)
//   run WORDS...             a command of the run (start COURSE [autoplay],
//                            autoplay on|off, pause, resume, give-up,
//                            confirm, ok, describe)
//   debug WORDS...           a test aid of the debug tools (grant, tutorial
//                            marks, the console, the clock, the cheat
//                            dialog): only where the checks accept it, in
//                            vesk-debug; refused everywhere else
//   course WORDS...          a command of the course select and the power
//                            shortage (home, open, pick COURSE, item ID, buy
//                            ID, ads reward|no-reward|none, slot 0|1, decide,
//                            cancel, describe, power use ID|ok|describe)
//   home WORDS...            a command of the home screen (wait [MAX] until
//                            it takes input, press KIND of button, describe)
//   shop WORDS...            a command of the front shop: open crystal|packs
//                            [PACK], tab N (1 to 3), pick ROW (a crystal
//                            row's cell), exchange, yes|no (the
//                            confirmation), claim PACK, describe
//   result WORD              the result panel (skip, ok, describe)
//   game-over WORD           the game-over panel (continue, video, exit,
//                            describe)
//   device WORDS...          the phone: permissions SDK (a phone with runtime
//                            permissions), answer grant|deny|never (the open
//                            system prompt), grant PERMISSION (on the
//                            settings page), pause, resume, describe
//   transfer WORDS...        the save transfer's dialogs (issue, open, enter
//                            ID CODE, describe, note-code PATH, hold PATH
//                            [SECONDS])
//   tutorial WORDS...        the guided tutorial: wait STEP [MAX] until that
//                            step waits for the player, tap (its target, or
//                            the screen for a tap step), describe, saved
//                            (the chapters done in the save file on disk)
//   clock utc|server TIME    set the device's UTC clock, or the cloud store's
//                            clock, to TIME ("2026-06-15T10:00:00Z"); the
//                            device clock goes on with the frames
//   clock zone MINUTES       fix the device's time zone at MINUTES east of UTC
//   room WORDS...            the room: wait [MAX] until it is complete,
//                            describe (the floor and every placed item)
//
// Once the app has quit (the player chose to close it) the rest of the
// script is not run.
//
// The whole script is read before it runs: a bad line stops it with its line
// number before any frame runs. The arguments of open-dialog, widget-a and
// widgets-b belong to the game, which hands their checks to ParseScript.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/driver/game_driver.h"

namespace tools {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args; // for tap and echo: the rest of the line
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error; // "line N: ..." when the script is bad
};

// The game's checks of the commands it runs (open-dialog, widget-a,
// widgets-b): each answers "" for good arguments, else why not. A command
// without a check takes any arguments of its shape.
using ScriptArgCheck = std::function<std::string(const std::vector<std::string>& args)>;
struct ScriptChecks {
    ScriptArgCheck openDialog;
    ScriptArgCheck widgetA; // its one argument: the rest of the line
    ScriptArgCheck widgetsB;
    ScriptArgCheck gacha;
    ScriptArgCheck run;
    ScriptArgCheck course;
    ScriptArgCheck home;
    ScriptArgCheck shop;
    // result and game-over: the verb first, then its word.
    ScriptArgCheck runScreen;
    ScriptArgCheck device;
    ScriptArgCheck transfer;
    ScriptArgCheck tutorial;
    ScriptArgCheck room;
    // "debug": unset, every debug command is refused (vesk); vesk-debug
    // sets it to its own check.
    ScriptArgCheck debug;
};

ScriptParse ParseScript(std::string_view text, const ScriptChecks& checks = {});

// "2026-06-15T10:00:00Z" as unix seconds; false for any other text.
bool ParseUtcTime(const std::string& text, int64_t& unixSeconds);

enum class ScriptOutcome {
    Done = 0,             // every command ran
    ExpectationFailed = 1 // a check or a tap target failed; `message` says which
};

struct ScriptRun {
    ScriptOutcome outcome = ScriptOutcome::Done;
    std::string message;
};

ScriptRun RunScript(const std::vector<ScriptCommand>& commands, GameDriver& driver,
                    const std::function<void(const std::string&)>& trace);

} // namespace tools
