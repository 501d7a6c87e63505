#include "platform/animation/animator.h"

#include "platform/engine/log.h"

namespace engine {

StateMachineBehaviour::~StateMachineBehaviour() = default;

Animator::Animator() { AddLayer("Base Layer"); }

Animator::~Animator() = default;

// ---- layers ---------------------------------------------------------------------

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

// ---- reads ------------------------------------------------------------------------

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetCurrentAnimatorStateInfo");
    return layer ? layer->current : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const
{
    const LayerData* layer = FindLayer(layerIndex, "GetNextAnimatorStateInfo");
    return layer ? layer->next : AnimatorStateInfo{};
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

// ---- writes -------------------------------------------------------------------------

void Animator::SetCurrentStateInfo(int layerIndex, const AnimatorStateInfo& info)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetCurrentStateInfo")) {
        layer->current = info;
    }
}

void Animator::SetTransition(int layerIndex, const AnimatorStateInfo& next, const AnimatorTransitionInfo& transition)
{
    if (LayerData* layer = FindLayer(layerIndex, "SetTransition")) {
        layer->next = next;
        layer->transition = transition;
        layer->inTransition = true;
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
}

// ---- state behaviours -------------------------------------------------------------------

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

} // namespace engine
