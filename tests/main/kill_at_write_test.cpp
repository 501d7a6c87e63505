// The roads where a player spends and is granted, each ended by a kill at its
// file writes and cloud requests. A road's script is played once whole by
// the game with tests/support/kill_at_write.cpp preloaded, which lists every
// change the process makes to a file (a save's temporary file and its
// rename, a commit of the cloud store's log); then it is played again from
// the same start and stopped with SIGKILL just before a chosen change. The
// next start (the title to the home screen, which settles what the app's end
// cut short) must leave the player where the whole road left it or where the
// road found it (or, on a road of several grants, with each grant whole):
// nothing spent without its grant, granted without its spend, or counted
// twice; a second next start changes nothing more and finishes nothing again.
//
// CI kills before the main save's last two renames (its temporary files
// written) and just after the cloud's last two commits (on the transfer also
// before the downloaded save's first rename); with VESK_KILL_ALL=1
// (tests/support/kill_loops_long.sh) every change that starts a step is a
// kill: a file's first write in a row of writes, a rename, an unlink, the
// write after a commit. VESK_KILL_POINTS="86-105,120" kills at those changes
// only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/save_tool.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(VESK_KILL_SHIM) && defined(VESK_DEBUG_EXECUTABLE)

constexpr const char* kMainSave = "SNGBe0bFVFi.dat";
constexpr const char* kTicket = "802004001";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file's record as `vesk save dump` prints it; null when it does not read.
json Dump(const fs::path& path)
{
    if (!fs::exists(path)) {
        return json();
    }
    ::testing::internal::CaptureStdout();
    const int code = RunSaveTool({"dump", path.string()});
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (code != 0) {
        return json("unreadable");
    }
    return json::parse(out, nullptr, false);
}

// Times (unix seconds in numbers or inside texts) differ from run to run.
json WithoutTimes(const json& value)
{
    static const std::regex unixTime("1[6-9][0-9]{8}");
    if (value.is_number() && value.get<double>() > 1.6e9 && value.get<double>() < 2.1e9) {
        return "T";
    }
    if (value.is_string()) {
        return std::regex_replace(value.get<std::string>(), unixTime, "T");
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, item] : value.items()) {
            out[key] = WithoutTimes(item);
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value) {
            out.push_back(WithoutTimes(item));
        }
        return out;
    }
    return value;
}

// What a next start is judged by: the main save and the players' cloud
// status documents, without times and drawn ids.
struct State {
    json save;
    json status;
    bool operator==(const State&) const = default;
};

// What differs from `from` in `to`, as JSON patches of the save and the status.
std::string Changes(const State& from, const State& to)
{
    return "save " + json::diff(from.save, to.save).dump() + ", cloud " + json::diff(from.status, to.status).dump();
}

State ReadState(const fs::path& folder)
{
    State state;
    state.save = WithoutTimes(Dump(folder / kMainSave));
    const json cloud = WithoutTimes(Dump(folder / "cloud.db"));
    state.status = json::array();
    if (cloud.is_object() && cloud.contains("user_statuses")) {
        for (const auto& [id, doc] : cloud["user_statuses"].items()) {
            json kept = doc;
            kept.erase("user_uuid");
            state.status.push_back(kept);
        }
    }
    return state;
}

// The draws' contents are the generator's: a draw the next start makes is of
// other boxes. On the gacha's roads the ledger is the draws' count, the owed
// draw, the tickets, the ranks whose rewards were received and the power.
State GachaLedger(const State& full)
{
    State out;
    const json& save = full.save;
    if (save.is_object() && save.contains("gameData")) {
        const json& game = save["gameData"];
        const json& items = save["playerGameItemDataList"]["freeItemList"];
        out.save = {{"applied", game["gachaAppliedDrawSerial"]},
                    {"owed", game["gachaPendingDrawSerial"].get<int64_t>() > game["gachaAppliedDrawSerial"].get<int64_t>()},
                    {"tickets", items.value(kTicket, 0)},
                    {"rank rewards", save["playerData"]["rewardReceivedRankList"]}};
    } else {
        out.save = save;
    }
    out.status = json::array();
    for (const auto& doc : full.status) {
        out.status.push_back(doc.value("power", 0) + doc.value("surplus_power", 0));
    }
    return out;
}

