// The engine's frame loop and structural changes, each measured next to a
// plain C++ baseline in the same run: a vector of heap objects with a virtual
// update, made and freed with new/delete.
//
//   EmptyUpdate        one frame over N live components whose update hook
//                      does only a counter bump (N = 1,000 / 10,000 / 100,000);
//                      the baseline calls the same virtual update on N heap
//                      objects. Counter "per_update".
//   StructuralChange   one change, then one frame, over 10,000 components:
//                      0 = make or destroy one object with a component,
//                      1 = move an object to another root, 2 = sibling order.
//                      Compare with EmptyUpdate_Engine/10000 (a normal frame).
//   StructuralChangeAt100k  the same changes over 100,000 components, each
//                      changed frame timed in turns with a normal frame of
//                      the same world, on a fresh heap and on one with a
//                      history (many blocks made and every other freed, and
//                      objects churned before the world is built). Counter
//                      "ratio" (changed over normal).
//   Churn              per frame: 10,000 objects with 3 components each made,
//                      updated once and destroyed; the baseline news, updates
//                      and deletes 30,000 objects. Counter "per_component".
//   Churn_Instantiate  the same through Instantiate of a registered template,
//                      timed in turns with the baseline. Counter "ratio".
//   DestroyRoots       N root objects destroyed in one frame (N = 1,000 /
//                      10,000 / 30,000, and 100,000 to show the trend);
//                      the baseline deletes N objects.
//                      Counter "per_object" (flat when linear in N).
//   WorldPosition      the world position of the tip of a 1,000-deep chain:
//                      read again unchanged (0) or after its root moved (1);
//                      the baseline sums local positions up a parent chain.
//
// Run: build/bench/engine_frame_bench (a RelWithDebInfo build); one family
// alone with --benchmark_filter=<name>, e.g. StructuralChangeAt100k.
// Aims: EmptyUpdate at 100,000 within 3x its baseline; a frame after one
// structural change within 1.5x a normal frame; Churn within 5x its baseline;
// DestroyRoots linear in N. docs/architecture.md has the measured figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace {

// ---- the plain baseline ------------------------------------------------------

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
    int updates = 0;
};
struct PlainA : PlainBase {
    void Update() override { ++updates; }
};
struct PlainB : PlainBase {
    void Update() override { updates += 2; }
};
struct PlainC : PlainBase {
    void Update() override { updates += 3; }
};

void UpdateAll(const std::vector<PlainBase*>& objects)
{
    for (PlainBase* o : objects) {
        o->Update();
    }
}

// The thread's CPU time in seconds: what a frame costs, whatever else the
// machine runs (a preemption in the middle does not count).
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ---- engine components ---------------------------------------------------------

struct CountA : engine::Component {
    void OnUpdate() override { ++updates; }
    int updates = 0;
};
struct CountB : engine::Component {
    void OnUpdate() override { updates += 2; }
    int updates = 0;
};
struct CountC : engine::Component {
    void OnUpdate() override { updates += 3; }
    int updates = 0;
};

// A shallow hierarchy like a real scene: roots of 100 objects each.
std::vector<engine::SceneObject*> MakeWorld(engine::Engine& eng, int count)
{
    eng.CreateScene("Bench");
    std::vector<engine::SceneObject*> roots;
    for (int r = 0; r < count / 100; ++r) {
        auto* root = eng.CreateObject("root");
        roots.push_back(root);
        for (int i = 0; i < 100; ++i) {
            eng.CreateObject("o", &root->GetTransform())->AddComponent<CountA>();
        }
    }
    eng.Step(); // starts every component
    return roots;
}

void PerItem(benchmark::State& state, const char* name, int64_t items)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(items),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- EmptyUpdate ---------------------------------------------------------------

