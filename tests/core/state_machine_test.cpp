/*
 * Checks a state machine by the exact order in which it calls its states. In direct mode a change
 * requested inside a state's step runs nested at once; in queue mode it waits until that step has
 * returned. Spy states write each call to the log of the owner they share, and one-shot hooks let
 * a test request a change from inside a step. The fixture puts three spies in a list and builds
 * the state object from it, and some tests run once per mode. The last tests cover ids, the list
 * and the enumeration forms.
 */
#include "core/state_machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QX::ZLState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The owner records every call its states receive, in order.
struct Screen {
    // States of one owner share this list, which is what makes the order between two states
    // visible.
    std::vector<std::string> log;
};

// A state that logs each step as "<name>.<Step>" and can run a hook from
// inside Enter, Execute, LateExecute or Exit (to request changes there).
class SpyState : public State<Screen> {
public:
    // The owner is held by plain pointer and written to in every step, so it must outlive the
    // state.
    SpyState(Screen* owner, std::string name)
        : State<Screen>(owner)
        , m_name(std::move(name))
    {
    }

    void Enter() override { Step("Enter", m_onEnter); }
    void Execute() override { Step("Execute", m_onExecute); }
    void LateExecute() override { Step("LateExecute", m_onLateExecute); }
    void Exit() override { Step("Exit", m_onExit); }
    // Logged without a hook, since it exists to prove that the machine does not call it.
    void OnReset() override { m_owner->log.push_back(m_name + ".OnReset"); }

    // Hooks run once, at the next matching call.
    std::function<void()> m_onEnter;
    std::function<void()> m_onExecute;
    std::function<void()> m_onLateExecute;
    std::function<void()> m_onExit;

private:
    // The "returns" entry is written only if a hook ran. Entries between "A.Execute" and
    // "A.Execute returns" therefore happened nested inside the step, and entries after it happened
    // once the step was over.
    void Step(const char* step, std::function<void()>& hook)
    {
        m_owner->log.push_back(m_name + "." + step);
        if (hook) {
            // The hook is taken out before it runs because it may lead back into the same step of
            // this state; left in place it would run again and could recurse without end.
            auto run = std::move(hook);
            // A moved-from function is not guaranteed to be empty, so it is cleared explicitly.
            hook = nullptr;
            run();
            m_owner->log.push_back(m_name + "." + step + " returns");
        }
    }

    std::string m_name;
};

enum class Phase {
    A,
    B,
    C,
    // Gives the state list its size, here 3, so it has to stay last and the values before it must
    // run from 0 without gaps.
    Count
};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest()
    {
        m_list.Add(Phase::A, m_a);
        m_list.Add(Phase::B, m_b);
        m_list.Add(Phase::C, m_c);
        // Built only after the three entries are in the list, so the state object is given a full
        // list.
        m_states = std::make_unique<StateObjectBase<Screen, Phase>>(m_list);
    }

    // Changes to A and forgets the log of that first change.
    void StartInA()
    {
        m_states->ChangeState(Phase::A);
        // Drops "A.Enter", so a test's expected log begins with its own actions.
        m_owner.log.clear();
    }

    // Declared first because the spies below take its address, and so destroyed last, after the
    // states that point to it.
    Screen m_owner;
    std::shared_ptr<SpyState> m_a = std::make_shared<SpyState>(&m_owner, "A");
    std::shared_ptr<SpyState> m_b = std::make_shared<SpyState>(&m_owner, "B");
    std::shared_ptr<SpyState> m_c = std::make_shared<SpyState>(&m_owner, "C");
    StateList<Screen, Phase> m_list;
    std::unique_ptr<StateObjectBase<Screen, Phase>> m_states;
};

// ---------------------------------------------------------------------------
// Changes in either mode
// ---------------------------------------------------------------------------

class StateMachineBothModes : public StateMachineTest, public ::testing::WithParamInterface<bool> {
protected:
    // The mode is set before the first change, so that change already runs in the mode under test.
    void SetUp() override { m_states->SetUseQueue(GetParam()); }
};

TEST_P(StateMachineBothModes, FirstChangeOnlyEntersThenEachChangeExitsTheOldFirst)
{
    m_states->ChangeState(Phase::A);
    // With no state to leave, the first change calls no Exit, and the previous state stays null.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Enter"));
    EXPECT_EQ(m_states->CurrentState(), m_a);
    EXPECT_EQ(m_states->PrevState(), nullptr);

    m_states->ChangeState(Phase::B);
    // The log was not cleared, so the first entry still comes from the change to A.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Enter", "A.Exit", "B.Enter"));
    EXPECT_EQ(m_states->CurrentStateID(), 1);
    EXPECT_EQ(m_states->PrevStateID(), 0);
    EXPECT_TRUE(m_states->IsCurrentState(Phase::B));
    EXPECT_TRUE(m_states->IsPrevState(Phase::A));
    EXPECT_FALSE(m_states->IsCurrentState(Phase::A));
}

