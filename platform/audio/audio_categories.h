#pragma once
// The audio middleware's named categories and their volumes (headless: the
// volumes are stored and read back; nothing is played).
#include <map>
#include <string>
#include <string_view>

namespace engine::audio {

class AudioCategories {
public:
    // A category never set reads 1.0.
    static float GetVolume(std::string_view category);
    static void SetVolume(std::string_view category, float volume);
    // How many times SetVolume was called (tests read it).
    static int SetCount();
    static void ResetForTesting();
};

} // namespace engine::audio
