// The first two scenes: the boot's resident-scene load, boot event, reminder
// schedule (at start and on every resume, never on a pause) and quit flag;
// the logo's mode machine with its timings and touch skips, the wait for the
// cloud start-up behind the connecting plate, and the retry after a failed
// start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include <chrono>
#include <thread>

#include "app/boot.h"
#include "app/logo.h"
#include "app/permission_sequence.h"
#include "cloud/cloud_service_utility.h"
#include "cloud/connection.h"
#include "core/game_event.h"
#include "device/local_notification_manager.h"
#include "device/permission_manager.h"
#include "platform/animation/animator.h"
#include "platform/device/notification_service.h"
#include "platform/device/permission_prompts.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace boot_logo_test {

using device::NotificationService;
using Mode = Logo::Mode;
using State = CloudServiceUtility::InitializeState;

// ---- the boot ---------------------------------------------------------------------------

class BootTest : public ::testing::Test {
protected:
    // The scenes are only registered here and each test loads them itself. A test can therefore
    // still change withNotifications or add tables after construction, because the scene builders
    // read the members when they run.
    BootTest()
    {
        // The notification record is static, and the tests compare exact totals (2 cancels, 5
        // posts), so anything left by an earlier test would shift them.
        NotificationService::ResetForTesting();
        eng.RegisterScene("GlobalReference", [this](engine::Scene&) {
            ++residentLoads;
            if (withNotifications) {
                engine::CreateObject("LocalNotificationManager")->AddComponent<LocalNotificationManager>();
            }
        });
        eng.RegisterScene("Boot", [](engine::Scene&) { engine::CreateObject("Boot")->AddComponent<Boot>(); });
        // The id is kept because the event is static and the listener captures this: it has to be
        // removed before the fixture goes.
        bootListener = GameEvent::gameBootEvent.Add([this] { ++boots; });
        Boot::QuitHandler = [this] { ++quits; };
    }
    // Undoes the static state the tests touch. The listener and the quit handler both capture
    // this, and a quit flag left at true would make the next test's Boot quit on an early frame.
    ~BootTest() override
    {
        GameEvent::gameBootEvent.Remove(bootListener);
        Boot::QuitHandler = nullptr;
        Boot::SetApplicationQuit(false);
        NotificationService::ResetForTesting();
    }

    // Still alive while the destructor's body runs, so the listener and the handler are detached
    // before the engine goes.
    engine::Engine eng;
    // Read while "GlobalReference" is being built, so a test must set it before it loads "Boot".
    bool withNotifications = true;
    int residentLoads = 0;
    int boots = 0;
    int quits = 0;
    engine::ListenerId bootListener = 0;
};

