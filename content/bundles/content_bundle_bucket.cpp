#include "content/bundles/content_bundle_bucket.h"

#include <cstdio>

#include "platform/os/file_system.h"

namespace {

bool g_panel = false;
std::vector<ContentBundleDebugging::Line>& LogLines()
{
    static std::vector<ContentBundleDebugging::Line> lines;
    return lines;
}

std::string Format(const std::string& pattern, const std::string& value)
{
    std::string out = pattern;
    const size_t at = out.find("{0}");
    if (at != std::string::npos) {
        out.replace(at, 3, value);
    }
    return out;
}

} // namespace

void ContentBundleDebugging::PushString(const std::string& bundleName, const std::string& text)
{
    if (g_panel) {
        LogLines().push_back({std::chrono::system_clock::now(), bundleName, text});
    }
}
void ContentBundleDebugging::SetPanelExists(bool exists) { g_panel = exists; }
const std::vector<ContentBundleDebugging::Line>& ContentBundleDebugging::Lines() { return LogLines(); }
void ContentBundleDebugging::ResetForTesting()
{
    g_panel = false;
    LogLines().clear();
}

std::string ContentBundleBucket::GetBundlePath(const std::string& bundleName)
{
    if (bundleName.find("http://") != std::string::npos) {
        return bundleName;
    }
    ContentBundleBucket* bucket = Instance();
    if (bucket == nullptr || !bucket->m_encryptionSetting) {
        return {};
    }
    return os::FileSystem::Combine(os::FileSystem::PackageDataPath(),
                                   Format(bucket->m_encryptionSetting->dataTemplate(), bundleName));
}