void BM_EmptyUpdate_Engine(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    engine::Engine eng;
    MakeWorld(eng, count);
    for (auto _ : state) {
        eng.Step();
    }
    PerItem(state, "per_update", count);
}
BENCHMARK(BM_EmptyUpdate_Engine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_EmptyUpdate_Baseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainBase*> objects;
    for (int i = 0; i < count; ++i) {
        objects.push_back(new PlainA());
    }
    for (auto _ : state) {
        UpdateAll(objects);
        benchmark::ClobberMemory();
    }
    for (PlainBase* o : objects) {
        delete o;
    }
    PerItem(state, "per_update", count);
}
BENCHMARK(BM_EmptyUpdate_Baseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- StructuralChange ------------------------------------------------------------

void BM_StructuralChange(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    engine::Engine eng;
    auto roots = MakeWorld(eng, 10000);
    engine::SceneObject* extra = nullptr;
    size_t turn = 0;
    for (auto _ : state) {
        ++turn;
        engine::SceneObject* root = roots[turn % roots.size()];
        switch (kind) {
        case 0: // make one object on odd turns, destroy it on even ones
            if (extra == nullptr) {
                extra = eng.CreateObject("extra", &root->GetTransform());
                extra->AddComponent<CountA>();
            } else {
                engine::Destroy(extra);
                extra = nullptr;
            }
            break;
        case 1: // move a child to the next root
            root->GetTransform().GetChild(0)->SetParent(&roots[(turn + 1) % roots.size()]->GetTransform());
            break;
        default: // move a child to the front
            root->GetTransform().GetChild(99)->SetAsFirstSibling();
            break;
        }
        eng.Step();
    }
}
BENCHMARK(BM_StructuralChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Leaves the heap as a long process leaves it: many blocks of mixed sizes
// made, every other one freed, the rest kept until `Release`.
class HeapHistory {
public:
    explicit HeapHistory(bool on)
    {
        if (!on) {
            return;
        }
        uint32_t x = 12345;
        std::vector<char*> made;
        for (int i = 0; i < 400000; ++i) {
            x = x * 1664525u + 1013904223u;
            made.push_back(new char[16 + (x >> 20) % 496]);
        }
        for (size_t i = 0; i < made.size(); ++i) {
            if (i % 2 == 0) {
                delete[] made[i];
            } else {
                m_kept.push_back(made[i]);
            }
        }
    }
    ~HeapHistory()
    {
        for (char* p : m_kept) {
            delete[] p;
        }
    }
    HeapHistory(const HeapHistory&) = delete;
    HeapHistory& operator=(const HeapHistory&) = delete;

private:
    std::vector<char*> m_kept;
};

// The frame after one structural change next to a normal frame of the same
// world, timed in turns in one loop (so both see the same heap and caches):
// 100,000 components; range(0) the change as in StructuralChange, range(1)
// 1 for a heap with a history (HeapHistory, and a churn of objects made and
// destroyed before the world is built). Counters (thread CPU time):
// "normal_us", "changed_us" and their "ratio".
void BM_StructuralChangeAt100k(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const HeapHistory history(state.range(1) != 0);
    engine::Engine eng;
    if (state.range(1) != 0) {
        eng.CreateScene("Churn");
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<engine::SceneObject*> made;
            for (int i = 0; i < 30000; ++i) {
                auto* o = eng.CreateObject("churn");
                o->AddComponent<CountA>();
                o->AddComponent<CountB>();
                made.push_back(o);
            }
            eng.Step();
            for (auto* o : made) {
                engine::Destroy(o);
            }
            eng.Step();
        }
    }
    auto roots = MakeWorld(eng, 100000);
    engine::SceneObject* extra = nullptr;
    size_t turn = 0;
    double normal = 0.0;
    double changed = 0.0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        eng.Step();
        double t1 = ThreadSeconds();
        normal += (t1 - t0);
        ++turn;
        engine::SceneObject* root = roots[turn % roots.size()];
        t0 = ThreadSeconds();
        switch (kind) {
        case 0:
            if (extra == nullptr) {
                extra = eng.CreateObject("extra", &root->GetTransform());
                extra->AddComponent<CountA>();
            } else {
                engine::Destroy(extra);
                extra = nullptr;
            }
            break;
        case 1: root->GetTransform().GetChild(0)->SetParent(&roots[(turn + 1) % roots.size()]->GetTransform()); break;
        default: root->GetTransform().GetChild(99)->SetAsFirstSibling(); break;
        }
        eng.Step();
        t1 = ThreadSeconds();
        changed += (t1 - t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["normal_us"] = normal / n * 1e6;
    state.counters["changed_us"] = changed / n * 1e6;
    state.counters["ratio"] = changed / normal;
}
BENCHMARK(BM_StructuralChangeAt100k)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

// ---- Churn -------------------------------------------------------------------------

void BM_Churn_Engine(benchmark::State& state)
{
    constexpr int kObjects = 10000;
    engine::Engine eng;
    eng.CreateScene("Bench");
    std::vector<engine::SceneObject*> live;
    live.reserve(kObjects);
    for (auto _ : state) {
        for (engine::SceneObject* o : live) {
            engine::Destroy(o);
        }
        live.clear();
        for (int i = 0; i < kObjects; ++i) {
            auto* o = eng.CreateObject("churn");
            o->AddComponent<CountA>();
            o->AddComponent<CountB>();
            o->AddComponent<CountC>();
            live.push_back(o);
        }
        eng.Step(); // frees the last batch, starts and updates this one
    }
    PerItem(state, "per_component", kObjects * 3);
}
BENCHMARK(BM_Churn_Engine)->Unit(benchmark::kMillisecond);

// One frame of the plain baseline's churn: last frame's objects deleted,
// `objects` times three plain objects newed and updated once.
void PlainChurnFrame(std::vector<PlainBase*>& live, int objects)
{
    for (PlainBase* o : live) {
        delete o;
    }
    live.clear();
    for (int i = 0; i < objects; ++i) {
        live.push_back(new PlainA());
        live.push_back(new PlainB());
        live.push_back(new PlainC());
    }
    UpdateAll(live);
    benchmark::ClobberMemory();
}

void BM_Churn_Baseline(benchmark::State& state)
{
    constexpr int kObjects = 10000;
    std::vector<PlainBase*> live;
    live.reserve(kObjects * 3);
    for (auto _ : state) {
        PlainChurnFrame(live, kObjects);
    }
    for (PlainBase* o : live) {
        delete o;
    }
    PerItem(state, "per_component", kObjects * 3);
}
BENCHMARK(BM_Churn_Baseline)->Unit(benchmark::kMillisecond);

// Churn through a template: per frame 10,000 instances of a registered
// template of one object with 3 components made with Instantiate, updated
// once and destroyed, timed in turns with the plain baseline's frame (30,000
// objects newed, updated once and deleted) in one loop. Counters (thread
// CPU time): "engine_ms", "plain_ms" and their "ratio".
void BM_Churn_Instantiate(benchmark::State& state)
{
    constexpr int kObjects = 10000;
    engine::Engine eng;
    eng.CreateScene("Bench");
    eng.RegisterTemplate("Churn3", [](engine::SceneObject& root) {
        root.AddComponent<CountA>();
        root.AddComponent<CountB>();
        root.AddComponent<CountC>();
    });
    std::vector<engine::SceneObject*> live;
    live.reserve(kObjects);
    std::vector<PlainBase*> plain;
    plain.reserve(kObjects * 3);
    double engineSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        for (engine::SceneObject* o : live) {
            engine::Destroy(o);
        }
        live.clear();
        for (int i = 0; i < kObjects; ++i) {
            live.push_back(eng.Instantiate("Churn3"));
        }
        eng.Step();
        double t1 = ThreadSeconds();
        engineSeconds += (t1 - t0);
        t0 = ThreadSeconds();
        PlainChurnFrame(plain, kObjects);
        t1 = ThreadSeconds();
        plainSeconds += (t1 - t0);
    }
    for (PlainBase* o : plain) {
        delete o;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = engineSeconds / plainSeconds;
}
BENCHMARK(BM_Churn_Instantiate)->Unit(benchmark::kMillisecond);

// ---- DestroyRoots --------------------------------------------------------------------

void BM_DestroyRoots_Engine(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    engine::Engine eng;
    eng.CreateScene("Bench");
    std::vector<engine::SceneObject*> roots;
    for (auto _ : state) {
        state.PauseTiming();
        roots.clear();
        for (int i = 0; i < count; ++i) {
            auto* o = eng.CreateObject("root");
            o->AddComponent<CountA>();
            roots.push_back(o);
        }
        eng.Step();
        state.ResumeTiming();
        for (engine::SceneObject* o : roots) {
            engine::Destroy(o);
        }
        eng.Step();
    }
    PerItem(state, "per_object", count);
}
BENCHMARK(BM_DestroyRoots_Engine)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DestroyRoots_Baseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainBase*> objects;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            objects.push_back(new PlainA());
        }
        state.ResumeTiming();
        for (PlainBase* o : objects) {
            delete o;
        }
        objects.clear();
    }
    PerItem(state, "per_object", count);
}
BENCHMARK(BM_DestroyRoots_Baseline)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- WorldPosition ---------------------------------------------------------------------

