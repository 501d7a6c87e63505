// The drawn screen of whole runs against small reference pictures: the
// title, a dialog in Japanese, the room with its furniture, a frame of a
// run. Each script saves its screen with the "screen" verb; the screen and
// the reference are compared at an eighth of their size (240 x 135), where
// a glyph's hinting moves a pixel's average by little: a picture passes when
// at most 0.5 % of its pixels differ by more than 40 in some channel.
//
// VESK_UPDATE_GOLDENS=1 writes the references (tests/main/goldens/) from
// this build instead of comparing; look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/render/framebuffer.h"

namespace {

namespace fs = std::filesystem;
using engine::RgbImage;

constexpr int kShrink = 8;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each kShrink x kShrink block's mean.
RgbImage Shrunk(const RgbImage& image)
{
    RgbImage out(image.width / kShrink, image.height / kShrink);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy) {
                    for (int dx = 0; dx < kShrink; ++dx) {
                        sum += image.pixels[(static_cast<size_t>(y * kShrink + dy) * static_cast<size_t>(image.width) +
                                             static_cast<size_t>(x * kShrink + dx)) *
                                                3 +
                                            static_cast<size_t>(k)];
                    }
                }
                out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 3 +
                           static_cast<size_t>(k)] = static_cast<uint8_t>(sum / (kShrink * kShrink));
            }
        }
    }
    return out;
}

// The share of pixels of `a` and `b` (of one size) that differ by more than
// 40 in some channel.
double DifferingShare(const RgbImage& a, const RgbImage& b)
{
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > 40) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 3);
}

struct Golden {
    const char* name;       // the script screens/<name>.script saves <name>.png
    const char* executable; // VESK_EXECUTABLE or VESK_DEBUG_EXECUTABLE
    const char* options;
};

