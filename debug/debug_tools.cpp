/*
 * Installs the on-screen debug tools into the engine and answers the "debug ..." words of a
 * script. InstallDebugTools hooks the report function into the tools' classes, registers their
 * templates and waits for the scene "GlobalReference", whose loading builds the resident object. A
 * script's words must pass CheckDebugToolsCommand before RunToolsCommand, which indexes them
 * without testing again and hands words it does not know to the debug_script verbs. Both sides
 * share one DebugToolsState: the report function and the handle that tells whether the tools are
 * up.
 */
#include "debug/debug_tools.h"

#include <charconv>
#include <cstdlib>

#include "core/date_time_utility.h"
#include "debug/debug_buttons.h"
#include "debug/debug_master_viewers.h"
#include "debug/debug_samples.h"
#include "debug/debug_screen.h"
#include "debug/debug_window_log_controller.h"
#include "debug/ui_dialog_debug_date_with_diff.h"
#include "debug/ui_dialog_debug_dialog_test.h"
#include "debug/ui_dialog_debug_input_params.h"
#include "debug/ui_dialog_debug_lists.h"
#include "master/trell_database.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

namespace {

constexpr const char* kDebugToolsObject = "DebugTools";

// `tools` stays empty until the resident object is completely built, and the commands use it as
// their readiness test. The uninstall clears the whole state.
struct DebugToolsState {
    DebugToolsHands hands;
    engine::Handle<engine::SceneObject> tools;
};

DebugToolsState& Tools()
{
    static DebugToolsState state;
    return state;
}

// Without a report function the line is dropped, and the command still succeeds.
void ToolsLine(const std::string& line)
{
    if (Tools().hands.report) {
        Tools().hands.report(line);
    }
}

// The resident debug object: the console's controller and everything a
// developer touches (debug/debug_screen.h), built while the object is off
// so that each creation hook sees what it is set up with.
void BuildDebugTools()
{
    engine::SceneObject* tools = engine::CreateObject(kDebugToolsObject);
    tools->SetActive(false);
    tools->AddComponent<QX::ZLDebug::DebugWindowLogController>();
    BuildDebugScreen(*tools);
    tools->SetActive(true);
    FinishDebugScreen(*tools);
    // The handle is stored last, so DebugToolsReady refuses commands until the whole object
    // stands.
    Tools().tools = tools;
}

bool DebugToolsReady(std::string& error)
{
    if (!Tools().tools) {
        error = "the debug tools are not up yet (they come with the resident scene \"GlobalReference\")";
        return false;
    }
    if (QX::ZLDialog::UIDialogManager::Instance() == nullptr) {
        error = "no dialog layer yet";
        return false;
    }
    return true;
}

bool RunConsoleCommand(const std::string& what, std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    using QX::ZLDebug::DebugWindowLogController;
    auto* controller = Tools().tools->GetComponent<DebugWindowLogController>();
    engine::SceneObject* window = controller->m_DebugWindowLogObject.Get();
    // The totals come from the class's shared list, so they are given while the window is hidden
    // too; a controller without a window node reads as hidden.
    ToolsLine(std::string("debug: console ") + (window != nullptr && window->ActiveSelf() ? "shown" : "hidden") + ", " +
              std::to_string(DebugWindowLogController::LogList().size()) + " entries, " +
              std::to_string(DebugWindowLogController::CharacterNum()) + " characters");
    (void)what;
    return true;
}

bool RunClockCommand(std::string&)
{
    using QX::ZLUtil::DateTimeUtility;
    if (!DateTimeUtility::IsDebugMode()) {
        ToolsLine("debug: the debug clock is off");
        return true;
    }
    const os::DateTime at = DateTimeUtility::GetDebugDateTime();
    ToolsLine("debug: the debug clock is on at " + at.Format("yyyy/MM/dd HH:mm:ss") + "Z");
    return true;
}

// The viewers' texts as trace lines, one line of text each.
bool RunViewerCommand(const std::vector<std::string>& args, std::string& error)
{
    if (!TrellDatabase::IsReady()) {
        error = "the game data is not loaded yet";
        return false;
    }
    std::vector<std::string> texts;
    const std::string& what = args[1];
    if (what == "ranks") {
        texts.push_back(debugview::PlayerLevelStatus());
        for (const auto& t : debugview::PlayerLevelTexts()) {
            texts.push_back(t);
        }
    } else if (what == "rooms") {
        texts.push_back(debugview::RoomItemListStatus());
        for (const auto& t : debugview::RoomItemListLines()) {
            texts.push_back(t);
        }
    } else if (what == "packs") {
        texts.push_back(debugview::ShopListStatus());
        for (const auto& t : debugview::ShopListTexts()) {
            texts.push_back(t);
        }
    } else if (what == "crystals") {
        texts.push_back(debugview::CrystalShopListStatus());
        for (const auto& t : debugview::CrystalShopListTexts()) {
            texts.push_back(t);
        }
    } else if (what == "infos") {
        texts = debugview::InfoLines();
    } else if (what == "checks") {
        texts = debugview::PieceIntoRoomLines();
        for (const auto& t : debugview::RoomIntoPieceLines()) {
            texts.push_back(t);
        }
    } else {
        // This branch takes any word not matched above as "item" and parses args[2]. That word
        // exists and is a plain positive number only because CheckDebugToolsCommand let it
        // through; std::stoi throws on text it cannot read.
        texts = debugview::ItemDataLines(std::stoi(args[2]));
    }
    for (const std::string& text : texts) {
        std::string line = text;
        // A viewer's text may span several lines but must stay one trace line: "a\nb" goes out as
        // "a | b". The search resumes at the replacement, which holds no line break, so the loop
        // ends.
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
            line.replace(at, 1, " | ");
        }
        ToolsLine("debug: viewer: " + line);
    }
    return true;
}

