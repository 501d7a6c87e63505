/*
 * Answers document, file, sign-in and time requests from maps held in memory, with planned delays
 * and faults. A task operation first awaits Pass, which spends the latency and any fault of its
 * kind; the checks and the change then run without another suspension, so iterators found after it
 * stay good until the answer. Documents and their versions live in two maps that must change
 * together, the versions drawn from one rising counter. Transactions read those maps directly,
 * stage their writes and compare versions before storing anything. Put and Find skip the latency
 * and the faults, and Put skips the uniqueness check too.
 */
#include "platform/backend/in_memory_backend.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace backend {

// `failure` is a reference into the calling coroutine's frame, which stays alive while it awaits
// this task. It is written only when the result is false.
engine::Task<bool> InMemoryBackend::Pass(Kind kind, Outcome& failure)
{
    // The count is read again on each round, so a latency changed during the wait also affects
    // calls already waiting.
    for (int i = 0; i < FaultsOf(kind).latencyFrames; ++i) {
        co_await engine::NextFrame();
    }
    Faults& faults = FaultsOf(kind);
    // Faults are spent after the wait, in the order calls reach this point. With skip 2 and
    // failing 1, the first two calls pass, the third fails and the fourth passes.
    if (faults.skip > 0) {
        --faults.skip;
        co_return true;
    }
    if (faults.failing > 0) {
        --faults.failing;
        failure = faults.outcome;
        co_return false;
    }
    co_return true;
}

void InMemoryBackend::SetLatencyFrames(Kind kind, int frames) { FaultsOf(kind).latencyFrames = std::max(frames, 0); }

void InMemoryBackend::FailNext(Kind kind, int count, Outcome outcome) { FailAfter(kind, 0, count, outcome); }

// Replaces the kind's earlier plan rather than adding to it; a count of 0 or less cancels it. The
// latency is kept.
void InMemoryBackend::FailAfter(Kind kind, int skip, int count, Outcome outcome)
{
    FaultsOf(kind).skip = std::max(skip, 0);
    FaultsOf(kind).failing = std::max(count, 0);
    FaultsOf(kind).outcome = outcome;
}

void InMemoryBackend::Put(const DocumentPath& path, Document document) { Write(path, std::move(document)); }

void InMemoryBackend::Write(const DocumentPath& path, Document document)
{
    // Both maps change here. A document stored without a new version would let a transaction
    // commit on a stale read.
    m_Documents[path] = std::move(document);
    m_Versions[path] = m_NextVersion++;
}

std::string InMemoryBackend::NewId(const std::string& collection)
{
    std::string id;
    do {
        // The counter is shared by all collections and moves on even when the id ends up unused,
        // so two ids drawn before either document is stored still differ. The loop passes over ids
        // that were seeded by hand, such as a "doc1" already put there.
        id = "doc" + std::to_string(m_NextId++);
    } while (m_Documents.contains({collection, id}));
    return id;
}

bool InMemoryBackend::KeepsUnique(const std::vector<std::pair<DocumentPath, Document>>& writes) const
{
    // Writes are grouped so that the check sees all new documents of one collection together,
    // including clashes between two staged writes. The pointers lead into `writes` and
    // m_Documents, neither of which changes during this call.
    std::map<std::string, std::vector<std::pair<std::string, const Document*>>> byCollection;
    for (const auto& [path, document] : writes) {
        byCollection[path.collection].emplace_back(path.id, &document);
    }
    for (const auto& [collection, written] : byCollection) {
        std::map<std::string, const Document*> existing;
        for (const auto& [path, document] : m_Documents) {
            if (path.collection == collection) {
                existing.emplace(path.id, &document);
            }
        }
        if (!backend::KeepsUnique(collection, existing, written)) {
            return false;
        }
    }
    return true;
}

const Document* InMemoryBackend::Find(const DocumentPath& path) const
{
    // The pointer leads into the store: a later write to the same path changes what it shows.
    const auto it = m_Documents.find(path);
    return it != m_Documents.end() ? &it->second : nullptr;
}

// ---------------------------------------------------------------- documents

engine::Task<DocumentRead> InMemoryBackend::Get(DocumentPath path)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Read, failure);
    if (!co_await pass) {
        co_return DocumentRead{failure, {}};
    }
    const Document* found = Find(path);
    co_return found ? DocumentRead{Outcome::Ok, *found} : DocumentRead{Outcome::NotFound, {}};
}

engine::Task<Outcome> InMemoryBackend::Set(DocumentPath path, Document document)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return failure;
    }
    // Checked before Write, so a refused document leaves the store and its version as they were.
    if (!document.is_object() || !KeepsUnique({{path, document}})) {
        co_return Outcome::Refused;
    }
    Write(path, std::move(document));
    co_return Outcome::Ok;
}

