#include "debug/debug_tools.h"

#include <charconv>
#include <cstdlib>

#include "core/date_time_utility.h"
#include "data/master/trell_database.h"
#include "data/save/trell_save_data_manager.h"
#include "debug/debug_buttons.h"
#include "debug/debug_master_viewers.h"
#include "debug/debug_samples.h"
#include "debug/debug_window_log_controller.h"
#include "debug/ui_dialog_debug_date_with_diff.h"
#include "debug/ui_dialog_debug_dialog_test.h"
#include "debug/ui_dialog_debug_input_params.h"
#include "debug/ui_dialog_debug_lists.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_manager.h"

namespace {

constexpr const char* kDebugToolsObject = "DebugTools";
constexpr const char* kCheatDialog = "UIDialogDebugInputParams";
constexpr const char* kClockDialog = "UIDialogDebugDateWithDiff";

struct DebugToolsState {
    DebugToolsHands hands;
    engine::Handle<engine::SceneObject> tools;
};

DebugToolsState& Tools()
{
    static DebugToolsState state;
    return state;
}

void ToolsLine(const std::string& line)
{
    if (Tools().hands.report) {
        Tools().hands.report(line);
    }
}

// The resident debug object: the console's controller with its (hidden)
// window, and the buttons that open the clock and the cheat dialogs.
void BuildDebugTools()
{
    engine::SceneObject* tools = engine::CreateObject(kDebugToolsObject);
    engine::SceneObject* window = engine::CreateObject("DebugWindow", &tools->GetTransform());
    engine::ui::RectTransform::Of(*window).SetSizeDelta({1200, 600});
    auto* canvas = window->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(2000);
    engine::SceneObject* log = engine::CreateObject("Log", &window->GetTransform());
    engine::ui::RectTransform::Of(*log).SetSizeDelta({1180, 580});
    auto* view = log->AddComponent<QX::ZLDebug::DebugWindowLog>();
    view->m_Text = log->AddComponent<engine::ui::RichTextLabel>();
    // The log is read, not touched: the game under it keeps its touches.
    view->m_Text->SetRaycastTarget(false);
    window->SetActive(false);
    auto* controller = tools->AddComponent<QX::ZLDebug::DebugWindowLogController>();
    controller->m_DebugWindowLogObject = window;
    // The component's creation hook ran before the window was known.
    window->SetActive(false);
    // Each opening button on an object of its own: the clock's button is an
    // opening button too.
    engine::CreateObject("DebugClockButton", &tools->GetTransform())
        ->AddComponent<UICreateDialogButtonDateWithDiff>()
        ->m_DialogName = kClockDialog;
    engine::CreateObject("DebugCheatButton", &tools->GetTransform())
        ->AddComponent<QX::ZLUI::UICreateDialogButton>()
        ->m_DialogName = kCheatDialog;
    engine::CreateObject("DebugDeleteRoomPlacement", &tools->GetTransform())
        ->AddComponent<QX::ZLDebug::DebugDeleteRoomPlacement>();
    engine::CreateObject("SampleOption", &tools->GetTransform())->AddComponent<SampleOption>();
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

bool OpenFromButton(const std::string& dialog, std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager->IsCreatedDialog(dialog)) {
        error = "the dialog " + dialog + " is already open";
        return false;
    }
    manager->AddTemplate(dialog, dialog);
    engine::Transform& tools = Tools().tools->GetTransform();
    const char* buttonName = dialog == kClockDialog ? "DebugClockButton" : "DebugCheatButton";
    if (engine::Transform* button = tools.Find(buttonName)) {
        button->GetSceneObject().GetComponent<QX::ZLUI::UICreateDialogButton>()->OnClick();
    }
    if (!manager->IsCreatedDialog(dialog)) {
        error = "the dialog " + dialog + " could not be opened";
        return false;
    }
    ToolsLine("debug: " + dialog + " opened");
    return true;
}

bool RunConsoleCommand(const std::string& what, std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    using QX::ZLDebug::DebugWindowLogController;
    auto* controller = Tools().tools->GetComponent<DebugWindowLogController>();
    if (what == "describe") {
        engine::SceneObject* window = controller->m_DebugWindowLogObject.Get();
        ToolsLine(std::string("debug: console ") + (window != nullptr && window->ActiveSelf() ? "shown" : "hidden") +
                  ", " + std::to_string(DebugWindowLogController::LogList().size()) + " entries, " +
                  std::to_string(DebugWindowLogController::CharacterNum()) + " characters");
        return true;
    }
    if (what == "clear") {
        DebugWindowLogController::ClearLogWindowList();
        ToolsLine("debug: console cleared");
        return true;
    }
    // save
    if (DebugWindowLogController::LogList().empty()) {
        ToolsLine("debug: console empty, nothing saved");
        return true;
    }
    if (!controller->SaveLogWindow()) {
        error = "the console's log could not be written to " + controller->GetSaveLogFilename();
        return false;
    }
    ToolsLine("debug: console saved to " + controller->GetSaveLogFilename());
    return true;
}

bool RunClockCommand(const std::string& what, std::string& error)
{
    if (what == "open") {
        return OpenFromButton(kClockDialog, error);
    }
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
        texts = debugview::ItemDataLines(std::stoi(args[2]));
    }
    for (const std::string& text : texts) {
        std::string line = text;
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
            line.replace(at, 1, " | ");
        }
        ToolsLine("debug: viewer: " + line);
    }
    return true;
}

