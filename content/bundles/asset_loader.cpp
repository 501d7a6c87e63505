/*
 * Runs catalogue updates, size queries and bundle downloads as coroutines on the loader component.
 * An entry point passes CheckOperation, sets the busy flag and starts a routine, which waits a
 * frame, makes sure the providers are registered, works through BundleCatalogue, clears the flag
 * and raises its event. A size query can leave its locations in resourceList; a download needs
 * that list and uses it up, and a successful catalogue update drops it. Failures reported by the
 * catalogue end in a warning and a false answer.
 */
#include "content/bundles/asset_loader.h"
#include "content/bundles/simple_encrypted_bundle_provider.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "content/bundles/encrypted_bundle_provider.h"
#include "platform/engine/log.h"

namespace fs = std::filesystem;
using engine::catalogue::BundleCatalogue;

namespace {

// Belongs to the process, not to one loader: a loader created later finds the providers already
// registered.
bool g_initialized = false;

// Calls the handlers in the order they were added, skips empty ones and gives each the same
// values.
template <class Event, class... Args>
void Raise(Event& event, Args... args)
{
    // Taken out first: a handler may add one for the next operation.
    Event handlers = std::move(event);
    event.clear();
    for (auto& handler : handlers) {
        if (handler) {
            handler(args...);
        }
    }
}

// The loader's lines go nowhere: a failure is in the event's answer.
void Log(const std::string&) {}

} // namespace

const EncryptionSetting& AssetLoader::encryptionSetting() { return BundleCipherState::Get().setting; }

void AssetLoader::OnCreate()
{
    const bool owner = CheckInstance();
    // A kept catalogue hash without its catalogue is of no use: start clean.
    const std::string folder = BundleCatalogue::CatalogueCacheFolder();
    bool json = false;
    bool hash = false;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the walk is skipped, both flags stay false and
    // nothing is deleted.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string extension = it->path().extension().string();
        json = json || extension.find(".json") != std::string::npos;
        hash = hash || extension.find(".hash") != std::string::npos;
    }
    // One matching file at any depth counts. With only a.hash the cache is emptied; with a.json
    // beside it, it stays.
    if (!json && hash) {
        DeleteCatalog();
    }
    // The shared cipher state is written only when CheckInstance answered true; the clean-up above
    // runs either way.
    if (owner) {
        BundleCipherState::Set(encryptionSettingsAsset);
        EncryptedContentBundleResourceFilestream::SetNoBackupCacheDirectory();
    }
}

// No completion event is raised here, and the handlers, being static, stay listed for a later
// loader.
void AssetLoader::OnDestroy()
{
    resourceList.reset();
    downloadOperation.reset();
    currentOperation = false;
}

// Throws before an entry point has changed anything, so a refused call leaves a running operation
// and its event as they were.
AssetLoader& AssetLoader::CheckOperation()
{
    AssetLoader* loader = Instance();
    if (loader == nullptr) {
        throw std::runtime_error("AssetLoader instance not set");
    }
    if (loader->currentOperation) {
        throw std::runtime_error("Another operation is already in progress");
    }
    return *loader;
}

// Every routine calls this before it uses the catalogue, so any operation may come first. The
// providers are registered before Initialize, and the flag is set last.
void AssetLoader::InitializeOperation()
{
    if (g_initialized) {
        return;
    }
    BundleCatalogue::RegisterProvider(std::make_shared<EncryptedContentBundleProviderFilestream>());
    BundleCatalogue::RegisterProvider(std::make_shared<EncryptedContentBundleProviderMemorystream>());
    // The plain provider serves the locations a catalogue names it for.
    BundleCatalogue::RegisterProvider(std::make_shared<SimpleEncyptedContentBundleProvider>());
    BundleCatalogue::Initialize();
    g_initialized = true;
}

void AssetLoader::UpdateCatalogs()
{
    AssetLoader& loader = CheckOperation();
    // Set here rather than in the routine, whose work waits for the next frame: a second call made
    // before then must already be refused.
    loader.currentOperation = true;
    loader.currentRoutine = loader.StartRoutine(loader.UpdateCatalogsOperation());
}

// Answers (false, 0) when the check or the update fails, (true, 0) when nothing changed, and
// (true, 3) when three catalogues were replaced.
engine::Task<void> AssetLoader::UpdateCatalogsOperation()
{
    co_await engine::NextFrame();
    InitializeOperation();
    bool success = false;
    int32_t updatedCount = 0;
    Log("Checking for updates...");
    const BundleCatalogue::CheckResult check = BundleCatalogue::CheckForCatalogUpdates();
    if (!check.ok) {
        engine::Log::Warning("content: the catalogue check failed: " + check.error);
    } else if (check.changedIds.empty()) {
        success = true;
    } else {
        Log(std::to_string(check.changedIds.size()) + " catalogs need to be updated");
        std::string error;
        if (BundleCatalogue::UpdateCatalogs(check.changedIds, error)) {
            success = true;
            updatedCount = static_cast<int32_t>(check.changedIds.size());
            // A size found for the old catalogue does not hold for the new one.
            resourceList.reset();
        } else {
            engine::Log::Warning("content: the catalogue update failed: " + error);
        }
    }
    currentOperation = false;
    Raise(updateCatalogsFinished, success, updatedCount);
}

