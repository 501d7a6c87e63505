// The animator stand-in: name hashes, layers, the per-layer state and
// transition records, and state behaviours.
#include "platform/animation/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::Animator;
using engine::AnimatorStateInfo;
using engine::AnimatorTransitionInfo;
using engine::TransitionEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises Animator through its public calls, from the string hash up to behaviours attached to
// states. The hash test needs no engine, while the fixture tests share one scene, one animator and
// a few sample records. State and transition records are written per layer and read back, so the
// checks show both what a call changes and what it leaves alone. Hashes of full state paths are
// the keys under which behaviours are found again.
TEST(AnimatorHashTest, StringToHashIsThe32BitFnv1aOfTheBytes)
{
    struct Case {
        const char* text;
        uint32_t hash;
    };
    // Published FNV-1a test vectors.
    const Case cases[] = {
        {"", 0x811c9dc5u},
        {"a", 0xe40c292cu},
        {"foobar", 0xbf9cf968u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each expected value has its top bit set, so it would read as negative in a signed 32-bit
        // int; the cast compares the bits instead.
        EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash(c.text)), c.hash);
    }
    // Checked while compiling, so a hash that stops being constexpr breaks the build rather than a
    // test run.
    static_assert(Animator::StringToHash("Idle") == Animator::StringToHash(std::string_view("Idle")),
                  "usable in constant expressions");
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest()
    {
        eng.CreateScene("S");
        animator = eng.CreateObject("Character")->AddComponent<Animator>();
    }

    engine::Engine eng;
    // Borrowed from the object that eng creates; the fixture never deletes it.
    Animator* animator = nullptr;
    // idle and run differ in all four values and from a zeroed record, so reading the wrong one
    // fails the comparison.
    const AnimatorStateInfo idle{Animator::StringToHash("Base Layer.Idle"), Animator::StringToHash("Idle"), 0, 0.5f};
    const AnimatorStateInfo run{Animator::StringToHash("Base Layer.Run"), Animator::StringToHash("Run"), 7, 0.1f};
    const AnimatorTransitionInfo idleToRun{11, 12, 13};
};

TEST_F(AnimatorTest, ANewAnimatorHasOneBaseLayerReadingZero)
{
    EXPECT_EQ(animator->LayerCount(), 1);
    EXPECT_EQ(animator->GetLayerName(0), "Base Layer");
    EXPECT_EQ(animator->GetLayerIndex("Base Layer"), 0);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), AnimatorStateInfo{});
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0), AnimatorStateInfo{});
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0), AnimatorTransitionInfo{});
}

TEST_F(AnimatorTest, LayersAreAddedAfterTheOthersAndKeptApart)
{
    // AddLayer returns the new layer's index; the base layer holds 0, so these get 1 and 2.
    EXPECT_EQ(animator->AddLayer("Upper Body"), 1);
    EXPECT_EQ(animator->AddLayer("Face"), 2);
    EXPECT_EQ(animator->GetLayerIndex("Face"), 2);
    EXPECT_EQ(animator->GetLayerIndex("Tail"), -1);
    // Layer 1 gets only a current state, layer 2 only a transition and layer 0 nothing, so a write
    // that leaked across layers would show.
    animator->SetCurrentStateInfo(1, run);
    animator->SetTransition(2, idle, idleToRun);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), AnimatorStateInfo{});
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1), run);
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->IsInTransition(2));
}

