// One more draw by ticket, ended by a kill at every frame of its road: from
// the ticket's click on the result, through the confirmation and the relay,
// to the next draw's result. At each next start (a fresh save manager that
// draws what the save holds as paid for) the player is either before the
// spend (both tickets, one draw) or after the grant (one ticket, two draws,
// each of three whole boxes): never a ticket spent without its draw, never a
// draw written twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/checked_file.h"
#include "tests/run_entry/gacha_scene_fixture.h"
#include "tests/support/kill_at_frame.h"

namespace gacha_kill_test {

using namespace gachatest;
using gachatest::kDt; // not the course-select fixture's, which a batch neighbour may bring in
namespace fs = std::filesystem;

class GachaKillTest : public GachaSceneFixture {
protected:
    // The main save and its checksum as they were before the road.
    struct Snapshot {
        std::string path;
        std::string before;
        std::string beforeSum;
    };
    static std::string Read(const std::string& path) { return os::FileSystem::ReadAllText(path).value_or(""); }
    static void Restore(const Snapshot& s)
    {
        ASSERT_TRUE(os::FileSystem::WriteAllText(s.path, s.before));
        ASSERT_TRUE(os::FileSystem::WriteAllText(os::CheckedFile::SumPath(s.path), s.beforeSum));
    }

    // In the child: the player's road, one more draw by ticket.
    void PlayOneMore()
    {
        auto* result = Screen<GachaResult>();
        if (!result || !result->OnClickOneMoreGacha())
            vesktest::KilledChild::Fail();
        Answer("UIDialogUseGameItem", true);
        for (int i = 0; i < 30 && root->GetMode() != Mode::End; ++i)
            Frame(kDt);
        if (GachaRoot::LastRequestedScene != "JumpScene")
            vesktest::KilledChild::Fail();
        // The relay's new scene.
        root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
        ToResult();
    }
};

TEST_F(GachaKillTest, AKillAtAnyFrameOfOneMoreDrawEndsBeforeTheSpendOrAfterTheGrant)
{
    // Three boxes of 5 crystals or 4 pieces of the lamp.
    lineUp = json::array({Row(1, 1, 0, kCrystal, 5), Row(2, 1, 0, kLamp, 4)});
    Open(300);
    M::AddGameItem(kTicket, 2);
    ToResult();
    ASSERT_EQ(GachaRoot::SavedDrawSerial(), 1);
    Snapshot snapshot{M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension), {}, {}};
    snapshot.before = Read(snapshot.path);
    snapshot.beforeSum = Read(os::CheckedFile::SumPath(snapshot.path));
    ASSERT_FALSE(snapshot.beforeSum.empty());

    int before = 0;
    int after = 0;
    bool ranToTheEnd = false;
    for (int k = 1; k < 2000 && !ranToTheEnd; k += vesktest::KilledChild::Stride()) {
        Restore(snapshot);
        Reload();
        vesktest::KilledChild child;
        const pid_t pid = child.Fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            child.Arm(eng, k, nullptr);
            PlayOneMore();
            child.Finish();
        }
        const vesktest::KilledChild::Outcome out = child.Wait();
        ASSERT_TRUE(out.killed || out.ranToTheEnd) << "frame " << k;
        ranToTheEnd = out.ranToTheEnd;

        // The next start: the save as the kill left it, then the title's
        // completion of a draw that was paid for.
        Reload();
        GachaRoot::CompletePendingDraw();
        EXPECT_FALSE(GachaRoot::SavedPendingDraw()) << "frame " << k;
        Reload();
        const int tickets = M::GetGameItemNum(kTicket);
        const int64_t draws = GachaRoot::SavedDrawSerial();
        const int crystals = M::GetGameItemNum(kCrystal);
        const int pieces = M::HaveRoomItem(kLamp) ? M::GetRoomItem(kLamp)->piece : 0;
        if (tickets == 2 && draws == 1) {
            ++before;
        } else if (tickets == 1 && draws == 2) {
            ++after;
        } else {
            ADD_FAILURE() << "frame " << k << ": " << tickets << " tickets, " << draws << " draws";
        }
        EXPECT_EQ(crystals % 5, 0) << "frame " << k;
        EXPECT_EQ(pieces % 4, 0) << "frame " << k;
        EXPECT_EQ(crystals / 5 + pieces / 4, 3 * draws) << "frame " << k;
    }
    EXPECT_TRUE(ranToTheEnd);
    // The road has frames on both sides of the spend.
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

} // namespace gacha_kill_test
