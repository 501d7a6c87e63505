// The runner's power-ups and effects: timers that belong to the runner and
// not to the process, the chosen items that become power-ups, the content
// checks on barriers, the effects shown through particle systems, the note
// box turned along the path, and the body controller loaded from content.
//
// Sections: 1. timer ownership, 2. chosen items and content checks,
// 3. effects, 4. the note box, 5. the body controller and its clips.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "content/audio_cue_source.h"
#include "content/resident_audio.h"
#include "master/item_tables.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/object_pool.h"
#include "platform/particles/particle_system.h"
#include "run/character_animation.h"
#include "run/consumable.h"
#include "run/note.h"
#include "run/run_content.h"
#include "runner_fixture.h"

namespace {

using engine::Vector3;
using nlohmann::json;
using runtest::Press;
using runtest::RunnerFixture;

// Builders for the tests below. A template can be registered before the runner exists, and tests
// do so when the runner or its power-ups will ask for the effect by name.
class RunnerPowerupsTest : public RunnerFixture {
protected:
    // A plain note `ahead` units in front of the runner, `side` across.
    engine::SceneObject* NoteAt(float ahead, float side = 0.0f, float up = 0.5f)
    {
        auto* o = eng.CreateObject("Note");
        o->SetLayer(CharacterInputController::Layer::Note);
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({0.5f, 0.5f, 0.5f});
        o->AddComponent<Note>();
        o->GetTransform().SetPosition(runner->GetTransform().Position() + Vector3(side, up, ahead));
        made.push_back(o);
        return o;
    }
    // A registered effect template of one looping or one-shot system.
    void Effect(const std::string& name, bool loop = true)
    {
        // The callback keeps its own copy of loop because it runs later, when the template is
        // instantiated. At 60 frames a second the 0.5 s duration is 30 frames, so a one-shot
        // system has finished well within 40 steps.
        eng.RegisterTemplate(name, [loop](engine::SceneObject& root) {
            auto* ps = root.AddComponent<engine::ParticleSystem>();
            ps->Main().loop = loop;
            ps->Main().duration = 0.5f;
        });
    }
};

// ---- 1. timer ownership ---------------------------------------------------------------

// Each round builds an engine and a runner, starts a barrier and a magnet and
// tears the engine down while both run. The next round's runner must find
// its timers idle: a barrier adds its pip and a magnet pulls at once.
TEST(PowerupTimerOwnership, AnEngineTornDownMidEffectLeavesNothingRunning)
{
    // One round would pass even with timers shared by the process, because the first runner finds
    // them idle anyway. From the second round on, a leftover active barrier would leave Life at 3
    // and a leftover magnet would skip the immediate pull.
    for (int round = 0; round < 3; ++round) {
        // Physics is reached through static functions, so its state outlives an engine and has to
        // be reset before the next engine installs itself.
        engine::physics::Physics::ResetForTesting();
        engine::Engine eng;
        eng.CreateScene("Run");
        engine::physics::Physics::Install(eng);
        auto* runner = eng.CreateObject("Runner")->AddComponent<CharacterInputController>();
        BuildRunner(*runner);
        eng.Step();
        const Vector3 at = runner->CharacterOffset()->Position();
        auto* note = eng.CreateObject("Note");
        note->SetLayer(CharacterInputController::Layer::Note);
        auto* box = note->AddComponent<engine::physics::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({0.5f, 0.5f, 0.5f});
        note->AddComponent<Note>();
        // The offset sets the expected pull: 3 units ahead gives a tenth of the way, so the
        // sideways distance of 2 shrinks by 0.2 to 1.8.
        note->GetTransform().SetPosition(at + Vector3(2.0f, 0.0f, 3.0f));

        auto* barrier = eng.CreateObject("Barrier")->AddComponent<Trell::Barrier>();
        barrier->life = 1;
        runner->UseConsumable(*barrier);
        // A fresh runner has 3 lives, and the barrier's one pip makes 4.
        EXPECT_EQ(runner->Life, 4) << "round " << round;
        EXPECT_TRUE(barrier->IsActive().Value()) << "round " << round;
        auto* magnet = eng.CreateObject("Magnet")->AddComponent<Trell::Magnet>();
        runner->UseConsumable(*magnet);
        EXPECT_TRUE(magnet->IsActive().Value()) << "round " << round;
        // The first tick runs inside the use: a tenth of the way in.
        EXPECT_NEAR(note->GetTransform().Position().x, at.x + 1.8f, 1e-4f) << "round " << round;
        // Three frames are far less than the magnet's run of over 14 seconds, so both effects are
        // still active when eng goes out of scope at the end of the round.
        eng.StepFrames(3);
    }
}

// Both runners live in one engine, which separates ownership by runner from ownership by engine.
// With timers shared between them, the second barrier would count as a repeat and the other runner
// would stay at 3 lives.
TEST_F(RunnerPowerupsTest, TwoRunnersKeepTheirOwnTimers)
{
    StartRunner();
    // The fixture looks after its own runner; this one is built by hand and needs a step of its
    // own before it can use anything.
    auto* other = eng.CreateObject("OtherRunner")->AddComponent<CharacterInputController>();
    BuildRunner(*other);
    eng.Step();
    auto* first = eng.CreateObject("B1")->AddComponent<Trell::Barrier>();
    runner->UseConsumable(*first);
    auto* second = eng.CreateObject("B2")->AddComponent<Trell::Barrier>();
    other->UseConsumable(*second);
    EXPECT_EQ(runner->Life, 4);
    EXPECT_EQ(other->Life, 4) << "a barrier on one runner does not block the other's";
    // The first barrier is still running here, so the use is accepted but Life stays at 4 instead
    // of going to 5.
    auto* third = eng.CreateObject("B3")->AddComponent<Trell::Barrier>();
    runner->UseConsumable(*third);
    EXPECT_EQ(runner->Life, 4) << "a second barrier on the same runner adds nothing";
}

// ---- 2. chosen items and content checks -------------------------------------------------

TEST(Consumables, OnlyBarriersAreFoundByUseTypeAndGain)
{
    Trell::Consumables table;
    // The magnet and the big jump carry zeros in their number fields. That is why the cases
    // include a lookup of 0/0: it must miss, not return the first row whose numbers happen to
    // match.
    table.consumables = {{"P/Magnet", "Magnet", 0, 0},
                         {"P/Barrier1", "Barrier", 1, 1},
                         {"P/Barrier3", "Barrier", 3, 3},
                         {"P/BigJump", "BigJump", 0, 0}};
    struct Case {
        int useType;
        int gain;
        const char* found; // nullptr: none
    };
    // Use type 3 finds a barrier when the gain equals that barrier's number. 3/2 falls in the gap
    // between the two barriers, and 2/1 has a fitting gain but the wrong use type.
    const Case cases[] = {
        {3, 1, "P/Barrier1"}, {3, 3, "P/Barrier3"}, {3, 2, nullptr},   {2, 1, nullptr},
        {0, 0, nullptr},      {1, 5, nullptr},      {2, 120, nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(table.TryGet(c.useType, c.gain, name), c.found != nullptr) << c.useType << "/" << c.gain;
        // The name is compared on a hit alone; what a miss leaves in it is not part of the
        // contract checked here.
        if (c.found != nullptr) {
            EXPECT_EQ(name, c.found);
        }
    }
}

// The rules for barrier content: life is at least 1 and at most the number of pip effects, and no
// two barriers may have the same life, because use type 3 with that life is the lookup key. Kinds
// without a key, such as magnets, may repeat.
TEST(Consumables, BarrierContentIsCheckedWithAClearError)
{
    struct Case {
        const char* what;
        const char* powerups;
        // A fragment of the message, not the whole text, so wording around it can change without
        // breaking the test.
        const char* inError; // nullptr: accepted
    };
    const Case cases[] = {
        {"life within its pips", R"([{"address": "P/B2", "kind": "Barrier", "life": 2, "pips": ["E", "E", "E"]}])",
         nullptr},
        {"life above its pips", R"([{"address": "P/B2", "kind": "Barrier", "life": 2, "pips": ["E"]}])",
         "life 2 but 1 pip"},
        {"life 0", R"([{"address": "P/B0", "kind": "Barrier", "life": 0, "pips": ["E"]}])", "between 1"},
        {"two barriers of one life",
         R"([{"address": "P/B1", "kind": "Barrier", "life": 1, "pips": ["E"]},
             {"address": "P/B1b", "kind": "Barrier", "life": 1, "pips": ["E"]}])",
         "share the key (3, 1)"},
        {"magnets need no key", R"([{"address": "P/M1", "kind": "Magnet"}, {"address": "P/M2", "kind": "Magnet"}])",
         nullptr},
        {"an unknown kind", R"([{"address": "P/X", "kind": "Shield"}])", "unknown kind 'Shield'"},
    };
    for (const Case& c : cases) {
        // A new engine and table for each case keep registrations apart: P/B2, for example, is
        // used by the first two cases and must not look like a duplicate.
        engine::Engine eng;
        Trell::Consumables table;
        std::string error;
        // The double braces make a JSON object with the single member "powerups", the same shape
        // as the content document.
        const bool ok = Trell::RegisterPowerups(eng, json{{"powerups", json::parse(c.powerups)}}, table, error);
        EXPECT_EQ(ok, c.inError == nullptr) << c.what << ": " << error;
        if (c.inError != nullptr) {
            EXPECT_NE(error.find(c.inError), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST(Consumables, TheSampleContentLoadsAndMapsItsBarrierItems)
{
    engine::physics::Physics::ResetForTesting();
    engine::Engine eng;
    std::string error;
    // The load fills the table behind RunConsumables(), so the lookups below mean nothing if it
    // failed; hence the assert.
    ASSERT_TRUE(LoadRunTemplates(eng, VESK_ASSETS_DIR, error)) << error;
    std::string name;
    // The keys are those of barrier items with gains 1 and 3. The name found must also be a
    // template in this engine, otherwise the item could be chosen but not created.
    EXPECT_TRUE(Trell::RunConsumables().TryGet(3, 1, name));
    EXPECT_TRUE(eng.HasTemplate(name)) << name;
    EXPECT_TRUE(Trell::RunConsumables().TryGet(3, 3, name));
    EXPECT_TRUE(eng.HasTemplate(name)) << name;
}

// Follows an item from its id to extra lives: the id gives a row, the row's SubCategory and Gain
// form the table key, the key gives a template name, and that name waits in the inventory until
// running starts.
TEST_F(RunnerPowerupsTest, ChosenBarrierItemsBecomeLifeWhenRunningStarts)
{
    std::string error;
    Trell::Consumables table;
    Effect("E/Pip1");
    Effect("E/Pip2");
    Effect("E/Pip3");
    ASSERT_TRUE(Trell::RegisterPowerups(eng, json::parse(R"({"powerups": [
            {"address": "P/Barrier1", "kind": "Barrier", "life": 1, "pips": ["E/Pip1"]},
            {"address": "P/Barrier3", "kind": "Barrier", "life": 3, "pips": ["E/Pip1", "E/Pip2", "E/Pip3"]},
            {"address": "P/Magnet", "kind": "Magnet"}]})"),
                                        table, error))
        << error;
    // Game items: a power recovery, a notes gain, a barrier of 3, an unknown id.
    std::map<int, GameItemDataRow> rows;
    // Indexing creates the row, and the fields not set here keep their defaults; the two numbers
    // are what the mapping needs.
    rows[1].SubCategory = 1;
    rows[1].Gain = 5;
    rows[2].SubCategory = 2;
    rows[2].Gain = 120;
    rows[3].SubCategory = 3;
    rows[3].Gain = 3;
    // A null result means an unknown id. The returned pointers stay valid because the map is not
    // changed after this point.
    auto lookup = [&rows](int id) -> const GameItemDataRow* {
        const auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    };
    StartRunner();
    runner->Begin(false);
    // Rows 1 and 2 give the keys (1, 5) and (2, 120), which match no barrier, and 99 has no row.
    // Item 3 gives (3, 3), so one item is added and the others are skipped without an error.
    EXPECT_EQ(Trell::AddChosenItems(*runner, table, {1, 2, 3, 99}, lookup), 1);
    ASSERT_EQ(runner->Inventory().size(), 1u);
    EXPECT_EQ(runner->Inventory()[0], "P/Barrier3");
    // Starting to run spends the inventory: the barrier's 3 pips on top of the 3 starting lives
    // make 6, and the list is left empty.
    runner->StartRunning();
    EXPECT_EQ(runner->Life, 6);
    EXPECT_TRUE(runner->Inventory().empty());
    EXPECT_EQ(State(), "Run");
}

// ---- 3. effects -------------------------------------------------------------------------

TEST_F(RunnerPowerupsTest, ABarriersPipEffectsFollowItsPipsAndABreakPlaysOnEachFrontalHit)
{
    Effect("E/Pip1");
    Effect("E/Pip2");
    Effect("E/Pip3");
    Effect("E/Break", false);
    StartRunner();
    auto* barrier = eng.CreateObject("Barrier")->AddComponent<Trell::Barrier>();
    // The life is lower than the number of pip effects on purpose, so the test can tell "show the
    // effect for the current count" from "show the last effect" or "show them all".
    barrier->life = 2;
    barrier->particleTemplates = {"E/Pip1", "E/Pip2", "E/Pip3"};
    barrier->breakParticleTemplate = "E/Break";
    runner->UseConsumable(*barrier);
    const auto& t = *runner->Powerups().barrier;
    ASSERT_EQ(t.particles.size(), 3u);
    // Draws the pips as a string, one digit for each slot in order, with 1 for an active effect. A
    // missing effect reads as 0, the same as a hidden one.
    auto shown = [&t] {
        std::string s;
        for (const auto& p : t.particles) {
            s += p && p->ActiveSelf() ? '1' : '0';
        }
        return s;
    };
    // One effect is shown at a time, at index pips minus one: 2 pips light the middle slot, and
    // after a hit 1 pip lights the first.
    EXPECT_EQ(shown(), "010");
    ASSERT_TRUE(t.breakParticle);
    auto* breakEffect = t.breakParticle->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(breakEffect->IsPlaying());
    // The wall is 3.5 wide and centred, so it reaches across the lanes at -1, 0 and 1 and the
    // runner is certain to meet it head on.
    Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
    ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120));
    EXPECT_EQ(shown(), "100");
    EXPECT_TRUE(breakEffect->IsPlaying());
    // The handles are copied while the effects exist, because the timer may drop its own list when
    // the barrier ends. A handle turns false once its object is destroyed.
    std::vector<engine::Handle<engine::SceneObject>> pips = t.particles;
    // The runner dies: the barrier ends and its effects go with it.
    runner->Life = 1;
    Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
    // The wait looks at Life and not at hits, which still holds the first contact and would end
    // the wait at once.
    ASSERT_TRUE(eng.StepUntil([this] { return runner->Life < 1; }, 120));
    eng.StepFrames(2);
    EXPECT_FALSE(barrier->IsActive().Value());
    for (const auto& p : pips) {
        EXPECT_FALSE(p) << "a pip effect outlived the barrier";
    }
}

