// vesk against a content server of the test's own (loopback): the title's
// check, the download into the data folder's bundle cache with its
// progress in the trace, and the failures a player meets (a cut or stalled
// download, a catalogue naming a path), each ending in the error dialog's
// text and exit 7 with nothing left under a bundle's final name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/content/loopback_content_server.h"

extern char** environ;

namespace content_server_test {

using ::testing::HasSubstr;
using ::testing::Not;
using Mode = LoopbackContentServer::Mode;

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ContentServerRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
            ("vesk_content_server_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The build's packed bundles, served from a copy the test may change.
        fs::copy(VESK_BUNDLES_DIR, m_dir / "served", fs::copy_options::recursive);
        m_catalogue = nlohmann::json::parse(ReadFile(m_dir / "served" / "catalogue_remote.json"));
        m_server = std::make_unique<LoopbackContentServer>(m_dir / "served");
    }
    void TearDown() override
    {
        m_server.reset();
        fs::remove_all(m_dir);
    }

    // A run of `frames` frames, or of `script` when one is named.
    Ran Run(int frames = 1500, const std::string& script = std::string())
    {
        const fs::path out = m_dir / "out.txt";
        const fs::path err = m_dir / "err.txt";
        std::vector<std::string> args = {VESK_EXECUTABLE,
                                         script.empty() ? "--frames" : "--script",
                                         script.empty() ? std::to_string(frames) : script,
                                         "--seed",
                                         "1",
                                         "--lang",
                                         "en",
                                         "--backend",
                                         "memory",
                                         "--data-dir",
                                         (m_dir / "data").string(),
                                         "--content-server",
                                         m_server->Address()};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Ran ran;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ran.out = ReadFile(out);
        ran.err = ReadFile(err);
        return ran;
    }

    std::vector<std::string> BundleNames() const
    {
        std::vector<std::string> names;
        for (const auto& b : m_catalogue["bundles"]) {
            names.push_back(b["name"].get<std::string>());
        }
        return names;
    }
    fs::path Cache() const { return m_dir / "data" / "ContentBundleCache"; }
    void WriteCatalogue() { std::ofstream(m_dir / "served" / "catalogue_remote.json") << m_catalogue.dump(); }
    int BundleRequests()
    {
        int n = 0;
        for (const std::string& name : BundleNames()) {
            n += m_server->Requests(name);
        }
        return n;
    }

    fs::path m_dir;
    nlohmann::json m_catalogue;
    std::unique_ptr<LoopbackContentServer> m_server;
};

// The texts a player sees, in the order they come. A new player's title
// leads into the first tutorial, so the download ends back on the title.
const char* const kReachesTitle = "content update: CheckingForUpdate.*"
                                  "dialog opened \"UIDialogSmallOKDateChange\\(Clone\\)\": title \"New content\".*"
                                  "content: the player taps ButtonOK.*scene loaded \"AssetDL\".*"
                                  "dialog opened \"UIDialogTrellNormalYNUpdateAvailable\\(Clone\\)\": title "
                                  "\"Download\", message \"Download [0-9]+\\.[0-9][0-9] KB of content now\\?\".*"
                                  "content: the player taps ButtonYes.*content update: DownloadingUpdate.*"
                                  "content: downloaded 0 of [0-9]+ bytes.*"
                                  "content: downloaded [0-9]+ of [0-9]+ bytes \\(100.00%\\), done.*"
                                  "content update: SceneChange to Title.*scene loaded \"Title\".*"
                                  "ran [0-9]+ frames; active scene \"Title\"";

std::string OneLine(std::string s)
{
    for (char& c : s) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return s;
}

TEST_F(ContentServerRunTest, AnEmptyCacheDownloadsEverythingWithProgressAndReturnsToTheTitle)
{
    const Ran first = Run();
    ASSERT_EQ(first.code, 0) << first.err << first.out;
    EXPECT_THAT(OneLine(first.out), ::testing::ContainsRegex(kReachesTitle));
    EXPECT_THAT(first.out, Not(HasSubstr("scene loaded \"Main\"")));
    // The title's music starts again and plays on: the download scene's end
    // stops its own music only.
    const size_t title = first.out.find("sound started \"BGM_Title\"", first.out.find("scene loaded \"AssetDL\""));
    ASSERT_NE(title, std::string::npos);
    EXPECT_THAT(first.out.substr(title), Not(HasSubstr("sound stopped \"BGM_Title\"")));
    int64_t total = 0;
    for (const auto& b : m_catalogue["bundles"]) {
        total += b["size"].get<int64_t>();
    }
    const std::string all = std::to_string(total);
    EXPECT_THAT(first.out, HasSubstr("content: downloaded " + all + " of " + all + " bytes (100.00%), done"));
    for (const std::string& name : BundleNames()) {
        EXPECT_TRUE(fs::exists(Cache() / name)) << name;
        EXPECT_FALSE(fs::exists(Cache() / (name + ".part"))) << name;
        EXPECT_EQ(m_server->Requests(name), 1) << name;
    }
    // The next start finds everything on the device: no dialog, and the
    // new player stays on the title until its tap.
    const int before = BundleRequests();
    const Ran second = Run(900);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_THAT(second.out, HasSubstr("content update: Finished"));
    EXPECT_THAT(second.out, Not(HasSubstr("AssetDL")));
    EXPECT_THAT(second.out, Not(HasSubstr("dialog opened")));
    EXPECT_THAT(second.out, HasSubstr("active scene \"Title\""));
    EXPECT_EQ(BundleRequests(), before) << "no bundle is asked for again";
}