// One line of a list's text, as a trace line shows it.
std::string ToolsOneLine(std::string text)
{
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, " | ");
    }
    return text;
}

// "debug list WHAT": the viewer's list dialog, opened as its button opens
// it; the trace shows its status and first line.
bool RunListCommand(const std::string& what, std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    static const std::vector<std::pair<std::string, std::string>> kLists = {
        {"rooms", "UIDialogDebugRoomItemList"},
        {"packs", "UIDialogDebugShopList"},
        {"crystals", "UIDialogDebugCrystalShopList"},
        {"ranks", "UIDialogDebugPlayerLevelList"},
        {"infos", "UIDialogDebugInfos"}};
    std::string name;
    for (const auto& [word, dialog] : kLists) {
        if (word == what) {
            name = dialog;
        }
    }
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager->IsCreatedDialog(name)) {
        error = "the dialog " + name + " is already open";
        return false;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = name;
    engine::SceneObject* dialog = QX::ZLDialog::UIDialogManager::OpenRegisteringTemplate(params);
    auto* list = dialog != nullptr ? dialog->GetComponent<UIDialogDebugTextList>() : nullptr;
    if (list == nullptr) {
        error = "the dialog " + name + " could not be opened";
        return false;
    }
    const std::vector<std::string> lines = list->Lines();
    ToolsLine("debug: " + name + " opened: status \"" + list->Status() + "\", " + std::to_string(lines.size()) +
              " lines" + (lines.empty() ? std::string() : ", first \"" + ToolsOneLine(lines.front()) + "\""));
    return true;
}

// "debug layout delete": the layout button's click (no question asked); the
// main save is read first so the cleared record is written over it.
bool RunLayoutCommand(std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    if (!TrellSaveDataManager::EnsureSaveDataLoaded()) {
        error = "the main save is broken: the room layout is not deleted";
        return false;
    }
    engine::Transform* button = Tools().tools->GetTransform().Find("DebugDeleteRoomPlacement");
    button->GetSceneObject().GetComponent<QX::ZLDebug::DebugDeleteRoomPlacement>()->OnClick();
    ToolsLine("debug: the room layout is deleted");
    return true;
}

// "debug sample N": a showcase button pressed.
bool RunSampleCommand(const std::string& which, std::string& error)
{
    if (!DebugToolsReady(error)) {
        return false;
    }
    int no = which == "return" ? SampleOption::kReturnButton
        : which == "gacha"     ? SampleOption::kGachaButton
                               : std::atoi(which.c_str());
    engine::Transform* object = Tools().tools->GetTransform().Find("SampleOption");
    auto* sample = object != nullptr ? object->GetSceneObject().GetComponent<SampleOption>() : nullptr;
    if (sample == nullptr || !sample->Press(no)) {
        error = "the dialog showcase has no button " + which;
        return false;
    }
    ToolsLine("debug: sample button " + which + " pressed");
    return true;
}

