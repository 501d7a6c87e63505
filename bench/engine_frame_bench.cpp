// One engine frame over many live components whose update hook is empty: the
// fixed cost of the frame loop per component update.
//
// Run: build/bench/engine_frame_bench
// Aim: at most 20 ns per component update (the "per_update" counter).
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

struct Empty : engine::Component {
    void OnUpdate() override {}
};

void BM_FrameWithEmptyUpdates(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    engine::Engine eng;
    eng.CreateScene("Bench");
    // A shallow hierarchy like a real scene: 100 roots of 100 objects each.
    for (int r = 0; r < count / 100; ++r) {
        auto* root = eng.CreateObject("root");
        for (int i = 0; i < 100; ++i) {
            eng.CreateObject("o", &root->GetTransform())->AddComponent<Empty>();
        }
    }
    eng.Step();  // starts every component
    for (auto _ : state) {
        eng.Step();
    }
    state.counters["per_update"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
