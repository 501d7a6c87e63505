// The embedded store over SQLite.
//
//   1. Statements and the schema
//   2. Documents (get, set, update, add, select)
//   3. Transactions; a store set up for accounts
//   4. Users, files, server time, analytics
#include "platform/backend/sqlite_backend.h"

#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <openssl/rand.h>
#include <sqlite3.h>

namespace backend {

// ================================================================ 1. Statements and the schema

// The prepared statements of one connection, by their SQL text: parsing a
// statement costs more than running most of them, and the store runs the
// same few texts over and over. A statement is taken for the length of one
// use and given back reset, with its bindings cleared, so an idle one holds
// no lock and no value of its last caller. A text in use twice at once gets
// a second statement, finalised after its use. The texts are the store's
// own literals, so the cache stays as small as their number.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db)
        : m_Db(db)
    {
    }
    ~StatementCache()
    {
        for (auto& [sql, stmt] : m_Idle) {
            sqlite3_finalize(stmt);
        }
    }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement ready to bind, or nullptr when the text does not prepare.
    sqlite3_stmt* Take(std::string_view sql)
    {
        if (const auto it = m_Idle.find(sql); it != m_Idle.end() && it->second != nullptr) {
            return std::exchange(it->second, nullptr);
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_Db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return stmt;
    }
    void Give(std::string_view sql, sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        auto it = m_Idle.find(sql);
        if (it == m_Idle.end() && m_Idle.size() >= kMaxTexts) {
            sqlite3_finalize(stmt); // a query's text beyond the shapes the store keeps
            return;
        }
        if (it == m_Idle.end()) {
            it = m_Idle.emplace(std::string(sql), nullptr).first;
        }
        if (it->second == nullptr) {
            it->second = stmt;
        } else {
            sqlite3_finalize(stmt);
        }
    }

private:
    // The store's own texts and the query shapes in use are far fewer.
    static constexpr size_t kMaxTexts = 256;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    sqlite3* m_Db;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_Idle;
};

namespace {

// One prepared statement from the store's cache, given back with its scope.
class Statement {
public:
    Statement(StatementCache& cache, const char* sql)
        : m_Cache(cache)
        , m_Sql(sql)
        , m_Stmt(cache.Take(m_Sql))
    {
    }
    ~Statement()
    {
        if (m_Stmt) {
            m_Cache.Give(m_Sql, m_Stmt);
        }
    }
    // A text built from the store's own literals; it outlives the statement.
    Statement(StatementCache& cache, const std::string& sql)
        : m_Cache(cache)
        , m_Sql(sql)
        , m_Stmt(cache.Take(m_Sql))
    {
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_Stmt != nullptr; }
    Statement& Bind(int index, const std::string& text)
    {
        if (m_Stmt) {
            sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& Bind(int index, int64_t value)
    {
        if (m_Stmt) {
            sqlite3_bind_int64(m_Stmt, index, value);
        }
        return *this;
    }
    Statement& Bind(int index, double value)
    {
        if (m_Stmt) {
            sqlite3_bind_double(m_Stmt, index, value);
        }
        return *this;
    }
    Statement& BindBlob(int index, const Bytes& bytes)
    {
        if (m_Stmt) {
            sqlite3_bind_blob64(m_Stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_Stmt ? sqlite3_step(m_Stmt) : SQLITE_ERROR; }
    bool Run() { return Step() == SQLITE_DONE; }
    std::string Text(int column) const
    {
        const auto* text = sqlite3_column_text(m_Stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(m_Stmt, column)))
                    : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(m_Stmt, column); }
    Bytes Blob(int column) const
    {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_Stmt, column));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(m_Stmt, column));
        return data ? Bytes(data, data + size) : Bytes();
    }

private:
    StatementCache& m_Cache;
    std::string_view m_Sql;
    sqlite3_stmt* m_Stmt = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS documents(collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL,"
    " version INTEGER NOT NULL, PRIMARY KEY(collection, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS files(name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " body TEXT NOT NULL);"
    // The request ids each document took (UpdateOnce), written with the update.
    "CREATE TABLE IF NOT EXISTS request_ids(collection TEXT NOT NULL, id TEXT NOT NULL, request_id TEXT NOT NULL,"
    " PRIMARY KEY(collection, id, request_id)) WITHOUT ROWID;"
    // The unique fields of backend.h (UniqueFields()), held by the database
    // itself so that no two writers, in this process or another, can commit
    // a duplicate. A document without the field is not indexed.
    "CREATE UNIQUE INDEX IF NOT EXISTS unique_user_info_user_name"
    " ON documents(json_extract(body, '$.user_name')) WHERE collection = 'user_info';"
    "CREATE UNIQUE INDEX IF NOT EXISTS unique_user_info_uuid"
    " ON documents(json_extract(body, '$.uuid')) WHERE collection = 'user_info';"
    "CREATE UNIQUE INDEX IF NOT EXISTS unique_user_info_info_id"
    " ON documents(json_extract(body, '$.infoId')) WHERE collection = 'user_info';"
    // The fields the allowed queries ask by (see QueryFields), so a query
    // finds its documents through an index instead of reading every body
    // of its collection. A store of earlier runs gains them on opening.
    "CREATE INDEX IF NOT EXISTS field_user_name ON documents(collection, json_extract(body, '$.user_name'));"
    "CREATE INDEX IF NOT EXISTS field_uuid ON documents(collection, json_extract(body, '$.uuid'));"
    "CREATE INDEX IF NOT EXISTS field_info_id ON documents(collection, json_extract(body, '$.infoId'));"
    "CREATE INDEX IF NOT EXISTS field_user_uuid ON documents(collection, json_extract(body, '$.user_uuid'));"
    "CREATE INDEX IF NOT EXISTS field_user_info_id ON documents(collection, json_extract(body, '$.user_info_id'));"
    "CREATE INDEX IF NOT EXISTS field_id ON documents(collection, json_extract(body, '$.id'));"
    "CREATE INDEX IF NOT EXISTS field_previous_info_id"
    " ON documents(collection, json_extract(body, '$.previous_infoId'));"
    "CREATE INDEX IF NOT EXISTS field_migration_code ON documents(collection, json_extract(body, '$.migration_code'));"
    "CREATE INDEX IF NOT EXISTS field_app_ver ON documents(collection, json_extract(body, '$.app_ver'));";

// The indexed fields and the SQL text of each one's value and type. Only
// these literals ever reach a statement's text: a condition on any other
// field is left to the matcher.
struct QueryField {
    const char* field;
    const char* index;
    const char* value;
    const char* type;
};
constexpr QueryField kQueryFields[] = {
    {"user_name", "field_user_name", "json_extract(body, '$.user_name')", "json_type(body, '$.user_name')"},
    {"uuid", "field_uuid", "json_extract(body, '$.uuid')", "json_type(body, '$.uuid')"},
    {"infoId", "field_info_id", "json_extract(body, '$.infoId')", "json_type(body, '$.infoId')"},
    {"user_uuid", "field_user_uuid", "json_extract(body, '$.user_uuid')", "json_type(body, '$.user_uuid')"},
    {"user_info_id", "field_user_info_id", "json_extract(body, '$.user_info_id')", "json_type(body, '$.user_info_id')"},
    {"id", "field_id", "json_extract(body, '$.id')", "json_type(body, '$.id')"},
    {"previous_infoId", "field_previous_info_id", "json_extract(body, '$.previous_infoId')",
     "json_type(body, '$.previous_infoId')"},
    {"migration_code", "field_migration_code", "json_extract(body, '$.migration_code')",
     "json_type(body, '$.migration_code')"},
    {"app_ver", "field_app_ver", "json_extract(body, '$.app_ver')", "json_type(body, '$.app_ver')"},
};

std::optional<Document> ParseBody(const std::string& text)
{
    Document parsed = Document::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

// A write section: BEGIN IMMEDIATE takes the write lock at once, so a
// read-modify-write inside it cannot interleave with another writer.
class WriteSection {
public:
    explicit WriteSection(StatementCache& statements)
        : m_Statements(statements)
    {
        m_Open = Statement(m_Statements, "BEGIN IMMEDIATE").Run();
    }
    ~WriteSection()
    {
        if (m_Open) {
            Statement(m_Statements, "ROLLBACK").Run();
        }
    }
    WriteSection(const WriteSection&) = delete;
    WriteSection& operator=(const WriteSection&) = delete;
    bool Open() const { return m_Open; }
    bool Commit()
    {
        if (!m_Open) {
            return false;
        }
        const bool committed = Statement(m_Statements, "COMMIT").Run();
        m_Open = !committed;
        return committed;
    }

private:
    StatementCache& m_Statements;
    bool m_Open = false;
};

namespace {

using Written = SqliteBackend::Written;

Written WriteDocument(StatementCache& statements, const DocumentPath& path, const Document& document)
{
    Statement put(statements,
                  "INSERT INTO documents(collection, id, body, version) VALUES(?1, ?2, ?3, 1)"
                  " ON CONFLICT(collection, id) DO UPDATE SET body = excluded.body, version = version + 1");
    const int step = put.Bind(1, path.collection).Bind(2, path.id).Bind(3, document.dump()).Step();
    if (step == SQLITE_DONE) {
        return Written::Ok;
    }
    return (step & 0xff) == SQLITE_CONSTRAINT ? Written::Duplicate : Written::Failed;
}

// A single write's outcome: a duplicate is refused.
Outcome OutcomeOf(Written written) { return written == Written::Duplicate ? Outcome::Refused : Outcome::Unavailable; }

} // namespace

std::unique_ptr<SqliteBackend> SqliteBackend::Open(const std::string& path, std::string* error)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) {
            *error = db ? sqlite3_errmsg(db) : "cannot open the database";
        }
        sqlite3_close(db);
        return nullptr;
    }
    // Another process (the loopback server and a tool) may hold the file for a moment.
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqliteBackend> store(new SqliteBackend(db));
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=NORMAL") || !store->Exec(kSchema)) {
        if (error) {
            *error = sqlite3_errmsg(db);
        }
        return nullptr;
    }
    return store;
}

