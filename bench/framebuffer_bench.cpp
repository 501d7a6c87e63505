// The screen stand-in's costs, each next to a plain baseline in the same run.
//
//   Frame_NeverRead      frames of a UI scene (200 images under a canvas,
//                        1280 x 720) whose screen is never read: the frame as
//                        it was before the framebuffer existed. Counter
//                        "per_frame".
//   Frame_NotReadNow     the same frames, each batch after a photo was taken
//                        (a read served, so its render step came and went):
//                        nothing reads them. Aim: within 1.05x of
//                        Frame_NeverRead.
//   Frame_ReadEachFrame  the same, one whole-screen read per frame (for scale).
//   Capture_1280x720     one photo's work: a whole-screen read at the end of a
//                        frame, then the PNG of it (Framebuffer + EncodePng).
//   PngDirect_1280x720   the baseline: libpng encoding the same 1280 x 720
//                        RGB buffer directly into memory, nothing else.
//   Draw_1920x1080       one whole frame drawn at 1920 x 1080: a room seen
//                        through a camera (floor, three walls, ceiling, 24
//                        pieces of furniture, a figure) under a UI of 200
//                        images and 40 texts (English and Japanese, set in
//                        their Noto faces; their glyphs cached after the
//                        first frame, as in a game).
//   ClearFill_1920x1080  the baseline: clearing a 1920 x 1080 RGB buffer and
//                        filling every pixel of it once with a colour.
//
// Run: build-asan/bench/framebuffer_bench is built in CI; for figures build
// RelWithDebInfo (cmake --build --preset default --target framebuffer_bench).
// docs/architecture.md has the measured figures.
#include <benchmark/benchmark.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/framebuffer.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFramesPerIteration = 200;

void MakeLayout(engine::Engine& eng)
{
    engine::Screen::SetResolution(kWidth, kHeight);
    eng.CreateScene("Bench");
    auto* canvas = eng.CreateObject("Canvas");
    engine::ui::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::ui::Canvas>();
    for (int i = 0; i < 200; ++i) {
        auto* o = eng.CreateObject("Image", &canvas->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({120.0f + static_cast<float>(i % 7) * 20.0f, 80.0f + static_cast<float>(i % 5) * 15.0f});
        rt.SetAnchoredPosition({static_cast<float>((i * 61) % 1160), static_cast<float>((i * 37) % 640)});
        const float t = static_cast<float>(i) / 200.0f;
        o->AddComponent<engine::ui::Image>()->SetColor({t, 1.0f - t, 0.5f, i % 3 == 0 ? 0.5f : 1.0f});
    }
    eng.StepFrames(2);
}

void PerFrame(benchmark::State& state)
{
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerIteration,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TakeOnePhoto(engine::Engine& eng)
{
    bool done = false;
    engine::Framebuffer::ReadPixelsAtEndOfFrame({0, 0, kWidth, kHeight}, [&done](engine::RgbImage) { done = true; });
    eng.Step();
    if (!done) {
        throw std::runtime_error("the read was not served");
    }
}

// Each iteration: an untimed step that draws the screen (directly, or for a
// read at the end of a frame), then kFrames timed frames that nobody reads.
// Both draw alike, so the heap looks the same to the timed frames; what
// differs is only whether a read's render step came and went before them.
constexpr int kFrames = static_cast<int>(kFramesPerIteration);

void BM_Frame_NeverRead(benchmark::State& state)
{
    engine::Framebuffer::ResetForTesting();
    engine::Engine eng;
    MakeLayout(eng);
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(engine::Framebuffer::Draw().pixels.data());
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            eng.Step();
        }
    }
    PerFrame(state);
}
BENCHMARK(BM_Frame_NeverRead)->Unit(benchmark::kMicrosecond);

void BM_Frame_NotReadNow(benchmark::State& state)
{
    engine::Framebuffer::ResetForTesting();
    engine::Engine eng;
    MakeLayout(eng);
    for (auto _ : state) {
        state.PauseTiming();
        TakeOnePhoto(eng);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            eng.Step();
        }
    }
    PerFrame(state);
}
BENCHMARK(BM_Frame_NotReadNow)->Unit(benchmark::kMicrosecond);

void BM_Frame_ReadEachFrame(benchmark::State& state)
{
    engine::Framebuffer::ResetForTesting();
    engine::Engine eng;
    MakeLayout(eng);
    for (auto _ : state) {
        TakeOnePhoto(eng);
    }
}
BENCHMARK(BM_Frame_ReadEachFrame)->Unit(benchmark::kMillisecond);

