#include "platform/animation/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

// Sections: 1. state behaviours, 2. the resolved controller, 3. the frame
// update's list, 4. component hooks and layers, 5. reads and writes from
// outside, 6. behaviours, 7. controller and parameters, 8. playing,
// 9. advancing.

namespace engine {

// ===========================================================================
// 1. state behaviours
// ===========================================================================

StateMachineBehaviour::~StateMachineBehaviour() = default;
void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

// ===========================================================================
// 2. the resolved controller
// ===========================================================================

namespace {

// More passes than this in one update (a long hitch on a short loop) fire the
// events of the last passes only, so one update cannot stall on a loop.
constexpr double kMaxPassesPerUpdate = 1000.0;

int32_t HashOrZero(std::string_view name) { return name.empty() ? 0 : Animator::StringToHash(name); }

const char* SetterFor(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Float: return "SetFloat";
    case AnimatorParameterType::Int: return "SetInteger";
    case AnimatorParameterType::Bool: return "SetBool";
    case AnimatorParameterType::Trigger: return "SetTrigger";
    }
    return "?";
}

const char* DeclarationFor(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Float: return "AddFloat";
    case AnimatorParameterType::Int: return "AddInt";
    case AnimatorParameterType::Bool: return "AddBool";
    case AnimatorParameterType::Trigger: return "AddTrigger";
    }
    return "?";
}

AnimatorParameterType TypeTestedBy(AnimatorCondition::Kind kind)
{
    switch (kind) {
    case AnimatorCondition::Kind::Trigger: return AnimatorParameterType::Trigger;
    case AnimatorCondition::Kind::Bool: return AnimatorParameterType::Bool;
    case AnimatorCondition::Kind::Int: return AnimatorParameterType::Int;
    case AnimatorCondition::Kind::Float: return AnimatorParameterType::Float;
    }
    return AnimatorParameterType::Bool;
}

