/*
 * Keeps a stack of named states and ticks only the top one. Enabling rebuilds the name table,
 * empties the stack without calling Exit and enters the first state. In each later change the
 * outgoing state's Exit runs before the incoming state's Enter, and an unknown name changes
 * nothing.
 */
#include "run/game_manager.h"

#include "platform/engine/scene_object.h"

void GameManager::OnEnable()
{
    m_StateDict.clear();
    if (states.empty()) {
        return;
    }
    for (AState* s : states) {
        s->manager = this;
        // A duplicate name keeps the first state registered under it.
        m_StateDict.emplace(s->GetName(), s);
    }
    m_StateStack.clear();
    PushState(states.front()->GetName());
}

void GameManager::OnUpdate()
{
    if (!m_StateStack.empty()) {
        m_StateStack.back()->Tick();
    }
}

AState* GameManager::FindState(const std::string& stateName) const
{
    auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second;
}

void GameManager::PushState(const std::string& name)
{
    AState* next = FindState(name);
    if (next == nullptr) {
        return;
    }
    if (m_StateStack.empty()) {
        next->Enter(nullptr);
    } else {
        AState* top = m_StateStack.back();
        top->Exit(next);
        next->Enter(top);
    }
    // Added last, so TopState still gives the old state during Exit and Enter.
    m_StateStack.push_back(next);
}

void GameManager::PopState()
{
    // The bottom state cannot be popped.
    if (m_StateStack.size() < 2) {
        return;
    }
    AState* top = m_StateStack.back();
    AState* below = m_StateStack[m_StateStack.size() - 2];
    top->Exit(below);
    below->Enter(top);
    m_StateStack.pop_back();
}

void GameManager::SwitchState(const std::string& newState)
{
    AState* next = FindState(newState);
    // Switching needs a state to replace; on an empty stack nothing happens.
    if (next == nullptr || m_StateStack.empty()) {
        return;
    }
    AState* top = m_StateStack.back();
    top->Exit(next);
    // Only a switch turns the states' objects off and on; the new one is active before its Enter.
    top->GetSceneObject().SetActive(false);
    next->GetSceneObject().SetActive(true);
    next->Enter(top);
    m_StateStack.back() = next;
}