// Two effects with different lifetimes: the pick-up effect belongs to the runner and is replaced
// by the next power-up that brings one, while the field belongs to the magnet's timer and goes
// when that ends.
TEST_F(RunnerPowerupsTest, APowerupEffectStaysUntilTheNextOneWithAnEffectAndTheMagnetFieldEndsWithTheRunner)
{
    Effect("E/Get");
    Effect("E/Field");
    StartRunner();
    auto* first = eng.CreateObject("M1")->AddComponent<Trell::Magnet>();
    first->powerupParticleTemplate = "E/Get";
    first->particleTemplate = "E/Field";
    runner->UseConsumable(*first);
    // Held as a handle so that it can still be asked, after the replacement, whether the object
    // exists.
    engine::Handle<engine::SceneObject> effect = runner->PowerupParticle();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetTransform().Parent(), runner->CharacterOffset());
    engine::Handle<engine::SceneObject> field = runner->Powerups().magnet->particle;
    ASSERT_TRUE(field);
    auto* plain = eng.CreateObject("BJ")->AddComponent<Trell::BigJump>();
    runner->UseConsumable(*plain);
    EXPECT_EQ(runner->PowerupParticle(), effect.Get()) << "a power-up without an effect keeps the current one";
    auto* second = eng.CreateObject("M2")->AddComponent<Trell::Magnet>();
    second->powerupParticleTemplate = "E/Get";
    runner->UseConsumable(*second);
    // The check comes after a step, which gives the removal of the replaced effect time to take
    // place.
    eng.Step();
    EXPECT_FALSE(effect) << "the next effect replaces the old one";
    EXPECT_TRUE(runner->PowerupParticle() != nullptr);
    // Enters the death state directly, so the test needs no obstacle and no loss of lives to end
    // the magnet.
    runner->ChangeState(runner->deathState);
    eng.StepFrames(2);
    EXPECT_FALSE(field) << "the magnet's field goes when the runner dies";
    EXPECT_FALSE(first->IsActive().Value());
}