std::string FormatTime(double t)
{
    std::string s = std::to_string(t);
    while (s.size() > 1 && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

} // namespace

struct Animator::StepResult {
    int state = -1;
    double prev = 0.0;
    double now = 0.0;
    bool fresh = false;
};

struct Animator::AdvanceContext {
    const Resolved& resolved;
    uint64_t generation = 0;
    bool startedActive = false;
    uint64_t epoch = 0; // of the layer being advanced
};

// The controller as one animator plays it: names resolved to indices, what
// does not resolve left out (and logged once), everything copied, so the
// animator never depends on the description staying as it was.
struct Animator::Resolved {
    struct Condition {
        AnimatorCondition::Kind kind = AnimatorCondition::Kind::Trigger;
        size_t parameter = 0;
        bool boolValue = false;
        IntCompare intCompare = IntCompare::Equals;
        int intValue = 0;
        FloatCompare floatCompare = FloatCompare::Greater;
        float floatValue = 0.0f;
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        double exitTime = 1.0;
        double duration = 0.0;
        double offset = 0.0;
        bool canTransitionToSelf = true;
        AnimatorTransitionInfo info;
    };
    struct State {
        std::string name;
        int32_t fullPathHash = 0;
        int32_t shortNameHash = 0;
        int32_t tagHash = 0;
        double length = 1.0;
        int32_t speedParameter = 0;         // hash of the float that scales its play; 0: none
        bool loop = false;                  // as authored, for the state info
        bool wraps = false;                 // loops with a length to loop over
        std::vector<AnimationEvent> events; // in time order
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        std::vector<Transition> anyState;
        int defaultState = -1;
    };

    std::string controllerName;
    std::vector<Layer> layers;

    static std::shared_ptr<const Resolved> Build(const AnimatorController& controller,
                                                 std::vector<ParameterValue>& parameters,
                                                 const std::string& objectName);

    static bool ExitTimeReached(const Transition& t, const State& source, const StepResult& step);
    static bool ConditionsHold(const Transition& t, const std::vector<ParameterValue>& parameters);
};

std::shared_ptr<const Animator::Resolved> Animator::Resolved::Build(const AnimatorController& controller,
                                                                    std::vector<ParameterValue>& parameters,
                                                                    const std::string& objectName)
{
    auto out = std::make_shared<Resolved>();
    out->controllerName = controller.Name();
    const std::string where = "Animator on '" + objectName + "', controller '" + controller.Name() + "': ";

    parameters.clear();
    for (const AnimatorParameter& p : controller.Parameters()) {
        const int32_t hash = StringToHash(p.name);
        const bool taken = std::any_of(parameters.begin(), parameters.end(),
                                       [hash](const ParameterValue& v) { return v.hash == hash; });
        if (taken) {
            Log::Warning(where + "parameter '" + p.name + "' is declared twice; the first declaration is used");
            continue;
        }
        ParameterValue& v = parameters.emplace_back();
        v.name = p.name;
        v.hash = hash;
        v.type = p.type;
        v.floatValue = p.defaultFloat;
        v.intValue = p.defaultInt;
        v.boolValue = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
    }
    auto findParameter = [&](const std::string& name) -> std::optional<size_t> {
        const int32_t hash = StringToHash(name);
        for (size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].hash == hash) {
                return i;
            }
        }
        return std::nullopt;
    };

    for (const AnimatorController::Layer& authored : controller.Layers()) {
        Layer& layer = out->layers.emplace_back();
        layer.name = authored.name;
        const std::string inLayer = where + "layer '" + authored.name + "': ";

        for (const AnimatorState& s : authored.states) {
            if (s.name == AnimatorController::kAnyState) {
                Log::Warning(inLayer + "a state may not be called '" + std::string(AnimatorController::kAnyState) +
                             "' (that name starts any-state transitions); rename it. It is left out");
                continue;
            }
            const int32_t shortHash = StringToHash(s.name);
            const bool taken = std::any_of(layer.states.begin(), layer.states.end(),
                                           [shortHash](const State& st) { return st.shortNameHash == shortHash; });
            if (taken) {
                Log::Warning(inLayer + "state '" + s.name + "' exists twice; the first one is used");
                continue;
            }
            State& state = layer.states.emplace_back();
            state.name = s.name;
            state.shortNameHash = shortHash;
            state.fullPathHash = StringToHash(authored.name + "." + s.name);
            state.tagHash = HashOrZero(s.tag);
            state.length = s.length;
            state.speedParameter = s.speedParameter.empty() ? 0 : StringToHash(s.speedParameter);
            if (!(s.length >= 0.0f)) {
                Log::Warning(inLayer + "state '" + s.name + "' has a length below 0; it plays as 0 s");
                state.length = 0.0;
            }
            state.loop = s.loop;
            state.wraps = s.loop && state.length > 0.0;
            state.events = s.events;
            for (AnimationEvent& e : state.events) {
                if (!(e.normalizedTime >= 0.0f && e.normalizedTime <= 1.0f)) {
                    const float clamped = e.normalizedTime > 1.0f ? 1.0f : 0.0f;
                    Log::Warning(inLayer + "event '" + e.functionName + "' of state '" + s.name +
                                 "' lies outside one pass (normalised time " + FormatTime(e.normalizedTime) +
                                 "); it is moved to " + FormatTime(clamped));
                    e.normalizedTime = clamped;
                }
            }
            std::stable_sort(
                state.events.begin(), state.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.normalizedTime < b.normalizedTime; });
        }
        auto findState = [&](const std::string& name) -> int {
            for (size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == name) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };

        if (!layer.states.empty()) {
            layer.defaultState = 0;
            if (!authored.defaultState.empty()) {
                const int named = findState(authored.defaultState);
                if (named < 0) {
                    Log::Warning(inLayer + "default state '" + authored.defaultState +
                                 "' does not exist; the first state, '" + layer.states[0].name + "', is used");
                } else {
                    layer.defaultState = named;
                }
            }
        }

        for (const AnimatorTransition& t : authored.transitions) {
            const bool fromAny = t.from == AnimatorController::kAnyState;
            const std::string label = inLayer + "transition '" + t.from + " -> " + t.to + "': ";
            const int from = fromAny ? -1 : findState(t.from);
            if (!fromAny && from < 0) {
                Log::Warning(label + "source state '" + t.from + "' does not exist; the transition is left out");
                continue;
            }
            const int to = findState(t.to);
            if (to < 0) {
                Log::Warning(label + "destination state '" + t.to + "' does not exist; the transition is left out");
                continue;
            }
            if (t.conditions.empty() && !t.hasExitTime) {
                Log::Warning(label +
                             "has neither a condition nor an exit time, so it would be taken at once "
                             "and forever; give it one. It is left out");
                continue;
            }
            Transition r;
            r.to = to;
            bool ok = true;
            for (const AnimatorCondition& c : t.conditions) {
                const std::optional<size_t> index = findParameter(c.parameter);
                const AnimatorParameterType wanted = TypeTestedBy(c.kind);
                if (!index) {
                    Log::Warning(label + "its condition tests '" + c.parameter +
                                 "', which the controller does not declare; declare it with " + DeclarationFor(wanted) +
                                 ". The transition is left out");
                    ok = false;
                    break;
                }
                if (parameters[*index].type != wanted) {
                    Log::Warning(label + "its " + ToString(wanted) + " condition tests '" + c.parameter +
                                 "', which is of type " + ToString(parameters[*index].type) +
                                 "; use the condition of that type. The transition is left out");
                    ok = false;
                    break;
                }
                Condition& rc = r.conditions.emplace_back();
                rc.kind = c.kind;
                rc.parameter = *index;
                rc.boolValue = c.boolValue;
                rc.intCompare = c.intCompare;
                rc.intValue = c.intValue;
                rc.floatCompare = c.floatCompare;
                rc.floatValue = c.floatValue;
            }
            if (!ok) {
                continue;
            }
            r.hasExitTime = t.hasExitTime;
            r.exitTime = std::max(0.0, static_cast<double>(t.exitTime));
            r.duration = std::max(0.0, static_cast<double>(t.duration));
            r.offset = std::max(0.0, static_cast<double>(t.offset));
            r.canTransitionToSelf = t.canTransitionToSelf;
            const std::string sourcePath = fromAny ? std::string(AnimatorController::kAnyState)
                                                   : authored.name + "." + t.from;
            r.info.fullPathHash = StringToHash(sourcePath + " -> " + authored.name + "." + t.to);
            r.info.nameHash = StringToHash(t.from + " -> " + t.to);
            r.info.userNameHash = HashOrZero(t.name);
            if (fromAny) {
                layer.anyState.push_back(std::move(r));
            } else {
                layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(r));
            }
        }
    }
    return out;
}

bool Animator::Resolved::ExitTimeReached(const Transition& t, const State& source, const StepResult& step)
{
    if (!t.hasExitTime) {
        return true;
    }
    if (!source.wraps || t.exitTime >= 1.0) {
        return step.now >= t.exitTime;
    }
    // An exit time inside a looping state's pass comes round once per pass.
    double pass = std::floor(step.prev);
    if (std::floor(step.now) - pass > kMaxPassesPerUpdate) {
        pass = std::floor(step.now) - kMaxPassesPerUpdate;
    }
    for (; pass <= step.now; pass += 1.0) {
        const double at = pass + t.exitTime;
        if ((step.fresh ? at >= step.prev : at > step.prev) && at <= step.now) {
            return true;
        }
    }
    return false;
}

