#include "cloud/connection.h"

#include <openssl/rand.h>

#include "cloud/connection_state.h"

namespace {

cloud::detail::ConnectionState& State() { return cloud::detail::StatusState(); }

} // namespace

std::string Connection::GetURL(URLType type)
{
    if (type == URLType::QUESTION_BASE && !State().supportPrepared) {
        type = URLType::OFFICIAL_SITE;
    }
    auto it = State().urls.find(type);
    return it == State().urls.end() ? std::string() : it->second;
}

void Connection::SetURL(URLType type, std::string url) { State().urls[type] = std::move(url); }
void Connection::SetSupportPagePrepared(bool prepared) { State().supportPrepared = prepared; }
bool Connection::CheckMainSceneWebviewPreparation() { return State().webviewPrepared; }
void Connection::SetMainSceneWebviewPrepared(bool prepared) { State().webviewPrepared = prepared; }

std::string Connection::GenerateMigrationCode()
{
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned kCount = sizeof(kAlphabet) - 1;  // 55
    // Rejection keeps every letter equally likely: bytes of 220 and above
    // (4 x 55) are drawn again.
    constexpr unsigned kLimit = (256 / kCount) * kCount;
    std::string code;
    while (code.size() < 10) {
        unsigned char buf[16];
        if (RAND_bytes(buf, sizeof buf) != 1) {
            return {};  // no secure randomness: better no code than a guessable one
        }
        for (unsigned char b : buf) {
            if (b < kLimit && code.size() < 10) {
                code.push_back(kAlphabet[b % kCount]);
            }
        }
    }
    return code;
}

engine::Task<void> Connection::UploadSavefile(std::string migrateCode, int64_t codeGenerateUnixTime,
                                              UploadList fileList,
                                              ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    (void)codeGenerateUnixTime;
    auto& s = State();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> staged;
    for (const auto& [column, fileName] : fileList) {
        const int check = s.validate ? s.validate(fileName) : 1;
        if (check == 1) {
            continue;  // missing: nothing to upload
        }
        if (check > 1) {
            if (failureCallback) {
                failureCallback(ConnectionResponse{ConnectionErrorCode::FailureErrorCode, {}});
            }
            co_return;
        }
        staged.emplace_back(fileName, s.read ? s.read(fileName) : std::vector<uint8_t>{});
    }
    co_await engine::NextFrame();  // the upload completes later, as over the network
    for (auto& [name, bytes] : staged) {
        s.uploads[name] = std::move(bytes);
    }
    if (successCallback) {
        successCallback(ConnectionResponse{ConnectionErrorCode::Success,
                                           {{std::string(Const::MigrateCodeGenerateResponse::MIGRATE_CODE), migrateCode}}});
    }
}

void Connection::SetSaveFileAccess(SaveFileValidator validate, SaveFileReader read)
{
    State().validate = std::move(validate);
    State().read = std::move(read);
}

const std::map<std::string, std::vector<uint8_t>>& Connection::UploadedFiles() { return State().uploads; }

void Connection::ResetForTesting() { State() = cloud::detail::ConnectionState{}; }

cloud::detail::ConnectionState& cloud::detail::StatusState()
{
    static ConnectionState s;
    return s;
}