TEST_F(AnimatorTest, ATransitionIsEnteredAndLeftEitherWay)
{
    struct Case {
        TransitionEnd end;
        AnimatorStateInfo currentAfter;
    };
    // Both cases go from idle towards run: ToNext leaves run as the current state, KeepCurrent
    // leaves idle.
    const Case cases[] = {{TransitionEnd::ToNext, run}, {TransitionEnd::KeepCurrent, idle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end == TransitionEnd::ToNext ? "ToNext" : "KeepCurrent");
        // The first pass leaves run as the current state, so idle has to be put back before the
        // second.
        animator->SetCurrentStateInfo(0, idle);
        animator->SetTransition(0, run, idleToRun);
        EXPECT_TRUE(animator->IsInTransition(0));
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), idle);
        EXPECT_EQ(animator->GetNextAnimatorStateInfo(0), run);
        EXPECT_EQ(animator->GetAnimatorTransitionInfo(0), idleToRun);

        animator->EndTransition(0, c.end);
        EXPECT_FALSE(animator->IsInTransition(0));
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), c.currentAfter);
        // Nothing of the finished transition can match a later query.
        EXPECT_EQ(animator->GetNextAnimatorStateInfo(0), AnimatorStateInfo{});
        EXPECT_EQ(animator->GetAnimatorTransitionInfo(0), AnimatorTransitionInfo{});
    }
    // Outside a transition, ending one changes nothing.
    animator->SetCurrentStateInfo(0, idle);
    // The next state is zeroed by now, so a ToNext that still took effect would replace idle with
    // an empty record.
    animator->EndTransition(0, TransitionEnd::ToNext);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0), idle);
}

TEST_F(AnimatorTest, ALayerIndexOutOfRangeReadsZeroWritesNothingAndSaysSo)
{
    // Must exist before the calls below, since their warnings are what it collects.
    engine::ScopedLogCapture log;
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1), AnimatorStateInfo{});
    EXPECT_TRUE(log.Contains("Animator::GetCurrentAnimatorStateInfo: layer index 1 is out of range",
                             engine::LogLevel::Warning));
    EXPECT_FALSE(animator->IsInTransition(-1));
    animator->SetCurrentStateInfo(3, run);
    animator->SetTransition(3, run, idleToRun);
    // A refused behaviour comes back as null, so a caller has to check before using it.
    EXPECT_EQ(animator->AddBehaviour<engine::StateMachineBehaviour>(run.fullPathHash, 3), nullptr);
    EXPECT_THAT(animator->GetBehaviours(run.fullPathHash, 3), IsEmpty());
    // Writing to layer 3 must not create it or the layers in between.
    EXPECT_EQ(animator->LayerCount(), 1);
    EXPECT_EQ(animator->GetLayerName(5), "");
    EXPECT_TRUE(log.Contains("SetTransition", engine::LogLevel::Warning));
}

// Carries a number so that a test can tell instances apart; AddBehaviour passes its arguments
// after the state hash and layer on to this constructor.
class Marker : public engine::StateMachineBehaviour {
public:
    explicit Marker(int id)
        : m_id(id)
    {
    }
    int Id() const { return m_id; }

private:
    int m_id;
};

TEST_F(AnimatorTest, BehavioursBelongToOneStateOfOneLayerInTheOrderAttached)
{
    animator->AddLayer("Upper Body");
    auto* first = animator->AddBehaviour<Marker>(run.fullPathHash, 0, 1);
    auto* second = animator->AddBehaviour<Marker>(run.fullPathHash, 0, 2);
    auto* otherState = animator->AddBehaviour<Marker>(idle.fullPathHash, 0, 3);
    // Same state hash as first, but on layer 1: the key is the pair of state and layer.
    auto* otherLayer = animator->AddBehaviour<Marker>(run.fullPathHash, 1, 4);
    EXPECT_EQ(first->Id(), 1);
    // ElementsAre compares order as well as content, so this also pins the order of attachment.
    EXPECT_THAT(animator->GetBehaviours(run.fullPathHash, 0), ElementsAre(first, second));
    EXPECT_THAT(animator->GetBehaviours(idle.fullPathHash, 0), ElementsAre(otherState));
    EXPECT_THAT(animator->GetBehaviours(run.fullPathHash, 1), ElementsAre(otherLayer));
    EXPECT_THAT(animator->GetBehaviours(idle.fullPathHash, 1), IsEmpty());
}

} // namespace