bool Animator::Resolved::ConditionsHold(const Transition& t, const std::vector<ParameterValue>& parameters)
{
    for (const Condition& c : t.conditions) {
        const ParameterValue& p = parameters[c.parameter];
        bool holds = false;
        switch (c.kind) {
        case AnimatorCondition::Kind::Trigger: holds = p.boolValue; break;
        case AnimatorCondition::Kind::Bool: holds = p.boolValue == c.boolValue; break;
        case AnimatorCondition::Kind::Int:
            switch (c.intCompare) {
            case IntCompare::Greater: holds = p.intValue > c.intValue; break;
            case IntCompare::Less: holds = p.intValue < c.intValue; break;
            case IntCompare::Equals: holds = p.intValue == c.intValue; break;
            case IntCompare::NotEqual: holds = p.intValue != c.intValue; break;
            }
            break;
        case AnimatorCondition::Kind::Float:
            holds = c.floatCompare == FloatCompare::Greater ? p.floatValue > c.floatValue : p.floatValue < c.floatValue;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// ===========================================================================
// 3. the frame update's list
// ===========================================================================

// Every enabled, active animator, in the order they were enabled, and the one
// Animation system that advances them. The system is added with the first
// animator and removed with the last: an engine without animators carries no
// system at all. An animator leaves the list in OnDisable, which the engine
// runs before it frees a component, and in its destructor as a backstop.
struct AnimatorRegistry {
    std::vector<Animator*> live; // null: left during an update pass
    int count = 0;
    bool updating = false;
    Engine* engine = nullptr;
    uint64_t systemId = 0;

    static AnimatorRegistry& Get()
    {
        static AnimatorRegistry registry;
        return registry;
    }

    void Add(Animator* animator)
    {
        if (std::find(live.begin(), live.end(), animator) != live.end()) {
            return;
        }
        live.push_back(animator);
        ++count;
        if (systemId == 0) {
            if (Engine* e = Engine::Current()) {
                engine = e;
                systemId = e->AddSystem(SystemPhase::Animation, [] { Get().UpdateAll(); });
            }
        }
    }

    void Remove(Animator* animator)
    {
        auto it = std::find(live.begin(), live.end(), animator);
        if (it == live.end()) {
            return;
        }
        --count;
        if (updating) {
            *it = nullptr; // the pass walks the list by index
            return;
        }
        live.erase(it);
        if (count == 0) {
            DropSystem();
        }
    }

    void DropSystem()
    {
        // The engine runs its components' disable hooks while it is still
        // current, also when it is being destroyed.
        if (systemId != 0 && engine != nullptr && engine == Engine::Current()) {
            engine->RemoveSystem(systemId);
        }
        systemId = 0;
        engine = nullptr;
    }

    void UpdateAll()
    {
        struct PassEnd {
            AnimatorRegistry& r;
            ~PassEnd()
            {
                r.updating = false;
                std::erase(r.live, nullptr);
                if (r.count == 0) {
                    r.DropSystem();
                }
            }
        };
        updating = true;
        PassEnd end{*this};
        // Animators enabled during the pass are appended and wait for the next frame.
        const size_t n = live.size();
        for (size_t i = 0; i < n; ++i) {
            Animator* a = live[i];
            if (a != nullptr && a->IsAlive()) {
                a->FrameUpdate();
            }
        }
    }
};

int Animator::LiveAnimatorCount() { return AnimatorRegistry::Get().count; }

bool Animator::IsFrameUpdateInstalled()
{
    const AnimatorRegistry& r = AnimatorRegistry::Get();
    return r.systemId != 0 && r.engine != nullptr && r.engine == Engine::Current();
}

// ===========================================================================
// 4. component hooks and layers
// ===========================================================================

Animator::Animator() { AddLayer("Base Layer"); }

Animator::~Animator() { AnimatorRegistry::Get().Remove(this); }

void Animator::OnEnable() { AnimatorRegistry::Get().Add(this); }

void Animator::OnDisable() { AnimatorRegistry::Get().Remove(this); }

int Animator::AddLayer(std::string name)
{
    m_layers.emplace_back().name = std::move(name);
    return LayerCount() - 1;
}

std::string Animator::GetLayerName(int layerIndex) const
{
    if (layerIndex < 0 || layerIndex >= LayerCount()) {
        return {};
    }
    return m_layers[static_cast<size_t>(layerIndex)].name;
}

int Animator::GetLayerIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Animator::LayerData* Animator::FindLayer(int layerIndex, const char* operation) const
{
    if (layerIndex < 0 || layerIndex >= LayerCount()) {
        Log::Warning(std::string("Animator::") + operation + ": layer index " + std::to_string(layerIndex) +
                     " is out of range (the animator has " + std::to_string(LayerCount()) +
                     " layers); check LayerCount() first");
        return nullptr;
    }
    return &m_layers[static_cast<size_t>(layerIndex)];
}

Animator::LayerData* Animator::FindLayer(int layerIndex, const char* operation)
{
    return const_cast<LayerData*>(static_cast<const Animator*>(this)->FindLayer(layerIndex, operation));
}

// ===========================================================================
// 5. reads and writes from outside
// ===========================================================================

AnimatorStateInfo Animator::InfoOf(int layer, const Slot& slot) const
{
    if (slot.state < 0 || !m_resolved || layer >= static_cast<int>(m_resolved->layers.size())) {
        return slot.forced;
    }
    const Resolved::State& s = m_resolved->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = static_cast<float>(slot.time);
    info.length = static_cast<float>(s.length);
    info.loop = s.loop;
    return info;
}

int Animator::ResolveForced(int layer, const AnimatorStateInfo& info) const
{
    if (!m_resolved || layer >= static_cast<int>(m_resolved->layers.size())) {
        return -1;
    }
    const auto& states = m_resolved->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].fullPathHash == info.fullPathHash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetCurrentAnimatorStateInfo");
    return layer ? InfoOf(layerIndex, layer->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetNextAnimatorStateInfo");
    return layer && layer->inTransition ? InfoOf(layerIndex, layer->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "IsInTransition");
    return layer && layer->inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetAnimatorTransitionInfo");
    return layer ? layer->transition : AnimatorTransitionInfo{};
}

void Animator::SetCurrentStateInfo(int layerIndex, const AnimatorStateInfo& info)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetCurrentStateInfo")) {
        const int state = ResolveForced(layerIndex, info);
        layer->current = Slot{state, std::max(0.0, static_cast<double>(info.normalizedTime)), false, info};
        ++layer->epoch;
    }
}

void Animator::SetTransition(int layerIndex, const AnimatorStateInfo& next, const AnimatorTransitionInfo& transition)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetTransition")) {
        const int state = ResolveForced(layerIndex, next);
        layer->next = Slot{state, std::max(0.0, static_cast<double>(next.normalizedTime)), false, next};
        layer->transition = transition;
        layer->inTransition = true;
        layer->transitionDuration = -1.0;
        layer->transitionElapsed = 0.0;
        ++layer->epoch;
    }
}

