/*
 * Reads one save file, or the embedded cloud store, and either prints its content or says whether
 * it can be read. RunSaveTool wraps RunOnce, which picks the record kind from the file name or
 * --as and sends the file to the matching reader: ReportCloud for the store, Report for most
 * records, and its own branch for the user info. Findings about the file go to stdout with code 0
 * or 1; usage mistakes go to stderr with code 2. The wrapper turns an output that could not be
 * written into code 6.
 */
#include "main/save_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "platform/os/text_excerpt.h"
#include "save/formatters.h"
#include "save/trell_save_data_manager.h"
#include "save/user_info_protection.h"

namespace {

const char* kUsage = "usage: vesk save dump FILE [--as main|option|userinfo|permission|kpi|cloud]\n"
                     "       vesk save check FILE [--as ...]\n"
                     "The record is chosen by the file's base name; --as names it for any other file.\n"
                     "cloud: the embedded cloud store (cloud.db), whose player status documents are shown.\n";

// None means that neither the name nor --as gave a record; RunOnce stops with code 2 on it before
// any file is read.
enum class Kind {
    Main,
    Option,
    UserInfo,
    Permission,
    Kpi,
    Cloud,
    None
};

// The match is exact and case-sensitive. These words are the ones KindText gives back and kUsage
// lists, so a new kind has to be added in all three.
Kind KindOfName(const std::string& name)
{
    if (name == "main")
        return Kind::Main;
    if (name == "option")
        return Kind::Option;
    if (name == "userinfo")
        return Kind::UserInfo;
    if (name == "permission")
        return Kind::Permission;
    if (name == "kpi")
        return Kind::Kpi;
    if (name == "cloud")
        return Kind::Cloud;
    return Kind::None;
}

const char* KindText(Kind kind)
{
    switch (kind) {
    case Kind::Main: return "main";
    case Kind::Option: return "option";
    case Kind::UserInfo: return "userinfo";
    case Kind::Permission: return "permission";
    case Kind::Kpi: return "kpi";
    case Kind::Cloud: return "cloud";
    case Kind::None: break;
    }
    return "none";
}

// The record a file's name stands for. `exact` is false when the name only
// begins with a save file's base name (a copy, "SNGBe0bFVFi-old.dat"): the
// kind is then a guess.
Kind KindOfFile(const std::string& path, bool& exact)
{
    // Compared with its extension, before the stem is taken. A renamed store such as
    // "cloud-old.db" is not recognised and needs --as cloud.
    if (std::filesystem::path(path).filename() == "cloud.db") {
        exact = true;
        return Kind::Cloud;
    }
    const std::string stem = std::filesystem::path(path).stem().string();
    // The first base that begins the stem wins, so a base name that starts with another one would
    // have to stand before it.
    const std::pair<const std::string*, Kind> bases[] = {{&TrellSaveDataManager::SaveName, Kind::Main},
                                                         {&TrellSaveDataManager::OptionName, Kind::Option},
                                                         {&TrellSaveDataManager::UserInfoName, Kind::UserInfo},
                                                         {&TrellSaveDataManager::PermissionName, Kind::Permission},
                                                         {&TrellSaveDataManager::KPIName, Kind::Kpi}};
    for (const auto& [base, kind] : bases) {
        // The base name, possibly followed by a server suffix.
        if (stem.rfind(*base, 0) == 0) {
            // What follows the base decides only `exact`, not the kind: "_TEST" is exact, "-old"
            // is a guess. Only the last extension is gone from the stem, so a copy ending in
            // ".dat.bak" leaves ".dat" here and is a guess too. `exact` is not written when no
            // base matches, so the caller has to start it at false.
            const std::string suffix = stem.substr(base->size());
            exact = suffix.empty() || suffix == "_TEST" || suffix == "_PLANNER" || suffix == "_";
            return kind;
        }
    }
    return Kind::None;
}

// Decodes the bytes as a T and returns the exit code, 0 or 1.
template <class T>
int Report(std::span<const uint8_t> bytes, bool dump)
{
    auto decoded = Trell::Formatters::Decode<T>(bytes);
    if (!decoded.ok) {
        std::printf("does not decode: %s\n", decoded.error.c_str());
        return 1;
    }
    // A check ends after decoding, so a record that decodes but does not convert to JSON is
    // reported by a dump alone.
    if (!dump) {
        std::printf("decodes%s\n", decoded.record ? "" : " (a null record)");
        return 0;
    }
    auto json = Trell::Formatters::ToJson<T>(decoded.record.get());
    if (!json.ok) {
        std::printf("does not convert to JSON: %s\n", json.error.c_str());
        return 1;
    }
    // Laid out like every other dump: one key a line, two-space indents.
    const nlohmann::json tree = nlohmann::json::parse(json.text, nullptr, false);
    // Empty text is tested first because it would also fail to parse. Text that does not parse
    // gives a discarded tree instead of an exception, and is then printed as it came.
    std::printf("%s\n", json.text.empty() ? "null" : tree.is_discarded() ? json.text.c_str() : tree.dump(2).c_str());
    return 0;
}

// The embedded cloud store, opened read-only (a running game may hold it):
// its player status documents by id.
int ReportCloud(const std::string& path, bool dump)
{
    sqlite3* db = nullptr;
    // Read-only without the create flag: a wrong path is an error and leaves no new empty database
    // behind.
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Closes the store as well, so every failure from here on must return through it. The message
    // is copied into `why` before the close, which matters because SQLite's error text belongs to
    // the connection.
    auto fail = [&](const std::string& why) {
        std::printf("cannot read %s: %s\n", os::QuotedExcerpt(path, 200).c_str(), why.c_str());
        sqlite3_close(db);
        return 1;
    };
    // SQLite usually hands out a connection even when opening fails; it holds the reason and still
    // has to be closed.
    if (opened != SQLITE_OK) {
        return fail(db != nullptr ? sqlite3_errmsg(db) : "no store there");
    }
    sqlite3_stmt* select = nullptr;
    // SQLite may open a file without reading it, so a file that is no database, or one without
    // this table, is often found out here.
    if (sqlite3_prepare_v2(db, "SELECT id, body FROM documents WHERE collection = 'user_statuses' ORDER BY id", -1,
                           &select, nullptr) != SQLITE_OK) {
        return fail(std::string("not a cloud store (") + sqlite3_errmsg(db) + ")");
    }
    nlohmann::json statuses = nlohmann::json::object();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        // Both pointers last only until the next step, so the loop copies them into the JSON tree
        // at once. An SQL NULL comes back as a null pointer, which must not reach the string or
        // the parser. A body that does not parse is kept as a discarded value, so it does not stop
        // the listing and still counts.
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        statuses[id != nullptr ? id : ""] = nlohmann::json::parse(body != nullptr ? body : "null", nullptr, false);
    }
    // Must come before the close: sqlite3_close refuses while a statement is open.
    sqlite3_finalize(select);
    // The loop also ends on an error, such as a store locked by its writer. Then nothing is
    // printed, rather than part of the documents.
    if (step != SQLITE_DONE) {
        return fail(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    if (!dump) {
        std::printf("reads (%zu player status documents)\n", statuses.size());
        return 0;
    }
    std::printf("%s\n", nlohmann::json{{"user_statuses", statuses}}.dump(2).c_str());
    return 0;
}

int RunOnce(const std::vector<std::string>& args);

} // namespace

int RunSaveTool(const std::vector<std::string>& args)
{
    // Clears an older stream error, so that the test below speaks of this run alone.
    std::clearerr(stdout);
    const int code = RunOnce(args);
    // A dump that did not reach its file is no dump.
    errno = 0;
    // Output is buffered, so a full disk may show only at this flush. ferror catches a write that
    // failed earlier, during RunOnce; errno is then 0 and EIO stands in for the lost reason. Code
    // 6 replaces whatever RunOnce returned.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vesk save: cannot write the output: %s\n", std::strerror(errno != 0 ? errno : EIO));
        return 6;
    }
    return code;
}