// Expects at least one word, and a second one after "console" and "viewer". Here only "describe"
// and "console" insist on the tools being up; "viewer" asks for the game data instead, and "clock"
// for neither.
bool RunToolsCommand(const std::vector<std::string>& args, std::string& error)
{
    if (args[0] == "describe") {
        if (!DebugToolsReady(error)) {
            return false;
        }
        for (const std::string& line : DescribeDebugScreen(*Tools().tools)) {
            ToolsLine("debug: " + line);
        }
        return true;
    }
    if (args[0] == "viewer") {
        return RunViewerCommand(args, error);
    }
    if (args[0] == "console") {
        return RunConsoleCommand(args[1], error);
    }
    if (args[0] == "clock") {
        return RunClockCommand(error);
    }
    return RunDebugScriptCommand(args, error);
}

} // namespace

std::function<void()> InstallDebugTools(engine::Engine& eng, DebugToolsHands hands,
                                        std::function<void(DebugScriptRunner)> setRunner)
{
    Tools().hands = hands;
    SetDebugTrace(hands.report);
    UIDialogDebugInputParams::Report = hands.report;
    // The debug buttons' notices as trace lines.
    QX::ZLDebug::DebugLogin::Report = [report = hands.report](const std::string& notice) {
        if (report) {
            report("debug: notice: " + notice);
        }
    };
    RegisterDebugInputParamsTemplate(eng);
    RegisterDebugDateTemplates(eng);
    RegisterDebugDialogTestTemplates(eng);
    RegisterDebugListTemplates(eng);
    RegisterDebugSampleTemplates(eng);
    RegisterDebugScreenTemplates(eng);
    // The console's save button says where it wrote.
    QX::ZLDebug::DebugWindowLogController::Report = [report = hands.report](const std::string& line) {
        if (report) {
            report("debug: " + line);
        }
    };
    // The handle test keeps a second load of the scene from building a second set of tools. A
    // scene already loaded by now is not looked at, hence the rule to install before the first one
    // loads.
    const engine::ListenerId loaded = eng.sceneLoaded.Add([](engine::Scene& scene) {
        if (scene.Name() == "GlobalReference" && !Tools().tools) {
            BuildDebugTools();
        }
    });
    setRunner(&RunToolsCommand);
    // The uninstall keeps a bare pointer, so it has to run while the engine is still alive.
    engine::Engine* engine = &eng;
    return [setRunner, engine, loaded] {
        // The runner is withdrawn first, so no new command starts while the hooks come off. The
        // listener has to go as well: with the state cleared, a later load of the scene would
        // build the tools again.
        setRunner({});
        engine->sceneLoaded.Remove(loaded);
        SetDebugTrace({});
        UIDialogDebugInputParams::Report = nullptr;
        QX::ZLDebug::DebugLogin::Report = nullptr;
        QX::ZLDebug::DebugWindowLogController::Report = nullptr;
        Tools() = {};
    };
}