void Animator::EndTransition(int layerIndex, TransitionEnd end)
{
    LayerData* layer = FindLayer(layerIndex, "EndTransition");
    if (layer == nullptr || !layer->inTransition) {
        return;
    }
    if (end == TransitionEnd::ToNext) {
        layer->current = layer->next;
    }
    // Outside a transition the next state and the transition read zero, so
    // nothing stale can match a later query.
    layer->next = {};
    layer->transition = {};
    layer->inTransition = false;
    layer->transitionDuration = -1.0;
    layer->transitionElapsed = 0.0;
    ++layer->epoch;
}

// ===========================================================================
// 6. behaviours
// ===========================================================================

bool Animator::AttachBehaviour(int32_t fullPathHash, int layerIndex, std::unique_ptr<StateMachineBehaviour> behaviour)
{
    LayerData* layer = FindLayer(layerIndex, "AddBehaviour");
    if (layer == nullptr) {
        return false;
    }
    for (StateData& state : layer->states) {
        if (state.fullPathHash == fullPathHash) {
            state.behaviours.push_back(std::move(behaviour));
            return true;
        }
    }
    StateData& state = layer->states.emplace_back();
    state.fullPathHash = fullPathHash;
    state.behaviours.push_back(std::move(behaviour));
    return true;
}

std::vector<StateMachineBehaviour*> Animator::GetBehaviours(int32_t fullPathHash, int layerIndex) const
{
    std::vector<StateMachineBehaviour*> out;
    const LayerData* layer = FindLayer(layerIndex, "GetBehaviours");
    if (layer == nullptr) {
        return out;
    }
    for (const StateData& state : layer->states) {
        if (state.fullPathHash == fullPathHash) {
            for (const auto& b : state.behaviours) {
                out.push_back(b.get());
            }
            break;
        }
    }
    return out;
}

void Animator::RunBehaviours(int layer, const AnimatorStateInfo& info, Hook hook)
{
    const LayerData& data = m_layers[static_cast<size_t>(layer)];
    if (data.states.empty()) {
        return;
    }
    // A hook may attach behaviours, which moves the lists: call a copy.
    std::vector<StateMachineBehaviour*> behaviours;
    for (const StateData& state : data.states) {
        if (state.fullPathHash == info.fullPathHash) {
            for (const auto& b : state.behaviours) {
                behaviours.push_back(b.get());
            }
            break;
        }
    }
    static constexpr const char* kHookNames[] = {"OnStateEnter", "OnStateUpdate", "OnStateExit"};
    for (StateMachineBehaviour* b : behaviours) {
        try {
            switch (hook) {
            case Hook::Enter: b->OnStateEnter(*this, info, layer); break;
            case Hook::Update: b->OnStateUpdate(*this, info, layer); break;
            case Hook::Exit: b->OnStateExit(*this, info, layer); break;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(kHookNames[static_cast<int>(hook)]) + " of a state behaviour on '" + Name() +
                       "' failed: " + e.what());
        }
    }
}

// ===========================================================================
// 7. controller and parameters
// ===========================================================================

