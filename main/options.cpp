/*
 * Turns the command line into an Options record, or into one error text when part of it is not
 * understood. ParseOptions walks the arguments once from left to right and gives up at the first
 * bad one. The folder defaults are filled in after that walk, and the rules between options are
 * checked last. The environment is reached through the `env` function passed in, so the result
 * depends on the arguments, that function and the built-in assets folder. The help text is a
 * separate fixed string.
 */
#include "main/options.h"

#include <charconv>

#include "platform/backend/http_backend.h"
#include "platform/http/http_client.h"
#include "platform/os/text_excerpt.h"

namespace {

// Accepts the text only when the number takes up all of it: "12" passes, while "12x", " 12" and
// "+12" fail. A value too large for T fails too, and so does a minus sign when T is unsigned.
// After a failure `out` may still have changed ("12x" leaves 12 in it), so callers must go by the
// result.
template <class T>
bool ParseNumber(const std::string& text, T& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Every code --lang takes: "en" and the table's names.
std::string LanguageList()
{
    // Built from the same table the parser's codes are named in, so a language added there shows
    // up in the --lang error without a change here.
    std::string list = "en";
    for (const std::string_view name : QX::ZLMess::kLanguageCodeNames) {
        list += ", " + std::string(name);
    }
    return list;
}

} // namespace

std::string DefaultDataDir(std::string (*env)(const char*))
{
    // An empty XDG_DATA_HOME counts as not set and falls through to HOME.
    const std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty()) {
        return xdg + "/vesk-run";
    }
    // With no HOME either, the folder is relative to the working directory:
    // "./.local/share/vesk-run".
    const std::string home = env("HOME");
    return (home.empty() ? std::string(".") : home) + "/.local/share/vesk-run";
}

