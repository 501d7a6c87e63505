// The artist-event override: Yes keeps the switched-on events in table
// order (one switched on and off again is left out), No clears the list,
// another result leaves it; without an instance nothing is stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debug/trell_debug_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

using Result = QX::ZLDialog::UIDialogManager::ResultType;
using ::testing::ElementsAre;

TEST(TrellDebugDatabaseTest, YesKeepsTheSwitchedOnEventsNoClearsAnythingElseLeaves)
{
    engine::Engine eng;
    eng.CreateScene("Debug");
    TrellDebugDatabase::SetVeskEventIDList(std::vector<int>{1});
    EXPECT_FALSE(TrellDebugDatabase::VeskEventIDList().has_value()) << "no instance: nothing stored";
    eng.CreateObject("DebugDatabase")->AddComponent<TrellDebugDatabase>();

    DebugVeskEventChoices choices({30, 10, 20});
    choices.OnToggle(20, true);
    choices.OnToggle(10, true);
    choices.OnToggle(30, true);
    choices.OnToggle(30, false);
    choices.OnClosed(Result::Yes);
    ASSERT_TRUE(TrellDebugDatabase::VeskEventIDList().has_value());
    EXPECT_THAT(*TrellDebugDatabase::VeskEventIDList(), ElementsAre(10, 20));
    choices.OnClosed(Result::Unknown);
    EXPECT_THAT(*TrellDebugDatabase::VeskEventIDList(), ElementsAre(10, 20));
    choices.OnClosed(Result::No);
    EXPECT_FALSE(TrellDebugDatabase::VeskEventIDList().has_value());
}

} // namespace