TEST_F(RunnerPowerupsTest, AnObstacleContactPlaysAPooledDamageEffectAtTheBoxPointNearestIt)
{
    Effect("E/Damage", false);
    // The hook takes the place of the usual setup, so it has to call BuildRunner itself, and it
    // must be set before Start creates the runner.
    configureRunner = [](CharacterInputController& r) {
        BuildRunner(r);
        r.damageParticleTemplate = "E/Damage";
    };
    Start(runtest::Theme({runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f),
                          runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f)}));
    engine::physics::Bounds boxAtHit;
    // The box is recorded inside the hit callback because the runner may have moved by the time
    // the wait returns. The hit is stored as well, since the wait below depends on it.
    runner->onHit.Subscribe([this, &boxAtHit](const int& h) {
        hits.push_back(h);
        boxAtHit = runner->obstacleCollider->Collider()->GetBounds();
    });
    track->Begin(false);
    track->StartMove();
    runner->StartRunning();
    eng.Step();
    auto* wall = Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
    ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120));
    auto effects = eng.FindObjectsOfType<engine::ParticleSystem>();
    engine::ParticleSystem* damage = nullptr;
    for (auto* ps : effects) {
        // Instances carry the template's name with "(Clone)" added, which tells the damage effect
        // apart from other particle systems in the scene.
        if (ps->GetSceneObject().Name() == "E/Damage(Clone)") {
            damage = ps;
        }
    }
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(damage->IsPlaying());
    // The runner's box front, which has just reached the wall's near face
    // (its middle lies a quarter unit further back).
    const engine::physics::Bounds wallBounds = wall->GetComponent<engine::physics::BoxCollider>()->GetBounds();
    const Vector3 p = damage->GetTransform().Position();
    // Two checks together pin the point to the front of the box: close to the wall's near face,
    // and more than 0.2 ahead of the box centre, which an effect placed at the centre would fail.
    EXPECT_NEAR(p.z, wallBounds.Min().z, 0.15f);
    EXPECT_GT(p.z, boxAtHit.center.z + 0.2f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // The effect disables itself when it has played and goes back to the pool.
    eng.StepFrames(40);
    EXPECT_FALSE(damage->GetSceneObject().ActiveSelf());
    // The effect has to be idle in the pool before the rent below; with none idle, the pool could
    // not hand back this same object.
    EXPECT_EQ(runner->DamageParticles()->IdleCount(), 1);
    engine::SceneObject* again = runner->DamageParticles()->Rent();
    EXPECT_EQ(again, &damage->GetSceneObject()) << "the pool reuses the effect";
}

