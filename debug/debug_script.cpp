/*
 * Checks and carries out the debug commands that change the player's save: granting items and
 * marking tutorial chapters. CheckDebugScriptCommand has to accept the words first, because
 * RunDebugScriptCommand and the helpers behind it index the arguments without testing them again.
 * Each helper makes sure the save is loaded before changing it, and returns false with a reason in
 * error when it gives up. Progress and results go as text lines to one shared report, set through
 * SetDebugTrace, and a grant that needs sign-in tells its outcome only there.
 */
#include "debug/debug_script.h"

#include "app/script_sign_in.h"
#include "core/const.h"
#include "core/text_reading.h"
#include "master/trell_database.h"
#include "save/trell_save_data_manager.h"

namespace {

DebugReport& DebugScriptReport()
{
    // Built on the first call, so setting a report does not depend on the order in which files
    // initialise their statics. The reference lets SetDebugTrace replace the stored report in
    // place.
    static DebugReport report;
    return report;
}

void DebugScriptLine(const std::string& line)
{
    // With no report set the line is dropped, so commands also run without a listener.
    if (DebugScriptReport()) {
        DebugScriptReport()(line);
    }
}

bool DebugScriptToInt(const std::string& s, int& out)
{
    // On text that is not a number, out keeps the caller's value and only the return value tells
    // of the failure.
    const std::optional<int> v = QX::ParseDecimal(s);
    if (v) {
        out = *v;
    }
    return v.has_value();
}

// "debug grant ITEM COUNT": the save's held count of a game item goes up by
// COUNT, through the same grant the game uses (a cloud item via the cloud);
// a room item gets COUNT pieces in the main save.
bool DebugScriptGrant(int item, int count, std::string& error)
{
    // The table lookups below decide which kind of item the id is, so the data must be loaded
    // before any of them.
    if (!TrellDatabase::IsReady()) {
        error = "the game data is not loaded yet";
        return false;
    }
    if (!TrellSaveDataManager::EnsureSaveDataLoaded()) {
        error = "the main save is broken: nothing is granted";
        return false;
    }
    // A room item is owned locally: the pieces are added and the save
    // written.
    if (const auto* room = TrellDatabase::GetRoomItemData(item);
        room != nullptr && TrellDatabase::GetGameItemData(item) == nullptr) {
        // A room item already owned gains pieces, while one not yet owned needs its entry created
        // with count as its first pieces. This branch runs before any sign-in, since it touches
        // only the local save.
        if (TrellSaveDataManager::HaveRoomItem(item)) {
            TrellSaveDataManager::AddRoomItemPiece(item, count);
        } else {
            TrellSaveDataManager::AddRoomItem(item, count);
        }
        if (TrellSaveDataManager::Save(true) != TrellSaveDataManager::DataError::NoError) {
            error = "the main save could not be written";
            return false;
        }
        const auto held = TrellSaveDataManager::GetRoomItem(item);
        DebugScriptLine("debug: room item " + std::to_string(item) + " held " +
                        std::to_string(held ? held->GetPiece() : 0) + " pieces");
        return true;
    }
    // A constant item (a room expansion, a music ticket) goes through the
    // game's grant of any item.
    if (TrellDatabase::GetConstantItemData(item) != nullptr && TrellDatabase::GetGameItemData(item) == nullptr) {
        // Sign-in comes before the held count is read and the grant is started; if it fails,
        // nothing has been changed.
        if (!SignInForScript(error, &DebugScriptLine)) {
            return false;
        }
        // Captured by value because AddAnyItem reports through callbacks. With 3 held and a count
        // of 5, a successful grant prints "3 -> 8".
        const int before = TrellSaveDataManager::GetConstantItemNum(item);
        TrellSaveDataManager::AddAnyItem(
            item, count, true,
            [item, before](const ConnectionResponse*) {
                DebugScriptLine("debug: item " + std::to_string(item) + " held " + std::to_string(before) + " -> " +
                                std::to_string(TrellSaveDataManager::GetConstantItemNum(item)));
            },
            [item](const ConnectionResponse&) {
                DebugScriptLine("debug: the grant of item " + std::to_string(item) + " failed");
            });
        // True means the grant was started, not that it succeeded; a failure shows up only as a
        // trace line, as the callbacks do not touch error.
        return true;
    }
    // The room and constant branches both require that the id is absent from the game item table,
    // so an id found in several tables is granted as a game item. An id in none of them stops
    // here, before signing in.
    if (TrellDatabase::GetGameItemData(item) == nullptr) {
        error = "no game item " + std::to_string(item) + " in the item table";
        return false;
    }
    if (!SignInForScript(error, &DebugScriptLine)) {
        return false;
    }
    const int before = TrellSaveDataManager::GetGameItemNum(item);
    TrellSaveDataManager::AddGameItem(
        item, count,
        [item, before](const ConnectionResponse&) {
            // The save is written before the new count is reported. The task itself is let go with
            // Forget, so the function returns without waiting for this callback.
            TrellSaveDataManager::Save();
            DebugScriptLine("debug: item " + std::to_string(item) + " held " + std::to_string(before) + " -> " +
                            std::to_string(TrellSaveDataManager::GetGameItemNum(item)));
        },
        [item](const ConnectionResponse&) {
            DebugScriptLine("debug: the grant of item " + std::to_string(item) + " failed");
        })
        .Forget();
    return true;
}

// "debug tutorial first done" / "debug tutorial upto N": the chapters from
// the first up to the last named are marked done and the main save written.
bool DebugScriptMarkTutorial(const std::vector<std::string>& args, std::string& error)
{
    if (!TrellSaveDataManager::EnsureSaveDataLoaded()) {
        error = "the main save is broken: the tutorial is not marked";
        return false;
    }
    // Default for "first done"; "upto" replaces it with the chapter given.
    int last = static_cast<int>(Const::TutorialOut::BigStep::FirstTutorialEnd_);
    if (args[1] == "upto") {
        DebugScriptToInt(args[2], last);
    }
    // The end is inclusive and the loop casts each whole number to a chapter, so it relies on the
    // enum's values running without gaps. Chapters after last keep their state: "upto 3" clears
    // nothing that was marked beyond 3.
    for (int chapter = static_cast<int>(Const::TutorialOut::BigStep::FirstLaunchApp_); chapter <= last; ++chapter) {
        TrellSaveDataManager::AddTutorialOutData(static_cast<Const::TutorialOut::BigStep>(chapter), true);
    }
    if (TrellSaveDataManager::Save(true) != TrellSaveDataManager::DataError::NoError) {
        error = "the main save could not be written";
        return false;
    }
    DebugScriptLine(args[1] == "upto" ? "debug: tutorial chapters 1 to " + std::to_string(last) + " marked done"
                                      : std::string("debug: the first tutorial is marked done"));
    return true;
}

// "debug gacha tutorial done|reset": the chapters of the first gacha and of
// the rank screen after it marked done (or cleared) in the main save.
bool DebugScriptMarkGachaTutorial(const std::vector<std::string>& args, std::string& error)
{
    if (!TrellSaveDataManager::EnsureSaveDataLoaded()) {
        error = "the main save is broken: the gacha tutorial is not marked";
        return false;
    }
    const bool done = args[2] == "done";
    // Both chapters are changed before the single save below, so one write covers the pair.
    for (auto step : {Const::TutorialOut::BigStep::FirstGacha_, Const::TutorialOut::BigStep::FirstMaintoVeskRank_}) {
        if (done) {
            TrellSaveDataManager::AddTutorialOutData(step, true);
        } else {
            TrellSaveDataManager::ClearTutorialOutFlagOne(step);
        }
    }
    if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
        error = "the main save could not be written";
        return false;
    }
    DebugScriptLine(done ? "debug: the gacha tutorial is marked done" : "debug: the gacha tutorial is cleared");
    return true;
}

} // namespace

