// The sample drivers: the touch-button sample counts one button's events
// through its subscriptions (and stops at its end); the safe-area sample
// reads out a portrait screen; the loading test walks check, size and
// download, stops where a step fails and ignores OK while the loader is
// busy; the notification test sends, cancels by handle and cancels all,
// and its buttons post at their delays; the push test switches the cloud
// services on whatever the permission's answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "content/bundles/asset_loader.h"
#include "core/ui_touch_point.h"
#include "debug/debug_sample_drivers.h"
#include "platform/device/notification_service.h"
#include "platform/device/permission_prompts.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"

namespace {

using ::testing::HasSubstr;

// Runs the sample components without their real surroundings: button events are invoked by hand,
// the screen gets fixed sizes, the loader is a set of lambdas, and the notification and permission
// services are put into a known state. A test builds its sample, lets frames pass where the sample
// works from its start, and then reads the sample's text or the service's records. Much of this
// state is static and outlives an engine, so the tests that change it set it back.
TEST(TouchButtonSampleTest, TheFirstButtonsEventsAreCountedThroughItsSubscriptionsUntilTheEnd)
{
    engine::Engine eng;
    eng.CreateScene("Sample");
    auto* button = eng.CreateObject("Button1")->AddComponent<QX::ZLUI::TouchButton>();
    engine::SceneObject* holder = eng.CreateObject("TouchButtonSample");
    auto* sample = holder->AddComponent<TouchButtonSample>();
    sample->m_Button1 = button;
    eng.StepFrames(1);
    button->onDown.Invoke(&button->GetSceneObject(), nullptr);
    button->onUp.Invoke(&button->GetSceneObject(), nullptr);
    button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
    button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
    button->onLong.Invoke(&button->GetSceneObject(), nullptr);
    EXPECT_EQ(sample->m_Info1.Text(), "Clicked:2\nDown:1\nUp:1\nEnter:0\nExit:0\nLong:1");
    EXPECT_EQ(sample->Text().rfind("Button1 Info\nClicked:2\nDown:1\n", 0), 0u) << sample->Text();
    EXPECT_THAT(sample->Text(), HasSubstr("\nButton2 Info\nClicked:0\n"));
    EXPECT_THAT(sample->Text(), HasSubstr("UITouchButton:Clilcked:0\nUIButtonMenu:Clilcked:0\n"));
    engine::Destroy(holder);
    eng.StepFrames(1);
    button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
}

TEST(TouchButtonSampleTest, TheTouchPointButtonMakesTheMarkersManagerOnceAndSwitchesThem)
{
    engine::Engine eng;
    eng.CreateScene("Sample");
    auto* sample = eng.CreateObject("TouchButtonSample")->AddComponent<TouchButtonSample>();
    eng.StepFrames(1);
    // With no manager beforehand, the one found after the toggle must have been made by it.
    ASSERT_EQ(QX::ZLUI::UITouchPointManager::Instance(), nullptr);
    sample->ToggleTouchPoints();
    QX::ZLUI::UITouchPointManager* points = QX::ZLUI::UITouchPointManager::Instance();
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->IsVisible());
    eng.StepFrames(2);
    EXPECT_TRUE(points->IsVisible()) << "its start keeps them shown";
    sample->ToggleTouchPoints();
    EXPECT_FALSE(points->IsVisible());
    sample->ToggleTouchPoints();
    // The third toggle has to find the first manager again; a second one would show as a different
    // pointer.
    EXPECT_EQ(QX::ZLUI::UITouchPointManager::Instance(), points) << "one manager";
    EXPECT_TRUE(points->IsVisible());
}

TEST(UISafeAnchorSampleTest, APortraitScreenSizesTheBackgroundAndReadsOutTheSafeArea)
{
    engine::Engine eng;
    eng.CreateScene("Sample");
    engine::Screen::SetResolution(1080, 2340);
    // Position then size: the area starts at y 80 and is 2200 high, so of the 2340 pixels 80 are
    // cut at one end and 60 at the other.
    engine::Screen::SetSafeArea({0, 80, 1080, 2200});
    engine::SceneObject* o = eng.CreateObject("UISafeAnchorSample");
    // Kept inactive while its references are filled in, so that the sample does not start with
    // empty ones; it is activated once all five are set.
    o->SetActive(false);
    auto* sample = o->AddComponent<UISafeAnchorSample>();
    const auto text = [&eng](const char* name) {
        return engine::Handle<engine::ui::RichTextLabel>(
            eng.CreateObject(name)->AddComponent<engine::ui::RichTextLabel>());
    };
    sample->m_Background = &engine::ui::RectTransform::Of(*eng.CreateObject("Background"));
    sample->m_SafeMarker = &engine::ui::RectTransform::Of(*eng.CreateObject("Marker"));
    sample->m_ScreenSizeText = text("Screen");
    sample->m_SafeAreaText = text("Safe");
    sample->m_SafeRectText = text("Rect");
    o->SetActive(true);
    eng.StepFrames(1);
    EXPECT_EQ(sample->m_Background->SizeDelta().x, 1080.0f);
    // The background's height is expected to be 1920, not the screen's 2340, while the marker
    // follows the safe area's height.
    EXPECT_EQ(sample->m_Background->SizeDelta().y, 1920.0f);
    EXPECT_EQ(sample->m_SafeMarker->SizeDelta().y, 2200.0f);
    EXPECT_EQ(sample->m_ScreenSizeText->Text(), "ScreenSize:1080 x 2340");
    EXPECT_EQ(sample->m_SafeAreaText->Text(), "SafeArea:1080 x 2200");
    EXPECT_EQ(sample->m_SafeRectText->Text(), "Screen.safeArea\nx=0\ny=80\nwidth=1080\nheight=2200");
    // The screen's values are static and would carry over into later tests. The checks above are
    // not fatal, so this line is reached even when one of them fails.
    engine::Screen::Reset();
}

