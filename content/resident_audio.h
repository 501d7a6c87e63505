#pragma once
// The audio objects of the resident scene, built by code: the middleware's
// root and configuration, the audio manager with its cue-sheet store (and
// the common sheets it never unloads), and the front end with its sources.
// Call inside a scene builder (or Engine::Build) so every object exists
// before their creation hooks run.
#include <string>
#include <vector>

#include "content/audio_cue_sheet_manager.h"
#include "content/sound_type.h"

namespace QX::ZLAudio {

struct ResidentAudioLayout {
    struct Source {
        std::string name;
        SoundType type = SoundType::GameSE;
        int slots = 1;
        bool loop = false;
        bool streaming = false; // loads its sheets with their wave files
    };
    // One source per type, its slot count and whether its middleware
    // sources loop; music and environment have two slots so that a change
    // cross-fades within one source.
    std::vector<Source> sources = {
        {"BGM", SoundType::BGM, 2, true, true},         {"Environment", SoundType::ENVIRONMENT, 2, true},
        {"GameSE", SoundType::GameSE, 8, false},        {"MenuSE", SoundType::MenuSE, 4, false},
        {"Voice", SoundType::VOICE, 2, false},          {"Jingle", SoundType::JINGLE, 1, false},
        {"GameSELoop", SoundType::GameSELOOP, 2, true},
    };
    std::vector<AudioData> commonSheets = {{"MenuCommon_SE", false}};
    int streamingVoices = 8;
};

void BuildResidentAudio(const ResidentAudioLayout& layout = {});

} // namespace QX::ZLAudio
