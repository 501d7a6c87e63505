/*
 * Answers yes-or-no questions about which state, tag or transition an animator layer is in, by
 * comparing hashes. The state and tag queries pair a Rule, which picks the state infos to look at,
 * with a small matcher that tests one info, and pass both to Query or QueryInTransition. These
 * check the animator first and then let Evaluate apply the rule, so a failed check gives false.
 * The transition queries read the layer's transition info directly after the same check. Nothing
 * is remembered between calls; each answer reflects the animator at that moment.
 */
#include "core/extensions/animator_extensions.h"

#include "core/extensions/subject_check.h"

namespace QX {
namespace {

using engine::Animator;
using StateInfo = engine::AnimatorStateInfo;

// Which of a layer's state infos have to pass the match.
enum class Rule {
    // The current state alone, whether or not the layer is in transition.
    Current,
    // The next state alone.
    Next,
    // The current state or, during a transition, the next one: either is enough.
    State,
    // The current state and, during a transition, the next one as well. Outside a transition this
    // equals Current.
    AllState
};

// Applies one of the four rules with a state-info test.
template <class Match>
bool Evaluate(const Animator& animator, int layerIndex, Rule rule, Match match)
{
    switch (rule) {
    case Rule::Current: return match(animator.GetCurrentAnimatorStateInfo(layerIndex));
    // Unlike the two rules below, this does not test IsInTransition, so outside a transition the
    // answer depends on the info the animator hands back.
    case Rule::Next: return match(animator.GetNextAnimatorStateInfo(layerIndex));
    case Rule::State:
        // The next info is consulted only in a transition and only if the current one failed.
        // Going from A to B, both A and B match.
        return match(animator.GetCurrentAnimatorStateInfo(layerIndex)) ||
            (animator.IsInTransition(layerIndex) && match(animator.GetNextAnimatorStateInfo(layerIndex)));
    case Rule::AllState:
        // Going from A to B, neither A nor B matches alone; a matcher that accepts both does.
        return match(animator.GetCurrentAnimatorStateInfo(layerIndex)) &&
            (!animator.IsInTransition(layerIndex) || match(animator.GetNextAnimatorStateInfo(layerIndex)));
    }
    // Reached only for a value outside the enumeration; the switch has no default, so compilers
    // can warn when a new rule is left out.
    return false;
}

// Fills in the class name, so callers give only the operation to be named along with the check.
bool Live(const Animator* animator, const char* operation)
{
    return detail::ExpectLive(animator, "AnimatorExtensions", operation);
}

// The liveness test must stay on the left of &&: it guards the dereference of the pointer.
template <class Match>
bool Query(Animator* animator, int layerIndex, const char* operation, Rule rule, Match match)
{
    return Live(animator, operation) && Evaluate(*animator, layerIndex, rule, match);
}

// The layer's transition flag has to equal isInTransition, so false demands a settled layer and
// does not mean "don't care". With false, State and AllState both reduce to the current state.
template <class Match>
bool QueryInTransition(Animator* animator, int layerIndex, const char* operation, Rule rule, Match match,
                       bool isInTransition)
{
    return Live(animator, operation) && animator->IsInTransition(layerIndex) == isInTransition &&
        Evaluate(*animator, layerIndex, rule, match);
}

} // namespace

// Makes the file-local check available to code outside this file.
bool AnimatorExtensions::ExpectLive(const engine::Animator* animator, const char* operation)
{
    return Live(animator, operation);
}

// Linear search giving the first position of a duplicate and -1 for an empty span. The hash
// queries here use only the sign of the result.
int AnimatorExtensions::IndexOf(Hashes array, int32_t value)
{
    for (size_t i = 0; i < array.size(); ++i) {
        if (array[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- matching one state info ------------------------------------------------------

bool AnimatorExtensions::IsName(const StateInfo& stateInfo, int32_t stateHash)
{
    // Callers may pass the hash of either the full path or the short name. A short name also
    // matches a state of the same name under another path.
    return stateInfo.fullPathHash == stateHash || stateInfo.shortNameHash == stateHash;
}
bool AnimatorExtensions::IsName(const StateInfo& stateInfo, Hashes stateHashes)
{
    // One entry equal to either hash is enough, so a list may mix full-path and short-name hashes.
    return IndexOf(stateHashes, stateInfo.fullPathHash) >= 0 || IndexOf(stateHashes, stateInfo.shortNameHash) >= 0;
}
bool AnimatorExtensions::IsTag(const StateInfo& stateInfo, int32_t tagHash) { return stateInfo.tagHash == tagHash; }
bool AnimatorExtensions::IsTag(const StateInfo& stateInfo, Hashes tagHashes)
{
    return IndexOf(tagHashes, stateInfo.tagHash) >= 0;
}

StateInfo AnimatorExtensions::GetNextOrCurrentAnimatorStateInfo(engine::Animator* animator, int layerIndex)
{
    if (!Live(animator, "GetNextOrCurrentAnimatorStateInfo")) {
        // Without a usable animator the caller gets a value-initialized info, not an error.
        return {};
    }
    // Prefers the state being entered, so during a transition this already reports the
    // destination.
    return animator->IsInTransition(layerIndex) ? animator->GetNextAnimatorStateInfo(layerIndex)
                                                : animator->GetCurrentAnimatorStateInfo(layerIndex);
}

// ---- snapshots ----------------------------------------------------------------------

namespace {
// The matcher holds a reference to wanted, so it must not outlive the caller's info. The queries
// below use it up within the call.
auto SameSnapshot(const StateInfo& wanted)
{
    return [&wanted](const StateInfo& info) {
        // The time is compared exactly, so this recognizes the same moment of the same state: once
        // playback has advanced, an older snapshot of that state no longer matches.
        return info.fullPathHash == wanted.fullPathHash && info.normalizedTime == wanted.normalizedTime;
    };
}
} // namespace

bool AnimatorExtensions::IsCurrentState(engine::Animator* animator, int layerIndex, const StateInfo& stateInfo)
{
    return Query(animator, layerIndex, "IsCurrentState", Rule::Current, SameSnapshot(stateInfo));
}
bool AnimatorExtensions::IsNextState(engine::Animator* animator, int layerIndex, const StateInfo& stateInfo)
{
    return Query(animator, layerIndex, "IsNextState", Rule::Next, SameSnapshot(stateInfo));
}

// ---- states by name hash --------------------------------------------------------------

namespace {
// These helpers return lambdas through auto, so their definitions have to come before the queries
// that call them. The hash is captured by value.
auto NameIs(int32_t hash)
{
    return [hash](const StateInfo& info) { return AnimatorExtensions::IsName(info, hash); };
}
// Copies the span but not the hashes behind it; the caller's array has to stay valid until the
// query returns.
auto NameIn(std::span<const int32_t> hashes)
{
    return [hashes](const StateInfo& info) { return AnimatorExtensions::IsName(info, hashes); };
}
auto TagIs(int32_t hash)
{
    return [hash](const StateInfo& info) { return AnimatorExtensions::IsTag(info, hash); };
}
auto TagIn(std::span<const int32_t> hashes)
{
    return [hashes](const StateInfo& info) { return AnimatorExtensions::IsTag(info, hashes); };
}
} // namespace

bool AnimatorExtensions::IsCurrentState(engine::Animator* animator, int layerIndex, int32_t stateHash)
{
    // The hash may be a full path or a short name, as IsName decides.
    return Query(animator, layerIndex, "IsCurrentState", Rule::Current, NameIs(stateHash));
}
bool AnimatorExtensions::IsCurrentState(engine::Animator* animator, int layerIndex, int32_t stateHash,
                                        bool isInTransition)
{
    // With true this asks whether the layer is on its way out of the state; with false, whether it
    // rests in it.
    return QueryInTransition(animator, layerIndex, "IsCurrentState", Rule::Current, NameIs(stateHash), isInTransition);
}
bool AnimatorExtensions::IsNextState(engine::Animator* animator, int layerIndex, int32_t stateHash)
{
    return Query(animator, layerIndex, "IsNextState", Rule::Next, NameIs(stateHash));
}
bool AnimatorExtensions::IsState(engine::Animator* animator, int layerIndex, int32_t stateHash)
{
    // Stays true throughout a transition into or out of the state.
    return Query(animator, layerIndex, "IsState", Rule::State, NameIs(stateHash));
}
bool AnimatorExtensions::IsState(engine::Animator* animator, int layerIndex, int32_t stateHash, bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsState", Rule::State, NameIs(stateHash), isInTransition);
}
bool AnimatorExtensions::IsAllState(engine::Animator* animator, int layerIndex, int32_t stateHash)
{
    // False as soon as the layer starts to blend with a state that does not match.
    return Query(animator, layerIndex, "IsAllState", Rule::AllState, NameIs(stateHash));
}
bool AnimatorExtensions::IsAllState(engine::Animator* animator, int layerIndex, int32_t stateHash, bool isInTransition)
{
    // With true, both ends of the running transition must match the one hash, as when a state
    // transitions to itself.
    return QueryInTransition(animator, layerIndex, "IsAllState", Rule::AllState, NameIs(stateHash), isInTransition);
}

bool AnimatorExtensions::IsCurrentStates(engine::Animator* animator, int layerIndex, Hashes stateHashes)
{
    // An empty list matches no state, so the answer is false; the same holds for the other list
    // queries, whatever the rule.
    return Query(animator, layerIndex, "IsCurrentStates", Rule::Current, NameIn(stateHashes));
}
bool AnimatorExtensions::IsCurrentStates(engine::Animator* animator, int layerIndex, Hashes stateHashes,
                                         bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsCurrentStates", Rule::Current, NameIn(stateHashes),
                             isInTransition);
}
bool AnimatorExtensions::IsNextStates(engine::Animator* animator, int layerIndex, Hashes stateHashes)
{
    return Query(animator, layerIndex, "IsNextStates", Rule::Next, NameIn(stateHashes));
}
bool AnimatorExtensions::IsStates(engine::Animator* animator, int layerIndex, Hashes stateHashes)
{
    return Query(animator, layerIndex, "IsStates", Rule::State, NameIn(stateHashes));
}
bool AnimatorExtensions::IsStates(engine::Animator* animator, int layerIndex, Hashes stateHashes, bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsStates", Rule::State, NameIn(stateHashes), isInTransition);
}
bool AnimatorExtensions::IsAllStates(engine::Animator* animator, int layerIndex, Hashes stateHashes)
{
    // "All" refers to the layer's states, not to the hashes: with the list {A, B}, a transition
    // from A to B passes because each end finds some entry.
    return Query(animator, layerIndex, "IsAllStates", Rule::AllState, NameIn(stateHashes));
}
bool AnimatorExtensions::IsAllStates(engine::Animator* animator, int layerIndex, Hashes stateHashes,
                                     bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsAllStates", Rule::AllState, NameIn(stateHashes), isInTransition);
}

// ---- states by tag hash ------------------------------------------------------------------

bool AnimatorExtensions::IsCurrentStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash)
{
    // The tag queries repeat the rules of the name queries but test the single tag hash, so
    // different states that share a tag all count.
    return Query(animator, layerIndex, "IsCurrentStateTag", Rule::Current, TagIs(tagHash));
}
bool AnimatorExtensions::IsCurrentStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash,
                                           bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsCurrentStateTag", Rule::Current, TagIs(tagHash), isInTransition);
}
bool AnimatorExtensions::IsNextStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash)
{
    // Only the state being entered is tested; the tag of the state being left has no influence.
    return Query(animator, layerIndex, "IsNextStateTag", Rule::Next, TagIs(tagHash));
}
bool AnimatorExtensions::IsStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash)
{
    return Query(animator, layerIndex, "IsStateTag", Rule::State, TagIs(tagHash));
}
bool AnimatorExtensions::IsStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash, bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsStateTag", Rule::State, TagIs(tagHash), isInTransition);
}
bool AnimatorExtensions::IsAllStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash)
{
    // During a transition between two states with this tag the answer stays true, which suits
    // checks for a whole group of states.
    return Query(animator, layerIndex, "IsAllStateTag", Rule::AllState, TagIs(tagHash));
}
bool AnimatorExtensions::IsAllStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash, bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsAllStateTag", Rule::AllState, TagIs(tagHash), isInTransition);
}