TEST_F(RunnerPowerupsTest, CuesPlayOnTheEffectsSourceAndVoicesOnTheVoiceSource)
{
    using engine::catalogue::Catalogue;
    // Registers a small cue sheet in the catalogue, so the test needs no audio files. Each cue is
    // short and does not loop.
    auto sheet = [](const std::string& name, const std::vector<std::string>& cues, const char* category) {
        json list = json::array();
        for (const auto& cue : cues) {
            list.push_back({{"name", cue}, {"length", 300}, {"loop", false}});
        }
        Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(name + ".acb"), {}, "CueSheetFile",
                               {{"categories", {category}}, {"cues", list}, {"loadFrames", 0}});
    };
    sheet("In_Player_SE", {"Player_SE_LeftRightMove", "Player_SE_ObstacleHit"}, "SE_Action");
    sheet("JA_Voice_Vesk_Run_Damage", {"Voice_Vesk_Run_Damage"}, "Voice");
    std::vector<engine::audio::PlaybackRecord> started;
    // The event belongs to the process and the listener writes to a local vector, so it has to be
    // removed before the test returns. The checks that could end the test early come after the
    // removal.
    const auto listener = engine::audio::AudioLibrary::Started().Add(
        [&started](const engine::audio::PlaybackRecord& r) { started.push_back(r); });
    // The sheets are registered first, then the audio is built, and the runner starts last, so its
    // cues have sheets to be found in.
    eng.Build([] { QX::ZLAudio::BuildResidentAudio(); });
    StartRunner();
    Do(Press::Left);
    // The runner has just moved towards the left lane, and the wall, from -1.75 to 1.75, still
    // covers it there.
    Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
    ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120));
    eng.StepFrames(3);
    engine::audio::AudioLibrary::Started().Remove(listener);
    // Gives the sheet of the first record with this cue. The text for a miss makes a failed
    // comparison readable.
    auto playedOn = [&started](const std::string& cue) -> std::string {
        for (const auto& r : started) {
            if (r.cue == cue) {
                return r.sheet;
            }
        }
        return "(not played)";
    };
    EXPECT_EQ(playedOn("Player_SE_LeftRightMove"), "In_Player_SE");
    EXPECT_EQ(playedOn("Player_SE_ObstacleHit"), "In_Player_SE");
    EXPECT_EQ(playedOn("Voice_Vesk_Run_Damage"), "JA_Voice_Vesk_Run_Damage");
    auto* source = runner->CueSource();
    auto* voice = runner->Voice();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetSoundType(), QX::ZLAudio::SoundType::VOICE);
}

