#pragma once
// The templates of the dialogs that present rewards and items: the artist's
// message dialogs, the rank rewards, the login bonus, and a room item's
// detail, selection card and edit confirmations.
namespace engine {
class Engine;
}

void RegisterRewardPresentationTemplates(engine::Engine& eng);