void Animator::SetController(const AnimatorController& controller)
{
    SetController(std::make_shared<const AnimatorController>(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    m_controller = std::move(controller);
    ++m_controllerGeneration;
    m_warnedNoController = false;
    if (!m_controller) {
        m_resolved.reset();
        m_parameters.clear();
        for (LayerData& layer : m_layers) {
            layer.current = {};
            layer.next = {};
            layer.inTransition = false;
            layer.transition = {};
            layer.transitionDuration = -1.0;
            layer.transitionElapsed = 0.0;
            ++layer.epoch;
        }
        return;
    }
    std::vector<ParameterValue> parameters;
    m_resolved = Resolved::Build(*m_controller, parameters, Name());
    m_parameters = std::move(parameters);
    m_layers.resize(m_resolved->layers.size());
    for (size_t i = 0; i < m_layers.size(); ++i) {
        LayerData& layer = m_layers[i];
        const Resolved::Layer& resolved = m_resolved->layers[i];
        layer.name = resolved.name;
        layer.current = Slot{resolved.defaultState, 0.0, true, {}};
        layer.next = {};
        layer.inTransition = false;
        layer.transition = {};
        layer.transitionDuration = -1.0;
        layer.transitionElapsed = 0.0;
        ++layer.epoch;
    }
    const uint64_t generation = m_controllerGeneration;
    for (int i = 0; i < LayerCount(); ++i) {
        if (m_layers[static_cast<size_t>(i)].current.state >= 0) {
            RunBehaviours(i, InfoOf(i, m_layers[static_cast<size_t>(i)].current), Hook::Enter);
            if (generation != m_controllerGeneration) {
                return; // a behaviour gave the animator another controller
            }
        }
    }
}

const Animator::ParameterValue* Animator::FindParameter(int32_t id, std::string_view name, AnimatorParameterType type,
                                                        const char* operation) const
{
    if (!m_resolved) {
        if (!m_warnedNoController) {
            m_warnedNoController = true;
            Log::Warning(std::string("Animator::") + operation + " on '" + Name() +
                         "': the animator has no controller; give it one with SetController (until then "
                         "its parameters are ignored without further warnings)");
        }
        return nullptr;
    }
    auto shown = [&] { return name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'"; };
    for (const ParameterValue& p : m_parameters) {
        if (p.hash != id) {
            continue;
        }
        if (p.type != type) {
            Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': parameter " + shown() +
                         " is of type " + ToString(p.type) + ", not " + ToString(type) + "; use " + SetterFor(p.type));
            return nullptr;
        }
        return &p;
    }
    Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': parameter " + shown() +
                 " does not exist in controller '" + m_resolved->controllerName + "'; declare it with " +
                 DeclarationFor(type));
    return nullptr;
}

Animator::ParameterValue* Animator::FindParameter(int32_t id, std::string_view name, AnimatorParameterType type,
                                                  const char* operation)
{
    return const_cast<ParameterValue*>(static_cast<const Animator*>(this)->FindParameter(id, name, type, operation));
}

bool Animator::HasParameter(int32_t id) const
{
    return std::any_of(m_parameters.begin(), m_parameters.end(),
                       [id](const ParameterValue& p) { return p.hash == id; });
}

void Animator::SetTrigger(std::string_view name)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->boolValue = true;
    }
}
void Animator::SetTrigger(int32_t id)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->boolValue = true;
    }
}
void Animator::ResetTrigger(std::string_view name)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->boolValue = false;
    }
}
void Animator::ResetTrigger(int32_t id)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->boolValue = false;
    }
}
bool Animator::IsTriggerSet(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->boolValue;
}
bool Animator::IsTriggerSet(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->boolValue;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Bool, "SetBool")) {
        p->boolValue = value;
    }
}
void Animator::SetBool(int32_t id, bool value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Bool, "SetBool")) {
        p->boolValue = value;
    }
}
bool Animator::GetBool(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}
bool Animator::GetBool(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Int, "SetInteger")) {
        p->intValue = value;
    }
}
void Animator::SetInteger(int32_t id, int value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Int, "SetInteger")) {
        p->intValue = value;
    }
}
int Animator::GetInteger(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->intValue : 0;
}
int Animator::GetInteger(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Int, "GetInteger");
    return p ? p->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Float, "SetFloat")) {
        p->floatValue = value;
    }
}
void Animator::SetFloat(int32_t id, float value)
{
    if (auto* p = FindParameter(id, {}, AnimatorParameterType::Float, "SetFloat")) {
        p->floatValue = value;
    }
}
float Animator::GetFloat(std::string_view name) const
{
    const auto* p = FindParameter(StringToHash(name), name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0.0f;
}
float Animator::GetFloat(int32_t id) const
{
    const auto* p = FindParameter(id, {}, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0.0f;
}

// ===========================================================================
// 8. playing
// ===========================================================================

void Animator::SetSpeed(float speed)
{
    if (!(speed >= 0.0f)) {
        Log::Warning("Animator::SetSpeed on '" + Name() + "': speed " + FormatTime(speed) +
                     " would run time backwards; it plays at 0 (use 0 to freeze, 1 for the authored rate)");
        speed = 0.0f;
    }
    m_speed = speed;
}

bool Animator::IsUsable(const Animator* animator)
{
    return animator != nullptr && animator->IsAlive() && animator->IsActiveAndEnabled();
}

bool Animator::FindState(int32_t stateHash, std::string_view shownName, int layer, const char* operation, int& layerOut,
                         int& stateOut) const
{
    if (!m_resolved) {
        Log::Warning(std::string("Animator::") + operation + " on '" + Name() +
                     "': the animator has no controller, so it has no state " + std::string(shownName) +
                     "; give it one with SetController");
        return false;
    }
    if (layer != -1 && FindLayer(layer, operation) == nullptr) {
        return false;
    }
    const int first = layer == -1 ? 0 : layer;
    const int last = layer == -1 ? static_cast<int>(m_resolved->layers.size()) - 1
                                 : std::min(layer, static_cast<int>(m_resolved->layers.size()) - 1);
    for (int li = first; li <= last; ++li) {
        const auto& states = m_resolved->layers[static_cast<size_t>(li)].states;
        for (size_t si = 0; si < states.size(); ++si) {
            if (states[si].shortNameHash == stateHash || states[si].fullPathHash == stateHash) {
                layerOut = li;
                stateOut = static_cast<int>(si);
                return true;
            }
        }
    }
    Log::Warning(std::string("Animator::") + operation + " on '" + Name() + "': state " + std::string(shownName) +
                 " does not exist " +
                 (layer == -1 ? std::string("on any layer") : "on layer " + std::to_string(layer)) +
                 " of controller '" + m_resolved->controllerName + "'; check the state's name and layer");
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    PlayState(StringToHash(stateName), "'" + std::string(stateName) + "'", layer, normalizedTime);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime)
{
    PlayState(stateHash, "with hash " + std::to_string(stateHash), layer, normalizedTime);
}

void Animator::PlayState(int32_t stateHash, const std::string& shownName, int layer, float normalizedTime)
{
    int li = 0;
    int si = 0;
    if (!FindState(stateHash, shownName, layer, "Play", li, si)) {
        return;
    }
    const bool keep = !(normalizedTime >= 0.0f); // the default, negative infinity, and NaN
    JumpTo(li, si, keep ? 0.0 : static_cast<double>(normalizedTime), keep);
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTimeOffset)
{
    CrossFadeState(StringToHash(stateName), "'" + std::string(stateName) + "'", durationSeconds, layer,
                   normalizedTimeOffset);
}

void Animator::CrossFade(int32_t stateHash, float durationSeconds, int layer, float normalizedTimeOffset)
{
    CrossFadeState(stateHash, "with hash " + std::to_string(stateHash), durationSeconds, layer, normalizedTimeOffset);
}

void Animator::CrossFadeState(int32_t stateHash, const std::string& shownName, float durationSeconds, int layer,
                              float normalizedTimeOffset)
{
    int li = 0;
    int si = 0;
    if (!FindState(stateHash, shownName, layer, "CrossFade", li, si)) {
        return;
    }
    const double offset = normalizedTimeOffset >= 0.0f ? static_cast<double>(normalizedTimeOffset) : 0.0;
    if (!(durationSeconds > 0.0f)) {
        JumpTo(li, si, offset, false);
        return;
    }
    const Resolved::Layer& rl = m_resolved->layers[static_cast<size_t>(li)];
    const Slot& current = m_layers[static_cast<size_t>(li)].current;
    const std::string& to = rl.states[static_cast<size_t>(si)].name;
    const std::string from = current.state >= 0 ? rl.states[static_cast<size_t>(current.state)].name : std::string();
    AnimatorTransitionInfo info;
    info.fullPathHash = StringToHash(rl.name + "." + from + " -> " + rl.name + "." + to);
    info.nameHash = StringToHash(from + " -> " + to);
    StartTimedTransition(li, si, offset, durationSeconds, info);
}

bool Animator::IsInState(int layerIndex, std::string_view stateName) const
{
    const LayerData* layer = FindLayer(layerIndex, "IsInState");
    if (layer == nullptr) {
        return false;
    }
    const AnimatorStateInfo info = InfoOf(layerIndex, layer->current);
    const int32_t hash = StringToHash(stateName);
    return info.fullPathHash != 0 && (info.shortNameHash == hash || info.fullPathHash == hash);
}

std::string Animator::GetCurrentStateName(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetCurrentStateName");
    if (layer == nullptr || layer->current.state < 0 || !m_resolved ||
        layerIndex >= static_cast<int>(m_resolved->layers.size())) {
        return {};
    }
    return m_resolved->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(layer->current.state)].name;
}

bool Animator::HasState(int layerIndex, int32_t stateHash) const
{
    if (!m_resolved || layerIndex < 0 || layerIndex >= static_cast<int>(m_resolved->layers.size())) {
        return false;
    }
    const auto& states = m_resolved->layers[static_cast<size_t>(layerIndex)].states;
    return std::any_of(states.begin(), states.end(), [stateHash](const Resolved::State& s) {
        return s.shortNameHash == stateHash || s.fullPathHash == stateHash;
    });
}

void Animator::JumpTo(int layer, int state, double time, bool keepTimeIfPlaying)
{
    if (m_layers[static_cast<size_t>(layer)].inTransition) {
        CancelTransition(layer);
    }
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    if (keepTimeIfPlaying && data.current.state == state) {
        return;
    }
    const AnimatorStateInfo old = InfoOf(layer, data.current);
    const bool hadState = data.current.state >= 0;
    data.current = Slot{state, time, true, {}};
    const uint64_t epoch = ++data.epoch;
    if (hadState) {
        RunBehaviours(layer, old, Hook::Exit);
    }
    // An exit hook that moved the layer on has the last word.
    if (m_layers[static_cast<size_t>(layer)].epoch == epoch) {
        RunBehaviours(layer, InfoOf(layer, m_layers[static_cast<size_t>(layer)].current), Hook::Enter);
    }
}

void Animator::StartTimedTransition(int layer, int state, double offset, double duration,
                                    const AnimatorTransitionInfo& info)
{
    if (m_layers[static_cast<size_t>(layer)].inTransition) {
        CancelTransition(layer);
    }
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    data.next = Slot{state, offset, true, {}};
    data.inTransition = true;
    data.transition = info;
    data.transitionDuration = duration;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    RunBehaviours(layer, InfoOf(layer, data.next), Hook::Enter);
}

void Animator::CancelTransition(int layer)
{
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    const Slot next = data.next;
    data.next = {};
    data.inTransition = false;
    data.transition = {};
    data.transitionDuration = -1.0;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    if (next.state >= 0) {
        RunBehaviours(layer, InfoOf(layer, next), Hook::Exit);
    }
}

void Animator::CompleteTransition(int layer)
{
    LayerData& data = m_layers[static_cast<size_t>(layer)];
    const AnimatorStateInfo old = InfoOf(layer, data.current);
    const bool hadState = data.current.state >= 0;
    data.current = data.next;
    data.next = {};
    data.inTransition = false;
    data.transition = {};
    data.transitionDuration = -1.0;
    data.transitionElapsed = 0.0;
    ++data.epoch;
    if (hadState) {
        RunBehaviours(layer, old, Hook::Exit);
    }
}

// ===========================================================================
// 9. advancing
// ===========================================================================

void Animator::FrameUpdate()
{
    const float delta = m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                         : Time::DeltaTime();
    Advance(static_cast<double>(delta) * m_speed);
}

void Animator::Update(float deltaSeconds) { Advance(static_cast<double>(deltaSeconds) * m_speed); }

bool Animator::Interrupted(const AdvanceContext& ctx, int layer) const
{
    return ctx.generation != m_controllerGeneration || !IsAlive() || (ctx.startedActive && !IsActiveAndEnabled()) ||
        layer >= LayerCount() || m_layers[static_cast<size_t>(layer)].epoch != ctx.epoch;
}

void Animator::Advance(double delta)
{
    if (!m_resolved) {
        return;
    }
    if (!(delta >= 0.0)) {
        delta = 0.0;
    }
    // Held here, so a callback that replaces the controller cannot free what
    // this update is reading.
    const std::shared_ptr<const Resolved> resolved = m_resolved;
    AdvanceContext ctx{*resolved, m_controllerGeneration, IsActiveAndEnabled(), 0};
    // Without a root-motion key in the first layer's states every root
    // sample is zero, and so is the update's move: nothing to read for it.
    const bool rootMotion = HasRootMotion();
    const AnimatorStateInfo before =
        rootMotion && LayerCount() > 0 ? GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
    const int layers = std::min(LayerCount(), static_cast<int>(resolved->layers.size()));
    for (int li = 0; li < layers; ++li) {
        AdvanceLayer(ctx, li, delta);
        if (ctx.generation != m_controllerGeneration || !IsAlive() || (ctx.startedActive && !IsActiveAndEnabled())) {
            return;
        }
    }
    if (!rootMotion) {
        m_deltaPosition = Vector3::Zero();
    } else if (LayerCount() > 0) {
        const AnimatorStateInfo after = GetCurrentAnimatorStateInfo(0);
        // A state entered in this update moves from its own start.
        const Vector3 from = after.fullPathHash == before.fullPathHash
            ? RootAt(before.fullPathHash, before.normalizedTime)
            : RootAt(after.fullPathHash, 0.0f);
        m_deltaPosition = RootAt(after.fullPathHash, after.normalizedTime) - from;
    }
    if (m_onAnimatorMove) {
        auto callback = m_onAnimatorMove;
        callback();
    }
}

namespace {

// Linear between keys and held past both ends; `none` where there are no keys.
template <class Key, class Value>
Value Interpolate(const std::vector<Key>& keys, float t, Value none)
{
    if (keys.empty()) {
        return none;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * u;
        }
    }
    return keys.back().value;
}

float SampleKeys(const std::vector<CurveKey>& keys, float t) { return Interpolate(keys, t, 0.0f); }

Vector3 SampleKeys(const std::vector<CurveKey3>& keys, float t) { return Interpolate(keys, t, Vector3::Zero()); }

// The time within one pass: a looping state wraps, one that does not holds
// at its end.
float PassTime(const AnimatorState& s, float normalizedTime)
{
    if (s.loop) {
        return normalizedTime - std::floor(normalizedTime);
    }
    return std::clamp(normalizedTime, 0.0f, 1.0f);
}

} // namespace