engine::Task<OnceOutcome> InMemoryBackend::UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                                      std::function<bool(const Document&)> allow)
{
    if (requestId.empty()) {
        // Without an id there is nothing to remember, so the base class does the work. This stands
        // ahead of Pass so that this function itself spends no latency or fault on the call.
        auto plain = Backend::UpdateOnce(std::move(path), std::move(fields), {}, std::move(allow));
        co_return co_await plain;
    }
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return OnceOutcome{failure, false};
    }
    if (!fields.is_object() || !RequestIdValid(requestId)) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    const auto it = m_Documents.find(path);
    if (it == m_Documents.end()) {
        co_return OnceOutcome{Outcome::NotFound, false};
    }
    // The rule is asked before the id is looked up: a repeated request that the document's present
    // state no longer allows is Refused, not reported as done.
    if (allow && !allow(it->second)) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    // An id counts per document; the same id on another path is a new request.
    const std::pair<DocumentPath, std::string> key{path, requestId};
    if (m_RequestIds.count(key) != 0) {
        co_return OnceOutcome{Outcome::Ok, true};
    }
    Document merged = it->second;
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        merged[field.key()] = field.value();
    }
    if (!KeepsUnique({{path, merged}})) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    it->second = std::move(merged);
    m_Versions[path] = m_NextVersion++;
    // The id is kept only once the fields have landed, so a refused request may be sent again
    // under the same id. If the answer is then lost, the caller sees Unavailable, and its repeat
    // finds the id above and gets Ok with true, without a second change.
    m_RequestIds.insert(key);
    co_return OnceOutcome{LosesAnswer() ? Outcome::Unavailable : Outcome::Ok, false};
}

engine::Task<Outcome> InMemoryBackend::Update(DocumentPath path, Document fields)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return failure;
    }
    if (!fields.is_object()) {
        co_return Outcome::Refused;
    }
    const auto it = m_Documents.find(path);
    if (it == m_Documents.end()) {
        co_return Outcome::NotFound;
    }
    // The merge works on a copy, so a uniqueness refusal leaves the stored document whole. It is
    // shallow: {"b": {"c": 2}} updated with {"b": {"d": 3}} becomes {"b": {"d": 3}}, and a null
    // value is stored as null.
    Document merged = it->second;
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        merged[field.key()] = field.value();
    }
    if (!KeepsUnique({{path, merged}})) {
        co_return Outcome::Refused;
    }
    it->second = std::move(merged);
    // The document was changed through the iterator and not through Write, so its version has to
    // be raised here.
    m_Versions[path] = m_NextVersion++;
    // Asked only after the change has landed: a lost answer reports Unavailable for an update that
    // is in the store.
    co_return LosesAnswer() ? Outcome::Unavailable : Outcome::Ok;
}

engine::Task<AddResult> InMemoryBackend::Add(std::string collection, Document document)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return AddResult{failure, {}};
    }
    // Drawn before the checks, so a refused document still uses up a number.
    const std::string id = NewId(collection);
    if (!document.is_object() || !KeepsUnique({{{collection, id}, document}})) {
        co_return AddResult{Outcome::Refused, {}};
    }
    Write({std::move(collection), id}, std::move(document));
    co_return AddResult{Outcome::Ok, id};
}

engine::Task<QueryResult> InMemoryBackend::Select(std::string collection, QuerySpec spec)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Read, failure);
    if (!co_await pass) {
        co_return QueryResult{failure, {}};
    }
    QueryResult result{Outcome::Ok, {}};
    for (const auto& [path, document] : m_Documents) {
        if (path.collection == collection && Matches(document, spec)) {
            result.documents.emplace_back(path.id, document);
        }
    }
    co_return result;
}

namespace {

// Reads through to the store, remembering the version of each read; writes
// are staged until the commit.
class MemoryTransaction final : public Transaction {
public:
    using IdSource = std::function<std::string(const std::string&)>;
    // Holds references to the live maps, not copies; that is how Unchanged sees writes made after
    // a read.
    MemoryTransaction(const std::map<DocumentPath, Document>& documents,
                      const std::map<DocumentPath, int64_t>& versions, IdSource newId)
        : m_Documents(documents)
        , m_Versions(versions)
        , m_NewId(std::move(newId))
    {
    }

    // Reads the store only: a body does not see its own staged writes. Version 0 stands for a path
    // never written, as real versions start at 1, so a document created after the read is noticed
    // too.
    DocumentRead Get(const DocumentPath& path) override
    {
        const auto version = m_Versions.find(path);
        m_Read[path] = version != m_Versions.end() ? version->second : 0;
        const auto it = m_Documents.find(path);
        return it != m_Documents.end() ? DocumentRead{Outcome::Ok, it->second} : DocumentRead{Outcome::NotFound, {}};
    }
    void Set(DocumentPath path, Document document) override
    {
        m_Writes.emplace_back(std::move(path), std::move(document));
    }
    std::string Add(std::string collection, Document document) override
    {
        // The id is final for this run although the document is not stored yet, so the body can
        // put it into other documents. A rerun draws a different one.
        std::string id = m_NewId(collection);
        m_Writes.emplace_back(DocumentPath{std::move(collection), id}, std::move(document));
        return id;
    }

