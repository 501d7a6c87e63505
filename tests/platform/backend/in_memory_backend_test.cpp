// The in-memory store: the document semantics every backend keeps, storage,
// the anonymous user, and its fault knobs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/backend/in_memory_backend.h"
#include "platform/engine/engine.h"

using backend::DocumentPath;
using backend::InMemoryBackend;
using backend::Outcome;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// The engine is declared before the store, so it is built first and destroyed last. One test steps
// it to let the store's latency pass.
class InMemoryBackendTest : public ::testing::Test {
protected:
    engine::Engine eng;
    InMemoryBackend store;
    const DocumentPath player{"user_statuses", "p1"};

    // With no write latency a write is complete when its call returns, which Now() relies on.
    void SetUp() override { store.SetLatencyFrames(InMemoryBackend::Kind::Write, 0); }

    // Runs a task that answers within the call (latency 0) and gives its answer.
    template <class T>
    static T Now(engine::Task<T> task)
    {
        // A task that is still waiting is reported here. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
};

TEST_F(InMemoryBackendTest, UpdateChangesNamedFieldsOfAnExistingDocumentOnly)
{
    EXPECT_EQ(Now(store.Update(player, {{"power", 3}})), Outcome::NotFound);
    // The refused update must not have created the document on the way.
    EXPECT_EQ(store.Find(player), nullptr);
    // The list holds 1 twice on purpose: an update of another field must bring it back with its
    // duplicate and its order.
    store.Put(player, {{"power", 1}, {"list", {1, 1, 2}}});
    EXPECT_EQ(Now(store.Update(player, {{"power", 3}})), Outcome::Ok);
    EXPECT_EQ(*store.Find(player), json({{"power", 3}, {"list", {1, 1, 2}}}));
    // An array has no named fields to change, so it is refused even though the document exists.
    EXPECT_EQ(Now(store.Update(player, json::array({1}))), Outcome::Refused);
}

TEST_F(InMemoryBackendTest, SetReplacesTheWholeDocumentAndGetReadsIt)
{
    store.Put(player, {{"power", 1}, {"birthday", 2}});
    EXPECT_EQ(Now(store.Set(player, {{"power", 9}})), Outcome::Ok);
    const auto read = Now(store.Get(player));
    EXPECT_EQ(read.outcome, Outcome::Ok);
    // The birthday from the earlier document is gone, which is what sets Set apart from Update.
    EXPECT_EQ(read.document, json({{"power", 9}}));
    EXPECT_EQ(Now(store.Get({"user_statuses", "nobody"})).outcome, Outcome::NotFound);
}

TEST_F(InMemoryBackendTest, AddGeneratesDistinctIdsAndQueriesMatchByTypeAndValue)
{
    const auto first = Now(store.Add("mail", {{"to", 5}, {"kind", "gift"}}));
    // The same digit as text. It must not match a filter for the number 5, nor the other way
    // round.
    const auto second = Now(store.Add("mail", {{"to", "5"}, {"kind", "gift"}}));
    const auto third = Now(store.Add("mail", {{"to", 5}, {"kind", "notice"}}));
    ASSERT_EQ(first.outcome, Outcome::Ok);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(second.id, third.id);

    struct Case {
        std::vector<backend::EqualityFilter> filters;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {{{"to", 5}}, {first.id, third.id}}, // the number, not the text
        {{{"to", "5"}}, {second.id}},
        {{{"to", 5}, {"kind", "notice"}}, {third.id}}, // every filter must hold
        {{{"to", 7}}, {}},                             // zero documents is an answer
        {{{"missing", true}}, {}},
    };
    for (const auto& c : cases) {
        const auto result = Now(store.Query("mail", c.filters));
        EXPECT_EQ(result.outcome, Outcome::Ok);
        std::vector<std::string> ids;
        for (const auto& [id, doc] : result.documents) {
            ids.push_back(id);
        }
        // Comparing the lists also checks the order: for the number 5 the first id must come
        // before the third.
        EXPECT_EQ(ids, c.ids) << c.filters.front().field << " " << c.filters.front().value.dump();
    }
}

TEST_F(InMemoryBackendTest, FilesOverwriteByNameAndTheAnonymousUserStays)
{
    EXPECT_EQ(Now(store.PutFile("a", {1})), Outcome::Ok);
    EXPECT_EQ(Now(store.PutFile("b", {2})), Outcome::Ok);
    EXPECT_EQ(Now(store.PutFile("a", {3})), Outcome::Ok);
    EXPECT_THAT(store.Files(), ElementsAre(Pair("a", backend::Bytes{3}), Pair("b", backend::Bytes{2})));
    // Writes of a, b, a leave b, a: writing a name again moves it to the end instead of listing it
    // twice.
    EXPECT_THAT(store.FileWriteOrder(), ElementsAre("b", "a"));
    EXPECT_EQ(Now(store.GetFile("b")).bytes, backend::Bytes{2});
    EXPECT_EQ(Now(store.GetFile("c")).outcome, Outcome::NotFound);
    const auto user = Now(store.SignInAnonymously());
    EXPECT_FALSE(user.userId.empty());
    EXPECT_EQ(Now(store.SignInAnonymously()).userId, user.userId);
}

TEST_F(InMemoryBackendTest, LatencyDelaysTheAnswerAndAPlannedFaultChangesNothing)
{
    store.Put(player, {{"power", 1}});
    // Two frames of latency: after one step the task is open and the stored power is still 1, so
    // the change itself waits, not just the answer. After the second step both are through.
    store.SetLatencyFrames(InMemoryBackend::Kind::Write, 2);
    auto slow = store.Update(player, {{"power", 2}});
    eng.Step(1.0f / 60);
    EXPECT_FALSE(slow.IsCompleted());
    EXPECT_EQ(store.Find(player)->at("power"), 1);
    eng.Step(1.0f / 60);
    ASSERT_TRUE(slow.IsCompleted());
    EXPECT_EQ(slow.Result(), Outcome::Ok);

    store.SetLatencyFrames(InMemoryBackend::Kind::Write, 0);
    // Plans one failing write. The update with 7 answers Unavailable and power stays at the 2 of
    // the slow update; the plan is then used up.
    store.FailNext(InMemoryBackend::Kind::Write, 1, Outcome::Unavailable);
    EXPECT_EQ(Now(store.Update(player, {{"power", 7}})), Outcome::Unavailable);
    EXPECT_EQ(store.Find(player)->at("power"), 2);
    // Reads were not planned to fail; the next write goes through.
    EXPECT_EQ(Now(store.Get(player)).outcome, Outcome::Ok);
    EXPECT_EQ(Now(store.Update(player, {{"power", 7}})), Outcome::Ok);
}

} // namespace
