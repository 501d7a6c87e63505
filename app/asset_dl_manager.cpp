/*
 * Drives the content update as a chain of callbacks over static state: a check updates the
 * catalogues, asks for the download size, stores it and answers the waiting callers, and a found
 * update then queues a change to the download scene. There, after the player's Yes, the loader's
 * result and a per-frame bar routine run side by side, and the routine's end runs the done
 * handlers. Scene changes go into one slot marked by the state SceneChange, and a runner component
 * hands them on once the controller is idle.
 */
#include "app/asset_dl_manager.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/asset_dl_scene.h"
#include "content/bundles/asset_loader.h"
#include "content/global_audio_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

using QX::ZLDialog::UIDialogManager;

namespace {

engine::Handle<AssetDLManager::RoutineHandler> g_runner;
// The manager of the download scene while it is up.
engine::Handle<AssetDLManager> g_manager;

std::string CurrentScene()
{
    // The hook wins over the controller when it is set. With neither, the name is empty, and the
    // queued change simply carries an empty previous scene.
    if (AssetDLManager::currentSceneName) {
        return AssetDLManager::currentSceneName();
    }
    QX::ZLScene::SceneController* controller = QX::ZLScene::SceneController::Instance();
    return controller != nullptr ? controller->CurrentSceneName() : std::string();
}

} // namespace

AssetDLManager::SizeText AssetDLManager::DownloadSizeText(int64_t bytes)
{
    const bool kilo = bytes < 1000000;
    const double divisor = kilo ? 1000.0 : 1000000.0;
    // Floored before printing because "%.2f" alone would round up: 999,999 bytes is 999.999 KB and
    // would read "1000.00", but the floor gives "999.99". In the same way 1,234,567 bytes becomes
    // 1.23 in MB, and anything under 10 bytes reads "0.00".
    const double value = std::floor(static_cast<double>(bytes) / divisor * 100.0) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return {text, kilo ? "UI_DATADOWNLOAD_CONFIRMATION_KB_TEXT" : "UI_DATADOWNLOAD_CONFIRMATION_TEXT"};
}

void AssetDLManager::CheckForUpdates(CheckForUpdatesFinishedEvent checkFinishedEvent, bool nextDialog)
{
    m_NextDialog = nextDialog;
    m_UpdateSize = 0;
    m_LastCheckFailed = false;
    // An operation already running is not joined: the caller hears false at once, and nothing is
    // added to the handler lists.
    if (AssetLoader::operationInProgress()) {
        if (checkFinishedEvent) {
            checkFinishedEvent(false);
        }
        return;
    }
    if (AssetLoader::Instance() == nullptr) {
        // No content loader (no content server): nothing can be downloaded,
        // so the caller hears "no update" and goes on. Checked before any
        // handler goes onto the static events, so none is left there.
        engine::Log::Warning("content update: no content loader; nothing to download");
        if (checkFinishedEvent) {
            checkFinishedEvent(false);
        }
        return;
    }
    // The caller's handler goes in first, so it runs before CheckForUpdatesFinished leads the
    // player on. A caller relies on this to redirect the done handlers with AfterDownloadToTitle
    // before they can run. The caller's entry may be empty, which is why the answer loop tests
    // each one.
    m_CheckForUpdatesFinished.push_back(std::move(checkFinishedEvent));
    m_CheckForUpdatesFinished.push_back(&AssetDLManager::CheckForUpdatesFinished);
    m_State = State::CheckingForUpdate;
    // Added before the call that starts the work, so that a loader finishing within the call is
    // still heard.
    AssetLoader::updateCatalogsFinished.push_back(&AssetDLManager::OnUpdateCatalogsFinished);
    AssetLoader::UpdateCatalogs();
}

// Both results are ignored: the size is asked for even when the catalogue update failed, and the
// size query alone decides the answer.
void AssetDLManager::OnUpdateCatalogsFinished(bool, int32_t)
{
    AssetLoader::queryDownloadSizeFinished.push_back(&AssetDLManager::OnQueryDownloadSizeFinished);
    AssetLoader::QueryDownloadSize();
}