// ---- 4. the note box ---------------------------------------------------------------------

TEST(NoteBoxRotation, TheBoxsForwardAxisFollowsTheDisplacement)
{
    struct Case {
        Vector3 delta;
        Vector3 euler; // expected, when the direction is vertical or zero
    };
    // These directions give no usable heading: zero has no direction, and straight up or down is
    // parallel to world up. Zero must leave the box unturned, and up must be a pitch of -90
    // degrees, which takes +z to +y.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 2.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}},
        {{0.0f, -0.5f, 0.0f}, {90.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const engine::Quaternion q = Trell::CharacterNoteCollider::LookAlong(c.delta);
        const engine::Quaternion e = engine::Quaternion::Euler(c.euler);
        // The forward axes are compared, not the quaternions, since q and -q are the same rotation
        // and the roll is left open for a vertical direction.
        const Vector3 f = q * Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 g = e * Vector3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR((f - g).Magnitude(), 0.0f, 1e-5f) << c.delta.x << "," << c.delta.y << "," << c.delta.z;
    }
    const Vector3 along[] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 1.0f},
                             {0.3f, 0.4f, 2.0f}, {0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, -3.0f}};
    // The directions include straight back, (0, 0, -3), where the choice of axis matters: a half
    // turn about y keeps the box upright, while one about x also faces back but turns it upside
    // down and fails the check on up.
    for (const Vector3& d : along) {
        const engine::Quaternion q = Trell::CharacterNoteCollider::LookAlong(d);
        const Vector3 forward = q * Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 dir = d * (1.0f / d.Magnitude());
        EXPECT_NEAR((forward - dir).Magnitude(), 0.0f, 1e-5f) << d.x << "," << d.y << "," << d.z;
        const Vector3 up = q * Vector3(0.0f, 1.0f, 0.0f);
        EXPECT_GE(up.y, 0.0f) << "world up stays up";
    }
}

