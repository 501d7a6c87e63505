#pragma once
// The older local bundle loader, driven only by the debug tools: loads
// bundle files from the streaming-assets folder (the package data folder)
// or an http address by one of three schemes, and reports each load to the
// content-bundle debug log. Its registry of loaded bundles, unloading, the
// manifest and the asset-level loads are empty and give fixed answers.
//
// Also here: the least of the debug tools that this loader needs, the
// content-bundle load log (ContentBundleDebugging).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "core/singleton.h"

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

class ContentBundleBucket : public QX::SimpleSingletonComponent<ContentBundleBucket> {
public:
    enum class LoadContentBundleType {
        LoadFromFile = 0,
        LoadFromMemory = 1,
        LoadFromStream = 2
    };

    // Set on the component in the scene; the salt prefix is the bundle
    // readers' configuration.
    std::optional<EncryptionSetting> m_encryptionSetting;
    std::string m_saltPrefix;

    static std::string GetBundlePath(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromFile(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromMemory(const std::string& bundleName);
    static std::shared_ptr<ContentBundle> LoadFromStream(const std::string& bundleName);
    // The asynchronous forms complete at once here; they answer true.
    static bool LoadFromFileAsync(const std::string& path, std::function<void(std::shared_ptr<ContentBundle>)> done);
    static bool LoadFromMemoryAsync(const std::string& path, std::function<void(std::shared_ptr<ContentBundle>)> done);
    static bool LoadFromStreamAsync(const std::string& path, std::function<void(std::shared_ptr<ContentBundle>)> done);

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
    static bool RequestContentBundleManifestAsync(std::function<void()>) { return true; }

private:
    static std::shared_ptr<ContentBundle> Load(const std::string& bundleName, LoadContentBundleType type, bool async);
};
