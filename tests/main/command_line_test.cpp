// The vesk executable as a user meets it: each case runs the program and
// reads its exit code, its trace and its messages.
//
//   1. Running it: spawning vesk with a chosen environment and output
//   2. Output that cannot be written
//   3. Scripts checked whole before the first frame
//   4. Outside input quoted short and escaped
//   5. The language: a language without a table, the system locale
//   6. Content files outside the content folder
//   7. The README's examples: what a run prints, the scripts as they are
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sqlite_backend.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/trell_save_data_manager.h"

extern char** environ;

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// ---- 1. Running it ---------------------------------------------------------

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CommandLineTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        // One folder per test and process: CTest runs the tests of a binary in
        // parallel, and other checkouts may run them at the same time.
        dir = std::filesystem::temp_directory_path() /
            (std::string("vesk-command-line-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
             std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return Path(name);
    }

    // Runs vesk with `args`, the locale variables of `locale` (none else),
    // its standard output into `stdoutPath` (a file of the test's folder
    // when empty).
    Ran Vesk(std::vector<std::string> args, const std::map<std::string, std::string>& locale = {},
             const std::string& stdoutPath = {}) const
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG" && name != "XDG_CONFIG_HOME") {
                env.push_back(entry);
            }
        }
        for (const auto& [name, value] : locale) {
            env.push_back(name + "=" + value);
        }
        env.push_back("XDG_CONFIG_HOME=" + Path("config"));
        const std::string outPath = stdoutPath.empty() ? Path("stdout.txt") : stdoutPath;
        const std::string errPath = Path("stderr.txt");

        args.insert(args.begin(), VESK_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Ran ran;
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            posix_spawn_file_actions_destroy(&files);
            return ran;
        }
        posix_spawn_file_actions_destroy(&files);
        int status = 0;
        waitpid(pid, &status, 0);
        ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (stdoutPath.empty()) {
            ran.out = ReadFile(outPath);
        }
        ran.err = ReadFile(errPath);
        return ran;
    }

    std::vector<std::string> Run(std::vector<std::string> args) const
    {
        args.insert(args.end(), {"--seed", "1", "--data-dir", Path("data")});
        return args;
    }
};

// ---- 1b. The cloud's store ---------------------------------------------------

// The account is signed in behind the title: a start that taps it runs the
// short chain of a first launch, which registers on a fresh device and logs
// in to the saved account later.
constexpr const char* kTapTitleToIntro = "until-scene Title 600\nframes 60\ntap TitleCanvas/TouchButton\n"
                                         "until-scene Introduction 900\n";

// The same start, when the chain tells the player something first: its
// notice's OK is tapped.
constexpr const char* kTapTitleToNoticeToIntro =
    "until-scene Title 600\nframes 60\ntap TitleCanvas/TouchButton\n"
    "until-dialog UIDialogTrellNormalOK(Clone) 900\nframes 30\n"
    "tap GlobalReference:DialogCanvas/UIDialogTrellNormalOK(Clone)/ButtonOK\nuntil-scene Introduction 900\n";

TEST_F(CommandLineTest, TheEmbeddedStoreOutlivesARunAndTheInMemoryOneLeavesNothing)
{
    const std::string toIntro = WriteFile("to_intro.script", kTapTitleToIntro);
    const Ran memory = Vesk(Run({"--script", toIntro, "--backend", "memory"}));
    ASSERT_EQ(memory.code, 0) << memory.err;
    EXPECT_THAT(memory.out, HasSubstr("cloud: in-memory store, nothing is kept"));
    EXPECT_THAT(memory.out, HasSubstr("login chain: registered a new account"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "cloud.db"));

    // Nothing signs in before the title.
    const Ran plain = Vesk(Run({"--frames", "5"}));
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_THAT(plain.out, HasSubstr("cloud: embedded store in the data folder, new"));
    EXPECT_THAT(plain.out, Not(HasSubstr("login chain")));
    EXPECT_THAT(plain.out, Not(HasSubstr("registered")));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "cloud.db"));

    const Ran first = Vesk(Run({"--script", toIntro}));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("cloud: embedded store in the data folder, kept from an earlier run"));
    EXPECT_THAT(first.out, HasSubstr("login chain: registered a new account"));
    const Ran second = Vesk(Run({"--script", toIntro}));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_THAT(second.out, HasSubstr("login chain: logged in to the saved account"));
    EXPECT_THAT(second.out, Not(HasSubstr("registered")));

    // A store that keeps nothing registers for its run and leaves the saved
    // account alone: the embedded store's next start logs in to it again.
    const Ran forgetful = Vesk(Run({"--script", toIntro, "--backend", "memory"}));
    ASSERT_EQ(forgetful.code, 0) << forgetful.err;
    EXPECT_THAT(forgetful.out, HasSubstr("an account made now is for this run only"));
    EXPECT_THAT(forgetful.out, HasSubstr("login chain: registered a new account"));
    const Ran back = Vesk(Run({"--script", toIntro}));
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_THAT(back.out, HasSubstr("login chain: logged in to the saved account"));

    // A lost store never holds the saved account again: the player is told
    // that the save has a new account, under the saved name, and the start
    // goes on (never a loop of network errors); the next start logs in.
    for (const char* file : {"cloud.db", "cloud.db-wal", "cloud.db-shm"}) {
        std::filesystem::remove(dir / "data" / file);
    }
    const std::string toNotice = WriteFile("to_notice.script", kTapTitleToNoticeToIntro);
    const Ran lost = Vesk(Run({"--script", toNotice}));
    ASSERT_EQ(lost.code, 0) << lost.err;
    EXPECT_THAT(lost.out, HasSubstr("login chain: the cloud store holds no account of this save; a new account is "
                                    "made for it"));
    EXPECT_THAT(lost.out, Not(HasSubstr("network error")));
    const Ran again = Vesk(Run({"--script", toIntro}));
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("login chain: logged in to the saved account"));
}

