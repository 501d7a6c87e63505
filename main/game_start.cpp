// The start-up both executables share: each step of game_start.h as a
// function that reads on its own.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/content_setup.h"
#include "app/course_select_script.h"
#include "app/device_script.h"
#include "app/dialog_sample.h"
#include "app/gacha_script.h"
#include "app/home_script.h"
#include "app/logo.h"
#include "app/main_screen.h"
#include "app/main_state.h"
#include "app/permission_sequence.h"
#include "app/resident_content.h"
#include "app/run_screens_script.h"
#include "app/run_script.h"
#include "app/scene_registry.h"
#include "app/shop_script.h"
#include "app/title.h"
#include "app/transfer_script.h"
#include "app/trell_core.h"
#include "app/trell_scene_change.h"
#include "app/tutorial_manager.h"
#include "app/tutorial_script.h"
#include "app/widget_sample_a.h"
#include "app/widget_sample_b.h"
#include "cloud/cloud_service_utility.h"
#include "cloud/connection.h"
#include "core/date_time_utility.h"
#include "core/fade_controller.h"
#include "core/game_event.h"
#include "core/loading_controller.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "device/trell_ads_manager.h"
#include "main/audio_trace.h"
#include "main/content_update_trace.h"
#include "main/game_start.h"
#include "main/options.h"
#include "main/save_tool.h"
#include "main/trace.h"
#include "master/trell_database.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/operator_content.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/os/date_time.h"
#include "platform/os/device_info.h"
#include "platform/os/file_system.h"
#include "platform/os/folder_lock.h"
#include "platform/os/random.h"
#include "platform/os/text_excerpt.h"
#include "platform/render/framebuffer.h"
#include "platform/render/rendering.h"
#include "platform/webview/url_opener.h"
#include "room/clothes_change.h"
#include "room/room_character.h"
#include "room/room_script.h"
#include "room/room_ui.h"
#include "room/ui_dialog_bgm.h"
#include "room/ui_dialog_room_add_items.h"
#include "run/run_content.h"
#include "run/run_trace.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "shop/shop_settings.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/ui_dialog_event_check_in.h"
#include "shop/ui_dialog_mail.h"
#include "shop/ui_dialog_shop.h"
#include "tools/driver/game_driver.h"
#include "tools/driver/script.h"
#include "ui/dialog_manager.h"
#include "ui/mess_data.h"
#include "ui/mess_database_manager.h"
#include "ui/ui_templates.h"

// ---------------------------------------------------------------------------
// Index: helpers · 1 ReadCommandLine · 2 ReadGameScript · 3 LockDataFolder ·
// 4 LoadContent · 5 ConnectCloud · 6 GameSession · 7 PlayFrames, PlayScript ·
// 8 FinalExitCode · RunProgram
// ---------------------------------------------------------------------------

namespace {

// A step's answer: go on, or stop the program with this exit code.
using StepResult = std::optional<int>;
constexpr StepResult kGoOn = std::nullopt;

std::string StartEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Sets the clock of the cloud store the game plays against (unix seconds);
// empty for a cloud server of its own.
std::function<void(int64_t)>& StoreClock()
{
    static std::function<void(int64_t)> set;
    return set;
}

// The script's "clock" verb: the device's UTC clock (going on with the
// frames), its time zone, and the store's clock.
bool RunClockScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    int64_t unix = 0;
    if (a[0] == "zone") {
        os::SetLocalUtcOffsetForTesting(std::stoi(a[1]));
        TraceLine("clock: the device's time zone is " + a[1] + " minutes east of UTC");
        return true;
    }
    tools::ParseUtcTime(a[1], unix);
    if (a[0] == "utc") {
        const int64_t frame0 = engine::Time::FrameCount();
        os::SetDeviceClock([unix, frame0] {
            return QX::ZLUtil::DateTimeUtility::UNIX_EPOCH.AddSeconds(
                static_cast<double>(unix) +
                static_cast<double>(engine::Time::FrameCount() - frame0) * engine::Engine::kDefaultFrameStep);
        });
        TraceLine("clock: the device's UTC clock starts at " + a[1]);
        return true;
    }
    if (!StoreClock()) {
        error = "the cloud server keeps its own clock (clock server is for the memory and embedded stores)";
        return false;
    }
    StoreClock()(unix);
    TraceLine("clock: the cloud store's clock stands at " + a[1]);
    return true;
}

// What was printed must have reached the output: a trace or a help text
// lost to a full disk is a failure, not a run that went well.
int CheckedExit(const ProgramExtras& extras, int code, const char* what)
{
    if (!FlushOutput()) {
        std::fprintf(stderr, "%s: cannot write %s to the standard output: %s\n", extras.name.c_str(), what,
                     std::strerror(OutputWriteError()));
        return 6;
    }
    return code;
}