void AssetLoader::QueryDownloadSize()
{
    AssetLoader& loader = CheckOperation();
    // A list still kept from an earlier query is answered at once: this handler runs inside the
    // call, with no routine and no busy flag.
    if (loader.resourceList) {
        Raise(queryDownloadSizeFinished, true, loader.downloadSize);
        return;
    }
    loader.currentOperation = true;
    loader.currentRoutine = loader.StartRoutine(loader.QueryDownloadSizeOperation());
}

engine::Task<void> AssetLoader::QueryDownloadSizeOperation()
{
    co_await engine::NextFrame();
    InitializeOperation();
    bool success = false;
    std::vector<engine::catalogue::BundleLocation> locations;
    std::string error;
    Log("Checking dependencies...");
    if (BundleCatalogue::LoadResourceLocations(preloadLabel, locations, error)) {
        if (locations.empty()) {
            success = true;
        } else {
            // The size goes through a local, so a failed query leaves the downloadSize field as it
            // was.
            int64_t size = 0;
            if (BundleCatalogue::GetDownloadSize(locations, size, error)) {
                success = true;
                downloadSize = size;
            }
        }
    }
    if (!success) {
        engine::Log::Warning("content: the download size query failed: " + error);
    }
    if (success && downloadSize > 0) {
        resourceList = std::move(locations);
    }
    currentOperation = false;
    Raise(queryDownloadSizeFinished, success, downloadSize);
}

void AssetLoader::DownloadDependencies()
{
    AssetLoader& loader = CheckOperation();
    if (!loader.resourceList) {
        throw std::runtime_error("Download size must be queried before downloading depencies");
    }
    loader.currentOperation = true;
    loader.currentRoutine = loader.StartRoutine(loader.DownloadDependenciesOperation());
}

engine::Task<void> AssetLoader::DownloadDependenciesOperation()
{
    co_await engine::NextFrame();
    InitializeOperation();
    Log("Downloading dependencies...");
    // DownloadDependencies checked the list before starting this routine, and the busy flag keeps
    // the other operations from dropping it in between.
    downloadOperation = BundleCatalogue::StartDownloadDependencies(*resourceList);
    // No byte count equals -1, so the first unfinished step is reported even at 0 bytes; later
    // steps are reported only when the count has changed.
    int64_t reported = -1;
    // One step a frame; a step never waits for the network.
    while (!downloadOperation->Step(0)) {
        if (downloadOperation->Status().downloadedBytes != reported) {
            reported = downloadOperation->Status().downloadedBytes;
            if (downloadStatusChanged) {
                downloadStatusChanged(downloadOperation->Status());
            }
        }
        co_await engine::NextFrame();
    }
    // The loop ends without reporting its last step, so the final status is sent here, whether or
    // not the count moved.
    if (downloadStatusChanged) {
        downloadStatusChanged(downloadOperation->Status());
    }
    const bool success = downloadOperation->Succeeded();
    if (!success) {
        engine::Log::Warning("content: the download failed: " + downloadOperation->Error());
    }
    // The result and the error text are read before this point. Afterwards GetDownloadStatus
    // answers a default status, also inside the completion handler, and another download needs a
    // new size query, even after a failure.
    downloadOperation.reset();
    resourceList.reset();
    currentOperation = false;
    EncryptedContentBundleResourceFilestream::DeleteOlderCacheOfLatestDownloads();
    Raise(downloadDependenciesFinished, success);
}

engine::catalogue::DownloadStatus AssetLoader::GetDownloadStatus()
{
    AssetLoader* loader = Instance();
    return loader != nullptr && loader->downloadOperation ? loader->downloadOperation->Status()
                                                          : engine::catalogue::DownloadStatus{};
}

float AssetLoader::PercentComplete() { return GetDownloadStatus().Percent(); }

bool AssetLoader::operationInProgress()
{
    AssetLoader* loader = Instance();
    return loader != nullptr && loader->currentOperation;
}

void AssetLoader::DeleteCatalog()
{
    std::error_code ec;
    const std::string folder = BundleCatalogue::CatalogueCacheFolder();
    // Only files are removed; the folders stay. Each removal has its own error code, because a
    // failure stored in ec would end the walk.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

void AssetLoader::DeleteCache()
{
    EncryptedContentBundleResourceFilestream::DeleteCacheDirectory();
    OpenedBundles::Clear();
}

bool AssetLoader::Initialized() { return g_initialized; }

// The events are static, so handlers left by one test would otherwise run in the next. The loader
// and its state are not touched.
void AssetLoader::ResetForTesting()
{
    g_initialized = false;
    updateCatalogsFinished.clear();
    queryDownloadSizeFinished.clear();
    downloadDependenciesFinished.clear();
    downloadStatusChanged = nullptr;
}
