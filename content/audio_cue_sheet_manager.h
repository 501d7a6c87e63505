#pragma once
// The cue-sheet store: loads and unloads sheets by name over the middleware,
// maps every cue name to its sheet and length, caps the streaming sheets and
// never unloads its common sheets.
//
// Sections:
//   1. AudioData and IAudioAssetManager (what the audio manager forwards to)
//   2. AudioCueSheetManager (the store, on the audio manager's object)
//   3. AudioCueSheetLoader (a scene's list of sheets, loaded when it wakes)
//
// A sheet is a file "<name>.acb" plus, when streaming, "<name>.awb" (a name
// that already ends in ".acb" is the file itself, and its wave file drops
// that ending). A sheet that loads within the call is recorded and its cues
// mapped at once; one the middleware loads over frames is recorded when its
// load completes. When two sheets hold one cue name, the sheet loaded first
// serves it; unloading a sheet removes only the mappings it served, and the
// cues it shared with another loaded sheet are served by that one again.
// Main thread only; nothing is logged.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/sound_type.h"
#include "platform/audio/audio_library.h"
#include "platform/engine/component.h"

namespace QX::ZLAudio {

// ===========================================================================
// 1. AudioData and IAudioAssetManager
// ===========================================================================

struct AudioData {
    std::string BundleName;
    bool IsStreaming = false;
};

class IAudioAssetManager {
public:
    virtual ~IAudioAssetManager() = default;
    virtual void Load(const std::string& bundle, bool isStreaming) = 0;
    virtual void Unload(const std::string& name) = 0;
    // Unloads every registered sheet not in `except` (null: none excepted).
    virtual void UnloadAll(const std::vector<std::string>* except) = 0;
    virtual void UnloadLaunguageAudio(const std::string& prefix) = 0;
    // `name` is a cue name.
    virtual bool IsLoaded(const std::string& name) = 0;
    virtual bool IsLoading() = 0;
    virtual bool IsLoading(const std::string& name) = 0;
    // Empty when unknown.
    virtual std::string GetBundleName(const std::string& name) = 0;
    // Milliseconds; -1 when unknown.
    virtual int64_t GetSoundLength(const std::string& name) = 0;
    virtual void SetCategoryVolume(SoundType type, float volume) = 0;
    virtual float GetCategoryVolume(SoundType type) = 0;
};

// ===========================================================================
// 2. AudioCueSheetManager
// ===========================================================================

class AudioCueSheetManager : public engine::Component, public IAudioAssetManager {
public:
    // The middleware category named like a sound type ("BGM", "GameSE", ...).
    static const char* CategoryName(SoundType type);
    // The files a sheet name loads from ("" for no wave file).
    static std::string SheetFileName(const std::string& bundle);
    static std::string WaveFileName(const std::string& bundle, bool isStreaming);

    void Load(const std::string& bundle, bool isStreaming) override;
    void Unload(const std::string& name) override;
    void UnloadAll(const std::vector<std::string>* except) override;
    void UnloadLaunguageAudio(const std::string& prefix) override;
    bool IsLoaded(const std::string& name) override;
    bool IsLoading() override;
    // True while the middleware still loads that sheet.
    bool IsLoading(const std::string& name) override;
    std::string GetBundleName(const std::string& name) override;
    int64_t GetSoundLength(const std::string& name) override;
    void SetCategoryVolume(SoundType type, float volume) override;
    float GetCategoryVolume(SoundType type) override;

    // The same as UnloadAll and UnloadLaunguageAudio.
    void UnloadAllAudio(const std::vector<std::string>* except) { UnloadAll(except); }
    void UnloadLanguageAudioAll(const std::string& prefix) { UnloadLaunguageAudio(prefix); }

    int MaxBGMPool() const { return m_MaxBGMPool; }
    void SetMaxBGMPool(int count) { m_MaxBGMPool = count; }
    int LoadedStreatmingSoundCound() const { return static_cast<int>(m_LoadedStreamingSoundList.size()); }
    const std::vector<std::string>& LoadedSoundList() const { return m_LoadedSoundList; }
    const std::vector<std::string>& LoadedStreamingSoundList() const { return m_LoadedStreamingSoundList; }
    bool IsCommon(const std::string& name) const { return m_PersistData.count(name) > 0; }

    engine::Handle<engine::audio::AudioRoot> m_Target;
    std::vector<AudioData> m_CommonList;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // Records sheets whose load completed since they were added.
    void RecordCompletedLoads();
    void Record(const std::string& bundle, bool isStreaming);
    void MapCues(const std::string& bundle);

    int m_MaxBGMPool = 0;
    std::map<std::string, std::string> m_GroupNameMappingTable;
    std::map<std::string, int64_t> m_CueInfoTable;
    std::map<std::string, bool> m_PersistData;
    std::vector<std::string> m_LoadedStreamingSoundList;
    std::vector<std::string> m_LoadedSoundList;
    // Registered, still loading: name -> streaming.
    std::vector<std::pair<std::string, bool>> m_PendingLoads;
};

// ===========================================================================
// 3. AudioCueSheetLoader
// ===========================================================================

class AudioCueSheetLoader : public engine::Component {
public:
    std::vector<AudioData> m_CueDataList;
    bool m_UnloadOnDestroy = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace QX::ZLAudio
