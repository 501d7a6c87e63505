/*
 * Wires the content download into the engine and turns its progress into trace lines. Install
 * hooks the engine's scene-loaded event and the loader's download callback, so it has to run
 * before the resident scene loads. After that two per-frame calls do the work: TraceState polls
 * the update flow and writes a line when its state changes, and Answer taps the front content
 * dialog through the game driver. Both return at once until Install has run. An answered error
 * starts a countdown that the frame loop reads through CannotGoOn.
 */
#include "main/content_update_trace.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/asset_dl_manager.h"
#include "app/asset_dl_scene.h"
#include "content/bundles/asset_loader.h"
#include "content/bundles/encrypted_bundle_provider.h"
#include "core/scene_name_list.h"
#include "platform/catalogue/bundle_catalogue.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "ui/dialog_manager.h"

namespace {

const char* StateName(AssetDLManager::State state)
{
    using S = AssetDLManager::State;
    switch (state) {
    case S::None: return "None";
    case S::CheckingForUpdate: return "CheckingForUpdate";
    case S::UpdateAvailable: return "UpdateAvailable";
    case S::DownloadingUpdate: return "DownloadingUpdate";
    case S::Finished: return "Finished";
    case S::SceneChange: return "SceneChange";
    }
    // Reached only by a value outside the cases above, so the trace line still gets a printable
    // name.
    return "?";
}

} // namespace

void ContentUpdateTrace::Install(engine::Engine& eng, const std::string& server, Trace trace)
{
    m_trace = std::move(trace);
    m_installed = true;
    engine::catalogue::BundleCatalogue::SetContentAddress(server);
    m_trace("content: server " + server + ", cache " + EncryptedContentBundleResourceFilestream::cacheDir());
    eng.sceneLoaded.Add([](engine::Scene& scene) {
        // The handler hears every scene that loads; front() below also needs at least one root
        // object.
        if (scene.Name() != QX::ZLScene::SceneNameList::GLOBAL_REFERENCE || scene.RootObjects().empty()) {
            return;
        }
        // Resident: the loader and the check live as long as the app.
        engine::Transform* resident = &scene.RootObjects().front()->GetTransform();
        // The loader takes its settings when it wakes, inside AddComponent:
        // the ones read from the settings file are set again after it.
        const BundleCipherConfig cipher = BundleCipherState::Get();
        auto* loader = engine::CreateObject("AssetLoader", resident)->AddComponent<AssetLoader>();
        loader->encryptionSettingsAsset = cipher;
        BundleCipherState::Set(cipher);
        engine::CreateObject("ContentCheckBeforeMain", resident)->AddComponent<ContentCheckBeforeMain>();
    });
    AssetLoader::downloadStatusChanged = [this](const engine::catalogue::DownloadStatus& status) {
        // Multiplying before the integer division keeps the fraction: 35 of 100 bytes gives 350 /
        // 100 = 3. An unknown or zero total counts as 0 instead of dividing by zero.
        const int tenth = status.totalBytes > 0 ? static_cast<int>(status.downloadedBytes * 10 / status.totalBytes) : 0;
        if (tenth == m_reportedTenth && !status.isDone) {
            return;
        }
        // Back to -1 after the last report, so the next download's first status is traced even at
        // 0 bytes.
        m_reportedTenth = status.isDone ? -1 : tenth;
        char line[160];
        std::snprintf(line, sizeof line, "content: downloaded %lld of %lld bytes (%.2f%%)%s",
                      static_cast<long long>(status.downloadedBytes), static_cast<long long>(status.totalBytes),
                      static_cast<double>(status.Percent()) * 100.0, status.isDone ? ", done" : "");
        m_trace(line);
    };
}

void ContentUpdateTrace::TraceState()
{
    if (!m_installed) {
        return;
    }
    // Headless frames run far faster than a device's; while the loader
    // talks to the server they take a device's time, so the network's
    // seconds (and time-outs) span the frames they would on a device.
    if (AssetLoader::operationInProgress()) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    const AssetDLManager::State state = AssetDLManager::GetState();
    if (static_cast<int>(state) != m_lastState) {
        m_lastState = static_cast<int>(state);
        std::string line = std::string("content update: ") + StateName(state);
        if (state == AssetDLManager::State::UpdateAvailable) {
            line += ", " + std::to_string(AssetDLManager::UpdateSize()) + " bytes to download";
        } else if (state == AssetDLManager::State::SceneChange) {
            line += " to " + AssetDLManager::QueuedChange().SceneName;
        }
        m_trace(line);
    }
}

void ContentUpdateTrace::Answer(tools::GameDriver& driver)
{
    if (!m_installed) {
        return;
    }
    // Counted before the early returns below, so the countdown goes on when no dialog is open. It
    // rests at 0, and -1 is never decremented.
    if (m_stopAfter > 0) {
        --m_stopAfter;
    }
    using QX::ZLDialog::UIDialogManager;
    UIDialogManager* manager = UIDialogManager::Instance();
    engine::SceneObject* front = manager != nullptr ? manager->FrontDialog() : nullptr;
    const std::string name = front != nullptr ? front->Name() : std::string();
    // A new front dialog, or none, restarts the wait. The call that first sees a dialog only notes
    // its name, so the tap comes on the 31st call in a row.
    if (name != m_front) {
        m_front = name;
        m_frontFrames = 0;
        return;
    }
    // Half a second to read it, as a player would.
    if (name.empty() || ++m_frontFrames < 30) {
        return;
    }
    std::string button;
    if (name == "UIDialogSmallOKDateChange(Clone)") {
        button = "ButtonOK";
    } else if (name == "UIDialogTrellNormalYNUpdateAvailable(Clone)") {
        button = "ButtonYes";
    } else {
        return;
    }
    // The dialog's name doesn't tell guidance from an error, as both are answered with OK; a count
    // above the errors already answered does.
    const bool error = AssetDLManager::ErrorDialogCount() > m_errorsAnswered;
    m_trace("content: the player taps " + button);
    m_frontFrames = -100000; // once per dialog
    driver.Tap(std::string(QX::ZLScene::SceneNameList::GLOBAL_REFERENCE) + ":DialogCanvas/" + name + "/" + button);
    if (error) {
        m_errorsAnswered = AssetDLManager::ErrorDialogCount();
        m_trace("content: the content update failed; the run cannot go on without it");
        // Leaves 60 more calls before CannotGoOn turns true.
        m_stopAfter = 60;
    }
}
