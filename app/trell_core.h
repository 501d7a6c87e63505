#pragma once
// The app's start-up wiring, a singleton of the resident scene: installs the
// game's scene-change process, hooks audio clean-up to scene changes, routes
// the audio volumes to the middleware's categories, loads the three small
// save files and applies the saved graphics level and volumes.
#include <string>

#include "content/sound_type.h"
#include "core/singleton.h"
#include "save/trell_save_data_manager.h"

class TrellCore : public QX::SimpleSingletonComponent<TrellCore> {
public:
    // The middleware categories the game's volumes drive.
    struct SoundCategory {
        static constexpr const char* BGM = "BGM";
        static constexpr const char* ActionSE = "SE_Action";
        static constexpr const char* MenuSE = "SE_Menu";
        static constexpr const char* Voice = "Voice";
    };

    // What the start-up applied, for the trace of a headless run.
    struct StartupReport {
        bool ran = false;
        TrellSaveDataManager::DataError option = TrellSaveDataManager::DataError::NoError;
        TrellSaveDataManager::DataError userInfo = TrellSaveDataManager::DataError::NoError;
        TrellSaveDataManager::DataError permission = TrellSaveDataManager::DataError::NoError;
        int graphicsLevel = 0;
        bool qualitySet = false;
        float bgm = 0.0f;
        float se = 0.0f;
        float voice = 0.0f;
    };
    static const StartupReport& LastStartup();

    void OnSceneUnloadProcess();
    void OnSetVolume(float bgm, float game, float voice, float menu, float environment, float jingle);
    float OnGetVolume(QX::ZLAudio::SoundType type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::ListenerId m_UnloadListener = 0;
};
