// Runtime permissions through the manager: one request waits at a time, a
// superseded one is answered false, a finished one can be made again, and
// the notification step machine runs again after it finished.
#include "device/permission_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device/permission_prompts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using device::PermissionPrompts;
using device::PromptAnswer;

class PermissionTest : public ::testing::Test {
protected:
    PermissionTest()
    {
        PermissionPrompts::ResetForTesting();
        PermissionPrompts::SetAvailable(true);
        PermissionPrompts::SetSdkInt(33);
        eng.CreateScene("Resident");
    }
    ~PermissionTest() override { PermissionPrompts::ResetForTesting(); }

    PermissionManager* MakeManager()
    {
        auto* m = engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
        // One frame passes before the component is handed out, so that the static calls meet a
        // manager that has already been through a frame.
        eng.StepFrames(1);
        return m;
    }
    // A request whose answers go into `answers`.
    static void Ask(AndroidPermission p, std::vector<bool>& answers)
    {
        // The callback keeps a reference, so the vector must live until the request is answered.
        // Answers are appended, not overwritten, so the vector's size shows a request answered
        // twice.
        PermissionManager::RequestPermission(p, [&answers](bool granted) { answers.push_back(granted); });
    }

    engine::Engine eng;
};

TEST_F(PermissionTest, AGrantedPromptAnswersTrueOnceAndALateSecondMessageIsDropped)
{
    PermissionManager* manager = MakeManager();
    std::vector<bool> answers;
    Ask(AndroidPermission::CAMERA, answers);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(manager->IsRequestWaiting());
    // Answering the prompt runs the callback before it returns; no frame is stepped between this
    // line and the check of the answers.
    ASSERT_TRUE(PermissionPrompts::Answer(PromptAnswer::Grant));
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Sent by hand, as a second message for a request that has already finished. Nothing is
    // waiting by then, so the count stays at 1.
    manager->RequestCallbackInternal(PermissionManager::PERMISSION_GRANTED);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(PermissionManager::CheckPermission(AndroidPermission::CAMERA));
}

TEST_F(PermissionTest, OnlyTheExactGrantedTextGrants)
{
    PermissionManager* manager = MakeManager();
    for (const char* message : {"PERMISSION_DENIED", "permission_granted", "", "PERMISSION_GRANTED "}) {
        std::vector<bool> answers;
        Ask(AndroidPermission::RECORD_AUDIO, answers);
        manager->RequestCallbackInternal(message);
        EXPECT_EQ(answers, std::vector<bool>{false}) << '"' << message << '"';
    }
}

// The device's prompt: a request made while a prompt is open is refused at
// once (nothing granted); the open prompt keeps its request and answers it.
TEST_F(PermissionTest, ARequestWhileThePromptIsOpenIsRefusedAndTheOpenOneAnswered)
{
    struct Case {
        const char* what;
        device::Permission second;
    };
    for (const Case c : {Case{"another permission", device::Permission::ACCESS_FINE_LOCATION},
                         Case{"the same permission", device::Permission::CAMERA}}) {
        PermissionPrompts::ResetForTesting();
        PermissionPrompts::SetAvailable(true);
        std::vector<bool> first;
        std::vector<bool> second;
        PermissionPrompts::Request(device::Permission::CAMERA, [&first](bool g) { first.push_back(g); });
        PermissionPrompts::Request(c.second, [&second](bool g) { second.push_back(g); });
        EXPECT_EQ(second, std::vector<bool>{false}) << c.what << ": refused at once";
        EXPECT_FALSE(PermissionPrompts::IsGranted(device::Permission::ACCESS_FINE_LOCATION)) << c.what;
        ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::CAMERA) << c.what << ": the first prompt stays";
        ASSERT_TRUE(PermissionPrompts::Answer(PromptAnswer::Grant));
        EXPECT_EQ(first, std::vector<bool>{true}) << c.what;
        // The grant goes to the request that opened the prompt. Even in the second case, where
        // both asked for the camera, the refused one gets no second answer.
        EXPECT_EQ(second.size(), 1u) << c.what;
        EXPECT_TRUE(PermissionPrompts::IsGranted(device::Permission::CAMERA)) << c.what;
        EXPECT_FALSE(PermissionPrompts::IsGranted(device::Permission::ACCESS_FINE_LOCATION)) << c.what;
    }
}

// Through the manager: the waiting request is answered false when a second
// replaces it, and the second, refused by the open prompt, false too; each
// once, and the prompt's later answer reaches nobody twice.
TEST_F(PermissionTest, ASupersededRequestIsAnsweredFalseAndEveryRequestOnce)
{
    MakeManager();
    std::vector<bool> first;
    std::vector<bool> second;
    Ask(AndroidPermission::CAMERA, first);
    // The manager drops the waiting camera request, which answers it false, and passes on the
    // location request. The camera prompt is still open, so that one is refused on the spot. Both
    // vectors hold one false before anyone touches the prompt.
    Ask(AndroidPermission::ACCESS_FINE_LOCATION, second);
    EXPECT_EQ(first, std::vector<bool>{false}) << "answered when superseded";
    EXPECT_EQ(second, std::vector<bool>{false}) << "refused while the prompt is open";
    ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::CAMERA);
    // The camera prompt is granted with no request left waiting in the manager, so its answer adds
    // nothing to either vector.
    PermissionPrompts::Answer(PromptAnswer::Grant);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_FALSE(PermissionManager::CheckPermission(AndroidPermission::ACCESS_FINE_LOCATION));
}