class LoadingTestScriptTest : public ::testing::Test {
protected:
    engine::Engine eng;
    QX::Test::LoadingTestScript* box = nullptr;
    // Names the loader operations in the order they were started; `busy` and `percent` are read by
    // the lambdas at the moment of the call, so a test can change them midway.
    std::vector<std::string> calls;
    bool busy = false;
    float percent = 0.0f;

    void SetUp() override
    {
        // The loader's events are static, so handlers from an earlier test could still be
        // subscribed and would be called for components that no longer exist.
        AssetLoader::updateCatalogsFinished.clear();
        AssetLoader::queryDownloadSizeFinished.clear();
        AssetLoader::downloadDependenciesFinished.clear();
        eng.CreateScene("Loading");
        box = eng.CreateObject("LoadingTestScript")->AddComponent<QX::Test::LoadingTestScript>();
        // Filled by position: busy, update, size, download, progress. The three middle ones have
        // the same form, so a swapped pair would still compile and show only in `calls`.
        box->m_Loader = {[this] { return busy; }, [this] { calls.push_back("update"); },
                         [this] { calls.push_back("size"); }, [this] { calls.push_back("download"); },
                         [this] { return percent; }};
    }
    void TearDown() override
    {
        // The engine and its components are still alive here, as the fixture's members are
        // destroyed only after TearDown.
        AssetLoader::updateCatalogsFinished.clear();
        AssetLoader::queryDownloadSizeFinished.clear();
        AssetLoader::downloadDependenciesFinished.clear();
    }
    // The loader's end of an operation: its handlers run once and are gone.
    template <class Event, class... Args>
    static void Finish(Event& event, Args... args)
    {
        Event handlers;
        // The list is moved out before it is walked, so a handler may subscribe to the same event
        // again without disturbing the loop, and the new handler waits for the next Finish.
        handlers.swap(event);
        for (auto& h : handlers) {
            h(args...);
        }
    }
};

TEST_F(LoadingTestScriptTest, CheckSizeAndDownloadEndInUpdateCompletedWithTheBarFilling)
{
    EXPECT_EQ(box->Text(), "Check for updates?");
    ASSERT_TRUE(box->ShowsOK());
    box->OnClickOK();
    EXPECT_EQ(box->Text(), "Checking...");
    EXPECT_FALSE(box->ShowsOK());
    // No further OK is needed between these two: the end of the update makes the box ask for the
    // size, and the answer brings the second question. The next OK then starts the download.
    Finish(AssetLoader::updateCatalogsFinished, true, 1);
    Finish(AssetLoader::queryDownloadSizeFinished, true, int64_t{123456});
    EXPECT_EQ(box->Text(), "123456 bytes available. Download update?");
    ASSERT_TRUE(box->ShowsOK());
    box->OnClickOK();
    percent = 0.5f;
    // At a progress of 0.5 the bar is 150 wide; the width follows `percent` without a frame in
    // between.
    EXPECT_FLOAT_EQ(box->BarGreenWidth(), 150.0f);
    Finish(AssetLoader::downloadDependenciesFinished, true);
    EXPECT_EQ(box->Text(), "Update completed!");
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "size", "download"}));
}

TEST_F(LoadingTestScriptTest, NothingToDownloadIsCompletedAtOnceAndAFailedStepKeepsItsText)
{
    box->OnClickOK();
    Finish(AssetLoader::updateCatalogsFinished, true, 0);
    // Zero bytes skip the question and the second OK, and go straight to the completed text.
    Finish(AssetLoader::queryDownloadSizeFinished, true, int64_t{0});
    EXPECT_EQ(box->Text(), "Update completed!");

    auto* failing = eng.CreateObject("Failing")->AddComponent<QX::Test::LoadingTestScript>();
    // Both boxes use the same loader, but the first box's handlers were used up by the calls to
    // Finish, so the failed update below reaches only this one.
    failing->m_Loader = box->m_Loader;
    failing->OnClickOK();
    Finish(AssetLoader::updateCatalogsFinished, false, 0);
    EXPECT_EQ(failing->Text(), "Checking...");
    EXPECT_TRUE(AssetLoader::queryDownloadSizeFinished.empty()) << "no size is asked after a failed update";
}