class ScreenGoldenTest : public ::testing::TestWithParam<Golden> {
public:
    // Runs the golden's script in a folder of its own (returned), its
    // output in `trace`; none when it fails.
    static std::optional<fs::path> Run(const Golden& g, std::string* trace)
    {
        // A folder of this process's own: ctest runs the tests that play one
        // script (the room's golden and its colour count) side by side.
        const fs::path folder = fs::temp_directory_path() /
            ("vesk-screen-golden-" + std::string(g.name) + "-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string command = "cd '" + folder.string() + "' && '" + g.executable + "' --script '" +
            VESK_SCRIPTS_DIR + "/screens/" + g.name + ".script' --seed 3 --data-dir data " + g.options +
            " > trace.txt 2>&1";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> traceBytes = ReadBytes(folder / "trace.txt");
        trace->assign(traceBytes.begin(), traceBytes.end());
        if (status != 0) {
            return std::nullopt;
        }
        return folder;
    }
    // The screen the golden's script saved as <name>.png.
    static std::optional<RgbImage> Screen(const Golden& g, std::string* trace)
    {
        const auto folder = Run(g, trace);
        if (!folder) {
            return std::nullopt;
        }
        std::optional<RgbImage> screen = engine::DecodePng(ReadBytes(*folder / (std::string(g.name) + ".png")));
        std::error_code ignored;
        fs::remove_all(*folder, ignored);
        return screen;
    }
};

TEST_P(ScreenGoldenTest, TheScreenLooksAsItsReference)
{
    const Golden& g = GetParam();
    std::string trace;
    const std::optional<RgbImage> screen = Screen(g, &trace);
    ASSERT_TRUE(screen.has_value()) << "the script did not save its screen:\n" << trace.substr(0, 4000);
    ASSERT_EQ(screen->width, 1920);
    ASSERT_EQ(screen->height, 1080);
    const RgbImage small = Shrunk(*screen);
    const fs::path reference = fs::path(VESK_SCRIPTS_DIR) / "goldens" / (std::string(g.name) + ".png");
    if (std::getenv("VESK_UPDATE_GOLDENS") != nullptr) {
        const auto png = engine::EncodePng(small);
        ASSERT_TRUE(png.has_value());
        std::ofstream(reference, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        GTEST_SKIP() << "wrote " << reference;
    }
    const std::optional<RgbImage> expected = engine::DecodePng(ReadBytes(reference));
    ASSERT_TRUE(expected.has_value()) << "no reference " << reference;
    ASSERT_EQ(expected->width, small.width);
    ASSERT_EQ(expected->height, small.height);
    EXPECT_LE(DifferingShare(small, *expected), 0.005) << g.name << " differs from " << reference;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenGoldenTest,
                         ::testing::Values(Golden{"title", VESK_EXECUTABLE, "--lang en"},
                                           Golden{"dialog_ja", VESK_EXECUTABLE, "--lang ja"},
                                           Golden{"room", VESK_DEBUG_EXECUTABLE, "--lang en"},
                                           Golden{"run", VESK_DEBUG_EXECUTABLE, "--lang en"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The room as the player sees it is a picture, not a few rectangles: the
// walls, the floor, the furniture and the artist take well over a hundred
// colours, and most of the screen is off the clear colour.
TEST(RoomScreen, ShowsTheRoomNotTheClearColour)
{
    std::string trace;
    const std::optional<RgbImage> screen = ScreenGoldenTest::Screen({"room", VESK_DEBUG_EXECUTABLE, "--lang en"},
                                                                    &trace);
    ASSERT_TRUE(screen.has_value()) << trace.substr(0, 4000);
    std::set<uint32_t> colours;
    size_t cleared = 0;
    for (size_t i = 0; i < screen->pixels.size(); i += 3) {
        const uint32_t c = (uint32_t(screen->pixels[i]) << 16) | (uint32_t(screen->pixels[i + 1]) << 8) |
            screen->pixels[i + 2];
        colours.insert(c);
        cleared += c == 0 ? 1 : 0;
    }
    EXPECT_GT(colours.size(), 150u);
    EXPECT_LT(cleared, screen->pixels.size() / 3 / 2);
}

// A piece of furniture moved in the edit mode moves on the screen: its
// colour (read where it was picked up) is found around its new place and
// has left the old one.
TEST(RoomScreen, AMovedPieceOfFurnitureIsDrawnWhereItWasPut)
{
    std::string trace;
    const std::optional<fs::path> ran = ScreenGoldenTest::Run({"room_move", VESK_DEBUG_EXECUTABLE, "--lang en"},
                                                              &trace);
    ASSERT_TRUE(ran.has_value()) << trace.substr(0, 4000);
    const fs::path& folder = *ran;
    const std::optional<RgbImage> before = engine::DecodePng(ReadBytes(folder / "room_before.png"));
    const std::optional<RgbImage> after = engine::DecodePng(ReadBytes(folder / "room_after.png"));
    ASSERT_TRUE(before && after);
    // The picked point, (1140, 592) from the bottom-left, in picture rows.
    const auto colour = before->At(1140, 1080 - 1 - 592);
    auto centroid = [&colour](const RgbImage& image, int* count) {
        double sx = 0;
        double sy = 0;
        *count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const auto c = image.At(x, y);
                if (std::abs(c.r - colour.r) <= 6 && std::abs(c.g - colour.g) <= 6 && std::abs(c.b - colour.b) <= 6) {
                    sx += x;
                    sy += y;
                    ++*count;
                }
            }
        }
        return std::pair{sx / std::max(1, *count), sy / std::max(1, *count)};
    };
    int countBefore = 0;
    int countAfter = 0;
    const auto [x0, y0] = centroid(*before, &countBefore);
    const auto [x1, y1] = centroid(*after, &countAfter);
    ASSERT_GT(countBefore, 500) << "the furniture is not under the picked point";
    ASSERT_GT(countAfter, 500) << "the furniture left the screen";
    EXPECT_LT(x1, x0 - 150) << "moved to the left: " << trace.substr(trace.find("room: item"), 600);
    EXPECT_GT(y1, y0 + 50) << "moved to the front (down the picture)";
}

} // namespace
