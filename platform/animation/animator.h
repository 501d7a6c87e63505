#pragma once
// Animators: play an animator controller (animator_controller.h) and answer,
// per layer, which state is current, how far it has come, and the transition
// the layer is in.
//
// Sections: 1. state and transition records, 2. state behaviours,
// 3. Animator (names and hashes, controller, parameters, playing, control,
// layers, reads, writes from outside, behaviours, the frame update).
//
// Frame update. Every animator that is enabled and active in the hierarchy
// sits in one process-wide list (joined in OnEnable, left in OnDisable), and
// one system in the engine's Animation phase (after the AfterUpdate point,
// before OnLateUpdate) advances the list in the order the animators were
// enabled. The system is in the engine only while the list is not empty, so
// a scene without animators pays nothing. For each layer in turn one update:
//   1. the current state's normalised time grows by
//      delta x animator speed / state length, the delta being scaled or
//      unscaled seconds by the update mode;
//   2. the events the time crossed fire (once per pass, in time order, also
//      in looping states; an event exactly at the time a state was entered
//      fires on its first update), then the state behaviours' OnStateUpdate;
//   3. in a timed transition the next state advances the same way and the
//      transition ends once its seconds have passed; no other transition is
//      tried meanwhile;
//   4. otherwise the first transition that holds is taken: any-state
//      transitions first, then the current state's, each in authored order.
//      Its triggers are reset (consumed). One transition per layer per update.
// An event or behaviour that changes the layer (Play, a new controller),
// disables the animator or destroys it ends that update there.
//
// Deactivation pauses: an animator on an inactive object (or disabled) keeps
// its parameters, set triggers, states and times, and goes on from them when
// it is active again. Nothing is reset on enable, so game code that re-applies
// its values in OnEnable sees the same result as code that does not.
//
// Hashes are Animator::StringToHash of names:
//   state full path   "<layer name>.<state name>"  (AnimatorStateInfo::fullPathHash)
//   state short name  "<state name>"               (shortNameHash)
//   state tag         "<tag>"                      (tagHash; 0 for a state without tag)
//   transition        "<source path> -> <destination path>" (fullPathHash),
//                     "<source name> -> <destination name>" (nameHash),
//                     the name its author gave it   (userNameHash; 0 without)
//   parameter         "<parameter name>"
// An any-state transition's source path and name are "AnyState".
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/animation/animation_event.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

class Animator;

// ---------------------------------------------------------------------------
// 1. state and transition records
// ---------------------------------------------------------------------------

// A snapshot of one state of a layer; copies do not follow later changes.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    int32_t tagHash = 0;
    // Progress through the state: 0 at its start, 1 at the end of its first
    // pass; the time counts on after that (2.5 is half-way through the third
    // pass of a looping state).
    float normalizedTime = 0.0f;
    // Seconds one pass lasts at speed 1, and whether the state loops.
    float length = 0.0f;
    bool loop = false;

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

// Base of the scripts attached to an animator state (Animator::AddBehaviour).
// Owned by the animator. The hooks run inside the animator's update, Play or
// CrossFade: enter when the state becomes current (or the next state of a
// timed transition), update after each advance of the state, exit when it
// stops being current. An instant change runs the old state's exit, then the
// new state's enter.
class StateMachineBehaviour {
public:
    StateMachineBehaviour() = default;
    virtual ~StateMachineBehaviour();
    StateMachineBehaviour(const StateMachineBehaviour&) = delete;
    StateMachineBehaviour& operator=(const StateMachineBehaviour&) = delete;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
};

// ---------------------------------------------------------------------------
// 3. Animator
// ---------------------------------------------------------------------------

// How a layer leaves its transition.
enum class TransitionEnd {
    ToNext,      // the next state becomes the current one (the transition completed)
    KeepCurrent, // the current state stays (the transition was interrupted)
};

// Which clock the frame update reads.
enum class AnimatorUpdateMode {
    Normal,       // scaled time: stops at time scale 0
    UnscaledTime, // unscaled time: plays on through a pause (menus, fades)
};

class Animator final : public Component {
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

    // --- controller --------------------------------------------------------------
    // Plays `controller` from now on: the animator's layers become the
    // controller's (same count and names; behaviours stay with the layer
    // indices that remain), every parameter takes its default, and each layer
    // enters its default state at time 0. Names that do not resolve (states,
    // parameters, a condition of the wrong type, a transition with neither
    // condition nor exit time) are logged once here and left out. Null stops
    // playing: no parameters, no states. A controller may be shared by many
    // animators and must not change once given to one.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Plays a copy of `controller` (a controller made for this animator only).
    void SetController(const AnimatorController& controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }
    bool HasController() const { return m_controller != nullptr; }

