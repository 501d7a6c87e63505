// AnimatorExtensions: the Current / Next / State / AllState rules by name and
// tag, snapshots, the in-transition forms, transitions and behaviours.
#include "core/extensions/animator_extensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::Animator;
using engine::AnimatorStateInfo;
using engine::AnimatorTransitionInfo;
using QX::AnimatorExtensions;

// Uses the animator's own hash function, so the values here are the ones its queries compare.
constexpr int32_t H(const char* name) { return Animator::StringToHash(name); }

// Two states that differ in full path, short name and tag.
const AnimatorStateInfo kIdle{H("Base Layer.Idle"), H("Idle"), H("Calm"), 0.25f};
// The fields are full path, short name, tag and normalized time. The time matters only to the
// snapshot test; the name and tag rules ignore it.
const AnimatorStateInfo kRun{H("Base Layer.Run"), H("Run"), H("Moving"), 0.0f};
// Its full path, name and user name hashes all differ, so the transition test can tell which of
// them a query reads.
const AnimatorTransitionInfo kIdleToRun{H("Base Layer.Idle -> Base Layer.Run"), H("Idle -> Run"), H("StartRunning")};

// GoogleTest builds a new fixture for each test, so layers, behaviours and transitions set up in
// one test don't reach the next.
class AnimatorExtensionsTest : public ::testing::Test {
protected:
    AnimatorExtensionsTest()
    {
        eng.CreateScene("S");
        animator = eng.CreateObject("Character")->AddComponent<Animator>();
    }

    // Current `current`; with `next`, in a transition towards it.
    void Put(const AnimatorStateInfo& current, const AnimatorStateInfo* next)
    {
        // Ends whatever transition an earlier call left behind. Without this, a case with a null
        // `next` would still be in the previous case's transition when the tests loop over their
        // cases.
        animator->EndTransition(0, engine::TransitionEnd::KeepCurrent);
        animator->SetCurrentStateInfo(0, current);
        if (next != nullptr) {
            // The transition info is kIdleToRun even when `next` is Idle. The state rules don't
            // depend on it, and the transition test uses Run.
            animator->SetTransition(0, *next, kIdleToRun);
        }
    }

    engine::Engine eng;
    // Borrowed from the engine; the fixture never deletes it.
    Animator* animator = nullptr;
};

// The expected answer of each rule for the states Idle and Run.
struct RuleRow {
    // The answer wanted when the rule is asked for Idle; `run` is the same for Run.
    bool idle;
    bool run;
};
// One layer situation with the answers of the four rules. The names ending in an underscore are
// expected answers, while `current` and `next` are the states put on the layer.
struct LayerCase {
    const char* name;
    const AnimatorStateInfo* current;
    const AnimatorStateInfo* next; // nullptr: not in a transition
    RuleRow current_;
    RuleRow next_;
    RuleRow state;
    RuleRow allState;
};

