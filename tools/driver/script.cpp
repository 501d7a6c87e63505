/*
 * Turns the text of a game script into a list of commands and then plays that list against a
 * GameDriver. ParseScript splits each line into a verb and arguments, holds the argument count
 * against the kShapes table, and passes the command to CheckArgs for its values. RunScript walks
 * the finished list in order and stops at the first command that fails. It reads numbers and
 * splits words again without testing them, so it needs commands that ParseScript accepted without
 * an error. A new verb therefore needs a table row, a branch in RunScript and, where its values
 * have limits, a test in CheckArgs.
 */
#include "tools/driver/script.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "platform/engine/input.h"
#include "platform/os/file_system.h"
#include "platform/os/text_excerpt.h"
#include "platform/render/framebuffer.h"

namespace tools {
namespace {

// The whole string must be the number: from_chars stops at the first character it can't use, so
// "12x" leaves p short of the end and fails. Blanks in front, a plus sign, an empty string and
// values outside int fail too. After a failure out may still have been written (12 in that
// example), so use it only when the answer is true.
bool ToInt(const std::string& s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Same whole-string rule as ToInt. from_chars also reads "inf" and "nan" as floats, which is why
// isfinite has the last word.
bool ToFloat(const std::string& s, float& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

std::string Q(const std::string& s) { return os::QuotedExcerpt(s); }

} // namespace

bool ParseUtcTime(const std::string& text, int64_t& unixSeconds)
{
    int y = 0;
    unsigned mo = 0;
    unsigned d = 0;
    int h = 0;
    int mi = 0;
    int sec = 0;
    char tail = 0;
    // The fixed length of 20 keeps every field at its full width. sscanf counts conversions, not
    // literals, so six means the seconds were read and nothing followed; a wrong last character
    // also gives six, hence the separate test for 'Z'. %2d accepts a sign, as in "-1", so the
    // lower bounds are needed. A leap second written as 60 is refused.
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6 ||
        text[19] != 'Z' || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) {
        return false;
    }
    // ok() refuses dates the calendar doesn't have, such as month 13 or 30 February, which the
    // field widths let through.
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{mo}, std::chrono::day{d}};
    if (!day.ok()) {
        return false;
    }
    // sys_days counts days from 1970-01-01, so 1970-01-02T01:00:00Z gives 1 * 86400 + 3600 =
    // 90000. The cast comes before the multiplication so that the product is worked out in 64
    // bits.
    unixSeconds = static_cast<int64_t>(std::chrono::sys_days(day).time_since_epoch().count()) * 86400 + h * 3600 +
        mi * 60 + sec;
    return true;
}

namespace {

// Strips '\r' as well, so a script with Windows line ends parses like any other. Text made only of
// blanks gives an empty string. The result is a copy and doesn't depend on the view it came from.
std::string Trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return {};
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The outline of one verb: how many arguments it takes, how they are cut from the line, and the
// text shown when the count is wrong.
struct Shape {
    const char* verb;
    int minArgs;
    int maxArgs;
    // When true, everything after the verb is one argument with its inner blanks kept, so paths
    // and texts may hold spaces. Such a row can't ask for more than one argument.
    bool restOfLine;
    const char* usage;
};

// The minimum counts are what let later code read a[0], a[1] or a[2] without looking at the size;
// echo alone may come without arguments. RunScript does nothing for a verb that has a row here but
// no branch there, so keep the two in step.
constexpr Shape kShapes[] = {
    {"frames", 1, 1, false, "frames N"},
    {"until-scene", 1, 2, false, "until-scene NAME [MAX]"},
    {"expect-scene", 1, 1, false, "expect-scene NAME"},
    {"until-dialog", 1, 2, false, "until-dialog NAME [MAX]"},
    {"until-shown", 1, 2, false, "until-shown PATH [MAX]"},
    {"touch-down", 3, 3, false, "touch-down FINGER X Y"},
    {"touch-move", 3, 3, false, "touch-move FINGER X Y"},
    {"touch-up", 1, 1, false, "touch-up FINGER"},
    {"wheel", 1, 1, false, "wheel TURN"},
    {"tap", 1, 1, true, "tap PATH"},
    {"drag", 1, 1, true, "drag DX DY PATH"},
    {"scroll-to", 1, 1, true, "scroll-to PATH"},
    {"pick", 1, 1, true, "pick OPTION PATH"},
    {"switch", 1, 1, true, "switch PATH"},
    {"type", 1, 1, true, "type TEXT PATH"},
    {"link", 1, 1, true, "link LINK PATH"},
    {"echo", 0, 1, true, "echo TEXT"},
    {"screen", 1, 1, true, "screen FILE.png"},
    {"open-dialog", 1, 1, false, "open-dialog ok|yn"},
    {"expect-dialog", 1, 1, true, "expect-dialog NAME"},
    {"widget-a", 1, 1, true, "widget-a ACTION [ARG]"},
    {"widgets-b", 1, 4, false, "widgets-b open|describe|rankup SRC DST|next|prev|birth Y M D"},
    {"gacha", 1, 3, false,
     "gacha skip|next|tap|through [MAX]|one-more ticket|video|describe|enter COURSE NOTES (vesk-debug)"},
    {"run", 1, 3, false,
     "run start COURSE [autoplay]|autoplay on|off|runner|panel wait [MAX]|panel answer [GESTURE]|pause|resume|give-up|"
     "confirm|ok|describe|enter COURSE [autoplay] (vesk-debug)"},
    {"debug", 1, 4, false, "debug WORDS... (vesk-debug only; vesk-debug --help lists them)"},
    {"result", 1, 1, false, "result skip|ok|describe"},
    {"game-over", 1, 1, false, "game-over continue|video|exit|describe"},
    {"device", 1, 3, false,
     "device permissions SDK|answer grant|deny|never|grant PERMISSION|ad watch|skip|fail|hold|ad end watch|skip|fail|"
     "review close|location LAT LON|on|off|pause|resume|describe"},
    {"course", 1, 3, false,
     "course home|open|pick COURSE|item ID|buy ID|ads reward|no-reward|none|slot 0|1|decide|cancel|describe|power use "
     "ID|ok|describe"},
    {"home", 1, 2, false, "home wait [MAX]|press KIND|describe"},
    {"shop", 1, 3, false, "shop open crystal|packs|tab N|pick ROW|exchange|yes|no|claim PACK|describe"},
    {"transfer", 1, 3, false, "transfer issue|open|enter ID CODE|describe|note-code PATH|hold PATH [SECONDS]"},
    {"tutorial", 1, 3, false, "tutorial wait STEP [MAX]|tap|describe|saved"},
    {"clock", 2, 2, false, "clock utc|server YYYY-MM-DDTHH:MM:SSZ|zone MINUTES"},
    {"room", 1, 3, false, "room wait [MAX]|describe|edit|add ID|drag X Y|tap X Y|turn|ok|erase|back|point ITEM"},
};

// Answers an empty string for good arguments, else the reason, to which ParseScript adds the line
// number. The counts must already fit the verb's row. Numbers parsed here are thrown away; only
// their validity matters.
std::string CheckArgs(const ScriptCommand& c, const ScriptChecks& checks)
{
    int i = 0;
    float f = 0;
    const auto& a = c.args;
    // Zero frames is allowed and simply steps by none.
    if (c.verb == "frames" && (!ToInt(a[0], i) || i < 0)) {
        return "frames takes a whole number of frames (0 to 2147483647), not " + Q(a[0]);
    }
    // The limit is looked at only when given. Zero is refused here, unlike in frames, so a wait
    // always has at least one frame to use.
    if ((c.verb == "until-scene" || c.verb == "until-dialog" || c.verb == "until-shown") && a.size() == 2 &&
        (!ToInt(a[1], i) || i <= 0)) {
        return c.verb + " takes a frame limit from 1 to 2147483647, not " + Q(a[1]);
    }
    if (c.verb == "wheel" && !ToFloat(a[0], f)) {
        return "the wheel's turn is a finite number of notches, not " + Q(a[0]);
    }
    if (c.verb == "touch-down" || c.verb == "touch-move" || c.verb == "touch-up") {
        if (!ToInt(a[0], i) || i < 0) {
            return "the finger is a whole number from 0 to 2147483647, not " + Q(a[0]);
        }
        // Starts after the finger, so touch-up, with its single argument, never enters the loop.
        for (size_t k = 1; k < a.size(); ++k) {
            if (!ToFloat(a[k], f)) {
                return "a position is a finite number of pixels, not " + Q(a[k]);
            }
        }
    }
    if (c.verb == "clock") {
        int64_t unix = 0;
        if (a[0] == "zone") {
            // The range runs from 12 hours west (-12 * 60 = -720) to 14 hours east (14 * 60 =
            // 840).
            if (!ToInt(a[1], i) || i < -720 || i > 840) {
                return "clock zone takes the minutes east of UTC (-720 to 840), not " + Q(a[1]);
            }
        } else if (a[0] == "utc" || a[0] == "server") {
            if (!ParseUtcTime(a[1], unix)) {
                return "clock " + a[0] + " takes a UTC time like 2026-06-15T10:00:00Z, not " + Q(a[1]);
            }
        } else {
            return "clock takes utc TIME, server TIME or zone MINUTES, not " + Q(a[0]);
        }
    }
    // The rest of the line is one argument, so it is split here: "10 -20 List/Item A" gives x
    // "10", y "-20" and the path "List/Item A", since getline keeps the blanks inside a path. A
    // missing number leaves its string empty, which ToFloat refuses. RunScript splits the same
    // way, so change both together.
    if (c.verb == "drag") {
        std::istringstream words(a[0]);
        std::string x;
        std::string y;
        std::string path;
        words >> x >> y;
        std::getline(words, path);
        if (!ToFloat(x, f) || !ToFloat(y, f) || Trim(path).empty()) {
            return "drag takes two finite numbers of pixels and a path: 'drag DX DY PATH'";
        }
    }
    // The argument is already trimmed, so a blank inside it proves there is a word before it and a
    // path after it. RunScript relies on that when it cuts at the first blank.
    if (c.verb == "link" && a[0].find_first_of(" \t") == std::string::npos) {
        return "link takes a link and a path: 'link LINK PATH'";
    }
    if ((c.verb == "pick" || c.verb == "type") && a[0].find_first_of(" \t") == std::string::npos) {
        return c.verb + " takes a word and a path: '" + (c.verb == "pick" ? "pick OPTION PATH" : "type TEXT PATH") +
            "'";
    }
    // Picks the caller's check for the verb by address, without copying it. Verbs that are judged
    // fully above, or need no check, get nullptr. result and game-over share one check.
    const ScriptArgCheck* game = c.verb == "open-dialog" ? &checks.openDialog
        : c.verb == "widget-a"                           ? &checks.widgetA
        : c.verb == "widgets-b"                          ? &checks.widgetsB
        : c.verb == "gacha"                              ? &checks.gacha
        : c.verb == "run"                                ? &checks.run
        : c.verb == "course"                             ? &checks.course
        : c.verb == "home"                               ? &checks.home
        : c.verb == "shop"                               ? &checks.shop
        : c.verb == "result" || c.verb == "game-over"    ? &checks.runScreen
        : c.verb == "device"                             ? &checks.device
        : c.verb == "transfer"                           ? &checks.transfer
        : c.verb == "tutorial"                           ? &checks.tutorial
        : c.verb == "room"                               ? &checks.room
                                                         : nullptr;
    // A set debug check is the sign that jumps are allowed. This test comes before the game's own
    // check, so a refused jump gets this explanation instead of whatever that check would answer.
    if ((c.verb == "gacha" || c.verb == "run") && !a.empty() && a[0] == "enter" && !checks.debug) {
        // A jump into a scene stands for what a player does on other screens
        // (a cleared run, the course select): a test aid, not a touch.
        return "'" + c.verb + " enter' jumps to \"" + (c.verb == "gacha" ? "Gacha" : "Run") +
            "\" without the screens a player goes through and runs only in vesk-debug; a player " +
            (c.verb == "gacha" ? "reaches the gacha by a run's result ('run ok')"
                               : "starts a run from the home screen ('run start COURSE')");
    }
    if (c.verb == "debug") {
        // The commands that change the save outside the game's rules live in
        // the debug tools, which only vesk-debug links.
        if (!checks.debug) {
            return "'debug' commands change the save outside the game's rules and run only in vesk-debug "
                   "(vesk-debug --script FILE)";
        }
        return checks.debug(a);
    }
    // The shared check can't tell its two verbs apart by the arguments, so the verb goes first:
    // "result ok" becomes {"result", "ok"}. RunScript hands the driver the same list.
    if (game == &checks.runScreen && *game) {
        std::vector<std::string> words{c.verb};
        words.insert(words.end(), a.begin(), a.end());
        return (*game)(words);
    }
    // An unset std::function throws when called, so it is tested first; without a check the
    // arguments pass.
    if (game != nullptr && *game) {
        return (*game)(a);
    }
    return {};
}

} // namespace

// Stops at the first bad line. The commands read before it stay in the result, so a caller has to
// look at error before running them.
ScriptParse ParseScript(std::string_view text, const ScriptChecks& checks)
{
    ScriptParse out;
    int lineNo = 0;
    size_t pos = 0;
    // With "<=" the last line is read even without a line end. For "a\nb" pos goes 0, 2 and then
    // 4, past the size of 3, which ends the loop. Text that ends in '\n' gives one more empty
    // line, which is skipped.
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string line = Trim(text.substr(pos, (nl == std::string_view::npos ? text.size() : nl) - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the script's text.
        ++lineNo;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // A verb alone gives npos: substr then takes the whole line as the verb, and rest stays
        // empty.
        const size_t sp = line.find_first_of(" \t");
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.verb = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp));
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes) {
            if (cmd.verb == s.verb) {
                shape = &s;
            }
        }
        if (shape == nullptr) {
            out.error = "line " + std::to_string(lineNo) + ": unknown command " + Q(cmd.verb);
            return out;
        }
        if (shape->restOfLine) {
            // An empty rest adds no argument at all, so a bare "tap" fails the count below while a
            // bare "echo" passes.
            if (!rest.empty()) {
                cmd.args.push_back(rest);
            }
        } else {
            std::istringstream words(rest);
            for (std::string w; words >> w;) {
                cmd.args.push_back(w);
            }
        }
        const int n = static_cast<int>(cmd.args.size());
        // Must come before CheckArgs, which indexes the arguments without testing how many there
        // are.
        if (n < shape->minArgs || n > shape->maxArgs) {
            out.error = "line " + std::to_string(lineNo) + ": expected '" + shape->usage + "'";
            return out;
        }
        if (std::string why = CheckArgs(cmd, checks); !why.empty()) {
            out.error = "line " + std::to_string(lineNo) + ": " + why;
            return out;
        }
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

// Runs the commands in order and returns at the first failure, with its line in the message. An
// app that has quit is not a failure: the outcome stays Done even if commands are left over.
ScriptRun RunScript(const std::vector<ScriptCommand>& commands, GameDriver& driver,
                    const std::function<void(const std::string&)>& trace)
{
    auto fail = [&driver](const ScriptCommand& c, const std::string& why) {
        // A wait that ran out because the game stopped says why it stopped.
        const std::string halt = driver.HaltReason();
        return ScriptRun{ScriptOutcome::ExpectationFailed,
                         "line " + std::to_string(c.line) + ": " + (halt.empty() ? why : "the game stopped: " + halt)};
    };
    // The last command started, pointing into commands. A halt is noticed only before the next
    // command or after the loop, and this lets the message name the line that was running when it
    // happened.
    const ScriptCommand* last = nullptr;
    for (const ScriptCommand& c : commands) {
        if (driver.HasQuit()) {
            trace("the app has quit; the rest of the script is not run");
            return {};
        }
        // The game cannot go on (its content failed to load): the script
        // stops where it stands, not at its next wait.
        if (const std::string halt = driver.HaltReason(); !halt.empty()) {
            return ScriptRun{ScriptOutcome::ExpectationFailed,
                             last != nullptr ? "line " + std::to_string(last->line) + ": the game stopped: " + halt
                                             : "the game stopped: " + halt};
        }
        // Set only after the halt test above, which has to name the previous command and not this
        // one.
        last = &c;
        const auto& a = c.args;
        int n = 0;
        if (c.verb == "frames") {
            // The result of ToInt is ignored here and below because CheckArgs has already accepted
            // the same text.
            ToInt(a[0], n);
            driver.Step(n);
        } else if (c.verb == "until-scene") {
            int max = 3600;
            if (a.size() == 2) {
                ToInt(a[1], max);
            }
            if (!driver.StepUntilScene(a[0], max)) {
                return fail(c,
                            "scene " + Q(a[0]) + " not active within " + std::to_string(max) +
                                " frames (active: " + Q(driver.ActiveScene()) + ")");
            }
        } else if (c.verb == "until-dialog") {
            int max = 3600;
            if (a.size() == 2) {
                ToInt(a[1], max);
            }
            // The last entry of OpenDialogs is the one in front. With no dialog open this gives an
            // empty string, which never equals a name, as arguments are not empty.
            auto front = [&driver] {
                const auto open = driver.OpenDialogs();
                return open.empty() ? std::string() : open.back();
            };
            // Looks before each step, so a dialog already in front costs no frame. With a limit of
            // 2 it looks, steps, looks and steps; the test after the loop then judges the state
            // the last frame left.
            for (int k = 0; k < max && front() != a[0]; ++k) {
                driver.Step(1);
            }
            if (front() != a[0]) {
                return fail(c,
                            "dialog " + Q(a[0]) + " not in front within " + std::to_string(max) +
                                " frames (front: " + (front().empty() ? std::string("(none)") : Q(front())) + ")");
            }
        } else if (c.verb == "until-shown") {
            int max = 3600;
            if (a.size() == 2) {
                ToInt(a[1], max);
            }
            // Finds the object anew on each call instead of keeping the pointer across frames. An
            // object that exists but is inactive, itself or through a parent, doesn't count as
            // shown.
            auto shown = [&driver, &a] {
                const engine::SceneObject* o = driver.Find(a[0]);
                return o != nullptr && o->ActiveInHierarchy();
            };
            for (int k = 0; k < max && !shown(); ++k) {
                driver.Step(1);
            }
            if (!shown()) {
                return fail(c, "nothing shown at " + Q(a[0]) + " within " + std::to_string(max) + " frames");
            }
        } else if (c.verb == "expect-scene") {
            // Compares at once and runs no frame; use until-scene to wait for a change.
            if (driver.ActiveScene() != a[0]) {
                return fail(c, "expected scene " + Q(a[0]) + ", active is " + Q(driver.ActiveScene()));
            }
        } else if (c.verb == "touch-down" || c.verb == "touch-move") {
            int finger = 0;
            float x = 0;
            float y = 0;
            ToInt(a[0], finger);
            ToFloat(a[1], x);
            ToFloat(a[2], y);
            if (c.verb == "touch-down") {
                driver.TouchDown(finger, {x, y});
            } else {
                driver.TouchMove(finger, {x, y});
            }
        } else if (c.verb == "touch-up") {
            int finger = 0;
            ToInt(a[0], finger);
            driver.TouchUp(finger);
        } else if (c.verb == "wheel") {
            // Read during the next frame, as a mouse's wheel turned then.
            float turn = 0;
            ToFloat(a[0], turn);
            engine::InputInjector::AddMouseScroll({0, turn});
        } else if (c.verb == "tap") {
            std::string why;
            // Asked first so that a missing element gets its own message, apart from one that is
            // there but refuses the tap.
            if (driver.Find(a[0]) == nullptr) {
                return fail(c, "nothing to tap at " + Q(a[0]));
            }
            if (!driver.Tap(a[0], why)) {
                return fail(c, "cannot tap: " + why);
            }
        } else if (c.verb == "drag") {
            std::istringstream words(a[0]);
            std::string x;
            std::string y;
            std::string path;
            words >> x >> y;
            std::getline(words, path);
            float dx = 0;
            float dy = 0;
            ToFloat(x, dx);
            ToFloat(y, dy);
            std::string why;
            // Trim drops the blank that getline leaves between DY and the path.
            if (!driver.Drag(Trim(path), dx, dy, 10, why)) {
                return fail(c, "cannot drag: " + why);
            }
        } else if (c.verb == "scroll-to") {
            std::string why;
            if (!driver.ScrollTo(a[0], 40, why)) {
                return fail(c, "cannot scroll to it: " + why);
            }
        } else if (c.verb == "pick" || c.verb == "switch" || c.verb == "type") {
            std::string why;
            bool done = false;
            if (c.verb == "switch") {
                done = driver.FlipSwitch(a[0], why);
            } else {
                // Cuts at the first blank, so the word can't hold spaces but the path can: "pick
                // Easy Menu/Level 1" gives "Easy" and "Menu/Level 1". substr would throw if there
                // were no blank, which CheckArgs has ruled out.
                const size_t sp = a[0].find_first_of(" \t");
                const std::string word = a[0].substr(0, sp);
                const std::string path = Trim(a[0].substr(sp));
                done = c.verb == "pick" ? driver.PickOption(path, word, why) : driver.TypeText(path, word, why);
            }
            if (!done) {
                return fail(c, why);
            }
            trace(c.verb + " " + a[0]);
        } else if (c.verb == "link") {
            const size_t sp = a[0].find_first_of(" \t");
            const std::string link = a[0].substr(0, sp);
            std::string why;
            if (!driver.ClickLink(Trim(a[0].substr(sp)), link, why)) {
                return fail(c, why);
            }
            trace("link " + a[0]);
        } else if (c.verb == "screen") {
            // The screen as the next frame draws it.
            std::optional<engine::RgbImage> shot;
            // The callback writes into the local shot, so the step has to come between this
            // request and the use of the image. If no image arrives, shot stays empty, and png
            // with it, and the command fails as unreadable.
            engine::Framebuffer::ReadPixelsAtEndOfFrame({0, 0, engine::Screen::Width(), engine::Screen::Height()},
                                                        [&shot](engine::RgbImage image) { shot = std::move(image); });
            driver.Step(1);
            const auto png = shot ? engine::EncodePng(*shot) : std::nullopt;
            if (!png) {
                return fail(c, "the screen could not be read");
            }
            if (!os::FileSystem::WriteAllBytesAtomic(a[0], *png)) {
                return fail(c, "the screen could not be written to " + Q(a[0]));
            }
            // A filled png implies a filled shot, so its size can be read here.
            trace("screen " + std::to_string(shot->width) + "x" + std::to_string(shot->height) + " saved to " + a[0]);
        } else if (c.verb == "echo") {
            // echo may have no argument, and then an empty line is traced.
            trace(a.empty() ? std::string() : a[0]);
        } else if (c.verb == "open-dialog") {
            if (!driver.OpenDialog(a[0])) {
                return fail(c, "could not open a dialog of kind " + Q(a[0]));
            }
        } else if (c.verb == "widget-a") {
            std::string why;
            if (!driver.WidgetCommand(a[0], why)) {
                return fail(c, why);
            }
        } else if (c.verb == "widgets-b") {
            if (!driver.WidgetSampleB(a)) {
                return fail(c, "the widget sample could not run " + Q(a[0]) + " (is its scene up? widgets-b open)");
            }
        } else if (c.verb == "gacha") {
            std::string why;
            if (!driver.Gacha(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "run") {
            std::string why;
            if (!driver.Run(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "debug") {
            std::string why;
            if (!driver.Debug(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "course") {
            std::string why;
            if (!driver.Course(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "home") {
            std::string why;
            if (!driver.Home(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "shop") {
            std::string why;
            if (!driver.Shop(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "result" || c.verb == "game-over") {
            std::string why;
            // The same list, verb first, that CheckArgs gave to the shared check.
            std::vector<std::string> words{c.verb};
            words.insert(words.end(), a.begin(), a.end());
            if (!driver.RunScreen(words, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "device") {
            std::string why;
            if (!driver.Device(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "transfer") {
            std::string why;
            if (!driver.Transfer(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "tutorial") {
            std::string why;
            if (!driver.Tutorial(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "clock") {
            std::string why;
            if (!driver.Clock(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "room") {
            std::string why;
            if (!driver.Room(a, why)) {
                return fail(c, why);
            }
        } else if (c.verb == "expect-dialog") {
            // Judges the present state without running a frame. A dialog of that name lying under
            // another one is not enough.
            const auto open = driver.OpenDialogs();
            if (open.empty() || open.back() != a[0]) {
                return fail(c,
                            "expected front dialog " + Q(a[0]) + ", front is " +
                                (open.empty() ? std::string("(none)") : Q(open.back())));
            }
        }
    }
    // The test inside the loop runs before each command, so a halt caused by the last one would go
    // unseen without this. An empty script has no last command and ends as Done.
    if (const std::string halt = driver.HaltReason(); !halt.empty() && last != nullptr) {
        return ScriptRun{ScriptOutcome::ExpectationFailed,
                         "line " + std::to_string(last->line) + ": the game stopped: " + halt};
    }
    return {};
}

} // namespace tools