SqliteBackend::SqliteBackend(sqlite3* db)
    : m_Db(db)
    , m_Statements(std::make_unique<StatementCache>(db))
{
}

SqliteBackend::~SqliteBackend()
{
    // A connection closes only once its statements are finalised.
    m_Statements.reset();
    sqlite3_close(m_Db);
}

bool SqliteBackend::Exec(const char* sql)
{
    // journal_mode answers a row; anything else must simply succeed.
    return sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// ---- planned failures ---------------------------------------------------------------

void SqliteBackend::FailNext(Fault fault, int count) { FailAfter(fault, 0, count); }

void SqliteBackend::FailAfter(Fault fault, int skip, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[static_cast<int>(fault)] = {skip, count};
}

bool SqliteBackend::Injected(Fault fault)
{
    auto& planned = m_Faults[static_cast<int>(fault)];
    if (planned.skip > 0) {
        --planned.skip;
        return false;
    }
    if (planned.failing > 0) {
        --planned.failing;
        return true;
    }
    return false;
}

SqliteBackend::Written SqliteBackend::WriteChecked(const DocumentPath& path, const Document& document)
{
    return Injected(Fault::Write) ? Written::Failed : WriteDocument(*m_Statements, path, document);
}

// A planned commit failure happens where a real one would: with the rows
// written inside the open section, which then rolls back.
bool SqliteBackend::CommitChecked(WriteSection& section) { return !Injected(Fault::Commit) && section.Commit(); }

// ================================================================ 2. Documents

std::optional<std::pair<std::optional<Document>, int64_t>> SqliteBackend::ReadVersioned(const DocumentPath& path)
{
    Statement get(*m_Statements, "SELECT body, version FROM documents WHERE collection = ?1 AND id = ?2");
    get.Bind(1, path.collection).Bind(2, path.id);
    const int step = get.Step();
    if (step == SQLITE_DONE) {
        return std::pair<std::optional<Document>, int64_t>{std::nullopt, 0};
    }
    if (step != SQLITE_ROW) {
        return std::nullopt;
    }
    auto body = ParseBody(get.Text(0));
    if (!body) {
        return std::nullopt;
    }
    return std::pair<std::optional<Document>, int64_t>{std::move(body), get.Int(1)};
}

DocumentRead SqliteBackend::GetNow(const DocumentPath& path)
{
    std::lock_guard lock(m_Lock);
    auto read = ReadVersioned(path);
    if (!read) {
        return {Outcome::Unavailable, {}};
    }
    if (!read->first) {
        return {Outcome::NotFound, {}};
    }
    return {Outcome::Ok, std::move(*read->first)};
}

Outcome SqliteBackend::SetNow(const DocumentPath& path, const Document& document)
{
    if (!document.is_object()) {
        return Outcome::Refused;
    }
    std::lock_guard lock(m_Lock);
    WriteSection section(*m_Statements);
    if (!section.Open()) {
        return Outcome::Unavailable;
    }
    const Written written = WriteChecked(path, document);
    if (written != Written::Ok) {
        return OutcomeOf(written);
    }
    return CommitChecked(section) ? Outcome::Ok : Outcome::Unavailable;
}

Outcome SqliteBackend::UpdateNow(const DocumentPath& path, const Document& fields,
                                 const std::function<bool(const Document&)>& allow)
{
    return UpdateOnceNow(path, fields, {}, allow).outcome;
}

OnceOutcome SqliteBackend::UpdateOnceNow(const DocumentPath& path, const Document& fields, const std::string& requestId,
                                         const std::function<bool(const Document&)>& allow)
{
    if (!fields.is_object() || (!requestId.empty() && !RequestIdValid(requestId))) {
        return {Outcome::Refused, false};
    }
    std::lock_guard lock(m_Lock);
    WriteSection section(*m_Statements);
    if (!section.Open()) {
        return {Outcome::Unavailable, false};
    }
    auto read = ReadVersioned(path);
    if (!read) {
        return {Outcome::Unavailable, false};
    }
    if (!read->first) {
        return {Outcome::NotFound, false};
    }
    if (allow && !allow(*read->first)) {
        return {Outcome::Refused, false};
    }
    if (!requestId.empty()) {
        Statement taken(*m_Statements,
                        "SELECT 1 FROM request_ids WHERE collection = ?1 AND id = ?2 AND request_id = ?3");
        taken.Bind(1, path.collection).Bind(2, path.id).Bind(3, requestId);
        const int step = taken.Step();
        if (step == SQLITE_ROW) {
            return {Outcome::Ok, true};
        }
        if (step != SQLITE_DONE) {
            return {Outcome::Unavailable, false};
        }
    }
    Document merged = std::move(*read->first);
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        merged[field.key()] = field.value();
    }
    const Written written = WriteChecked(path, merged);
    if (written != Written::Ok) {
        return {OutcomeOf(written), false};
    }
    if (!requestId.empty()) {
        Statement keep(*m_Statements, "INSERT INTO request_ids(collection, id, request_id) VALUES(?1, ?2, ?3)");
        keep.Bind(1, path.collection).Bind(2, path.id).Bind(3, requestId);
        if (!keep.Run()) {
            return {Outcome::Unavailable, false};
        }
    }
    return {CommitChecked(section) ? Outcome::Ok : Outcome::Unavailable, false};
}