// Each rule is asked in every family: by full-path hash, by short-name hash,
// by hash array, by tag hash and by tag array. All must agree with the row.
TEST_F(AnimatorExtensionsTest, TheFourRulesAgreeAcrossNamesArraysAndTags)
{
    // State holds if either the current or the next state matches, AllState only if both do. From
    // Idle to Run, State is therefore true for both states and AllState for neither; from Idle to
    // Idle both rules accept Idle.
    const LayerCase cases[] = {
        // Outside a transition, State and AllState are the Current rule.
        {"Idle, no transition", &kIdle, nullptr, {true, false}, {false, false}, {true, false}, {true, false}},
        {"Idle to Idle", &kIdle, &kIdle, {true, false}, {true, false}, {true, false}, {true, false}},
        {"Idle to Run", &kIdle, &kRun, {true, false}, {false, true}, {true, true}, {false, false}},
    };
    using Query = bool (*)(Animator*, int, int32_t);
    using ArrayQuery = bool (*)(Animator*, int, std::span<const int32_t>);
    // Bundles the four ways of asking one rule with the column that holds its answers. The pointer
    // types also choose among overloads: the same name assigned to Query picks the hash version,
    // and to ArrayQuery the span version.
    struct Rule {
        const char* name;
        Query byHash;
        ArrayQuery byHashes;
        Query byTag;
        ArrayQuery byTags;
        // Pointer to member: `c.*row` reads this rule's column from whichever case is running.
        RuleRow LayerCase::*row;
    };
    const Rule rules[] = {
        {"Current", AnimatorExtensions::IsCurrentState, AnimatorExtensions::IsCurrentStates,
         AnimatorExtensions::IsCurrentStateTag, AnimatorExtensions::IsCurrentStateTags, &LayerCase::current_},
        {"Next", AnimatorExtensions::IsNextState, AnimatorExtensions::IsNextStates, AnimatorExtensions::IsNextStateTag,
         AnimatorExtensions::IsNextStateTags, &LayerCase::next_},
        {"State", AnimatorExtensions::IsState, AnimatorExtensions::IsStates, AnimatorExtensions::IsStateTag,
         AnimatorExtensions::IsStateTags, &LayerCase::state},
        {"AllState", AnimatorExtensions::IsAllState, AnimatorExtensions::IsAllStates, AnimatorExtensions::IsAllStateTag,
         AnimatorExtensions::IsAllStateTags, &LayerCase::allState},
    };
    // Matches no state, tag or path used here, so it serves both as a miss and as filler in the
    // arrays.
    const int32_t unrelated = H("Jump");
    for (const LayerCase& c : cases) {
        // The animator is shared by all cases, so its layer is set up again before the rules are
        // asked.
        Put(*c.current, c.next);
        for (const Rule& r : rules) {
            SCOPED_TRACE(std::string(c.name) + ", rule " + r.name);
            for (const auto* s : {&kIdle, &kRun}) {
                // `s` points at one of the two constants, so comparing addresses is enough to pick
                // the half of the row. For "Idle to Run" under the Next rule, Run reads next_.run,
                // which is true.
                const bool want = s == &kIdle ? (c.*r.row).idle : (c.*r.row).run;
                SCOPED_TRACE(s == &kIdle ? "asking for Idle" : "asking for Run");
                EXPECT_EQ(r.byHash(animator, 0, s->fullPathHash), want) << "full path";
                EXPECT_EQ(r.byHash(animator, 0, s->shortNameHash), want) << "short name";
                // The match stands last here and first in the next array, so a query that looked
                // only at one end would fail one of the two.
                const int32_t byPath[] = {unrelated, s->fullPathHash};
                const int32_t byShort[] = {s->shortNameHash, unrelated};
                EXPECT_EQ(r.byHashes(animator, 0, std::span(byPath)), want) << "array with the full path";
                EXPECT_EQ(r.byHashes(animator, 0, std::span(byShort)), want) << "array with the short name";
                EXPECT_EQ(r.byTag(animator, 0, s->tagHash), want) << "tag";
                const int32_t tags[] = {unrelated, s->tagHash};
                EXPECT_EQ(r.byTags(animator, 0, std::span(tags)), want) << "tag array";
            }
            // A hash of another state, or its tag, never matches.
            EXPECT_FALSE(r.byHash(animator, 0, unrelated));
            // Idle's path hash belongs to a real state, but tag queries must compare tags only.
            EXPECT_FALSE(r.byTag(animator, 0, kIdle.fullPathHash));
            // An empty array matches nothing, for AllState too, where "both states are in the
            // list" must not become true by default.
            EXPECT_FALSE(r.byHashes(animator, 0, {}));
        }
    }
}

