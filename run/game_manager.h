#pragma once
// The run scene's state stack: states registered by name, the top one ticked
// each frame. The run holds one state, the game state ("Game").
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"

class GameManager;

// Base of the run's states (a component on the state's own object).
class AState : public engine::Component {
public:
    GameManager* manager = nullptr;
    virtual void Enter(AState* from) = 0;
    virtual void Exit(AState* to) = 0;
    virtual void Tick() = 0;
    virtual std::string GetName() const = 0;
};

class GameManager : public engine::Component {
public:
    // Set in the scene; the first is the initial state.
    std::vector<AState*> states;

    void PushState(const std::string& name);
    void PopState();
    void SwitchState(const std::string& newState);
    AState* FindState(const std::string& stateName) const;
    AState* TopState() const { return m_StateStack.empty() ? nullptr : m_StateStack.back(); }
    size_t StackDepth() const { return m_StateStack.size(); }

    // The game state's tick runs before the track moves and the runner acts.
    int ExecutionOrder() const override { return -20; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    std::map<std::string, AState*> m_StateDict;
    std::vector<AState*> m_StateStack;
};