std::optional<std::string> SqliteBackend::NewId(const std::string& collection)
{
    // A counter in the store, so ids stay unique across runs and processes.
    for (int attempt = 0; attempt < 16; ++attempt) {
        Statement next(*m_Statements,
                       "INSERT INTO meta(key, value) VALUES('next_id', '2') ON CONFLICT(key)"
                       " DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT) RETURNING value");
        if (next.Step() != SQLITE_ROW) {
            return std::nullopt;
        }
        const int64_t number = std::stoll(next.Text(0)) - 1;
        std::string id = "doc" + std::to_string(number);
        Statement exists(*m_Statements, "SELECT 1 FROM documents WHERE collection = ?1 AND id = ?2");
        exists.Bind(1, collection).Bind(2, id);
        const int step = exists.Step();
        if (step == SQLITE_DONE) {
            return id;
        }
        if (step != SQLITE_ROW) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

AddResult SqliteBackend::AddNow(const std::string& collection, const Document& document)
{
    if (!document.is_object()) {
        return {Outcome::Refused, {}};
    }
    std::lock_guard lock(m_Lock);
    WriteSection section(*m_Statements);
    if (!section.Open()) {
        return {Outcome::Unavailable, {}};
    }
    auto id = NewId(collection);
    if (!id) {
        return {Outcome::Unavailable, {}};
    }
    const Written written = WriteChecked({collection, *id}, document);
    if (written != Written::Ok) {
        return {OutcomeOf(written), {}};
    }
    if (!CommitChecked(section)) {
        return {Outcome::Unavailable, {}};
    }
    return {Outcome::Ok, *id};
}

namespace {

// One condition as SQL over an indexed field, with the value it binds; none
// when the field has no index or the value is of a kind SQL would compare
// otherwise than the matcher (the matcher alone then judges it).
struct SqlCondition {
    const QueryField* field = nullptr;
    Compare op = Compare::Equal;
    std::string text; // with "?" for the value's place
    const nlohmann::json* value = nullptr;
};

std::optional<SqlCondition> ToSql(const Condition& condition)
{
    const QueryField* field = nullptr;
    for (const QueryField& known : kQueryFields) {
        if (condition.field == known.field) {
            field = &known;
        }
    }
    const nlohmann::json& value = condition.value;
    const bool number = value.is_number_float() || value.is_number_integer();
    // Integers beyond 64 signed bits would meet SQL as inexact reals.
    if (!field || (!number && !value.is_string()) ||
        (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))) {
        return std::nullopt;
    }
    static constexpr const char* kOps[] = {" = ", " < ", " <= ", " > ", " >= "};
    // The type test keeps a number meeting numbers only and a text texts
    // only, as the matcher does (SQL reads a JSON true as 1).
    std::string text = std::string("(") + field->value + kOps[static_cast<int>(condition.op)] + "?" + " AND " +
        field->type + (number ? " IN ('integer', 'real'))" : " = 'text')");
    return SqlCondition{field, condition.op, std::move(text), &value};
}

// One SELECT of a query: its text (the store's literals only) and the
// values it binds after the collection.
struct SqlSelect {
    std::string text;
    std::vector<const nlohmann::json*> values;
};

// The statements that find a query's candidates: one, or one per branch of
// an OR whose branches each have an indexed field. Each names its index:
// without stats SQLite prefers the primary key's collection prefix to an
// expression index and would read every body of the collection.
std::vector<SqlSelect> SqlSelects(const QuerySpec& spec)
{
    std::vector<SqlCondition> all;
    for (const Condition& c : spec.all) {
        if (auto condition = ToSql(c)) {
            all.push_back(std::move(*condition));
        }
    }
    std::vector<SqlCondition> any;
    for (const Condition& c : spec.any) {
        auto condition = ToSql(c);
        if (!condition) {
            any.clear();
            break;
        }
        any.push_back(std::move(*condition));
    }
    // The index of an equality first, else of a range.
    const QueryField* index = all.empty() ? nullptr : all.front().field;
    for (const auto& c : all) {
        if (c.op == Compare::Equal) {
            index = c.field;
            break;
        }
    }
    const auto build = [&](const QueryField* use, const std::vector<const SqlCondition*>& conditions,
                           const std::vector<const SqlCondition*>& either) {
        SqlSelect select;
        select.text = "SELECT id, body FROM documents";
        if (use) {
            select.text += std::string(" INDEXED BY ") + use->index;
        }
        select.text += " WHERE collection = CAST(?1 AS TEXT)";
        const auto place = [&](const SqlCondition& c) {
            select.values.push_back(c.value);
            const auto at = c.text.find('?');
            return c.text.substr(0, at + 1) + std::to_string(select.values.size() + 1) + c.text.substr(at + 1);
        };
        for (const auto* c : conditions) {
            select.text += " AND " + place(*c);
        }
        if (!either.empty()) {
            std::string text;
            for (const auto* c : either) {
                text += (text.empty() ? "" : " OR ") + place(*c);
            }
            select.text += " AND (" + text + ")";
        }
        return select;
    };
    std::vector<const SqlCondition*> allOf;
    for (const auto& c : all) {
        allOf.push_back(&c);
    }
    std::vector<SqlSelect> selects;
    if (!index && !any.empty()) {
        // An OR of indexed fields: one statement a branch, each on its index.
        for (const auto& branch : any) {
            std::vector<const SqlCondition*> conditions = allOf;
            conditions.push_back(&branch);
            selects.push_back(build(branch.field, conditions, {}));
        }
        return selects;
    }
    std::vector<const SqlCondition*> either;
    for (const auto& c : any) {
        either.push_back(&c);
    }
    selects.push_back(build(index, allOf, either));
    return selects;
}

} // namespace

QueryResult SqliteBackend::SelectNow(const std::string& collection, const QuerySpec& spec)
{
    // SQL finds the candidates through the indexed fields (see SqlSelects),
    // so a query parses only the bodies it may answer; every body found
    // still goes through the one shared matcher, so every store answers
    // alike and a condition SQL cannot judge narrows nothing. The
    // collection goes through CAST (it is bound as text, so it reads the
    // same): compared bare, the planner weighs each bound collection against
    // the partial indexes' "collection = 'user_info'", and SQLite then parses
    // the kept statement again on every new binding.
    const std::vector<SqlSelect> selects = SqlSelects(spec);
    std::lock_guard lock(m_Lock);
    // By id: the answer's order, and one body for a document that several
    // branches of an OR found.
    std::map<std::string, std::string> found;
    for (const SqlSelect& sql : selects) {
        Statement select(*m_Statements, sql.text);
        select.Bind(1, collection);
        for (size_t i = 0; i < sql.values.size(); ++i) {
            const nlohmann::json& value = *sql.values[i];
            const int index = static_cast<int>(i) + 2;
            if (value.is_string()) {
                select.Bind(index, value.get<std::string>());
            } else if (value.is_number_float()) {
                select.Bind(index, value.get<double>());
            } else {
                select.Bind(index, value.get<int64_t>());
            }
        }
        for (int step = select.Step(); step != SQLITE_DONE; step = select.Step()) {
            if (step != SQLITE_ROW) {
                return {Outcome::Unavailable, {}};
            }
            found.try_emplace(select.Text(0), select.Text(1));
        }
    }
    QueryResult result{Outcome::Ok, {}};
    for (auto& [id, text] : found) {
        ++m_Parsed;
        auto body = ParseBody(text);
        if (!body) {
            return {Outcome::Unavailable, {}};
        }
        if (Matches(*body, spec)) {
            result.documents.emplace_back(id, std::move(*body));
        }
    }
    return result;
}

std::vector<std::string> SqliteBackend::QueryPlan(const QuerySpec& spec)
{
    std::vector<std::string> plans;
    std::lock_guard lock(m_Lock);
    for (const SqlSelect& sql : SqlSelects(spec)) {
        const std::string explain = "EXPLAIN QUERY PLAN " + sql.text;
        Statement plan(*m_Statements, explain);
        std::string text;
        for (int step = plan.Step(); step == SQLITE_ROW; step = plan.Step()) {
            text += (text.empty() ? "" : "; ") + plan.Text(3);
        }
        plans.push_back(text);
    }
    return plans;
}

engine::Task<DocumentRead> SqliteBackend::Get(DocumentPath path) { co_return GetNow(path); }
engine::Task<Outcome> SqliteBackend::Set(DocumentPath path, Document document) { co_return SetNow(path, document); }
engine::Task<Outcome> SqliteBackend::Update(DocumentPath path, Document fields) { co_return UpdateNow(path, fields); }
engine::Task<Outcome> SqliteBackend::UpdateIf(DocumentPath path, Document fields,
                                              std::function<bool(const Document&)> allow)
{
    co_return UpdateNow(path, fields, allow);
}
engine::Task<OnceOutcome> SqliteBackend::UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                                    std::function<bool(const Document&)> allow)
{
    co_return UpdateOnceNow(path, fields, requestId, allow);
}
engine::Task<AddResult> SqliteBackend::Add(std::string collection, Document document)
{
    co_return AddNow(collection, document);
}
engine::Task<QueryResult> SqliteBackend::Select(std::string collection, QuerySpec spec)
{
    co_return SelectNow(collection, spec);
}