const AnimatorState* Animator::AuthoredState(int32_t fullPathHash) const
{
    if (!m_controller || m_controller->Layers().empty()) {
        return nullptr;
    }
    const auto& layer = m_controller->Layers().front();
    // (A controller's states are not renamed while it plays: the name's
    // length is checked all the same.)
    for (const FoundState& f : m_foundStates) {
        if (f.state != nullptr && f.hash == fullPathHash && f.generation == m_controllerGeneration &&
            f.states == layer.states.data() && f.count == layer.states.size() && f.state->name.size() == f.nameSize) {
            return f.state;
        }
    }
    // The hash of "<layer>.<state>", carried on from the layer's part (the
    // hash reads one character after another), without making the string.
    auto extend = [](uint32_t hash, std::string_view more) {
        for (const char c : more) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return hash;
    };
    const uint32_t layerPart = extend(extend(2166136261u, layer.name), ".");
    for (const auto& s : layer.states) {
        if (static_cast<int32_t>(extend(layerPart, s.name)) == fullPathHash || StringToHash(s.name) == fullPathHash) {
            m_foundStates[m_nextFound] = {m_controllerGeneration, layer.states.data(), layer.states.size(), fullPathHash,
                                          s.name.size(), &s};
            m_nextFound = static_cast<uint8_t>((m_nextFound + 1) % m_foundStates.size());
            return &s;
        }
    }
    return nullptr;
}