TEST_F(AnimatorExtensionsTest, TheInTransitionFormsAreFalseUnlessTheFlagMatches)
{
    struct Case {
        const char* name;
        const AnimatorStateInfo* next;
        // Must equal whether the layer is in a transition right now; on a mismatch the query is
        // false even if the state matches.
        bool flag;
        bool expected; // asking whether the layer is in Idle
    };
    const Case cases[] = {
        {"no transition, flag false", nullptr, false, true},
        {"no transition, flag true", nullptr, true, false},
        {"in transition, flag true", &kRun, true, true},
        {"in transition, flag false", &kRun, false, false},
    };
    // The arrays hold the short name while the single queries below use the full path, so both
    // kinds of hash pass through the flag forms.
    const int32_t idle[] = {kIdle.shortNameHash};
    const int32_t calm[] = {kIdle.tagHash};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(kIdle, c.next);
        EXPECT_EQ(AnimatorExtensions::IsCurrentState(animator, 0, kIdle.fullPathHash, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsState(animator, 0, kIdle.fullPathHash, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsCurrentStates(animator, 0, idle, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsStates(animator, 0, idle, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsCurrentStateTag(animator, 0, kIdle.tagHash, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsStateTag(animator, 0, kIdle.tagHash, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsCurrentStateTags(animator, 0, calm, c.flag), c.expected);
        EXPECT_EQ(AnimatorExtensions::IsStateTags(animator, 0, calm, c.flag), c.expected);
        // AllState: in the transition towards Run, Idle is not all the layer is in.
        const bool all = c.next == nullptr && c.expected;
        // In the third case, in transition with the flag true, the eight checks above expect true
        // and these four expect false, because the next state is Run.
        EXPECT_EQ(AnimatorExtensions::IsAllState(animator, 0, kIdle.fullPathHash, c.flag), all);
        EXPECT_EQ(AnimatorExtensions::IsAllStates(animator, 0, idle, c.flag), all);
        EXPECT_EQ(AnimatorExtensions::IsAllStateTag(animator, 0, kIdle.tagHash, c.flag), all);
        EXPECT_EQ(AnimatorExtensions::IsAllStateTags(animator, 0, calm, c.flag), all);
    }
}

TEST_F(AnimatorExtensionsTest, ASnapshotMatchesOnlyWhileTheStatesTimeIsUnchanged)
{
    Put(kIdle, &kRun);
    // A copy taken now, so the later changes to the animator don't alter it.
    const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
    const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(AnimatorExtensions::IsCurrentState(animator, 0, current));
    EXPECT_TRUE(AnimatorExtensions::IsNextState(animator, 0, next));
    // Run's snapshot fails against the current state because the path differs, whatever the times
    // are.
    EXPECT_FALSE(AnimatorExtensions::IsCurrentState(animator, 0, next));

    // A frame later the states have moved on.
    AnimatorStateInfo later = kIdle;
    // Same state, but 0.3 no longer equals the snapshot's 0.25, which is enough to make the old
    // snapshot stale.
    later.normalizedTime = 0.3f;
    animator->SetCurrentStateInfo(0, later);
    AnimatorStateInfo laterNext = kRun;
    laterNext.normalizedTime = 0.1f;
    // Setting a transition while one is running replaces the next state's info, here moving its
    // time from 0 to 0.1.
    animator->SetTransition(0, laterNext, kIdleToRun);
    EXPECT_FALSE(AnimatorExtensions::IsCurrentState(animator, 0, current));
    EXPECT_FALSE(AnimatorExtensions::IsNextState(animator, 0, next));

    // Only the full path and the time are compared.
    AnimatorStateInfo sameStateRetagged = later;
    // Path and time (0.3) still equal the layer's current state, so the changed short name and tag
    // must not matter.
    sameStateRetagged.shortNameHash = H("Other");
    sameStateRetagged.tagHash = H("Other");
    EXPECT_TRUE(AnimatorExtensions::IsCurrentState(animator, 0, sameStateRetagged));
}

TEST_F(AnimatorExtensionsTest, GetNextOrCurrentPrefersTheNextStateDuringATransition)
{
    // Without a transition there is no next state to prefer, so the current one is the answer.
    Put(kIdle, nullptr);
    EXPECT_EQ(AnimatorExtensions::GetNextOrCurrentAnimatorStateInfo(animator, 0), kIdle);
    Put(kIdle, &kRun);
    EXPECT_EQ(AnimatorExtensions::GetNextOrCurrentAnimatorStateInfo(animator, 0), kRun);
}

TEST_F(AnimatorExtensionsTest, TransitionQueriesReadTheTransitionInfo)
{
    Put(kIdle, &kRun);
    EXPECT_TRUE(AnimatorExtensions::IsTransition(animator, 0, kIdleToRun.fullPathHash));
    EXPECT_TRUE(AnimatorExtensions::IsTransition(animator, 0, kIdleToRun.nameHash));
    // The user name has its own queries. The name queries accept the full path or the name hash,
    // and neither group accepts the other's hash.
    EXPECT_FALSE(AnimatorExtensions::IsTransition(animator, 0, kIdleToRun.userNameHash));
    // The unknown hash comes first, so the query has to go on past an element that misses.
    const int32_t byName[] = {H("x"), kIdleToRun.nameHash};
    const int32_t byPath[] = {kIdleToRun.fullPathHash};
    const int32_t byUser[] = {kIdleToRun.userNameHash};
    EXPECT_TRUE(AnimatorExtensions::IsTransitions(animator, 0, byName));
    EXPECT_TRUE(AnimatorExtensions::IsTransitions(animator, 0, byPath));
    EXPECT_FALSE(AnimatorExtensions::IsTransitions(animator, 0, byUser));
    EXPECT_TRUE(AnimatorExtensions::IsTransitionUserName(animator, 0, kIdleToRun.userNameHash));
    EXPECT_FALSE(AnimatorExtensions::IsTransitionUserName(animator, 0, kIdleToRun.nameHash));
    EXPECT_TRUE(AnimatorExtensions::IsTransitionUserNames(animator, 0, byUser));
    EXPECT_FALSE(AnimatorExtensions::IsTransitionUserNames(animator, 0, byName));

    // Once the transition is over, the same hash that matched above must stop matching.
    animator->EndTransition(0, engine::TransitionEnd::ToNext);
    EXPECT_FALSE(AnimatorExtensions::IsTransition(animator, 0, kIdleToRun.nameHash));
}

TEST_F(AnimatorExtensionsTest, IsNameAndIsTagTestAGivenStateInfo)
{
    // These queries take a state info directly and need nothing from the animator, so the
    // constants are passed as they are. Run's hash stands second, behind one that misses.
    const int32_t names[] = {H("Jump"), kRun.shortNameHash};
    const int32_t tags[] = {kRun.tagHash};
    EXPECT_TRUE(AnimatorExtensions::IsName(kRun, kRun.fullPathHash));
    EXPECT_TRUE(AnimatorExtensions::IsName(kRun, kRun.shortNameHash));
    EXPECT_FALSE(AnimatorExtensions::IsName(kRun, kRun.tagHash));
    EXPECT_TRUE(AnimatorExtensions::IsName(kRun, names));
    EXPECT_FALSE(AnimatorExtensions::IsName(kIdle, names));
    EXPECT_TRUE(AnimatorExtensions::IsTag(kRun, kRun.tagHash));
    EXPECT_FALSE(AnimatorExtensions::IsTag(kRun, kRun.shortNameHash));
    EXPECT_TRUE(AnimatorExtensions::IsTag(kRun, tags));
    EXPECT_FALSE(AnimatorExtensions::IsTag(kIdle, tags));
}

TEST_F(AnimatorExtensionsTest, OtherLayersAreReadByIndex)
{
    // AddLayer returns the index of the new layer. Layer 0 exists already, as Put relies on it.
    const int upper = animator->AddLayer("Upper Body");
    animator->SetCurrentStateInfo(upper, kRun);
    // Put writes layer 0 only, so the two layers now hold different states and a query that
    // ignored its index would give the wrong answer.
    Put(kIdle, nullptr);
    EXPECT_TRUE(AnimatorExtensions::IsCurrentState(animator, upper, kRun.shortNameHash));
    EXPECT_FALSE(AnimatorExtensions::IsCurrentState(animator, 0, kRun.shortNameHash));
}

class Footsteps : public engine::StateMachineBehaviour {};
class Sparkle : public engine::StateMachineBehaviour {};
// Derived from Footsteps, so a lookup by the base type has to accept it.
class LoudFootsteps : public Footsteps {};

TEST_F(AnimatorExtensionsTest, GetBehaviourAnswersTheFirstOfThatTypeOnThatStateAndLayer)
{
    const int upper = animator->AddLayer("Upper Body");
    // The order of these calls decides the results: on layer 0 the derived LoudFootsteps is added
    // before the plain Footsteps, so it is the first match for both types.
    auto* sparkle = animator->AddBehaviour<Sparkle>(kRun.fullPathHash, 0);
    auto* loud = animator->AddBehaviour<LoudFootsteps>(kRun.fullPathHash, 0);
    auto* plain = animator->AddBehaviour<Footsteps>(kRun.fullPathHash, 0);
    auto* upperSteps = animator->AddBehaviour<Footsteps>(kRun.fullPathHash, upper);

    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Sparkle>(animator, kRun.fullPathHash, 0), sparkle);
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Footsteps>(animator, kRun.fullPathHash, 0), loud); // derived counts
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<LoudFootsteps>(animator, kRun.fullPathHash, 0), loud);
    // The same state hash on another layer has its own list, so neither of layer 0's footsteps is
    // returned.
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Footsteps>(animator, kRun.fullPathHash, upper), upperSteps);
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Sparkle>(animator, kRun.fullPathHash, upper), nullptr);
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Footsteps>(animator, kIdle.fullPathHash, 0), nullptr);
    // Confirms that a second candidate really was added, so the lookup above had a choice and took
    // the earlier one.
    EXPECT_NE(plain, nullptr);
}

TEST_F(AnimatorExtensionsTest, ANullOrDestroyedAnimatorAnswersFalseAndSaysSo)
{
    // Has to exist before the first query, since the checks below look for messages logged by
    // those calls.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(AnimatorExtensions::IsState(nullptr, 0, kIdle.fullPathHash));
    EXPECT_TRUE(
        log.Contains("QX::AnimatorExtensions::IsState: the subject is null or destroyed", engine::LogLevel::Error));
    // Idle is current when the animator is destroyed, so the false below comes from the destroyed
    // subject and not from a state that doesn't match.
    Put(kIdle, nullptr);
    engine::Destroy(animator);
    EXPECT_FALSE(AnimatorExtensions::IsCurrentState(animator, 0, kIdle.fullPathHash));
    // With no animator to read, the answer is a default-built state info, which callers can
    // recognise by comparison.
    EXPECT_EQ(AnimatorExtensions::GetNextOrCurrentAnimatorStateInfo(animator, 0), AnimatorStateInfo{});
    EXPECT_EQ(AnimatorExtensions::GetBehaviour<Footsteps>(animator, kIdle.fullPathHash, 0), nullptr);
    EXPECT_TRUE(log.Contains("GetBehaviour", engine::LogLevel::Error));
}

} // namespace