// Notes the moments a fade or the loading icon starts and ends, once a frame.
class ScreenTracer {
public:
    void Frame()
    {
        using QX::ZLFade::FadeController;
        using QX::ZLLoading::LoadingController;
        Edge(m_fadeOut, FadeController::IsFadeOut(), "fade-out started", "fade-out played");
        Edge(m_covered, FadeController::IsFadeOuted(), "screen covered", "screen uncovered");
        Edge(m_fadeIn, FadeController::IsFadeIn(), "fade-in started", "fade-in played");
        Edge(m_icon, LoadingController::IsShowing(), "loading icon shown", "loading icon hidden");
        const int interval = engine::Rendering::FrameInterval();
        if (interval != m_interval) {
            TraceLine("render every " + (interval == 1 ? std::string("frame") : std::to_string(interval) + " frames"));
            m_interval = interval;
        }
    }

private:
    static void Edge(bool& was, bool now, const char* on, const char* off)
    {
        if (now != was) {
            TraceLine(now ? on : off);
            was = now;
        }
    }
    bool m_fadeOut = false;
    bool m_covered = false;
    bool m_fadeIn = false;
    bool m_icon = false;
    int m_interval = 1;
};

// ---- 1. ReadCommandLine ---------------------------------------------------------------------

// The options; `vesk save ...` and --help end the program here.
StepResult ReadCommandLine(const std::vector<std::string>& args, const ProgramExtras& extras, Options& out)
{
    if (!args.empty() && args[0] == "save") {
        return RunSaveTool(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    const ParseResult parsed = ParseOptions(args, &StartEnv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", extras.name.c_str(), parsed.error.c_str());
        return 2;
    }
    out = parsed.options;
    if (out.help) {
        std::fputs(HelpText(), stdout);
        std::fputs(extras.help.c_str(), stdout);
        return CheckedExit(extras, 0, "the help");
    }
    return kGoOn;
}

// ---- 2. ReadGameScript ----------------------------------------------------------------------

// The checks of the game's own commands, which every program runs.
tools::ScriptChecks GameScriptChecks()
{
    tools::ScriptChecks checks;
    checks.openDialog = [](const std::vector<std::string>& a) { return CheckSampleDialogKind(a.at(0)); };
    checks.widgetA = [](const std::vector<std::string>& a) { return CheckWidgetSampleACommand(a.at(0)); };
    checks.widgetsB = &CheckWidgetSampleBCommand;
    checks.gacha = &CheckGachaScriptCommand;
    checks.run = &CheckRunScriptCommand;
    checks.course = &CheckCourseScriptCommand;
    checks.home = &CheckHomeScriptCommand;
    checks.runScreen = &CheckRunScreenScriptCommand;
    checks.device = &CheckDeviceScriptCommand;
    checks.transfer = &CheckTransferScriptCommand;
    checks.tutorial = &CheckTutorialScriptCommand;
    checks.shop = &CheckShopScriptCommand;
    checks.room = &CheckRoomScriptCommand;
    return checks;
}

// A bad script stops the run before anything starts: every argument of
// every command is checked before the first frame.
StepResult ReadGameScript(const Options& opt, const ProgramExtras& extras, std::vector<tools::ScriptCommand>& out)
{
    if (opt.script.empty()) {
        return kGoOn;
    }
    const auto text = os::FileSystem::ReadAllText(opt.script);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read script %s\n", extras.name.c_str(),
                     os::QuotedExcerpt(opt.script, 200).c_str());
        return 2;
    }
    tools::ScriptChecks checks = GameScriptChecks();
    if (extras.addScriptChecks) {
        extras.addScriptChecks(checks);
    }
    tools::ScriptParse parse = tools::ParseScript(*text, checks);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", extras.name.c_str(), opt.script.c_str(), parse.error.c_str());
        return 2;
    }
    out = std::move(parse.commands);
    return kGoOn;
}

// ---- 3. LockDataFolder ----------------------------------------------------------------------

// One game per data folder: a second one would write the same files. The
// lock is held until the process ends.
StepResult LockDataFolder(const Options& opt, const ProgramExtras& extras, os::FolderLock& lock)
{
    const os::FolderLock::Result locked = lock.Acquire(opt.dataDir);
    if (locked.status != os::FolderLock::Status::Locked) {
        std::fprintf(stderr, "%s: the data folder %s cannot be used: %s\n", extras.name.c_str(),
                     Quoted(opt.dataDir).c_str(), locked.problem.c_str());
        return 4;
    }
    os::FileSystem::SetPersistentDataPath(opt.dataDir);
    return kGoOn;
}

// ---- 4. LoadContent -------------------------------------------------------------------------

