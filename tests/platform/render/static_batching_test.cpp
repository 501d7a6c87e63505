// Static batching's record: what each batch took, under which root, in which
// frame; a whole run combines a batch per placed segment, so the record keeps
// the last ones only.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/scene_render.h"

namespace {

using engine::StaticBatching;

TEST(StaticBatchingTest, TheRecordKeepsTheLastSixtyFourBatchesOldestFirst)
{
    StaticBatching::ResetForTesting();
    engine::Engine eng;
    eng.CreateScene("S");
    engine::SceneObject* root = eng.CreateObject("Root");
    std::vector<engine::SceneObject*> objects;
    const int made = static_cast<int>(StaticBatching::kRecordsKept) + 6;
    for (int i = 1; i <= made; ++i) {
        objects.push_back(root);
        StaticBatching::Combine(objects, root);
    }
    const auto records = StaticBatching::Records();
    ASSERT_EQ(records.size(), StaticBatching::kRecordsKept);
    EXPECT_EQ(records.front().objectCount, 7) << "the six oldest gave way";
    EXPECT_EQ(records.back().objectCount, made);
    EXPECT_EQ(records.back().root.Get(), root);

    StaticBatching::ResetForTesting();
    EXPECT_TRUE(StaticBatching::Records().empty());
}

} // namespace
