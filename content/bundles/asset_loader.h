#pragma once
// The game's one front end to the downloadable content: registers the
// enciphered-bundle providers once, runs one operation at a time (update the
// catalogues, query the download size of the preload label, download that
// label's bundles), each ending in a one-shot static completion event, and
// deletes the kept catalogues and the bundle cache on request.
//
// An event is a list of handlers held in a static field: a caller appends its
// handler, then starts the operation; the operation's end invokes the list
// once and empties it. The operation has ended (operationInProgress false)
// before its event runs, so a handler may start the next one.
//
// Each operation is a routine on the loader's component: it starts on the
// frame after its call and a download goes on over the frames (its status
// readable each frame), so the caller's handler never runs inside the call.
// A loader destroyed mid-operation cancels the running download.
//
// Misuse throws: std::runtime_error "AssetLoader instance not set" without a
// loader, "Another operation is already in progress" during an operation,
// "Download size must be queried before downloading depencies" for a download
// without a kept size query. Network and catalogue failures never throw:
// they end the operation with success false.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "core/singleton.h"
#include "platform/catalogue/bundle_catalogue.h"
#include "platform/engine/task.h"

class AssetLoader : public QX::SimpleSingletonComponent<AssetLoader> {
public:
    using UpdateCatalogsFinishedEvent = std::vector<std::function<void(bool success, int32_t updatedCount)>>;
    using QueryDownloadSizeFinishedEvent = std::vector<std::function<void(bool success, int64_t downloadSize)>>;
    using DownloadDependenciesFinishedEvent = std::vector<std::function<void(bool success)>>;

    static inline UpdateCatalogsFinishedEvent updateCatalogsFinished;
    static inline QueryDownloadSizeFinishedEvent queryDownloadSizeFinished;
    static inline DownloadDependenciesFinishedEvent downloadDependenciesFinished;

    // Set on the component in the scene.
    std::string preloadLabel = "Preload";
    BundleCipherConfig encryptionSettingsAsset;

    static const EncryptionSetting& encryptionSetting();

    static void UpdateCatalogs();
    static void QueryDownloadSize();
    static void DownloadDependencies();
    static engine::catalogue::DownloadStatus GetDownloadStatus();
    static float PercentComplete();
    static bool operationInProgress();

    static void DeleteCatalog();
    static void DeleteCache();

    // Watches a running download's status (the trace prints it).
    static inline std::function<void(const engine::catalogue::DownloadStatus&)> downloadStatusChanged;

    static bool Initialized();
    // Forgets the registration of the providers (tests).
    static void ResetForTesting();

    void OnCreate() override;
    void OnDestroy() override;

private:
    static AssetLoader& CheckOperation();
    void InitializeOperation();
    engine::Task<void> UpdateCatalogsOperation();
    engine::Task<void> QueryDownloadSizeOperation();
    engine::Task<void> DownloadDependenciesOperation();

    bool currentOperation = false;
    engine::RoutineHandle currentRoutine;
    int64_t downloadSize = 0;
    std::optional<std::vector<engine::catalogue::BundleLocation>> resourceList;
    std::unique_ptr<engine::catalogue::DependencyDownload> downloadOperation;
};
