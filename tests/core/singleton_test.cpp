#include "core/singleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/engine/spy.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using enginetest::Journal;
using enginetest::Of;
using ::testing::ElementsAre;

// A manager built on either form. `Kind` makes distinct manager classes of
// the same form, to show that each class has its own slot.
template <template <class> class Form, int Kind = 0>
class Manager : public Form<Manager<Form, Kind>> {
    using Base = Form<Manager<Form, Kind>>;

public:
    Manager(Journal* journal, std::string label)
        : m_journal(journal)
        , m_label(std::move(label))
    {
    }

    const std::string& Label() const { return m_label; }
    bool ownerAtCreate = false;
    bool ownSetupRan = false;

protected:
    void OnCreate() override
    {
        Base::OnCreate();
        // The subclass goes on with its set-up whatever the base decided.
        ownerAtCreate = this->IsSingletonOwner();
        ownSetupRan = true;
        Note("create");
    }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { m_journal->push_back(m_label + ":" + hook); }
    Journal* m_journal;
    std::string m_label;
};

using SimpleManager = Manager<QX::SimpleSingletonComponent>;
using LazyManager = Manager<LazySingletonComponent>;

// Another component on a manager's object, counting its per-frame steps.
class Worker : public engine::Component {
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};

// ---------------------------------------------------------------------------
// The registration rule, common to both forms
// ---------------------------------------------------------------------------

template <class M>
class SingletonRegistrationTest : public ::testing::Test {
protected:
    SingletonRegistrationTest() { eng.emplace(); }

    // An active object carrying a manager labelled like the object.
    M* AddManagerObject(const std::string& name, bool active = true)
    {
        auto* o = engine::CreateObject(name);
        o->SetActive(active);
        return o->template AddComponent<M>(&journal, name);
    }

    Journal journal; // outlives the engine, whose teardown still runs hooks
    std::optional<engine::Engine> eng;
};

using BothForms = ::testing::Types<SimpleManager, LazyManager>;
TYPED_TEST_SUITE(SingletonRegistrationTest, BothForms);

