#pragma once
// The content update flow: the check any scene may ask before "Main"
// (update the catalogues, ask the download size, answer whether a download
// is pending and lead the player into "AssetDL"), and the download scene's
// steps (the confirmation with the size in KB or MB, the download, the error
// dialog, the scene changes). All flow state is static, so it survives the
// scene changes between the check and the download scene; queued scene
// changes are handed to the scene controller by a runner object that
// survives scene changes, once the controller is idle.
//
// In the scene, the manager's component hides the progress UI, asks for
// confirmation and plays the music; Yes shows the progress UI, starts the
// download and the bar routine, which follows the download's status each
// frame (fill and percentage), plays the complete sound at a full bar, waits
// for the character to leave and then runs the "done" handlers (the change
// to "Main"). Its end stops its own music with a 2 s fade (not the home's,
// which may have started by then).
//
// Without a content loader the check answers false (nothing to download).
// One guidance dialog is up at a time, and a pending size of 0 (everything
// on the device by the time the player moves on) never opens the download
// scene's confirmation: it goes straight on to "Main".
//
// Unlike a check that would wait for ever, a failed size query answers false
// with LastCheckFailed() set and puts the flow back to None; the check looks
// for the loader before it adds any handler to the static events; the
// finished flag is cleared when each download starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/audio_scene_components.h"
#include "core/scene_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas_group.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"

class AssetDLCharacter;

class AssetDLManager : public engine::Component {
public:
    enum class State {
        None = 0,
        CheckingForUpdate = 1,
        UpdateAvailable = 2,
        DownloadingUpdate = 3,
        Finished = 4,
        SceneChange = 5
    };

    using CheckForUpdatesFinishedEvent = std::function<void(bool isUpdate)>;

    static constexpr const char* PERCENT_FORMAT = "f2";
    // The percentage label's message.
    static constexpr const char* kPercentLabel = "UI_DATADOWNLOAD_PERCENT_TEXT";

    // Set on the component in the scene.
    engine::Handle<AssetDLCharacter> m_AssetDLCharacter;
    engine::Handle<engine::ui::CanvasGroup> m_LoadingUIGroups;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PercentText;
    QX::ZLAudio::AudioSetting m_BGM;
    QX::ZLAudio::AudioSetting m_CompleteSE;

    // The progress bar, registered by AssetDLBar when it wakes.
    static inline engine::SceneObject* m_DownloadBar = nullptr;

    struct ChangeSceneData {
        std::string SceneName;
        std::string PrevScene;
        QX::ZLScene::SceneTag FadeoutTag;
        QX::ZLScene::SceneTag FadeinTag;
        QX::ZLScene::SceneTag LoadiconTag;
    };

    // The size shown in the confirmation dialog: two decimals, rounded down,
    // in KB below 1,000,000 bytes and in MB from there (decimal units).
    struct SizeText {
        std::string value;
        std::string messageLabel;
    };
    static SizeText DownloadSizeText(int64_t bytes);

    static void CheckForUpdates(CheckForUpdatesFinishedEvent checkFinishedEvent, bool nextDialog);
    // True when no tutorial stands in the way of the check before a scene
    // change. Without a tutorial service installed nothing does.
    static bool isCheckForUpdatesForSceneChange();
    static inline std::function<bool()> tutorialAllowsCheck;
    static void StartSceneChangeTitle();
    // The pending download, once done, leads back to the title instead of
    // "Main": for a player whose title leads into the first tutorial.
    static void AfterDownloadToTitle();
    static void Initialize() { m_UpdateSize = 0; }

    // The download scene's steps: the confirmation dialog, and Yes in it.
    static void CreateUpdateAvailable();
    static void StartDownload();

    static State GetState() { return m_State; }
    static int64_t UpdateSize() { return m_UpdateSize; }
    static bool LastCheckFailed() { return m_LastCheckFailed; }
    static bool DownloadFinished() { return m_isDonwloadDependenciesFinished; }
    static void SetDownloadFinishedForTesting(bool finished) { m_isDonwloadDependenciesFinished = finished; }
    static const ChangeSceneData& QueuedChange() { return m_ChangeSceneData; }
    static size_t PendingCheckHandlers() { return m_CheckForUpdatesFinished.size(); }
    static size_t PendingLoadFinishedHandlers() { return m_AssetLoadFinished.size(); }
    // Error dialogs opened in this app run (a download or a check that failed).
    static int ErrorDialogCount() { return m_ErrorDialogCount; }
    static void OpenDownloadErrorDialog();
    // Runs the "done" handlers (the bar's end: full bar, character gone).
    static void InvokeAssetLoadFinished();

    // How dialogs open; by default through the dialog manager. Tests replace it.
    static inline std::function<void(std::shared_ptr<QX::ZLDialog::UIDialogManager::DialogParams>)> dialogOpener;
    // The scene the flow leaves, for the queued changes' previous scene.
    static inline std::function<std::string()> currentSceneName;

    static void ResetForTesting();

    // Hands a queued scene change to the controller when it is idle.
    class RoutineHandler : public engine::Component {
    public:
        void OnUpdate() override;
    };

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> DownloadingMoveBarCR();
    void ShowProgress(bool shown);

    static void CheckForUpdatesFinished(bool isUpdate);
    static void OnUpdateCatalogsFinished(bool success, int32_t updatedCount);
    static void OnQueryDownloadSizeFinished(bool success, int64_t downloadSize);
    static void OnDownloadDependenciesFinished(bool success);
    static void AssetLoadFinished();
    static void QueueChange(ChangeSceneData data);
    static void OpenDialog(const std::string& templateName, const std::string& title, const std::string& message,
                           std::vector<std::string> args,
                           std::function<void(QX::ZLDialog::UIDialogManager::ResultType)> closed);

    static inline State m_State = State::None;
    static inline int64_t m_UpdateSize = 0;
    static inline std::vector<CheckForUpdatesFinishedEvent> m_CheckForUpdatesFinished;
    static inline std::vector<std::function<void()>> m_AssetLoadFinished;
    static inline bool m_NextDialog = true;
    static inline bool m_isDonwloadDependenciesFinished = false;
    static inline bool m_LastCheckFailed = false;
    static inline int m_ErrorDialogCount = 0;
    // The guidance dialog is up (until its OK): a second found update opens
    // no second one.
    static inline bool m_GuidanceOpen = false;
    static inline ChangeSceneData m_ChangeSceneData;
};
