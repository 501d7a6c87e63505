// The content catalogue stand-in: catalogue order, latency in frames, the
// union of locations, failures as values, release, and creation steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "platform/os/file_system.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace engine;
using namespace engine::catalogue;
using nlohmann::json;

namespace {

// A master table: rows of (id, name) and an id index built by its creation
// step, the first row of an id winning.
class ItemTable : public DataAsset {
public:
    // Signals a refused document in two ways: a wrong outer shape returns false with `error` set,
    // while a bad row throws out of the loop. Rows are appended to whatever m_rows already holds,
    // and the index stays empty until OnCreate runs.
    bool FromJson(const json& doc, std::string& error)
    {
        // Must come before doc["rows"]: on a const json, operator[] with an absent key is
        // undefined behaviour, not an insertion.
        if (!doc.is_object() || !doc.contains("rows")) {
            error = "a table needs \"rows\"";
            return false;
        }
        for (const json& row : doc["rows"]) {
            // at() throws on a row without an id; the catalogue reports it.
            m_rows.emplace_back(row.at("id").get<int>(), row.at("name").get<std::string>());
        }
        return true;
    }
    // Derives m_index from m_rows alone, so it gives the same index for a loaded table and for a
    // copy of one.
    void OnCreate() override
    {
        // A copied table may arrive with its source's index. Since emplace never overwrites, stale
        // entries would otherwise win over the rows.
        m_index.clear();
        for (const auto& [id, name] : m_rows) {
            // emplace leaves an existing key alone: rows (7, "first") and (7, "second") give 7 ->
            // "first". Assigning through operator[] would keep the last row instead.
            m_index.emplace(id, name);
        }
        ++m_createCount;
        // Shared by all tables in the process and never set back to zero, so a test has to compare
        // it with a value taken at its own start.
        ++s_built;
    }

    // Rows in document order, duplicates included. This is the source from which the index can be
    // rebuilt at any time.
    std::vector<std::pair<int, std::string>> m_rows;
    std::map<int, std::string> m_index;
    // Creation steps this table has been through, counting those of the table it was copied from.
    int m_createCount = 0;
    static inline int s_built = 0;
};

// Builds a one-row document: Table(1, "a") is {"rows": [{"id": 1, "name": "a"}]}. The json::array
// call states that the outer list is an array, while the inner list of string-keyed pairs becomes
// an object.
json Table(int id, const std::string& name) { return json{{"rows", json::array({{{"id", id}, {"name", name}}})}}; }

// Turns assets into names so that a whole result can be matched in order. A null asset becomes
// "<null>", which shows up as a readable mismatch instead of a crash.
std::vector<std::string> Names(const AssetList& assets)
{
    std::vector<std::string> out;
    for (const auto& a : assets) {
        out.push_back(a ? a->AssetName() : "<null>");
    }
    return out;
}

// The counterpart of Names for location queries; it keeps the order and any repeats, so a location
// listed twice would be noticed.
std::vector<std::string> Keys(const LocationList& locations)
{
    std::vector<std::string> out;
    for (const auto& l : locations) {
        out.push_back(l.primaryKey);
    }
    return out;
}

// Records, in each update and late-update hook, whether a handle is done, so
// tests see at which point of which frame it completed.
class DoneProbe : public Component {
public:
    // Must be set before the first frame runs, because calling an empty std::function throws.
    // Whatever it refers to has to live as long as the probe receives hooks.
    std::function<bool()> isDone;
    std::vector<std::string> seen;
    // With base 10, a hook running in frame 11 writes "@1", so expectations do not depend on how
    // many frames earlier cases used.
    int64_t base = 0; // frames are counted from here
    // Update and late update are recorded separately because a handle may complete between the
    // two, which shows as "update@1:pending" followed by "late@1:done".
    void OnUpdate() override { seen.push_back("update@" + Frame() + (isDone() ? ":done" : ":pending")); }
    void OnLateUpdate() override { seen.push_back("late@" + Frame() + (isDone() ? ":done" : ":pending")); }

private:
    std::string Frame() const { return std::to_string(Time::FrameCount() - base); }
};

// Gives each test a fresh engine, an emptied catalogue with ItemTable registered as
// "GameItemData", and a content folder of its own. The catalogue is reached through static calls
// and so outlives the fixture, which is why it is reset on both sides of a test.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first so that the type and root set below are not undone by it. Tests that reset
        // again in a loop set the root again themselves.
        Catalogue::ResetForTesting();
        Catalogue::RegisterAssetType<ItemTable>("GameItemData");
        eng.CreateScene("S");
        // The test name and the process id together keep tests that run at the same time in
        // separate processes out of each other's folder.
        root = std::filesystem::temp_directory_path() /
            ("vesk-catalogue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
        // Clears what an interrupted run may have left under the same name and a reused process
        // id; removing a folder that is not there is no error.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "tables");
        Catalogue::SetRoot(root.string());
    }
    // GoogleTest runs this after a failed ASSERT too, so neither entries nor files leak into the
    // next test.
    void TearDown() override
    {
        Catalogue::ResetForTesting();
        std::filesystem::remove_all(root);
    }

