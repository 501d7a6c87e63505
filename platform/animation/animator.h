#pragma once
// Animators: for each layer of an animation state machine, the state it is in.
//
// Sections: 1. state and transition records, 2. state behaviours,
// 3. Animator (names and hashes, layers, reads, writes, behaviours).
//
// What the stand-in holds today is what game code reads: per layer the current
// state, the next state and the transition towards it while the layer is in a
// transition, and the behaviours attached to each state. The values are set
// from outside: by tests, and later by the animation system that plays states.
// Per-layer data lives in one record per layer and per-state data in one
// record per state (see the private section), which is where parameters,
// state lengths, cross-fades and time advance belong.
//
// Hashes are Animator::StringToHash of names:
//   state full path   "<layer name>.<state name>"  (AnimatorStateInfo::fullPathHash)
//   state short name  "<state name>"               (shortNameHash)
//   state tag         "<tag>"                      (tagHash)
//   transition        "<source path> -> <destination path>" (fullPathHash),
//                     "<source name> -> <destination name>" (nameHash),
//                     the name its author gave it   (userNameHash)
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

// ---------------------------------------------------------------------------
// 1. state and transition records
// ---------------------------------------------------------------------------

// A snapshot of one state of a layer; copies do not follow later changes.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    int32_t tagHash = 0;
    // Progress through the state: 0 at its start, 1 at the end of its first
    // pass; looping states keep counting (2.5 is half-way through the third).
    float normalizedTime = 0.0f;

    bool operator==(const AnimatorStateInfo&) const = default;
};

// A snapshot of a layer's transition; all zero outside a transition.
struct AnimatorTransitionInfo {
    int32_t fullPathHash = 0;
    int32_t nameHash = 0;
    int32_t userNameHash = 0;

    bool operator==(const AnimatorTransitionInfo&) const = default;
};

// ---------------------------------------------------------------------------
// 2. state behaviours
// ---------------------------------------------------------------------------

// Base of the scripts attached to an animator state. Owned by the animator;
// the state hooks (enter, update, exit) join here once states are played.
class StateMachineBehaviour {
public:
    StateMachineBehaviour() = default;
    virtual ~StateMachineBehaviour();
    StateMachineBehaviour(const StateMachineBehaviour&) = delete;
    StateMachineBehaviour& operator=(const StateMachineBehaviour&) = delete;
};

// ---------------------------------------------------------------------------
// 3. Animator
// ---------------------------------------------------------------------------

// How a layer leaves its transition.
enum class TransitionEnd {
    ToNext,       // the next state becomes the current one (the transition completed)
    KeepCurrent,  // the current state stays (the transition was interrupted)
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // --- names and hashes ------------------------------------------------------
    // The 32-bit FNV-1a hash of the name's bytes (offset basis 2166136261,
    // prime 16777619), read as a signed 32-bit integer. Stable across runs,
    // platforms and builds, so content and code may store hashes. The empty
    // name hashes to the offset basis, never to 0.
    static constexpr int32_t StringToHash(std::string_view name)
    {
        uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int32_t>(hash);
    }

    // --- layers ----------------------------------------------------------------
    // Layer 0, "Base Layer", exists from the start.
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    // Appends a layer and returns its index.
    int AddLayer(std::string name);
    // The layer's name; empty for an index out of range.
    std::string GetLayerName(int layerIndex) const;
    // The first layer with that name, or -1.
    int GetLayerIndex(std::string_view name) const;

    // --- reads ---------------------------------------------------------------------
    // Each read answers the layer as it is at the call. An index out of range
    // logs a warning and answers the default (zero) value.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The state the layer is moving to; zero outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;
    // Zero outside a transition.
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const;

    // --- writes --------------------------------------------------------------------
    // An index out of range logs a warning and changes nothing.
    void SetCurrentStateInfo(int layerIndex, const AnimatorStateInfo& info);
    // Puts the layer in a transition towards `next` (or updates the one it is
    // in, e.g. to move the next state's time on).
    void SetTransition(int layerIndex, const AnimatorStateInfo& next, const AnimatorTransitionInfo& transition);
    // Takes the layer out of its transition: the next state and the
    // transition read zero again. Nothing happens outside a transition.
    void EndTransition(int layerIndex, TransitionEnd end);

    // --- state behaviours -------------------------------------------------------------
    // Attaches a new behaviour of type T to the state with that full-path hash
    // on that layer, after those already attached, and returns it (nullptr for
    // a layer out of range). The animator owns it until the animator is freed.
    template <class T, class... Args>
    T* AddBehaviour(int32_t fullPathHash, int layerIndex, Args&&... args)
    {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "AddBehaviour needs a StateMachineBehaviour type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        return AttachBehaviour(fullPathHash, layerIndex, std::move(owned)) ? raw : nullptr;
    }
    // The behaviours of that state in the order attached; empty when the state
    // has none (or the layer does not exist). Pointers stay valid while the
    // animator exists.
    std::vector<StateMachineBehaviour*> GetBehaviours(int32_t fullPathHash, int layerIndex) const;

private:
    struct StateData {
        int32_t fullPathHash = 0;
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    };
    struct LayerData {
        std::string name;
        AnimatorStateInfo current;
        AnimatorStateInfo next;
        bool inTransition = false;
        AnimatorTransitionInfo transition;
        std::vector<StateData> states;
    };

    const LayerData* FindLayer(int layerIndex, const char* operation) const;
    LayerData* FindLayer(int layerIndex, const char* operation);
    bool AttachBehaviour(int32_t fullPathHash, int layerIndex, std::unique_ptr<StateMachineBehaviour> behaviour);

    std::vector<LayerData> m_layers;
};

} // namespace engine