bool AnimatorExtensions::IsCurrentStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes)
{
    // True when the current state's one tag equals any entry of the list.
    return Query(animator, layerIndex, "IsCurrentStateTags", Rule::Current, TagIn(tagHashes));
}
bool AnimatorExtensions::IsCurrentStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes,
                                            bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsCurrentStateTags", Rule::Current, TagIn(tagHashes),
                             isInTransition);
}
bool AnimatorExtensions::IsNextStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes)
{
    return Query(animator, layerIndex, "IsNextStateTags", Rule::Next, TagIn(tagHashes));
}
bool AnimatorExtensions::IsStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes)
{
    // During a transition it is enough that one of the two states carries a listed tag.
    return Query(animator, layerIndex, "IsStateTags", Rule::State, TagIn(tagHashes));
}
bool AnimatorExtensions::IsStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes, bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsStateTags", Rule::State, TagIn(tagHashes), isInTransition);
}
bool AnimatorExtensions::IsAllStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes)
{
    // The two states of a transition may carry different tags, provided both are in the list.
    return Query(animator, layerIndex, "IsAllStateTags", Rule::AllState, TagIn(tagHashes));
}
bool AnimatorExtensions::IsAllStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes,
                                        bool isInTransition)
{
    return QueryInTransition(animator, layerIndex, "IsAllStateTags", Rule::AllState, TagIn(tagHashes), isInTransition);
}