    // --- parameters ----------------------------------------------------------------
    // By name or by StringToHash(name). A parameter the controller does not
    // declare, or one of another type, logs a warning (how to fix it) and
    // changes nothing; a read answers false / 0. An animator without a
    // controller warns once and then ignores parameters quietly, which keeps
    // an animator that has nothing to play harmless.
    //
    // A trigger stays set until a transition that tests it is taken, or until
    // ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    bool IsTriggerSet(std::string_view name) const;
    bool IsTriggerSet(int32_t id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int32_t id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int32_t id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int32_t id) const;
    // Whether the controller declares a parameter with that name hash.
    bool HasParameter(int32_t id) const;

    // --- playing ------------------------------------------------------------------------
    // Play's default time: keep the time when the layer already plays that
    // state (calling Play every frame does not restart it), else start at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Jumps at once to the state (by name, full path "<layer>.<name>", or the
    // hash of either) on `layer`; -1 takes the first layer that has it. The
    // layer leaves any transition, the old state's exit and the new state's
    // enter hooks run, and reads answer the new state before this returns.
    // `normalizedTime` is where it starts (1 is the end of the first pass);
    // any negative value means kKeepTime. An unknown state or layer logs a
    // warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Moves to the state over `durationSeconds` (of the animator's time, times
    // its speed). 0 jumps at once and always starts the state over, at
    // `normalizedTimeOffset`; longer puts the layer in a transition. Unknown
    // names as for Play.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFade(int32_t stateHash, float durationSeconds, int layer = -1, float normalizedTimeOffset = 0.0f);

    // Whether the layer's current state has that name (short or full path).
    bool IsInState(int layerIndex, std::string_view stateName) const;
    // The short name of the layer's current state; empty when the layer has
    // none, or holds a state set from outside that the controller lacks.
    std::string GetCurrentStateName(int layerIndex) const;
    // Whether the layer has a state with that name hash (short or full path).
    bool HasState(int layerIndex, int32_t stateHash) const;

    // --- control --------------------------------------------------------------------------
    // Multiplies every state's rate: 1 plays as authored, 0 freezes the
    // times (transitions on parameters are still taken). Negative values log
    // a warning and use 0. Default 1.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    // Default Normal (scaled time).
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    // Set (not null, not destroyed), active in the hierarchy and enabled:
    // an animator that will play. Static so that an empty slot is a question
    // too.
    static bool IsUsable(const Animator* animator);
    static bool IsUsable(const Handle<Animator>& animator) { return IsUsable(animator.Get()); }
    // Advances every layer by `deltaSeconds` x speed at once, as one frame
    // update would, whatever the update mode and whether or not the animator
    // is active. For tests and for code that drives an animator by hand.
    void Update(float deltaSeconds);

    // --- layers ----------------------------------------------------------------
    // Layer 0, "Base Layer", exists from the start.
    // Root motion: the change of the current state's authored root position
    // (layer 0) over the last update, and a hook called after each update
    // with it. The animator never moves its object itself.
    Vector3 DeltaPosition() const { return m_deltaPosition; }
    void SetRootMotionCallback(std::function<void()> callback) { m_onAnimatorMove = std::move(callback); }
    // The authored height of `bone` above the model's root in the current
    // state of layer 0 at its normalised time; 0 when the clip has no curve.
    float GetBoneHeight(std::string_view bone) const;

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    // Appends a layer (with no states) and returns its index.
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

    // --- writes from outside -------------------------------------------------------------
    // Tests use these to put a layer in a chosen situation. An info whose
    // full-path hash names a state of the controller on that layer plays that
    // state on from the info's time (hashes, length and loop then come from
    // the state); any other info is held exactly as given and does not
    // advance. No hooks or events run. An index out of range logs a warning
    // and changes nothing.
    void SetCurrentStateInfo(int layerIndex, const AnimatorStateInfo& info);
    // Puts the layer in a transition towards `next` (or updates the one it is
    // in, e.g. to move the next state's time on). Such a transition lasts
    // until EndTransition or Play.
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

    // --- the frame update ---------------------------------------------------------------
    // Animators in the frame update's list (enabled and active), and whether
    // its system is in the current engine; for tests and diagnostics.
    static int LiveAnimatorCount();
    static bool IsFrameUpdateInstalled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct AnimatorRegistry;

