/*
 * Exercises a mission controller that knows targets but leaves the storage of counts to its owner.
 * Setup registers missions and callbacks and has to come first; IncCount then reads the current
 * count, writes the new one, reports completion and finally asks for a save. An Owner plays the
 * storage side and journals the calls it gets, so the tests compare the order of calls as well as
 * their values. The last test replaces the callbacks with overridden virtual methods and expects
 * the same sequence.
 */
#include "core/mission_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using QX::ZLMission::MissionController;
using QX::ZLMission::MissionData;
using QX::ZLMission::MissionDataList;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An owner keeping the counts in memory and writing every callback it
// receives into a journal.
struct Owner {
    // Reading a missing id through operator[] inserts it with 0, so an id that was never set
    // counts as zero.
    std::map<int, int> counts;
    // One line per set, complete or save call, in the order received. Reads of the count are not
    // journaled.
    std::vector<std::string> calls;
    std::string tag; // prefixes the journal lines, to tell two owners apart

    // The lambdas capture this, so the Owner must stay at the same address and alive for as long
    // as a controller may call them. Passing false leaves the count function unset, which the
    // controller has to read as a count of 0.
    MissionController::CallbackParams Callbacks(bool withGetCount = true)
    {
        MissionController::CallbackParams p;
        if (withGetCount) {
            p.m_GetCountFunc = [this](int id) { return counts[id]; };
        }
        p.m_SetCountFunc = [this](int id, int count) {
            counts[id] = count;
            calls.push_back(tag + "set " + std::to_string(id) + " " + std::to_string(count));
        };
        // Logs the target from the mission passed in, not the count, which shows that the
        // registered data arrives.
        p.m_CompleteFunc = [this](const MissionData& d) {
            calls.push_back(tag + "complete " + std::to_string(d.ID) + " target " + std::to_string(d.TargetCount));
        };
        // Journals without touching the counts; by this point the set callback has already stored
        // the value.
        p.m_SaveFunc = [this](const MissionData& d, int count) {
            calls.push_back(tag + "save " + std::to_string(d.ID) + " " + std::to_string(count));
        };
        return p;
    }
};

class MissionControllerTest : public ::testing::Test {
protected:
    MissionControllerTest()
    {
        eng.CreateScene("S");
        missions = engine::CreateObject("Missions")->AddComponent<MissionController>();
    }

    // Members are destroyed in reverse order of declaration, so moving this below the engine would
    // destroy it first.
    Owner owner; // outlives the engine, whose teardown still runs hooks
    engine::Engine eng;
    // Not owned by the fixture: the component belongs to an engine object, and nothing here
    // deletes it.
    MissionController* missions = nullptr;
};

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

struct IncCase {
    const char* name;
    int target;
    int count; // before the call
    int id;    // 7 is registered
    int inc;
    bool isSave;
    // The complete expected journal, in order; an empty list means that no set, complete or save
    // may happen at all.
    std::vector<std::string> calls;
};

// In the first row 2 + 5 = 7 is capped at the target 3, and that capped value is what gets both
// stored and saved. In the last row the plain int sum would overflow, which is undefined for
// signed integers, though only 1 is left to reach the target.
const IncCase kIncCases[] = {
    {"passing the target caps, completes, then saves",
     3,
     2,
     7,
     5,
     true,
     {"set 7 3", "complete 7 target 3", "save 7 3"}},
    {"reaching the target exactly", 3, 0, 7, 3, true, {"set 7 3", "complete 7 target 3", "save 7 3"}},
    {"reaching the target without saving", 3, 2, 7, 1, false, {"set 7 3", "complete 7 target 3"}},
    {"short of the target, saved", 3, 1, 7, 1, true, {"set 7 2", "save 7 2"}},
    {"short of the target, not saved", 3, 0, 7, 1, false, {"set 7 1"}},
    {"already complete: not even a save", 3, 3, 7, 1, true, {}},
    {"count already above the target", 3, 5, 7, 1, true, {}},
    {"target 0 is complete from the start", 0, 0, 7, 1, true, {}},
    {"zero increment", 3, 0, 7, 0, true, {}},
    {"negative increment", 3, 0, 7, -1, true, {}},
    {"unregistered id", 3, 0, 99, 1, true, {}},
    {"a sum beyond the int range still caps at the target",
     INT_MAX,
     INT_MAX - 1,
     7,
     INT_MAX,
     true,
     {"set 7 2147483647", "complete 7 target 2147483647", "save 7 2147483647"}},
};