// ---- transitions ----------------------------------------------------------------------------

bool AnimatorExtensions::IsTransition(engine::Animator* animator, int layerIndex, int32_t transitionHash)
{
    // There is no Rule here, since a layer has a single transition info. IsInTransition is not
    // asked either; the info is compared as the animator returns it.
    if (!Live(animator, "IsTransition")) {
        return false;
    }
    // Kept in a local so that both hashes come from one reading of the animator.
    const engine::AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(layerIndex);
    return info.fullPathHash == transitionHash || info.nameHash == transitionHash;
}
bool AnimatorExtensions::IsTransitions(engine::Animator* animator, int layerIndex, Hashes transitionHashes)
{
    if (!Live(animator, "IsTransitions")) {
        return false;
    }
    const engine::AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(layerIndex);
    // Either hash may be listed, so full-path and name hashes can be mixed, as in the list form of
    // IsName.
    return IndexOf(transitionHashes, info.fullPathHash) >= 0 || IndexOf(transitionHashes, info.nameHash) >= 0;
}
// Compares the user name hash alone; the path and name hashes accepted by IsTransition do not
// count here.
bool AnimatorExtensions::IsTransitionUserName(engine::Animator* animator, int layerIndex, int32_t userNameHash)
{
    return Live(animator, "IsTransitionUserName") &&
        animator->GetAnimatorTransitionInfo(layerIndex).userNameHash == userNameHash;
}
bool AnimatorExtensions::IsTransitionUserNames(engine::Animator* animator, int layerIndex, Hashes userNameHashes)
{
    // The check comes first, so a failed one neither touches the animator nor searches the list.
    return Live(animator, "IsTransitionUserNames") &&
        IndexOf(userNameHashes, animator->GetAnimatorTransitionInfo(layerIndex).userNameHash) >= 0;
}

} // namespace QX
