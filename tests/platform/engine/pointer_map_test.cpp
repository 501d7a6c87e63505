// The flat address map answers as a node-based map would, through growth,
// erasures inside long probe runs (also runs that wrap past the table's end)
// and bulk erasure.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "platform/engine/pointer_map.h"

namespace {

struct Thing {
    alignas(16) char bytes[16];
};

using Map = engine::PointerMap<Thing, int>;

void ExpectSame(Map& map, const std::map<const Thing*, int>& model, const std::vector<Thing>& pool)
{
    ASSERT_EQ(map.Size(), model.size());
    for (const Thing& t : pool) {
        const auto it = model.find(&t);
        const int* got = map.Find(&t);
        if (it == model.end()) {
            ASSERT_EQ(got, nullptr) << (&t - pool.data());
        } else {
            ASSERT_NE(got, nullptr) << (&t - pool.data());
            ASSERT_EQ(*got, it->second);
        }
    }
    std::map<const Thing*, int> seen;
    map.ForEach([&seen](const Thing* key, int value) { seen.emplace(key, value); });
    ASSERT_EQ(seen, model);
}

TEST(PointerMap, AnswersAsAnOrderedMapThroughRandomAssignsAndErasures)
{
    std::vector<Thing> pool(600);
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        Map map;
        std::map<const Thing*, int> model;
        // Rounds use ever fewer distinct keys, so that the table fills to
        // its limit and probe runs grow long and wrap.
        const size_t keys = pool.size() >> round;
        for (int step = 0; step < 20000; ++step) {
            const Thing* key = &pool[rng() % keys];
            if (rng() % 3 == 0) {
                ASSERT_EQ(map.Erase(key), model.erase(key) == 1) << step;
            } else {
                const int value = static_cast<int>(rng() % 1000);
                map.Assign(key, value);
                model[key] = value;
            }
            if (step % 997 == 0) {
                ExpectSame(map, model, pool);
            }
        }
        ExpectSame(map, model, pool);
        map.EraseIf([](const Thing*, int value) { return value % 2 == 0; });
        std::erase_if(model, [](const auto& entry) { return entry.second % 2 == 0; });
        ExpectSame(map, model, pool);
        map.Clear();
        model.clear();
        ExpectSame(map, model, pool);
    }
}

TEST(PointerMap, LooksUpAndErasesAKeyWithoutFollowingIt)
{
    Map map;
    const auto* gone = reinterpret_cast<const Thing*>(uintptr_t{0x1000});
    EXPECT_EQ(map.Find(gone), nullptr);
    EXPECT_FALSE(map.Erase(gone));
    map.Assign(gone, 3);
    ASSERT_NE(map.Find(gone), nullptr);
    EXPECT_EQ(*map.Find(gone), 3);
    EXPECT_TRUE(map.Erase(gone));
    EXPECT_TRUE(map.Empty());
}

} // namespace