namespace {

int RunOnce(const std::vector<std::string>& args)
{
    if (args.size() < 2 || (args[0] != "dump" && args[0] != "check")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool dump = args[0] == "dump";
    const std::string& path = args[1];
    bool exact = false;
    Kind kind = KindOfFile(path, exact);
    bool named = false;
    for (size_t i = 2; i < args.size(); ++i) {
        // A final --as without a word after it falls to the "unexpected" branch. When --as is
        // repeated the last one counts.
        if (args[i] == "--as" && i + 1 < args.size()) {
            kind = KindOfName(args[++i]);
            named = true;
            if (kind == Kind::None) {
                std::fprintf(stderr, "vesk save: unknown record %s\n%s", os::QuotedExcerpt(args[i]).c_str(), kUsage);
                return 2;
            }
        } else {
            std::fprintf(stderr, "vesk save: unexpected %s\n%s", os::QuotedExcerpt(args[i]).c_str(), kUsage);
            return 2;
        }
    }
    // Tested after the options, so that --as can supply the kind for a file of any name.
    if (kind == Kind::None) {
        std::fprintf(stderr, "vesk save: cannot tell the record of %s from its name; use --as\n",
                     os::QuotedExcerpt(path, 200).c_str());
        return 2;
    }
    // A guess is announced but does not stop the run. The note goes to stderr, so a dump sent to a
    // file stays pure JSON.
    if (!named && !exact) {
        std::fprintf(stderr, "vesk save: read as the %s record, guessed from the name %s; use --as to name it\n",
                     KindText(kind), os::QuotedExcerpt(std::filesystem::path(path).filename().string(), 200).c_str());
    }
    // Leaves before the load below, because SQLite opens the store by its path.
    if (kind == Kind::Cloud) {
        return ReportCloud(path, dump);
    }
    // Reading takes no lock on the data folder: the tool may look at the
    // files of a game that is running.
    const QX::ZLSaveData::SaveDataUtility::LoadResult file = QX::ZLSaveData::SaveDataUtility::Load(path);
    if (file.result != QX::ZLSaveData::DataError::NoError) {
        std::printf("cannot read %s: %s\n", os::QuotedExcerpt(path, 200).c_str(),
                    file.result == QX::ZLSaveData::DataError::FileNotFound ? "no file there" : file.problem.c_str());
        return 1;
    }
    const std::vector<uint8_t>* bytes = &file.bytes;
    switch (kind) {
    case Kind::Main: return Report<Trell::TrellSaveData>(*bytes, dump);
    case Kind::Option: return Report<Trell::TrellOptionData>(*bytes, dump);
    case Kind::Permission: return Report<Trell::TrellPermissionData>(*bytes, dump);
    case Kind::Kpi: return Report<Trell::TrellKPIData>(*bytes, dump);
    case Kind::Cloud: break;
    case Kind::UserInfo: {
        using P = QX::ZLSaveData::UserInfoProtection;
        // The file may be in plain or protected form; either way the record is decoded from
        // `opened.bytes`, not from the bytes read from disk.
        const auto opened = P::Unprotect(*bytes);
        // A key that is missing or unreadable says nothing of the file, which
        // is kept; nothing here makes a key.
        switch (opened.result) {
        case P::Result::Broken:
            std::printf("does not decode: the protected user-info file is damaged (its tag does not check out)\n");
            return 1;
        case P::Result::NoKey:
            std::printf("cannot open: the key of the protected user-info file is missing (no \"%s\" key in %s); "
                        "the file is left as it is\n",
                        std::string(P::KEY_NAME).c_str(), os::KeyStore::Folder().c_str());
            return 1;
        case P::Result::KeyUnreadable:
            std::printf("cannot open: the key of the protected user-info file cannot be read (key store %s)\n",
                        os::KeyStore::Folder().c_str());
            return 1;
        case P::Result::Plain:
        case P::Result::Opened: break;
        }
        // The account name is a credential: a dump shows only whether it is set.
        auto decoded = Trell::Formatters::Decode<Trell::TrellUserInfoData>(opened.bytes);
        if (!decoded.ok) {
            std::printf("does not decode: %s\n", decoded.error.c_str());
            return 1;
        }
        if (!dump) {
            std::printf("decodes%s\n", opened.result == P::Result::Plain ? " (plain form)" : " (protected)");
            return 0;
        }
        // Written by hand instead of through Report, whose JSON would include the account name. A
        // null record prints a null guid and infoId 0.
        const auto* u = decoded.record.get();
        std::printf("{\n  \"guid\": %s,\n  \"infoId\": %d\n}\n", (u && u->guid) ? "\"(set, not shown)\"" : "null",
                    u ? u->infoId : 0);
        return 0;
    }
    case Kind::None: break;
    }
    // Not reached in practice: None and Cloud, the two cases that break out of the switch, have
    // returned above.
    return 2;
}

} // namespace
