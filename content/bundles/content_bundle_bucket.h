#pragma once
// The older local bundle loader, driven only by the debug tools: loads
// bundle files from the streaming-assets folder (the package data folder)
// or an http address by one of three schemes, and reports each load to the
// content-bundle debug log. Its registry of loaded bundles, unloading, the
// manifest and the asset-level loads are empty and give fixed answers.
//
// The asynchronous loads open their bundle on a later frame, in a routine of
// the bucket's component, and report the bundle (or none) to their caller;
// their workers are disposed when they end. The asset cache (AssetCentre)
// and the asset-level workers work, but nothing in the game creates them.
//
// Also here: the least of the debug tools that this loader needs, the
// content-bundle load log (ContentBundleDebugging).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "core/singleton.h"
#include "platform/engine/task.h"

class ContentBundleDebugging {
public:
    struct Line {
        std::chrono::system_clock::time_point time;
        std::string bundleName;
        std::string text;
    };
    // Appends to the load log while a debug panel exists; otherwise nothing.
    static void PushString(const std::string& bundleName, const std::string& text);
    static void SetPanelExists(bool exists);
    static const std::vector<Line>& Lines();
    static void ResetForTesting();
};

// One named object loaded from a bundle (an entry of it).
struct ContentAsset {
    std::string name;
    std::string type;
    std::vector<uint8_t> data;
};

class ContentBundleBucket : public QX::SimpleSingletonComponent<ContentBundleBucket> {
public:
    enum class LoadContentBundleType {
        LoadFromFile = 0,
        LoadFromMemory = 1,
        LoadFromStream = 2
    };
    using BundleCallback = std::function<void(std::shared_ptr<ContentBundle>)>;
    using AssetsCallback = std::function<void(std::optional<std::vector<std::shared_ptr<const ContentAsset>>>)>;

    class IWorker {
    public:
        virtual ~IWorker() = default;
        virtual bool IsComplete(bool includeDependencies) const = 0;
        virtual void Dispose() {}
    };

    struct DependencyBundleInfo {
        std::string dependantPath;
    };

    struct ContentBundleCacheInfo {
        std::string name;
        std::string url;
        std::shared_ptr<ContentBundle> bundle;
        IWorker* loader = nullptr;
        std::vector<std::string> dependencyBundles;
        bool manuallyLoaded = false;
        std::shared_ptr<Stream> linkedStream;
        int dependencyCount() const { return static_cast<int>(dependencyBundles.size()); }
        bool unloadPending() const { return dependencyCount() <= 0 && !manuallyLoaded; }
    };

    // A cache of loaded objects by bundle and name.
    class AssetCentre {
    public:
        using Asset = std::shared_ptr<const ContentAsset>;
        std::map<std::string, std::map<std::string, Asset>>& cacheMap();
        // False for no asset or a name the bundle's table already holds.
        bool PushAsset(const std::string& bundle, Asset asset);
        // True only when every asset was added; false for none at all.
        bool PushAssets(const std::string& bundle, const std::vector<Asset>& assets);
        bool RemoveAsset(const std::string& bundle, const std::string& name);
        bool RemoveAllAssets();
        Asset GetAsset(const std::string& name, const std::string& fromBundle) const;
        // The typed form: none when the object is of another type.
        Asset GetAsset(const std::string& name, const std::string& fromBundle, const std::string& type) const;
        std::map<std::string, std::vector<std::string>> GetLoadedAssetNames() const;
        void Dispose() {}

    private:
        std::optional<std::map<std::string, std::map<std::string, Asset>>> m_assetCacheMap;
    };

    class ContentBundleLoaderBlock final : public IWorker {
    public:
        ContentBundleLoaderBlock(std::string url, std::string name, LoadContentBundleType type);
        std::shared_ptr<ContentBundle> Load();
        bool IsComplete(bool) const override { return m_loadedBundle != nullptr; }

    private:
        std::string m_bundleURL;
        std::string m_bundleName;
        LoadContentBundleType m_loadType;
        std::shared_ptr<ContentBundle> m_loadedBundle;
    };

    class ContentBundleLoaderAsync final : public IWorker {
    public:
        ContentBundleLoaderAsync(std::string url, std::string name, LoadContentBundleType type);
        std::vector<BundleCallback> onLoadedAllEvent;
        std::function<void(ContentBundleLoaderAsync&)> m_onFinishEvent;
        bool IsComplete(bool) const override { return m_done; }
        void Dispose() override { m_dependencies.clear(); }
        // Opens the bundle on the next frame, then reports it and finishes.
        engine::Task<void> Run();