// ================================================================ 3. Transactions; a store set up for accounts

class SqliteTransaction final : public Transaction {
public:
    explicit SqliteTransaction(SqliteBackend& store)
        : m_Store(store)
    {
    }

    DocumentRead Get(const DocumentPath& path) override
    {
        auto read = m_Store.ReadVersioned(path);
        if (!read) {
            m_Failed = true;
            return {Outcome::Unavailable, {}};
        }
        m_Read.emplace_back(path, read->second);
        if (!read->first) {
            return {Outcome::NotFound, {}};
        }
        return {Outcome::Ok, std::move(*read->first)};
    }
    void Set(DocumentPath path, Document document) override
    {
        m_Writes.emplace_back(std::move(path), std::move(document));
    }
    std::string Add(std::string collection, Document document) override
    {
        auto id = m_Store.NewId(collection);
        if (!id) {
            m_Failed = true;
            return {};
        }
        m_Writes.emplace_back(DocumentPath{std::move(collection), *id}, std::move(document));
        return *id;
    }

    bool m_Failed = false;
    std::vector<std::pair<DocumentPath, int64_t>> m_Read;
    std::vector<std::pair<DocumentPath, Document>> m_Writes;

private:
    SqliteBackend& m_Store;
};

Outcome SqliteBackend::RunTransactionNow(const TransactionBody& body)
{
    constexpr int kAttempts = 5;
    std::lock_guard lock(m_Lock);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The body reads outside any SQL transaction (another process may
        // write meanwhile); the commit checks the versions it saw.
        SqliteTransaction tx(*this);
        bool go = false;
        try {
            go = body(tx);
        } catch (...) {
            go = false;
        }
        if (tx.m_Failed) {
            return Outcome::Unavailable;
        }
        if (!go) {
            return Outcome::Refused;
        }
        for (const auto& write : tx.m_Writes) {
            if (!write.second.is_object()) {
                return Outcome::Refused;
            }
        }
        WriteSection section(*m_Statements);
        if (!section.Open()) {
            return Outcome::Unavailable;
        }
        bool unchanged = true;
        for (const auto& [path, version] : tx.m_Read) {
            auto now = ReadVersioned(path);
            if (!now) {
                return Outcome::Unavailable;
            }
            unchanged = unchanged && now->second == version;
        }
        if (!unchanged) {
            continue; // the section rolls back; run the body again
        }
        for (const auto& [path, document] : tx.m_Writes) {
            const Written written = WriteChecked(path, document);
            if (written == Written::Duplicate) {
                return Outcome::Conflict; // another writer holds a value this one took
            }
            if (written != Written::Ok) {
                return Outcome::Unavailable;
            }
        }
        return CommitChecked(section) ? Outcome::Ok : Outcome::Unavailable;
    }
    return Outcome::Conflict;
}

