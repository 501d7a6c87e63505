/*
 * Registers cue-sheet and wave files as catalogue documents, builds the sound objects inside an
 * engine, and lets tests ask what plays, how loud it is and how often it started. The AudioRig
 * constructor clears and fills the catalogue and subscribes to the start and removal events; Build
 * then creates the objects, and stepping the engine moves playback on. Questions about live sound
 * walk the engine's sources, while start counts come from the recorded events and so include cues
 * that have ended.
 */
#pragma once
// A resident audio rig over small in-memory cue sheets, and helpers that
// read what the middleware plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/audio_cue_source.h"
#include "content/audio_manager.h"
#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"

namespace audio_test {

using namespace QX::ZLAudio;
using engine::audio::AudioLibrary;
using engine::audio::CueSheetRegistry;
using engine::audio::PlaybackRecord;
using engine::catalogue::Catalogue;

struct Cue {
    std::string name;
    int lengthMs = 1000;
    bool loop = false;
};

// A cue-sheet file "Sound/<file>" for the middleware; with `wave`, its wave
// file "Sound/<base>.awb" too.
inline void AddSheetFile(const std::string& file, const std::vector<Cue>& cues,
                         const std::vector<std::string>& categories = {}, int loadFrames = 0)
{
    nlohmann::json list = nlohmann::json::array();
    for (const Cue& c : cues) {
        list.push_back({{"name", c.name}, {"length", c.lengthMs}, {"loop", c.loop}});
    }
    Catalogue::AddDocument(CueSheetRegistry::FileAddress(file), {}, "CueSheetFile",
                           {{"categories", categories}, {"cues", list}, {"loadFrames", loadFrames}});
}
inline void AddWaveFile(const std::string& file)
{
    Catalogue::AddDocument(CueSheetRegistry::FileAddress(file), {}, "WaveFile", nlohmann::json::object());
}

class AudioRig : public ::testing::Test {
protected:
    // Declared before the engine: the sounds its teardown stops land here.
    std::vector<PlaybackRecord> started;
    std::vector<PlaybackRecord> removed;
    engine::Engine eng;

    AudioRig()
    {
        // The catalogue is shared by the whole process, so documents left by an earlier test have
        // to go before this rig adds its own.
        Catalogue::ResetForTesting();
        AddSheetFile("MenuCommon_SE.acb", {{"Menu_SE_Tap", 250}, {"Menu_SE_Pagefeed", 400}}, {"SE_Menu"});
        AddSheetFile("Music.acb", {{"Music_A", 60000, true}, {"Music_B", 60000, true}, {"Music_C", 60000, true}},
                     {"BGM"});
        AddWaveFile("Music.awb");
        AddSheetFile("Ambience.acb", {{"Env_A", 8000, true}, {"Env_B", 8000, true}});
        AddSheetFile("Effects.acb", {{"Hit", 500}, {"Spark", 300}, {"Fanfare", 2000}, {"Hum", 1000, true}},
                     {"SE_Action"});
        AddSheetFile("Other.acb", {{"Clap", 400}});
        AddSheetFile("JA_Voice_Vesk_Gacha.acb", {{"Voice_Vesk_Gacha_Start", 1700}}, {"Voice"});
        eng.CreateScene("Audio");
        m_Started = AudioLibrary::Started().Add([this](const PlaybackRecord& r) { started.push_back(r); });
        m_Removed = AudioLibrary::Removed().Add([this](const PlaybackRecord& r) { removed.push_back(r); });
    }
    ~AudioRig() override
    {
        // The listeners capture this rig, while the lists they sit in are static and outlive it.
        // Left in place, they would write into destroyed vectors at the next playback.
        AudioLibrary::Started().Remove(m_Started);
        AudioLibrary::Removed().Remove(m_Removed);
    }

    void Build(const ResidentAudioLayout& layout = {})
    {
        eng.Build([&] { BuildResidentAudio(layout); });
        // One frame runs before the test goes on, so the new objects have been through an update.
        eng.Step();
    }

    // The source of a type in the rig.
    AudioCueSource* SourceOf(SoundType type) const
    {
        for (auto* s : eng.FindObjectsOfType<AudioCueSource>()) {
            if (s->m_SoundType == type) {
                return s;
            }
        }
        return nullptr;
    }

    // The volume a live playback of `cue` plays at; -1 when none plays.
    float VolumeOf(const std::string& cue) const
    {
        for (auto* s : eng.FindObjectsOfType<engine::audio::SoundSource>(true)) {
            for (const auto& p : s->Playbacks()) {
                if (p.Cue() == cue) {
                    return p.Volume();
                }
            }
        }
        return -1.0f;
    }
    // A cue muted to 0 still counts as playing; only the negative result means there is no
    // playback.
    bool Plays(const std::string& cue) const { return VolumeOf(cue) >= 0.0f; }
    int StartsOf(const std::string& cue) const
    {
        int n = 0;
        for (const auto& r : started) {
            n += r.cue == cue ? 1 : 0;
        }
        return n;
    }
    void Seconds(double seconds, double step = 0.1)
    {
        // Adding 0.5 rounds to the nearest frame. 0.3 / 0.1 comes out just below 3 in floating
        // point, and a bare cast would step 2 frames instead of 3.
        const int frames = static_cast<int>(seconds / step + 0.5);
        eng.StepFrames(frames, step);
    }

private:
    engine::ListenerId m_Started = 0;
    engine::ListenerId m_Removed = 0;
};

} // namespace audio_test
