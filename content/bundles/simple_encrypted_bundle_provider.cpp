/*
 * Loads one bundle per resource, from a local file inside Load or from an HTTP transfer that Step
 * moves on, and deciphers it in memory by the scheme in the cipher settings. Each way a load can
 * end goes through OnContentBundleLoadFinish, which sets the done flag and leaves either a bundle
 * or an error text. The provider wraps a resource in an operation for stepped use, and its
 * blocking Provide just steps that same operation to the end. A successful Result also puts the
 * bundle into OpenedBundles. The provider keeps resources by internal id until Release.
 */
#include "content/bundles/simple_encrypted_bundle_provider.h"

#include <algorithm>

#include "content/bundles/content_bundle_bucket.h"
#include "content/bundles/encrypted_bundle_provider.h"
#include "platform/catalogue/remote_catalogue.h"
#include "platform/os/file_system.h"

using engine::catalogue::BundleLocation;
using engine::catalogue::ProvideResult;

// m_location is declared before the request options, so the options are read from the member after
// the move, not from the moved-from parameter.
SimpleEncyptedContentBundleResource::SimpleEncyptedContentBundleResource(BundleLocation location)
    : m_location(std::move(location))
    , m_contentBundleReqOptions(m_location.options)
{
    // The settings and prefix are taken once, here. With no bucket instance the optional stays
    // empty, and Load turns that into an error instead of guessing a scheme.
    if (const ContentBundleBucket* bucket = ContentBundleBucket::Instance()) {
        m_encryptionSettings = bucket->m_encryptionSetting;
        m_saltPrefix = bucket->m_saltPrefix;
    }
}

void SimpleEncyptedContentBundleResource::Load()
{
    if (!m_encryptionSettings) {
        OnContentBundleLoadFinish(nullptr, "no cipher settings for '" + m_location.internalId + "'");
        return;
    }
    const std::string name = EncryptedContentBundleResource::BundleNameOf(m_location.internalId);
    // Checked before either the disk or the network is touched. The name taken from the id must
    // pass; the primary key is checked only when the location has one.
    if (!engine::catalogue::IsSafeBundleName(name) ||
        (!m_location.primaryKey.empty() && !engine::catalogue::IsSafeBundleName(m_location.primaryKey))) {
        OnContentBundleLoadFinish(nullptr,
                                  "the bundle name of '" + m_location.internalId + "' is outside the safe set");
        return;
    }
    if (m_location.internalId.find("://") == std::string::npos) {
        // A local path only when the catalogue itself came from a local folder.
        const bool remoteCatalogue = engine::catalogue::BundleCatalogue::ContentAddress().find("://") !=
            std::string::npos;
        // A catalogue address containing "://" counts as remote, and the file is then not even
        // opened; the caller gets the same "cannot read" error as for an unreadable file.
        auto bytes = remoteCatalogue ? std::nullopt : os::FileSystem::ReadAllBytes(m_location.internalId);
        if (!bytes) {
            OnContentBundleLoadFinish(nullptr, "cannot read '" + m_location.internalId + "'");
            return;
        }
        std::string error;
        std::shared_ptr<ContentBundle> bundle = Open(std::move(*bytes), error);
        // A local load is finished before Load returns, so the first Step answers true without
        // waiting.
        OnContentBundleLoadFinish(std::move(bundle), std::move(error));
        return;
    }
    StartRequest();
}

void SimpleEncyptedContentBundleResource::StartRequest()
{
    engine::http::GetOptions options;
    options.timeoutSeconds = m_contentBundleReqOptions.timeout;
    options.redirectLimit = m_contentBundleReqOptions.redirectLimit;
    // Every attempt counts from zero, so the received figure can fall back when a retry begins.
    m_received = 0;
    m_downloadOp = engine::http::Transfer::StartToMemory(m_location.internalId, options);
}

bool SimpleEncyptedContentBundleResource::Step(int waitMs)
{
    if (m_done) {
        return true;
    }
    // Before Load has started a request there is nothing to poll, so the answer is "not finished".
    if (!m_downloadOp) {
        return false;
    }
    if (!m_downloadOp->Poll(waitMs)) {
        m_received = m_downloadOp->Received();
        return false;
    }
    engine::http::GetResult got = m_downloadOp->TakeResult();
    // The result has been taken out by now. Dropping the transfer makes Progress answer 0 and
    // leaves the slot free for a retry.
    m_downloadOp.reset();
    if (!got.ok) {
        // Only a failed request is retried, not bytes that arrive but do not open. With a retry
        // count of 2, failures one and two raise m_retryCount to 1 and 2 and start again; the
        // third finds 2 < 2 false and ends the load, after three requests.
        if (m_retryCount < m_contentBundleReqOptions.retryCount) {
            ++m_retryCount;
            StartRequest();
            return false;
        }
        OnContentBundleLoadFinish(nullptr, "cannot load '" + m_location.internalId + "': " + got.error);
        return true;
    }
    m_received = got.received;
    std::string error;
    std::shared_ptr<ContentBundle> bundle = Open(std::move(got.body), error);
    OnContentBundleLoadFinish(std::move(bundle), std::move(error));
    return true;
}