// Returns an empty string for a command that may run, otherwise the message to show. It only looks
// at the words and touches neither the save nor the item tables, so an unknown item id passes here
// and is refused by the grant.
std::string CheckDebugScriptCommand(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "tutorial" && args[1] == "first" && args[2] == "done") {
        return {};
    }
    if (args.size() == 3 && args[0] == "tutorial" && args[1] == "upto") {
        int chapter = 0;
        // The range is tested only once the text has parsed, so "abc" and "0" get the same
        // message. The 16 in that message and in the help text is written by hand and must follow
        // the enum if its last chapter moves.
        return DebugScriptToInt(args[2], chapter) && chapter >= 1 &&
                chapter <= static_cast<int>(Const::TutorialOut::BigStep::RoomExpansionEditMode_)
            ? std::string()
            : "debug tutorial upto takes a chapter from 1 to 16";
    }
    // Two words are enough to enter, so a missing or wrong third word gets this specific message
    // instead of the general one.
    if (args.size() >= 2 && args[0] == "gacha" && args[1] == "tutorial") {
        return args.size() == 3 && (args[2] == "done" || args[2] == "reset")
            ? std::string()
            : "debug gacha tutorial takes done or reset";
    }
    if (!args.empty() && args[0] == "grant") {
        int item = 0;
        int count = 0;
        if (args.size() == 3 && DebugScriptToInt(args[1], item) && item > 0 && DebugScriptToInt(args[2], count) &&
            count > 0) {
            return {};
        }
        return "debug grant takes an item id and a count, whole numbers above 0";
    }
    // The words from console onwards are listed for the user but not accepted here, so a caller
    // must handle them before asking this function.
    return "debug takes grant ITEM COUNT, tutorial first done, tutorial upto CHAPTER, gacha tutorial done|reset, "
           "console, clock, cheat, viewer, list, layout or sample";
}

// Precondition: CheckDebugScriptCommand returned an empty string for the same args. Whatever is
// neither tutorial nor gacha is taken as a grant, and the parse results below are ignored because
// the check already proved them.
bool RunDebugScriptCommand(const std::vector<std::string>& args, std::string& error)
{
    if (args[0] == "tutorial") {
        return DebugScriptMarkTutorial(args, error);
    }
    if (args[0] == "gacha") {
        return DebugScriptMarkGachaTutorial(args, error);
    }
    int item = 0;
    int count = 0;
    DebugScriptToInt(args[1], item);
    DebugScriptToInt(args[2], count);
    return DebugScriptGrant(item, count, error);
}

// Replaces any earlier report. Grant callbacks look the report up when they run, so their lines go
// to the one set at that moment.
void SetDebugTrace(DebugReport report) { DebugScriptReport() = std::move(report); }

const char* DebugScriptHelp()
{
    return "\n"
           "debug script commands (vesk-debug only; vesk refuses them with 2):\n"
           "  debug grant ITEM COUNT       add COUNT of game item ITEM through the game's\n"
           "                               grant, or COUNT pieces of room item ITEM\n"
           "  debug tutorial first done    mark the first-time tutorial done in the save\n"
           "  debug tutorial upto CHAPTER  mark chapters 1 to CHAPTER (1-16) done\n"
           "  debug gacha tutorial done|reset\n"
           "                               mark the first gacha's tutorial chapters done\n"
           "                               in the save (or clear them)\n";
}
