#include "run/character_input_controller.h"

#include <algorithm>

#include "platform/engine/time.h"

void CharacterInputController::Begin(bool isRevived)
{
    (void)isRevived;
    m_running = true;
}

void CharacterInputController::OnUpdate()
{
    if (engine::Time::DeltaTime() <= 0.0f || !input) {
        return;
    }
    input->Update();
    if (!m_running) {
        return;
    }
    if (input->CheckLeftInput()) {
        currentLane = std::max(currentLane - 1, -1);
    } else if (input->CheckRightInput()) {
        currentLane = std::min(currentLane + 1, 1);
    }
}