TEST_F(CommandLineTest, AStoreThatIsNoDatabaseStopsTheRunAndStaysAsItIs)
{
    std::filesystem::create_directories(dir / "data");
    WriteFile("data/cloud.db", "not a database at all, just some text that is long enough");
    const Ran ran = Vesk(Run({"--frames", "5"}));
    EXPECT_EQ(ran.code, 4);
    EXPECT_THAT(ran.err, HasSubstr("the cloud store"));
    EXPECT_EQ(ReadFile(dir / "data" / "cloud.db"), "not a database at all, just some text that is long enough");
}

// A vesk-cloud server run for one test: started on a free port, its address
// read from the line it prints, stopped (and waited for) with the test.
class CloudProcess {
public:
    CloudProcess(const std::filesystem::path& folder, bool rules, bool content = false)
        : m_Out((folder / "cloud-out.txt").string())
    {
        const std::string& out = m_Out;
        std::vector<std::string> args = {VESK_CLOUD_EXECUTABLE, "--db", (folder / "server.db").string(), "--port", "0"};
        if (!rules) {
            args.push_back("--no-rules");
        }
        if (content) {
            args.insert(args.end(), {"--content", std::string(VESK_ASSETS_DIR) + "/cloud/operator_content.json"});
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_Pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
            m_Pid = -1;
        }
        posix_spawn_file_actions_destroy(&files);
        const std::regex serving("on (http://127\\.0\\.0\\.1:[0-9]+)");
        for (int i = 0; i < 500 && m_Pid > 0 && address.empty(); ++i) {
            std::smatch match;
            const std::string text = ReadFile(out);
            if (std::regex_search(text, match, serving)) {
                address = match[1];
            } else {
                usleep(10000);
            }
        }
    }
    ~CloudProcess() { Stop(); }
    void Stop()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
            m_Pid = -1;
        }
    }
    // What the server printed so far.
    std::string Output() const { return ReadFile(m_Out); }
    std::string address;

private:
    std::string m_Out;
    pid_t m_Pid = -1;
};

TEST_F(CommandLineTest, TwoGamesShareOneCloudServerAndAGoneServerStopsTheRun)
{
    // With the operators' content: the chain after the title reads game info.
    CloudProcess server(dir, true, true);
    ASSERT_FALSE(server.address.empty()) << "vesk-cloud did not start";
    const std::string toIntro = WriteFile("to_intro.script", kTapTitleToIntro);
    const auto run = [&](const std::string& data) {
        return Vesk({"--script", toIntro, "--seed", "1", "--data-dir", Path(data), "--backend", server.address});
    };
    // A first start registers through the server's rules, the next start of
    // the same game logs in, another game registers an account of its own.
    const struct {
        const char* data;
        const char* account;
    } starts[] = {
        {"one", "login chain: registered a new account"},
        {"one", "login chain: logged in to the saved account"},
        {"two", "login chain: registered a new account"},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(std::string(start.data) + ": " + start.account);
        const Ran ran = run(start.data);
        ASSERT_EQ(ran.code, 0) << ran.err;
        EXPECT_THAT(ran.out, HasSubstr("cloud: server " + server.address + ", ready for accounts"));
        EXPECT_THAT(ran.out, HasSubstr(start.account));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "one" / "cloud.db"));

    server.Stop();
    const Ran gone = run("three");
    EXPECT_EQ(gone.code, 4);
    EXPECT_THAT(gone.err, HasSubstr("does not answer"));
    // The server's store holds the two accounts, counted by the registration
    // counter it set up on its new store.
    auto store = backend::SqliteBackend::Open((dir / "server.db").string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetNow({"transaction", "counter"}).document, nlohmann::json({{"value", 2}}));
    EXPECT_EQ(store->SelectNow("user_info", {}).documents.size(), 2u);
}

