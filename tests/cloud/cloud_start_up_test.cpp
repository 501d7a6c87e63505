// The cloud start-up: its dependency check's continuation runs on a real
// worker thread and publishes the state the logo scene polls; a failed
// check stays Error and writes one error line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cloud/cloud_service_utility.h"
#include "cloud/connection.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tests/support/cloud_backend.h"

namespace {

using State = CloudServiceUtility::InitializeState;

// Steps frames until the state leaves NotInitialize (a bounded wait).
State AwaitStartUp(engine::Engine& eng)
{
    for (int i = 0; i < 2000 && CloudServiceUtility::GetInitializeState() == State::NotInitialize; ++i) {
        eng.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    eng.Step(1.0f / 60);
    return CloudServiceUtility::GetInitializeState();
}

TEST(CloudStartUp, TheWorkerPublishesSuccessAndTheCloudIsUsable)
{
    engine::Engine eng;
    vesktest::ResetCloud();
    EXPECT_EQ(CloudServiceUtility::GetInitializeState(), State::NotInitialize);
    auto* utility = engine::CreateObject("CloudServiceUtility")->AddComponent<CloudServiceUtility>();
    ASSERT_EQ(AwaitStartUp(eng), State::Success);
    EXPECT_TRUE(Connection::IsCloudInitialized());
    EXPECT_EQ(utility->app.get(), &Connection::Backend());
    Connection::ResetForTesting();
}

TEST(CloudStartUp, AFailedCheckStaysErrorWithOneLogLine)
{
    engine::Engine eng;
    engine::ScopedLogCapture log;
    vesktest::ResetCloud();
    vesktest::CloudStore().SetDependencyStatus("missing: document database");
    engine::CreateObject("CloudServiceUtility")->AddComponent<CloudServiceUtility>();
    ASSERT_EQ(AwaitStartUp(eng), State::Error);
    for (int i = 0; i < 5; ++i) {
        eng.Step(1.0f / 60);
    }
    EXPECT_EQ(CloudServiceUtility::GetInitializeState(), State::Error);
    EXPECT_FALSE(Connection::IsCloudInitialized());
    size_t lines = 0;
    for (const auto& entry : log.Entries()) {
        lines += entry.level == engine::LogLevel::Error &&
            entry.text.find("missing: document database") != std::string::npos;
    }
    EXPECT_EQ(lines, 1u);
    Connection::ResetForTesting();
}

} // namespace
