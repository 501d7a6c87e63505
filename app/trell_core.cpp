#include "app/trell_core.h"

#include "app/cloud_dialogs.h"

#include "app/trell_scene_change.h"
#include "content/audio_manager.h"
#include "core/global_settings_manager.h"
#include "core/scene_controller.h"
#include "platform/audio/audio_categories.h"
#include "platform/render/rendering.h"
#include "save/save_manager_local_save.h"

using QX::ZLAudio::AudioManager;
using QX::ZLAudio::SoundType;
using QX::ZLScene::SceneController;

namespace {
TrellCore::StartupReport& Report()
{
    static TrellCore::StartupReport report;
    return report;
}
} // namespace

const TrellCore::StartupReport& TrellCore::LastStartup() { return Report(); }

void TrellCore::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    // The cloud connection sits below the save layer and reaches the save
    // manager only through the side installed here.
    Trell::ConnectSaveToCloud();
    // Its error dialogs open on the dialog stack the same way.
    Trell::ConnectDialogsToCloud();
    // The save formatters are compiled in and need no registration here; the
    // serialiser's options live with them (save/formatters.h).
}

void TrellCore::OnStart()
{
    // 1. The game's scene-change process.
    if (SceneController* controller = SceneController::Instance()) {
        controller->SetDefaultSceneChangeProc(&TrellSceneChange::TrellSceneChangeProcess);
    }
    // 2. Scene audio goes with every scene change.
    m_UnloadListener = SceneController::unloadedSceneEvent.Add([this] { OnSceneUnloadProcess(); });
    // 3. The volumes go to the middleware's categories.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->AttachSetVolumeHandler(
            [this](float bgm, float game, float voice, float menu, float environment, float jingle) {
                OnSetVolume(bgm, game, voice, menu, environment, jingle);
            });
        audio->AttachGetVolumeHandler([this](SoundType type) { return OnGetVolume(type); });
    }
    // 4. The three small files; their results are for the title screen.
    StartupReport report;
    report.ran = true;
    report.option = TrellSaveDataManager::LoadOption();
    report.userInfo = TrellSaveDataManager::LoadUserInfo();
    report.permission = TrellSaveDataManager::LoadPermission();
    // 5. The graphics level, set only when it differs.
    report.graphicsLevel = TrellSaveDataManager::GetGraphicsLevel();
    const int before = engine::QualitySettings::SetCount();
    GlobalSettingsManager::SetGraphicQuality(GlobalSettingsManager::ConvLevelToQuality(report.graphicsLevel), true,
                                             false);
    report.qualitySet = engine::QualitySettings::SetCount() != before;
    // 6. The volumes; menu sounds take the effect volume, the rest stay.
    report.bgm = GlobalSettingsManager::ConvLevelToVolume(TrellSaveDataManager::GetBGMVolume());
    report.se = GlobalSettingsManager::ConvLevelToVolume(TrellSaveDataManager::GetSEVolume());
    report.voice = GlobalSettingsManager::ConvLevelToVolume(TrellSaveDataManager::GetVoiceVolume());
    AudioManager::SetVolume(report.bgm, report.se, report.voice, report.se, -1.0f, -1.0f);
    Report() = report;
}

void TrellCore::OnDestroy()
{
    if (m_UnloadListener != 0) {
        SceneController::unloadedSceneEvent.Remove(m_UnloadListener);
        m_UnloadListener = 0;
    }
}

void TrellCore::OnSceneUnloadProcess() { AudioManager::UnloadAudioOnSceneChange(); }

void TrellCore::OnSetVolume(float bgm, float game, float voice, float menu, float environment, float jingle)
{
    (void)environment;
    (void)jingle;
    using engine::audio::AudioCategories;
    const std::pair<const char*, float> order[] = {{SoundCategory::BGM, bgm},
                                                   {SoundCategory::ActionSE, game},
                                                   {SoundCategory::MenuSE, menu},
                                                   {SoundCategory::Voice, voice}};
    for (const auto& [category, value] : order) {
        if (value >= 0.0f) {
            AudioCategories::SetVolume(category, value);
        }
    }
}

float TrellCore::OnGetVolume(SoundType type)
{
    using engine::audio::AudioCategories;
    switch (type) {
    case SoundType::BGM: return AudioCategories::GetVolume(SoundCategory::BGM);
    case SoundType::GameSE:
    case SoundType::MenuSE:
        // Menu sounds report the action category, as they always have.
        return AudioCategories::GetVolume(SoundCategory::ActionSE);
    case SoundType::VOICE: return AudioCategories::GetVolume(SoundCategory::Voice);
    case SoundType::ENVIRONMENT:
    case SoundType::JINGLE:
    case SoundType::GameSELOOP: return -1.0f;
    default: return 1.0f;
    }
}