std::shared_ptr<ContentBundle> ContentBundleBucket::Load(const std::string& bundleName, LoadContentBundleType type,
                                                         bool async)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string path = GetBundlePath(bundleName);
    ContentBundleBucket* bucket = Instance();
    const uint32_t key = bucket != nullptr ? bucket->encryptKey() : 0;
    std::shared_ptr<ContentBundle> bundle;
    // Only local files: an http address is never fetched in the clear.
    auto bytes = path.empty() || path.find("://") != std::string::npos ? std::nullopt
                                                                       : os::FileSystem::ReadAllBytes(path);
    if (bytes) {
        switch (type) {
        case LoadContentBundleType::LoadFromStream: {
            auto stream = SeekableAesStream::Create(
                std::make_unique<MemoryStream>(std::move(*bytes), false), std::to_string(key),
                BundleSalt(bucket != nullptr ? bucket->m_saltPrefix : "", bundleName));
            if (stream.stream) {
                bundle = ContentBundle::Open(*stream.stream, 0, bundleName).bundle;
            }
            break;
        }
        case LoadContentBundleType::LoadFromMemory:
            EncryptionInfoECB(key).XORData(&*bytes);
            bundle = ContentBundle::Parse(*bytes, 0, bundleName).bundle;
            break;
        case LoadContentBundleType::LoadFromFile: {
            const uint32_t offset = bucket != nullptr ? bucket->encryptByteOffset() : 0;
            if (offset <= bytes->size()) {
                bundle = ContentBundle::Parse(std::vector<uint8_t>(bytes->begin() + offset, bytes->end()), 0,
                                              bundleName)
                             .bundle;
            }
            break;
        }
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ContentBundleDebugging::PushString(
        bundleName,
        std::string("コンテンツバンドル\"") + bundleName + "\"の" + (async ? "非同期" : "同期") +
            "読み込み完了 結果:" + (bundle ? "成功" : "失敗") + " 経過時間(ms):" + std::to_string(ms.count()));
    return bundle;
}

std::shared_ptr<ContentBundle> ContentBundleBucket::LoadFromFile(const std::string& name)
{
    return Load(name, LoadContentBundleType::LoadFromFile, false);
}
std::shared_ptr<ContentBundle> ContentBundleBucket::LoadFromMemory(const std::string& name)
{
    return Load(name, LoadContentBundleType::LoadFromMemory, false);
}
std::shared_ptr<ContentBundle> ContentBundleBucket::LoadFromStream(const std::string& name)
{
    return Load(name, LoadContentBundleType::LoadFromStream, false);
}

std::shared_ptr<ContentBundle> ContentBundleBucket::LoadByType(const std::string& name, LoadContentBundleType type)
{
    return Load(name, type, false);
}

bool ContentBundleBucket::StartAsync(const std::string& path, LoadContentBundleType type, BundleCallback done)
{
    ContentBundleBucket* bucket = Instance();
    if (bucket == nullptr) {
        if (done) {
            done(nullptr);
        }
        return true;
    }
    auto loader = std::make_shared<ContentBundleLoaderAsync>(GetBundlePath(path), path, type);
    loader->onLoadedAllEvent.push_back(std::move(done));
    loader->m_onFinishEvent = [](ContentBundleLoaderAsync& finished) { finished.Dispose(); };
    // Finished loaders are dropped at the next frame's update.
    bucket->m_asyncLoaders.push_back(loader);
    bucket->StartRoutine(RunLoader(loader));
    return true;
}

engine::Task<void> ContentBundleBucket::RunLoader(std::shared_ptr<ContentBundleLoaderAsync> loader)
{
    // The routine holds the loader until it ends. Named before it is awaited
    // (see platform/engine/task.h).
    auto run = loader->Run();
    co_await run;
}

void ContentBundleBucket::OnUpdate()
{
    std::erase_if(m_asyncLoaders, [](const auto& l) { return l->IsComplete(false); });
}

bool ContentBundleBucket::LoadFromFileAsync(const std::string& path, BundleCallback done)
{
    return StartAsync(path, LoadContentBundleType::LoadFromFile, std::move(done));
}
bool ContentBundleBucket::LoadFromMemoryAsync(const std::string& path, BundleCallback done)
{
    return StartAsync(path, LoadContentBundleType::LoadFromMemory, std::move(done));
}
bool ContentBundleBucket::LoadFromStreamAsync(const std::string& path, BundleCallback done)
{
    return StartAsync(path, LoadContentBundleType::LoadFromStream, std::move(done));
}

void ContentBundleBucket::OnDestroy() { m_asyncLoaders.clear(); }

// ---- workers ---------------------------------------------------------------

ContentBundleBucket::ContentBundleLoaderBlock::ContentBundleLoaderBlock(std::string url, std::string name,
                                                                        LoadContentBundleType type)
    : m_bundleURL(std::move(url))
    , m_bundleName(std::move(name))
    , m_loadType(type)
{
}

std::shared_ptr<ContentBundle> ContentBundleBucket::ContentBundleLoaderBlock::Load()
{
    m_loadedBundle = ContentBundleBucket::LoadByType(m_bundleName, m_loadType);
    return m_loadedBundle;
}

ContentBundleBucket::ContentBundleLoaderAsync::ContentBundleLoaderAsync(std::string url, std::string name,
                                                                        LoadContentBundleType type)
    : m_bundleURL(std::move(url))
    , m_bundleName(std::move(name))
    , m_loadType(type)
{
}

engine::Task<void> ContentBundleBucket::ContentBundleLoaderAsync::Run()
{
    co_await engine::NextFrame();
    std::shared_ptr<ContentBundle> bundle = ContentBundleBucket::Load(m_bundleName, m_loadType, true);
    m_done = true;
    // A bundle that opened is reported too, so a caller is never left waiting.
    auto handlers = std::move(onLoadedAllEvent);
    onLoadedAllEvent.clear();
    for (auto& handler : handlers) {
        if (handler) {
            handler(bundle);
        }
    }
    if (m_onFinishEvent) {
        m_onFinishEvent(*this);
    }
}

namespace {

std::vector<std::shared_ptr<const ContentAsset>> AssetsOf(const ContentBundle& bundle,
                                                          const std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<const ContentAsset>> out;
    auto add = [&](const std::string& name, const ContentBundle::Item& item) {
        out.push_back(std::make_shared<const ContentAsset>(ContentAsset{name, item.type, item.data}));
    };
    if (names.empty()) {
        for (const auto& [name, item] : bundle.Items()) {
            add(name, item);
        }
    }
    for (const std::string& name : names) {
        if (const ContentBundle::Item* item = bundle.Find(name)) {
            add(name, *item);
        }
    }
    return out;
}

} // namespace

ContentBundleBucket::AssetLoadWorkerBlock::AssetLoadWorkerBlock(std::string bundleName, LoadContentBundleType type,
                                                                std::vector<std::string> names, AssetsCallback callback)
    : m_bundleName(std::move(bundleName))
    , m_loadType(type)
    , m_names(std::move(names))
    , m_callback(std::move(callback))
{
}

void ContentBundleBucket::AssetLoadWorkerBlock::Run()
{
    std::shared_ptr<ContentBundle> bundle = ContentBundleBucket::LoadByType(m_bundleName, m_loadType);
    std::vector<std::shared_ptr<const ContentAsset>> assets;
    if (bundle) {
        assets = AssetsOf(*bundle, m_names);
    }
    m_done = true;
    if (m_callback) {
        m_callback(assets.empty() ? std::nullopt : std::optional(std::move(assets)));
    }
}

ContentBundleBucket::AssetLoadWorkerAsync::AssetLoadWorkerAsync(std::string bundleName, LoadContentBundleType type,
                                                                std::vector<std::string> names, AssetsCallback callback)
    : m_bundleName(std::move(bundleName))
    , m_loadType(type)
    , m_names(std::move(names))
    , m_callback(std::move(callback))
{
}

engine::Task<void> ContentBundleBucket::AssetLoadWorkerAsync::Run()
{
    co_await engine::NextFrame();
    std::shared_ptr<ContentBundle> bundle = ContentBundleBucket::LoadByType(m_bundleName, m_loadType);
    std::optional<std::vector<std::shared_ptr<const ContentAsset>>> result;
    if (bundle) {
        const std::vector<std::string> names = m_names.empty() ? [&] {
            std::vector<std::string> all;
            for (const auto& [name, item] : bundle->Items()) {
                all.push_back(name);
            }
            return all;
        }()
                                                                : m_names;
        result.emplace();
        // One request a frame, stored in request order.
        for (const std::string& name : names) {
            const auto one = AssetsOf(*bundle, {name});
            if (!one.empty()) {
                result->push_back(one.front());
            }
            co_await engine::NextFrame();
        }
    }
    m_done = true;
    if (m_callback) {
        m_callback(std::move(result));
    }
    if (m_onFinishEvent) {
        m_onFinishEvent(*this);
    }
}

// ---- asset cache -----------------------------------------------------------

std::map<std::string, std::map<std::string, ContentBundleBucket::AssetCentre::Asset>>&
ContentBundleBucket::AssetCentre::cacheMap()
{
    if (!m_assetCacheMap) {
        m_assetCacheMap.emplace();
    }
    return *m_assetCacheMap;
}

bool ContentBundleBucket::AssetCentre::PushAsset(const std::string& bundle, Asset asset)
{
    if (!asset) {
        return false;
    }
    auto& table = cacheMap()[bundle];
    return table.emplace(asset->name, asset).second;
}

bool ContentBundleBucket::AssetCentre::PushAssets(const std::string& bundle, const std::vector<Asset>& assets)
{
    if (assets.empty()) {
        return false;
    }
    bool all = true;
    for (const Asset& a : assets) {
        all = PushAsset(bundle, a) && all;
    }
    return all;
}

bool ContentBundleBucket::AssetCentre::RemoveAsset(const std::string& bundle, const std::string& name)
{
    auto it = cacheMap().find(bundle);
    return it != cacheMap().end() && it->second.erase(name) > 0;
}

bool ContentBundleBucket::AssetCentre::RemoveAllAssets()
{
    if (m_assetCacheMap) {
        for (auto& [bundle, table] : *m_assetCacheMap) {
            table.clear();
        }
        m_assetCacheMap->clear();
    }
    return true;
}

ContentBundleBucket::AssetCentre::Asset ContentBundleBucket::AssetCentre::GetAsset(const std::string& name,
                                                                                   const std::string& fromBundle) const
{
    if (!m_assetCacheMap) {
        return nullptr;
    }
    auto bundle = m_assetCacheMap->find(fromBundle);
    if (bundle == m_assetCacheMap->end()) {
        return nullptr;
    }
    auto it = bundle->second.find(name);
    return it == bundle->second.end() ? nullptr : it->second;
}

ContentBundleBucket::AssetCentre::Asset ContentBundleBucket::AssetCentre::GetAsset(const std::string& name,
                                                                                   const std::string& fromBundle,
                                                                                   const std::string& type) const
{
    Asset asset = GetAsset(name, fromBundle);
    return asset && asset->type == type ? asset : nullptr;
}

std::map<std::string, std::vector<std::string>> ContentBundleBucket::AssetCentre::GetLoadedAssetNames() const
{
    std::map<std::string, std::vector<std::string>> out;
    if (m_assetCacheMap) {
        for (const auto& [bundle, table] : *m_assetCacheMap) {
            auto& names = out[bundle];
            for (const auto& [name, asset] : table) {
                names.push_back(name);
            }
        }
    }
    return out;
}

std::optional<std::map<std::string, std::vector<std::string>>> ContentBundleBucket::_GetCachedAssetNames() const
{
    if (!m_assetCaches) {
        return std::nullopt;
    }
    return m_assetCaches->GetLoadedAssetNames();
}

ContentBundleBucket::AssetCentre::Asset ContentBundleBucket::GetCachedAsset(const std::string& asset,
                                                                            const std::string& bundle) const
{
    return m_assetCaches ? m_assetCaches->GetAsset(asset, bundle) : nullptr;
}
