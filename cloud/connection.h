#pragma once
// The cloud connection, as far as the game data and the framework need it so
// far: result codes and responses, the server type, web addresses, transfer
// codes and the save-file upload. The backend behind it is in memory for now
// (uploads are kept in the connection); the full cloud subsystem replaces the
// inside without changing these calls.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/const.h"
#include "core/singleton.h"
#include "platform/engine/task.h"

enum class ConnectionErrorCode {
    None = 0,
    Success = 1,
    Retry = 10,
    Maintenance = 11,
    ReturnTitle = 12,
    UserMigrated = 13,
    UserDuplicate = 100,
    FailureErrorCode = 998,
    Failure = 999,
};

struct ConnectionResponse {
    ConnectionErrorCode code = ConnectionErrorCode::None;
    std::map<std::string, std::string> results;
};

using ConnectionCallback = std::function<void(const ConnectionResponse&)>;

class Connection : public QX::SimpleSingletonComponent<Connection> {
public:
    enum class URLType {
        EULA = 0,
        LICENSE = 1,
        PRIVACY_POLICY = 2,
        HELP = 3,
        NOTICE = 4,
        QUESTION_BASE = 5,
        SHOP_LEGAL = 6,
        OFFICIAL_SITE = 7,
        STORE_APPLE = 8,
        STORE_GOOGLE = 9,
        WEBVIEW_INFO = 10,
        RANKING = 11,
        PLAYER_NAME = 12,
    };

    // The server the app runs against; always Release.
    static Const::ServerType ServerTypeCheck() { return Const::ServerType::Release; }

    // The configured address of a kind ("" when none is configured). The
    // support form answers the official site until the support page is marked
    // prepared.
    static std::string GetURL(URLType type);
    static void SetURL(URLType type, std::string url);
    static void SetSupportPagePrepared(bool prepared);
    // Whether the daily information page may be shown on the home screen.
    static bool CheckMainSceneWebviewPreparation();
    static void SetMainSceneWebviewPrepared(bool prepared);

    // A new transfer code: 10 characters from a 55-letter alphabet without
    // look-alikes, drawn from the system's secure random source.
    static std::string GenerateMigrationCode();

    // Checks each listed file (column name -> file name) with the installed
    // validator (0 fine, 1 missing: skipped, above 1 broken: the upload fails
    // with FailureErrorCode), then stores the files. The success response
    // carries the code under "MIGRATE_CODE".
    static engine::Task<void> UploadSavefile(std::string migrateCode, int64_t codeGenerateUnixTime,
                                             std::map<std::string, std::string> fileList,
                                             ConnectionCallback successCallback, ConnectionCallback failureCallback);

    // The save layer installs how a named save file is checked and read.
    using SaveFileValidator = std::function<int(const std::string& fileName)>;
    using SaveFileReader = std::function<std::vector<uint8_t>(const std::string& fileName)>;
    static void SetSaveFileAccess(SaveFileValidator validate, SaveFileReader read);

    // What the in-memory backend holds: storage name -> bytes.
    static const std::map<std::string, std::vector<uint8_t>>& UploadedFiles();
    static void ResetForTesting();
};