// The content and the settings files read at start.
StepResult LoadContent(const Options& opt, const ProgramExtras& extras)
{
    const char* name = extras.name.c_str();
    std::string contentError;
    // The default content is the packed bundles the build made from the
    // source tree's assets/; a folder given with --assets is read as it is.
    const bool bundled = opt.assetsDir == VESK_DEFAULT_ASSETS_DIR &&
        os::FileSystem::Exists(std::string(VESK_DEFAULT_BUNDLES_DIR) + "/catalogue_remote.json");
    if (bundled ? !SetUpBundledContent(opt.assetsDir, VESK_DEFAULT_BUNDLES_DIR, contentError)
                : !SetUpContent(opt.assetsDir, contentError)) {
        std::fprintf(stderr, "%s: the content cannot be read: %s\n", name, contentError.c_str());
        return 3;
    }
    // The message tables and the run's templates are read from the content
    // folder (the source tree's assets/ by default) when the game makes them.
    const std::string& root = engine::catalogue::Catalogue::Root();
    for (const char* table : {"messages/en.tsv", "messages/ja.tsv"}) {
        if (const std::string why = QX::ZLMess::MessDatabase::CheckFile(os::FileSystem::Combine(root, table));
            !why.empty()) {
            std::fprintf(stderr, "%s: the message table cannot be read: %s\n", name, why.c_str());
            return 3;
        }
    }
    if (const std::string why = CheckRunTemplatesFile(root); !why.empty()) {
        std::fprintf(stderr, "%s: the run templates cannot be read: %s\n", name, why.c_str());
        return 3;
    }
    std::string sitesError;
    if (!Connection::LoadWebSites(opt.assetsDir + "/settings/web_sites.json", sitesError)) {
        std::fprintf(stderr, "%s: the web site settings cannot be read: %s\n", name, sitesError.c_str());
        return 3;
    }
    std::string adsError;
    if (!AdsSettings::Load(opt.assetsDir + "/settings/ads.json", adsError)) {
        std::fprintf(stderr, "%s: the ad settings cannot be read: %s\n", name, adsError.c_str());
        return 3;
    }
    std::string shopError;
    if (!ShopSettings::Load(opt.assetsDir + "/settings/shop.json", shopError)) {
        std::fprintf(stderr, "%s: the shop settings cannot be read: %s\n", name, shopError.c_str());
        return 3;
    }
    // How the drawn screen shows the UI's sprites (there are no textures).
    std::string spriteError;
    if (!engine::Framebuffer::LoadSpriteColors(opt.assetsDir + "/ui/sprite_colors.json", spriteError)) {
        std::fprintf(stderr, "%s: the sprite colours cannot be read: %s\n", name, spriteError.c_str());
        return 3;
    }
    return kGoOn;
}

// ---- 5. ConnectCloud ------------------------------------------------------------------------

// What the start says of the cloud's store (the trace's second and third lines).
struct CloudLines {
    std::string store;
    std::string content;
};

