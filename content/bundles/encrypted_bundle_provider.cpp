// The enciphered-bundle providers (see encrypted_bundle_provider.h).
#include "content/bundles/encrypted_bundle_provider.h"

#include <algorithm>
#include <filesystem>

#include "platform/catalogue/catalogue.h"
#include "platform/http/http_client.h"
#include "platform/os/file_system.h"

namespace fs = std::filesystem;
using engine::catalogue::BundleLocation;
using engine::catalogue::ProvideResult;

namespace {

BundleCipherConfig& Config()
{
    static BundleCipherConfig config;
    return config;
}
bool g_configSet = false;

std::vector<std::string>& Downloaded()
{
    static std::vector<std::string> names;
    return names;
}

std::map<std::string, std::shared_ptr<ContentBundle>>& MemoryTable()
{
    static std::map<std::string, std::shared_ptr<ContentBundle>> table;
    return table;
}

std::map<std::string, std::shared_ptr<ContentBundle>>& Opened()
{
    static std::map<std::string, std::shared_ptr<ContentBundle>> table;
    return table;
}

bool IsWeb(const std::string& address) { return address.find("://") != std::string::npos; }

engine::http::GetOptions OptionsOf(const BundleLocation& location, const std::function<void(int64_t)>& progress)
{
    engine::http::GetOptions options;
    options.timeoutSeconds = location.options.timeout;
    options.redirectLimit = location.options.redirectLimit;
    if (progress) {
        options.progress = [progress](int64_t received, int64_t) { progress(received); };
    }
    return options;
}

// Checks what a location may name before anything touches the disk or the net.
std::string CheckLocation(const BundleLocation& location, const std::string& name)
{
    if (!engine::catalogue::IsSafeBundleName(name)) {
        return "the bundle name of '" + location.internalId + "' is outside the safe set";
    }
    if (IsWeb(location.internalId)) {
        if (!engine::http::IsAllowedRemoteUrl(location.internalId)) {
            return "refused '" + location.internalId + "': bundles come over https (plain http only from loopback)";
        }
        return {};
    }
    // A local path only when the catalogue itself came from a local folder.
    if (IsWeb(engine::catalogue::BundleCatalogue::ContentAddress())) {
        return "refused '" + location.internalId + "': a remote catalogue names a local path";
    }
    return {};
}

} // namespace

void BundleCipherState::Set(const BundleCipherConfig& config)
{
    Config() = config;
    g_configSet = true;
}
const BundleCipherConfig& BundleCipherState::Get() { return Config(); }
bool BundleCipherState::IsSet() { return g_configSet; }

