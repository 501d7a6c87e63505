// A cleared run's way to the gacha, ended by a kill at chosen frames from
// the result's OK to the gacha's draw: the owed-draw mark with the charge's
// request id on the file, the charge (power in the cloud, which keeps what
// it committed), the save after it, the hand-over and the draw. At each next
// start (a fresh save manager; the login sends a charge whose answer was
// never heard again, then draws what the save holds as paid for) the power
// is charged exactly when the run's draw is in the save: never the power
// gone without the gacha, never a draw without its charge, never two.
#include <gtest/gtest.h>

#include "platform/backend/in_memory_backend.h"
#include "platform/os/checked_file.h"
#include "run_entry/gacha_root.h"
#include "tests/run/run_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/kill_at_frame.h"

namespace {

using namespace runtest;
using M = TrellSaveDataManager;

// What the road's child reports each frame: the cloud's power, and which
// of the road's steps stand in memory then.
constexpr int64_t kRunKillMarked = 1;  // the owed draw with its charge is marked
constexpr int64_t kRunKillCharged = 2; // the cloud committed the charge
constexpr int64_t kRunKillDrawn = 4;   // the draw is in the save
int64_t RunKillReport(int64_t power, bool charged)
{
    const auto owed = GachaRoot::SavedPendingDraw();
    return power * 8 + (owed ? kRunKillMarked : 0) + (charged ? kRunKillCharged : 0) +
        (GachaRoot::SavedDrawSerial() >= 1 ? kRunKillDrawn : 0);
}
int64_t StorePower()
{
    const auto& doc = vesktest::StatusDocument();
    return doc.value("power", int64_t{0}) + doc.value("surplus_power", int64_t{0});
}

class RunKillTest : public RunFixture {
protected:
    std::string path;
    std::vector<uint8_t> before;
    std::vector<uint8_t> beforeSum;
    nlohmann::json statusBefore;
    int64_t power = 0;

    // Up to the result, with the file and the cloud as the result left them.
    void ToTheResult()
    {
        StartRun(kShortCourse);
        ASSERT_TRUE(UntilResult());
        power = StorePower();
        path = M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension);
        ASSERT_EQ(M::Save(), M::DataError::NoError);
        before = os::FileSystem::ReadAllBytes(path).value();
        beforeSum = os::FileSystem::ReadAllBytes(os::CheckedFile::SumPath(path)).value();
        statusBefore = vesktest::StatusDocument();
        // The cloud commits the charge a few frames after it is asked, as a
        // server would: kills fall on both sides of its commit.
        vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 3);
    }

    // One child from the result to the drawn gacha, killed at frame `k`
    // (never, when past the road's end).
    vesktest::KilledChild::Outcome RunToTheGacha(int k)
    {
        EXPECT_TRUE(os::FileSystem::WriteAllBytes(path, before));
        EXPECT_TRUE(os::FileSystem::WriteAllBytes(os::CheckedFile::SumPath(path), beforeSum));
        vesktest::CloudStore().Put(Connection::StatusDocumentPath(), statusBefore);
        auto read = Connection::ReadUserStatus();
        EXPECT_TRUE(read.IsCompleted());
        M::ResetForTesting();
        EXPECT_EQ(M::Load(), M::DataError::NoError);
        vesktest::KilledChild child;
        const pid_t pid = child.Fork();
        EXPECT_GE(pid, 0);
        if (pid == 0) {
            child.Arm(eng, k, [this] { return RunKillReport(StorePower(), StorePower() < power); });
            state->GoToGacha();
            if (!Until([] { return GameState::LastRequestedScene == "Gacha"; }, 300)) {
                vesktest::KilledChild::Fail();
            }
            // The gacha scene's controller draws on its first frame.
            auto* root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
            Until([root] { return root->m_IsGetGachaDatas; }, 300);
            Frames(2);
            child.Finish();
        }
        return child.Wait();
    }

    // The next start after a child ended: the cloud as the child left it
    // (its store kept what it committed), the save reloaded, the charge
    // settled as the login does, the owed draw drawn. True when it settled.
    bool NextStart(const vesktest::KilledChild::Outcome& out)
    {
        M::ResetForTesting();
        EXPECT_NE(M::Load(), M::DataError::Unknown);
        if (out.reported && (out.lastReport & kRunKillCharged) != 0) {
            nlohmann::json status = statusBefore;
            status["power"] = out.lastReport / 8;
            status["surplus_power"] = 0;
            vesktest::CloudStore().Put(Connection::StatusDocumentPath(), status);
            if (const auto owed = GachaRoot::SavedPendingDraw(); owed && !owed->m_Charge.m_RequestId.empty()) {
                vesktest::CloudStore().PutRequestId(Connection::StatusDocumentPath(), owed->m_Charge.m_RequestId);
            }
        }
        auto read = Connection::ReadUserStatus();
        if (!Until([&read] { return read.IsCompleted(); }, 50)) {
            return false;
        }
        auto settle = GachaRoot::SettlePendingCharge();
        if (!Until([&settle] { return settle.IsCompleted(); }, 50)) {
            return false;
        }
        GachaRoot::CompletePendingDraw();
        return settle.Result() != GachaRoot::ChargeSettled::Unanswered;
    }
};

