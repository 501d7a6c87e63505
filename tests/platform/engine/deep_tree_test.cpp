// Deep hierarchies: every walk over the tree is iterative, so a chain far
// deeper than any stack holds works like a shallow one.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

struct Leaf : Component {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

TEST(DeepTreeTest, HundredThousandDeepChainWorksEndToEnd)
{
    constexpr int kDepth = 100000;
    Engine eng;
    Scene* scene = eng.CreateScene("Deep");
    SceneObject* root = eng.CreateObject("Root");
    SceneObject* tip = root;
    for (int i = 1; i < kDepth; ++i) {
        tip = eng.CreateObject("n", &tip->GetTransform());
        tip->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    }
    auto* leaf = tip->AddComponent<Leaf>();
    eng.Step(); // builds the per-frame lists
    EXPECT_EQ(leaf->updates, 1);

    // Searches and world poses.
    EXPECT_EQ(eng.FindObjectOfType<Leaf>(), leaf);
    EXPECT_EQ(root->GetComponentInChildren<Leaf>(), leaf);
    EXPECT_EQ(tip->GetComponentInParent<Leaf>(), leaf);
    EXPECT_FLOAT_EQ(tip->GetTransform().Position().y, static_cast<float>(kDepth - 1));
    root->GetTransform().SetLocalPosition({0.0f, -10.0f, 0.0f});
    EXPECT_FLOAT_EQ(tip->GetTransform().Position().y, static_cast<float>(kDepth - 11));

    // Activation of the whole chain.
    root->SetActive(false);
    EXPECT_FALSE(leaf->IsActiveAndEnabled());
    root->SetActive(true);
    eng.Step();
    EXPECT_EQ(leaf->updates, 2);

    // Destruction frees the chain.
    Destroy(root);
    eng.Step();
    EXPECT_EQ(scene->ObjectCount(), 0);
}

TEST(DeepTreeTest, DeepChainMovesBetweenScenesAndUnloads)
{
    constexpr int kDepth = 100000;
    Engine eng;
    Scene* a = eng.CreateScene("A");
    SceneObject* root = eng.CreateObject("Root");
    SceneObject* tip = root;
    for (int i = 1; i < kDepth; ++i) {
        tip = eng.CreateObject("n", &tip->GetTransform());
    }
    Scene* b = eng.CreateScene("B");
    SceneObject* holder = eng.CreateObject("Holder");
    root->GetTransform().SetParent(&holder->GetTransform());
    EXPECT_EQ(a->ObjectCount(), 0);
    EXPECT_EQ(b->ObjectCount(), kDepth + 1);
    EXPECT_EQ(tip->GetScene(), b);
    eng.UnloadSceneAsync("B");
    eng.Step();
    EXPECT_FALSE(eng.IsSceneLoaded("B"));
}

} // namespace