// When `error` is set the options are only partly filled, without the folder defaults if the walk
// stopped early, so the caller must look at `error` first. An option given twice keeps its last
// value. --help does not end the walk, so a bad argument after it is still an error.
ParseResult ParseOptions(const std::vector<std::string>& args, std::string (*env)(const char*))
{
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` onto it, so the loop does
        // not read it again as an option. The value is taken whatever it looks like: "--script
        // --frames" names a file called "--frames". As the last argument, an option has no value
        // and sets the error.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            r.options.help = true;
        } else if (a == "--frames") {
            if (!value(v)) {
                return r;
            }
            r.options.framesGiven = true;
            // 0 is a valid count. The upper limit in the message is that of a 32-bit int; a larger
            // number already fails in ParseNumber.
            if (!ParseNumber(v, r.options.frames) || r.options.frames < 0) {
                r.error = "--frames takes a whole number of frames (0 to 2147483647), not " + os::QuotedExcerpt(v);
                return r;
            }
        } else if (a == "--course") {
            if (!value(v)) {
                return r;
            }
            // 0 is refused because Options::course uses it for "no course"; the checks after the
            // loop rely on that.
            if (!ParseNumber(v, r.options.course) || r.options.course <= 0) {
                r.error = "--course takes a course id (a whole number above 0), not " + os::QuotedExcerpt(v);
                return r;
            }
        } else if (a == "--autoplay") {
            r.options.autoplay = true;
        } else if (a == "--seed") {
            if (!value(v)) {
                return r;
            }
            // Read into a plain number first, since the option itself is an optional: "--seed 0"
            // is a chosen seed, unlike no --seed at all.
            uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                r.error = "--seed takes a whole number (0 to 18446744073709551615), not " + os::QuotedExcerpt(v);
                return r;
            }
            r.options.seed = seed;
        } else if (a == "--script") {
            if (!value(v)) {
                return r;
            }
            if (v.empty()) {
                r.error = "--script takes a file";
                return r;
            }
            r.options.script = v;
        } else if (a == "--lang") {
            if (!value(v)) {
                return r;
            }
            QX::ZLMess::LanguageCode code{};
            if (!QX::ZLMess::ParseLanguageCode(v, code)) {
                r.error = "--lang takes a language code (" + LanguageList() + "), not " + os::QuotedExcerpt(v);
                return r;
            }
            r.options.language = code;
        } else if (a == "--backend") {
            if (!value(v)) {
                return r;
            }
            // The two words are tried first, and any other value has to parse as a server address.
            // Only the outcome of that parse is used; the option keeps the text as typed.
            if (v != "memory" && v != "embedded" && !backend::HttpBackend::ParseAddress(v)) {
                r.error = "--backend takes memory, embedded or http://HOST:PORT, not " + os::QuotedExcerpt(v);
                return r;
            }
            r.options.backend = v;
        } else if (a == "--data-dir") {
            if (!value(v)) {
                return r;
            }
            // An empty folder would look like a missing option below and silently become the
            // default.
            if (v.empty()) {
                r.error = "--data-dir takes a folder";
                return r;
            }
            r.options.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) {
                return r;
            }
            if (v.empty()) {
                r.error = "--assets takes a folder";
                return r;
            }
            r.options.assetsDir = v;
        } else if (a == "--content-server") {
            if (!value(v)) {
                return r;
            }
            if (!engine::http::IsAllowedRemoteUrl(v)) {
                r.error = "--content-server takes an https address (plain http only to 127.0.0.1, localhost or "
                          "[::1]), not " +
                    os::QuotedExcerpt(v);
                return r;
            }
            r.options.contentServer = v;
        } else {
            // There are no positional arguments, so a bare word such as "foo" ends here as well.
            r.error = "unknown option " + os::QuotedExcerpt(a);
            return r;
        }
    }
    if (r.options.dataDir.empty()) {
        r.options.dataDir = DefaultDataDir(env);
    }
    if (r.options.assetsDir.empty()) {
        r.options.assetsDir = VESK_DEFAULT_ASSETS_DIR;
    }
    // Checked after the loop so that the order of the options does not matter. One error is
    // enough: the first case needs course 0 and the second a course other than 0, so they cannot
    // both hold.
    if (r.options.autoplay && r.options.course == 0) {
        r.error = "--autoplay needs --course";
    } else if (r.options.course != 0 && !r.options.script.empty()) {
        r.error = "--course and --script cannot be used together";
    }
    return r;
}

// The text is a constant and follows nothing in the code: a changed default (such as the 600
// frames in Options), option or exit code has to be changed here too.
const char* HelpText()
{
    return "usage: vesk [options]\n"
           "       vesk save dump|check FILE [--as main|option|userinfo|permission|kpi|cloud]\n"
           "Runs the game headless with a fixed frame step of 1/60 s and prints a trace.\n"
           "\n"
           "options:\n"
           "  --frames N      run N frames, then exit (default 600)\n"
           "  --script FILE   run the steps of a game script instead of --frames\n"
           "                  (format: see README.md)\n"
           "  --course ID     play run course ID headless until it ends (e.g. 10001)\n"
           "  --autoplay      with --course: the runner plays itself (it swipes round\n"
           "                  obstacles, slides, rolls or jumps when every way round is\n"
           "                  blocked, drifts toward the notes and runs along walls)\n"
           "  --seed S        seed the shared random generator (default: from the clock)\n"
           "  --data-dir D    persistent data folder for the save files\n"
           "                  (default $XDG_DATA_HOME/vesk-run, else ~/.local/share/vesk-run)\n"
           "  --backend B     the cloud's store: embedded (default; cloud.db in the data\n"
           "                  folder), memory (nothing is kept after the run) or\n"
           "                  http://127.0.0.1:PORT (a running vesk-cloud server)\n"
           "  --lang CODE     language of the texts: en (en_us), ja, en_us, en_gb, fr, de,\n"
           "                  it, sp, nl, pt, ru, zh_cn, zh_tw, ko, en_au, fr_ca, tr, ar;\n"
           "                  only English and ja have tables, others show labels\n"
           "                  (default: the system's, from LC_ALL, LC_MESSAGES or LANG;\n"
           "                  the option file's language entry is not read)\n"
           "  --assets D      the content folder holding catalogue.json (default: the\n"
           "                  assets folder of the source tree)\n"
           "  --content-server URL  once the title is up, check this content server for\n"
           "                  new content and download it into ContentBundleCache in the\n"
           "                  data folder (https; plain http only to loopback)\n"
           "  --help          show this help\n"
           "\n"
           "exit codes: 0 done, 1 a script expectation failed, 2 bad command line or script,\n"
           "            3 the content could not be loaded, 4 the data folder (or its cloud store)\n"
           "            is in use by another vesk or cannot be used, 5 a --course run did not reach\n"
           "            its end, 6 the output could not be written, 7 the content update failed\n"
           "            and the run could not go on, 8 a save file could not be written (only\n"
           "            when nothing else failed: a failed script check stays 1)\n";
}
