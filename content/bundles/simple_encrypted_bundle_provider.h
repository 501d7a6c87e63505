#pragma once
// The second bundle provider of the content catalogue: it downloads a bundle
// whole (stepped with the frames, retried the location's retry count) and
// opens it by the scheme the local loader's cipher settings name: the 4-byte
// XOR, a byte offset, a plain bundle, or the AES stream keyed by the salt
// prefix and the address's file name. The game's loader registers it beside
// the other two; it serves the locations a catalogue names it for.
//
// As with the file-cache provider, a location's name must be in the safe set
// and a remote address is fetched only over https (plain http only on
// loopback); nothing is written to disk.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "platform/catalogue/bundle_catalogue.h"
#include "platform/http/http_client.h"

class SimpleEncyptedContentBundleResource {
public:
    // Takes the location's request options and the local loader's settings
    // (none without a loader).
    explicit SimpleEncyptedContentBundleResource(engine::catalogue::BundleLocation location);

    // Starts the load; Step moves it on until it answers true.
    void Load();
    bool Step(int waitMs);
    bool Done() const { return m_done; }
    // The running request's progress, 0 to 1 (0 while none runs).
    float Progress() const;
    int64_t Received() const { return m_received; }
    const std::shared_ptr<ContentBundle>& Bundle() const { return m_contentBundle; }
    const std::string& Error() const { return m_error; }
    // Forgets the bundle and the request.
    void Unload();
    int RetryCount() const { return m_retryCount; }

private:
    void StartRequest();
    void OnContentBundleLoadFinish(std::shared_ptr<ContentBundle> bundle, std::string error);
    std::shared_ptr<ContentBundle> Open(std::vector<uint8_t> bytes, std::string& error) const;

    engine::catalogue::BundleLocation m_location;
    engine::catalogue::BundleRequestOptions m_contentBundleReqOptions;
    std::optional<EncryptionSetting> m_encryptionSettings;
    std::string m_saltPrefix;
    std::unique_ptr<engine::http::Transfer> m_downloadOp;
    std::shared_ptr<ContentBundle> m_contentBundle;
    int32_t m_retryCount = 0;
    int64_t m_received = 0;
    bool m_done = false;
    std::string m_error;
};

class SimpleEncyptedContentBundleProvider final : public engine::catalogue::IBundleProvider {
public:
    static constexpr const char* kId = "SimpleEncyptedContentBundleProvider";
    std::string ProviderId() const override { return kId; }
    engine::catalogue::ProvideResult Provide(const engine::catalogue::BundleLocation& location,
                                             const std::function<void(int64_t)>& progress) override;
    std::unique_ptr<engine::catalogue::ProvideOperation> ProvideAsync(
        const engine::catalogue::BundleLocation& location) override;
    // Nothing is cached: a location always downloads whole.
    int64_t ComputeSize(const engine::catalogue::BundleLocation& location) override
    {
        return location.options.bundleSize;
    }
    // Unloads the resource provided for the location; others are ignored.
    void Release(const engine::catalogue::BundleLocation& location);
    std::shared_ptr<ContentBundle> Provided(const std::string& internalId) const;

private:
    std::map<std::string, std::shared_ptr<SimpleEncyptedContentBundleResource>> m_resources;
};