TEST_F(RunnerPowerupsTest, OnARoadAlongXTheNoteBoxSpansThePathAcrossNotAlong)
{
    StartRunner();
    auto* box = runner->NoteCollider();
    auto* collider = box->Collider();
    const Vector3 at = box->GetTransform().Position();
    // The runner moved 2 units along +x since the last physics step.
    box->SetDeltaPosition({2.0f, 0.0f, 0.0f});
    // The bounds are read without an engine step, so the new shape has to be passed on to physics
    // by hand first.
    engine::physics::Physics::SyncTransforms();
    const engine::physics::Bounds b = collider->GetBounds();
    // The 2 units travelled must lie behind the box along x, with some of its own depth beyond
    // them. A box stretched without being turned would put that length in z and fail the size
    // check below.
    EXPECT_LT(b.Min().x, at.x - 2.2f) << "stretched back along the path";
    EXPECT_LT(b.Size().z, 1.0f) << "not along the road's z";
}

// ---- 5. the body controller and its clips --------------------------------------------------

class RunnerClipsTest : public RunnerFixture {
protected:
    // Prepares the catalogue and the runner's setup but does not start the run; the test calls
    // Start afterwards. The file is registered under one fixed address, so asking for another
    // address gives a missing controller.
    void StartWithController(const std::string& address)
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::AddFile("Run/Runner/Body", {}, "AnimatorController", "run/runner_body.json");
        configureRunner = [address](CharacterInputController& r) {
            BuildRunner(r);
            r.animatorControllerReference = address;
        };
    }
};