bool Animator::HasRootMotion() const
{
    if (!m_controller || m_controller->Layers().empty()) {
        return false;
    }
    const auto& states = m_controller->Layers().front().states;
    return std::any_of(states.begin(), states.end(), [](const AnimatorState& s) { return !s.rootMotion.empty(); });
}

Vector3 Animator::RootAt(int32_t fullPathHash, float normalizedTime) const
{
    const AnimatorState* s = AuthoredState(fullPathHash);
    return s != nullptr ? SampleKeys(s->rootMotion, PassTime(*s, normalizedTime)) : Vector3::Zero();
}

float Animator::GetBoneHeight(std::string_view bone) const
{
    if (LayerCount() == 0) {
        return 0.0f;
    }
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(0);
    const AnimatorState* s = AuthoredState(info.fullPathHash);
    if (s == nullptr) {
        return 0.0f;
    }
    for (const auto& curve : s->boneHeights) {
        if (curve.bone == bone) {
            return SampleKeys(curve.keys, PassTime(*s, info.normalizedTime));
        }
    }
    return 0.0f;
}

Animator::StepResult Animator::StepSlot(const AdvanceContext& ctx, int layer, Slot& slot, double delta) const
{
    const Resolved::State& s = ctx.resolved.layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    StepResult r{slot.state, slot.time, slot.time, slot.fresh};
    if (s.speedParameter != 0) {
        for (const auto& p : m_parameters) {
            if (p.hash == s.speedParameter && p.type == AnimatorParameterType::Float) {
                delta *= static_cast<double>(std::max(p.floatValue, 0.0f));
                break;
            }
        }
    }
    if (s.length > 0.0) {
        slot.time += delta / s.length;
    } else if (delta > 0.0 && slot.time < 1.0) {
        slot.time = 1.0; // nothing to play: the end is reached at once
    }
    slot.fresh = false;
    r.now = slot.time;
    return r;
}