// One grant of a road of several ("received mail 3: 1101000003 x3"): its id
// and what it gives.
struct Grant {
    std::string id;
    std::vector<std::pair<std::string, int>> items;
};

// The mails the whole road received, as its trace lists them.
std::vector<Grant> ReceivedMails(const std::string& trace)
{
    static const std::regex line("mail: received mail ([0-9]+):((?: [0-9]+ x[0-9]+)+)");
    static const std::regex item(" ([0-9]+) x([0-9]+)");
    std::vector<Grant> mails;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it) {
        Grant grant{(*it)[1].str(), {}};
        const std::string items = (*it)[2].str();
        for (auto i = std::sregex_iterator(items.begin(), items.end(), item); i != std::sregex_iterator(); ++i) {
            grant.items.emplace_back((*i)[1].str(), std::stoi((*i)[2].str()));
        }
        mails.push_back(std::move(grant));
    }
    return mails;
}

// The whole road's end with the mails the cloud does not list as received
// taken back: their items and their marks. A next start after a kill in the
// receive-all (each mail its own cloud write and grant) must be one of these.
std::optional<State> EndWithoutUnreceivedMails(const State& end, const State& now, const std::string& trace)
{
    if (end.status.size() != 1 || now.status.size() != 1 || !end.save.is_object()) {
        return std::nullopt;
    }
    State expected = end;
    json& status = expected.status[0];
    const json& nowList = now.status[0]["mail_list"];
    for (const Grant& mail : ReceivedMails(trace)) {
        const std::string received = mail.id + "_1_1_0";
        if (std::find(nowList.begin(), nowList.end(), received) != nowList.end()) {
            continue;
        }
        // Not received: its mark as the cloud holds it now, its items back.
        json list = json::array();
        for (const auto& entry : status["mail_list"]) {
            if (entry != received) {
                list.push_back(entry);
            }
        }
        for (const auto& entry : nowList) {
            if (entry.get<std::string>().rfind(mail.id + "_", 0) == 0) {
                list.push_back(entry);
            }
        }
        status["mail_list"] = list;
        for (const auto& [id, count] : mail.items) {
            json& free = expected.save["playerGameItemDataList"]["freeItemList"];
            json& rooms = expected.save["playerRoomItemDataList"]["itemList"];
            if (id.size() == 10 && id[0] == '1' && rooms.contains(id.substr(1))) {
                json& room = rooms[id.substr(1)];
                room["piece"] = room["piece"].get<int>() - count;
                if (room["piece"].get<int>() <= 0) {
                    rooms.erase(id.substr(1));
                }
            } else if (id.rfind("60", 0) == 0) {
                json cloths = json::array();
                for (const auto& c : status["cloth_list"]) {
                    if (std::to_string(c.get<int64_t>()) != id) {
                        cloths.push_back(c);
                    }
                }
                status["cloth_list"] = cloths;
            } else if (free.contains(id)) {
                free[id] = free[id].get<int>() - count;
            }
        }
    }
    return expected;
}

struct Road {
    const char* name;
    const char* open = nullptr;
    // Made before the road: nothing, the new player's whole road
    // (whole_road.script) or that and a script of the debug game.
    bool wholeRoadFirst = false;
    const char* prepare = nullptr;
    const char* script;
    const char* next = "title_to_main.script";
    bool gacha = false;
    bool mails = false;
    // Played by the game with the debug tools (its script or its next
    // start has a debug verb), else by the game as it ships.
    bool debug = true;
    // A road of several spends and grants: the lines of its script before
    // which the road may end between them (its script played up to there,
    // then the next start, is a whole outcome too).
    std::vector<const char*> steps = {};
    // The save transfer's new device: made before the road are the
    // device's own save and an old device's account beside it in the same
    // cloud store, with a code issued; the road enters the code.
    bool transfer = false;
};

std::ostream& operator<<(std::ostream& out, const Road& road) { return out << road.name; }