TEST_F(RunKillTest, AKillAtAnyFrameOfTheWayToTheGachaChargesExactlyWhenItDraws)
{
    ToTheResult();
    // The trace of one whole way: the frames where the mark, the charge and
    // the draw come, whose neighbourhood every kill loop covers.
    const vesktest::KilledChild::Outcome trace = RunToTheGacha(100000);
    ASSERT_TRUE(trace.ranToTheEnd);
    int marked = 0;
    int charged = 0;
    int drawn = 0;
    for (size_t i = 0; i < trace.reports.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const int64_t r = trace.reports[i];
        marked = marked == 0 && (r & kRunKillMarked) ? frame : marked;
        charged = charged == 0 && (r & kRunKillCharged) ? frame : charged;
        drawn = drawn == 0 && (r & kRunKillDrawn) ? frame : drawn;
    }
    ASSERT_GT(charged, 0);
    ASSERT_GT(drawn, charged);
    const int last = static_cast<int>(trace.reports.size()) + 1;
    // From the first frame (the mark's) and around the charge up to the draw.
    const auto frames = vesktest::KilledChild::KillFrames(last,
                                                          {{1, std::max(marked, 1) + 1}, {charged - 1, drawn + 1}});

    // The mark is on the file before the first frame ends, so every kill
    // ends after the spend: each must end with the charge and its draw.
    int chargedAndDrawn = 0;
    int chargedWithoutDraw = 0;
    int drawnWithoutCharge = 0;
    int killsBeforeTheCommit = 0;
    int killsBetweenChargeAndDraw = 0;
    for (const int k : frames) {
        const vesktest::KilledChild::Outcome out = RunToTheGacha(k);
        ASSERT_TRUE(out.killed || out.ranToTheEnd) << "frame " << k;
        killsBeforeTheCommit += out.killed && k < charged;
        killsBetweenChargeAndDraw += out.killed && k >= charged && k < drawn;
        ASSERT_TRUE(NextStart(out)) << "frame " << k;
        const int64_t after = StorePower();
        const bool isCharged = after == power - 1;
        const bool isDrawn = GachaRoot::SavedDrawSerial() == 1;
        EXPECT_GE(after, power - 1) << "frame " << k << ": charged twice";
        EXPECT_LE(GachaRoot::SavedDrawSerial(), 1) << "frame " << k << ": drawn twice";
        EXPECT_FALSE(GachaRoot::SavedPendingDraw()) << "frame " << k << ": a draw is still owed";
        EXPECT_EQ(isCharged, isDrawn) << "frame " << k
                                      << (isCharged ? ": charged without its draw" : ": drawn without its charge");
        chargedAndDrawn += isCharged && isDrawn;
        chargedWithoutDraw += isCharged && !isDrawn;
        drawnWithoutCharge += isDrawn && !isCharged;
    }
    EXPECT_GT(killsBeforeTheCommit, 0) << "no kill fell between the mark and the cloud's commit";
    EXPECT_GT(killsBetweenChargeAndDraw, 0) << "no kill fell between the charge and the draw";
    EXPECT_EQ(chargedAndDrawn, static_cast<int>(frames.size()));
    RecordProperty("kills", static_cast<int>(frames.size()));
    RecordProperty("frames_marked_charged_drawn_last",
                   std::to_string(marked) + " " + std::to_string(charged) + " " + std::to_string(drawn) + " " +
                       std::to_string(last));
    RecordProperty("charged_without_draw", chargedWithoutDraw);
    RecordProperty("drawn_without_charge", drawnWithoutCharge);
}