std::string CheckDebugToolsCommand(const std::vector<std::string>& args)
{
    const auto is = [&args](std::initializer_list<const char*> words) {
        // The length is compared first, which keeps args[i] within bounds and makes surplus words
        // a mismatch.
        if (args.size() != words.size()) {
            return false;
        }
        size_t i = 0;
        for (const char* w : words) {
            if (args[i++] != w) {
                return false;
            }
        }
        return true;
    };
    // A known first word is judged here to the end, so a bad rest gets its own message: "console
    // show" yields "debug console takes describe" and does not reach the script verbs' checker.
    if (!args.empty() && args[0] == "describe") {
        return is({"describe"}) ? std::string() : "debug describe takes nothing more";
    }
    if (!args.empty() && args[0] == "console") {
        return is({"console", "describe"}) ? std::string() : "debug console takes describe";
    }
    if (!args.empty() && args[0] == "clock") {
        return is({"clock", "describe"}) ? std::string() : "debug clock takes describe";
    }
    if (!args.empty() && args[0] == "viewer") {
        int id = 0;
        // An ID must read back exactly as typed. "12" passes; "12x" parses as 12 but prints as
        // "12", "007" prints as "7", "0" and "-3" are not above zero, and a number too large for
        // int fails in from_chars. This is what lets RunViewerCommand call std::stoi without a
        // guard.
        const bool item = args.size() == 3 && args[1] == "item" &&
            std::from_chars(args[2].data(), args[2].data() + args[2].size(), id).ec == std::errc() && id > 0 &&
            std::to_string(id) == args[2];
        return item || is({"viewer", "ranks"}) || is({"viewer", "rooms"}) || is({"viewer", "packs"}) ||
                is({"viewer", "crystals"}) || is({"viewer", "infos"}) || is({"viewer", "checks"})
            ? std::string()
            : "debug viewer takes ranks, rooms, packs, crystals, infos, checks or item ID";
    }
    return CheckDebugScriptCommand(args);
}

std::string DebugToolsHelp()
{
    return std::string(DebugScriptHelp()) +
        "  debug describe               what the on-screen debug tools show: the console's\n"
        "                               window, the debug canvas, the panels, the bench's\n"
        "                               log, the missions' count (debug: ...)\n"
        "  debug console describe       the log console: shown or hidden and what it keeps\n"
        "  debug clock describe         what the debug clock holds\n"
        "  debug viewer ranks|rooms|packs|crystals|infos|checks|item ID  the master-data\n"
        "                               viewers' texts as trace lines (debug: viewer: ...)\n"
        "The tools themselves are touched: one finger held in the top-left corner shows\n"
        "the console (its buttons clear, save, size the font, colour the background and\n"
        "close it; its top bar drags it); one held in the top-right corner switches the\n"
        "debug canvas, whose \"Debug\" button opens the debug menu of every tool.\n";
}