TEST_F(BootTest, TheBootLoadsTheResidentSceneOnceAnnouncesItselfAndSchedulesTheFiveReminders)
{
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    EXPECT_EQ(residentLoads, 1);
    EXPECT_EQ(boots, 1);
    // The delays in seconds are 1, 3, 5, 7 and 14 days (86400 * 3 = 259200, 86400 * 14 = 1209600).
    // The order matters, since the vectors are compared element by element.
    const std::vector<std::tuple<int64_t, std::string, std::string>> expected = {
        {86400, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE", "UI_OUTGAME_MESSAGE_LOCAL_PUSH_01"},
        {259200, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE", "UI_OUTGAME_MESSAGE_LOCAL_PUSH_02"},
        {432000, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE", "UI_OUTGAME_MESSAGE_LOCAL_PUSH_04"},
        {604800, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE", "UI_OUTGAME_MESSAGE_LOCAL_PUSH_06"},
        {1209600, "UI_OUTGAME_MESSAGE_LOCAL_PUSH_TITLE", "UI_OUTGAME_MESSAGE_LOCAL_PUSH_07"},
    };
    // Without message tables a label is sent as itself.
    std::vector<std::tuple<int64_t, std::string, std::string>> posted;
    for (const auto& n : NotificationService::Posted()) {
        // Compares the delay from posting and not the fire time itself, so the result does not
        // depend on the clock. Rounding turns the fractional seconds into the whole numbers of the
        // table.
        posted.emplace_back(std::llround((n.fireTime - n.postedAt).TotalSeconds()), n.title, n.text);
    }
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(NotificationService::CancelAllCount(), 2)
        << "the manager's start-up cancel, then the boot's before it schedules";
    EXPECT_EQ(quits, 0);
}

// The reminders channel's name and description are the texts of their
// labels in the current language, and follow a change of language.
TEST_F(BootTest, TheRemindersChannelIsNamedByItsLabelsAndFollowsTheLanguage)
{
    using QX::ZLMess::LanguageCode;
    using QX::ZLMess::MessDatabaseManager;
    // No resident manager in this test: the one channel counted below comes from the direct Create
    // call.
    withNotifications = false;
    // Rows are tab-separated, with the label first and the text last. Both tables carry the same
    // two labels, so only the language decides which text the channel gets.
    uitest::RegisterTable(eng, "Table_en",
                          "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_NAME\tF\tRun reminders\n"
                          "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_DESCRIPTION\tF\tCome back and run\n");
    uitest::RegisterTable(eng, "Table_ja",
                          "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_NAME\tF\tお知らせ\n"
                          "UI_OUTGAME_MESSAGE_LOCAL_PUSH_CHANNEL_DESCRIPTION\tF\t走りに戻る\n");
    eng.CreateScene("Resident");
    eng.Build([] {
        auto* mess = engine::CreateObject("MessDatabaseManager")->AddComponent<MessDatabaseManager>();
        mess->m_languageCode = LanguageCode::en_us;
        mess->m_languageDatas[0] = {LanguageCode::en_us, QX::ZLMess::FontType::other, "Table_en"};
        mess->m_languageDatas[1] = {LanguageCode::ja, QX::ZLMess::FontType::other, "Table_ja"};
    });
    // Runs after the message manager is built, so the labels already have an English table to
    // resolve from.
    LocalNotificationManager::Create(LocalNotificationManager::RemindersChannel());
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    ASSERT_EQ(NotificationService::Channels().size(), 1u);
    EXPECT_EQ(NotificationService::Channels()[0].id, "vesk_run_reminders");
    EXPECT_EQ(NotificationService::Channels()[0].name, "Run reminders");
    EXPECT_EQ(NotificationService::Channels()[0].description, "Come back and run");
    // No frame is stepped between the change and the checks, so the channel has to be renamed
    // within this call. The count staying at 1 shows that the channel is updated under its id and
    // no second one is added.
    MessDatabaseManager::ChangeLaunguage(LanguageCode::ja, false);
    ASSERT_EQ(NotificationService::Channels().size(), 1u);
    EXPECT_EQ(NotificationService::Channels()[0].name, "お知らせ");
    EXPECT_EQ(NotificationService::Channels()[0].description, "走りに戻る");
}

TEST_F(BootTest, AResidentSceneAlreadyLoadedIsNotLoadedAgain)
{
    // Brings the count to 1 before the boot starts; a boot that loaded the scene regardless would
    // make it 2. The boot event must still come once although there was nothing to load.
    eng.LoadSceneImmediate("GlobalReference");
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    EXPECT_EQ(residentLoads, 1);
    EXPECT_EQ(boots, 1);
}

TEST_F(BootTest, AResumeSchedulesTheRemindersAgainAndAPauseChangesNothing)
{
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    ASSERT_EQ(NotificationService::CancelAllCount(), 2);
    // Both events are invoked directly and checked without a frame in between, so the rescheduling
    // has to happen inside Invoke. Cancels go 2, 2 after the pause, 3 after the resume; the posts
    // stay at 5 where adding without cancelling would give 10.
    GameEvent::applicationPauseEvent.Invoke();
    EXPECT_EQ(NotificationService::CancelAllCount(), 2);
    GameEvent::applicationResumeEvent.Invoke();
    EXPECT_EQ(NotificationService::CancelAllCount(), 3);
    EXPECT_EQ(NotificationService::Posted().size(), 5u) << "cancelled and scheduled again, not added";
}

TEST_F(BootTest, WithoutANotificationManagerNothingIsScheduled)
{
    withNotifications = false;
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    // The missing manager must not hold up the boot event. The zero below covers both cancels, the
    // manager's own and the one Boot makes before scheduling.
    EXPECT_EQ(boots, 1);
    EXPECT_EQ(NotificationService::CancelAllCount(), 0);
    EXPECT_TRUE(NotificationService::Posted().empty());
}

TEST_F(BootTest, TheQuitFlagQuitsTheAppOnTheNextBootFrame)
{
    eng.LoadSceneImmediate("Boot");
    eng.StepFrames(10);
    ASSERT_EQ(quits, 0);
    Boot::SetApplicationQuit(true);
    eng.Step();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Boot::HasQuit());
    // The flag is still true during these five frames, so Boot has to remember that it has quit;
    // otherwise the handler would be counted again on each of them.
    eng.StepFrames(5);
    EXPECT_EQ(quits, 1) << "once";
}

// ---- the logo ---------------------------------------------------------------------------

class LogoTest : public uitest::UiTest {
protected:
    // The save folder and the clean cloud come first, because the tests may start a cloud service
    // or a permission sequence as soon as their body runs. "TestLogo" is a bare 100 by 100 root,
    // enough for a record to name as its template.
    void SetUp() override
    {
        folder.emplace("vesk-logo");
        vesktest::ResetCloud();
        device::PermissionPrompts::ResetForTesting();
        eng.RegisterTemplate("TestLogo", [](engine::SceneObject& root) { QX::ZLUI::parts::Root(root, {100, 100}); });
    }
    // The folder is removed last, once the prompts and the connection have been reset.
    void TearDown() override
    {
        device::PermissionPrompts::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
    }

    // Builds a canvas with the logo's parent and the fade plate, then a Logo wired to them, and
    // leaves it running. Each call builds a new set and points `logo` at the new one; an earlier
    // Logo stays in the scene unless the test destroys it.
    Logo* Make(std::vector<Logo::Info> infos, bool withSequence = false)
    {
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        QX::ZLUI::parts::Root(*canvas, {1920, 1080});
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* top = QX::ZLUI::parts::Child(*canvas, "Top", {0, 0}, {1920, 1080});
        engine::SceneObject* plate = QX::ZLUI::parts::Child(*canvas, "Plate", {0, 0}, {1920, 1080});
        plate->AddComponent<engine::ui::Image>();
        plate->AddComponent<engine::ui::CanvasGroup>();
        engine::SceneObject* o = engine::CreateObject("Logo");
        // Kept inactive while the fields are filled in, so that the component starts with its
        // plate, parent and list in place and not with empty ones.
        o->SetActive(false);
        logo = o->AddComponent<Logo>();
        logo->m_FadePlateObject = plate;
        logo->m_LogoTop = top;
        logo->m_InfoList = std::move(infos);
        if (withSequence) {
            engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
            // Sits on the Logo's own inactive object, so it becomes active together with the Logo.
            logo->m_PermissionSequence = o->AddComponent<PermissionSequence>();
        }
        o->SetActive(true);
        return logo;
    }
    // Leaves the skip fields at their defaults; a test about touches sets them on the returned
    // record.
    static Logo::Info Record(float fadeIn, float show, float fadeOut)
    {
        return {.m_Template = "TestLogo", .m_FadeInSec = fadeIn, .m_ShowSec = show, .m_FadeOutSec = fadeOut};
    }
    // Seconds until the logos are done (the cloud wait begins).
    float SecondsToChangeScene(int touchAtFrame = -1)
    {
        // Counts driver steps until the mode changes and converts them at 60 a second: 120 steps
        // give 2.0. The cap of 1200 makes a stuck logo return 20 seconds, which fails the caller's
        // comparison and does not hang the run.
        int frames = 0;
        while (logo->GetMode() != Mode::ChangeScene && frames < 1200) {
            // The touch goes down before one step and up after it, so it is held for a single
            // frame. The default of -1 never matches, because the count starts at 0.
            if (frames == touchAtFrame) {
                driver.TouchDown(0, {500, 500});
            }
            driver.Step(1);
            if (frames == touchAtFrame) {
                driver.TouchUp(0);
            }
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }
    // Steps until the cloud start-up left NotInitialize (a worker thread).
    void AwaitStartUp()
    {
        // The start-up finishes on another thread, so frames alone could run out before it is
        // done; the 1 ms sleep gives it real time, about two seconds or more over 2000 rounds. The
        // loop ends on success and on error alike, and also when the rounds run out, so the caller
        // checks the state.
        for (int i = 0; i < 2000 && CloudServiceUtility::GetInitializeState() == State::NotInitialize; ++i) {
            eng.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Optional so that the folder is made in SetUp and removed at a chosen point in TearDown.
    std::optional<vesktest::SaveFolder> folder;
    // Owned by its scene object. After a test destroys that object the pointer is stale until the
    // next Make.
    Logo* logo = nullptr;
};

TEST_F(LogoTest, EachLogoFadesInShowsAndFadesOutForItsDurations)
{
    struct Case {
        const char* what;
        float fadeIn, show, fadeOut;
        float seconds;
    };
    // The expected time is the sum of the phases: 0.5 + 1 + 0.5 = 2. With zero durations each
    // phase still takes a frame, and 3 frames at 60 a second are 0.05. The tolerance of 0.1 allows
    // six frames for the changes between phases.
    for (const Case& c :
         {Case{"half, one, half", 0.5f, 1.0f, 0.5f, 2.0f}, Case{"a long show", 0.25f, 2.0f, 0.25f, 2.5f},
          Case{"all zero: one frame a phase", 0.0f, 0.0f, 0.0f, 0.05f}}) {
        Make({Record(c.fadeIn, c.show, c.fadeOut)});
        EXPECT_NEAR(SecondsToChangeScene(), c.seconds, 0.1f) << c.what;
        // Removes this case's Logo, and the step lets that take effect, before the next Make
        // builds another.
        engine::Destroy(&logo->GetSceneObject());
        eng.Step();
    }
}

TEST_F(LogoTest, AShowOfZeroSecondsEndsAfterOneFrameAndTheNegativeDurationsCountAsZero)
{
    Make({Record(0.5f, -3.0f, 0.5f)});
    driver.StepUntil([this] { return logo->GetMode() == Mode::Show; }, 120);
    // Counting starts when the mode is already Show, so this is the number of steps taken while
    // the logo was showing.
    int showFrames = 0;
    while (logo->GetMode() == Mode::Show && showFrames < 100) {
        driver.Step(1);
        ++showFrames;
    }
    // One frame computes the show, the next tests it and moves on.
    EXPECT_EQ(showFrames, 2);
    // The earlier Logo is not destroyed. The lambdas read `logo` through this, so from here on
    // they watch the new one.
    Make({Record(0.5f, 0.1f, 0.5f)});
    driver.StepUntil([this] { return logo->GetMode() == Mode::Show; }, 120);
    int tenthFrames = 0;
    while (logo->GetMode() == Mode::Show && tenthFrames < 100) {
        driver.Step(1);
        ++tenthFrames;
    }
    EXPECT_EQ(tenthFrames, 7) << "a tenth of a second: six frames and the one that tests";
}

TEST_F(LogoTest, LogosFollowOneAnotherAndTheLastStaysUnderThePlate)
{
    Make({Record(0.1f, 0.1f, 0.1f), Record(0.1f, 0.1f, 0.1f)});
    driver.Step(1);
    // A handle and not a pointer, because it turns false once the object is destroyed and can
    // therefore be tested afterwards.
    engine::Handle<engine::SceneObject> first(logo->LogoObject());
    ASSERT_TRUE(first);
    // The index runs one past the record in play, so 2 means that the second logo has been taken
    // up.
    driver.StepUntil([this] { return logo->InfoIndex() == 2; }, 120);
    driver.Step(1);
    EXPECT_FALSE(first) << "the first logo is gone once the second is up";
    SecondsToChangeScene();
    EXPECT_NE(logo->LogoObject(), nullptr);
    // The bound is below 1 to leave room for a fade that ends a little short of full cover.
    EXPECT_GT(logo->PlateAlpha(), 0.8f) << "covered";
}

TEST_F(LogoTest, ATouchSkipsAPhaseOnlyAsTheRecordAllows)
{
    struct Case {
        const char* what;
        bool skipOnFading;
        bool skipOnShowing;
        float touchAt; // seconds from the start
        float seconds; // until the logos are done
    };
    // Fade-in 1 s, show 2 s, fade-out 1 s; the show skip waits for half the show.
    const Case cases[] = {
        {"a fade without skip", false, true, 0.5f, 4.0f},        {"a fade with skip", true, false, 0.5f, 3.5f},
        {"the show before half of it", false, true, 1.5f, 4.0f}, {"the show after half of it", false, true, 2.5f, 3.5f},
        {"the show without skip", true, false, 2.5f, 4.0f},
    };
    // Without a skip a run takes 1 + 2 + 1 = 4 seconds. A touch at 0.5 cuts the other half of the
    // fade-in, giving 3.5. A touch at 1.5 is 0.5 into the show, before its middle, and is ignored;
    // one at 2.5 is 1.5 into it and cuts the last 0.5, giving 3.5.
    for (const Case& c : cases) {
        Logo::Info r = Record(1.0f, 2.0f, 1.0f);
        r.m_IsSkipOnFading = c.skipOnFading;
        r.m_IsSkipOnShowing = c.skipOnShowing;
        r.m_SkipIgnoreSecOnShowing = 0.5f;
        Make({r});
        // The touch time becomes a frame number: 0.5 is frame 30, 2.5 is frame 150.
        const float seconds = SecondsToChangeScene(static_cast<int>(c.touchAt * 60.0f));
        EXPECT_NEAR(seconds, c.seconds, 0.15f) << c.what; // a few frames of hand-over between phases
        engine::Destroy(&logo->GetSceneObject());
        eng.Step();
    }
}

TEST_F(LogoTest, AnEmptyListGoesStraightToTheCloudWaitAndNeverStartsThePermissions)
{
    device::PermissionPrompts::SetAvailable(true);
    // Makes sure that permissions are really due, so the empty prompt history below is the result
    // of the empty list and not of having nothing to ask.
    ASSERT_TRUE(PermissionSequence::NeedsPermissions());
    Make({}, true);
    eng.Step();
    EXPECT_EQ(logo->GetMode(), Mode::ChangeScene);
    eng.StepFrames(30);
    EXPECT_TRUE(device::PermissionPrompts::History().empty());
    EXPECT_NE(logo->GetMode(), Mode::Permission);
}

TEST_F(LogoTest, AfterTheLogosADuePermissionSequenceRunsFirst)
{
    device::PermissionPrompts::SetAvailable(true);
    Make({Record(0.1f, 0.1f, 0.1f)}, true);
    ASSERT_TRUE(driver.StepUntil([this] { return logo->GetMode() == Mode::Permission; }, 120));
    // Ten seconds with no prompt answered: the mode has no time limit of its own.
    eng.StepFrames(600);
    EXPECT_EQ(logo->GetMode(), Mode::Permission) << "until the sequence is done";
}

TEST_F(LogoTest, ThePendingCloudStartUpKeepsTheConnectingPlateUpWithoutLimit)
{
    Make({Record(0.1f, 0.1f, 0.1f)});
    SecondsToChangeScene();
    // No cloud service exists yet, so its state stays at NotInitialize; 20 seconds of frames show
    // that the wait does not give up.
    eng.StepFrames(1200);
    EXPECT_EQ(logo->GetMode(), Mode::ChangeScene);
    EXPECT_TRUE(logo->IsPlateShown());
    EXPECT_TRUE(Connection::IsConnecting()) << "the plate counts as busy";
    // The start-up succeeds: the plate goes and the logo is done.
    engine::CreateObject("CloudServiceUtility")->AddComponent<CloudServiceUtility>();
    AwaitStartUp();
    // The state changed during the wait; these frames let the Logo notice it and take the plate
    // down.
    eng.StepFrames(2);
    EXPECT_EQ(logo->GetMode(), Mode::End);
    EXPECT_FALSE(logo->IsPlateShown());
    EXPECT_FALSE(Connection::IsConnecting());
}

TEST_F(LogoTest, AFailedCloudStartUpShowsTheErrorAndClosingItTriesAgain)
{
    // The error dialog is a real one here, so the UI catalogue has to be loaded before the
    // templates are registered, and the templates before the resident UI is built.
    engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
    engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
    QX::ZLUI::RegisterUiTemplates(eng);
    QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
    eng.StepFrames(3);
    // Set before the service is created, since its start-up is what reports the missing
    // dependency.
    vesktest::CloudStore().SetDependencyStatus("missing: document database");
    engine::CreateObject("CloudServiceUtility")->AddComponent<CloudServiceUtility>();
    AwaitStartUp();
    // The failure is in place before the Logo exists, so the Logo meets it as soon as its empty
    // list is done.
    ASSERT_EQ(CloudServiceUtility::GetInitializeState(), State::Error);
    Make({});
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    ASSERT_TRUE(driver.StepUntil([manager] { return manager->FrontDialog() != nullptr; }, 120));
    EXPECT_EQ(logo->GetMode(), Mode::End);
    // The store is back; the player closes the dialog.
    vesktest::CloudStore().SetDependencyStatus(backend::kDependenciesAvailable);
    auto* front = manager->FrontDialog();
    auto* dialog = front->GetComponent<QX::ZLDialog::UIDialogBase>();
    // A tap only counts once the opening animation has reached Idle and the dialog is in its
    // Select mode.
    ASSERT_TRUE(driver.StepUntil(
        [dialog] {
            return dialog->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select &&
                dialog->GetComponent<engine::Animator>()->IsInState(0, "Idle");
        },
        300));
    ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + front->Name() + "/ButtonOK"));
    // The raw pointer must not be used after the close; the handle reports when the object is
    // gone.
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(front)] { return !h; }, 600));
    // This waits only while the state is NotInitialize, so it relies on the closed dialog having
    // taken the state out of Error.
    AwaitStartUp();
    eng.StepFrames(2);
    EXPECT_EQ(CloudServiceUtility::GetInitializeState(), State::Success);
    EXPECT_EQ(logo->GetMode(), Mode::End);
}

} // namespace boot_logo_test