    // Writes below the content folder; only the root and its "tables" folder are made in advance.
    // A failing ASSERT_TRUE here marks the test as failed but returns only from this helper, so
    // the test body goes on.
    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(os::FileSystem::WriteAllText((root / relative).string(), text));
    }

    // Built anew with the fixture for each test. The awaiting test relies on this when it expects
    // the absolute frame number 3.
    Engine eng;
    std::filesystem::path root;
};

// ---------------------------------------------------------------------------
// Catalogue order
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, LabelLoadAnswersAssetsInCatalogueOrderNotNameOrder)
{
    // With latency 0 an operation is complete when the load call returns, so the result can be
    // checked without stepping a frame.
    Catalogue::SetLatencyFrames(0);
    Catalogue::AddDocument("zeta", {"Tables"}, "GameItemData", Table(1, "z"));
    Catalogue::AddDocument("alpha", {"Other"}, "GameItemData", Table(2, "a"));
    Catalogue::AddDocument("mid", {"Other", "Tables"}, "GameItemData", Table(3, "m"));
    Catalogue::AddDocument("beta", {"Tables"}, "GameItemData", Table(4, "b"));

    auto handle = Catalogue::LoadAssetsByLabel("Tables");
    ASSERT_TRUE(handle.Succeeded()) << handle.Error();
    // Sorting by name would give beta, mid, zeta. "alpha" lacks the label and is left out, while
    // "mid" shows that the label need not be the entry's first.
    EXPECT_THAT(Names(handle.Result()), ElementsAre("zeta", "mid", "beta"));
    EXPECT_TRUE(handle.Error().empty());
}

TEST_F(CatalogueTest, IndexFileEntriesKeepFileOrderAndLoadFromTheRoot)
{
    Write("tables/items.json", R"({"rows": [{"id": 804100001, "name": "crystal"}]})");
    Write("tables/music.json", R"({"rows": [{"id": 1001001001, "name": "default music"}]})");
    // Music is listed before Items although its file was written second, so the order expected
    // below can only come from the index.
    Write("catalogue.json", R"({"entries": [
        {"address": "Tables/Music", "labels": ["MasterTables"], "type": "GameItemData", "file": "tables/music.json"},
        {"address": "Tables/Items", "labels": ["MasterTables", "Shop"], "type": "GameItemData", "file": "tables/items.json"}
    ]})");

    IndexResult index = Catalogue::LoadIndex();
    ASSERT_TRUE(index.ok) << index.error;
    EXPECT_EQ(index.entries, 2);

    Catalogue::SetLatencyFrames(0);
    auto handle = Catalogue::LoadAssetsByLabel("MasterTables");
    ASSERT_TRUE(handle.Succeeded()) << handle.Error();
    // An ASSERT, because the next line indexes the second element.
    ASSERT_THAT(Names(handle.Result()), ElementsAre("Tables/Music", "Tables/Items"));
    // The catalogue hands out the base type. The cast gives null if the factory made something
    // other than an ItemTable.
    auto items = std::dynamic_pointer_cast<ItemTable>(handle.Result()[1]);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->m_index.at(804100001), "crystal");
}