TEST_F(CommandLineTest, AServerStartedAgainOnItsStoreKeepsItsAccountsAndItsCount)
{
    {
        CloudProcess server(dir, true, true);
        ASSERT_FALSE(server.address.empty()) << "vesk-cloud did not start";
        EXPECT_THAT(server.Output(), HasSubstr("vesk-cloud: operator content loaded, 20 documents"));
        const Ran first = Vesk({"--script", WriteFile("to_intro.script", kTapTitleToIntro), "--seed", "1", "--data-dir",
                                Path("one"), "--backend", server.address});
        ASSERT_EQ(first.code, 0) << first.err;
        EXPECT_THAT(first.out, HasSubstr("login chain: registered a new account"));
    }
    CloudProcess again(dir, true, true);
    ASSERT_FALSE(again.address.empty()) << "vesk-cloud did not start again";
    EXPECT_THAT(again.Output(), HasSubstr("vesk-cloud: operator content kept from an earlier start"));
    const struct {
        const char* data;
        const char* account;
    } starts[] = {
        {"one", "login chain: logged in to the saved account"},
        {"two", "login chain: registered a new account"},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.data);
        const Ran ran = Vesk({"--script", Path("to_intro.script"), "--seed", "1", "--data-dir", Path(start.data),
                              "--backend", again.address});
        ASSERT_EQ(ran.code, 0) << ran.err;
        EXPECT_THAT(ran.out, HasSubstr(start.account));
    }
    again.Stop();
    auto store = backend::SqliteBackend::Open((dir / "server.db").string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetNow({"transaction", "counter"}).document, nlohmann::json({{"value", 2}}));
}

// ---- 2. Output that cannot be written --------------------------------------

TEST_F(CommandLineTest, OutputThatCannotBeWrittenFailsWithAMessage)
{
    // A save file to dump.
    os::FileSystem::SetPersistentDataPath(Path("saves"));
    os::KeyStore::SetFolderForTesting(Path("keys"));
    TrellSaveDataManager::ResetForTesting();
    ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
    const std::string mainSave = Path("saves/" + TrellSaveDataManager::SaveName + ".dat");
    TrellSaveDataManager::ResetForTesting();

    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {Run({"--frames", "600"}), "vesk: cannot write the trace to the standard output: No space left on device"},
        {{"--help"}, "vesk: cannot write the help to the standard output"},
        {{"save", "dump", mainSave}, "vesk save: cannot write the output: No space left on device"},
        {{"save", "check", mainSave}, "vesk save: cannot write the output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Ran ran = Vesk(c.args, {}, "/dev/full");
        EXPECT_EQ(ran.code, 6);
        EXPECT_THAT(ran.err, HasSubstr(c.message));
    }
    // The same runs to a file that takes them go well.
    EXPECT_EQ(Vesk(Run({"--frames", "5"})).code, 0);
    EXPECT_EQ(Vesk({"save", "dump", mainSave}).code, 0);
}

// ---- 3. Scripts checked whole before the first frame -----------------------