// Takes the bytes by value because the XOR changes them in place and the AES case moves them into
// its stream. Needs m_encryptionSettings to be set, which Load has checked before any path leads
// here.
std::shared_ptr<ContentBundle> SimpleEncyptedContentBundleResource::Open(std::vector<uint8_t> bytes,
                                                                         std::string& error) const
{
    using Type = EncryptionSetting::EncryptType;
    const std::string name = EncryptedContentBundleResource::BundleNameOf(m_location.internalId);
    const uint32_t crc = m_contentBundleReqOptions.crc;
    ContentBundle::Opened opened;
    switch (m_encryptionSettings->encryptType()) {
    case Type::ECB:
        // The XOR runs first, so the CRC handed to Parse goes with the deciphered bytes.
        EncryptionInfoECB(m_encryptionSettings->encryptKey()).XORData(&bytes);
        opened = ContentBundle::Parse(bytes, crc, name);
        break;
    case Type::ByteOffset:
        // Without this check the begin iterator would be moved past the end. With an offset of 16,
        // 10 bytes are refused, while exactly 16 pass and hand Parse an empty buffer.
        if (bytes.size() < m_encryptionSettings->byteOffset()) {
            error = "'" + m_location.internalId + "' is shorter than its byte offset";
            return nullptr;
        }
        opened = ContentBundle::Parse(
            std::vector<uint8_t>(bytes.begin() + m_encryptionSettings->byteOffset(), bytes.end()), crc, name);
        break;
    case Type::Raw: opened = ContentBundle::Parse(bytes, crc, name); break;
    case Type::AES:
    // A scheme value outside the named ones is also read as AES.
    default: {
        // The salt includes the file name without its extension, so a renamed bundle no longer
        // gets the salt it was enciphered with.
        auto stream = SeekableAesStream::Create(std::make_unique<MemoryStream>(std::move(bytes), false),
                                                m_encryptionSettings->Password(), BundleSalt(m_saltPrefix, name));
        if (!stream.stream) {
            error = "cannot decipher '" + name + "': " + stream.error;
            return nullptr;
        }
        // Opened without the CRC, as the stream scheme is.
        opened = ContentBundle::Open(*stream.stream, 0, name);
        break;
    }
    }
    error = opened.error;
    return opened.bundle;
}

// A null bundle means failure and always leaves a non-empty error; with a bundle the error
// argument is ignored.
void SimpleEncyptedContentBundleResource::OnContentBundleLoadFinish(std::shared_ptr<ContentBundle> bundle,
                                                                    std::string error)
{
    m_contentBundle = std::move(bundle);
    m_done = true;
    if (!m_contentBundle) {
        m_error = error.empty() ? "cannot load '" + m_location.internalId + "'" : std::move(error);
        // Errors from Open may carry just the short name. For the id "data/b.bin", "cannot
        // decipher 'b'" lacks the full id, so " ('data/b.bin')" is appended.
        if (m_error.find(m_location.internalId) == std::string::npos) {
            m_error += " ('" + m_location.internalId + "')";
        }
    }
}

float SimpleEncyptedContentBundleResource::Progress() const
{
    // A length of zero or less gives 0, which also avoids the division. 50 of 200 bytes gives
    // 0.25.
    if (!m_downloadOp || m_downloadOp->Expected() <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(m_downloadOp->Received()) /
                              static_cast<double>(m_downloadOp->Expected()));
}

// Drops this resource's share only: the bundle lives on while another holder has it. The done flag
// and error text stay as they were.
void SimpleEncyptedContentBundleResource::Unload()
{
    m_contentBundle.reset();
    m_downloadOp.reset();
}

namespace {

// Shares ownership of the resource, so a running operation keeps it alive after the provider has
// erased or replaced its entry. Load runs in the constructor, so a local file is read during
// ProvideAsync. Result is meant for after Step has answered true; before that it reports failure
// with an empty error.
class SimpleProvide final : public engine::catalogue::ProvideOperation {
public:
    explicit SimpleProvide(std::shared_ptr<SimpleEncyptedContentBundleResource> resource)
        : m_resource(std::move(resource))
    {
        m_resource->Load();
    }
    bool Step(int waitMs) override { return m_resource->Step(waitMs); }
    int64_t Received() const override { return m_resource->Received(); }
    ProvideResult Result() const override
    {
        if (m_resource->Bundle()) {
            OpenedBundles::Put(m_resource->Bundle());
            return {true, {}};
        }
        return {false, m_resource->Error()};
    }

private:
    std::shared_ptr<SimpleEncyptedContentBundleResource> m_resource;
};

} // namespace

std::unique_ptr<engine::catalogue::ProvideOperation> SimpleEncyptedContentBundleProvider::ProvideAsync(
    const BundleLocation& location)
{
    auto resource = std::make_shared<SimpleEncyptedContentBundleResource>(location);
    // A second request for the same id replaces the entry, and Provided answers null for it until
    // the new load succeeds.
    m_resources[location.internalId] = resource;
    return std::make_unique<SimpleProvide>(std::move(resource));
}

ProvideResult SimpleEncyptedContentBundleProvider::Provide(const BundleLocation& location,
                                                           const std::function<void(int64_t)>& progress)
{
    std::unique_ptr<engine::catalogue::ProvideOperation> op = ProvideAsync(location);
    // Blocks the caller, passing 100 as the wait of each step. Progress is reported only after
    // unfinished steps, so a local file reports none and the final byte count is not sent.
    while (!op->Step(100)) {
        if (progress) {
            progress(op->Received());
        }
    }
    return op->Result();
}

void SimpleEncyptedContentBundleProvider::Release(const BundleLocation& location)
{
    auto it = m_resources.find(location.internalId);
    if (it != m_resources.end()) {
        // Unload comes before the erase because an operation may still share the resource; it too
        // then sees no bundle. OpenedBundles is not touched here.
        it->second->Unload();
        m_resources.erase(it);
    }
}

std::shared_ptr<ContentBundle> SimpleEncyptedContentBundleProvider::Provided(const std::string& internalId) const
{
    auto it = m_resources.find(internalId);
    // Null stands for an unknown id as well as for a load that is unfinished or failed.
    return it == m_resources.end() ? nullptr : it->second->Bundle();
}