TYPED_TEST(SingletonRegistrationTest, FirstCreatedKeepsTheSlotAndASecondLosesOnlyItsComponent)
{
    using M = TypeParam;
    M* first = nullptr;
    M* second = nullptr;
    Worker* before = nullptr;
    Worker* after = nullptr;
    this->eng->RegisterScene("Level", [&](engine::Scene&) {
        auto* a = engine::CreateObject("A");
        first = a->template AddComponent<M>(&this->journal, "first");
        auto* b = engine::CreateObject("B");
        before = b->template AddComponent<Worker>();
        second = b->template AddComponent<M>(&this->journal, "second");
        after = b->template AddComponent<Worker>();
    });
    this->eng->LoadSceneImmediate("Level");

    EXPECT_EQ(M::Instance(), first);
    EXPECT_TRUE(M::Exists());
    EXPECT_TRUE(first->ownerAtCreate);
    // The loser is gone at once, but the rest of its creation hook still ran.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_TRUE(second->ownSetupRan);
    EXPECT_FALSE(second->ownerAtCreate);

    this->eng->StepFrames(2);
    EXPECT_EQ(M::Instance(), first);
    EXPECT_THAT(Of(this->journal, "second"), ElementsAre("create", "destroy"));
    EXPECT_THAT(Of(this->journal, "first"), ElementsAre("create", "enable", "start", "update", "update"));
    // Its object and the object's other components stay and keep working.
    auto* b = this->eng->FindObject("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->template GetComponent<M>(), nullptr);
    EXPECT_EQ(before->updates, 2);
    EXPECT_EQ(after->updates, 2);
}

TYPED_TEST(SingletonRegistrationTest, InstanceOnAnInactiveObjectRegistersAtItsFirstActivation)
{
    using M = TypeParam;
    this->eng->CreateScene("S");
    M* holder = this->AddManagerObject("holder");
    M* late = this->AddManagerObject("late", false);
    M* later = this->AddManagerObject("later", false);
    EXPECT_EQ(M::Instance(), holder);

    // Activated while the holder lives: it loses like any second instance.
    late->GetSceneObject().SetActive(true);
    EXPECT_FALSE(late->IsAlive());
    EXPECT_EQ(M::Instance(), holder);

    // Activated after the holder is gone: it takes the slot.
    engine::Destroy(&holder->GetSceneObject());
    this->eng->Step();
    later->GetSceneObject().SetActive(true);
    EXPECT_TRUE(later->ownerAtCreate);
    EXPECT_EQ(M::Instance(), later);
}

TYPED_TEST(SingletonRegistrationTest, UnloadingTheHoldersSceneEmptiesTheSlotForTheNextInstance)
{
    using M = TypeParam;
    this->eng->CreateScene("Resident");
    this->eng->RegisterScene("Level", [&](engine::Scene&) { this->AddManagerObject("levelManager"); });
    this->eng->LoadSceneImmediate("Level");
    ASSERT_TRUE(M::Exists());

    this->eng->UnloadSceneAsync("Level");
    this->eng->Step();
    ASSERT_FALSE(this->eng->IsSceneLoaded("Level"));
    EXPECT_EQ(M::Instance(), nullptr);
    EXPECT_FALSE(M::Exists());

    this->eng->SetActiveScene(this->eng->GetSceneByName("Resident"));
    M* next = this->AddManagerObject("next");
    EXPECT_TRUE(next->ownerAtCreate);
    EXPECT_EQ(M::Instance(), next);
}

TYPED_TEST(SingletonRegistrationTest, DestroyedHolderReadsAsAbsentBeforeItsMemoryIsFreed)
{
    using M = TypeParam;
    this->eng->CreateScene("S");
    M* holder = this->AddManagerObject("holder");
    engine::Destroy(holder);
    // Still in memory until the end of the frame, yet already absent, so an
    // instance created in the same frame takes the slot.
    EXPECT_FALSE(M::Exists());
    M* next = this->AddManagerObject("next");
    EXPECT_EQ(M::Instance(), next);
    this->eng->Step();
    EXPECT_EQ(M::Instance(), next);
    EXPECT_THAT(Of(this->journal, "holder"), ElementsAre("create", "enable", "disable", "destroy"));
}

TYPED_TEST(SingletonRegistrationTest, EachManagerClassHasItsOwnSlot)
{
    using M = TypeParam;
    using Other = std::conditional_t<std::is_same_v<M, SimpleManager>, Manager<QX::SimpleSingletonComponent, 1>,
                                     Manager<LazySingletonComponent, 1>>;
    this->eng->CreateScene("S");
    M* manager = this->AddManagerObject("manager");
    auto* other = engine::CreateObject("other")->template AddComponent<Other>(&this->journal, "other");
    EXPECT_TRUE(other->ownerAtCreate);
    EXPECT_EQ(M::Instance(), manager);
    EXPECT_EQ(Other::Instance(), other);
}

TYPED_TEST(SingletonRegistrationTest, ANewEngineNeverSeesThePreviousEnginesInstance)
{
    using M = TypeParam;
    this->eng->CreateScene("S");
    this->AddManagerObject("old");
    ASSERT_TRUE(M::Exists());

    this->eng.reset();
    this->eng.emplace();
    EXPECT_FALSE(M::Exists());
    EXPECT_EQ(M::Instance(), nullptr);
    this->eng->CreateScene("S");
    M* fresh = this->AddManagerObject("fresh");
    EXPECT_TRUE(fresh->ownerAtCreate);
    EXPECT_EQ(M::Instance(), fresh);
}

// ---------------------------------------------------------------------------
// The lazy form's search, and the simple form's lack of one
// ---------------------------------------------------------------------------

// An instance that has not registered yet: inside a build, creation hooks are
// held back until the build is complete.
class SingletonSearchTest : public ::testing::Test {
protected:
    Journal journal;
    engine::Engine eng;
};

TEST_F(SingletonSearchTest, LazyInstanceFindsAnActiveUnregisteredInstanceAndKeepsIt)
{
    eng.CreateScene("S");
    LazyManager* manager = nullptr;
    eng.Build([&] {
        manager = engine::CreateObject("M")->AddComponent<LazyManager>(&journal, "M");
        // Exists never searches...
        EXPECT_FALSE(LazyManager::Exists());
        // ...Instance does, and keeps what it found.
        EXPECT_EQ(LazyManager::Instance(), manager);
        EXPECT_TRUE(LazyManager::Exists());
    });
    // Its own registration then finds itself already in the slot.
    EXPECT_TRUE(manager->ownerAtCreate);
    EXPECT_TRUE(manager->IsAlive());

    // Kept, not searched again: a search would skip the now inactive object.
    manager->GetSceneObject().SetActive(false);
    EXPECT_EQ(LazyManager::Instance(), manager);
}

TEST_F(SingletonSearchTest, LazySearchSkipsInactiveObjectsAndLeavesTheSlotEmpty)
{
    eng.CreateScene("S");
    LazyManager* hidden = nullptr;
    LazyManager* shown = nullptr;
    eng.Build([&] {
        auto* parent = engine::CreateObject("parent");
        parent->SetActive(false);
        hidden = engine::CreateObject("hidden", &parent->GetTransform())->AddComponent<LazyManager>(&journal, "hidden");
        EXPECT_EQ(LazyManager::Instance(), nullptr);
        EXPECT_FALSE(LazyManager::Exists());

        // The first active one, after the inactive subtree.
        shown = engine::CreateObject("shown")->AddComponent<LazyManager>(&journal, "shown");
        EXPECT_EQ(LazyManager::Instance(), shown);
    });
    EXPECT_TRUE(shown->ownerAtCreate);
    // The hidden one has not even been created; it loses when it is.
    EXPECT_THAT(Of(journal, "hidden"), ::testing::IsEmpty());
    hidden->GetSceneObject().GetTransform().Parent()->GetSceneObject().SetActive(true);
    EXPECT_FALSE(hidden->IsAlive());
}

TEST_F(SingletonSearchTest, LazyInstanceSearchesAgainOnceTheFoundInstanceIsDestroyed)
{
    eng.CreateScene("S");
    eng.Build([&] {
        auto* first = engine::CreateObject("first")->AddComponent<LazyManager>(&journal, "first");
        ASSERT_EQ(LazyManager::Instance(), first);
        engine::Destroy(&first->GetSceneObject());
        auto* second = engine::CreateObject("second")->AddComponent<LazyManager>(&journal, "second");
        EXPECT_EQ(LazyManager::Instance(), second);
    });
}

TEST_F(SingletonSearchTest, SimpleInstanceNeverSearches)
{
    eng.CreateScene("S");
    SimpleManager* manager = nullptr;
    eng.Build([&] {
        manager = engine::CreateObject("M")->AddComponent<SimpleManager>(&journal, "M");
        EXPECT_EQ(SimpleManager::Instance(), nullptr);
        EXPECT_FALSE(SimpleManager::Exists());
    });
    EXPECT_EQ(SimpleManager::Instance(), manager);
}

TEST(SingletonWithoutEngineTest, LazyInstanceAnswersNullWithoutALiveEngine)
{
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_EQ(LazyManager::Instance(), nullptr);
    EXPECT_FALSE(LazyManager::Exists());
}

} // namespace