TEST_F(MissionControllerTest, IncCountFollowsTheCountingRules)
{
    for (const IncCase& c : kIncCases) {
        SCOPED_TRACE(c.name);
        // A new controller per row is necessary: Setup adds to the existing table and the first
        // mission of an id wins, so a reused one would keep the first row's target of 3 for id 7.
        auto* m = engine::CreateObject(c.name)->AddComponent<MissionController>();
        Owner o;
        // Id 99 gets a count too, although it is never registered, so its row tests the missing
        // registration and not a missing count.
        o.counts = {{7, c.count}, {99, c.count}};
        m->Setup({{.ID = 7, .UnlockType = 0, .TargetCount = c.target}}, o.Callbacks());
        m->IncCount(c.id, c.inc, c.isSave);
        EXPECT_EQ(o.calls, c.calls);
        engine::Destroy(&m->GetSceneObject()); // its callbacks refer to this owner
    }
}

// The owner does store the counts, but the controller cannot read them back. Mission 1 therefore
// completes twice, and mission 2 is set to 1 twice and never gets near its target of 3.
TEST_F(MissionControllerTest, WithoutACountFunctionEveryCallStartsFromZero)
{
    missions->Setup({{.ID = 1, .UnlockType = 0, .TargetCount = 1}, {.ID = 2, .UnlockType = 0, .TargetCount = 3}},
                    owner.Callbacks(/*withGetCount=*/false));
    missions->IncCount(1, 1, false);
    missions->IncCount(1, 1, false);
    missions->IncCount(2, 1, false);
    missions->IncCount(2, 1, false);
    EXPECT_THAT(owner.calls,
                ElementsAre("set 1 1", "complete 1 target 1", "set 1 1", "complete 1 target 1", "set 2 1", "set 2 1"));
    // The owner holds 1 for this mission, which equals the target, but the query also reads 0
    // without a count function.
    EXPECT_FALSE(missions->IsCompleted(1));
}

TEST_F(MissionControllerTest, MissingCallbacksAreSkipped)
{
    missions->Setup({{.ID = 1, .UnlockType = 0, .TargetCount = 1}, {.ID = 2, .UnlockType = 0, .TargetCount = 0}}, {});
    // 0 + 5 passes the target of 1 with saving on, so set, complete and save all fall due and each
    // must cope with being unset.
    missions->IncCount(1, 5, true);
    // Nothing stored the count, and a missing count function reads as 0.
    EXPECT_FALSE(missions->IsCompleted(1));
    // The count reads as 0, and 0 reaches a target of 0.
    EXPECT_TRUE(missions->IsCompleted(2));
}

TEST_F(MissionControllerTest, CompletionIsReportedWithTheRegisteredMission)
{
    MissionData seen;
    auto callbacks = owner.Callbacks();
    // Replaces the journaling callback before Setup receives the set, keeping the whole record for
    // inspection.
    callbacks.m_CompleteFunc = [&](const MissionData& d) { seen = d; };
    missions->Setup({{.ID = 4, .UnlockType = 12, .TargetCount = 2}}, callbacks);
    missions->IncCount(4, 2, false);
    EXPECT_EQ(seen.ID, 4);
    // The other tests use 0 here; 12 shows that the field is carried through and not left at a
    // default.
    EXPECT_EQ(seen.UnlockType, 12);
    EXPECT_EQ(seen.TargetCount, 2);
}

// ---------------------------------------------------------------------------
// Completion queries
// ---------------------------------------------------------------------------

struct CompletedCase {
    const char* name;
    int id;
    // Written into the owner's counts just before the query.
    int count;
    bool completed;
};

const CompletedCase kCompletedCases[] = {
    {"below the target", 1, 2, false},
    {"at the target", 1, 3, true},
    {"above the target", 1, 4, true},
    // No target to have reached, whatever the owner counts.
    {"unregistered id", 99, 1000, false},
};

