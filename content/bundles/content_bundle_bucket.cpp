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

bool ContentBundleBucket::LoadFromFileAsync(const std::string& path,
                                            std::function<void(std::shared_ptr<ContentBundle>)> done)
{
    auto bundle = Load(path, LoadContentBundleType::LoadFromFile, true);
    if (done) {
        done(bundle);
    }
    return true;
}
bool ContentBundleBucket::LoadFromMemoryAsync(const std::string& path,
                                              std::function<void(std::shared_ptr<ContentBundle>)> done)
{
    auto bundle = Load(path, LoadContentBundleType::LoadFromMemory, true);
    if (done) {
        done(bundle);
    }
    return true;
}
bool ContentBundleBucket::LoadFromStreamAsync(const std::string& path,
                                              std::function<void(std::shared_ptr<ContentBundle>)> done)
{
    auto bundle = Load(path, LoadContentBundleType::LoadFromStream, true);
    if (done) {
        done(bundle);
    }
    return true;
}