// A new player with a content server walks the road it walks without one:
// the content first (its two dialogs answered by the player's taps), then
// the title's tap starts the first tutorial's first chapter and the intro,
// never "Main".
TEST_F(ContentServerRunTest, ANewPlayersTitleTapStartsTheFirstTutorialAfterTheDownload)
{
    const fs::path script = m_dir / "new_player.script";
    std::ofstream(script) << "until-dialog UIDialogSmallOKDateChange(Clone) 900\n"
                             "frames 30\n"
                             "tap GlobalReference:DialogCanvas/UIDialogSmallOKDateChange(Clone)/ButtonOK\n"
                             "until-dialog UIDialogTrellNormalYNUpdateAvailable(Clone) 900\n"
                             "frames 30\n"
                             "tap GlobalReference:DialogCanvas/UIDialogTrellNormalYNUpdateAvailable(Clone)/ButtonYes\n"
                             "until-scene AssetDL 900\n"
                             "until-scene Title 3000\n"
                             "frames 120\n"
                             "tap TitleCanvas/TouchButton\n"
                             "until-scene Introduction 900\n";
    const Ran ran = Run(0, script.string());
    ASSERT_EQ(ran.code, 0) << ran.err << ran.out;
    EXPECT_THAT(OneLine(ran.out),
                ::testing::ContainsRegex("content: downloaded [0-9]+ of [0-9]+ bytes \\(100.00%\\), done.*"
                                         "scene loaded \"Title\".*tutorial chapter FirstLaunchApp_.*"
                                         "scene loaded \"Introduction\""));
    EXPECT_THAT(ran.out, Not(HasSubstr("scene loaded \"Main\"")));
}

// A cut or refused download, and a stalled one, end in the error dialog.
TEST_F(ContentServerRunTest, AFailedDownloadShowsTheErrorAndTheNextStartFetchesItAgain)
{
    struct Case {
        Mode mode;
        const char* log; // what the log says of the failure
    };
    const Case cases[] = {{Mode::Truncate, "fails its CRC|transfer closed|Transferred a partial"},
                          {Mode::Fail, "HTTP 500"},
                          {Mode::Stall, "timed out"}};
    // A stall meets the time-out only when the catalogue's is short.
    for (auto& b : m_catalogue["bundles"]) {
        b["timeout"] = 1;
        b["retryCount"] = 0;
    }
    WriteCatalogue();
    const std::string victim = BundleNames().back();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode));
        fs::remove_all(m_dir / "data");
        m_server->SetMode(victim, c.mode);
        const Ran failed = Run();
        EXPECT_EQ(failed.code, 7) << failed.err;
        EXPECT_THAT(
            OneLine(failed.out),
            ::testing::ContainsRegex("content: downloaded.*dialog opened \"UIDialogSmallOKDateChange\\(Clone\\)\""
                                     ": title \"Download failed\", message \"The content could not be "
                                     "downloaded.*content: the content update failed"));
        EXPECT_THAT(failed.err, ::testing::ContainsRegex(c.log));
        EXPECT_FALSE(fs::exists(Cache() / victim));
        EXPECT_FALSE(fs::exists(Cache() / (victim + ".part")));
        // Served again, the next start fetches only what is missing.
        m_server->SetMode(victim, Mode::Serve);
        const int before = m_server->Requests(victim);
        const Ran again = Run();
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_THAT(again.out, HasSubstr("content: downloaded"));
        EXPECT_THAT(again.out, HasSubstr("active scene \"Title\""));
        EXPECT_TRUE(fs::exists(Cache() / victim));
        EXPECT_EQ(m_server->Requests(victim), before + 1);
    }
}

TEST_F(ContentServerRunTest, ACatalogueNamingAPathIsRefusedAndThePlayerSeesTheError)
{
    for (const char* name : {"../x", "/tmp/x"}) {
        SCOPED_TRACE(name);
        nlohmann::json doc = m_catalogue;
        const std::string old = doc["bundles"][0]["name"];
        doc["bundles"][0]["name"] = name;
        for (auto& e : doc["entries"]) {
            if (e["bundle"] == old) {
                e["bundle"] = name;
            }
        }
        std::ofstream(m_dir / "served" / "catalogue_remote.json") << doc.dump();
        fs::remove_all(m_dir / "data");
        const Ran refused = Run(900);
        EXPECT_EQ(refused.code, 7) << refused.err;
        EXPECT_THAT(refused.err, HasSubstr("safe set"));
        EXPECT_THAT(refused.out, HasSubstr("title \"Download failed\""));
        EXPECT_THAT(refused.out, Not(HasSubstr("scene loaded \"Main\"")));
        EXPECT_FALSE(fs::exists(m_dir / "data" / "x"));
        EXPECT_FALSE(fs::exists(Cache()));
        EXPECT_EQ(BundleRequests(), 0);
    }
}

TEST_F(ContentServerRunTest, AContentServerOverPlainHttpElsewhereIsABadCommandLine)
{
    for (const char* address : {"http://example.com", "ftp://127.0.0.1/", "http://127.0.0.1@example.com/"}) {
        const std::string command = std::string(VESK_EXECUTABLE) + " --content-server '" + address +
            "' --frames 1 --data-dir " + (m_dir / "bad").string() + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << address;
    }
}

} // namespace content_server_test