TEST_F(CatalogueTest, BadIndexFilesAreRefusedWithTheFileNamed)
{
    struct Case {
        const char* name;
        const char* text; // nullptr: no index file at all
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, {"catalogue.json", "missing"}},
        {"malformed", "{\"entries\": [\n  {\"address\": }\n]}", {"catalogue.json", "line 2", "byte"}},
        {"not an entries object", "[1, 2]", {"catalogue.json", "\"entries\""}},
        {"entry without a type", R"({"entries": [{"address": "A", "file": "a.json"}]})", {"entry 0", "type"}},
        {"labels not strings",
         R"({"entries": [{"address": "A", "type": "T", "file": "a.json", "labels": [3]}]})",
         {"entry 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty catalogue, so the count of 0 at the end speaks for this
        // case alone.
        Catalogue::ResetForTesting();
        Catalogue::SetRoot(root.string());
        // Deletes the previous case's index; without it the "missing" case could find an old one.
        // On the first pass there is nothing to delete, which std::filesystem::remove reports as
        // false without throwing.
        std::filesystem::remove(root / "catalogue.json");
        if (c.text != nullptr) {
            Write("catalogue.json", c.text);
        }
        IndexResult index = Catalogue::LoadIndex();
        EXPECT_FALSE(index.ok);
        for (const std::string& f : c.fragments) {
            EXPECT_THAT(index.error, HasSubstr(f));
        }
        EXPECT_EQ(Catalogue::EntryCount(), 0u);
    }
}

// An index of the plain shape is read straight from its text; one with
// escapes, duplicate keys or other shapes the parsed way: either way the
// same entries, in file order, with their labels, and other keys passed over.
TEST_F(CatalogueTest, IndexTextsOfEveryShapeGiveTheSameEntries)
{
    // Fields come in varying order, one entry has an unknown nested value, and the trailing
    // "after" object holds an "entries" key of its own. Only the outer "entries" array may supply
    // entries.
    const std::string plain = R"({"version": 3, "entries": [
        {"address": "Tables/A", "labels": ["L1", "L2"], "type": "GameItemData", "file": "tables/a.json"},
        {"note": {"deep": [1, [2, {"x": null}], true, 1.5e3]}, "file": "tables/b.json", "type": "GameItemData",
         "address": "Tables/B", "labels": []},
        {"type": "GameItemData", "labels": ["L2"], "extra": "x", "address": "Tables/C", "file": "tables/c.json"}
    ], "after": {"entries": 1}})";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", plain},
        {"an escape", R"({"entries": [
            {"address": "Tables/\u0041", "labels": ["L1", "L2"], "type": "GameItemData", "file": "tables/a.json"},
            {"address": "Tables/B", "type": "GameItemData", "file": "tables/b.json"},
            {"address": "Tables/C", "labels": ["L2"], "type": "GameItemData", "file": "tables/c.json"}]})"},
        {"a key twice", R"({"entries": [
            {"address": "Tables/A", "labels": ["L1", "L2"], "type": "GameItemData", "file": "tables/a.json"},
            {"address": "Tables/B", "type": "GameItemData", "file": "x.json", "file": "tables/b.json"},
            {"address": "Tables/C", "labels": ["L2"], "type": "GameItemData", "file": "tables/c.json"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue::ResetForTesting();
        Catalogue::SetRoot(root.string());
        Catalogue::SetLatencyFrames(0);
        Write("catalogue.json", c.text);
        const IndexResult index = Catalogue::LoadIndex();
        ASSERT_TRUE(index.ok) << index.error;
        EXPECT_EQ(index.entries, 3);
        EXPECT_EQ(Catalogue::EntryCount(), 3u);
        // None of the three table files exists in this test, so the query has to be answered from
        // the entries without opening them.
        auto all = Catalogue::LoadResourceLocations({"Tables/A", "Tables/B", "Tables/C"});
        ASSERT_TRUE(all.Succeeded()) << all.Error();
        ASSERT_EQ(all.Result().size(), 3u);
        const char* files[] = {"tables/a.json", "tables/b.json", "tables/c.json"};
        for (size_t i = 0; i < 3; ++i) {
            // Builds the expected address from the position: i = 2 gives 'A' + 2, so "Tables/C".
            EXPECT_EQ(all.Result()[i].primaryKey, std::string("Tables/") + char('A' + i));
            EXPECT_EQ(all.Result()[i].internalId, (root / files[i]).string());
            EXPECT_EQ(all.Result()[i].resourceType, "GameItemData");
        }
        auto l1 = Catalogue::LoadResourceLocations({"L1"});
        auto l2 = Catalogue::LoadResourceLocations({"L2"});
        ASSERT_TRUE(l1.Succeeded() && l2.Succeeded());
        ASSERT_EQ(l1.Result().size(), 1u);
        EXPECT_EQ(l1.Result()[0].primaryKey, "Tables/A");
        // A and C carry L2 and B does not, so a label attached to the wrong entry would change
        // either the size or the keys.
        ASSERT_EQ(l2.Result().size(), 2u);
        EXPECT_EQ(l2.Result()[0].primaryKey, "Tables/A");
        EXPECT_EQ(l2.Result()[1].primaryKey, "Tables/C");
        Catalogue::Release(all);
        Catalogue::Release(l1);
        Catalogue::Release(l2);
    }
}