bool Animator::FireEvents(AdvanceContext& ctx, int layer, const StepResult& step)
{
    const Resolved::State& s = ctx.resolved.layers[static_cast<size_t>(layer)].states[static_cast<size_t>(step.state)];
    if (s.events.empty()) {
        return true;
    }
    auto due = [&](double at) { return (step.fresh ? at >= step.prev : at > step.prev) && at <= step.now; };
    // The events due, in one stack every update shares (a receiver may
    // advance another animator, whose part goes above this one's and is
    // given back before this one goes on): nothing is allocated once it has
    // grown.
    static std::vector<const AnimationEvent*> stack = [] {
        std::vector<const AnimationEvent*> room;
        room.reserve(32);
        return room;
    }();
    struct Part {
        std::vector<const AnimationEvent*>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } firing{stack, stack.size()};
    if (!s.wraps) {
        for (const AnimationEvent& e : s.events) {
            if (due(e.normalizedTime)) {
                stack.push_back(&e);
            }
        }
    } else {
        double pass = std::floor(step.prev);
        const double lastPass = std::floor(step.now);
        if (lastPass - pass > kMaxPassesPerUpdate) {
            pass = lastPass - kMaxPassesPerUpdate;
        }
        for (; pass <= lastPass; pass += 1.0) {
            for (const AnimationEvent& e : s.events) {
                if (due(pass + e.normalizedTime)) {
                    stack.push_back(&e);
                }
            }
        }
    }
    for (size_t i = firing.base; i < stack.size(); ++i) {
        Deliver(*stack[i], s.name);
        if (Interrupted(ctx, layer)) {
            return false;
        }
    }
    return true;
}

void Animator::Deliver(const AnimationEvent& event, const std::string& stateName)
{
    bool handled = false;
    // The receivers as the event came (a receiver may add components), in a
    // stack every delivery shares, as the events above.
    static std::vector<AnimationEventReceiver*> stack = [] {
        std::vector<AnimationEventReceiver*> room;
        room.reserve(32);
        return room;
    }();
    struct Part {
        std::vector<AnimationEventReceiver*>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } receivers{stack, stack.size()};
    for (const auto& c : GetSceneObject().Components()) {
        if (c->IsAlive()) {
            if (auto* receiver = detail::CastComponent<AnimationEventReceiver>(c.get())) {
                stack.push_back(receiver);
            }
        }
    }
    for (size_t i = receivers.base; i < stack.size(); ++i) {
        AnimationEventReceiver* receiver = stack[i];
        // An earlier receiver may have destroyed this one.
        const auto* component = dynamic_cast<const Component*>(receiver);
        if (component != nullptr && !component->IsAlive()) {
            continue;
        }
        try {
            handled = receiver->OnAnimationEvent(event) || handled;
        } catch (const std::exception& e) {
            handled = true;
            Log::Error("animation event '" + event.functionName + "' on '" + Name() + "' failed: " + e.what());
        }
    }
    if (!handled) {
        Log::Warning("animation event '" + event.functionName + "' of state '" + stateName + "' on '" + Name() +
                     "' has no receiver: add a component that derives from AnimationEventReceiver and handles "
                     "that name");
    }
}

void Animator::AdvanceLayer(AdvanceContext& ctx, int layer, double delta)
{
    const size_t index = static_cast<size_t>(layer);
    ctx.epoch = m_layers[index].epoch;

    std::optional<StepResult> current;
    if (m_layers[index].current.state >= 0) {
        current = StepSlot(ctx, layer, m_layers[index].current, delta);
        if (!FireEvents(ctx, layer, *current)) {
            return;
        }
        RunBehaviours(layer, InfoOf(layer, m_layers[index].current), Hook::Update);
        if (Interrupted(ctx, layer)) {
            return;
        }
    }

    if (m_layers[index].inTransition) {
        if (m_layers[index].next.state >= 0) {
            const StepResult next = StepSlot(ctx, layer, m_layers[index].next, delta);
            if (!FireEvents(ctx, layer, next)) {
                return;
            }
            RunBehaviours(layer, InfoOf(layer, m_layers[index].next), Hook::Update);
            if (Interrupted(ctx, layer)) {
                return;
            }
        }
        LayerData& data = m_layers[index];
        if (data.transitionDuration >= 0.0) {
            data.transitionElapsed += delta;
            if (data.transitionElapsed >= data.transitionDuration) {
                CompleteTransition(layer);
            }
        }
        return;
    }
    if (!current) {
        return;
    }

    const Resolved::Layer& rl = ctx.resolved.layers[index];
    const Resolved::State& source = rl.states[static_cast<size_t>(current->state)];
    const Resolved::Transition* chosen = nullptr;
    for (const Resolved::Transition& t : rl.anyState) {
        if (!t.canTransitionToSelf && t.to == current->state) {
            continue;
        }
        if (Resolved::ExitTimeReached(t, source, *current) && Resolved::ConditionsHold(t, m_parameters)) {
            chosen = &t;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const Resolved::Transition& t : source.transitions) {
            if (Resolved::ExitTimeReached(t, source, *current) && Resolved::ConditionsHold(t, m_parameters)) {
                chosen = &t;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        return;
    }
    for (const Resolved::Condition& c : chosen->conditions) {
        if (c.kind == AnimatorCondition::Kind::Trigger) {
            m_parameters[c.parameter].boolValue = false;
        }
    }
    if (chosen->duration > 0.0) {
        StartTimedTransition(layer, chosen->to, chosen->offset, chosen->duration, chosen->info);
    } else {
        JumpTo(layer, chosen->to, chosen->offset, false);
    }
}

} // namespace engine
