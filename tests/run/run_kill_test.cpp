// A cleared run's way to the gacha, ended by a kill at every frame from the
// result's OK to the gacha's draw: the charge (power in the cloud, which
// keeps what it committed), the save, the hand-over and the draw. At each
// next start (a fresh save manager that draws what the save holds as paid
// for) a charged run has its one draw, never two: never the power gone
// without the gacha.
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

TEST_F(RunFixture, AKillAtAnyFrameOfTheWayToTheGachaLeavesAChargedRunWithItsDraw)
{
    StartRun(kShortCourse);
    ASSERT_TRUE(UntilResult());
    const int power = Power();
    const std::string path = M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension);
    // Each child starts from the save as the result left it, on the disk and
    // in memory; what the next start finds is what the way to the gacha wrote.
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const auto before = os::FileSystem::ReadAllBytes(path).value();
    const auto beforeSum = os::FileSystem::ReadAllBytes(os::CheckedFile::SumPath(path)).value();

    // The cloud commits the charge a few frames after it is asked, as a
    // server would: kills fall on both sides of its commit.
    vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 3);
    int notCharged = 0;
    int chargedAndDrawn = 0;
    int drawnWithoutCharge = 0;
    bool ranToTheEnd = false;
    // The way is a few frames long: every one of them.
    for (int k = 1; k < 600 && !ranToTheEnd; ++k) {
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, before));
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(os::CheckedFile::SumPath(path), beforeSum));
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        vesktest::KilledChild child;
        const pid_t pid = child.Fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            child.Arm(eng, k, [this] { return Power(); });
            state->GoToGacha();
            if (!Until([] { return GameState::LastRequestedScene == "Gacha"; }, 300)) {
                vesktest::KilledChild::Fail();
            }
            // The gacha scene's controller draws on its first frame.
            auto* root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
            Until([root] { return root->m_IsGetGachaDatas; }, 300);
            Frames(1);
            child.Finish();
        }
        const vesktest::KilledChild::Outcome out = child.Wait();
        ASSERT_TRUE(out.killed || out.ranToTheEnd) << "frame " << k;
        ranToTheEnd = out.ranToTheEnd;
        const bool charged = out.reported && out.lastReport == power - 1;

        // The next start.
        M::ResetForTesting();
        ASSERT_NE(M::Load(), M::DataError::Unknown) << "frame " << k;
        GachaRoot::CompletePendingDraw();
        M::ResetForTesting();
        M::Load();
        const bool drawn = GachaRoot::SavedDrawSerial() == 1;
        EXPECT_FALSE(GachaRoot::SavedPendingDraw()) << "frame " << k;
        EXPECT_LE(GachaRoot::SavedDrawSerial(), 1) << "frame " << k;
        if (charged) {
            EXPECT_TRUE(drawn) << "frame " << k << ": the power was charged and the draw lost";
            chargedAndDrawn += drawn;
        } else if (drawn) {
            ++drawnWithoutCharge;
        } else {
            ++notCharged;
        }
    }
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_GT(chargedAndDrawn, 0);
    // The owed draw is written before the cloud is asked: a kill before the
    // cloud's commit leaves a draw owed that the next start draws without
    // the charge. The player never loses one; these are the draws gained.
    EXPECT_GT(notCharged + drawnWithoutCharge, 0) << "no kill fell before the cloud's commit";
    RecordProperty("drawn_without_charge", drawnWithoutCharge);
}

TEST_F(RunFixture, TheChargeLeavesItsDrawOwedOnTheFileAndTheNextStartDrawsIt)
{
    StartRun(kShortCourse);
    ASSERT_TRUE(UntilResult());
    const int power = Power();
    state->GoToGacha();
    ASSERT_TRUE(Until([] { return GameState::LastRequestedScene == "Gacha"; }, 300));
    ASSERT_EQ(Power(), power - 1);
    // The app ends here, before the gacha scene draws: the file holds the
    // charge's draw as owed, with its course and notes.
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    const auto owed = GachaRoot::SavedPendingDraw();
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->m_Serial, 1);
    EXPECT_EQ(owed->m_CourseId, kShortCourse);
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 0);
    // The next start draws it once.
    EXPECT_TRUE(GachaRoot::CompletePendingDraw());
    EXPECT_FALSE(GachaRoot::CompletePendingDraw());
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
}

} // namespace