bool RunToolsCommand(const std::vector<std::string>& args, std::string& error)
{
    if (args[0] == "list") {
        return RunListCommand(args[1], error);
    }
    if (args[0] == "layout") {
        return RunLayoutCommand(error);
    }
    if (args[0] == "sample") {
        return RunSampleCommand(args[1], error);
    }
    if (args[0] == "viewer") {
        return RunViewerCommand(args, error);
    }
    if (args[0] == "console") {
        return RunConsoleCommand(args[1], error);
    }
    if (args[0] == "clock") {
        return RunClockCommand(args[1], error);
    }
    if (args[0] == "cheat") {
        return OpenFromButton(kCheatDialog, error);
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
    const engine::ListenerId loaded = eng.sceneLoaded.Add([](engine::Scene& scene) {
        if (scene.Name() == "GlobalReference" && !Tools().tools) {
            BuildDebugTools();
        }
    });
    setRunner(&RunToolsCommand);
    engine::Engine* engine = &eng;
    return [setRunner, engine, loaded] {
        setRunner({});
        engine->sceneLoaded.Remove(loaded);
        SetDebugTrace({});
        UIDialogDebugInputParams::Report = nullptr;
        QX::ZLDebug::DebugLogin::Report = nullptr;
        Tools() = {};
    };
}

std::string CheckDebugToolsCommand(const std::vector<std::string>& args)
{
    const auto is = [&args](std::initializer_list<const char*> words) {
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
    if (!args.empty() && args[0] == "console") {
        return is({"console", "describe"}) || is({"console", "save"}) || is({"console", "clear"})
            ? std::string()
            : "debug console takes describe, save or clear";
    }
    if (!args.empty() && args[0] == "clock") {
        return is({"clock", "open"}) || is({"clock", "describe"}) ? std::string()
                                                                  : "debug clock takes open or describe";
    }
    if (!args.empty() && args[0] == "viewer") {
        int id = 0;
        const bool item = args.size() == 3 && args[1] == "item" &&
            std::from_chars(args[2].data(), args[2].data() + args[2].size(), id).ec == std::errc() && id > 0 &&
            std::to_string(id) == args[2];
        return item || is({"viewer", "ranks"}) || is({"viewer", "rooms"}) || is({"viewer", "packs"}) ||
                is({"viewer", "crystals"}) || is({"viewer", "infos"}) || is({"viewer", "checks"})
            ? std::string()
            : "debug viewer takes ranks, rooms, packs, crystals, infos, checks or item ID";
    }
    if (!args.empty() && args[0] == "list") {
        return is({"list", "ranks"}) || is({"list", "rooms"}) || is({"list", "packs"}) || is({"list", "crystals"}) ||
                is({"list", "infos"})
            ? std::string()
            : "debug list takes ranks, rooms, packs, crystals or infos";
    }
    if (!args.empty() && args[0] == "layout") {
        return is({"layout", "delete"}) ? std::string() : "debug layout takes delete";
    }
    if (!args.empty() && args[0] == "sample") {
        bool known = false;
        if (args.size() == 2) {
            for (const int no : SampleOption::Numbers()) {
                known = known || args[1] == std::to_string(no);
            }
            known = known || args[1] == "return" || args[1] == "gacha";
        }
        return known ? std::string() : "debug sample takes a showcase button (1-32 as built, return or gacha)";
    }
    if (!args.empty() && args[0] == "cheat") {
        return is({"cheat", "open"}) ? std::string() : "debug cheat takes open";
    }
    return CheckDebugScriptCommand(args);
}

std::string DebugToolsHelp()
{
    return std::string(DebugScriptHelp()) +
        "  debug console describe|save|clear  the log console: shown or hidden and what it\n"
        "                               keeps; save writes it to DebugWindowLog_unknown_\n"
        "                               <local time>.log in the data folder; clear empties it\n"
        "                               (one finger held in the top-left corner shows it)\n"
        "  debug clock open|describe    the debug clock's dialog (its Yes sets the clock, its\n"
        "                               reset button releases it); what the clock holds\n"
        "  debug viewer ranks|rooms|packs|crystals|infos|checks|item ID  the master-data\n"
        "                               viewers' texts as trace lines (debug: viewer: ...)\n"
        "  debug list ranks|rooms|packs|crystals|infos  the viewer's list dialog (its\n"
        "                               status, line count and first line traced)\n"
        "  debug layout delete          the room-layout button: every placement deleted,\n"
        "                               the default placement again, saved; a notice\n"
        "  debug sample N|return|gacha  press a button of the dialog showcase (each opens\n"
        "                               one of the game's dialogs with test arguments)\n"
        "  debug cheat open             the cheat dialog: power, hearts, crystals, room,\n"
        "                               game and constant items and costumes, each change\n"
        "                               written to the main save\n";
}