void AssetDLManager::OnQueryDownloadSizeFinished(bool success, int64_t downloadSize)
{
    bool answer = false;
    if (!success) {
        // The caller hears false and can tell it from "nothing to download".
        m_LastCheckFailed = true;
        m_State = State::None;
    } else if (downloadSize <= 0) {
        // The size stays at the 0 that CheckForUpdates set, so a dialog still open from an earlier
        // check goes straight to the done handlers.
        m_State = State::Finished;
    } else {
        m_UpdateSize = downloadSize;
        m_State = State::UpdateAvailable;
        // Added before the callers are answered, so AfterDownloadToTitle, called from such an
        // answer, finds the entry to replace. Each check that finds an update adds one more entry.
        m_AssetLoadFinished.push_back(&AssetDLManager::AssetLoadFinished);
        answer = true;
    }
    // The list is emptied before anything runs, so a handler that starts a new check adds to a
    // fresh list instead of changing the one being walked. The state is already set by now,
    // because a handler may queue a scene change and a later write would wipe it out.
    auto handlers = std::move(m_CheckForUpdatesFinished);
    m_CheckForUpdatesFinished.clear();
    for (auto& handler : handlers) {
        if (handler) {
            handler(answer);
        }
    }
}

void AssetDLManager::CheckForUpdatesFinished(bool isUpdate)
{
    if (!isUpdate) {
        return;
    }
    auto toDownloadScene = [] {
        // The size is read when the player moves on: a later check may have
        // found everything on the device by then, and a download of nothing
        // has no screen of its own.
        if (m_UpdateSize > 0) {
            QueueChange({"AssetDL", CurrentScene(), std::nullopt, "", ""});
        } else {
            InvokeAssetLoadFinished();
        }
    };
    if (m_NextDialog) {
        if (m_GuidanceOpen) {
            // Two checks (the title's and the login chain's) found the same
            // download: the dialog in front already leads to it.
            return;
        }
        // Set before the dialog opens, so that an answer arriving within OpenDialog clears the
        // flag last.
        m_GuidanceOpen = true;
        OpenDialog("UIDialogSmallOKDateChange", "UI_DATADOWNLOAD_SCENEMOVEMENT_HEADER",
                   "UI_DATADOWNLOAD_SCENEMOVEMENT_TEXT", {}, [toDownloadScene](UIDialogManager::ResultType r) {
                       // Cleared for whatever result closes the dialog, so a later check can show
                       // it again, but only OK moves the player on.
                       m_GuidanceOpen = false;
                       if (r == UIDialogManager::ResultType::OK) {
                           toDownloadScene();
                       }
                   });
    } else {
        toDownloadScene();
    }
}

void AssetDLManager::StartSceneChangeTitle() { QueueChange({"Title", CurrentScene(), std::nullopt, std::nullopt, ""}); }

void AssetDLManager::AfterDownloadToTitle()
{
    for (auto& handler : m_AssetLoadFinished) {
        // std::function::target gives a pointer only when the stored callable has exactly this
        // type, so a lambda in the list would yield null and be left alone. The whole list is
        // walked because two checks may each have added an entry; one left over would queue "Main"
        // after the title and win the single slot.
        auto* target = handler.target<void (*)()>();
        if (target != nullptr && *target == &AssetDLManager::AssetLoadFinished) {
            handler = &AssetDLManager::StartSceneChangeTitle;
        }
    }
}

void AssetDLManager::CreateUpdateAvailable()
{
    // The unit is chosen through the message label and the number travels as text. The dialog
    // reads it back from its string arguments and prints it into the same label.
    const SizeText text = DownloadSizeText(m_UpdateSize);
    OpenDialog("UIDialogTrellNormalYNUpdateAvailable", "UI_DATADOWNLOAD_CONFIRMATION_HEADER", text.messageLabel,
               {text.value}, [](UIDialogManager::ResultType r) {
                   if (r == UIDialogManager::ResultType::No) {
                       QueueChange({"Title", CurrentScene(), "", "", ""});
                   } else if (r == UIDialogManager::ResultType::Yes) {
                       StartDownload();
                   }
               });
}

bool AssetDLManager::isCheckForUpdatesForSceneChange() { return !tutorialAllowsCheck || tutorialAllowsCheck(); }

