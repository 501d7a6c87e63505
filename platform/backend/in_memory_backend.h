#pragma once
// The backend held in memory, for tests and the headless game: every
// operation answers after a chosen number of frames (0: within the call), and
// chosen operations can be made to fail. Tests also read and seed its
// contents directly.
#include <map>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

class InMemoryBackend : public Backend {
public:
    // What a fault or a latency applies to.
    enum class Kind { Read, Write, Storage };

    engine::Task<DocumentRead> Get(DocumentPath path) override;
    engine::Task<Outcome> Set(DocumentPath path, Document document) override;
    engine::Task<Outcome> Update(DocumentPath path, Document fields) override;
    engine::Task<AddResult> Add(std::string collection, Document document) override;
    engine::Task<QueryResult> Query(std::string collection, std::vector<EqualityFilter> filters) override;
    engine::Task<UserResult> SignInAnonymously() override;
    engine::Task<Outcome> PutFile(std::string name, Bytes bytes) override;
    engine::Task<FileRead> GetFile(std::string name) override;
    void LogEvent(AnalyticsEvent event) override;

    // ---- fault knobs -------------------------------------------------------------
    // Frames (at the Update point) before an operation of the kind answers.
    // Writes (Set, Update, Add) take one frame unless set; reads and storage none.
    void SetLatencyFrames(Kind kind, int frames);
    // The next `count` operations of the kind fail with `outcome`, changing nothing.
    void FailNext(Kind kind, int count, Outcome outcome = Outcome::Unavailable);

    // ---- direct access (tests, seeding) -------------------------------------------
    // The document at the path; null when there is none.
    const Document* Find(const DocumentPath& path) const;
    void Put(const DocumentPath& path, Document document) { m_Documents[path] = std::move(document); }
    const std::map<std::string, Bytes>& Files() const { return m_Files; }
    // File names in the order they were last written.
    const std::vector<std::string>& FileWriteOrder() const { return m_FileWriteOrder; }
    const std::vector<AnalyticsEvent>& Events() const { return m_Events; }

private:
    // Waits the kind's latency; false when a planned fault takes this call.
    engine::Task<bool> Pass(Kind kind, Outcome& failure);

    struct Faults {
        int latencyFrames = 0;
        int failing = 0;
        Outcome outcome = Outcome::Unavailable;
    };
    Faults& FaultsOf(Kind kind) { return m_Faults[static_cast<int>(kind)]; }

    Faults m_Faults[3] = {{0, 0, Outcome::Unavailable}, {1, 0, Outcome::Unavailable}, {0, 0, Outcome::Unavailable}};
    std::map<DocumentPath, Document> m_Documents;
    std::map<std::string, Bytes> m_Files;
    std::vector<std::string> m_FileWriteOrder;
    std::vector<AnalyticsEvent> m_Events;
    std::string m_AnonymousUser;
    int m_NextId = 1;
};

} // namespace backend