    private:
        std::string m_bundleURL;
        std::string m_bundleName;
        LoadContentBundleType m_loadType;
        std::vector<std::string> m_dependencies;
        uint32_t m_pendingDepedencyUpdateCount = 0;
        bool m_done = false;
    };

    class ContentBundleUnloadWorker final : public IWorker {
    public:
        bool IsComplete(bool) const override { return true; }
    };

    // Loads a bundle by its scheme and the named assets (all of them when
    // `names` is empty), keeping those that exist; the callback hears them,
    // or none when there are none.
    class AssetLoadWorkerBlock final : public IWorker {
    public:
        AssetLoadWorkerBlock(std::string bundleName, LoadContentBundleType type, std::vector<std::string> names,
                             AssetsCallback callback);
        void Run();
        bool IsComplete(bool) const override { return m_done; }

    private:
        std::string m_bundleName;
        LoadContentBundleType m_loadType;
        std::vector<std::string> m_names;
        AssetsCallback m_callback;
        bool m_done = false;
    };

    // The same, one asset a frame; the callback hears the assets in request
    // order, then the finish callback runs.
    class AssetLoadWorkerAsync final : public IWorker {
    public:
        AssetLoadWorkerAsync(std::string bundleName, LoadContentBundleType type, std::vector<std::string> names,
                             AssetsCallback callback);
        std::function<void(AssetLoadWorkerAsync&)> m_onFinishEvent;
        engine::Task<void> Run();
        bool IsComplete(bool) const override { return m_done; }

    private:
        std::string m_bundleName;
        LoadContentBundleType m_loadType;
        std::vector<std::string> m_names;
        AssetsCallback m_callback;
        bool m_done = false;
    };

    // Set on the component in the scene; the salt prefix is the bundle
    // readers' configuration.
    std::optional<EncryptionSetting> m_encryptionSetting;
    std::string m_saltPrefix;

    static std::string GetBundlePath(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromFile(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromMemory(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromStream(const std::string& bundleName);
    // The asynchronous forms answer true (a loader was made); the callback
    // runs on a later frame with the bundle or none. Without a bucket it
    // runs at once with none.
    static bool LoadFromFileAsync(const std::string& path, BundleCallback done);
    static bool LoadFromMemoryAsync(const std::string& path, BundleCallback done);
    static bool LoadFromStreamAsync(const std::string& path, BundleCallback done);
    // Opens a bundle by scheme (the blocking loads use it).
    static std::shared_ptr<ContentBundle> LoadByType(const std::string& bundleName, LoadContentBundleType type);

    // Nothing creates the asset cache: both answer none while there is none.
    std::optional<std::map<std::string, std::vector<std::string>>> _GetCachedAssetNames() const;
    AssetCentre::Asset GetCachedAsset(const std::string& asset, const std::string& bundle) const;
    std::unique_ptr<AssetCentre> m_assetCaches;

    uint32_t encryptKey() const { return m_encryptionSetting ? m_encryptionSetting->encryptKey() : 0; }
    uint32_t encryptByteOffset() const { return m_encryptionSetting ? m_encryptionSetting->byteOffset() : 0; }

    // The fixed answers.
    static bool IsBundlePathValid(const std::string&) { return true; }
    static bool CanLoadContentBundle(const std::string&) { return true; }
    static void UnloadContentBundle(const std::string&) {}
    static void UnloadAllLoadedContentBundles() {}
    static std::shared_ptr<ContentBundle> GetLoadedContentBundle(const std::string&) { return nullptr; }
    bool _IsContentBundleLoaded(const std::string&) const { return false; }
    bool _IsContentBundleLoading(const std::string&) const { return false; }
    int _OngoingAsyncLoaderCount() const { return 0; }
    static bool CacheAllAssetsAsync(const std::string&) { return false; }
    static bool LoadAssetAsync(const std::string&, const std::string&) { return false; }
    static bool LoadAllAssetsAsync(const std::string&) { return false; }
    static std::shared_ptr<const ContentAsset> LoadAssetBlock(const std::string&, const std::string&)
    {
        return nullptr;
    }
    static bool RequestContentBundleManifestAsync(std::function<void()>) { return true; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static std::shared_ptr<ContentBundle> Load(const std::string& bundleName, LoadContentBundleType type, bool async);
    static bool StartAsync(const std::string& path, LoadContentBundleType type, BundleCallback done);
    static engine::Task<void> RunLoader(std::shared_ptr<ContentBundleLoaderAsync> loader);
    std::vector<std::shared_ptr<ContentBundleLoaderAsync>> m_asyncLoaders;
};
