// The operators' content: documents that would break a read of the game are
// refused before anything is written; a store takes the whole set once, at
// its first start, and all of it or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/in_memory_backend.h"
#include "platform/backend/operator_content.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

using backend::SeedResult;
using nlohmann::json;

namespace {

// Reads the file anew on each call, so a test can change its copy freely. A missing or broken file
// makes the parse throw, which gtest reports as a failure of the calling test.
json ReadSample()
{
    std::ifstream in(VESK_OPERATOR_CONTENT);
    return json::parse(in);
}

// A valid document from which the refusal cases below are made by changing one field. Times are
// numbers written as year, month, day, hour, minute and second. The two non-zero items go with the
// two counts; the 0 between them has none.
json Comeback()
{
    return {{"app_ver", 10700},
            {"data_ver", 1},
            {"id", 1},
            {"event_start_time", 20240101000000},
            {"event_end_time", 20371230185959},
            {"enable_seconds", 2592000},
            {"items", {804100001, 0, 801001001}},
            {"item_nums", {100, 3}},
            {"titles", {"ja", "en"}},
            {"messages", {"ja", "en"}}};
}

// The valid base for the mail cases. Its start is a number and its end is text, so the validator
// has to accept a time in both forms.
json Mail()
{
    return {{"app_ver", 10700},
            {"data_ver", 1},
            {"id", 7},
            {"start_time", 20240101000000},
            {"end_time", "20371230185959"},
            {"limit", 0},
            {"category", 2},
            {"user_info_id", 0},
            {"items", {804100001}},
            {"item_nums", {10}},
            {"titles", {"ja", "en"}},
            {"messages", {"ja", "en"}}};
}

TEST(OperatorContentTest, TheSampleContentIsValid)
{
    const json sample = ReadSample();
    EXPECT_EQ(backend::ValidateOperatorContent(sample), std::nullopt);
    // An empty set could be valid as well, so each of these collections must hold at least one
    // document. A collection that is absent reads as an empty array and fails under its own name
    // instead of throwing.
    for (const char* collection : {"game_info", "maintenance_schedule", "crystal_shop_lineups", "purchase_shop_data",
                                   "vesk_event", "concert_events", "login_bonus", "comeback", "mail_boxes"}) {
        EXPECT_FALSE(sample.value(collection, json::array()).empty()) << collection;
    }
}

TEST(OperatorContentTest, DocumentsThatWouldBreakAReadAreRefused)
{
    struct Case {
        const char* what;
        const char* collection;
        json document;
    };
    // Both helpers take the document by value and return the changed copy, so a case differs from
    // the valid base in one field and the cases do not affect each other.
    auto with = [](json doc, const char* field, json value) {
        doc[field] = std::move(value);
        return doc;
    };
    auto without = [](json doc, const char* field) {
        doc.erase(field);
        return doc;
    };
    // The dates show the two kinds of bad time: 20240231 is a day that does not exist, while
    // 20231231 is a real day but lies before the start of 20240101. The last row is refused for
    // its collection, whatever the document holds.
    const std::vector<Case> cases = {
        {"no app_ver", "comeback", without(Comeback(), "app_ver")},
        {"a start that is no date", "comeback", with(Comeback(), "event_start_time", 20240231000000)},
        {"a window ending before it starts", "comeback", with(Comeback(), "event_end_time", 20231231000000)},
        {"fewer counts than items", "comeback", with(Comeback(), "item_nums", {100})},
        {"an item given twice", "comeback", with(Comeback(), "items", {804100001, 804100001})},
        {"a third title", "comeback", with(Comeback(), "titles", {"ja", "en", "fr"})},
        {"a comeback id past the mail ids", "comeback", with(Comeback(), "id", 1700000000)},
        {"a title that is no text", "mail_boxes", with(Mail(), "titles", {1, 2})},
        {"a mail in the comeback range", "mail_boxes", with(Mail(), "id", 500000001)},
        {"an unknown category", "mail_boxes", with(Mail(), "category", 9)},
        {"a text count", "mail_boxes", with(Mail(), "item_nums", {"ten"})},
        {"an update rule with two parts",
         "game_info",
         {{"app_ver", 10700},
          {"data_ver", 1},
          {"vesk_rank_max", 20},
          {"update_info", "10700_1"},
          {"url_preparation", 0},
          {"legalnotice_url_preparation", 0},
          {"support_url_preparation", 0},
          {"webview_preparation", 0}}},
        {"a login bonus without days",
         "login_bonus",
         {{"app_ver", 10700},
          {"data_ver", 1},
          {"id", 1},
          {"event_start_time", 20240101000000},
          {"event_end_time", 20371230185959},
          {"items", {0}},
          {"item_nums", json::array()},
          {"item_mess", json::array()},
          {"titles", json::array()}}},
        {"a player collection", "user_statuses", json::object()},
    };
    // The unchanged bases must pass first. Otherwise a refusal below could come from the base and
    // say nothing about the changed field.
    EXPECT_EQ(backend::ValidateOperatorDocument("comeback", Comeback()), std::nullopt);
    EXPECT_EQ(backend::ValidateOperatorDocument("mail_boxes", Mail()), std::nullopt);
    for (const auto& c : cases) {
        EXPECT_NE(backend::ValidateOperatorDocument(c.collection, c.document), std::nullopt) << c.what;
    }
}

TEST(OperatorContentTest, AStoreTakesTheContentOnceAndABadSetWritesNothing)
{
    engine::Engine eng;
    backend::InMemoryBackend store;
    json bad = ReadSample();
    // Appends a document with nothing but app_ver. The sample has one comeback entry at index 0,
    // so the bad one is comeback[1], the place the error has to name.
    bad["comeback"].push_back(json{{"app_ver", 10700}});
    const SeedResult refused = backend::SeedOperatorContentNow(store, bad);
    EXPECT_EQ(refused.outcome, SeedResult::Outcome::Failed);
    EXPECT_NE(refused.error.find("comeback[1]"), std::string::npos) << refused.error;
    // The game_info documents of this set are good, yet none was written: the bad entry in another
    // collection stops the whole set.
    EXPECT_EQ(store.Find({"game_info", "game_info-0001"}), nullptr);

    const SeedResult first = backend::LoadOperatorContentFile(store, VESK_OPERATOR_CONTENT);
    ASSERT_EQ(first.outcome, SeedResult::Outcome::Loaded) << first.error;
    // This count and the document ids below are tied to the sample file and must be changed along
    // with it.
    EXPECT_EQ(first.documents, 20u);
    ASSERT_NE(store.Find({"game_info", "game_info-0002"}), nullptr);
    EXPECT_EQ(store.Find({"game_info", "game_info-0002"})->at("data_ver"), 2);

    // An operator's later change of a document is not undone by a restart.
    store.Put({"game_info", "game_info-0002"}, {{"app_ver", 10700}, {"data_ver", 9}});
    EXPECT_EQ(backend::LoadOperatorContentFile(store, VESK_OPERATOR_CONTENT).outcome,
              SeedResult::Outcome::AlreadyLoaded);
    // The file says 2 for this document, so the 9 shows that the second load wrote nothing over
    // it.
    EXPECT_EQ(store.Find({"game_info", "game_info-0002"})->at("data_ver"), 9);
}

TEST(OperatorContentTest, TheEmbeddedStoreTakesTheWholeSetInOneTransaction)
{
    // The folder name is fixed, so leftovers of an earlier run are removed first; an old database
    // there would answer AlreadyLoaded to the first load.
    const auto folder = std::filesystem::temp_directory_path() / "vesk-operator-content";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "cloud.db").string();
    {
        // The store lives in this inner block so that it is closed before the path is opened
        // again. What the second store finds must then come from the file.
        auto store = backend::SqliteBackend::Open(path);
        ASSERT_TRUE(store);
        const SeedResult loaded = backend::LoadOperatorContentFile(*store, VESK_OPERATOR_CONTENT);
        ASSERT_EQ(loaded.outcome, SeedResult::Outcome::Loaded) << loaded.error;
        const auto mails = store->SelectNow("mail_boxes", {});
        // The expected number is taken from the sample itself, so mails can be added there without
        // a change here.
        EXPECT_EQ(mails.documents.size(), ReadSample()["mail_boxes"].size());
    }
    auto reopened = backend::SqliteBackend::Open(path);
    ASSERT_TRUE(reopened);
    // That the content was loaded is remembered in the database, not in the object that loaded it.
    EXPECT_EQ(backend::LoadOperatorContentFile(*reopened, VESK_OPERATOR_CONTENT).outcome,
              SeedResult::Outcome::AlreadyLoaded);
    // Still the two documents of the first load; a second load under new ids would have shown up
    // as more.
    EXPECT_EQ(reopened->SelectNow("game_info", {}).documents.size(), 2u);
    // A file that cannot be read is reported as Failed even though this store already has its
    // content.
    EXPECT_EQ(backend::LoadOperatorContentFile(*reopened, (folder / "missing.json").string()).outcome,
              SeedResult::Outcome::Failed);
    // Closes the database before its folder is deleted.
    reopened.reset();
    std::filesystem::remove_all(folder);
}

} // namespace