constexpr int kChainDepth = 1000;

void BM_WorldPosition_Engine(benchmark::State& state)
{
    const bool moved = state.range(0) != 0;
    engine::Engine eng;
    eng.CreateScene("Bench");
    engine::SceneObject* root = eng.CreateObject("root");
    engine::SceneObject* tip = root;
    for (int i = 1; i < kChainDepth; ++i) {
        tip = eng.CreateObject("n", &tip->GetTransform());
        tip->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    }
    float x = 0.0f;
    for (auto _ : state) {
        if (moved) {
            x += 1.0f;
            root->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        }
        benchmark::DoNotOptimize(tip->GetTransform().Position());
    }
}
BENCHMARK(BM_WorldPosition_Engine)->Arg(0)->Arg(1);

struct PlainNode {
    engine::Vector3 local;
    PlainNode* parent = nullptr;
};

void BM_WorldPosition_Baseline(benchmark::State& state)
{
    const bool moved = state.range(0) != 0;
    std::vector<std::unique_ptr<PlainNode>> nodes;
    nodes.push_back(std::make_unique<PlainNode>());
    for (int i = 1; i < kChainDepth; ++i) {
        nodes.push_back(std::make_unique<PlainNode>(PlainNode{{0.0f, 1.0f, 0.0f}, nodes.back().get()}));
    }
    const PlainNode* tip = nodes.back().get();
    float x = 0.0f;
    for (auto _ : state) {
        if (moved) {
            x += 1.0f;
            nodes.front()->local = {x, 0.0f, 0.0f};
        }
        engine::Vector3 sum;
        for (const PlainNode* n = tip; n != nullptr; n = n->parent) {
            sum = sum + n->local;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WorldPosition_Baseline)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