    bool Unchanged() const
    {
        // Covers the paths that were read. A path the body only wrote is not compared, so such a
        // write replaces whatever is there.
        for (const auto& [path, version] : m_Read) {
            const auto now = m_Versions.find(path);
            if ((now != m_Versions.end() ? now->second : 0) != version) {
                return false;
            }
        }
        return true;
    }
    bool WellFormed() const
    {
        return std::all_of(m_Writes.begin(), m_Writes.end(), [](const auto& w) { return w.second.is_object(); });
    }
    std::vector<std::pair<DocumentPath, Document>>& Writes() { return m_Writes; }

private:
    const std::map<DocumentPath, Document>& m_Documents;
    const std::map<DocumentPath, int64_t>& m_Versions;
    IdSource m_NewId;
    std::map<DocumentPath, int64_t> m_Read;
    std::vector<std::pair<DocumentPath, Document>> m_Writes;
};

// Counts all runs of the body, the first included: a fifth run with stale reads ends in Conflict.
constexpr int kTransactionAttempts = 5;

} // namespace

engine::Task<Outcome> InMemoryBackend::RunTransaction(TransactionBody body)
{
    Outcome failure = Outcome::Ok;
    // Passed once for the whole transaction; reruns neither wait nor spend another fault.
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return failure;
    }
    for (int attempt = 0; attempt < kTransactionAttempts; ++attempt) {
        // A fresh object per attempt drops the reads and staged writes of the run before.
        MemoryTransaction tx(m_Documents, m_Versions, [this](const std::string& c) { return NewId(c); });
        bool go = false;
        try {
            // The body runs without suspension, so a read can only go stale here through a write
            // the body itself causes outside `tx`, such as a Put.
            go = body(tx);
        } catch (...) {
            go = false;
        }
        if (!go || !tx.WellFormed()) {
            co_return Outcome::Refused;
        }
        if (!tx.Unchanged()) {
            continue; // someone wrote what the body read: run it again
        }
        // All staged writes are checked before the first is stored, which keeps the commit all or
        // nothing.
        if (!KeepsUnique(tx.Writes())) {
            co_return Outcome::Conflict; // another writer holds a value this one took
        }
        // Stored in staging order, so of two writes to one path the later stays.
        for (auto& [path, document] : tx.Writes()) {
            Write(path, std::move(document));
        }
        co_return Outcome::Ok;
    }
    co_return Outcome::Conflict;
}

engine::Task<TimeReply> InMemoryBackend::GetServerTime()
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Time, failure);
    if (!co_await pass) {
        co_return TimeReply{}; // no answer reached the device
    }
    // Queued replies are used up one per request that passes; a planned failure above leaves the
    // queue untouched.
    if (!m_TimeReplies.empty()) {
        TimeReply reply = std::move(m_TimeReplies.front());
        m_TimeReplies.erase(m_TimeReplies.begin());
        co_return reply;
    }
    const int64_t now = m_Clock ? *m_Clock : static_cast<int64_t>(std::time(nullptr));
    co_return TimeReply{true, 200, FormatServerTime(now)};
}

// ---------------------------------------------------------------- users, storage, analytics

engine::Task<UserResult> InMemoryBackend::SignInAnonymously()
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Read, failure);
    if (!co_await pass) {
        co_return UserResult{failure, {}};
    }
    // Made at the first sign-in and kept, so later calls give the same user. Sign-ins spend the
    // latency and faults of Read.
    if (m_AnonymousUser.empty()) {
        m_AnonymousUser = "anonymous-user-1";
    }
    co_return UserResult{Outcome::Ok, m_AnonymousUser};
}

engine::Task<Outcome> InMemoryBackend::PutFile(std::string name, Bytes bytes)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Storage, failure);
    if (!co_await pass) {
        co_return failure;
    }
    m_Files[name] = std::move(bytes);
    // The old place is removed first, so each name is listed once: writing a, b, a leaves b, a.
    // `name` is moved from last because both lines above need it.
    std::erase(m_FileWriteOrder, name);
    m_FileWriteOrder.push_back(std::move(name));
    co_return Outcome::Ok;
}

engine::Task<FileRead> InMemoryBackend::GetFile(std::string name)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Storage, failure);
    if (!co_await pass) {
        co_return FileRead{failure, {}};
    }
    const auto it = m_Files.find(name);
    if (it == m_Files.end()) {
        co_return FileRead{Outcome::NotFound, {}};
    }
    // PutFile takes any size; the limit applies on reading, and a file of exactly kMaxFileRead
    // bytes is still served.
    if (it->second.size() > kMaxFileRead) {
        co_return FileRead{Outcome::Refused, {}};
    }
    co_return FileRead{Outcome::Ok, it->second};
}

void InMemoryBackend::LogEvent(AnalyticsEvent event) { m_Events.push_back(std::move(event)); }

} // namespace backend