    // The controller with its names resolved to indices (animator.cpp).
    struct Resolved;

    // Where a layer is in one state.
    struct Slot {
        int state = -1; // index in the resolved layer; -1: none, or `forced`
        double time = 0.0;
        bool fresh = false;       // entered since its last update
        AnimatorStateInfo forced; // a state set from outside the controller
    };
    struct StateData {
        int32_t fullPathHash = 0;
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    };
    struct LayerData {
        std::string name;
        Slot current;
        Slot next;
        bool inTransition = false;
        AnimatorTransitionInfo transition;
        double transitionDuration = -1.0; // seconds; negative: set from outside, ended from outside
        double transitionElapsed = 0.0;
        uint64_t epoch = 0; // counts state changes, so an update notices one made by a callback
        std::vector<StateData> states;
    };
    struct ParameterValue {
        std::string name;
        int32_t hash = 0;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float floatValue = 0.0f;
        int intValue = 0;
        bool boolValue = false; // bools and triggers
    };
    struct StepResult;
    struct AdvanceContext;
    enum class Hook {
        Enter,
        Update,
        Exit
    };

    const LayerData* FindLayer(int layerIndex, const char* operation) const;
    LayerData* FindLayer(int layerIndex, const char* operation);
    bool AttachBehaviour(int32_t fullPathHash, int layerIndex, std::unique_ptr<StateMachineBehaviour> behaviour);

    // parameters
    const ParameterValue* FindParameter(int32_t id, std::string_view name, AnimatorParameterType type,
                                        const char* operation) const;
    ParameterValue* FindParameter(int32_t id, std::string_view name, AnimatorParameterType type, const char* operation);

    // playing
    void PlayState(int32_t stateHash, const std::string& shownName, int layer, float normalizedTime);
    void CrossFadeState(int32_t stateHash, const std::string& shownName, float durationSeconds, int layer,
                        float normalizedTimeOffset);
    bool FindState(int32_t stateHash, std::string_view shownName, int layer, const char* operation, int& layerOut,
                   int& stateOut) const;
    void JumpTo(int layer, int state, double time, bool keepTimeIfPlaying);
    void StartTimedTransition(int layer, int state, double offset, double duration, const AnimatorTransitionInfo& info);
    void CancelTransition(int layer);
    void CompleteTransition(int layer);
    AnimatorStateInfo InfoOf(int layer, const Slot& slot) const;
    int ResolveForced(int layer, const AnimatorStateInfo& info) const;

    // the update
    void FrameUpdate();
    void Advance(double delta);
    void AdvanceLayer(AdvanceContext& ctx, int layer, double delta);
    StepResult StepSlot(const AdvanceContext& ctx, int layer, Slot& slot, double delta) const;
    bool FireEvents(AdvanceContext& ctx, int layer, const StepResult& step);
    bool Interrupted(const AdvanceContext& ctx, int layer) const;
    void RunBehaviours(int layer, const AnimatorStateInfo& info, Hook hook);
    void Deliver(const AnimationEvent& event, const std::string& stateName);

    std::vector<LayerData> m_layers;
    std::shared_ptr<const AnimatorController> m_controller;
    std::shared_ptr<const Resolved> m_resolved;
    uint64_t m_controllerGeneration = 0;
    std::vector<ParameterValue> m_parameters;
    mutable bool m_warnedNoController = false;
    const AnimatorState* AuthoredState(int32_t fullPathHash) const;
    // The states AuthoredState found last, for the controller held then (by
    // its generation here: the animator keeps it alive meanwhile) and its
    // first layer's states as they were (where they lie, how many, the found
    // one's name length): an update asks for the same one or two states
    // every frame.
    struct FoundState {
        uint64_t generation = 0;
        const void* states = nullptr;
        size_t count = 0;
        int32_t hash = 0;
        size_t nameSize = 0;
        const AnimatorState* state = nullptr;
    };
    mutable std::array<FoundState, 2> m_foundStates{};
    mutable uint8_t m_nextFound = 0;
    Vector3 RootAt(int32_t fullPathHash, float normalizedTime) const;
    // Whether any state of the first layer carries root-motion keys.
    bool HasRootMotion() const;

    float m_speed = 1.0f;
    Vector3 m_deltaPosition;
    std::function<void()> m_onAnimatorMove;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
};

} // namespace engine
