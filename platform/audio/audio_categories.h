#pragma once
// The audio middleware's named categories: a volume and a pause flag each.
// A cue names the categories it belongs to in its cue sheet; what it plays
// at is its source's volume times the volume of each of its categories, and
// it holds still while any of them is paused.
//
// Headless, nothing is heard: the values are stored and read back. A
// category never set reads volume 1 and not paused. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioCategories {
public:
    static float GetVolume(std::string_view category);
    // Volume 0..1; set as given.
    static void SetVolume(std::string_view category, float volume);
    static bool IsPaused(std::string_view category);
    static void SetPaused(std::string_view category, bool paused);
    // The product of the volumes of the listed categories.
    static float VolumeOf(const std::vector<std::string>& categories);
    // True when any of the listed categories is paused.
    static bool AnyPaused(const std::vector<std::string>& categories);
    // How many times SetVolume was called (tests read it).
    static int SetCount();
    // Forgets every volume and pause flag (the library's finalisation).
    static void ResetForTesting();
};

} // namespace engine::audio
