/*
 * Keeps a volume and a pause flag per category name in one process-wide map. The setters create an
 * entry on first use, while lookups add none and fall back to defaults. The combined queries over
 * a cue's categories are built from the single ones, so they share those defaults.
 */
#include "platform/audio/audio_categories.h"

#include <map>

#include "platform/audio/audio_library.h"

namespace engine::audio {
namespace {
struct Category {
    float volume = 1.0f;
    bool paused = false;
};
// std::less<> lets Find search with a string_view without building a std::string.
struct State {
    std::map<std::string, Category, std::less<>> categories;
    int sets = 0;
};
State& S()
{
    static State s;
    return s;
}
const Category* Find(std::string_view name)
{
    auto it = S().categories.find(name);
    return it == S().categories.end() ? nullptr : &it->second;
}
} // namespace

float AudioCategories::GetVolume(std::string_view category)
{
    const Category* c = Find(category);
    return c ? c->volume : 1.0f;
}

void AudioCategories::SetVolume(std::string_view category, float volume)
{
    S().categories[std::string(category)].volume = volume;
    ++S().sets;
}

bool AudioCategories::IsPaused(std::string_view category)
{
    const Category* c = Find(category);
    return c && c->paused;
}

void AudioCategories::SetPaused(std::string_view category, bool paused)
{
    // Playbacks count their time up to now under the old flag.
    AudioLibrary::Update();
    S().categories[std::string(category)].paused = paused;
}

// Starts from 1, so an empty list changes nothing. Volumes 0.5 and 0.4 give 0.2, and a name listed
// twice counts twice.
float AudioCategories::VolumeOf(const std::vector<std::string>& categories)
{
    float volume = 1.0f;
    for (const auto& name : categories) {
        volume *= GetVolume(name);
    }
    return volume;
}

bool AudioCategories::AnyPaused(const std::vector<std::string>& categories)
{
    for (const auto& name : categories) {
        if (IsPaused(name)) {
            return true;
        }
    }
    return false;
}

int AudioCategories::SetCount() { return S().sets; }
void AudioCategories::ResetForTesting() { S() = State{}; }

} // namespace engine::audio