// The cloud's store: the embedded one keeps the player's cloud documents
// in the data folder between runs; the in-memory one forgets them. The
// game reaches either through one client session of the access rules.
StepResult ConnectCloud(const Options& opt, const ProgramExtras& extras, CloudLines& lines)
{
    const char* name = extras.name.c_str();
    // The operators' content goes into a store once, at its first start; a
    // content folder without the file leaves the store's content as it is.
    const std::string operatorContent =
        (std::filesystem::path(opt.assetsDir) / "cloud" / "operator_content.json").string();
    const auto seedContent = [&](backend::Backend& store) {
        // Only nothing at the path is "no content": a folder there is an error.
        std::error_code absentError;
        if (!std::filesystem::exists(std::filesystem::symlink_status(operatorContent, absentError))) {
            lines.content = "cloud: no operator content in the content folder";
            return true;
        }
        const backend::SeedResult seeded = backend::LoadOperatorContentFile(store, operatorContent);
        if (seeded.outcome == backend::SeedResult::Outcome::Failed) {
            std::fprintf(stderr, "%s: the operator content %s cannot be used: %s\n", name,
                         Quoted(operatorContent).c_str(), seeded.error.c_str());
            return false;
        }
        lines.content = seeded.outcome == backend::SeedResult::Outcome::Loaded
            ? "cloud: operator content loaded, " + std::to_string(seeded.documents) + " documents"
            : std::string("cloud: operator content kept from an earlier run");
        return true;
    };
    if (opt.backend == "memory") {
        auto store = Connection::NewEmptyInMemoryBackend();
        store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        if (!seedContent(*store)) {
            return 3;
        }
        Connection::SetBackend(store);
        StoreClock() = [weak = std::weak_ptr(store)](int64_t unix) {
            if (auto held = weak.lock()) {
                held->SetClock(unix);
            }
        };
        Connection::SetStoreOrigin(Connection::StoreOrigin::DeviceNew);
        lines.store = "cloud: in-memory store, nothing is kept";
        return kGoOn;
    }
    if (const auto address = backend::HttpBackend::ParseAddress(opt.backend)) {
        // A vesk-cloud server: this installation's anonymous user is kept in
        // the data folder, the accounts and documents on the server, which
        // sets its store up for registration itself. Its rules answer the
        // registration counter before a sign-in: a read tells whether the
        // server answers and is set up.
        auto client = std::make_shared<backend::HttpBackend>(
            *address, (std::filesystem::path(opt.dataDir) / "cloud_user").string());
        const auto counter = client->GetNow({"transaction", "counter"});
        std::string state;
        if (counter.outcome == backend::Outcome::Ok) {
            state = "ready for accounts";
        } else if (counter.outcome == backend::Outcome::NotFound || counter.outcome == backend::Outcome::Refused) {
            state = "no registration counter on it, so no account can be made";
        } else {
            std::fprintf(stderr, "%s: the cloud server %s does not answer\n", name, Quoted(opt.backend).c_str());
            return 4;
        }
        // The server runs the access rules of this client's session itself.
        Connection::SetSessionBackend(client);
        lines.store = "cloud: server " + opt.backend + ", " + state;
        lines.content = "cloud: the server keeps the operator content";
        return kGoOn;
    }
    const std::string path = (std::filesystem::path(opt.dataDir) / "cloud.db").string();
    // A store this start creates and cannot finish (a full disk) is
    // removed again with its side files, so the folder is as it was.
    std::error_code storeError;
    const bool storeIsNew = !std::filesystem::exists(std::filesystem::symlink_status(path, storeError));
    const auto removeNewStore = [&] {
        if (!storeIsNew) {
            return;
        }
        for (const char* end : {"", "-wal", "-shm", "-journal"}) {
            std::error_code ignored;
            std::filesystem::remove(path + end, ignored);
        }
    };
    std::string error;
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open(path, &error);
    if (!store) {
        removeNewStore();
        std::fprintf(stderr, "%s: the cloud store %s cannot be opened: %s\n", name, Quoted(path).c_str(),
                     error.c_str());
        return 4;
    }
    // A new store is set up as a deployment is (as vesk-cloud sets up its
    // own): the registration counter exists before the first account.
    const backend::StoreSetup setup = backend::PrepareForAccounts(*store);
    if (setup == backend::StoreSetup::Unwritable || setup == backend::StoreSetup::Unreadable) {
        store.reset();
        removeNewStore();
        std::fprintf(stderr, "%s: the cloud store %s cannot be %s\n", name, Quoted(path).c_str(),
                     setup == backend::StoreSetup::Unwritable ? "written" : "read");
        return 4;
    }
    if (!seedContent(*store)) {
        return 3;
    }
    Connection::SetBackend(store);
    StoreClock() = [weak = std::weak_ptr(store)](int64_t unix) {
        if (auto held = weak.lock()) {
            held->SetClock(unix);
        }
    };
    Connection::SetStoreOrigin(setup == backend::StoreSetup::New ? Connection::StoreOrigin::DeviceNew
                                                                 : Connection::StoreOrigin::DeviceKept);
    lines.store = std::string("cloud: embedded store in the data folder, ") +
        (setup == backend::StoreSetup::New ? "new" : "kept from an earlier run");
    return kGoOn;
}

// ---- 6. GameSession -------------------------------------------------------------------------

// The engine from "Boot" on, with every trace line and the script verbs'
// runners installed; the destructor takes them all back, in reverse.
class GameSession {
public:
    GameSession(const Options& opt, const CloudLines& cloud, const ProgramExtras& extras)
        : m_audioTrace(WithRendering(m_engine))
    {
        TraceLine("vesk: seed " + std::to_string(os::Random::CurrentSeed()) + ", data folder " + Quoted(opt.dataDir));
        TraceLine(cloud.store);
        TraceLine(cloud.content);
        TraceEngineEvents();
        TraceStartupReport(opt.backend != "memory");
        TraceMasterDatabase();
        TraceServices();
        TraceLanguage(opt);
        WireScriptRunners();
        RegisterGameScenes(m_engine);
        // --content-server: the check before "Main" and its download.
        if (!opt.contentServer.empty()) {
            m_contentUpdate.Install(m_engine, opt.contentServer, [](const std::string& line) { TraceLine(line); });
            m_engine.AddSystem(engine::SystemPhase::Render, [this] { m_contentUpdate.TraceState(); });
        }
        if (extras.install) {
            m_uninstallExtras = extras.install(m_engine, m_driver);
        }
        m_engine.LoadSceneImmediate(QX::ZLScene::SceneNameList::BOOT);
        // --course: once the database is ready, change to the run and trace it.
        if (opt.course != 0) {
            m_runTrace.Install(m_engine, opt.course, opt.autoplay, [](const std::string& line) { TraceLine(line); });
        }
        WireTouchingVerbs();
    }
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& Engine() { return m_engine; }
    tools::GameDriver& Driver() { return m_driver; }
    RunTrace& Run() { return m_runTrace; }
    ContentUpdateTrace& ContentUpdate() { return m_contentUpdate; }
    bool ContentFailed() const { return m_contentFailed; }

private:
    // The render stand-in goes in before the audio trace, as a device's would.
    static engine::Engine& WithRendering(engine::Engine& eng)
    {
        engine::Rendering::Install(eng);
        return eng;
    }
    void TraceEngineEvents();
    void TraceStartupReport(bool keepAccount);
    void TraceMasterDatabase();
    void TraceServices();
    void TraceLanguage(const Options& opt);
    void WireScriptRunners();
    void WireTouchingVerbs();
    void UnwireScriptRunners();