TEST_P(StateMachineBothModes, ChangingToTheCurrentStateReentersItAndMakesItPrevious)
{
    StartInA();
    m_states->ChangeState(Phase::A);
    // There is no shortcut for the state that is already current: it is left and entered like any
    // other.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Exit", "A.Enter"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::A));
    EXPECT_TRUE(m_states->IsPrevState(Phase::A));
}

TEST_P(StateMachineBothModes, UpdateAndLateUpdateRunTheCurrentStateOnly)
{
    // No state has been entered yet, so both updates must cope with a null current state.
    m_states->Update();
    m_states->LateUpdate();
    EXPECT_THAT(m_owner.log, IsEmpty());

    StartInA();
    m_states->Update();
    m_states->LateUpdate();
    EXPECT_THAT(m_owner.log, ElementsAre("A.Execute", "A.LateExecute"));
}

TEST_P(StateMachineBothModes, InvalidIdsAndEmptyEntriesChangeNothing)
{
    StateObjectBase<Screen> states;
    states.SetUseQueue(GetParam());
    states.AddState(m_a);
    // Entry 1 exists but holds no state, which is a different case from an id outside the list.
    states.AddState(nullptr);
    states.ChangeState(0);
    m_owner.log.clear();

    // One id below the range, the empty entry, the first id past the end and one far beyond it.
    for (const int id : {-1, 1, 2, 100}) {
        states.ChangeState(id);
        EXPECT_THAT(m_owner.log, IsEmpty()) << id;
        EXPECT_EQ(states.CurrentState(), m_a) << id;
        EXPECT_EQ(states.PrevState(), nullptr) << id;
    }
    EXPECT_FALSE(states.IsValidState(-1));
    // Validity is about the range alone: id 1 counts as valid although changing to it does
    // nothing.
    EXPECT_TRUE(states.IsValidState(1));
    EXPECT_FALSE(states.IsValidState(2));
}

TEST_P(StateMachineBothModes, MachineIgnoresAnEmptyState)
{
    StateMachine<Screen> machine;
    machine.SetUseQueue(GetParam());
    machine.ChangeState(m_a);
    m_owner.log.clear();

    machine.ChangeState(nullptr);
    // The two-argument form takes its own path through the queue, so it needs its own check for
    // null.
    machine.ChangeState(nullptr, true);
    EXPECT_THAT(m_owner.log, IsEmpty());
    EXPECT_EQ(machine.CurrentState(), m_a);
    EXPECT_EQ(machine.PrevState(), nullptr);
}

TEST_P(StateMachineBothModes, OnResetIsNeverCalled)
{
    // The hooks add changes from inside Execute and Enter, so the update below goes from A through
    // B to C before the plain changes follow.
    m_a->m_onExecute = [&] { m_states->ChangeState(Phase::B); };
    m_b->m_onEnter = [&] { m_states->ChangeState(Phase::C); };
    m_states->ChangeState(Phase::A);
    m_states->Update();
    m_states->LateUpdate();
    m_states->ChangeState(Phase::C);
    m_states->ChangeState(Phase::A);
    for (const auto& entry : m_owner.log) {
        EXPECT_EQ(entry.find("OnReset"), std::string::npos) << entry;
    }
    EXPECT_TRUE(m_states->IsCurrentState(Phase::A));
}