TEST_F(CommandLineTest, EveryScriptLineIsCheckedBeforeTheFirstFrame)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"open-dialog okk", "line 3: open-dialog takes ok or yn, not 'okk'"},
        {"open-dialog", "line 3: expected 'open-dialog ok|yn'"},
        {"widget-a jump", "line 3: unknown widget-a action 'jump'"},
        {"widget-a toasts 4", "line 3: widget-a toasts takes a count from 1 to 3"},
        {"widget-a toasts 0", "line 3: widget-a toasts takes a count from 1 to 3"},
        {"widget-a marquee sideways", "line 3: widget-a marquee takes long or short, not 'sideways'"},
        {"widget-a scroll 1e9", "line 3: widget-a scroll takes a whole number of pixels"},
        {"widget-a open now", "line 3: expected 'widget-a open'"},
        {"widgets-b rankup 2147483647 -2147483648",
         "line 3: widgets-b rankup takes ranks from 1 to 999, not '2147483647'"},
        {"widgets-b rankup 5 99999999999", "line 3: widgets-b rankup takes ranks from 1 to 999"},
        {"widgets-b rankup 5", "line 3: expected 'widgets-b rankup SRC DST'"},
        {"widgets-b birth 0 0 0", "line 3: widgets-b birth takes a year from 1 to 9999, not '0'"},
        {"widgets-b birth 2001 13 1", "line 3: widgets-b birth takes a month from 1 to 12"},
        {"widgets-b birth 2001 2 32", "line 3: widgets-b birth takes a day from 1 to 31"},
        {"widgets-b fly", "line 3: unknown widgets-b command 'fly'"},
        {"frames 2147483648", "line 3: frames takes a whole number"},
        {"touch-down 0 inf 10", "line 3: a position is a finite number of pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string script = WriteFile("bad.script",
                                             "until-scene Title 600\nframes 30\n" + std::string(c.line) + "\n");
        const Ran ran = Vesk(Run({"--script", script}));
        EXPECT_EQ(ran.code, 2);
        EXPECT_THAT(ran.err, HasSubstr(c.message));
        // Not a frame ran: the trace never started.
        EXPECT_EQ(ran.out, "");
    }
    // The lines the checks allow run.
    const std::string good = WriteFile("good.script",
                                       "until-scene Title 600\nframes 90\nwidgets-b open\n"
                                       "until-scene WidgetSampleB 600\nframes 30\nwidgets-b birth 2001 2 31\n"
                                       "widgets-b rankup 1 999\n");
    const Ran ran = Vesk(Run({"--script", good}));
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_THAT(ran.out, HasSubstr("birth date \"2001/02/31\" (no such date)"));
}

// ---- 4. Outside input quoted short and escaped -----------------------------

TEST_F(CommandLineTest, RawInputInAMessageIsQuotedShortAndEscaped)
{
    const std::string huge(5 * 1024 * 1024, '9');
    const std::string script = WriteFile("huge.script", "frames " + huge + "\n");
    const std::string binary = WriteFile("binary.script", std::string("fr\x1b[2J\xff\x01mes 3\n"));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {Run({"--script", script}), "line 1: frames takes a whole number of frames (0 to 2147483647), not '9999"},
        {Run({"--script", script}), "... (5242880 bytes)"},
        {Run({"--script", binary}), "line 1: unknown command 'fr\\x1B[2J\\xFF\\x01mes'"},
        {Run({"--frames", std::string(100000, '7')}), "... (100000 bytes)"},
        {Run({"--lang", "fr\ttab\x1b"}), "not 'fr\\ttab\\x1B'"},
        {{"save", "dump", "x.dat", "--as", "kind\n\x07"}, "vesk save: unknown record 'kind\\n\\x07'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Ran ran = Vesk(c.args);
        EXPECT_EQ(ran.code, 2);
        EXPECT_THAT(ran.err, HasSubstr(c.message));
        EXPECT_LT(ran.err.size(), 600u);
        for (const char raw : {'\x1b', '\xff', '\x01', '\x07', '\t'}) {
            EXPECT_EQ(ran.err.find(raw), std::string::npos) << static_cast<int>(raw);
        }
    }
}

// ---- 5. The language -------------------------------------------------------

TEST_F(CommandLineTest, ALanguageWithoutATableIsANoticeNamedByItsCode)
{
    const Ran ran = Vesk(Run({"--frames", "30", "--lang", "fr"}));
    EXPECT_EQ(ran.code, 0);
    EXPECT_THAT(ran.out, HasSubstr("texts in language fr (from the command line)"));
    EXPECT_THAT(ran.out, HasSubstr("notice: language fr has no message table"));
    EXPECT_THAT(ran.err, Not(HasSubstr("error")));
    EXPECT_THAT(ran.err, Not(HasSubstr("language 3")));
    // A language with a table has no notice.
    EXPECT_THAT(Vesk(Run({"--frames", "30", "--lang", "ja"})).out, Not(HasSubstr("notice")));
}

TEST_F(CommandLineTest, TheSystemLanguageIsTheLocales)
{
    const struct {
        std::map<std::string, std::string> locale;
        std::string line;
    } cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, "texts in language ja (from the system language, LANG 'ja_JP.UTF-8')"},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}},
         "texts in language ja (from the system language, LC_ALL"},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "ja_JP"}}, "texts in language fr (from the system language, LC_MESSAGES"},
        {{{"LANG", "C.UTF-8"}}, "texts in language en_us (from the system language, LANG 'C.UTF-8')"},
        {{}, "texts in language en_us (from the system language, no locale set)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Ran ran = Vesk(Run({"--frames", "1"}), c.locale);
        EXPECT_EQ(ran.code, 0);
        EXPECT_THAT(ran.out, HasSubstr(c.line));
    }
    // The command line wins over the locale.
    EXPECT_THAT(Vesk(Run({"--frames", "1", "--lang", "en"}), {{"LANG", "ja_JP"}}).out,
                HasSubstr("texts in language en_us (from the command line)"));
}