void BM_Capture_1280x720(benchmark::State& state)
{
    engine::Framebuffer::ResetForTesting();
    engine::Engine eng;
    MakeLayout(eng);
    size_t bytes = 0;
    for (auto _ : state) {
        std::optional<engine::RgbImage> image;
        engine::Framebuffer::ReadPixelsAtEndOfFrame({0, 0, kWidth, kHeight},
                                                    [&image](engine::RgbImage i) { image = std::move(i); });
        eng.Step();
        const auto png = engine::EncodePng(*image);
        bytes = png->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Capture_1280x720)->Unit(benchmark::kMillisecond);

// ---- the plain libpng baseline ------------------------------------------------------------

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void Flush(png_structp) {}

bool EncodeDirect(png_bytep* rows, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_PngDirect_1280x720(benchmark::State& state)
{
    // The very pixels a capture of the layout gives.
    engine::Framebuffer::ResetForTesting();
    std::vector<uint8_t> pixels;
    {
        engine::Engine eng;
        MakeLayout(eng);
        pixels = engine::Framebuffer::Draw().pixels;
    }
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[static_cast<size_t>(y)] = pixels.data() + static_cast<size_t>(y) * kWidth * 3;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        EncodeDirect(rows.data(), &out);
        bytes = out.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngDirect_1280x720)->Unit(benchmark::kMillisecond);

// ---- a whole 1920 x 1080 frame, and its plain baseline -------------------------------------------

constexpr int kFullWidth = 1920;
constexpr int kFullHeight = 1080;

void MakeRoomScreen(engine::Engine& eng)
{
    engine::Screen::SetResolution(kFullWidth, kFullHeight);
    eng.CreateScene("Bench");
    auto* camera = eng.CreateObject("Camera");
    camera->GetTransform().SetPosition({0.0f, 2.4f, -5.5f});
    camera->GetTransform().SetRotation(engine::Quaternion::LookRotation({0.0f, -1.4f, 6.0f}));
    camera->AddComponent<engine::Camera>();
    auto box = [&eng](engine::Vector3 at, engine::Vector3 size, engine::Color color) {
        auto* o = eng.CreateObject("Shape");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->color = color;
        r->SetBounds({0.0f, 0.0f, 0.0f}, size);
        return r;
    };
    box({0.0f, -0.025f, 0.0f}, {5.0f, 0.05f, 4.0f}, {0.69f, 0.53f, 0.38f});
    box({-2.5f, 1.5f, 0.0f}, {0.05f, 3.0f, 4.0f}, {0.9f, 0.85f, 0.76f});
    box({2.5f, 1.5f, 0.0f}, {0.05f, 3.0f, 4.0f}, {0.88f, 0.82f, 0.72f});
    box({0.0f, 1.5f, 2.0f}, {5.0f, 3.0f, 0.05f}, {0.92f, 0.87f, 0.8f});
    box({0.0f, 3.0f, 0.0f}, {5.0f, 0.05f, 4.0f}, {0.95f, 0.93f, 0.89f});
    for (int i = 0; i < 24; ++i) {
        const float x = -2.0f + static_cast<float>(i % 6) * 0.8f;
        const float z = -1.5f + static_cast<float>(i / 6) * 0.9f;
        box({x, 0.4f, z}, {0.6f, 0.8f, 0.6f}, {0.3f + 0.02f * i, 0.6f, 0.9f - 0.02f * i});
    }
    auto* figure = box({0.0f, 0.8f, 0.0f}, {0.55f, 1.6f, 0.4f}, {0.24f, 0.43f, 0.71f});
    figure->shape = engine::MeshRenderer::Shape::Figure;

    auto* canvas = eng.CreateObject("Canvas");
    engine::ui::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::ui::Canvas>();
    auto place = [&eng, canvas](float x, float y, float w, float h) {
        auto* o = eng.CreateObject("Element", &canvas->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return o;
    };
    for (int i = 0; i < 200; ++i) {
        auto* o = place(static_cast<float>((i * 91) % 1760), static_cast<float>((i * 53) % 980),
                        60.0f + static_cast<float>(i % 7) * 10.0f, 40.0f + static_cast<float>(i % 5) * 8.0f);
        const float t = static_cast<float>(i) / 200.0f;
        o->AddComponent<engine::ui::Image>()->SetColor({t, 1.0f - t, 0.5f, i % 3 == 0 ? 0.5f : 1.0f});
    }
    auto latin = std::make_shared<engine::ui::FontAsset>();
    latin->m_Name = "VeskSans-Regular";
    auto japanese = std::make_shared<engine::ui::FontAsset>();
    japanese->m_Name = "VeskGothic-Regular";
    japanese->m_Family = "ja";
    for (int i = 0; i < 40; ++i) {
        auto* o = place(static_cast<float>((i * 137) % 1500), static_cast<float>((i * 71) % 1000), 400.0f, 80.0f);
        auto* label = o->AddComponent<engine::ui::RichTextLabel>();
        label->SetFont(i % 2 == 0 ? latin : japanese);
        label->SetFontSize(24.0f + static_cast<float>(i % 4) * 6.0f);
        label->SetText(i % 2 == 0 ? "The room's music: unlocked with the ticket"
                                  : "お部屋の音楽をチケットで解放しました");
    }
    eng.StepFrames(2);
    benchmark::DoNotOptimize(engine::Framebuffer::Draw().pixels.data());
}

void BM_Draw_1920x1080(benchmark::State& state)
{
    engine::Framebuffer::ResetForTesting();
    engine::Engine eng;
    MakeRoomScreen(eng);
    for (auto _ : state) {
        const engine::RgbImage screen = engine::Framebuffer::Draw();
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(BM_Draw_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ClearFill_1920x1080(benchmark::State& state)
{
    for (auto _ : state) {
        engine::RgbImage screen(kFullWidth, kFullHeight);
        const uint8_t clear[3] = {0, 0, 0};
        for (size_t i = 0; i < screen.pixels.size(); i += 3) {
            std::memcpy(&screen.pixels[i], clear, 3);
        }
        for (size_t i = 0; i < screen.pixels.size(); i += 3) {
            screen.pixels[i] = static_cast<uint8_t>(i);
            screen.pixels[i + 1] = static_cast<uint8_t>(i >> 8);
            screen.pixels[i + 2] = 128;
        }
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFill_1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