    engine::Engine m_engine;
    const AudioTrace m_audioTrace;
    tools::GameDriver m_driver{m_engine};
    ScreenTracer m_screenTracer;
    ContentUpdateTrace m_contentUpdate;
    RunTrace m_runTrace;
    bool m_startupTraced = false;
    bool m_databaseTraced = false;
    bool m_contentFailed = false;
    bool m_fontsTraced = false;
    size_t m_urlsTraced = 0;
    engine::ListenerId m_bootListener = 0;
    engine::ListenerId m_changeListener = 0;
    engine::ListenerId m_dialogListener = 0;
    engine::ListenerId m_widgetListener = 0;
    std::function<void()> m_uninstallExtras;
};

void GameSession::TraceEngineEvents()
{
    m_engine.sceneLoaded.Add([](engine::Scene& s) { TraceLine("scene loaded " + Quoted(s.Name())); });
    m_engine.sceneUnloaded.Add([](const std::string& name) { TraceLine("scene unloaded " + Quoted(name)); });
    m_engine.activeSceneChanged.Add([](engine::Scene*, engine::Scene* now) {
        TraceLine("active scene " + (now ? Quoted(now->Name()) : std::string("(none)")));
    });
    m_bootListener = GameEvent::gameBootEvent.Add([] { TraceLine("boot event"); });
    m_changeListener = QX::ZLScene::SceneController::loadedSceneEvent.Add(
        [](const std::string& scene, const std::string& prev) {
            TraceLine("scene change to " + Quoted(scene) + " from " + Quoted(prev) + " done loading");
        });
}

// What the app core applied from the small save files, once it ran. The
// account itself is signed in by the scene changes after the title
// (registered on a first launch, logged in on the way to "Main").
void GameSession::TraceStartupReport(bool keepAccount)
{
    m_engine.AddSystem(engine::SystemPhase::Render, [this, keepAccount] {
        const TrellCore::StartupReport& r = TrellCore::LastStartup();
        if (m_startupTraced || !r.ran) {
            return;
        }
        m_startupTraced = true;
        if (!keepAccount) {
            // A store that keeps nothing: an account saved for another store
            // is not looked for in it, and the account it gives this run is
            // not written over the saved one (the next start would look for it).
            TrellSaveDataManager::SetGUID(std::nullopt);
            TrellSaveDataManager::SetUserInfoKeptForThisRunOnly(true);
            TraceLine("cloud: an account made now is for this run only; the user-info file is left as it is");
        }
        using E = TrellSaveDataManager::DataError;
        auto state = [](E e) {
            return e == E::NoError     ? std::string("loaded")
                : e == E::FileNotFound ? std::string("none yet")
                                       : std::string("BROKEN");
        };
        if (r.option == E::FileNotFound && r.userInfo == E::FileNotFound && r.permission == E::FileNotFound) {
            TraceLine("save files: none yet, started fresh with default options");
        } else {
            TraceLine("save files: options " + state(r.option) + ", user info " + state(r.userInfo) + ", permission " +
                      state(r.permission));
        }
        // What stands in the way of a file that could not be read at all.
        auto problemOf = [](const std::string& base) {
            const std::string path = TrellSaveDataManager::GetFilepath(TrellSaveDataManager::GetFileName(base) +
                                                                       ".dat");
            return std::make_pair(path, QX::ZLSaveData::SaveDataUtility::Problem(path));
        };
        if (r.userInfo != E::NoError && r.userInfo != E::FileNotFound) {
            const auto [path, problem] = problemOf(TrellSaveDataManager::UserInfoName);
            TraceLine("user-info file " + Quoted(path) + " is broken" + (problem.empty() ? "" : " (" + problem + ")") +
                      "; it is kept as it is");
        }
        for (const std::string* base : {&TrellSaveDataManager::OptionName, &TrellSaveDataManager::PermissionName}) {
            const auto [path, problem] = problemOf(*base);
            if (!problem.empty()) {
                TraceLine("save file " + Quoted(path) + " cannot be used: " + problem + "; it is left as it is");
            }
        }
        char volumes[128];
        std::snprintf(volumes, sizeof volumes, "volumes bgm %.1f, se %.1f, voice %.1f", r.bgm, r.se, r.voice);
        TraceLine(std::string("applied ") + volumes + "; graphics level " + std::to_string(r.graphicsLevel) +
                  (r.qualitySet ? " (quality set)" : " (quality already so)"));
    });
}

