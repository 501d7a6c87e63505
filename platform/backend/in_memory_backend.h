#pragma once
// The backend held in memory, for tests and the headless game: every
// operation answers after a chosen number of frames (0: within the call), and
// chosen operations can be made to fail. Tests also read and seed its
// contents directly.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

class InMemoryBackend : public Backend {
public:
    // What a fault or a latency applies to.
    enum class Kind {
        Read,
        Write,
        Storage,
        Time
    };

    engine::Task<DocumentRead> Get(DocumentPath path) override;
    engine::Task<Outcome> Set(DocumentPath path, Document document) override;
    engine::Task<Outcome> Update(DocumentPath path, Document fields) override;
    engine::Task<OnceOutcome> UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                         std::function<bool(const Document&)> allow = nullptr) override;
    engine::Task<AddResult> Add(std::string collection, Document document) override;
    engine::Task<QueryResult> Select(std::string collection, QuerySpec spec) override;
    // A transaction counts as a write (its latency and faults).
    engine::Task<Outcome> RunTransaction(TransactionBody body) override;
    engine::Task<TimeReply> GetServerTime() override;
    engine::Task<UserResult> SignInAnonymously() override;
    engine::Task<Outcome> PutFile(std::string name, Bytes bytes) override;
    engine::Task<FileRead> GetFile(std::string name) override;
    void LogEvent(AnalyticsEvent event) override;

    std::string CheckDependencies() override { return m_Dependencies; }

    // ---- fault knobs -------------------------------------------------------------
    // What the dependency check reports (set before the check starts).
    void SetDependencyStatus(std::string status) { m_Dependencies = std::move(status); }
    // Frames (at the Update point) before an operation of the kind answers.
    // Writes (Set, Update, Add) take one frame unless set; reads and storage none.
    void SetLatencyFrames(Kind kind, int frames);
    // The next `count` operations of the kind fail with `outcome`, changing nothing.
    void FailNext(Kind kind, int count, Outcome outcome = Outcome::Unavailable);
    // The same after `skip` operations of the kind have passed.
    void FailAfter(Kind kind, int skip, int count, Outcome outcome = Outcome::Unavailable);
    // The next `count` document updates land and answer Unavailable, as a
    // store whose answer is lost on the way back.
    void LoseNextUpdateAnswers(int count) { m_LostAnswers = std::max(count, 0); }

    // The clock the server-time address reads (unix seconds); the system
    // clock until set.
    void SetClock(int64_t unixSeconds) { m_Clock = unixSeconds; }
    // The next time requests answer these replies, in order, before the clock.
    void QueueTimeReply(TimeReply reply) { m_TimeReplies.push_back(std::move(reply)); }

    // ---- direct access (tests, seeding) -------------------------------------------
    // The document at the path; null when there is none.
    const Document* Find(const DocumentPath& path) const;
    // Writes as another client would (a transaction that read it sees a change).
    void Put(const DocumentPath& path, Document document);
    const std::map<std::string, Bytes>& Files() const { return m_Files; }
    // File names in the order they were last written.
    const std::vector<std::string>& FileWriteOrder() const { return m_FileWriteOrder; }
    const std::vector<AnalyticsEvent>& Events() const { return m_Events; }
    // The request ids each document took (UpdateOnce), and a way to put one
    // down as a store that kept it would have.
    const std::set<std::pair<DocumentPath, std::string>>& RequestIds() const { return m_RequestIds; }
    void PutRequestId(const DocumentPath& path, std::string requestId)
    {
        m_RequestIds.emplace(path, std::move(requestId));
    }

private:
    // Waits the kind's latency; false when a planned fault takes this call.
    engine::Task<bool> Pass(Kind kind, Outcome& failure);

    struct Faults {
        int latencyFrames = 0;
        int skip = 0;
        int failing = 0;
        Outcome outcome = Outcome::Unavailable;
    };
    Faults& FaultsOf(Kind kind) { return m_Faults[static_cast<int>(kind)]; }

    std::string NewId(const std::string& collection);
    // Whether the writes keep every unique field unique (backend.h).
    bool KeepsUnique(const std::vector<std::pair<DocumentPath, Document>>& writes) const;
    void Write(const DocumentPath& path, Document document);

    Faults m_Faults[4] = {{0, 0, 0, Outcome::Unavailable},
                          {1, 0, 0, Outcome::Unavailable},
                          {0, 0, 0, Outcome::Unavailable},
                          {0, 0, 0, Outcome::Unavailable}};
    std::map<DocumentPath, Document> m_Documents;
    std::set<std::pair<DocumentPath, std::string>> m_RequestIds;
    // Bumped by every write of a document: what a transaction's commit checks.
    std::map<DocumentPath, int64_t> m_Versions;
    int64_t m_NextVersion = 1;
    std::optional<int64_t> m_Clock;
    std::string m_Dependencies = kDependenciesAvailable;
    std::vector<TimeReply> m_TimeReplies;
    std::map<std::string, Bytes> m_Files;
    std::vector<std::string> m_FileWriteOrder;
    std::vector<AnalyticsEvent> m_Events;
    std::string m_AnonymousUser;
    int m_NextId = 1;
    int m_LostAnswers = 0;
    // True (and one fewer to lose) when this answer is lost.
    bool LosesAnswer()
    {
        if (m_LostAnswers <= 0) {
            return false;
        }
        --m_LostAnswers;
        return true;
    }
};

} // namespace backend