const Road kRoads[] = {
    // The day after the new player's whole road: the login chain's login
    // bonus (day 2) and the mail box's receive-all (a crystal, a room item's
    // pieces, an outfit in the cloud). A step between: the login chain done,
    // the bonus's dialogs not yet closed.
    {.name = "LoginBonusAndMail",
     .wholeRoadFirst = true,
     .script = "kill_mail_box.script",
     .next = "kill_next_start_next_day.script",
     .mails = true,
     .debug = false,
     .steps = {"until-shown GlobalReference:DialogCanvas/UIDialogItemGetDirectingOnly", "home press mail"}},
    // The day after the whole road: the login bonus and the concert
    // check-in's rewards.
    {.name = "ConcertCheckIn",
     .wholeRoadFirst = true,
     .script = "kill_concert_check_in.script",
     .next = "kill_next_start_next_day.script",
     .debug = false,
     .steps = {"until-shown GlobalReference:DialogCanvas/UIDialogItemGetDirectingOnly", "home press menu"}},
    // The free pack, a Standard and an Original crystal exchange.
    {.name = "PackAndCrystalShop",
     .wholeRoadFirst = true,
     .script = "shops.script",
     .next = "kill_next_start.script",
     .debug = false,
     // The Original tab shown is noted as seen (a save) before its row is
     // exchanged.
     .steps = {"home press crystal", "shop tab 2", "shop pick 5"}},
    // A music ticket bought in the crystal shop (a Premium row) and spent on
    // the room's music.
    {.name = "MusicTicket",
     .wholeRoadFirst = true,
     .script = "room_screen.script",
     .next = "kill_next_start.script",
     .debug = false,
     // The music dialog notes the version it was shown in (a save) before
     // the ticket is spent.
     .steps = {"home press room",
               "tap GlobalReference:DialogCanvas/UIDialogBGM(Clone)/Frame/Content/UIDialogBGMItemWithDescPlate1/"
               "ReleaseButton",
               "tap GlobalReference:DialogCanvas/UIDialogBGM(Clone)/Frame/Content/UIDialogBGMItemWithDescPlate1/"
               "SettingButton"}},
    // A cleared run's charge in the cloud and its draw.
    {.name = "RunChargeAndDraw",
     .wholeRoadFirst = true,
     .script = "kill_run_to_gacha.script",
     .next = "kill_next_start.script",
     .gacha = true},
    // The same from a first start whose first tutorial is not done (the
    // gacha's is): the next start holds the tutorial's saves back.
    {.name = "RunChargeAndDrawBeforeTheFirstTutorialsEnd",
     .script = "run_to_gacha.script",
     .next = "kill_next_start_tutorial.script",
     .gacha = true},
    // One more draw by a ticket after a gacha, with the tickets the whole
    // road's tutorial gave; the gacha is entered by the debug build's jump,
    // which stands for a cleared run.
    {.name = "OneMoreDraw",
     .wholeRoadFirst = true,
     .script = "kill_one_more.script",
     .next = "kill_next_start.script",
     .gacha = true,
     .debug = true,
     .steps = {"gacha enter", "gacha one-more ticket"}},
    // The save transfer, the new device's side: the code's claim, the
    // file's download, the downloaded save and the transfer's marker
    // written, the rename over the device's own save. A kill leaves the
    // device's own save with the code still usable (entering it again
    // takes the transfer to its end), or the transfer done.
    {.name = "SaveTransferNewDevice",
     .script = "transfer_new_device.script",
     .next = "kill_next_start.script",
     .debug = false,
     .transfer = true},
    // The tutorial's first run, its charge and the first gacha's draw.
    {.name = "TutorialRunAndDraw",
     .script = "tutorial_first_run.script",
     .next = "kill_next_start_tutorial.script",
     .gacha = true,
     .debug = false},
};

class KillAtWriteTest : public ::testing::TestWithParam<Road> {
protected:
    fs::path work;
    fs::path base;
    fs::path data;
    fs::path home;
    fs::path homeBase;
    fs::path changes;

