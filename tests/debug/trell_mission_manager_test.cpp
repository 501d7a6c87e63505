// The event-mission prototype: mission 1001 completes on its third count,
// its completion comes once, and a fourth count changes nothing; the counts
// are the prototype's own, per mission.
#include <gtest/gtest.h>

#include "debug/trell_mission_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

TEST(TrellMissionManagerTest, ThreeCountsCompleteMission1001OnceAndAFourthChangesNothing)
{
    engine::Engine eng;
    RegisterTrellMissionTemplates(eng);
    eng.CreateScene("Sample");
    auto* manager = eng.CreateObject("Missions")->AddComponent<TrellMissionManager>();
    eng.Step(1.0f / 60.0f);
    ASSERT_NE(manager->m_EventMissionController.Get(), nullptr);
    EXPECT_EQ(manager->m_EventMissionController->GetSceneObject().Name(), "EventMissionController");

    manager->IncEventData();
    manager->IncEventData();
    EXPECT_TRUE(manager->m_CompleteMessages.empty());
    manager->IncEventData();
    ASSERT_EQ(manager->m_CompleteMessages.size(), 1u);
    EXPECT_EQ(manager->m_CompleteMessages[0], "いべんとみっしょんたっせい！！\nID=1001");
    EXPECT_TRUE(manager->m_EventMissionController->IsCompleted(1001));

    manager->IncEventData();
    EXPECT_EQ(manager->m_CompleteMessages.size(), 1u);
    EXPECT_EQ(manager->GetTestEventData(1001)->Count, 3);
    // The other missions kept their own counts.
    EXPECT_EQ(manager->GetTestEventData(1000)->Count, 0);
    manager->IncEventMission(1002, 5, true);
    EXPECT_EQ(manager->GetTestEventData(1002)->Count, 3);
    EXPECT_EQ(manager->m_CompleteMessages.size(), 2u);
}

// The controller comes from its template; without one the prototype counts
// nothing (and makes no controller of its own).
TEST(TrellMissionManagerTest, TheControllerIsMadeFromItsTemplate)
{
    engine::Engine eng;
    eng.CreateScene("Sample");
    auto* manager = eng.CreateObject("Missions")->AddComponent<TrellMissionManager>();
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(manager->m_EventMissionController.Get(), nullptr);
    manager->IncEventData();
    EXPECT_EQ(manager->GetTestEventData(1001)->Count, 0);
}

} // namespace