// The master database: ready with its row counts, or the table that failed.
void GameSession::TraceMasterDatabase()
{
    m_engine.AddSystem(engine::SystemPhase::Render, [this] {
        if (m_databaseTraced) {
            return;
        }
        if (TrellDatabase::IsLoadFailed()) {
            m_databaseTraced = m_contentFailed = true;
            TraceLine("master database FAILED: " + TrellDatabase::LoadError());
            return;
        }
        if (!TrellDatabase::IsReady()) {
            return;
        }
        m_databaseTraced = true;
        std::string counts;
        for (int slot = 0; slot < TrellDatabase::Max; ++slot) {
            const auto index = static_cast<TrellDatabase::LoadIndex>(slot);
            counts += (slot ? ", " : "") + std::string(TrellDatabase::SlotName(index)) + " " +
                std::to_string(TrellDatabase::Instance()->RowCount(index));
        }
        TraceLine("master database ready: " + counts);
    });
}

// The cloud's start-up check, the browser stand-in and the screen's fades.
void GameSession::TraceServices()
{
    // The cloud's start-up check runs on a worker thread; the trace waits
    // for it at the end of the frame that started it, so the logo sees its
    // outcome on the same frame on every machine.
    m_engine.AddSystem(engine::SystemPhase::Render, [] { CloudServiceUtility::AwaitCheck(); });
    // Pages handed to the browser stand-in (nothing opens headless).
    m_urlsTraced = engine::UrlOpener::OpenedHistory().size();
    m_engine.AddSystem(engine::SystemPhase::Render, [this] {
        const auto& opened = engine::UrlOpener::OpenedHistory();
        for (; m_urlsTraced < opened.size(); ++m_urlsTraced) {
            TraceLine("browser: opens " + os::QuotedExcerpt(opened[m_urlsTraced], 200));
        }
    });
    m_engine.AddSystem(engine::SystemPhase::Render, [this] { m_screenTracer.Frame(); });
}

// The device stand-in speaks the user's language: the POSIX locale's.
void GameSession::TraceLanguage(const Options& opt)
{
    const os::MessagesLocale locale = os::DeviceInfo::ReadSystemLanguageFromEnvironment();
    SetResidentLanguage(opt.language);
    const ResidentLanguageChoice choice = ResidentLanguage();
    const std::string code(QX::ZLMess::LanguageCodeName(choice.language));
    std::string from = choice.source;
    if (!opt.language && from == "the system language") {
        from += locale.variable.empty() ? std::string(", no locale set")
                                        : ", " + locale.variable + " " + os::QuotedExcerpt(locale.value);
    }
    TraceLine("texts in language " + code + " (from " + from + ")");
    if (QX::ZLUI::MessageTableFileOf(choice.language).empty()) {
        TraceLine("notice: language " + code +
                  " has no message table (en, en_us, en_gb, en_au and ja have); "
                  "texts show their labels");
    }
    m_engine.AddSystem(engine::SystemPhase::Render, [this] {
        using QX::ZLMess::FontLoader;
        if (!m_fontsTraced && Boot::FontWaitState() != FontLoader::BootWaitState::Waiting) {
            m_fontsTraced = true;
            TraceLine(std::string("fonts: ") + FontLoader::ToString(Boot::FontWaitState()));
        }
    });
}