// An entry's file is read below the content folder and nowhere else.
TEST_F(CatalogueTest, FilesOutsideTheContentFolderAreRefused)
{
    Write("tables/a.json", R"({"rows": []})");
    // What counts is where the path ends up, not whether it contains "..":
    // "tables/../tables/a.json" stays inside, while "tables/../../x.json" goes down one level and
    // up two, ending above the root. Backslash, drive and share forms are refused even where the
    // host separates folders with a slash.
    const struct {
        const char* file;
        bool inside;
    } cases[] = {
        {"tables/a.json", true},       {"./tables/a.json", true},      {"tables/../tables/a.json", true},
        {"tables//a.json", true},      {"/etc/hostname", false},       {"../../..", false},
        {"../outside.json", false},    {"tables/../../x.json", false}, {"..\\..\\x.json", false},
        {"C:/Windows/win.ini", false}, {"\\\\server\\share", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Through the index, as content arrives...
        Catalogue::ResetForTesting();
        Catalogue::SetRoot(root.string());
        Write("catalogue.json",
              std::string(R"({"entries": [{"address": "A", "type": "GameItemData", "file": )") +
                  nlohmann::json(c.file).dump() + "}]}");
        IndexResult index = Catalogue::LoadIndex();
        // Comparing with c.inside checks both directions: an inside path must be accepted just as
        // an outside one must be refused.
        EXPECT_EQ(index.ok, c.inside) << index.error;
        if (!c.inside) {
            EXPECT_THAT(index.error, HasSubstr("outside the content folder"));
            EXPECT_THAT(index.error, HasSubstr("entry 0"));
        }
        // ...and added by code.
        Catalogue::ResetForTesting();
        Catalogue::SetRoot(root.string());
        // AddFile answers only with a bool and puts its reason in the log, whereas LoadIndex
        // returns the text. A new capture for each case keeps an earlier case's message from
        // counting here.
        ScopedLogCapture logs;
        EXPECT_EQ(Catalogue::AddFile("A", {}, "GameItemData", c.file), c.inside);
        EXPECT_EQ(logs.Contains("outside the content folder", LogLevel::Error), !c.inside);
    }
}

// A refused entry changes nothing: after one accepted and three refused calls the count is still
// 1. The second "A" is refused although its document differs, since the address alone decides.
TEST_F(CatalogueTest, DuplicateAndIncompleteEntriesAreRefusedWithAMessage)
{
    ScopedLogCapture logs;
    EXPECT_TRUE(Catalogue::AddDocument("A", {}, "GameItemData", Table(1, "a")));
    EXPECT_FALSE(Catalogue::AddDocument("A", {}, "GameItemData", Table(2, "b")));
    EXPECT_FALSE(Catalogue::AddDocument("", {}, "GameItemData", Table(3, "c")));
    EXPECT_FALSE(Catalogue::AddFile("B", {}, "GameItemData", ""));
    EXPECT_EQ(Catalogue::EntryCount(), 1u);
    EXPECT_TRUE(logs.Contains("already in the catalogue", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("needs an address and a type", LogLevel::Error));
}

// A factory that adds entries while a label load runs (many, so that the
// catalogue grows well past its first size): the load makes the label's
// entries as they were when it started, and every entry, old or new, is
// still found by its address and still keeps its address to itself.
TEST_F(CatalogueTest, EntriesAddedByAFactoryDuringALoadLeaveTheEarlierOnesInPlace)
{
    int made = 0;
    // Only the first call adds entries. They are of type "GameItemData", so loading them does not
    // come back to this factory. The counter is captured by reference and must outlive every load
    // that uses "Growing".
    Catalogue::RegisterAssetType("Growing", [&made](const json&) {
        if (made++ == 0) {
            for (int i = 0; i < 2000; ++i) {
                Catalogue::AddDocument("n" + std::to_string(i), {"L"}, "GameItemData", Table(i, "n"));
            }
        }
        // The factory sets no name; the names checked below are given to the assets by the
        // catalogue.
        return FactoryResult::Ok(std::make_shared<ItemTable>());
    });
    // Three entries share the label so that two are still waiting to be made when the first one's
    // factory enlarges the catalogue.
    for (const char* address : {"a", "b", "c"}) {
        ASSERT_TRUE(Catalogue::AddDocument(address, {"L"}, "Growing", json::object()));
    }
    Catalogue::SetLatencyFrames(0);
    auto label = Catalogue::LoadAssetsByLabel("L");
    ASSERT_TRUE(label.Succeeded()) << label.Error();
    // The 2000 new entries also carry "L" but joined after the load had started, so they are not
    // in its result.
    EXPECT_THAT(Names(label.Result()), ElementsAre("a", "b", "c"));
    // 3 entries added by the test plus 2000 added by the factory.
    EXPECT_EQ(Catalogue::EntryCount(), 2003u);

    // Covers the three original entries, then the first and last of those added during the load.
    for (const std::string address : {"a", "b", "c", "n0", "n1999"}) {
        auto one = Catalogue::LoadAsset(address);
        ASSERT_TRUE(one.Succeeded()) << address << ": " << one.Error();
        EXPECT_EQ(one.Result()->AssetName(), address);
        Catalogue::Release(one);
    }
    auto located = Catalogue::LoadResourceLocations({"a", "n5"});
    EXPECT_THAT(Keys(located.Result()), ElementsAre("a", "n5"));
    ScopedLogCapture logs;
    // Both generations of entries still guard their address: "a" dates from before the growth and
    // "n7" from during it. The unchanged count confirms that neither call added anything.
    EXPECT_FALSE(Catalogue::AddDocument("a", {}, "GameItemData", Table(9, "again")));
    EXPECT_FALSE(Catalogue::AddDocument("n7", {}, "GameItemData", Table(9, "again")));
    EXPECT_EQ(Catalogue::EntryCount(), 2003u);
    Catalogue::Release(label);
    Catalogue::Release(located);
}

// ---------------------------------------------------------------------------
// Latency
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, OperationsCompleteAtTheUpdatePointAfterTheChosenFrames)
{
    struct Case {
        int latency;
        std::vector<std::string> expected; // the probe's view, frame by frame
    };
    // Completion falls between update and late update of frame N for latency N, so that frame's
    // update still sees "pending". Latency 3 therefore gives six records, with only "late@3" done.
    // Latency 0 is done before any hook runs.
    const std::vector<Case> cases = {
        {0, {"update@1:done", "late@1:done"}},
        {1, {"update@1:pending", "late@1:done"}},
        {3,
         {"update@1:pending", "late@1:pending", "update@2:pending", "late@2:pending", "update@3:pending",
          "late@3:done"}},
    };
    Catalogue::AddDocument("A", {"L"}, "GameItemData", Table(1, "a"));
    for (const Case& c : cases) {
        SCOPED_TRACE("latency " + std::to_string(c.latency));
        auto* probe = eng.CreateObject("Probe")->AddComponent<DoneProbe>();
        // Taken just before the loads start, so the next frame stepped counts as frame 1.
        probe->base = Time::FrameCount();
        Catalogue::SetLatencyFrames(c.latency);
        auto asset = Catalogue::LoadAsset("A");
        auto label = Catalogue::LoadAssetsByLabel("L");
        auto locations = Catalogue::LoadResourceLocations({"A"});
        // Checked before any frame runs: only latency 0 may finish inside the call itself.
        EXPECT_EQ(asset.IsDone(), c.latency == 0);
        // Reports done only when all three kinds of operation are, so one that finished late would
        // show. The handles are captured by reference and belong to this pass of the loop, so the
        // probe is destroyed before they are released.
        probe->isDone = [&] { return asset.IsDone() && label.IsDone() && locations.IsDone(); };
        // Latency 0 still needs one frame, or the probe's hooks would never run and `seen` would
        // be empty.
        eng.StepFrames(std::max(c.latency, 1));
        EXPECT_EQ(probe->seen, c.expected);
        engine::Destroy(&probe->GetSceneObject());
        eng.Step();
        EXPECT_TRUE(asset.Succeeded()) << asset.Error();
        EXPECT_TRUE(label.Succeeded()) << label.Error();
        EXPECT_TRUE(locations.Succeeded()) << locations.Error();
        Catalogue::Release(asset);
        Catalogue::Release(label);
        Catalogue::Release(locations);
    }
}

// Takes the handle by value so that the coroutine keeps its own copy while suspended, even when
// the caller passed a temporary. The log is a reference and has to outlive the task.
Task<void> AwaitLoad(AssetHandle handle, std::vector<std::string>& log)
{
    OperationStatus status = co_await handle;
    log.push_back((status == OperationStatus::Succeeded ? "ok@" : "failed@") + std::to_string(Time::FrameCount()));
    Task<OperationStatus> again = handle.AsTask(); // already done: answers at once
    // "again" needs both an already completed task and the same status as the first wait, so
    // asking a finished handle twice is covered as well.
    log.push_back(again.IsCompleted() && again.Result() == status ? "again" : "again-pending");
}

TEST_F(CatalogueTest, AwaitingAHandleResumesWhenItCompletes)
{
    Catalogue::AddDocument("A", {}, "GameItemData", Table(1, "a"));
    Catalogue::SetLatencyFrames(3);
    std::vector<std::string> log;
    Task<void> ok = AwaitLoad(Catalogue::LoadAsset("A"), log);
    // An unknown address is not refused at once: its failure arrives after the same latency as a
    // success, which is why both lines carry frame 3.
    Task<void> failed = AwaitLoad(Catalogue::LoadAsset("missing"), log);
    eng.StepFrames(2);
    EXPECT_TRUE(log.empty());
    eng.Step();
    // Both operations end in the same frame, and their waiters resume in the order in which the
    // loads were started.
    EXPECT_THAT(log, ElementsAre("ok@3", "again", "failed@3", "again"));
    EXPECT_TRUE(ok.IsSucceeded());
    EXPECT_TRUE(failed.IsSucceeded()); // a failed load is a value, not a thrown error
}

// ---------------------------------------------------------------------------
// Locations
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, LocationsAreAUnionOverAddressesAndLabelsInCatalogueOrder)
{
    Write("tables/d.json", R"({"rows": [{"id": 4, "name": "d"}]})");
    Catalogue::SetLatencyFrames(0);
    Catalogue::AddDocument("Icons/A", {"Icons"}, "GameItemData", Table(1, "a"));
    Catalogue::AddDocument("Icons/B", {"Icons", "Shop"}, "GameItemData", Table(2, "b"));
    Catalogue::AddDocument("Icons/C", {"Shop"}, "GameItemData", Table(3, "c"));
    Catalogue::AddFile("Tables/D", {}, "GameItemData", "tables/d.json");
    Catalogue::AddDocument("Icons/E", {"Unused"}, "GameItemData", Table(5, "e"));

    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    };
    // In the first case "Icons/B" matches through Shop, Icons and its own address, yet appears
    // once. "Tables/D" is asked for second but comes last, as it was added after the icons. Keys
    // that match nothing, or no keys at all, give an empty list and still succeed.
    const std::vector<Case> cases = {
        {{"Shop", "Tables/D", "Icons", "Icons/B"}, {"Icons/A", "Icons/B", "Icons/C", "Tables/D"}},
        {{"Icons/C"}, {"Icons/C"}},
        {{"Nothing", "Icons/"}, {}}, // a prefix of an address is no match
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        auto handle = Catalogue::LoadResourceLocations(c.keys);
        ASSERT_TRUE(handle.Succeeded()) << handle.Error();
        EXPECT_EQ(Keys(handle.Result()), c.expected);
        Catalogue::Release(handle);
    }

    auto handle = Catalogue::LoadResourceLocations({"Shop", "Tables/D"});
    ASSERT_EQ(handle.Result().size(), 3u);
    // Shop matches Icons/B and Icons/C, so the file entry Tables/D is third. Its internalId is the
    // full path below the root, not the relative path it was added with.
    const ResourceLocation fromFile = handle.Result()[2];
    EXPECT_EQ(fromFile.providerId, kJsonFileProvider);
    EXPECT_EQ(fromFile.internalId, (root / "tables/d.json").string());
    EXPECT_EQ(fromFile.resourceType, "GameItemData");
    EXPECT_EQ(handle.Result()[0].providerId, kInMemoryProvider);

    // A location loads the asset whose address is its primary key.
    for (const ResourceLocation& location : handle.Result()) {
        auto asset = Catalogue::LoadAsset(location);
        ASSERT_TRUE(asset.Succeeded()) << asset.Error();
        EXPECT_EQ(asset.Result()->AssetName(), location.primaryKey);
    }
}

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, FailuresAreValuesWithAClearMessage)
{
    Write("tables/good.json", R"({"rows": [{"id": 1, "name": "good"}]})");
    Write("tables/bad.json", "{\"rows\": [\n  {\"id\": 1,, \"name\": \"x\"}\n]}");
    Write("tables/no_rows.json", R"({"columns": []})");
    Write("tables/no_id.json", R"({"rows": [{"name": "x"}]})");

    // Selects the load call, since loading by address and loading by label return handles with
    // different results.
    enum class Kind {
        Address,
        Label
    };
    struct Case {
        const char* name;
        // Sets up a failure just before the load; it is empty where the entry or its file already
        // causes one.
        std::function<void()> inject;
        Kind kind;
        std::string key;
        std::vector<std::string> fragments;
    };
    // "Good" is both an address and a label, so the two injected cases check that FailAddress and
    // FailLabel each act on their own kind of key. Messages from a label load must name the label
    // as well as the asset that failed.
    const std::vector<Case> cases = {
        {"injected address", [] { Catalogue::FailAddress("Good"); }, Kind::Address, "Good", {"'Good'", "FailAddress"}},
        {"injected address within a label",
         [] { Catalogue::FailAddress("Bad"); },
         Kind::Label,
         "Mixed",
         {"'Bad'", "FailAddress", "label 'Mixed'"}},
        {"injected label", [] { Catalogue::FailLabel("Good"); }, Kind::Label, "Good", {"'Good'", "FailLabel"}},
        {"missing file", [] {}, Kind::Address, "Missing", {"'Missing'", "tables/missing.json", "missing"}},
        {"malformed JSON", [] {}, Kind::Address, "Bad", {"'Bad'", "tables/bad.json", "line 2", "byte"}},
        {"malformed JSON after a good asset in a label",
         [] {},
         Kind::Label,
         "Mixed",
         {"tables/bad.json", "label 'Mixed'"}},
        {"factory refuses the document",
         [] {},
         Kind::Address,
         "NoRows",
         {"'NoRows'", "\"rows\"", "tables/no_rows.json"}},
        {"document of the wrong shape", [] {}, Kind::Address, "NoId", {"'NoId'", "tables/no_id.json", "id"}},
        {"unknown type", [] {}, Kind::Address, "Sprite", {"'Sprite'", "'SpriteData'", "RegisterAssetType"}},
        {"unknown address", [] {}, Kind::Address, "Nowhere", {"'Nowhere'", "no entry"}},
        {"unknown label", [] {}, Kind::Label, "NoSuchLabel", {"'NoSuchLabel'", "no entry"}},
    };
    // Good is added before Bad, so a load of "Mixed" has already made one asset when it fails.
    // That is what gives the count of loaded assets its meaning in the check below.
    Catalogue::AddFile("Good", {"Good", "Mixed"}, "GameItemData", "tables/good.json");
    Catalogue::AddFile("Bad", {"Mixed"}, "GameItemData", "tables/bad.json");
    // An entry may name a file that does not exist; this shows only when the asset is loaded.
    Catalogue::AddFile("Missing", {}, "GameItemData", "tables/missing.json");
    Catalogue::AddFile("NoRows", {}, "GameItemData", "tables/no_rows.json");
    Catalogue::AddFile("NoId", {}, "GameItemData", "tables/no_id.json");
    // No factory is registered for "SpriteData", so loading this entry fails with a message that
    // points to RegisterAssetType.
    Catalogue::AddDocument("Sprite", {}, "SpriteData", json::object());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede inject(), or a failure set by an earlier case would still be active and
        // could hide the one being tested.
        Catalogue::ClearFailures();
        Catalogue::SetLatencyFrames(1);
        c.inject();
        // Generic because the two loads give different handle types. The caller passes in whether
        // the result is empty, as that means null for one asset and an empty list for a label. It
        // also releases the handle, so it can run only once for each.
        auto check = [&](const auto& handle, bool resultEmpty) {
            ASSERT_TRUE(handle.IsDone());
            EXPECT_TRUE(handle.Failed());
            EXPECT_TRUE(resultEmpty);
            for (const std::string& f : c.fragments) {
                EXPECT_THAT(handle.Error(), HasSubstr(f));
            }
            // A failed label load keeps no hold on the assets it did load.
            EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
            Catalogue::Release(handle);
        };
        if (c.kind == Kind::Address) {
            auto handle = Catalogue::LoadAsset(c.key);
            // One step is enough, as the latency is 1.
            eng.Step();
            check(handle, handle.Result() == nullptr);
        } else {
            auto handle = Catalogue::LoadAssetsByLabel(c.key);
            eng.Step();
            check(handle, handle.Result().empty());
        }
    }

    // Once the failure is cleared the same loads succeed.
    Catalogue::ClearFailures();
    Catalogue::SetLatencyFrames(0);
    EXPECT_TRUE(Catalogue::LoadAsset("Good").Succeeded());
}

