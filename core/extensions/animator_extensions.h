#pragma once
// AnimatorExtensions: questions about the current, next and transition state
// of an animator layer.
//
// Every query reads the layer at the moment of the call; nothing waits. Hashes
// are engine::Animator::StringToHash of names; hash arrays are spans (a C
// array, std::array or std::vector of int32_t).
//
// Matching:
//   a state info matches a hash when the hash is its full-path hash or its
//   short-name hash; it matches a hash array when its full-path hash is in the
//   array or, failing that, its short-name hash is. The Tag queries compare
//   the tag hash instead.
// The four rules, for a layer:
//   Current  the current state matches
//   Next     the next state matches (the next state reads zero outside a
//            transition)
//   State    the current state matches, or the layer is in a transition and
//            the next state matches
//   AllState the current state matches and, while the layer is in a
//            transition, the next state matches as well
// The forms with a trailing `isInTransition` are false unless the layer's
// in-transition state equals the flag, and otherwise answer as the form
// without it.
//
// The animator must be live; a null or destroyed one answers false (or a zero
// state info, or nullptr) and logs how to fix the call.
#include <cstdint>
#include <span>

#include "platform/animation/animator.h"

namespace QX {

class AnimatorExtensions {
public:
    using StateInfo = engine::AnimatorStateInfo;
    using Hashes = std::span<const int32_t>;

    // The next state info while the layer is in a transition, else the current.
    static StateInfo GetNextOrCurrentAnimatorStateInfo(engine::Animator* animator, int layerIndex);

    // ---- one state, by snapshot ----------------------------------------------------
    // True when the current (next) state info has the same full-path hash and
    // exactly the same normalised time as `stateInfo`: a snapshot taken
    // earlier stops matching once the state's time has moved on.
    static bool IsCurrentState(engine::Animator* animator, int layerIndex, const StateInfo& stateInfo);
    static bool IsNextState(engine::Animator* animator, int layerIndex, const StateInfo& stateInfo);

    // ---- states by name hash ---------------------------------------------------------
    static bool IsCurrentState(engine::Animator* animator, int layerIndex, int32_t stateHash);
    static bool IsCurrentState(engine::Animator* animator, int layerIndex, int32_t stateHash, bool isInTransition);
    static bool IsNextState(engine::Animator* animator, int layerIndex, int32_t stateHash);
    static bool IsState(engine::Animator* animator, int layerIndex, int32_t stateHash);
    static bool IsState(engine::Animator* animator, int layerIndex, int32_t stateHash, bool isInTransition);
    static bool IsAllState(engine::Animator* animator, int layerIndex, int32_t stateHash);
    static bool IsAllState(engine::Animator* animator, int layerIndex, int32_t stateHash, bool isInTransition);

    static bool IsCurrentStates(engine::Animator* animator, int layerIndex, Hashes stateHashes);
    static bool IsCurrentStates(engine::Animator* animator, int layerIndex, Hashes stateHashes, bool isInTransition);
    static bool IsNextStates(engine::Animator* animator, int layerIndex, Hashes stateHashes);
    static bool IsStates(engine::Animator* animator, int layerIndex, Hashes stateHashes);
    static bool IsStates(engine::Animator* animator, int layerIndex, Hashes stateHashes, bool isInTransition);
    static bool IsAllStates(engine::Animator* animator, int layerIndex, Hashes stateHashes);
    static bool IsAllStates(engine::Animator* animator, int layerIndex, Hashes stateHashes, bool isInTransition);

    // ---- states by tag hash ------------------------------------------------------------
    static bool IsCurrentStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash);
    static bool IsCurrentStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash, bool isInTransition);
    static bool IsNextStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash);
    static bool IsStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash);
    static bool IsStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash, bool isInTransition);
    static bool IsAllStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash);
    static bool IsAllStateTag(engine::Animator* animator, int layerIndex, int32_t tagHash, bool isInTransition);

    static bool IsCurrentStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes);
    static bool IsCurrentStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes, bool isInTransition);
    static bool IsNextStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes);
    static bool IsStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes);
    static bool IsStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes, bool isInTransition);
    static bool IsAllStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes);
    static bool IsAllStateTags(engine::Animator* animator, int layerIndex, Hashes tagHashes, bool isInTransition);

    // ---- transitions ----------------------------------------------------------------------
    // The layer's transition info (zero outside a transition) has that
    // full-path hash or name hash.
    static bool IsTransition(engine::Animator* animator, int layerIndex, int32_t transitionHash);
    // Its full-path hash is in the array or, failing that, its name hash is.
    static bool IsTransitions(engine::Animator* animator, int layerIndex, Hashes transitionHashes);
    // Its user-name hash equals the hash, or is in the array.
    static bool IsTransitionUserName(engine::Animator* animator, int layerIndex, int32_t userNameHash);
    static bool IsTransitionUserNames(engine::Animator* animator, int layerIndex, Hashes userNameHashes);

    // ---- a given state info ------------------------------------------------------------------
    static bool IsName(const StateInfo& stateInfo, int32_t stateHash);
    static bool IsName(const StateInfo& stateInfo, Hashes stateHashes);
    static bool IsTag(const StateInfo& stateInfo, int32_t tagHash);
    static bool IsTag(const StateInfo& stateInfo, Hashes tagHashes);

    // ---- state behaviours ----------------------------------------------------------------------
    // The first behaviour of type T attached to the state with that full-path
    // hash on that layer; nullptr when there is none. Note the order: the
    // hash comes before the layer, as in Animator::GetBehaviours.
    template <class T>
    static T* GetBehaviour(engine::Animator* animator, int32_t fullPathHash, int layerIndex)
    {
        if (!ExpectLive(animator, "GetBehaviour")) {
            return nullptr;
        }
        for (engine::StateMachineBehaviour* behaviour : animator->GetBehaviours(fullPathHash, layerIndex)) {
            if (T* typed = dynamic_cast<T*>(behaviour)) {
                return typed;
            }
        }
        return nullptr;
    }

private:
    static bool ExpectLive(const engine::Animator* animator, const char* operation);
    // The first index of `value` in `array`, or -1.
    static int IndexOf(Hashes array, int32_t value);
};

} // namespace QX
