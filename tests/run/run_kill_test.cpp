// A cleared run's way to the gacha, ended by a kill at every frame from the
// result's OK to the gacha's draw: the charge (power in the cloud, which
// keeps what it committed), the save, the hand-over and the draw. At each
// next start (a fresh save manager that draws what the save holds as paid
// for) a charged run has its one draw, and a run not charged has none:
// never the power gone without the gacha.
#include <gtest/gtest.h>

#include "platform/os/checked_file.h"
#include "run_entry/gacha_root.h"
#include "tests/run/run_fixture.h"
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
    ASSERT_FALSE(os::FileSystem::Exists(path)); // nothing written before the OK

    int notCharged = 0;
    int chargedAndDrawn = 0;
    int drawnWithoutCharge = 0;
    bool ranToTheEnd = false;
    for (int k = 1; k < 600 && !ranToTheEnd; k += vesktest::KilledChild::Stride()) {
        os::CheckedFile::Delete(path);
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
    EXPECT_GT(notCharged, 0);
    EXPECT_GT(chargedAndDrawn, 0);
    // The mark and the charge fall in one frame: no kill between them.
    EXPECT_EQ(drawnWithoutCharge, 0);
}

} // namespace