TEST_F(PermissionTest, ARequestCanBeMadeAgainAfterItFinished)
{
    MakeManager();
    std::vector<bool> answers;
    Ask(AndroidPermission::CAMERA, answers);
    PermissionPrompts::Answer(PromptAnswer::Deny);
    EXPECT_TRUE(PermissionManager::ShouldShowRationale(AndroidPermission::CAMERA));
    Ask(AndroidPermission::CAMERA, answers);
    ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::CAMERA) << "the prompt shows again";
    PermissionPrompts::Answer(PromptAnswer::Grant);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(PermissionTest, WithoutAManagerChecksAreFalseAndARequestIsAnsweredFalseAtOnce)
{
    PermissionPrompts::SetGranted(device::Permission::CAMERA, true);
    EXPECT_FALSE(PermissionManager::CheckPermission(AndroidPermission::CAMERA));
    std::vector<bool> answers;
    Ask(AndroidPermission::CAMERA, answers);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(PermissionPrompts::Pending().has_value());
    PermissionManager::OpenSettings();
    EXPECT_EQ(PermissionPrompts::SettingsOpened(), 0);
}

TEST_F(PermissionTest, EveryPermissionIsSentByItsPlatformText)
{
    const std::pair<AndroidPermission, const char*> cases[] = {
        {AndroidPermission::READ_CALENDAR, "android.permission.READ_CALENDAR"},
        {AndroidPermission::CAMERA, "android.permission.CAMERA"},
        {AndroidPermission::ACCESS_FINE_LOCATION, "android.permission.ACCESS_FINE_LOCATION"},
        {AndroidPermission::PROCESS_OUTGOING_CALLS, "android.permission.PROCESS_OUTGOING_CALLS"},
        {AndroidPermission::RECEIVE_MMS, "android.permission.RECEIVE_MMS"},
        {AndroidPermission::WRITE_EXTERNAL_STORAGE, "android.permission.WRITE_EXTERNAL_STORAGE"},
        {AndroidPermission::READ_MEDIA_IMAGES, "android.permission.READ_MEDIA_IMAGES"},
    };
    for (const auto& [p, text] : cases) {
        EXPECT_EQ(PermissionManager::GetAndroidPermissionString(p), text);
    }
    // Walks both enums by number through the text: value i of the manager's enum gives a string,
    // and that string must lead back to value i of the device's enum. The bound needs
    // READ_MEDIA_IMAGES to be the last value and the values to run from 0 without gaps. An entry
    // put into the middle of one enum alone shifts the later ones and fails here.
    for (int i = 0; i <= static_cast<int>(AndroidPermission::READ_MEDIA_IMAGES); ++i) {
        const auto text = PermissionManager::GetAndroidPermissionString(static_cast<AndroidPermission>(i));
        EXPECT_EQ(device::PermissionFromText(text), static_cast<device::Permission>(i)) << text;
    }
}

TEST_F(PermissionTest, TheApiLevelIsTheDevicesAndMinusOneInTheEditor)
{
    EXPECT_EQ(AndroidUtils::GetSdkInt(), 33);
    PermissionPrompts::SetSdkInt(-1);
    EXPECT_EQ(AndroidUtils::GetSdkInt(), -1);
}

class NotificationStepTest : public PermissionTest {
protected:
    QV_Permission* MakeSteps()
    {
        auto* q = engine::CreateObject("QV_Permission")->AddComponent<QV_Permission>();
        eng.StepFrames(1);
        return q;
    }
};

TEST_F(NotificationStepTest, AlreadyGrantedCallsBackTrueTwoFramesAfterTheRequest)
{
    PermissionPrompts::SetGranted(device::Permission::POST_NOTIFICATIONS, true);
    QV_Permission* q = MakeSteps();
    std::vector<bool> answers;
    q->Request([&answers](bool ok) { answers.push_back(ok); });
    // Request doesn't answer from inside the call, even when the permission is granted already.
    // The first frame still leaves the vector empty and the second delivers the answer, so callers
    // can't count on a result in the same frame.
    eng.StepFrames(1);
    EXPECT_TRUE(answers.empty());
    eng.StepFrames(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(NotificationStepTest, ADeniedPromptFinishesFalseAndASecondRequestRunsTheStepsAgain)
{
    QV_Permission* q = MakeSteps();
    std::vector<bool> answers;
    q->Request([&answers](bool ok) { answers.push_back(ok); });
    eng.StepFrames(1);
    ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::POST_NOTIFICATIONS);
    PermissionPrompts::Answer(PromptAnswer::Deny);
    // Two frames after the prompt's answer are enough for the steps to reach Finish and call back.
    // The machine then rests there until another Request.
    eng.StepFrames(2);
    ASSERT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(q->CurrentStep(), QV_Permission::Step::Finish);

    // Starts from Finish, so the request itself must put the machine back to its beginning. The
    // same vector collects both answers and shows their order.
    q->Request([&answers](bool ok) { answers.push_back(ok); });
    eng.StepFrames(1);
    ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::POST_NOTIFICATIONS) << "asked again";
    PermissionPrompts::Answer(PromptAnswer::Grant);
    eng.StepFrames(2);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

} // namespace