// The names replace the default numbering, so a failing test shows its mode.
INSTANTIATE_TEST_SUITE_P(Modes, StateMachineBothModes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Queue" : "Direct"; });

// ---------------------------------------------------------------------------
// Direct mode
// ---------------------------------------------------------------------------

TEST_F(StateMachineTest, DirectChangeInsideExecuteRunsNestedAtOnce)
{
    StartInA();
    m_a->m_onExecute = [&] {
        m_states->ChangeState(Phase::B);
        // Logged from inside the hook, which shows that the switch is complete before ChangeState
        // returns to A's code.
        m_owner.log.push_back(m_states->IsCurrentState(Phase::B) ? "B is current" : "B is not current");
    };
    m_states->Update();
    // A's Execute goes on after A.Exit. In direct mode, whatever a state does after requesting a
    // change runs when it has already been left.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Execute", "A.Exit", "B.Enter", "B is current", "A.Execute returns"));
}

TEST_F(StateMachineTest, DirectChangeInsideEnterRunsNestedAtOnce)
{
    StartInA();
    m_b->m_onEnter = [&] { m_states->ChangeState(Phase::C); };
    m_states->ChangeState(Phase::B);
    // B is left before its own Enter has returned, so the rest of that Enter runs while C is
    // current.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Exit", "B.Enter", "B.Exit", "C.Enter", "B.Enter returns"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::C));
    EXPECT_TRUE(m_states->IsPrevState(Phase::B));
}

// ---------------------------------------------------------------------------
// Queue mode
// ---------------------------------------------------------------------------

class StateMachineQueueTest : public StateMachineTest {
protected:
    void SetUp() override { m_states->SetUseQueue(true); }
};

TEST_F(StateMachineQueueTest, ChangesRequestedInExecuteApplyInOrderAfterItReturns)
{
    StartInA();
    m_a->m_onExecute = [&] {
        m_states->ChangeState(Phase::B);
        m_states->ChangeState(Phase::C);
        // The request has only been stored, so A is still current for the rest of its Execute.
        m_owner.log.push_back(m_states->IsCurrentState(Phase::A) ? "still A" : "not A");
    };
    m_states->Update();
    // Requests are not merged: B is entered and left again although C was already waiting behind
    // it.
    EXPECT_THAT(m_owner.log,
                ElementsAre("A.Execute", "still A", "A.Execute returns", "A.Exit", "B.Enter", "B.Exit", "C.Enter"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::C));
    EXPECT_TRUE(m_states->IsPrevState(Phase::B));
}

TEST_F(StateMachineQueueTest, ChangesRequestedInLateExecuteApplyAfterItReturns)
{
    StartInA();
    m_a->m_onLateExecute = [&] { m_states->ChangeState(Phase::B); };
    m_states->LateUpdate();
    EXPECT_THAT(m_owner.log, ElementsAre("A.LateExecute", "A.LateExecute returns", "A.Exit", "B.Enter"));
}

TEST_F(StateMachineQueueTest, ChangeRequestedOutsideAStepAppliesAtOnce)
{
    StartInA();
    // As a dialog callback would, between two frames.
    m_states->ChangeState(Phase::B);
    // With no step running there is nothing to wait for, so the queue is emptied within the call
    // and not at the next Update.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Exit", "B.Enter"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::B));
}

TEST_F(StateMachineQueueTest, ChangeRequestedInEnterIsAppliedByTheSameDrainAfterEnterReturns)
{
    StartInA();
    m_b->m_onEnter = [&] { m_states->ChangeState(Phase::C); };
    m_states->ChangeState(Phase::B);
    // In direct mode "B.Exit" would come before "B.Enter returns"; here Enter finishes first, and
    // the same call then goes on to C.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Exit", "B.Enter", "B.Enter returns", "B.Exit", "C.Enter"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::C));
    EXPECT_TRUE(m_states->IsPrevState(Phase::B));
}

TEST_F(StateMachineQueueTest, ChangeRequestedInExitJoinsTheQueueBehindTheRunningChange)
{
    StartInA();
    m_a->m_onExit = [&] { m_states->ChangeState(Phase::C); };
    m_states->ChangeState(Phase::B);
    // The change to B is already under way when A.Exit asks for C, so B is still entered before C
    // gets its turn.
    EXPECT_THAT(m_owner.log, ElementsAre("A.Exit", "A.Exit returns", "B.Enter", "B.Exit", "C.Enter"));
    EXPECT_TRUE(m_states->IsCurrentState(Phase::C));
}

TEST_F(StateMachineQueueTest, OverwriteDropsRequestsStillPending)
{
    // Overwriting belongs to the machine's two-argument form, which takes states and not ids, so
    // the machine is used directly.
    StateMachine<Screen> machine;
    machine.SetUseQueue(true);
    machine.ChangeState(m_a);
    m_owner.log.clear();

    m_a->m_onExecute = [&] {
        machine.ChangeState(m_b);
        // The flag throws away the waiting change to B before C is queued.
        machine.ChangeState(m_c, true);
    };
    machine.Update();
    EXPECT_THAT(m_owner.log, ElementsAre("A.Execute", "A.Execute returns", "A.Exit", "C.Enter"));
    EXPECT_EQ(machine.CurrentState(), m_c);
    // B was never entered, so the previous state is A.
    EXPECT_EQ(machine.PrevState(), m_a);
}

TEST_F(StateMachineQueueTest, OverwriteWithoutPendingRequestsIsAnOrdinaryChange)
{
    StateMachine<Screen> machine;
    machine.SetUseQueue(true);
    // With nothing waiting there is nothing to drop, and the running state still gets its Exit.
    machine.ChangeState(m_a, true);
    machine.ChangeState(m_b, true);
    EXPECT_THAT(m_owner.log, ElementsAre("A.Enter", "A.Exit", "B.Enter"));
}

// The two-argument form always goes through the queue, so a change requested
// while it applies another waits for that one to finish, even with queue mode
// off.
TEST_F(StateMachineTest, TwoArgumentFormQueuesInDirectModeToo)
{
    StateMachine<Screen> machine;
    machine.ChangeState(m_a);
    m_owner.log.clear();

    // Set after A's first Enter, so it fires when A is entered for the second time.
    m_a->m_onEnter = [&] { machine.ChangeState(m_c, false); };
    machine.ChangeState(m_b, false);
    machine.ChangeState(m_a, false);
    // The changes to B and back to A each apply within their call. The request for C comes during
    // A.Enter and waits until it returns; run nested, "A.Exit" would come before "A.Enter
    // returns".
    EXPECT_THAT(m_owner.log,
                ElementsAre("A.Exit", "B.Enter", "B.Exit", "A.Enter", "A.Enter returns", "A.Exit", "C.Enter"));
}

TEST_F(StateMachineQueueTest, UpdateWithoutACurrentStateDoesNothing)
{
    m_states->Update();
    m_states->LateUpdate();
    EXPECT_THAT(m_owner.log, IsEmpty());
    EXPECT_EQ(m_states->CurrentState(), nullptr);
}

// ---------------------------------------------------------------------------
// Ids and the state list
// ---------------------------------------------------------------------------

TEST(StateObjectIds, BeforeTheFirstChangeAnEmptyEntryMatchesTheAbsentState)
{
    Screen owner;
    auto a = std::make_shared<SpyState>(&owner, "A");

    StateObjectBase<Screen> full;
    full.AddState(a);
    // Before the first change the current state is null, and no entry of this list is null, so the
    // search finds nothing and gives -1.
    EXPECT_EQ(full.CurrentStateID(), -1);
    EXPECT_EQ(full.PrevStateID(), -1);

    StateObjectBase<Screen> withGap;
    withGap.AddState(a);
    withGap.AddState(nullptr);
    withGap.AddState(nullptr);
    // The id is found by comparing states, so the null current state matches the first empty
    // entry, 1. With gaps in the list, -1 is no test for "no state yet".
    EXPECT_EQ(withGap.CurrentStateID(), 1);
    EXPECT_EQ(withGap.PrevStateID(), 1);

    withGap.ChangeState(0);
    EXPECT_EQ(withGap.CurrentStateID(), 0);
    // The first change leaves the previous state null, so its id still points to the empty entry.
    EXPECT_EQ(withGap.PrevStateID(), 1);
}

TEST(StateObjectIds, IdIsTheFirstEntryHoldingTheState)
{
    Screen owner;
    auto a = std::make_shared<SpyState>(&owner, "A");
    auto b = std::make_shared<SpyState>(&owner, "B");
    StateObjectBase<Screen> states(std::vector<StatePtr<Screen>>{a, b, a});
    states.ChangeState(2);
    // The state was entered through id 2, but the search runs from the front and finds the same
    // state at 0.
    EXPECT_EQ(states.CurrentStateID(), 0);
    // Compares the state held by the entry and not the id, so it agrees with id 2 although
    // CurrentStateID gives 0.
    EXPECT_TRUE(states.IsCurrentState(2));
    // Ids outside the list answer false on either side of the range.
    EXPECT_FALSE(states.IsCurrentState(3));
    EXPECT_FALSE(states.IsPrevState(-1));
}

TEST(StateObjectIds, AddStateGivesTheNextIdAndKeepsTheStateAlive)
{
    Screen owner;
    StateObjectBase<Screen> states;
    std::weak_ptr<SpyState> watch;
    for (int i = 0; i < 3; ++i) {
        auto state = std::make_shared<SpyState>(&owner, "S" + std::to_string(i));
        watch = state;
        states.AddState(state);
    }
    // The loop's own pointer to the last state is gone by now, so only the state object can be
    // keeping it alive.
    EXPECT_FALSE(watch.expired());
    states.ChangeState(2);
    EXPECT_EQ(states.CurrentStateID(), 2);
    EXPECT_THAT(owner.log, ElementsAre("S2.Enter"));
    EXPECT_EQ(states.CurrentState()->Owner(), &owner);
}

TEST(StateListTest, HasOneEmptyEntryPerValueInIndexOrder)
{
    Screen owner;
    StateList<Screen, Phase> list;
    EXPECT_EQ(list.Count(), 3u);
    for (const auto& entry : list) {
        EXPECT_EQ(entry, nullptr);
    }

    auto b = std::make_shared<SpyState>(&owner, "B");
    auto c = std::make_shared<SpyState>(&owner, "C");
    // C is set before B, so the order checked below can only come from the enumeration values and
    // not from the order of the calls.
    list.Set(Phase::C, c);
    list.Add(Phase::B, b);
    EXPECT_EQ(list[Phase::A], nullptr);
    EXPECT_EQ(list[Phase::B], b);
    EXPECT_EQ(list[Phase::C], c);

    std::vector<StatePtr<Screen>> inOrder(list.begin(), list.end());
    EXPECT_THAT(inOrder, ElementsAre(nullptr, b, c));

    // A later Add replaces the entry.
    list.Add(Phase::B, c);
    EXPECT_EQ(list[Phase::B], c);
}

TEST(StateListTest, ValuesOutsideTheEnumerationAreIgnored)
{
    Screen owner;
    StateList<Screen, Phase> list;
    auto a = std::make_shared<SpyState>(&owner, "A");
    // One value below the range, then 3, which is Count itself and the first past the end, then
    // one far beyond.
    for (const int bad : {-1, 3, 50}) {
        list.Add(static_cast<Phase>(bad), a);
        // Reading with such a value gives an empty state and does not reach past the storage.
        EXPECT_EQ(list[static_cast<Phase>(bad)], nullptr) << bad;
    }
    // Shows that the ignored writes did not land in a valid entry either.
    for (const auto& entry : list) {
        EXPECT_EQ(entry, nullptr);
    }
}

// An enumeration without a Count enumerator names its size through the trait.
enum class Light : unsigned char {
    Red,
    Amber,
    Green
};

} // namespace