// "A" on its own could be found, but one failed key fails the whole query: the result stays empty
// instead of holding the part that matched.
TEST_F(CatalogueTest, InjectedFailuresApplyToLocationQueries)
{
    Catalogue::SetLatencyFrames(0);
    Catalogue::AddDocument("A", {"L"}, "GameItemData", Table(1, "a"));
    Catalogue::FailLabel("L");
    auto handle = Catalogue::LoadResourceLocations({"A", "L"});
    EXPECT_TRUE(handle.Failed());
    EXPECT_THAT(handle.Error(), HasSubstr("'L'"));
    EXPECT_TRUE(handle.Result().empty());
}

// ---------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, LoadedAssetsAreSharedUntilEveryHandleIsReleased)
{
    Catalogue::SetLatencyFrames(0);
    Catalogue::AddDocument("A", {"L"}, "GameItemData", Table(1, "a"));
    // Other tests in the same process build tables too, so only the difference from this value is
    // meaningful.
    const int builtBefore = ItemTable::s_built;

    auto first = Catalogue::LoadAsset("A");
    auto byLabel = Catalogue::LoadAssetsByLabel("L");
    ASSERT_TRUE(first.Succeeded());
    ASSERT_TRUE(byLabel.Succeeded());
    // Compares pointers: both handles give the very same object, not two equal tables.
    EXPECT_EQ(first.Result(), byLabel.Result().at(0));
    EXPECT_EQ(ItemTable::s_built, builtBefore + 1);
    // Counts assets, not handles: two handles hold one asset here.
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u);

    // Copied before the release, so that the effect on another copy of the same handle can be
    // seen.
    const auto copyOfFirst = first;
    EXPECT_TRUE(Catalogue::Release(first));
    EXPECT_FALSE(copyOfFirst.IsValid()); // copies share the release
    EXPECT_EQ(copyOfFirst.Result(), nullptr);
    EXPECT_TRUE(copyOfFirst.Failed());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u); // the label handle still holds it

    // This was the last hold on the asset, so the count drops to 0.
    EXPECT_TRUE(Catalogue::Release(byLabel));
    EXPECT_TRUE(byLabel.Result().empty());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);

    {
        ScopedLogCapture logs;
        // Releasing twice, or releasing a handle that never stood for an operation, returns false
        // and logs a warning instead of disturbing the counts.
        EXPECT_FALSE(Catalogue::Release(byLabel));
        EXPECT_FALSE(Catalogue::Release(AssetHandle{}));
        EXPECT_TRUE(logs.Contains("release each handle once", LogLevel::Warning));
    }

    // Nothing holds it any more, so the next load builds it afresh.
    auto again = Catalogue::LoadAsset("A");
    ASSERT_TRUE(again.Succeeded());
    EXPECT_EQ(ItemTable::s_built, builtBefore + 2);
}

