// vesk: the game, headless. Boots the first scene and runs frames with a
// fixed step (or the steps of a game script), printing what happens.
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
#include "app/shop_script.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/shop_settings.h"
#include "shop/ui_dialog_shop.h"
#include "app/logo.h"
#include "app/main_screen.h"
#include "app/main_state.h"
#include "app/permission_sequence.h"
#include "app/resident_content.h"
#include "app/run_screens_script.h"
#include "app/run_script.h"
#include "app/scene_registry.h"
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
#include "core/fade_controller.h"
#include "core/game_event.h"
#include "core/loading_controller.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "data/master/trell_database.h"
#include "device/trell_ads_manager.h"
#include "data/save/trell_save_data_manager.h"
#include "main/audio_trace.h"
#include "main/content_update_trace.h"
#include "main/options.h"
#include "main/save_tool.h"
#include "main/trace.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/operator_content.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/os/device_info.h"
#include "platform/os/file_system.h"
#include "platform/os/folder_lock.h"
#include "platform/os/random.h"
#include "platform/os/text_excerpt.h"
#include "platform/render/rendering.h"
#include "platform/webview/url_opener.h"
#include "room/room_ui.h"
#include "run/run_trace.h"
#include "tools/driver/game_driver.h"
#include "tools/driver/script.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/ui_templates.h"

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// What was printed must have reached the output: a trace or a help text
// lost to a full disk is a failure, not a run that went well.
int CheckedExit(int code, const char* what)
{
    if (!FlushOutput()) {
        std::fprintf(stderr, "vesk: cannot write %s to the standard output: %s\n", what,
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

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "save") {
        return RunSaveTool(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    const ParseResult parsed = ParseOptions(args, &Env);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vesk: %s (try --help)\n", parsed.error.c_str());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(HelpText(), stdout);
        return CheckedExit(0, "the help");
    }

    // A bad script stops the run before anything starts.
    std::vector<tools::ScriptCommand> script;
    if (!opt.script.empty()) {
        const auto text = os::FileSystem::ReadAllText(opt.script);
        if (!text) {
            std::fprintf(stderr, "vesk: cannot read script %s\n", os::QuotedExcerpt(opt.script, 200).c_str());
            return 2;
        }
        // The game's own commands are checked with the rest, before any frame.
        tools::ScriptChecks checks;
        checks.openDialog = [](const std::vector<std::string>& a) { return CheckSampleDialogKind(a.at(0)); };
        checks.widgetA = [](const std::vector<std::string>& a) { return CheckWidgetSampleACommand(a.at(0)); };
        checks.widgetsB = &CheckWidgetSampleBCommand;
        checks.gacha = &CheckGachaScriptCommand;
        checks.run = &CheckRunScriptCommand;
        checks.course = &CheckCourseScriptCommand;
        checks.home = &CheckHomeScriptCommand;
        checks.shop = &CheckShopScriptCommand;
        checks.runScreen = &CheckRunScreenScriptCommand;
        checks.device = &CheckDeviceScriptCommand;
        checks.transfer = &CheckTransferScriptCommand;
        checks.tutorial = &CheckTutorialScriptCommand;
        tools::ScriptParse parse = tools::ParseScript(*text, checks);
        if (!parse.error.empty()) {
            std::fprintf(stderr, "vesk: %s: %s\n", opt.script.c_str(), parse.error.c_str());
            return 2;
        }
        script = std::move(parse.commands);
    }

    if (opt.seed) {
        os::Random::Seed(*opt.seed);
    }
    // One game per data folder: a second one would write the same files.
    // Held until the process ends.
    os::FolderLock dataLock;
    const os::FolderLock::Result locked = dataLock.Acquire(opt.dataDir);
    if (locked.status != os::FolderLock::Status::Locked) {
        std::fprintf(stderr, "vesk: the data folder %s cannot be used: %s\n", Quoted(opt.dataDir).c_str(),
                     locked.problem.c_str());
        return 4;
    }
    os::FileSystem::SetPersistentDataPath(opt.dataDir);
    std::string contentError;
    // The default content is the packed bundles the build made from the
    // source tree's assets/; a folder given with --assets is read as it is.
    const bool bundled = opt.assetsDir == VESK_DEFAULT_ASSETS_DIR &&
        os::FileSystem::Exists(std::string(VESK_DEFAULT_BUNDLES_DIR) + "/catalogue_remote.json");
    if (bundled ? !SetUpBundledContent(opt.assetsDir, VESK_DEFAULT_BUNDLES_DIR, contentError)
                : !SetUpContent(opt.assetsDir, contentError)) {
        std::fprintf(stderr, "vesk: the content cannot be read: %s\n", contentError.c_str());
        return 3;
    }
    std::string sitesError;
    if (!Connection::LoadWebSites(opt.assetsDir + "/settings/web_sites.json", sitesError)) {
        std::fprintf(stderr, "vesk: the web site settings cannot be read: %s\n", sitesError.c_str());
        return 3;
    }
    std::string adsError;
    if (!AdsSettings::Load(opt.assetsDir + "/settings/ads.json", adsError)) {
        std::fprintf(stderr, "vesk: the ad settings cannot be read: %s\n", adsError.c_str());
        return 3;
    }
    std::string shopError;
    if (!ShopSettings::Load(opt.assetsDir + "/settings/shop.json", shopError)) {
        std::fprintf(stderr, "vesk: the shop settings cannot be read: %s\n", shopError.c_str());
        return 3;
    }

    // The cloud's store: the embedded one keeps the player's cloud documents
    // in the data folder between runs; the in-memory one forgets them. The
    // game reaches either through one client session of the access rules.
    std::string cloudLine;
    std::string contentLine;
    // The operators' content goes into a store once, at its first start; a
    // content folder without the file leaves the store's content as it is.
    const std::string operatorContent =
        (std::filesystem::path(opt.assetsDir) / "cloud" / "operator_content.json").string();
    const auto seedContent = [&](backend::Backend& store) {
        // Only nothing at the path is "no content": a folder there is an error.
        std::error_code absentError;
        if (!std::filesystem::exists(std::filesystem::symlink_status(operatorContent, absentError))) {
            contentLine = "cloud: no operator content in the content folder";
            return true;
        }
        const backend::SeedResult seeded = backend::LoadOperatorContentFile(store, operatorContent);
        if (seeded.outcome == backend::SeedResult::Outcome::Failed) {
            std::fprintf(stderr, "vesk: the operator content %s cannot be used: %s\n", Quoted(operatorContent).c_str(),
                         seeded.error.c_str());
            return false;
        }
        contentLine = seeded.outcome == backend::SeedResult::Outcome::Loaded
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
        cloudLine = "cloud: in-memory store, nothing is kept";
    } else if (const auto address = backend::HttpBackend::ParseAddress(opt.backend)) {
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
            std::fprintf(stderr, "vesk: the cloud server %s does not answer\n", Quoted(opt.backend).c_str());
            return 4;
        }
        // The server runs the access rules of this client's session itself.
        Connection::SetSessionBackend(client);
        cloudLine = "cloud: server " + opt.backend + ", " + state;
        contentLine = "cloud: the server keeps the operator content";
    } else {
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
            std::fprintf(stderr, "vesk: the cloud store %s cannot be opened: %s\n", Quoted(path).c_str(),
                         error.c_str());
            return 4;
        }
        // A new store is set up as a deployment is (as vesk-cloud sets up its
        // own): the registration counter exists before the first account.
        const backend::StoreSetup setup = backend::PrepareForAccounts(*store);
        if (setup == backend::StoreSetup::Unwritable || setup == backend::StoreSetup::Unreadable) {
            store.reset();
            removeNewStore();
            std::fprintf(stderr, "vesk: the cloud store %s cannot be %s\n", Quoted(path).c_str(),
                         setup == backend::StoreSetup::Unwritable ? "written" : "read");
            return 4;
        }
        if (!seedContent(*store)) {
            return 3;
        }
        Connection::SetBackend(store);
        cloudLine = std::string("cloud: embedded store in the data folder, ") +
            (setup == backend::StoreSetup::New ? "new" : "kept from an earlier run");
    }

    engine::Engine eng;
    engine::Rendering::Install(eng);
    const AudioTrace audioTrace(eng);
    TraceLine("vesk: seed " + std::to_string(os::Random::CurrentSeed()) + ", data folder " + Quoted(opt.dataDir));
    TraceLine(cloudLine);
    TraceLine(contentLine);
    eng.sceneLoaded.Add([](engine::Scene& s) { TraceLine("scene loaded " + Quoted(s.Name())); });
    eng.sceneUnloaded.Add([](const std::string& name) { TraceLine("scene unloaded " + Quoted(name)); });
    eng.activeSceneChanged.Add([](engine::Scene*, engine::Scene* now) {
        TraceLine("active scene " + (now ? Quoted(now->Name()) : std::string("(none)")));
    });
    const auto bootListener = GameEvent::gameBootEvent.Add([] { TraceLine("boot event"); });
    const auto changeListener = QX::ZLScene::SceneController::loadedSceneEvent.Add(
        [](const std::string& scene, const std::string& prev) {
            TraceLine("scene change to " + Quoted(scene) + " from " + Quoted(prev) + " done loading");
        });
    // What the app core applied from the small save files, once it ran.
    // The account itself is signed in by the scene changes after the title
    // (registered on a first launch, logged in on the way to "Main").
    bool startupTraced = false;
    const bool keepAccount = opt.backend != "memory";
    eng.AddSystem(engine::SystemPhase::Render, [&startupTraced, keepAccount] {
        const TrellCore::StartupReport& r = TrellCore::LastStartup();
        if (startupTraced || !r.ran) {
            return;
        }
        startupTraced = true;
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
    // The master database: ready with its row counts, or the table that failed.
    bool databaseTraced = false;
    bool contentFailed = false;
    eng.AddSystem(engine::SystemPhase::Render, [&databaseTraced, &contentFailed] {
        if (databaseTraced) {
            return;
        }
        if (TrellDatabase::IsLoadFailed()) {
            databaseTraced = contentFailed = true;
            TraceLine("master database FAILED: " + TrellDatabase::LoadError());
            return;
        }
        if (!TrellDatabase::IsReady()) {
            return;
        }
        databaseTraced = true;
        std::string counts;
        for (int slot = 0; slot < TrellDatabase::Max; ++slot) {
            const auto index = static_cast<TrellDatabase::LoadIndex>(slot);
            counts += (slot ? ", " : "") + std::string(TrellDatabase::SlotName(index)) + " " +
                std::to_string(TrellDatabase::Instance()->RowCount(index));
        }
        TraceLine("master database ready: " + counts);
    });
    // The cloud's start-up check runs on a worker thread; the trace waits
    // for it at the end of the frame that started it, so the logo sees its
    // outcome on the same frame on every machine.
    eng.AddSystem(engine::SystemPhase::Render, [] { CloudServiceUtility::AwaitCheck(); });
    // Pages handed to the browser stand-in (nothing opens headless).
    size_t urlsTraced = engine::UrlOpener::OpenedHistory().size();
    eng.AddSystem(engine::SystemPhase::Render, [&urlsTraced] {
        const auto& opened = engine::UrlOpener::OpenedHistory();
        for (; urlsTraced < opened.size(); ++urlsTraced) {
            TraceLine("browser: opens " + os::QuotedExcerpt(opened[urlsTraced], 200));
        }
    });
    ScreenTracer tracer;
    eng.AddSystem(engine::SystemPhase::Render, [&tracer] { tracer.Frame(); });

    // The device stand-in speaks the user's language: the POSIX locale's.
    const os::MessagesLocale locale = os::DeviceInfo::ReadSystemLanguageFromEnvironment();
    SetResidentLanguage(opt.language);
    {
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
    }
    bool fontsTraced = false;
    eng.AddSystem(engine::SystemPhase::Render, [&fontsTraced] {
        using QX::ZLMess::FontLoader;
        if (!fontsTraced && Boot::FontWaitState() != FontLoader::BootWaitState::Waiting) {
            fontsTraced = true;
            TraceLine(std::string("fonts: ") + FontLoader::ToString(Boot::FontWaitState()));
        }
    });
    const auto dialogListener = QX::ZLDialog::UIDialogManager::dialogCreatedEvent.Add(
        [](engine::SceneObject* d) { TraceLine("dialog opened " + Quoted(d->Name()) + ": " + DescribeDialog(*d)); });
    tools::GameDriver::SetOpenDialogsQuery(&OpenDialogNames);
    // The data widgets' sample scene: its commands and what it reports.
    const auto widgetListener = WidgetSampleB::traceEvent.Add(
        [](const std::string& line) { TraceLine("widgets: " + line); });
    tools::GameDriver::SetWidgetSampleBRunner([](const std::vector<std::string>& args) {
        return RunWidgetSampleBCommand(args, [](const std::string& line) { TraceLine("widgets: " + line); });
    });
    tools::GameDriver::SetDialogOpener([](const std::string& kind) {
        return OpenSampleDialog(kind, [](const std::string& line) { TraceLine(line); });
    });

    SetWidgetSampleAReporter([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetWidgetRunner(&RunWidgetSampleACommand);
    tools::GameDriver::SetGachaRunner(&RunGachaScriptCommand);
    SetGachaTrace([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetRunRunner(&RunRunScriptCommand);
    SetRunTrace([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetCourseRunner(&RunCourseScriptCommand);
    SetCourseTrace([](const std::string& line) { TraceLine(line); });
    MainState::Report = [](const std::string& line) { TraceLine(line); };
    Main::Report = [](const std::string& line) { TraceLine(line); };
    RoomUI::Report = [](const std::string& line) { TraceLine(line); };
    tools::GameDriver::SetHomeRunner(&RunHomeScriptCommand);
    SetHomeTrace([](const std::string& line) { TraceLine(line); });
    // The shops: the script's commands, each exchange's and claim's steps.
    tools::GameDriver::SetShopRunner(&RunShopScriptCommand);
    SetShopTrace([](const std::string& line) { TraceLine(line); });
    UIDialogCrystalShop::Report = [](const std::string& line) { TraceLine(line); };
    UIDialogShop::Report = [](const std::string& line) { TraceLine(line); };
    tools::GameDriver::SetTransferRunner(&RunTransferScriptCommand);
    SetTransferTrace([](const std::string& line) { TraceLine(line); });
    Title::Report = [](const std::string& line) { TraceLine(line); };
    TrellSceneChange::Report = [](const std::string& line) { TraceLine(line); };
    // The tutorial's chapters and steps as they start and end.
    TutorialManager::Report = [](const std::string& line) { TraceLine(line); };
    tools::GameDriver::SetRunScreenRunner(&RunRunScreenScriptCommand);
    SetRunScreenTrace([](const std::string& line) { TraceLine(line); });
    // The boot, the logos and the permissions step by step; the device
    // stand-in's prompts and reminders; quitting stops the frames.
    Boot::Report = [](const std::string& line) { TraceLine(line); };
    Logo::Report = [](const std::string& line) { TraceLine(line); };
    PermissionSequence::Report = [](const std::string& line) { TraceLine(line); };
    tools::GameDriver::SetDeviceRunner(&RunDeviceScriptCommand);
    SetDeviceTrace([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetQuitQuery([] { return Boot::HasQuit(); });

    RegisterGameScenes(eng);
    // --content-server: the check before "Main" and its download.
    ContentUpdateTrace contentUpdate;
    if (!opt.contentServer.empty()) {
        contentUpdate.Install(eng, opt.contentServer, [](const std::string& line) { TraceLine(line); });
        eng.AddSystem(engine::SystemPhase::Render, [&contentUpdate] { contentUpdate.TraceState(); });
    }
    eng.LoadSceneImmediate(QX::ZLScene::SceneNameList::BOOT);

    // --course: once the database is ready, change to the run and trace it.
    RunTrace runTrace;
    if (opt.course != 0) {
        runTrace.Install(eng, opt.course, opt.autoplay, [](const std::string& line) { TraceLine(line); });
    }

    int exitCode = 0;
    tools::GameDriver driver(eng);
    // The tutorial's verb touches the screen as a player's finger does.
    SetTutorialTrace([](const std::string& line) { TraceLine(line); });
    tools::GameDriver::SetTutorialRunner([&driver](const std::vector<std::string>& args, std::string& error) {
        const TutorialScriptHands hands{
            .step = [&driver](int frames) { driver.Step(frames); },
            .tap =
                [&driver](engine::Vector2 at) {
                    driver.TouchDown(0, at);
                    driver.Step(1);
                    driver.TouchUp(0);
                    driver.Step(1);
                },
        };
        return RunTutorialScriptCommand(args, hands, error);
    });
    // The run's panel verbs wait frames and swipe as a player's finger does.
    SetRunScriptHands({
        .step = [&driver](int frames) { driver.Step(frames); },
        .down = [&driver](engine::Vector2 at) { driver.TouchDown(0, at); },
        .move = [&driver](engine::Vector2 at) { driver.TouchMove(0, at); },
        .up = [&driver] { driver.TouchUp(0); },
    });
    if (opt.script.empty()) {
        // A start-up that cannot load its content stops the run instead of
        // waiting for ever.
        // A course runs until it ends (bounded by --frames when given); a
        // trace that cannot be written stops any run.
        const int frames = opt.course != 0 && !opt.framesGiven ? 100000 : opt.frames;
        for (int i = 0; i < frames && !contentFailed && !runTrace.Ended() && !contentUpdate.CannotGoOn() &&
             !Boot::HasQuit() && OutputWriteError() == 0;
             ++i) {
            driver.Step(1);
            contentUpdate.Answer(driver);
        }
        if (opt.course != 0) {
            runTrace.Report();
            if (!runTrace.Finished()) {
                std::fprintf(stderr, "vesk: course %d did not reach its end (the trace's last run line says where it "
                                     "stopped)\n",
                             opt.course);
                exitCode = 5;
            }
        }
    } else {
        const tools::ScriptRun run = tools::RunScript(script, driver,
                                                      [](const std::string& text) { TraceLine("script: " + text); });
        if (run.outcome != tools::ScriptOutcome::Done) {
            std::fprintf(stderr, "vesk: %s: %s\n", opt.script.c_str(), run.message.c_str());
            exitCode = 1;
        }
    }
    if (const int failed = QX::ZLSaveData::SaveDataUtility::FailedSaveCount(); failed > 0) {
        // A progress the player saw that is not on the disk.
        std::fprintf(stderr, "vesk: %d save file write%s failed (the last: %s)\n", failed, failed == 1 ? "" : "s",
                     Quoted(QX::ZLSaveData::SaveDataUtility::LastFailedSave()).c_str());
        if (exitCode == 0) {
            exitCode = 8;
        }
    }
    if (contentUpdate.CannotGoOn()) {
        std::fprintf(stderr, "vesk: the content update from %s failed\n", opt.contentServer.c_str());
        exitCode = 7;
    }
    if (contentFailed) {
        std::fprintf(stderr, "vesk: the master database could not load: %s\n", TrellDatabase::LoadError().c_str());
        exitCode = 3;
    }
    TraceLine("ran " + std::to_string(engine::Time::FrameCount()) + " frames; active scene " +
              Quoted(eng.ActiveScene() ? eng.ActiveScene()->Name() : std::string("(none)")));
    GameEvent::gameBootEvent.Remove(bootListener);
    QX::ZLDialog::UIDialogManager::dialogCreatedEvent.Remove(dialogListener);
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
    tools::GameDriver::SetHomeRunner({});
    SetHomeTrace({});
    SetShopTrace({});
    UIDialogCrystalShop::Report = nullptr;
    UIDialogShop::Report = nullptr;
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
    tools::GameDriver::SetTutorialRunner({});
    SetTutorialTrace({});
    WidgetSampleB::traceEvent.Remove(widgetListener);
    QX::ZLScene::SceneController::loadedSceneEvent.Remove(changeListener);
    return CheckedExit(exitCode, "the trace");
}