// Every script verb's runner and every screen's report line.
void GameSession::WireScriptRunners()
{
    const auto trace = [](const std::string& line) { TraceLine(line); };
    m_dialogListener = QX::ZLDialog::UIDialogManager::dialogCreatedEvent.Add(
        [](engine::SceneObject* d) { TraceLine("dialog opened " + Quoted(d->Name()) + ": " + DescribeDialog(*d)); });
    tools::GameDriver::SetOpenDialogsQuery(&OpenDialogNames);
    // The data widgets' sample scene: its commands and what it reports.
    m_widgetListener = WidgetSampleB::traceEvent.Add([](const std::string& line) { TraceLine("widgets: " + line); });
    tools::GameDriver::SetWidgetSampleBRunner([](const std::vector<std::string>& args) {
        return RunWidgetSampleBCommand(args, [](const std::string& line) { TraceLine("widgets: " + line); });
    });
    tools::GameDriver::SetDialogOpener([trace](const std::string& kind) { return OpenSampleDialog(kind, trace); });
    SetWidgetSampleAReporter(trace);
    tools::GameDriver::SetWidgetRunner(&RunWidgetSampleACommand);
    tools::GameDriver::SetGachaRunner(&RunGachaScriptCommand);
    SetGachaTrace(trace);
    tools::GameDriver::SetRunRunner(&RunRunScriptCommand);
    SetRunTrace(trace);
    tools::GameDriver::SetCourseRunner(&RunCourseScriptCommand);
    SetCourseTrace(trace);
    MainState::Report = trace;
    Main::Report = trace;
    RoomUI::Report = trace;
    RoomCharacter::Report = trace;
    RoomBGMReport = trace;
    UIDialogRoomAllItems::Report = trace;
    // What each reward presentation shows, and what its chain opens.
    UIDialogItemGet::s_TraceHook = trace;
    shop::RewardReport = trace;
    UIDialogMail::Report = [](const std::string& line) { TraceLine("mail: " + line); };
    UIDialogEventCheckIn::Report = trace;
    UIClothItemSelector::Report = trace;
    Trell::ClothesChangeUI::Report = trace;
    tools::GameDriver::SetHomeRunner(&RunHomeScriptCommand);
    SetHomeTrace(trace);
    // The shops: the script's commands, each exchange's and claim's steps.
    tools::GameDriver::SetShopRunner(&RunShopScriptCommand);
    SetShopTrace(trace);
    UIDialogCrystalShop::Report = trace;
    UIDialogShop::Report = trace;
    tools::GameDriver::SetRoomRunner(&RunRoomScriptCommand);
    SetRoomTrace(trace);
    tools::GameDriver::SetTransferRunner(&RunTransferScriptCommand);
    SetTransferTrace(trace);
    Title::Report = trace;
    TrellSceneChange::Report = trace;
    // The tutorial's chapters and steps as they start and end.
    TutorialManager::Report = trace;
    tools::GameDriver::SetRunScreenRunner(&RunRunScreenScriptCommand);
    SetRunScreenTrace(trace);
    // The boot, the logos and the permissions step by step; the device
    // stand-in's prompts and reminders; quitting stops the frames.
    Boot::Report = trace;
    Logo::Report = trace;
    PermissionSequence::Report = trace;
    tools::GameDriver::SetDeviceRunner(&RunDeviceScriptCommand);
    SetDeviceTrace(trace);
    tools::GameDriver::SetQuitQuery([] { return Boot::HasQuit(); });
    tools::GameDriver::SetClockRunner(&RunClockScriptCommand);
    // A master table that failed to load stops a script at once.
    tools::GameDriver::SetHaltQuery([this] {
        return m_contentFailed ? "the master database could not load: " + TrellDatabase::LoadError() : std::string();
    });
}