TEST_F(RunnerClipsTest, TheBodyControllerComesFromTheCatalogueAndTheFaceGetsItsOwn)
{
    StartWithController("Run/Runner/Body");
    Start(runtest::Theme({runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f),
                          runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f)}));
    ASSERT_NE(runner->AnimatorControllerAsset(), nullptr);
    auto* body = runner->Animator();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->HasState(0, engine::Animator::StringToHash("Vault")));
    EXPECT_TRUE(body->HasParameter(engine::Animator::StringToHash("ClimbUpSpeed")));
    auto* face = runner->FaceAnimator();
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face, body);
    // The face animator sits on a child of the head bone and has states of its own, so a face
    // state such as Blink plays independently of the body's.
    EXPECT_EQ(face->GetSceneObject().GetTransform().Parent()->GetSceneObject().Name(), Trell::kHeadBone);
    EXPECT_TRUE(face->HasState(0, engine::Animator::StringToHash("Blink")));
}

// A missing controller has to end the start with an error, not leave it pending, and the message
// has to name the address so that the bad reference can be found in content.
TEST_F(RunnerClipsTest, AMissingBodyControllerFailsTheStartWithItsAddress)
{
    StartWithController("Run/Runner/Nowhere");
    Start(runtest::Theme({runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f),
                          runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f)}),
          false);
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_FALSE(init.IsSucceeded());
    try {
        std::rethrow_exception(init.Exception());
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Run/Runner/Nowhere"), std::string::npos) << e.what();
    }
}