engine::Task<Outcome> SqliteBackend::RunTransaction(TransactionBody body) { co_return RunTransactionNow(body); }

StoreSetup PrepareForAccounts(SqliteBackend& store)
{
    const DocumentPath counter{"transaction", "counter"};
    bool created = false;
    bool unreadable = false;
    const Outcome outcome = store.RunTransactionNow([&](Transaction& tx) {
        created = false;
        const DocumentRead read = tx.Get(counter);
        unreadable = read.outcome != Outcome::Ok && read.outcome != Outcome::NotFound;
        if (read.outcome == Outcome::NotFound) {
            tx.Set(counter, {{"value", 0}});
            created = true;
        }
        return !unreadable;
    });
    if (unreadable) {
        return StoreSetup::Unreadable;
    }
    if (outcome != Outcome::Ok) {
        return created ? StoreSetup::Unwritable : StoreSetup::Unreadable;
    }
    return created ? StoreSetup::New : StoreSetup::Kept;
}

// ================================================================ 4. Users, files, server time, analytics

engine::Task<UserResult> SqliteBackend::SignInAnonymously()
{
    std::lock_guard lock(m_Lock);
    {
        Statement get(*m_Statements, "SELECT value FROM meta WHERE key = 'anonymous_user'");
        const int step = get.Step();
        if (step == SQLITE_ROW) {
            co_return UserResult{Outcome::Ok, get.Text(0)};
        }
        if (step != SQLITE_DONE) {
            co_return UserResult{Outcome::Unavailable, {}};
        }
    }
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) {
        co_return UserResult{Outcome::Unavailable, {}};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "anon-";
    for (unsigned char b : raw) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    WriteSection section(*m_Statements);
    Statement put(*m_Statements, "INSERT OR IGNORE INTO meta(key, value) VALUES('anonymous_user', ?1)");
    if (!section.Open() || !put.Bind(1, id).Run()) {
        co_return UserResult{Outcome::Unavailable, {}};
    }
    Statement get(*m_Statements, "SELECT value FROM meta WHERE key = 'anonymous_user'");
    if (get.Step() != SQLITE_ROW) {
        co_return UserResult{Outcome::Unavailable, {}};
    }
    std::string stored = get.Text(0);
    if (!section.Commit()) {
        co_return UserResult{Outcome::Unavailable, {}};
    }
    co_return UserResult{Outcome::Ok, stored};
}