// Reads the error after resuming, so the log shows what the handle reports once its wait has been
// ended from outside.
Task<void> AwaitStatus(AssetHandle handle, std::vector<std::string>& log)
{
    OperationStatus status = co_await handle;
    log.push_back(status == OperationStatus::Succeeded ? "ok" : "failed: " + handle.Error());
}

TEST_F(CatalogueTest, ReleasingOrResettingAPendingOperationEndsItsWait)
{
    Catalogue::AddDocument("A", {}, "GameItemData", Table(1, "a"));
    Catalogue::SetLatencyFrames(2);
    std::vector<std::string> log;

    auto released = Catalogue::LoadAsset("A");
    Task<void> waitReleased = AwaitStatus(released, log);
    // Resumes the waiting coroutine within the call: the log is checked next without a frame in
    // between. The waiter holds a copy of the handle, and copies share the release, so it sees the
    // handle as no longer valid.
    Catalogue::Release(released);
    EXPECT_THAT(log, ElementsAre(HasSubstr("not valid")));
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);

    auto reset = Catalogue::LoadAsset("A");
    Task<void> waitReset = AwaitStatus(reset, log);
    // Resetting ends waits in the same way but with a message of its own, so a waiter can tell it
    // from a release.
    Catalogue::ResetForTesting();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_THAT(log[1], HasSubstr("reset"));

    // Three frames go past the latency of 2, so a load that had survived would have completed and
    // changed one of the values below.
    eng.StepFrames(3);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u); // neither load ran later
    EXPECT_EQ(log.size(), 2u);
}