TEST_F(LoadingTestScriptTest, OkWhileTheLoaderIsBusyStartsNothing)
{
    busy = true;
    box->OnClickOK();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(box->Text(), "Check for updates?");
}

class LocalNotificationTestTest : public ::testing::Test {
protected:
    // A fixed time makes the fire times exact. The clock lambda reads this member on each call.
    os::DateTime now{2026, 3, 1, 12, 0, 0, os::DateTimeKind::Utc};
    engine::Engine eng;
    void SetUp() override
    {
        device::NotificationService::ResetForTesting();
        // With no offset local time equals UTC, so the zone of the machine running the test has no
        // influence.
        os::SetLocalUtcOffsetForTesting(0);
        os::SetDeviceClock([this] { return now; });
        eng.CreateScene("Resident");
        eng.CreateObject("LocalNotificationManager")->AddComponent<LocalNotificationManager>();
        // A frame for the manager alone, so it has started before a test adds the component that
        // sends through it.
        eng.StepFrames(1);
    }
    void TearDown() override
    {
        // The clock lambda captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
        device::NotificationService::ResetForTesting();
    }
};

TEST_F(LocalNotificationTestTest, TheStartSendsCancelsOneByItsHandleThenAllAndTheButtonsPostAtTheirDelays)
{
    // Compared as a difference, so a cancel-all made earlier, such as during the manager's start,
    // does not count.
    const int cancelAllBefore = device::NotificationService::CancelAllCount();
    auto* test = eng.CreateObject("LocalNotificationTest")->AddComponent<LocalNotificationTest>();
    eng.StepFrames(1);
    EXPECT_EQ(device::NotificationService::CancelledIds().size(), 1u) << "Test02 cancelled by its handle";
    EXPECT_EQ(device::NotificationService::CancelAllCount(), cancelAllBefore + 1);
    EXPECT_TRUE(device::NotificationService::Posted().empty());

    test->Send30();
    test->Send60();
    test->Send600();
    // The list was empty after the start, so the indices 0 to 2 are the three buttons in the order
    // pressed. From 12:00:00 they fire at 12:00:30, 12:01:00 and 12:10:00.
    const auto posted = device::NotificationService::Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].title, "Test 30 Sec");
    EXPECT_EQ(posted[0].text, "30秒後の通知テスト");
    EXPECT_EQ(posted[0].fireTime, now.AddSeconds(30));
    EXPECT_EQ(posted[1].title, "Test 60 Sec");
    EXPECT_EQ(posted[1].fireTime, now.AddSeconds(60));
    EXPECT_EQ(posted[2].fireTime, now.AddSeconds(600));
}

// The parameter is the user's answer: true grants the permission, false denies it.
class PushTestTest : public ::testing::TestWithParam<bool> {};

TEST_P(PushTestTest, TheCloudServicesAreSwitchedOnOnceThePermissionIsAnsweredWhateverTheAnswer)
{
    using device::PermissionPrompts;
    // Reset at the start as well as at the end, because a failed ASSERT leaves the test before its
    // last line.
    PermissionPrompts::ResetForTesting();
    PermissionPrompts::SetAvailable(true);
    // Android asks for the notification permission at run time from API level 33 on, so this is
    // the lowest level at which a prompt is to be expected.
    PermissionPrompts::SetSdkInt(33);
    engine::Engine eng;
    eng.CreateScene("Push");
    engine::SceneObject* cloud = eng.CreateObject("CloudServiceUtility");
    // Off from the beginning, so finding it active at the end means that it was switched on during
    // the test.
    cloud->SetActive(false);
    auto* permission = eng.CreateObject("QV_Permission")->AddComponent<QV_Permission>();
    auto* push = eng.CreateObject("QV_PushTest")->AddComponent<QV_PushTest>();
    push->m_Permission = permission;
    push->m_CloudServiceUtility = cloud;
    eng.StepFrames(2);
    ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::POST_NOTIFICATIONS);
    EXPECT_FALSE(cloud->ActiveSelf()) << "not before the answer";
    PermissionPrompts::Answer(GetParam() ? device::PromptAnswer::Grant : device::PromptAnswer::Deny);
    eng.StepFrames(3);
    EXPECT_TRUE(cloud->ActiveSelf());
    PermissionPrompts::ResetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Answers, PushTestTest, ::testing::Bool());

} // namespace
