#pragma once
// The templates of the dialogs that present rewards: the artist's message
// dialogs, the rank rewards and the login bonus.
namespace engine {
class Engine;
}

void RegisterRewardPresentationTemplates(engine::Engine& eng);
