/*
 * Keeps one remote catalogue for the whole process, turns a label or address into bundle locations
 * and downloads those through registered providers. A check parses the remote catalogue and sets
 * it aside; only an update, which first writes it to the cache folder, makes it the one that
 * lookups use. Initialize fills that same place from the kept file. A download finds the provider
 * of each location by id and steps one operation at a time, so the content address and the
 * providers must be set beforehand. The static methods share one unlocked state.
 */
#include "platform/catalogue/bundle_catalogue.h"

#include <algorithm>

#include "platform/http/http_client.h"
#include "platform/os/file_system.h"

namespace engine::catalogue {

namespace {

// `fetched` is what the last successful check read, `current` what lookups use. They stay apart
// until UpdateCatalogs copies one to the other.
struct State {
    std::string address;
    std::vector<std::shared_ptr<IBundleProvider>> providers;
    std::optional<RemoteCatalogue> current;
    std::optional<RemoteCatalogue> fetched;
    bool initialized = false;
};

State& S()
{
    // Built on first use, so a call made during static initialization elsewhere still finds it
    // ready.
    static State state;
    return state;
}

// Any scheme counts, not just http; an address without "://" is read as a local folder.
bool IsWebAddress(const std::string& address) { return address.find("://") != std::string::npos; }

// "content" and "content/" both give "content/a" for the name "a"; an empty base gives "a" alone.
std::string Join(const std::string& base, const std::string& name)
{
    if (base.empty()) {
        return name;
    }
    return base.back() == '/' ? base + name : base + "/" + name;
}

// The first provider registered under an id wins, as registration does not check for duplicates.
// The state keeps its share of the provider, so callers get a plain pointer.
IBundleProvider* FindRegisteredProvider(const std::string& id)
{
    for (auto& p : S().providers) {
        if (p->ProviderId() == id) {
            return p.get();
        }
    }
    return nullptr;
}

} // namespace

void BundleCatalogue::SetContentAddress(std::string address) { S().address = std::move(address); }
const std::string& BundleCatalogue::ContentAddress() { return S().address; }

std::string BundleCatalogue::CatalogueCacheFolder()
{
    return os::FileSystem::Combine(os::FileSystem::PersistentDataPath(), kCatalogueCacheFolderName);
}

void BundleCatalogue::RegisterProvider(std::shared_ptr<IBundleProvider> provider)
{
    S().providers.push_back(std::move(provider));
}

size_t BundleCatalogue::ProviderCount() { return S().providers.size(); }

bool BundleCatalogue::Initialize()
{
    // Set before anything can fail: Initialized() tells that this ran, not that a catalogue was
    // loaded.
    S().initialized = true;
    const std::string kept = os::FileSystem::Combine(CatalogueCacheFolder(), kRemoteCatalogueFile);
    // No kept file is the normal state before the first update, hence success with nothing loaded.
    if (!os::FileSystem::Exists(kept)) {
        return true;
    }
    const auto text = os::FileSystem::ReadAllText(kept);
    const RemoteCatalogueResult read = text ? ParseRemoteCatalogue(*text) : RemoteCatalogueResult{};
    if (!read.ok) {
        return false;
    }
    S().current = read.catalogue;
    return true;
}

bool BundleCatalogue::Initialized() { return S().initialized; }

BundleCatalogue::CheckResult BundleCatalogue::CheckForCatalogUpdates()
{
    CheckResult result;
    const std::string where = Join(S().address, kRemoteCatalogueFile);
    std::string text;
    if (IsWebAddress(S().address)) {
        http::GetOptions options;
        options.timeoutSeconds = 30;
        const http::GetResult got = http::GetToMemory(where, options);
        if (!got.ok) {
            result.error = got.error;
            return result;
        }
        text.assign(got.body.begin(), got.body.end());
    } else {
        const auto read = os::FileSystem::ReadAllText(where);
        if (!read) {
            result.error = "cannot read the remote catalogue '" + where + "'";
            return result;
        }
        text = *read;
    }
    RemoteCatalogueResult parsed = ParseRemoteCatalogue(text);
    if (!parsed.ok) {
        result.error = "the remote catalogue '" + where + "' is refused: " + parsed.error;
        return result;
    }
    result.ok = true;
    // Any difference counts, so a remote catalogue with an older version is reported as changed
    // too.
    if (!S().current || S().current->version != parsed.catalogue.version || S().current->id != parsed.catalogue.id) {
        result.changedIds.push_back(parsed.catalogue.id);
    }
    // Set aside even when nothing changed. The move comes last because the comparison above still
    // reads the parsed catalogue. A failed check returns earlier and leaves the previous fetched
    // one in place.
    S().fetched = std::move(parsed.catalogue);
    return result;
}

bool BundleCatalogue::UpdateCatalogs(const std::vector<std::string>& ids, std::string& error)
{
    if (!S().fetched || std::find(ids.begin(), ids.end(), S().fetched->id) == ids.end()) {
        error = "no fetched catalogue has the listed ids (check for updates first)";
        return false;
    }
    const std::string folder = CatalogueCacheFolder();
    os::FileSystem::CreateDirectory(folder);
    // Written before `current` changes, so a failed write leaves lookups on the old catalogue. The
    // text is made anew from the parsed catalogue, not copied from the fetched bytes.
    if (!os::FileSystem::WriteAllBytesAtomic(os::FileSystem::Combine(folder, kRemoteCatalogueFile), [&] {
            const std::string t = WriteRemoteCatalogue(*S().fetched);
            return std::vector<uint8_t>(t.begin(), t.end());
        }())) {
        error = "cannot keep the catalogue in '" + folder + "'";
        return false;
    }
    S().current = S().fetched;
    return true;
}

const std::optional<RemoteCatalogue>& BundleCatalogue::Current() { return S().current; }

bool BundleCatalogue::LoadResourceLocations(const std::string& key, std::vector<BundleLocation>& out,
                                            std::string& error)
{
    // Cleared first, so a failure leaves no old locations behind. A key that matches nothing is a
    // success with an empty list.
    out.clear();
    if (!S().current) {
        error = "no catalogue is loaded (update the catalogues first)";
        return false;
    }
    for (const RemoteEntry& e : S().current->entries) {
        if (e.address != key && std::find(e.labels.begin(), e.labels.end(), key) == e.labels.end()) {
            continue;
        }
        // Several entries may share a bundle: matches in bundles a, b, a give the locations a, b.
        if (std::any_of(out.begin(), out.end(), [&](const BundleLocation& l) { return l.primaryKey == e.bundle; })) {
            continue;
        }
        const RemoteBundle* bundle = S().current->FindBundle(e.bundle);
        BundleLocation location;
        location.primaryKey = bundle->name;
        // Uses the address set at the time of this call, so locations made earlier keep the old
        // one after a change.
        location.internalId = Join(S().address, bundle->name);
        location.providerId = bundle->providerId;
        location.options = bundle->options;
        out.push_back(std::move(location));
    }
    return true;
}

bool BundleCatalogue::GetDownloadSize(const std::vector<BundleLocation>& locations, int64_t& bytes, std::string& error)
{
    // On failure this holds the sum of the locations before the one without a provider.
    bytes = 0;
    for (const BundleLocation& l : locations) {
        IBundleProvider* provider = FindProvider(l.providerId);
        if (provider == nullptr) {
            error = "no provider '" + l.providerId + "' is registered for '" + l.primaryKey + "'";
            return false;
        }
        bytes += provider->ComputeSize(l);
    }
    return true;
}

namespace {

// Runs a provider's blocking Provide in its first step.
class WholeProvide final : public ProvideOperation {
public:
    // The provider is held by reference and must outlive the operation; the location is the
    // operation's own copy.
    WholeProvide(IBundleProvider& provider, BundleLocation location)
        : m_provider(provider)
        , m_location(std::move(location))
    {
    }
    bool Step(int) override
    {
        // Blocks until the provider returns, whatever wait was asked for. The flag keeps a further
        // step from providing the bundle again.
        if (!m_done) {
            m_result = m_provider.Provide(m_location, [this](int64_t received) { m_received = received; });
            m_done = true;
        }
        return true;
    }
    int64_t Received() const override { return m_received; }
    ProvideResult Result() const override { return m_result; }

private:
    IBundleProvider& m_provider;
    BundleLocation m_location;
    ProvideResult m_result;
    int64_t m_received = 0;
    bool m_done = false;
};

} // namespace

std::unique_ptr<ProvideOperation> IBundleProvider::ProvideAsync(const BundleLocation& location)
{
    return std::make_unique<WholeProvide>(*this, location);
}

DependencyDownload::DependencyDownload(std::vector<BundleLocation> locations)
    : m_locations(std::move(locations))
{
    // Sizes are measured once, before anything arrives, so the total stays fixed while the
    // download runs. A location without a provider counts as 0 here; the error comes when Step
    // reaches it.
    for (const BundleLocation& l : m_locations) {
        IBundleProvider* provider = BundleCatalogue::FindProvider(l.providerId);
        m_sizes.push_back(provider != nullptr ? provider->ComputeSize(l) : 0);
        m_status.totalBytes += m_sizes.back();
    }
}

// Finishes at most one location a call; the next one starts in the following call.
bool DependencyDownload::Step(int waitMs)
{
    if (m_done) {
        return true;
    }
    if (!m_running) {
        // Met only by an empty list, as the last location sets the done flag itself below. The
        // download then succeeds at once.
        if (m_next == m_locations.size()) {
            m_done = true;
            m_status.isDone = true;
            return true;
        }
        const BundleLocation& l = m_locations[m_next];
        IBundleProvider* provider = BundleCatalogue::FindProvider(l.providerId);
        if (provider == nullptr) {
            m_error = "no provider '" + l.providerId + "' is registered for '" + l.primaryKey + "'";
            m_done = true;
            m_status.isDone = true;
            return true;
        }
        m_running = provider->ProvideAsync(l);
    }
    const bool finished = m_running->Step(waitMs);
    // Capped at the measured size, so progress cannot pass the total. With sizes 100 and 50, a
    // second bundle reporting 70 gives 100 + 50 = 150.
    m_status.downloadedBytes = m_before + std::min(m_running->Received(), m_sizes[m_next]);
    if (!finished) {
        return false;
    }
    // Taken before the reset, which destroys the operation.
    const ProvideResult provided = m_running->Result();
    m_running.reset();
    if (!provided.ok) {
        // The fallback text matters: Succeeded() judges by an empty error, so a failure without a
        // message would pass as success.
        m_error = provided.error.empty() ? "'" + m_locations[m_next].primaryKey + "' could not be provided"
                                         : provided.error;
        m_done = true;
        m_status.isDone = true;
        return true;
    }
    // Adds the measured size, not the bytes received, so a provider that reports no progress still
    // brings the count to the total.
    m_before += m_sizes[m_next];
    m_status.downloadedBytes = m_before;
    ++m_next;
    if (m_next == m_locations.size()) {
        m_done = true;
        m_status.isDone = true;
    }
    return m_done;
}

IBundleProvider* BundleCatalogue::FindProvider(const std::string& id) { return FindRegisteredProvider(id); }

std::unique_ptr<DependencyDownload> BundleCatalogue::StartDownloadDependencies(std::vector<BundleLocation> locations)
{
    return std::make_unique<DependencyDownload>(std::move(locations));
}

bool BundleCatalogue::DownloadDependencies(const std::vector<BundleLocation>& locations,
                                           const std::function<void(const DownloadStatus&)>& status, std::string& error)
{
    DependencyDownload download(locations);
    // No byte count is negative at the start, so the first unfinished step is reported even at 0
    // bytes.
    int64_t reported = -1;
    while (!download.Step(100)) {
        if (status && download.Status().downloadedBytes != reported) {
            reported = download.Status().downloadedBytes;
            status(download.Status());
        }
    }
    // The last step leaves the loop unreported, so the final status, with isDone set, is sent
    // here, after a failure too. For an empty list it is the sole report.
    if (status) {
        status(download.Status());
    }
    if (!download.Succeeded()) {
        error = download.Error();
        return false;
    }
    return true;
}

// Drops the providers as well, so pointers from FindProvider must not be used afterwards. The kept
// file stays on disk, and a later Initialize reads it again.
void BundleCatalogue::ResetForTesting() { S() = State{}; }

} // namespace engine::catalogue
