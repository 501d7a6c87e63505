// A draw survives the process ending anywhere in the presentation: a child
// process plays the scene and ends itself (_exit, no clean-up) at step k of
// the presentation, for every k until one runs to the end; each time a fresh
// start of the save manager finds the draw's crystals and pieces exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/run_entry/gacha_fixture.h"

namespace {

using namespace gachatest;

constexpr int kRanToTheEnd = 3;
constexpr int kStoppedBeforeTheDraw = 0;
constexpr int kStoppedAfterTheDraw = 2;

class GachaCrashTest : public GachaFixture {
protected:
    std::vector<char> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const std::string& path, const std::vector<char>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // In the child: plays the scene, pressing Skip and Next every frame, and
    // ends the process at the k-th step.
    [[noreturn]] void PlayUntilStep(int k)
    {
        int steps = 0;
        bool drawn = false;
        GachaRoot::StepHook = [&](std::string_view step) {
            drawn = drawn || step == "Drawn";
            if (steps++ == k)
                _exit(drawn ? kStoppedAfterTheDraw : kStoppedBeforeTheDraw);
        };
        HandOver(300);
        auto* root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
        for (int frame = 0; frame < 60 * 120; ++frame) {
            root->RequestSkip();
            root->RequestNext();
            Frame();
            if (root->GetMode() == GachaRoot::Mode::End)
                _exit(kRanToTheEnd);
        }
        _exit(1);
    }
};

TEST_F(GachaCrashTest, AFreshStartFindsTheDrawExactlyOnceWhereverTheProcessEnded)
{
    // Crystals of 5 and the lamp by 4 pieces; three boxes.
    lineUp = json::array({Row(1, 1, 0, kCrystal, 5), Row(2, 1, 0, kLamp, 4)});
    Begin();
    M::AddRoomItem(kLamp, 2);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const std::string savePath = M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension);
    const std::vector<char> before = ReadFile(savePath);
    const std::vector<char> beforeSum = ReadFile(savePath + ".sum");
    RegisterGachaTemplates(eng);

    bool ranToTheEnd = false;
    int drawnRuns = 0;
    for (int k = 0; k < 80 && !ranToTheEnd; ++k) {
        // Each child starts from the save as it was before the draw.
        WriteFile(savePath, before);
        WriteFile(savePath + ".sum", beforeSum);
        Reload();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayUntilStep(k);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "step " << k;
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == kStoppedBeforeTheDraw || code == kStoppedAfterTheDraw || code == kRanToTheEnd)
            << "step " << k << " exit " << code;
        ranToTheEnd = code == kRanToTheEnd;

        Reload();
        const int crystals = M::GetGameItemNum(kCrystal);
        const int pieces = M::HaveRoomItem(kLamp) ? M::GetRoomItem(kLamp)->piece : 0;
        if (code == kStoppedBeforeTheDraw) {
            // Ended before the draw: nothing was drawn, nothing is owed.
            EXPECT_EQ(crystals, 0) << "step " << k;
            EXPECT_EQ(pieces, 2) << "step " << k;
            continue;
        }
        ++drawnRuns;
        EXPECT_EQ(GachaRoot::SavedDrawSerial(), 1) << "step " << k;
        // Three boxes, each 5 crystals or 4 pieces, applied once.
        EXPECT_EQ(crystals / 5 + (pieces - 2) / 4, 3)
            << "step " << k << ": " << crystals << " crystals, " << pieces << " pieces";
        EXPECT_EQ(crystals % 5, 0) << "step " << k;
        EXPECT_EQ((pieces - 2) % 4, 0) << "step " << k;
    }
    EXPECT_TRUE(ranToTheEnd);
    // The presentation has many steps after the draw.
    EXPECT_GT(drawnRuns, 5);
}

} // namespace
