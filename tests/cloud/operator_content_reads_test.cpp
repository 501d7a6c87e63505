// The operators' sample content, loaded as a new store loads it, reads
// through every read of the login chain: what the checks let through is
// what the reads can take.
#include "cloud/artist_event.h"
#include "cloud/login_bonus.h"
#include "cloud/mail_box.h"
#include "platform/backend/operator_content.h"
#include "tests/cloud/content_fixture.h"

namespace operator_content_reads_test {

using namespace contenttest;
// Not backend::Outcome, which a batch neighbour may bring in.
using contenttest::Outcome;

// Adds nothing to ContentFixture; it exists to give the tests below a suite name of their own.
class OperatorContentReadsTest : public ContentFixture {};

TEST_F(OperatorContentReadsTest, TheSampleContentReadsThroughEveryRead)
{
    // The load is asserted before any read starts, since the reads below are to find what it put
    // in the store. On a failure the loader's own error text is printed.
    const backend::SeedResult seeded = backend::LoadOperatorContentFile(vesktest::CloudStore(), VESK_OPERATOR_CONTENT);
    ASSERT_EQ(seeded.outcome, backend::SeedResult::Outcome::Loaded) << seeded.error;
    // Generic lambdas let every read, whatever its name, be held as the same Starter type and be
    // driven by one loop, in list order.
    const std::vector<std::pair<const char*, Starter>> reads = {
        {"game info", [](auto s, auto f) { return Connection::GetGameInfoAsync(s, f); }},
        {"maintenance", [](auto s, auto f) { return Connection::GetMaintenanceAsync(s, f); }},
        {"crystal line-up", [](auto s, auto f) { return Connection::GetCrystalShopLineupIdAsync(s, f); }},
        {"pack line-up", [](auto s, auto f) { return Connection::GetPurchaseShopData(s, f); }},
        {"artist events", [](auto s, auto f) { return Connection::GetVeskEvent(s, f); }},
        {"concert", [](auto s, auto f) { return Connection::GetConcertEvent(s, f); }},
        {"login bonus", [](auto s, auto f) { return Connection::GetLoginBonusEvent(s, f); }},
        {"comeback", [](auto s, auto f) { return Connection::GetComebackEvent(s, f); }},
        {"mail", [](auto s, auto f) { return Connection::GetMailAsync(s, f); }},
    };
    for (const auto& [what, read] : reads) {
        // The checks in this loop are EXPECTs, so one failing read is reported under its label and
        // the later ones still run.
        const Outcome o = Run(read);
        EXPECT_TRUE(o.ok()) << what;
        EXPECT_EQ(o.code, ConnectionErrorCode::Success) << what;
    }
    EXPECT_EQ(Connection::CheckAppUpdate(), 0);
    EXPECT_TRUE(Connection::CheckMainSceneWebviewPreparation()) << "the second revision";
    EXPECT_EQ(Connection::GetCrystalShopLineupId(), 1);
    EXPECT_EQ(Connection::GetPurchaseShopItemList().size(), 4u);
    // A hidden pack still counts among the four listed. The lookup with at throws if id 31 is
    // missing, so absence fails the test too.
    EXPECT_TRUE(Connection::GetPurchaseShopItemList().at(31).IsHide);
    EXPECT_EQ(Connection::GetVeskEventList(), std::vector<int>({1}));
    EXPECT_EQ(ConcertEventManager::GetNowHoldEventId(), 1);
    // ASSERT stops the test on null, because the next check dereferences the pointer.
    ASSERT_NE(LoginBonusManager::GetLoginBonusData(0), nullptr);
    EXPECT_EQ(LoginBonusManager::GetLoginBonusData(0)->ItemList.size(), 7u);
    EXPECT_EQ(ComebackManager::GetComebackEventId(), 1);
    // The expired mail, never read, is not listed.
    EXPECT_EQ(MailManager::GetAllMail().size(), 4u);
    // The lookup by id agrees with the listing: 5 gives null while four other mails remain.
    EXPECT_EQ(MailManager::GetMail(5), nullptr);
}

} // namespace operator_content_reads_test