TEST_F(RunKillTest, TheChargeLeavesItsDrawOwedOnTheFileAndTheNextStartDrawsIt)
{
    StartRun(kShortCourse);
    ASSERT_TRUE(UntilResult());
    const int before = Power();
    state->GoToGacha();
    ASSERT_TRUE(Until([] { return GameState::LastRequestedScene == "Gacha"; }, 300));
    ASSERT_EQ(Power(), before - 1);
    // The app ends here, before the gacha scene draws: the file holds the
    // charge's draw as owed, with its course and notes, its charge landed.
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    const auto owed = GachaRoot::SavedPendingDraw();
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->m_Serial, 1);
    EXPECT_EQ(owed->m_CourseId, kShortCourse);
    EXPECT_TRUE(owed->m_Charge.m_RequestId.empty()) << "the charge is known to have landed";
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 0);
    // The next start draws it once.
    EXPECT_TRUE(GachaRoot::CompletePendingDraw());
    EXPECT_FALSE(GachaRoot::CompletePendingDraw());
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
    EXPECT_EQ(Power(), before - 1);
}

} // namespace

namespace {

// The charge fails and the player gives it up (back to "Main"): when only
// its answer was lost, the cloud took the power; the mark stays and is
// settled by asking the cloud, never by charging: the draw when the charge
// landed, nothing when it did not.
TEST_F(RunKillTest, AChargeGivenUpIsDrawnWhenItLandedAndDroppedWhenItDidNot)
{
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "the answer was lost" : "the charge failed");
        TearDown();
        SetUp();
        prompts = 0;
        StartRun(kShortCourse);
        ASSERT_TRUE(UntilResult());
        const int64_t before = StorePower();
        promptAnswers = {false};
        if (landed) {
            vesktest::CloudStore().LoseNextUpdateAnswers(1);
        } else {
            vesktest::FailNextWrites(1);
        }
        state->GoToGacha();
        ASSERT_TRUE(Until([] { return GameState::LastRequestedScene == "Main"; }, 300));
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(StorePower(), landed ? before - 1 : before);
        // The file keeps the draw with its charge, given up.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        const auto owed = GachaRoot::SavedPendingDraw();
        ASSERT_TRUE(owed);
        EXPECT_FALSE(owed->m_Charge.m_RequestId.empty());
        EXPECT_TRUE(owed->m_Charge.m_GivenUp);
        EXPECT_FALSE(GachaRoot::CompletePendingDraw()) << "not drawn before it is settled";
        // Settled as the login chain does on the way to "Main".
        auto settle = GachaRoot::SettlePendingCharge();
        ASSERT_TRUE(Until([&settle] { return settle.IsCompleted(); }, 50));
        EXPECT_EQ(settle.Result(), landed ? GachaRoot::ChargeSettled::Landed : GachaRoot::ChargeSettled::Dropped);
        EXPECT_EQ(GachaRoot::CompletePendingDraw(), landed);
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        EXPECT_EQ(GachaRoot::SavedDrawSerial(), landed ? 1 : 0);
        EXPECT_FALSE(GachaRoot::SavedPendingDraw());
        EXPECT_EQ(StorePower(), landed ? before - 1 : before) << "never charged by the settling";
    }
}

} // namespace
