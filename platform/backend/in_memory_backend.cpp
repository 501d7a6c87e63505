#include "platform/backend/in_memory_backend.h"

#include <algorithm>

namespace backend {

engine::Task<bool> InMemoryBackend::Pass(Kind kind, Outcome& failure)
{
    for (int i = 0; i < FaultsOf(kind).latencyFrames; ++i) {
        co_await engine::NextFrame();
    }
    Faults& faults = FaultsOf(kind);
    if (faults.failing > 0) {
        --faults.failing;
        failure = faults.outcome;
        co_return false;
    }
    co_return true;
}

void InMemoryBackend::SetLatencyFrames(Kind kind, int frames) { FaultsOf(kind).latencyFrames = std::max(frames, 0); }

void InMemoryBackend::FailNext(Kind kind, int count, Outcome outcome)
{
    FaultsOf(kind).failing = std::max(count, 0);
    FaultsOf(kind).outcome = outcome;
}

const Document* InMemoryBackend::Find(const DocumentPath& path) const
{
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
    if (!document.is_object()) {
        co_return Outcome::Refused;
    }
    m_Documents[std::move(path)] = std::move(document);
    co_return Outcome::Ok;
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
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        it->second[field.key()] = field.value();
    }
    co_return Outcome::Ok;
}

engine::Task<AddResult> InMemoryBackend::Add(std::string collection, Document document)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Write, failure);
    if (!co_await pass) {
        co_return AddResult{failure, {}};
    }
    if (!document.is_object()) {
        co_return AddResult{Outcome::Refused, {}};
    }
    std::string id;
    do {
        id = "doc" + std::to_string(m_NextId++);
    } while (m_Documents.contains({collection, id}));
    m_Documents[{std::move(collection), id}] = std::move(document);
    co_return AddResult{Outcome::Ok, id};
}

engine::Task<QueryResult> InMemoryBackend::Query(std::string collection, std::vector<EqualityFilter> filters)
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Read, failure);
    if (!co_await pass) {
        co_return QueryResult{failure, {}};
    }
    QueryResult result{Outcome::Ok, {}};
    for (const auto& [path, document] : m_Documents) {
        if (path.collection != collection) {
            continue;
        }
        const bool matches = std::all_of(filters.begin(), filters.end(), [&document](const EqualityFilter& f) {
            const auto field = document.find(f.field);
            // Numbers compare by value whatever their width; any other value
            // only with one of its own type (5 is not "5", true is not 1).
            if (field == document.end()) {
                return false;
            }
            const bool sameKind = field->is_number() ? f.value.is_number() : field->type() == f.value.type();
            return sameKind && *field == f.value;
        });
        if (matches) {
            result.documents.emplace_back(path.id, document);
        }
    }
    co_return result;
}

// ---------------------------------------------------------------- users, storage, analytics

engine::Task<UserResult> InMemoryBackend::SignInAnonymously()
{
    Outcome failure = Outcome::Ok;
    auto pass = Pass(Kind::Read, failure);
    if (!co_await pass) {
        co_return UserResult{failure, {}};
    }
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
    co_return it != m_Files.end() ? FileRead{Outcome::Ok, it->second} : FileRead{Outcome::NotFound, {}};
}

void InMemoryBackend::LogEvent(AnalyticsEvent event) { m_Events.push_back(std::move(event)); }

} // namespace backend
