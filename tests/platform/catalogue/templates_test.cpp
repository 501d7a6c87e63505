// Scene-object templates through the catalogue: latency fixed or drawn per
// request, instances the catalogue owns, failures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"

using engine::catalogue::Templates;

namespace {

// Drives the template catalogue through an engine and checks when requests finish, which instances
// count as the catalogue's own and how failures are reported. The catalogue is reached through
// static calls, so its state would carry over from one test to the next; the fixture therefore
// resets it before and after each test. Requests with a latency move on as the engine steps,
// whereas a latency of 0 gives a finished handle straight from the call.
class TemplatesTest : public ::testing::Test {
protected:
    TemplatesTest()
    {
        Templates::ResetForTesting();
        eng.CreateScene("S");
        eng.RegisterTemplate("Box", [](engine::SceneObject&) {});
    }
    // The destructor body runs before the members are destroyed, so this reset still happens while
    // eng exists.
    ~TemplatesTest() override { Templates::ResetForTesting(); }
    engine::Engine eng;
};

TEST_F(TemplatesTest, AFixedLatencyCompletesAfterThatManyFrames)
{
    for (int latency : {0, 1, 4}) {
        Templates::SetTemplateLatency(latency);
        auto op = Templates::InstantiateAsync("Box", {0, 0, 7}, engine::Quaternion::Identity(), nullptr);
        int frames = 0;
        // With latency 0 the body never runs and frames stays 0; with latency 4 the handle is done
        // after the fourth step.
        while (!op.IsDone()) {
            eng.Step();
            ++frames;
        }
        EXPECT_EQ(frames, latency);
        ASSERT_TRUE(op.Succeeded());
        EXPECT_EQ(op.Result()->Name(), "Box(Clone)");
        EXPECT_FLOAT_EQ(op.Result()->GetTransform().Position().z, 7.0f);
    }
}

TEST_F(TemplatesTest, ShuffledLatenciesVaryPerRequestAndRepeatWithTheSeed)
{
    // Returns the request indices in the order they finished, with requests that end in the same
    // frame listed by index. Setting the latency range and seed again on each call restarts the
    // draw, which is what makes two runs with seed 11 comparable.
    auto finishOrder = [&](uint64_t seed) {
        Templates::SetTemplateLatency(1, 10, seed);
        std::vector<engine::catalogue::InstanceHandle> ops;
        for (int i = 0; i < 8; ++i) {
            ops.push_back(Templates::InstantiateAsync("Box", nullptr, false));
        }
        std::vector<int> order;
        std::set<int> seen;
        // Twelve steps go past the longest latency of 10, so all eight requests have finished by
        // the end.
        for (int f = 0; f < 12; ++f) {
            eng.Step();
            for (int i = 0; i < 8; ++i) {
                // A finished handle stays done in later frames; insert reports true only for a new
                // index, so each request is recorded once.
                if (ops[static_cast<size_t>(i)].IsDone() && seen.insert(i).second) {
                    order.push_back(i);
                }
            }
        }
        return order;
    };
    const auto a = finishOrder(11);
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(finishOrder(11), a);
    // Equal latencies would finish all requests in one frame and list them as 0 to 7, so another
    // order shows that the latencies differ.
    EXPECT_NE(a, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TemplatesTest, OnlyTheCataloguesOwnInstancesAreReleased)
{
    Templates::SetTemplateLatency(0);
    auto op = Templates::InstantiateAsync("Box", nullptr, false);
    // A handle reads as null once its object is gone, so it can be tested after the release, where
    // a raw pointer would dangle.
    engine::Handle<engine::SceneObject> made = op.Result();
    auto* foreign = eng.CreateObject("Foreign");
    EXPECT_EQ(Templates::LiveInstanceCount(), 1);
    EXPECT_FALSE(Templates::ReleaseInstance(foreign));
    EXPECT_TRUE(foreign->IsAlive());
    EXPECT_TRUE(Templates::ReleaseInstance(made.Get()));
    EXPECT_FALSE(made);
    EXPECT_EQ(Templates::LiveInstanceCount(), 0);
}

TEST_F(TemplatesTest, AnInstanceDestroyedElsewhereStopsBeingTheCataloguesEvenWhenItsMemoryIsReused)
{
    Templates::SetTemplateLatency(0);
    // Enough instances that the catalogue sweeps the dead ones on the way.
    std::vector<engine::Handle<engine::SceneObject>> made;
    for (int i = 0; i < 150; ++i) {
        made.push_back(Templates::InstantiateAsync("Box", nullptr, false).Result());
    }
    EXPECT_EQ(Templates::LiveInstanceCount(), 150);
    for (size_t i = 0; i < made.size(); i += 2) {
        engine::Destroy(made[i].Get());
    }
    eng.Step();
    // Indices 0, 2, up to 148 were destroyed, which leaves 75 of the 150.
    EXPECT_EQ(Templates::LiveInstanceCount(), 75);
    // New objects of the game's own, in the memory the destroyed ones left.
    std::vector<engine::SceneObject*> foreign;
    for (int i = 0; i < 75; ++i) {
        foreign.push_back(eng.CreateObject("Foreign"));
    }
    for (engine::SceneObject* o : foreign) {
        // An object here may sit at an address the catalogue once recorded, so a match on the
        // address alone would claim it wrongly.
        EXPECT_FALSE(Templates::IsCatalogueInstance(o));
        EXPECT_FALSE(Templates::ReleaseInstance(o));
        EXPECT_TRUE(o->IsAlive());
    }
    // And a new instance at such an address is the catalogue's again.
    for (int i = 0; i < 80; ++i) {
        made.push_back(Templates::InstantiateAsync("Box", nullptr, false).Result());
    }
    // The 75 survivors and the 80 new instances make 155.
    EXPECT_EQ(Templates::LiveInstanceCount(), 155);
    // Odd indices cover the 75 survivors and 40 of the new instances. The next loop takes the
    // other 40 at even indices from 150, so nothing is released twice and the count ends at 0.
    for (size_t i = 1; i < made.size(); i += 2) {
        EXPECT_TRUE(Templates::ReleaseInstance(made[i].Get())) << i;
    }
    for (size_t i = 150; i < made.size(); i += 2) {
        EXPECT_TRUE(Templates::IsCatalogueInstance(made[i].Get())) << i;
        EXPECT_TRUE(Templates::ReleaseInstance(made[i].Get())) << i;
    }
    EXPECT_EQ(Templates::LiveInstanceCount(), 0);
}

TEST_F(TemplatesTest, FailuresAreAnsweredWhenTheRequestCompletes)
{
    Templates::SetTemplateLatency(2);
    Templates::FailTemplate("Box");
    auto failed = Templates::LoadTemplateAsync("Box");
    auto unknown = Templates::InstantiateAsync("Nothing", nullptr, false);
    // Both requests were made with a latency of 2, so two steps complete them, and each failure is
    // read from its handle.
    eng.StepFrames(2);
    EXPECT_TRUE(failed.Failed());
    EXPECT_NE(failed.Error().find("injected"), std::string::npos);
    EXPECT_TRUE(unknown.Failed());
    EXPECT_NE(unknown.Error().find("Nothing"), std::string::npos);
    // A parent destroyed before the build fails the request.
    Templates::ResetForTesting();
    auto* parent = eng.CreateObject("Parent");
    auto orphan = Templates::InstantiateAsync("Box", &parent->GetTransform(), false);
    engine::Destroy(parent);
    eng.StepFrames(2);
    EXPECT_TRUE(orphan.Failed());
    EXPECT_EQ(Templates::HeldTemplateCount(), 0);
}

TEST_F(TemplatesTest, ABuilderThatRegistersItsOwnNameAgainBuildsWhole)
{
    // The new builder replaces the running one in the engine's table; the
    // build carries on with the one it started (what it captured stays).
    Templates::SetTemplateLatency(0);
    const std::vector<int> parts = {1, 2, 3};
    // The loop reads parts, a copy inside this closure, after the inner call has replaced the
    // table entry. If the closure died with that entry, the loop would read freed memory and the
    // three children could not be relied on.
    eng.RegisterTemplate("Self", [this, parts](engine::SceneObject& root) {
        eng.RegisterTemplate("Self", [](engine::SceneObject&) {});
        for (int part : parts) {
            engine::CreateObject("Part" + std::to_string(part), &root.GetTransform());
        }
    });
    auto made = Templates::InstantiateAsync("Self", nullptr, false);
    ASSERT_TRUE(made.Succeeded()) << made.Error();
    EXPECT_EQ(made.Result()->GetTransform().ChildCount(), 3);
    auto again = Templates::InstantiateAsync("Self", nullptr, false);
    ASSERT_TRUE(again.Succeeded()) << again.Error();
    EXPECT_EQ(again.Result()->GetTransform().ChildCount(), 0) << "the second build uses the new builder";
}

} // namespace