TEST_F(MissionControllerTest, IsCompletedComparesTheCountWithTheTarget)
{
    missions->Setup({{.ID = 1, .UnlockType = 0, .TargetCount = 3}}, owner.Callbacks());
    for (const CompletedCase& c : kCompletedCases) {
        SCOPED_TRACE(c.name);
        // Setup ran once, before the loop, so the changing answers show that completion is worked
        // out from the current count on each query and not remembered.
        owner.counts[c.id] = c.count;
        EXPECT_EQ(missions->IsCompleted(c.id), c.completed);
    }
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

TEST_F(MissionControllerTest, FirstMissionOfAnIdWins)
{
    missions->Setup({{.ID = 1, .UnlockType = 0, .TargetCount = 3}, {.ID = 1, .UnlockType = 0, .TargetCount = 9}},
                    owner.Callbacks());
    // Fatal on failure, because the next line dereferences the result.
    ASSERT_NE(missions->SearchMissionData(1), nullptr);
    EXPECT_EQ(missions->SearchMissionData(1)->TargetCount, 3);
    // An unknown id yields a null pointer, so callers must check before using the result.
    EXPECT_EQ(missions->SearchMissionData(2), nullptr);
    // The list itself is kept as handed over.
    EXPECT_EQ(missions->GetMissionDataList().size(), 2u);
}

TEST_F(MissionControllerTest, SecondSetupAddsToTheTableAndReplacesListAndCallbacks)
{
    // The tags show which owner a call reached, and each owner has its own counts.
    Owner first{.counts = {}, .calls = {}, .tag = "first "};
    Owner second{.counts = {}, .calls = {}, .tag = "second "};
    {
        // The list lives only for the call: the table must not refer to it.
        const MissionDataList content{
            {{.ID = 1, .UnlockType = 0, .TargetCount = 3}, {.ID = 2, .UnlockType = 0, .TargetCount = 5}}};
        missions->Setup(content.m_MissionDataList, first.Callbacks());
    }
    // Kept across the second Setup to check that pointers handed out earlier stay valid.
    const MissionData* earlier = missions->SearchMissionData(1);
    ASSERT_NE(earlier, nullptr);

    // Enough new missions to make the table grow.
    std::vector<MissionData> more{{.ID = 1, .UnlockType = 0, .TargetCount = 9}};
    // Ids 100 to 299 are 200 missions; with the repeated id 1 the new list has 201.
    for (int id = 100; id < 300; ++id) {
        more.push_back({.ID = id, .UnlockType = 0, .TargetCount = 1});
    }
    missions->Setup(more, second.Callbacks());
    // Emptying the source right after the call shows that the controller holds copies of its own.
    more.clear();

    // Same address and same target: growth must not move existing entries, and the repeated id 1
    // with target 9 must not overwrite the first. A table that relocates its elements would break
    // this.
    EXPECT_EQ(missions->SearchMissionData(1), earlier);
    EXPECT_EQ(earlier->TargetCount, 3);
    ASSERT_NE(missions->SearchMissionData(2), nullptr);
    ASSERT_NE(missions->SearchMissionData(299), nullptr);
    EXPECT_EQ(missions->GetMissionDataList().size(), 201u);
    // List and table may disagree: the list shows the new target 9 for id 1 while the lookup still
    // gives 3.
    EXPECT_EQ(missions->GetMissionDataList().front().TargetCount, 9);

    // A mission of the first list now counts through the second owner.
    missions->IncCount(2, 5, true);
    // The second owner has no count for id 2, so it starts from 0 and 0 + 5 meets the target of 5
    // from the first list.
    EXPECT_THAT(first.calls, IsEmpty());
    EXPECT_THAT(second.calls, ElementsAre("second set 2 5", "second complete 2 target 5", "second save 2 5"));
}

// ---------------------------------------------------------------------------
// Subclasses keeping the counts themselves
// ---------------------------------------------------------------------------

class SelfCountingController : public MissionController {
public:
    std::map<int, int> counts;
    std::vector<std::string> calls;

protected:
    // Stands in for the count callback; an id not yet set reads as 0.
    int GetCount(int id) override { return counts[id]; }
    void SetCount(int id, int count) override
    {
        counts[id] = count;
        calls.push_back("set " + std::to_string(count));
    }
    // Overriding this and Save replaces the forwarding to callbacks, so the hooks work with none
    // supplied.
    void CallCompleteFunc(const MissionData& data) override { calls.push_back("complete " + std::to_string(data.ID)); }
    void Save(const MissionData&, int count) override { calls.push_back("save " + std::to_string(count)); }
};

TEST_F(MissionControllerTest, SubclassCanKeepTheCountsWithoutCallbacks)
{
    auto* self = engine::CreateObject("Self")->AddComponent<SelfCountingController>();
    self->Setup({{.ID = 5, .UnlockType = 0, .TargetCount = 2}}, {});
    self->IncCount(5, 1, true);
    EXPECT_FALSE(self->IsCompleted(5));
    self->IncCount(5, 1, true);
    EXPECT_TRUE(self->IsCompleted(5));
    self->IncCount(5, 1, true);
    // With a target of 2, the first call sets and saves 1, the second sets 2, completes and saves,
    // and the third adds nothing because the mission is already complete.
    EXPECT_THAT(self->calls, ElementsAre("set 1", "save 1", "set 2", "complete 5", "save 2"));
}

} // namespace