engine::Task<Outcome> SqliteBackend::PutFile(std::string name, Bytes bytes)
{
    std::lock_guard lock(m_Lock);
    WriteSection section(*m_Statements);
    Statement put(*m_Statements,
                  "INSERT INTO files(name, bytes) VALUES(?1, ?2)"
                  " ON CONFLICT(name) DO UPDATE SET bytes = excluded.bytes");
    if (!section.Open() || Injected(Fault::Write) || !put.Bind(1, name).BindBlob(2, bytes).Run() ||
        !CommitChecked(section)) {
        co_return Outcome::Unavailable;
    }
    co_return Outcome::Ok;
}

engine::Task<FileRead> SqliteBackend::GetFile(std::string name)
{
    std::lock_guard lock(m_Lock);
    Statement size(*m_Statements, "SELECT length(bytes) FROM files WHERE name = ?1");
    size.Bind(1, name);
    const int step = size.Step();
    if (step == SQLITE_DONE) {
        co_return FileRead{Outcome::NotFound, {}};
    }
    if (step != SQLITE_ROW) {
        co_return FileRead{Outcome::Unavailable, {}};
    }
    if (size.Int(0) > static_cast<int64_t>(kMaxFileRead)) {
        co_return FileRead{Outcome::Refused, {}}; // never loaded, only measured
    }
    Statement get(*m_Statements, "SELECT bytes FROM files WHERE name = ?1");
    get.Bind(1, name);
    if (get.Step() != SQLITE_ROW) {
        co_return FileRead{Outcome::Unavailable, {}};
    }
    co_return FileRead{Outcome::Ok, get.Blob(0)};
}