TEST_F(RunnerClipsTest, AVaultWaitsForItsClipsLandmarksAndRisesOnItsRootMotion)
{
    StartWithController("Run/Runner/Body");
    Start(runtest::Theme({runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f),
                          runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f)}));
    // The runner takes ownership of the input, and press keeps a plain pointer to it for the key
    // presses. It is valid for as long as the runner holds that input.
    auto owned = std::make_unique<runtest::PressInput>();
    press = owned.get();
    runner->SetInput(std::move(owned));
    track->Begin(false);
    track->StartMove();
    runner->StartRunning();
    // With no acceleration the speed stays at 5, or 5/60 of a unit a frame, so the distance to the
    // match point and the clip's speed can be relied on.
    track->m_Acceleration = 0.0f;
    track->SetSpeedForTesting(5.0f);
    eng.Step();
    // The match point (1 before the zone) lies 3 ahead: a plain-speed clip.
    Zone(CharacterInputController::Layer::Vault, 0.0f, 4.0f, 6.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanVault(); }, 60));
    Do(Press::Jump);
    ASSERT_EQ(State(), "Vault");
    int frames = 0;
    int matchFrame = -1;
    float highest = 0.0f;
    // The frame limit keeps a vault that does not end from hanging the test; the state check after
    // the loop then reports it.
    while (State() == "Vault" && frames < 600) {
        eng.Step();
        ++frames;
        // Records the first frame on which the match was seen. The starting value of -1 makes the
        // later check fail if it does not happen at all.
        if (matchFrame < 0 && runner->vaultState.match.Value()) {
            matchFrame = frames;
        }
        highest = std::max(highest, Y());
    }
    EXPECT_EQ(State(), "Run");
    // Without clips every landmark counts as passed on the first late update.
    EXPECT_GT(matchFrame, 5) << "the match waits for the clip's 0.25";
    EXPECT_GT(highest, 1.0f) << "the clip's root motion lifts the runner over the obstacle";
    EXPECT_NEAR(Y(), 0.0f, 1e-4f);
}

TEST_F(RunnerClipsTest, AClimbOntoAHighTopFollowsTheClipsLeftHandUntilItsLandmark)
{
    StartWithController("Run/Runner/Body");
    Start(runtest::Theme({runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f),
                          runtest::Segment("T/Road100", 100.0f), runtest::Segment("T/Road100", 100.0f)}));
    auto owned = std::make_unique<runtest::PressInput>();
    press = owned.get();
    runner->SetInput(std::move(owned));
    track->Begin(false);
    track->StartMove();
    runner->StartRunning();
    track->m_Acceleration = 0.0f;
    eng.Step();
    // A top 2 high, met in the jump: the body is pulled down by the hand
    // until the clip's 0.45, and is back on the offset afterwards.
    Block(0.0f, 1.6f, {1.0f, 2.0f, 60.0f});
    Do(Press::Jump);
    ASSERT_TRUE(eng.StepUntil([this] { return State() == "ClimbUp"; }, 60));
    auto* body = runner->Animator();
    auto* model = runner->Character();
    ASSERT_NE(model, nullptr);
    float lowest = 0.0f;
    float lowestAt = -1.0f;
    // Samples past the 0.45 landmark but stops at 0.6, so both the dip and the return to the
    // offset fall within the loop.
    while (State() == "ClimbUp" && body->GetCurrentAnimatorStateInfo(0).normalizedTime < 0.6f) {
        eng.Step();
        // The local height is relative to the parent, so the runner's own rise onto the obstacle
        // does not hide the sinking of the model.
        const float y = model->GetTransform().LocalPosition().y;
        // Keeps the deepest point and the clip time it was seen at. If the model does not sink,
        // the values stay at 0 and -1 and the checks below fail.
        if (y < lowest) {
            lowest = y;
            lowestAt = body->GetCurrentAnimatorStateInfo(0).normalizedTime;
        }
    }
    EXPECT_LT(lowest, -0.3f) << "the model sinks while the hand reaches the ledge";
    EXPECT_GE(lowestAt, 0.2f);
    // The limit is a little above 0.45 because the time is read once a frame and can land just
    // past the landmark.
    EXPECT_LE(lowestAt, 0.46f);
    EXPECT_NEAR(model->GetTransform().LocalPosition().y, 0.0f, 1e-4f) << "after 0.45 the model is back";
    ASSERT_TRUE(eng.StepUntil([this] { return State() != "ClimbUp"; }, 600));
    EXPECT_EQ(State(), "Run");
    // The obstacle is 60 units long, so the runner is still above it when the climb ends, and its
    // height is the top's 2 and not the track's 0.
    EXPECT_NEAR(Y(), 2.0f, 1e-3f) << "the runner ends on the top";
    EXPECT_EQ(runner->Life, 3) << "standing on the top is no hit";
}

} // namespace