// A specialisation has to stand in a namespace that encloses the template, so the unnamed one is
// closed here and reopened below. It must also come before the first StateList that uses Light.
template <>
struct QX::ZLState::StateEnumCount<Light> {
    // One more than Green's value of 2. It has to be raised by hand when an enumerator is added,
    // or the new value would be ignored as out of range.
    static constexpr std::size_t value = 3;
};

namespace {

TEST(StateListTest, TraitGivesTheSizeOfAnEnumerationWithoutCount)
{
    Screen owner;
    StateList<Screen, Light> list;
    list.Add(Light::Green, std::make_shared<SpyState>(&owner, "Green"));
    StateObjectBase<Screen, Light> states(list);
    EXPECT_EQ(list.Count(), 3u);
    states.ChangeState(Light::Green);
    EXPECT_TRUE(states.IsCurrentState(Light::Green));
    EXPECT_EQ(states.CurrentStateID(), 2);
    // Amber's entry is empty: changing to it is ignored.
    states.ChangeState(Light::Amber);
    EXPECT_TRUE(states.IsCurrentState(Light::Green));
    // One entry shows that the ignored change did not even call Exit on Green.
    EXPECT_THAT(owner.log, ElementsAre("Green.Enter"));
}

// Owners extend the state object; its operations are virtual, and the
// enumeration forms go through the integer forms.
TEST(StateObjectEnum, EnumerationFormsCallTheIntegerForms)
{
    struct Counting : StateObjectBase<Screen, Phase> {
        explicit Counting(const StateList<Screen, Phase>& list)
            : StateObjectBase<Screen, Phase>(list)
        {
        }
        // Declaring this form hides the base class's enumeration form, so the using declaration
        // below is needed to keep it callable on this type.
        void ChangeState(int id) override
        {
            changes.push_back(id);
            // The qualified name calls the base version directly; without it this override would
            // call itself.
            StateObjectBase<Screen, Phase>::ChangeState(id);
        }
        using StateObjectBase<Screen, Phase>::ChangeState;
        std::vector<int> changes;
    };
    Screen owner;
    StateList<Screen, Phase> list;
    list.Add(Phase::B, std::make_shared<SpyState>(&owner, "B"));
    Counting states(list);
    states.ChangeState(Phase::B);
    // C has no state, so the base ignores the change, but the override has already recorded its
    // id.
    states.ChangeState(Phase::C);
    // B and C arrive as 1 and 2, so the enumeration form went through the virtual integer form
    // both times.
    EXPECT_THAT(states.changes, ElementsAre(1, 2));
    EXPECT_TRUE(states.IsCurrentState(Phase::B));
    EXPECT_THAT(owner.log, ElementsAre("B.Enter"));
}

} // namespace