engine::Task<TimeReply> SqliteBackend::GetServerTime()
{
    const int64_t now = m_Clock ? *m_Clock : static_cast<int64_t>(std::time(nullptr));
    co_return TimeReply{true, 200, FormatServerTime(now)};
}

void SqliteBackend::LogEvent(AnalyticsEvent event)
{
    nlohmann::json body = {{"text", event.text}, {"numbers", event.numbers}};
    std::lock_guard lock(m_Lock);
    WriteSection section(*m_Statements);
    Statement put(*m_Statements, "INSERT INTO events(name, body) VALUES(?1, ?2)");
    if (section.Open() && put.Bind(1, event.name).Bind(2, body.dump()).Run()) {
        section.Commit(); // append-only; a lost event is not reported to the game
    }
}

std::vector<AnalyticsEvent> SqliteBackend::ReadEvents()
{
    std::lock_guard lock(m_Lock);
    std::vector<AnalyticsEvent> events;
    Statement get(*m_Statements, "SELECT name, body FROM events ORDER BY seq");
    while (get.Step() == SQLITE_ROW) {
        AnalyticsEvent event;
        event.name = get.Text(0);
        const auto body = ParseBody(get.Text(1));
        if (body) {
            event.text = body->value("text", std::map<std::string, std::string>{});
            event.numbers = body->value("numbers", std::map<std::string, int64_t>{});
        }
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace backend