// ---- 6. Content files outside the content folder ---------------------------

TEST_F(CommandLineTest, AContentFileOutsideTheContentFolderIsRefused)
{
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(VESK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const std::string index = ReadFile(assets / "catalogue.json");
    const std::string entry = "\"file\": \"tables/run_course.json\"";
    ASSERT_NE(index.find(entry), std::string::npos);
    for (const char* outside : {"/etc/hostname", "../../..", "../assets/tables/run_course.json"}) {
        SCOPED_TRACE(outside);
        std::string changed = index;
        changed.replace(changed.find(entry), entry.size(), std::string("\"file\": \"") + outside + "\"");
        std::ofstream(assets / "catalogue.json", std::ios::binary) << changed;
        const Ran ran = Vesk(Run({"--frames", "60", "--assets", assets.string()}));
        EXPECT_EQ(ran.code, 3);
        EXPECT_THAT(ran.err, HasSubstr(std::string("the file '") + outside + "' is outside the content folder"));
    }
}

// ---- 7. The README's examples ----------------------------------------------

// The indented block of the README that begins at the first line starting
// with `firstLine`, as lines without their indent.
std::vector<std::string> ReadmeBlock(const std::string& readme, size_t from)
{
    std::vector<std::string> lines;
    std::istringstream in(readme.substr(from));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    ", 0) == 0) {
            lines.push_back(line.substr(4));
        } else if (!line.empty() || !lines.empty()) {
            if (!lines.empty()) {
                break;
            }
        }
    }
    return lines;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(CommandLineTest, TheReadmesTraceIsWhatARunPrints)
{
    const std::string readme = ReadFile(VESK_README);
    const size_t at = readme.find("    [     0] vesk: seed 1,");
    ASSERT_NE(at, std::string::npos);
    const std::vector<std::string> shown = ReadmeBlock(readme, at);
    const Ran ran = Vesk(Run({"--frames", "600"}), {{"LANG", "C.UTF-8"}});
    ASSERT_EQ(ran.code, 0);
    std::vector<std::string> printed = Lines(ran.out);
    // The data folder differs from machine to machine.
    ASSERT_FALSE(printed.empty());
    printed[0] = std::regex_replace(printed[0], std::regex("data folder \".*\""),
                                    "data folder \"/home/you/.local/share/vesk-run\"");
    EXPECT_EQ(shown, printed);
}

// The course excerpt: every line it shows is printed, in its order; "..."
// stands for lines left out.
TEST_F(CommandLineTest, TheReadmesCourseExcerptIsWhatTheCoursePrints)
{
    const std::string readme = ReadFile(VESK_README);
    const size_t at = readme.find("    [     8] run: course 10001, changing to \"Run\"");
    ASSERT_NE(at, std::string::npos);
    const std::vector<std::string> shown = ReadmeBlock(readme, at);
    const Ran ran = Vesk({"--course", "10001", "--autoplay", "--seed", "7", "--data-dir", Path("data")});
    ASSERT_EQ(ran.code, 0);
    const std::vector<std::string> printed = Lines(ran.out);
    size_t next = 0;
    for (const std::string& line : shown) {
        if (line == "...") {
            continue;
        }
        const auto found = std::find(printed.begin() + static_cast<std::ptrdiff_t>(next), printed.end(), line);
        ASSERT_NE(found, printed.end()) << "not printed (in this order): " << line;
        next = static_cast<size_t>(found - printed.begin()) + 1;
    }
}

TEST_F(CommandLineTest, TheReadmesScriptsAreTheFilesTheyName)
{
    const std::string readme = ReadFile(VESK_README);
    const std::regex named("\\(`tests/main/([a-z_]+\\.script)`");
    int found = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string file = (*it)[1];
        // Only a name that introduces an example (its paragraph ends in ':').
        const size_t paragraphEnd = readme.find("\n\n", static_cast<size_t>(it->position()));
        if (paragraphEnd == std::string::npos || readme[paragraphEnd - 1] != ':') {
            continue;
        }
        SCOPED_TRACE(file);
        ++found;
        const std::vector<std::string> shown = ReadmeBlock(readme, paragraphEnd);
        EXPECT_EQ(shown, Lines(ReadFile(std::filesystem::path(VESK_SCRIPTS_DIR) / file)));
    }
    EXPECT_GE(found, 3);
}

} // namespace