void AssetDLManager::StartDownload()
{
    // This download's own end, not an earlier one's, lets the character go.
    m_isDonwloadDependenciesFinished = false;
    // Without a manager in the scene the download still starts, but there is no progress UI and no
    // bar routine, and so nothing here that runs the done handlers at a full bar.
    if (g_manager) {
        g_manager->ShowProgress(true);
    }
    // Added before the download starts, so an end reported at once is not missed.
    AssetLoader::downloadDependenciesFinished.push_back(&AssetDLManager::OnDownloadDependenciesFinished);
    AssetLoader::DownloadDependencies();
    if (g_manager) {
        g_manager->StartRoutine(g_manager->DownloadingMoveBarCR());
    }
    m_State = State::DownloadingUpdate;
}

void AssetDLManager::OnStart()
{
    g_manager = engine::Handle<AssetDLManager>(this);
    // Must come before CreateUpdateAvailable, which opens its dialog by template name. OnDestroy
    // takes the templates out again.
    AddContentDialogTemplates(true);
    ShowProgress(false);
    if (m_UpdateSize <= 0) {
        // Nothing to download: no confirmation of "0.00 KB", straight on.
        engine::Log::Warning("content update: the download scene opened with nothing to download");
        // The scene can be opened without a check having left a handler; it then goes to "Main"
        // itself. Otherwise the pending handlers decide, and they may lead to the title.
        if (m_AssetLoadFinished.empty()) {
            AssetLoadFinished();
        } else {
            InvokeAssetLoadFinished();
        }
        return;
    }
    CreateUpdateAvailable();
    if (m_BGM.EnablePlay()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::BGM, m_BGM.AudioName, false, 0.0f, -1.0f,
                                                  1.0f, 0, m_BGM.AudioBundle);
    }
}

void AssetDLManager::OnDestroy()
{
    if (m_BGM.EnablePlay()) {
        // Its own music only: the next scene's (the home's) may have started
        // by the time this scene goes.
        QX::ZLAudio::GlobalAudioPlayer::StopAudio(m_BGM.AudioName, 2.0f, false);
    }
    AddContentDialogTemplates(false);
    // Cleared only while it still points here, so another manager that has started in the meantime
    // keeps its place.
    if (g_manager.Get() == this) {
        g_manager = {};
    }
}

void AssetDLManager::ShowProgress(bool shown)
{
    // Only the group's alpha changes; the bar and the character remain as objects, so they are in
    // place when the download starts.
    if (m_LoadingUIGroups) {
        m_LoadingUIGroups->SetAlpha(shown ? 1.0f : 0.0f);
    }
}

engine::Task<void> AssetDLManager::DownloadingMoveBarCR()
{
    // Shared with the character's callback, which may outlive this routine.
    auto characterOut = std::make_shared<bool>(false);
    engine::ui::Image* fill = m_DownloadBar != nullptr ? m_DownloadBar->GetComponent<engine::ui::Image>() : nullptr;
    // Callables are named before use: g++ 12 mishandles temporaries with a
    // destructor in a coroutine body (see platform/engine/task.h).
    std::function<void()> onOut = [characterOut] { *characterOut = true; };
    if (m_AssetDLCharacter) {
        m_AssetDLCharacter->StartCharacterRun(m_DownloadBar, onOut);
    }
    while (true) {
        // Polled once a frame. For example 30 of 40 million bytes gives 0.75, a bar three quarters
        // full and the text "75.00".
        const engine::catalogue::DownloadStatus status = AssetLoader::GetDownloadStatus();
        // A download that ended between two frames reads as none running:
        // its successful end is a full bar, or the bar would wait for ever.
        const double fraction = m_isDonwloadDependenciesFinished ? 1.0
            : status.totalBytes > 0
            ? static_cast<double>(status.downloadedBytes) / static_cast<double>(status.totalBytes)
            : 0.0;
        float shown = static_cast<float>(fraction);
        if (fill != nullptr) {
            fill->SetFillAmount(shown);
            // The label takes the amount the image reports back, so the number and the visible bar
            // agree.
            shown = fill->FillAmount();
        }
        if (m_PercentText) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(shown) * 100.0);
            std::vector<std::string> args{text};
            m_PercentText->SetLabel(std::string(kPercentLabel), std::move(args));
        }
        // Equal byte counts can end the loop before the loader has reported success. The character
        // waits for that report itself, so the done handlers still come after it.
        if (fraction >= 1.0) {
            break;
        }
        co_await engine::NextFrame();
    }
    if (m_CompleteSE.EnablePlay()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, m_CompleteSE.AudioName, false, 0.0f,
                                                  -1.0f, 0.0f, 0, m_CompleteSE.AudioBundle);
    }
    std::function<bool()> out = [characterOut] { return *characterOut; };
    // The character's callback sets this flag once it has left the screen; until then the scene
    // change is held back.
    co_await engine::WaitUntil(out);
    InvokeAssetLoadFinished();
}

