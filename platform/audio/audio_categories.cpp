#include "platform/audio/audio_categories.h"

namespace engine::audio {
namespace {
struct State {
    std::map<std::string, float, std::less<>> volumes;
    int sets = 0;
};
State& S()
{
    static State s;
    return s;
}
} // namespace

float AudioCategories::GetVolume(std::string_view category)
{
    auto it = S().volumes.find(category);
    return it == S().volumes.end() ? 1.0f : it->second;
}

void AudioCategories::SetVolume(std::string_view category, float volume)
{
    S().volumes[std::string(category)] = volume;
    ++S().sets;
}

int AudioCategories::SetCount() { return S().sets; }
void AudioCategories::ResetForTesting() { S() = State{}; }

} // namespace engine::audio
