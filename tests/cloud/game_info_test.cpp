// The game information with its update rule and page switches, the
// crystal-shop line-up and the pack line-up: which document wins, what each
// field gives, and what a failed read leaves.
#include "tests/cloud/content_fixture.h"

namespace game_info_test {

using namespace contenttest;
// Not backend::Outcome, which a batch neighbour may bring in.
using contenttest::Outcome;

// A document for version 10700. The switches mix numbers and text on purpose (1, "0", 1), and the
// web view switch is a json value so that a test can pass either form.
json GameInfoDoc(int dataVer, int rankMax, const std::string& updateInfo, json webview = 0)
{
    return {{"app_ver", 10700},
            {"data_ver", dataVer},
            {"vesk_rank_max", rankMax},
            {"update_info", updateInfo},
            {"url_preparation", 1},
            {"legalnotice_url_preparation", "0"},
            {"support_url_preparation", 1},
            {"webview_preparation", webview}};
}

// Works on its own copy and assigns the fields, so it can also replace a window that is already
// there: a line-up made for 2026 becomes one for 2027. The times are yyyyMMddHHmmss numbers, not
// unix seconds.
json InfoWindow(json doc, int64_t start, int64_t end, const char* from = "start_time", const char* to = "end_time")
{
    doc[from] = start;
    doc[to] = end;
    return doc;
}

class GameInfoTest : public ContentFixture {
protected:
    Outcome ReadGameInfo()
    {
        return Run([](auto s, auto f) { return Connection::GetGameInfoAsync(s, f); });
    }
};

// The text has three parts: version, kind and limit. With "10800_2_20260401000000" the kind stays
// 2 at 20260331235959 and turns into 1 a second later, when the limit is reached. Kind 1 ignores
// what the third part says but still needs it, and kind 5 gives 0.
TEST_F(GameInfoTest, TheUpdateRuleGivesTheUpdateType)
{
    struct Case {
        const char* updateInfo;
        int64_t now;
        bool ok;
        int type;
    };
    const std::vector<Case> cases = {
        {"10800_2_20260401000000", 20260331235959, true, 2},
        {"10800_2_20260401000000", 20260401000000, true, 1}, // the limit reached counts
        {"10800_1_whatever", 20260315120000, true, 1},
        {"10800_0_20260401000000", 20260315120000, true, 0},
        {"10800_5_20260401000000", 20260315120000, true, 0},
        {"10800_1", 20260315120000, false, 0}, // the third part is always needed
        {"10800_2_soon", 20260315120000, false, 0},
    };
    for (const auto& c : cases) {
        // A new connection for each row; otherwise the rank cap or the update type of the row
        // before could pass for this row's result.
        Fresh(c.now);
        Put("game_info", "a", GameInfoDoc(1, 30, c.updateInfo));
        const Outcome o = ReadGameInfo();
        EXPECT_EQ(o.ok(), c.ok) << c.updateInfo << " at " << c.now;
        EXPECT_EQ(o.code, c.ok ? ConnectionErrorCode::Success : ConnectionErrorCode::ReturnTitle) << c.updateInfo;
        EXPECT_EQ(Connection::CheckAppUpdate(), c.type) << c.updateInfo << " at " << c.now;
        // The rank cap comes first and stays, even from a document that fails later.
        EXPECT_EQ(Connection::GetVeskRunkMax(), 30) << c.updateInfo;
    }
    // Reads the first row's document again to look at the stored parts: the limit, written as a
    // date text, is kept as unix seconds.
    Fresh(20260331235959);
    Put("game_info", "a", GameInfoDoc(1, 30, "10800_2_20260401000000"));
    ASSERT_TRUE(ReadGameInfo().ok());
    EXPECT_EQ(Connection::GetGameInfo().ApdateInfo.UpdateLimit, Unix(20260401000000));
    EXPECT_EQ(Connection::GetGameInfo().ApdateInfo.AppVer, 10800);
}

TEST_F(GameInfoTest, TheFirstDocumentOfTheGreatestRevisionWins)
{
    struct Case {
        int firstVer;
        int secondVer;
        int rankMax; // the first document has 21, the second 22
    };
    // With revisions 5 and 5 the first document stays, so only a strictly greater revision
    // replaces it. With 0 and -1 the first wins too, so a negative revision is no special case.
    for (const Case& c : std::vector<Case>{{3, 5, 22}, {5, 5, 21}, {0, -1, 21}, {5, 3, 21}}) {
        Fresh(20260315120000);
        Put("game_info", "a", GameInfoDoc(c.firstVer, 21, "10700_0_0"));
        Put("game_info", "b", GameInfoDoc(c.secondVer, 22, "10700_0_0"));
        // Revision 99 would beat both others if the read did not filter by version, and this
        // document has no rank cap to give.
        Put("game_info", "c", json{{"app_ver", 10600}, {"data_ver", 99}}); // another version: not asked for
        ASSERT_TRUE(ReadGameInfo().ok()) << c.firstVer << "," << c.secondVer;
        EXPECT_EQ(Connection::GetVeskRunkMax(), c.rankMax) << c.firstVer << "," << c.secondVer;
    }
}

TEST_F(GameInfoTest, PageSwitchesReadNumbersAndNumericText)
{
    for (const auto& [value, on] :
         std::vector<std::pair<json, bool>>{{"1", true}, {"0", false}, {0, false}, {2, true}}) {
        Fresh(20260315120000);
        Put("game_info", "a", GameInfoDoc(1, 20, "10700_0_0", value));
        ASSERT_TRUE(ReadGameInfo().ok());
        EXPECT_EQ(Connection::CheckMainSceneWebviewPreparation(), on) << value;
    }
    // These come from the loop's last document, where the builder wrote 1, "0" and 1: a text "0"
    // is off just like the number.
    EXPECT_TRUE(Connection::CheckURLPreparation());
    EXPECT_FALSE(Connection::CheckLegalnoticeURLPreparation());
    EXPECT_TRUE(Connection::CheckSupportURLPreparation());
}

TEST_F(GameInfoTest, NoServerTimeOrNoDocumentFailsTheRead)
{
    // The stored document is good, so this failure comes from the time reply alone. The cap stays
    // at 20, not the document's 25, which shows that the time is asked for before the document is
    // used.
    vesktest::CloudStore().QueueTimeReply({true, 500, "Internal error"});
    Put("game_info", "a", GameInfoDoc(1, 25, "10700_0_0"));
    EXPECT_EQ(ReadGameInfo().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(Connection::GetVeskRunkMax(), 20) << "nothing read";

    vesktest::CloudStore().Put({"game_info", "a"}, GameInfoDoc(1, 25, "10700_0_0"));
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Read, 1);
    EXPECT_EQ(ReadGameInfo().code, ConnectionErrorCode::ReturnTitle);
    // Replaces the good document under the same id, which leaves the store with nothing for
    // version 10700.
    Put("game_info", "a", json{{"app_ver", 10600}});
    EXPECT_EQ(ReadGameInfo().code, ConnectionErrorCode::ReturnTitle) << "no document for the running version";
}

// ---- the crystal-shop line-up ---------------------------------------------------

json Lineup(int appVer, int dataVer, int priority, int listId)
{
    // The window covers the whole of 2026, and the fixture's clock stands at 20260315120000, so a
    // line-up is active unless a test gives it another window.
    return InfoWindow(
        json{{"app_ver", appVer}, {"data_ver", dataVer}, {"list_priority", priority}, {"list_id", listId}},
        20260101000000, 20261231235959);
}

TEST_F(GameInfoTest, TheCrystalLineupIsTheNewestActiveOneThenTheHighestPriority)
{
    const auto read = [this] {
        return Run([](auto s, auto f) { return Connection::GetCrystalShopLineupIdAsync(s, f); });
    };
    // An empty store is a success with id 0 here, unlike the game information, where a missing
    // document fails the read.
    ASSERT_TRUE(read().ok());
    EXPECT_EQ(Connection::GetCrystalShopLineupId(), 0) << "none active";

    Put("crystal_shop_lineups", "a", Lineup(10700, 1, 1, 11));
    Put("crystal_shop_lineups", "b", Lineup(10700, 1, 5, 12));
    // The greatest revision and priority of the three, but it starts in 2027 and must not count.
    // The other two tie at revision 1, so priority 5 beats 1 and gives list 12.
    Put("crystal_shop_lineups", "c", InfoWindow(Lineup(10700, 9, 9, 13), 20270101000000, 20271231235959));
    ASSERT_TRUE(read().ok());
    EXPECT_EQ(Connection::GetCrystalShopLineupId(), 12) << "equal versions: the higher priority";

    Put("crystal_shop_lineups", "d", Lineup(10600, 1, 1, 14));
    // Revision 2 with priority 0 beats revision 1 with priority 5: priority only breaks ties
    // between equal revisions.
    Put("crystal_shop_lineups", "e", Lineup(10700, 2, 0, 15));
    ASSERT_TRUE(read().ok());
    EXPECT_EQ(Connection::GetCrystalShopLineupId(), 15) << "the newer revision before the priority";

    // Revision 3 makes this the winner, so its missing list_id fails the read instead of falling
    // back to list 15.
    Put("crystal_shop_lineups", "f",
        InfoWindow(json{{"app_ver", 10700}, {"data_ver", 3}, {"list_priority", 1}}, 20260101000000, 20261231235959));
    EXPECT_EQ(read().code, ConnectionErrorCode::ReturnTitle) << "an active document without list_id";
}

// ---- the pack line-up ---------------------------------------------------------------

json Pack(int shopId, int priority, int dataVer, json hide = nullptr)
{
    // A null hide argument leaves is_hide out of the document altogether; such a pack reads as not
    // hidden.
    json doc = InfoWindow(json{{"app_ver", 10700}, {"data_ver", dataVer}, {"shop_id", shopId}, {"priority", priority}},
                          20260101000000, 20261231235959);
    if (!hide.is_null()) {
        doc["is_hide"] = hide;
    }
    return doc;
}

TEST_F(GameInfoTest, ThePackLineupTakesTheFirstDocumentOfEachPack)
{
    const auto read = [this] { return Run([](auto s, auto f) { return Connection::GetPurchaseShopData(s, f); }); };
    Put("purchase_shop_data", "a", Pack(1, 10, 1, 1));
    Put("purchase_shop_data", "b", Pack(1, 90, 2));      // newer revision of pack 1: wins
    Put("purchase_shop_data", "c", Pack(11, 5, 1, 2));   // 2 is not hidden
    Put("purchase_shop_data", "d", Pack(20, 5, 1, "1")); // hidden as text
    Put("purchase_shop_data", "e", InfoWindow(Pack(31, 5, 1), 20270101000000, 20271231235959));
    ASSERT_TRUE(read().ok());
    // A reference to the connection's own list, not a copy. The checks after the later reads rely
    // on it to see that list change.
    const auto& packs = Connection::GetPurchaseShopItemList();
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs.at(1).Priority, 90);
    EXPECT_FALSE(packs.at(1).IsHide);
    EXPECT_EQ(packs.at(1).StartTime, 20260101000000);
    EXPECT_FALSE(packs.at(11).IsHide);
    EXPECT_TRUE(packs.at(20).IsHide);
    EXPECT_EQ(&packs, &Connection::GetPurchaseShopItemList());

    // A read that gets no answer and one that gets an unreadable document give the same code but
    // differ in effect: the first keeps the three packs, the second leaves the list empty.
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Read, 1);
    EXPECT_EQ(read().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(packs.size(), 3u) << "no answer leaves the line-up";

    json broken = Pack(40, 1, 1);
    broken.erase("priority");
    Put("purchase_shop_data", "f", broken);
    EXPECT_EQ(read().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_TRUE(packs.empty()) << "a document that does not read empties it";
}

} // namespace game_info_test