// ---------------------------------------------------------------------------
// Creation steps
// ---------------------------------------------------------------------------

TEST_F(CatalogueTest, LoadingAndCopyingADataAssetRunItsCreationStep)
{
    Catalogue::SetLatencyFrames(0);
    // Two rows share an id: the index keeps the first.
    Catalogue::AddDocument(
        "Tables/Items", {}, "GameItemData",
        json{{"rows", json::array({{{"id", 7}, {"name", "first"}}, {{"id", 7}, {"name", "second"}}})}});
    auto handle = Catalogue::LoadAsset("Tables/Items");
    ASSERT_TRUE(handle.Succeeded()) << handle.Error();
    auto table = std::dynamic_pointer_cast<ItemTable>(handle.Result());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_createCount, 1);
    EXPECT_EQ(table->m_index.at(7), "first");

    table->m_index.clear(); // the copy must rebuild it, not inherit it
    // The copy takes over the rows and the count of 1, then runs its own creation step: the count
    // becomes 2 and the index is built again from the rows.
    auto copy = InstantiateAsset(*table);
    EXPECT_EQ(copy->m_createCount, 2);
    EXPECT_EQ(copy->m_index.at(7), "first");
    EXPECT_EQ(copy->AssetName(), "Tables/Items(Clone)");
    // The creation step ran on the copy only; the original's count is untouched.
    EXPECT_EQ(table->m_createCount, 1);
}

} // namespace