void AssetDLManager::OnDownloadDependenciesFinished(bool success)
{
    // Finished covers failure as well as success; DownloadFinished() tells them apart. After a
    // failure that flag stays false, so the character never leaves and the done handlers do not
    // run: the way out is the error dialog's OK.
    m_State = State::Finished;
    if (success) {
        m_isDonwloadDependenciesFinished = true;
        return;
    }
    OpenDownloadErrorDialog();
}

void AssetDLManager::OpenDownloadErrorDialog()
{
    ++m_ErrorDialogCount;
    OpenDialog("UIDialogSmallOKDateChange", "UI_DATADOWNLOAD_ERROR_HEADER", "UI_DATADOWNLOAD_ERROR_TEXT", {},
               [](UIDialogManager::ResultType r) {
                   if (r == UIDialogManager::ResultType::OK) {
                       StartSceneChangeTitle();
                   }
               });
}

void AssetDLManager::InvokeAssetLoadFinished()
{
    // Taken out first, so each handler runs once and may safely lead to new entries. No test for
    // an empty function is needed, since the list is only ever given real functions.
    auto handlers = std::move(m_AssetLoadFinished);
    m_AssetLoadFinished.clear();
    for (auto& handler : handlers) {
        handler();
    }
}

void AssetDLManager::AssetLoadFinished() { QueueChange({"Main", "AssetDL", "", std::nullopt, ""}); }

void AssetDLManager::QueueChange(ChangeSceneData data)
{
    // There is one slot: a second change queued before the runner acts replaces the first. The
    // state, not the data, marks a change as waiting, since the data stays readable afterwards.
    m_State = State::SceneChange;
    m_ChangeSceneData = std::move(data);
    // The runner is made on first use and again if its handle has become invalid. With no engine
    // running, the change is only recorded.
    if (!g_runner.IsValid() && engine::Engine::Current() != nullptr) {
        engine::SceneObject* object = engine::CreateObject("AssetDLManager");
        g_runner = object->AddComponent<RoutineHandler>();
    }
}

void AssetDLManager::RoutineHandler::OnUpdate()
{
    if (m_State != State::SceneChange || QX::ZLScene::SceneController::IsBusy()) {
        return;
    }
    // Copied, and the state cleared, before the controller is called, so a change queued during
    // that call is neither overwritten nor lost.
    const ChangeSceneData data = m_ChangeSceneData;
    m_State = State::None;
    QX::ZLScene::SceneController::ChangeScene(data.SceneName, data.PrevScene, data.FadeoutTag, data.FadeinTag,
                                              data.LoadiconTag);
}

void AssetDLManager::OpenDialog(const std::string& templateName, const std::string& title, const std::string& message,
                                std::vector<std::string> args, std::function<void(UIDialogManager::ResultType)> closed)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    // Copied here and moved on the next line, so this order matters. Both lists are filled because
    // the update dialog reads its size from the string arguments.
    params->m_MessageArgs = args;
    params->m_StringArgs = std::move(args);
    params->m_ClosedCallback = std::move(closed);
    if (dialogOpener) {
        dialogOpener(params);
        return;
    }
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        // A missing manager and a dialog that could not be created both end in the warning below.
        if (manager->CreateDialog(params) != nullptr) {
            return;
        }
    }
    engine::Log::Warning("content update: the dialog '" + templateName + "' (" + message + ") could not open");
}

void AssetDLManager::ResetForTesting()
{
    // Covers the flow's state and the test hooks only. The runner, the scene's manager handle and
    // handlers already on the loader's events are left as they are.
    m_State = State::None;
    m_UpdateSize = 0;
    m_CheckForUpdatesFinished.clear();
    m_AssetLoadFinished.clear();
    m_NextDialog = true;
    m_isDonwloadDependenciesFinished = false;
    m_LastCheckFailed = false;
    m_ErrorDialogCount = 0;
    m_GuidanceOpen = false;
    m_ChangeSceneData = {};
    m_DownloadBar = nullptr;
    tutorialAllowsCheck = nullptr;
    dialogOpener = nullptr;
    currentSceneName = nullptr;
}