std::string EncryptedContentBundleResource::BundleNameOf(const std::string& internalId)
{
    const std::string file = internalId.substr(internalId.find_last_of('/') + 1);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

EncryptedContentBundleResource::Loaded EncryptedContentBundleResource::OpenFromBytes(std::vector<uint8_t> bytes,
                                                                                     const std::string& name,
                                                                                     uint32_t crc)
{
    const BundleCipherConfig& config = Config();
    auto stream = SeekableAesStream::Create(std::make_unique<MemoryStream>(std::move(bytes), false),
                                            config.setting.Password(), BundleSalt(config.saltPrefix, name));
    if (!stream.stream) {
        return {nullptr, "cannot decipher '" + name + "': " + stream.error};
    }
    ContentBundle::Opened opened = ContentBundle::Open(*stream.stream, crc, name);
    return {std::move(opened.bundle), std::move(opened.error)};
}

EncryptedContentBundleResource::Loaded EncryptedContentBundleResource::OpenFromFile(const std::string& path,
                                                                                    const std::string& name,
                                                                                    uint32_t crc)
{
    auto file = std::make_unique<FileStream>(path, FileStream::Mode::OpenRead);
    if (!file->IsOpen()) {
        return {nullptr, file->Error()};
    }
    const BundleCipherConfig& config = Config();
    auto stream = SeekableAesStream::Create(std::move(file), config.setting.Password(),
                                            BundleSalt(config.saltPrefix, name));
    if (!stream.stream) {
        return {nullptr, "cannot decipher '" + name + "': " + stream.error};
    }
    ContentBundle::Opened opened = ContentBundle::Open(*stream.stream, crc, name);
    return {std::move(opened.bundle), std::move(opened.error)};
}

// ---- file cache ------------------------------------------------------------

std::string EncryptedContentBundleResourceFilestream::cacheDir()
{
    return os::FileSystem::Combine(os::FileSystem::PersistentDataPath(), "ContentBundleCache");
}

EncryptedContentBundleResource::Loaded EncryptedContentBundleResourceFilestream::Load(
    const BundleLocation& location, const std::function<void(int64_t)>& progress)
{
    const std::string name = BundleNameOf(location.internalId);
    if (std::string refused = CheckLocation(location, name); !refused.empty()) {
        return {nullptr, refused};
    }
    const std::string cachePath = os::FileSystem::Combine(cacheDir(), name);
    if (os::FileSystem::Exists(cachePath)) {
        Loaded cached = OpenFromFile(cachePath, name, location.options.crc);
        if (cached.bundle) {
            return cached;
        }
        // A damaged copy would otherwise be taken as downloaded for ever.
        std::error_code ec;
        fs::remove(cachePath, ec);
        return {nullptr, cached.error + "; the cached copy was deleted"};
    }
    if (!IsWeb(location.internalId)) {
        if (!os::FileSystem::Exists(location.internalId)) {
            return {nullptr, "'" + location.internalId + "' is neither a local file nor a web address"};
        }
        return OpenFromFile(location.internalId, name, location.options.crc);
    }
    os::FileSystem::CreateDirectory(cacheDir());
    engine::http::GetResult got;
    for (int attempt = 0; attempt <= std::max(0, location.options.retryCount); ++attempt) {
        got = engine::http::GetToFile(location.internalId, cachePath, OptionsOf(location, progress));
        if (got.ok) {
            break;
        }
    }
    if (!got.ok) {
        return {nullptr, got.error};
    }
    Loaded opened = OpenFromFile(cachePath, name, location.options.crc);
    if (!opened.bundle) {
        std::error_code ec;
        fs::remove(cachePath, ec);
        return opened;
    }
    if (std::find(Downloaded().begin(), Downloaded().end(), name) == Downloaded().end()) {
        Downloaded().push_back(name);
    }
    return opened;
}

const std::vector<std::string>& EncryptedContentBundleResourceFilestream::DownloadedContentBundleNames()
{
    return Downloaded();
}

void EncryptedContentBundleResourceFilestream::DeleteOlderCacheOfLatestDownloads()
{
    for (const std::string& name : Downloaded()) {
        const size_t underscore = name.rfind('_');
        if (underscore == std::string::npos) {
            continue;
        }
        const std::string prefix = name.substr(0, underscore + 1);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(cacheDir(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            // The cached copy is named after the bundle itself, which may
            // hold a dot: the whole file name is compared, never its stem.
            if (it->is_regular_file() && file.rfind(prefix, 0) == 0 && file != name &&
                file.find('_', prefix.size()) == std::string::npos) {
                std::error_code removeError;
                fs::remove(it->path(), removeError);
            }
        }
    }
    Downloaded().clear();
}

void EncryptedContentBundleResourceFilestream::DeleteCacheDirectory()
{
    std::error_code ec;
    fs::remove_all(cacheDir(), ec);
}

void EncryptedContentBundleResourceFilestream::ResetForTesting() { Downloaded().clear(); }

// ---- memory ----------------------------------------------------------------

EncryptedContentBundleResource::Loaded EncryptedContentBundleResourceMemorystream::Load(
    const BundleLocation& location, const std::function<void(int64_t)>& progress)
{
    const std::string name = BundleNameOf(location.internalId);
    if (auto it = MemoryTable().find(name); it != MemoryTable().end()) {
        return {it->second, {}};
    }
    if (std::string refused = CheckLocation(location, name); !refused.empty()) {
        return {nullptr, refused};
    }
    Loaded opened;
    if (!IsWeb(location.internalId)) {
        auto bytes = os::FileSystem::ReadAllBytes(location.internalId);
        if (!bytes) {
            return {nullptr, "'" + location.internalId + "' is neither a local file nor a web address"};
        }
        opened = OpenFromBytes(std::move(*bytes), name, location.options.crc);
    } else {
        engine::http::GetResult got;
        for (int attempt = 0; attempt <= std::max(0, location.options.retryCount); ++attempt) {
            got = engine::http::GetToMemory(location.internalId, OptionsOf(location, progress));
            if (got.ok) {
                break;
            }
        }
        if (!got.ok) {
            return {nullptr, got.error};
        }
        opened = OpenFromBytes(std::move(got.body), name, location.options.crc);
    }
    if (opened.bundle) {
        MemoryTable()[name] = opened.bundle;
    }
    return opened;
}

const std::map<std::string, std::shared_ptr<ContentBundle>>&
EncryptedContentBundleResourceMemorystream::contentBundles()
{
    return MemoryTable();
}

void EncryptedContentBundleResourceMemorystream::ResetForTesting() { MemoryTable().clear(); }

int64_t ComputeEncryptedBundleSize(const BundleLocation& location)
{
    const std::string name = EncryptedContentBundleResource::BundleNameOf(location.internalId);
    if (engine::catalogue::IsSafeBundleName(name) &&
        os::FileSystem::Exists(os::FileSystem::Combine(EncryptedContentBundleResourceFilestream::cacheDir(), name))) {
        return 0;
    }
    return location.options.bundleSize;
}

// ---- providers -------------------------------------------------------------

namespace {

// A file-cache provide stepped with the frames: the checks and a cache hit
// finish at once; a download goes on over the steps, retried the options'
// retry count, and the bundle opens once it is complete.
class FileCacheProvide final : public engine::catalogue::ProvideOperation {
public:
    explicit FileCacheProvide(BundleLocation location)
        : m_location(std::move(location))
        , m_name(EncryptedContentBundleResource::BundleNameOf(m_location.internalId))
        , m_cachePath(os::FileSystem::Combine(EncryptedContentBundleResourceFilestream::cacheDir(), m_name))
    {
        const bool download = CheckLocation(m_location, m_name).empty() && IsWeb(m_location.internalId) &&
            !os::FileSystem::Exists(m_cachePath);
        if (!download) {
            // Refused, cached or local: nothing to wait for.
            Finish(EncryptedContentBundleResourceFilestream::Load(m_location, {}));
            return;
        }
        os::FileSystem::CreateDirectory(EncryptedContentBundleResourceFilestream::cacheDir());
        StartAttempt();
    }

    bool Step(int waitMs) override
    {
        if (m_done) {
            return true;
        }
        if (!m_transfer->Poll(waitMs)) {
            m_received = m_transfer->Received();
            return false;
        }
        engine::http::GetResult got = m_transfer->TakeResult();
        m_transfer.reset();
        if (!got.ok) {
            if (m_attempt < std::max(0, m_location.options.retryCount)) {
                ++m_attempt;
                StartAttempt();
                return false;
            }
            Finish({nullptr, got.error});
            return true;
        }
        m_received = got.received;
        EncryptedContentBundleResource::Loaded opened = EncryptedContentBundleResource::OpenFromFile(
            m_cachePath, m_name, m_location.options.crc);
        if (!opened.bundle) {
            std::error_code ec;
            fs::remove(m_cachePath, ec);
        } else if (std::find(Downloaded().begin(), Downloaded().end(), m_name) == Downloaded().end()) {
            Downloaded().push_back(m_name);
        }
        Finish(std::move(opened));
        return true;
    }

    int64_t Received() const override { return m_received; }
    ProvideResult Result() const override { return m_result; }

private:
    void StartAttempt()
    {
        m_received = 0;
        m_transfer = engine::http::Transfer::StartToFile(m_location.internalId, m_cachePath, OptionsOf(m_location, {}));
    }
    void Finish(EncryptedContentBundleResource::Loaded loaded)
    {
        m_done = true;
        if (loaded.bundle) {
            OpenedBundles::Put(loaded.bundle);
            m_result = {true, {}};
        } else {
            m_result = {false, loaded.error};
        }
    }

    BundleLocation m_location;
    std::string m_name;
    std::string m_cachePath;
    std::unique_ptr<engine::http::Transfer> m_transfer;
    int m_attempt = 0;
    int64_t m_received = 0;
    bool m_done = false;
    ProvideResult m_result;
};

} // namespace

std::unique_ptr<engine::catalogue::ProvideOperation> EncryptedContentBundleProviderFilestream::ProvideAsync(
    const BundleLocation& location)
{
    return std::make_unique<FileCacheProvide>(location);
}

ProvideResult EncryptedContentBundleProviderFilestream::Provide(const BundleLocation& location,
                                                                const std::function<void(int64_t)>& progress)
{
    EncryptedContentBundleResource::Loaded loaded = EncryptedContentBundleResourceFilestream::Load(location, progress);
    if (!loaded.bundle) {
        return {false, loaded.error};
    }
    OpenedBundles::Put(loaded.bundle);
    return {true, {}};
}

ProvideResult EncryptedContentBundleProviderMemorystream::Provide(const BundleLocation& location,
                                                                  const std::function<void(int64_t)>& progress)
{
    EncryptedContentBundleResource::Loaded loaded = EncryptedContentBundleResourceMemorystream::Load(location,
                                                                                                     progress);
    if (!loaded.bundle) {
        return {false, loaded.error};
    }
    OpenedBundles::Put(loaded.bundle);
    return {true, {}};
}

void OpenedBundles::Put(std::shared_ptr<ContentBundle> bundle) { Opened()[bundle->Name()] = std::move(bundle); }
std::shared_ptr<ContentBundle> OpenedBundles::Find(const std::string& name)
{
    auto it = Opened().find(name);
    return it == Opened().end() ? nullptr : it->second;
}
void OpenedBundles::Clear() { Opened().clear(); }

bool AddBundledContentToCatalogue(const std::string& bundlesDir, std::string& error)
{
    const std::string catalogueFile = os::FileSystem::Combine(bundlesDir, "catalogue_remote.json");
    const auto text = os::FileSystem::ReadAllText(catalogueFile);
    if (!text) {
        error = "cannot read the packed catalogue '" + catalogueFile + "'";
        return false;
    }
    const engine::catalogue::RemoteCatalogueResult read = engine::catalogue::ParseRemoteCatalogue(*text);
    if (!read.ok) {
        error = "the packed catalogue '" + catalogueFile + "' is refused: " + read.error;
        return false;
    }
    std::map<std::string, std::shared_ptr<ContentBundle>> bundles;
    for (const auto& bundle : read.catalogue.bundles) {
        EncryptedContentBundleResource::Loaded loaded = EncryptedContentBundleResource::OpenFromFile(
            os::FileSystem::Combine(bundlesDir, bundle.name), bundle.name, bundle.options.crc);
        if (!loaded.bundle) {
            error = loaded.error;
            return false;
        }
        bundles[bundle.name] = std::move(loaded.bundle);
    }
    for (const auto& entry : read.catalogue.entries) {
        const ContentBundle::Item* item = bundles[entry.bundle]->Find(entry.address);
        if (item == nullptr) {
            error = "the bundle '" + entry.bundle + "' lacks '" + entry.address + "'";
            return false;
        }
        nlohmann::json document = nlohmann::json::parse(item->data.begin(), item->data.end(), nullptr, false);
        if (document.is_discarded()) {
            error = "'" + entry.address + "' in the bundle '" + entry.bundle + "' is not valid JSON";
            return false;
        }
        if (!engine::catalogue::Catalogue::AddDocument(entry.address, entry.labels, entry.type, std::move(document))) {
            error = "the catalogue refused '" + entry.address + "' from the bundle '" + entry.bundle + "'";
            return false;
        }
    }
    return true;
}