    void SetUp() override
    {
        // A folder of this process's own: another checkout's test binary may
        // run the same road at the same time.
        work = fs::temp_directory_path() /
            ("vesk-kill-at-write-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
        fs::remove_all(work);
        base = work / "base";
        data = work / "data";
        home = work / "home";
        homeBase = work / "home.base";
        changes = work / "changes.log";
        fs::create_directories(base);
        fs::create_directories(home);
    }
    // A failed road's folder stays to be looked into.
    void TearDown() override
    {
        if (!HasFailure()) {
            fs::remove_all(work);
        }
    }

    // Runs a game on `folder`; its exit status as waitpid gives it.
    int Game(const char* executable, const std::string& script, const fs::path& folder, const fs::path& trace,
             int seed, long killAt = -1, const fs::path* homeFolder = nullptr) const
    {
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            setenv("HOME", (homeFolder ? *homeFolder : home).c_str(), 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            if (killAt >= 0) {
                setenv("LD_PRELOAD", VESK_KILL_SHIM, 1);
                setenv("VESK_KILL_AT", std::to_string(killAt).c_str(), 1);
                setenv("VESK_KILL_LOG", changes.c_str(), 1);
            }
            const std::string seedText = std::to_string(seed);
            const std::string dir = folder.string();
            execl(executable, executable, "--script", script.c_str(), "--seed", seedText.c_str(), "--data-dir",
                  dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    const char* Executable() const { return GetParam().debug ? VESK_DEBUG_EXECUTABLE : VESK_EXECUTABLE; }
    static std::string Script(const char* name) { return std::string(VESK_SCRIPTS_DIR) + "/" + name; }
    static bool Ended(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    static bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

    void Reset() const
    {
        fs::remove_all(data);
        fs::remove_all(home);
        fs::copy(base, data, fs::copy_options::recursive);
        fs::copy(homeBase, home, fs::copy_options::recursive);
    }
    bool NextStart(const fs::path& trace) const
    {
        return Ended(Game(Executable(), Script(GetParam().next), data, trace, 5));
    }
    // A committed transfer script as it is played here: the cloud store's
    // clock set beside the device's (the store is this device's own), the
    // given words put in for their marks, cut before the line `until`.
    void TransferScript(const char* name, const fs::path& to,
                        const std::vector<std::pair<std::string, std::string>>& words, const char* until = nullptr) const
    {
        std::ifstream in(Script(name));
        std::ofstream out(to);
        for (std::string line; std::getline(in, line);) {
            if (until && line.rfind(until, 0) == 0) {
                break;
            }
            for (const auto& [mark, word] : words) {
                for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
                    line.replace(at, mark.size(), word);
                }
            }
            out << line << "\n";
            if (line == "clock zone 0") {
                out << "clock server 2026-12-29T10:00:00Z\n";
            }
        }
    }
    static void CopyStore(const fs::path& from, const fs::path& to)
    {
        for (const char* end : {"", "-wal", "-shm", "-journal"}) {
            fs::remove(to / (std::string("cloud.db") + end));
            if (fs::exists(from / (std::string("cloud.db") + end))) {
                fs::copy_file(from / (std::string("cloud.db") + end), to / (std::string("cloud.db") + end));
            }
        }
    }
    // The new device's own save in `base`, then an old device (a folder and
    // a home of its own) that plays in the same cloud store and issues a
    // code; the store goes back to `base`. The road's script, with the old
    // player's id and code, is `work/road.script`.
    void PrepareTransfer() const
    {
        TransferScript("transfer_new_device_own.script", work / "own.script", {});
        ASSERT_TRUE(Ended(Game(VESK_DEBUG_EXECUTABLE, (work / "own.script").string(), base, work / "own.trace", 1)))
            << ReadText(work / "own.trace").substr(0, 2000);
        const fs::path old = work / "old";
        const fs::path oldHome = work / "old.home";
        fs::create_directories(old);
        fs::create_directories(oldHome);
        CopyStore(base, old);
        const fs::path note = work / "code.note";
        TransferScript("transfer_old_device.script", work / "old.script", {{"@CODE_NOTE@", note.string()}},
                       "transfer hold");
        ASSERT_TRUE(Ended(Game(VESK_DEBUG_EXECUTABLE, (work / "old.script").string(), old, work / "old.trace", 1,
                               -1, &oldHome)))
            << ReadText(work / "old.trace").substr(0, 4000);
        CopyStore(old, base);
        std::string player;
        std::string code;
        std::istringstream(ReadText(note)) >> player >> code;
        ASSERT_FALSE(code.empty()) << "the old device noted no code";
        // The id as the player types it: the nine digits shown.
        player = std::string(player.size() < 9 ? 9 - player.size() : 0, '0') + player;
        TransferScript(GetParam().script, work / "road.script", {{"@PLAYER_ID@", player}, {"@CODE@", code}});
    }
    std::string RoadScript() const
    {
        return GetParam().transfer ? (work / "road.script").string() : Script(GetParam().script);
    }
    State Read() const
    {
        const State state = ReadState(data);
        return GetParam().gacha ? GachaLedger(state) : state;
    }

    // The changes a kill falls before, 1-based (see the top of the file).
    std::vector<long> KillPoints() const
    {
        std::vector<std::string> kinds;
        std::vector<std::string> paths;
        std::ifstream in(changes);
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            kinds.push_back(line.substr(0, space));
            const std::string rest = line.substr(space + 1);
            paths.push_back(rest.substr(0, rest.find(" -> ")));
        }
        const long n = static_cast<long>(kinds.size());
        std::set<long> points;
        const bool all = std::getenv("VESK_KILL_ALL") != nullptr;
        if (const char* chosen = std::getenv("VESK_KILL_POINTS")) {
            // Chosen changes, "86-105,120": a window to look into by hand.
            std::stringstream list(chosen);
            for (std::string part; std::getline(list, part, ',');) {
                const auto dash = part.find('-');
                const long from = std::stol(part.substr(0, dash));
                const long to = dash == std::string::npos ? from : std::stol(part.substr(dash + 1));
                for (long k = std::max(from, 1L); k <= std::min(to, n); ++k) {
                    points.insert(k);
                }
            }
        } else if (all) {
            std::string last;
            for (long i = 0; i < n; ++i) {
                const bool step = kinds[i] == "rename" || kinds[i] == "unlink";
                if (step || paths[i] != last) {
                    points.insert(i + 1);
                }
                if (kinds[i] == "commit" && i + 3 <= n) {
                    points.insert(i + 3);
                }
                last = step ? std::string() : paths[i];
            }
        } else {
            std::vector<long> renames;
            std::vector<long> commits;
            for (long i = 0; i < n; ++i) {
                if (kinds[i] == "rename" && paths[i].find(std::string(kMainSave) + ".tmp-") != std::string::npos) {
                    renames.push_back(i + 1);
                }
                if (kinds[i] == "commit" && i + 3 <= n) {
                    commits.push_back(i + 3);
                }
            }
            // On the transfer the downloaded save's first rename into place
            // as well: it follows the take-over in the cloud.
            if (GetParam().transfer && !renames.empty()) {
                points.insert(renames.front());
            }
            for (const auto* list : {&renames, &commits}) {
                for (size_t j = list->size() >= 2 ? list->size() - 2 : 0; j < list->size(); ++j) {
                    points.insert((*list)[j]);
                }
            }
        }
        return {points.begin(), points.end()};
    }
};

TEST_P(KillAtWriteTest, AKillAtAnyWriteOrRequestEndsBeforeTheSpendOrAfterTheGrant)
{
    const Road& road = GetParam();
    if (road.open && std::getenv("VESK_KILL_OPEN") == nullptr) {
        GTEST_SKIP() << road.open;
    }
    if (road.wholeRoadFirst) {
        ASSERT_TRUE(Ended(Game(VESK_EXECUTABLE, Script("whole_road.script"), base, work / "prepare.trace", 3)))
            << ReadText(work / "prepare.trace").substr(0, 2000);
    }
    if (road.transfer) {
        PrepareTransfer();
        if (HasFatalFailure()) {
            return;
        }
    }
    if (road.prepare) {
        ASSERT_TRUE(Ended(Game(VESK_DEBUG_EXECUTABLE, Script(road.prepare), base, work / "prepare2.trace", 3)))
            << ReadText(work / "prepare2.trace").substr(0, 2000);
    }
    fs::copy(home, homeBase, fs::copy_options::recursive);

    // Where the road finds the player and where it leaves it whole.
    Reset();
    ASSERT_TRUE(NextStart(work / "before.trace"));
    const State before = Read();
    Reset();
    ASSERT_TRUE(Ended(Game(Executable(), RoadScript(), data, work / "whole.trace", 3, 0)));
    const std::string wholeTrace = ReadText(work / "whole.trace");
    ASSERT_TRUE(NextStart(work / "after.trace"));
    const State after = Read();
    ASSERT_NE(before, after) << "the road changes nothing the test reads";
    // The whole outcomes between a road's steps.
    std::vector<State> steps;
    for (const char* step : road.steps) {
        std::ifstream in(Script(road.script));
        std::ofstream out(work / "step.script");
        bool found = false;
        for (std::string line; std::getline(in, line) && !found;) {
            found = line.rfind(step, 0) == 0;
            if (!found) {
                out << line << "\n";
            }
        }
        out.close();
        ASSERT_TRUE(found) << step;
        Reset();
        ASSERT_TRUE(Ended(Game(Executable(), (work / "step.script").string(), data, work / "step.trace", 3)));
        ASSERT_TRUE(NextStart(work / "step-next.trace"));
        steps.push_back(Read());
    }
    const std::vector<long> points = KillPoints();
    ASSERT_FALSE(points.empty());
    std::vector<std::string> lines;
    {
        std::ifstream in(changes);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }

    int atStart = 0;
    int atEnd = 0;
    int between = 0;
    int bad = 0;
    for (const long k : points) {
        Reset();
        const fs::path killed = work / "killed.trace";
        ASSERT_TRUE(Killed(Game(Executable(), RoadScript(), data, killed, 3, k)))
            << "change " << k << " was not reached";
        const std::string where = "change " + std::to_string(k) + " (" + lines[static_cast<size_t>(k - 1)] + ")";
        if (!NextStart(work / "next.trace")) {
            ADD_FAILURE() << where << ": the next start failed";
            ++bad;
            continue;
        }
        const State now = Read();
        const fs::path againTrace = work / "again.trace";
        ASSERT_TRUE(NextStart(againTrace));
        const State again = Read();
        if (now == after) {
            ++atEnd;
        } else if (road.transfer && now.save == before.save) {
            // The device's own save kept: the code must still take the
            // transfer to its end, entered again on this device.
            const fs::path retry = work / "retry.trace";
            if (!Ended(Game(Executable(), RoadScript(), data, retry, 3)) || !NextStart(work / "retry-next.trace")) {
                ADD_FAILURE() << where << ": the code entered again does not take the transfer through\n"
                              << ReadText(retry).substr(0, 3000);
                ++bad;
                continue;
            }
            if (const State retried = Read(); retried != after) {
                ADD_FAILURE() << where << ": the code entered again ends elsewhere than the transfer: "
                              << Changes(after, retried);
                ++bad;
                continue;
            }
            ++atStart;
        } else if (now == before) {
            ++atStart;
        } else if (std::find(steps.begin(), steps.end(), now) != steps.end()) {
            ++between;
        } else if (const auto partly = road.mails ? EndWithoutUnreceivedMails(after, now, wholeTrace) : std::nullopt;
                   partly && *partly == now) {
            ++between;
        } else {
            ADD_FAILURE() << where << ": the next start leaves neither the road's start nor its end\n  from the start: "
                          << Changes(before, now) << "\n  from the end:   " << Changes(after, now);
            ++bad;
            continue;
        }
        const std::string againText = ReadText(againTrace);
        if (again != now) {
            ADD_FAILURE() << where << ": a second next start changed the player again: " << Changes(now, again);
            ++bad;
        } else if (againText.find("cut short") != std::string::npos ||
                   againText.find("paid for before the app stopped") != std::string::npos) {
            ADD_FAILURE() << where << ": a second next start finishes again what was cut short";
            ++bad;
        }
    }
    std::printf("kill at write: road %s: %zu changes, %zu kills: %d at the start, %d at the end, %d between whole "
                "steps, %d bad\n",
                road.name, lines.size(), points.size(), atStart, atEnd, between, bad);
    RecordProperty("kills", static_cast<int>(points.size()));
    RecordProperty("bad", bad);
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, KillAtWriteTest, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

} // namespace