// The verbs that wait frames and touch the screen as a player's finger does.
void GameSession::WireTouchingVerbs()
{
    SetTutorialTrace([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetTutorialRunner([this](const std::vector<std::string>& args, std::string& error) {
        const TutorialScriptHands hands{
            .step = [this](int frames) { m_driver.Step(frames); },
            .tap =
                [this](engine::Vector2 at) {
                    m_driver.TouchDown(0, at);
                    m_driver.Step(1);
                    m_driver.TouchUp(0);
                    m_driver.Step(1);
                },
        };
        return RunTutorialScriptCommand(args, hands, error);
    });
    SetRunScriptHands({
        .step = [this](int frames) { m_driver.Step(frames); },
        .down = [this](engine::Vector2 at) { m_driver.TouchDown(0, at); },
        .move = [this](engine::Vector2 at) { m_driver.TouchMove(0, at); },
        .up = [this] { m_driver.TouchUp(0); },
    });
}

void GameSession::UnwireScriptRunners()
{
    GameEvent::gameBootEvent.Remove(m_bootListener);
    QX::ZLDialog::UIDialogManager::dialogCreatedEvent.Remove(m_dialogListener);
    tools::GameDriver::SetDialogOpener({});
    tools::GameDriver::SetOpenDialogsQuery({});
    tools::GameDriver::SetWidgetRunner({});
    SetWidgetSampleAReporter({});
    tools::GameDriver::SetWidgetSampleBRunner({});
    tools::GameDriver::SetGachaRunner({});
    SetGachaTrace({});
    tools::GameDriver::SetRunRunner({});
    SetRunScriptHands({});
    SetRunTrace({});
    tools::GameDriver::SetCourseRunner({});
    SetCourseTrace({});
    MainState::Report = nullptr;
    Main::Report = nullptr;
    RoomUI::Report = nullptr;
    RoomCharacter::Report = nullptr;
    RoomBGMReport = nullptr;
    UIDialogRoomAllItems::Report = nullptr;
    UIDialogItemGet::s_TraceHook = nullptr;
    shop::RewardReport = nullptr;
    UIDialogMail::Report = nullptr;
    UIDialogEventCheckIn::Report = nullptr;
    UIClothItemSelector::Report = nullptr;
    Trell::ClothesChangeUI::Report = nullptr;
    tools::GameDriver::SetHomeRunner({});
    SetHomeTrace({});
    SetShopTrace({});
    UIDialogCrystalShop::Report = nullptr;
    UIDialogShop::Report = nullptr;
    tools::GameDriver::SetRoomRunner({});
    SetRoomTrace({});
    tools::GameDriver::SetTransferRunner({});
    SetTransferTrace({});
    Title::Report = nullptr;
    TrellSceneChange::Report = nullptr;
    TutorialManager::Report = nullptr;
    tools::GameDriver::SetRunScreenRunner({});
    SetRunScreenTrace({});
    Boot::Report = nullptr;
    Logo::Report = nullptr;
    PermissionSequence::Report = nullptr;
    tools::GameDriver::SetDeviceRunner({});
    SetDeviceTrace({});
    tools::GameDriver::SetQuitQuery({});
    tools::GameDriver::SetHaltQuery({});
    tools::GameDriver::SetClockRunner({});
    os::SetDeviceClock(nullptr);
    os::SetLocalUtcOffsetForTesting(std::nullopt);
    tools::GameDriver::SetTutorialRunner({});
    SetTutorialTrace({});
    WidgetSampleB::traceEvent.Remove(m_widgetListener);
    QX::ZLScene::SceneController::loadedSceneEvent.Remove(m_changeListener);
}

GameSession::~GameSession()
{
    UnwireScriptRunners();
    if (m_uninstallExtras) {
        m_uninstallExtras();
    }
}

// ---- 7. PlayFrames, PlayScript --------------------------------------------------------------

// Without a script: --frames frames, or a --course until it ends (bounded by
// --frames when given). A start-up that cannot load its content, a content
// update that cannot go on, a quit or a trace that cannot be written stop
// the frames.
int PlayFrames(GameSession& session, const Options& opt, const ProgramExtras& extras)
{
    const int frames = opt.course != 0 && !opt.framesGiven ? 100000 : opt.frames;
    for (int i = 0; i < frames && !session.ContentFailed() && !session.Run().Ended() &&
         !session.ContentUpdate().CannotGoOn() && !Boot::HasQuit() && OutputWriteError() == 0;
         ++i) {
        session.Driver().Step(1);
        session.ContentUpdate().Answer(session.Driver());
    }
    if (opt.course == 0) {
        return 0;
    }
    session.Run().Report();
    if (!session.Run().Finished()) {
        std::fprintf(stderr, "%s: course %d did not reach its end (the trace's last run line says where it stopped)\n",
                     extras.name.c_str(), opt.course);
        return 5;
    }
    return 0;
}

int PlayScript(GameSession& session, const std::vector<tools::ScriptCommand>& script, const Options& opt,
               const ProgramExtras& extras)
{
    const tools::ScriptRun run = tools::RunScript(script, session.Driver(),
                                                  [](const std::string& text) { TraceLine("script: " + text); });
    if (run.outcome != tools::ScriptOutcome::Done) {
        std::fprintf(stderr, "%s: %s: %s\n", extras.name.c_str(), opt.script.c_str(), run.message.c_str());
        return 1;
    }
    return 0;
}

// ---- 8. FinalExitCode -----------------------------------------------------------------------

// A failed save, a content update that failed or content that could not
// load overrule what the frames or the script ended with.
int FinalExitCode(int code, GameSession& session, const Options& opt, const ProgramExtras& extras)
{
    const char* name = extras.name.c_str();
    if (const int failed = QX::ZLSaveData::SaveDataUtility::FailedSaveCount(); failed > 0) {
        // A progress the player saw that is not on the disk.
        std::fprintf(stderr, "%s: %d save file write%s failed (the last: %s)\n", name, failed, failed == 1 ? "" : "s",
                     Quoted(QX::ZLSaveData::SaveDataUtility::LastFailedSave()).c_str());
        if (code == 0) {
            code = 8;
        }
    }
    if (session.ContentUpdate().CannotGoOn()) {
        std::fprintf(stderr, "%s: the content update from %s failed\n", name, opt.contentServer.c_str());
        code = 7;
    }
    if (session.ContentFailed()) {
        std::fprintf(stderr, "%s: the master database could not load: %s\n", name, TrellDatabase::LoadError().c_str());
        code = 3;
    }
    engine::Engine& eng = session.Engine();
    TraceLine("ran " + std::to_string(engine::Time::FrameCount()) + " frames; active scene " +
              Quoted(eng.ActiveScene() ? eng.ActiveScene()->Name() : std::string("(none)")));
    return code;
}

} // namespace

int RunProgram(const std::vector<std::string>& args, const ProgramExtras& extras)
{
    Options opt;
    if (const StepResult stop = ReadCommandLine(args, extras, opt)) {
        return *stop;
    }
    std::vector<tools::ScriptCommand> script;
    if (const StepResult stop = ReadGameScript(opt, extras, script)) {
        return *stop;
    }
    if (opt.seed) {
        os::Random::Seed(*opt.seed);
    }
    os::FolderLock dataLock;
    if (const StepResult stop = LockDataFolder(opt, extras, dataLock)) {
        return *stop;
    }
    if (const StepResult stop = LoadContent(opt, extras)) {
        return *stop;
    }
    CloudLines cloud;
    if (const StepResult stop = ConnectCloud(opt, extras, cloud)) {
        return *stop;
    }
    int code = 0;
    {
        GameSession session(opt, cloud, extras);
        code = opt.script.empty() ? PlayFrames(session, opt, extras) : PlayScript(session, script, opt, extras);
        code = FinalExitCode(code, session, opt, extras);
    }
    return CheckedExit(extras, code, "the trace");
}
