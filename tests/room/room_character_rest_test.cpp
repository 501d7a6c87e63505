// The artist's day: walk targets among the character item's waypoints, the
// walk / pause / long-idle cycle replayed by a seed, the voice (its clip's
// length, the 3 s wait for one that never starts, a voice replacing another),
// the reaction sequence of each action type, a clip that never fires
// "PlayVoice", and the photo pose's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/os/random.h"
#include "room/room_character.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "room/room_voice_balloon.h"
#include "tests/room/room_scene_fixture.h"

namespace roomscene {
namespace {

using engine::catalogue::Catalogue;
using Action = RoomItemReaction::ActionType;
constexpr float kRestDt = 1.0f / 60.0f;

constexpr int kDefault = kSmall;
constexpr int kWarp = kSmall + 1;
constexpr int kHide = kSmall + 2;
constexpr int kLook = kSmall + 3;
constexpr int kSpeaks = kSmall + 4;  // the voice plays at the loop
constexpr int kEvent = kSmall + 5;   // the clip's "PlayVoice" starts it
constexpr int kNoEvent = kSmall + 6; // waits for a "PlayVoice" that never comes

// A voice's cue sheet with one cue of `ms`.
void AddVoiceSheet(const std::string& cue, int ms)
{
    nlohmann::json cues = nlohmann::json::array({{{"name", cue}, {"length", ms}, {"loop", false}}});
    Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress("JA_" + cue + ".acb"), {}, "CueSheetFile",
                           {{"categories", nlohmann::json::array()}, {"cues", cues}, {"loadFrames", 0}});
}

class RoomCharacterRestTest : public RoomSceneTest {
protected:
    RoomCharacter* vesk = nullptr;
    RoomVoiceBalloon* balloon = nullptr;
    std::vector<std::string> lines;

    void SetUp() override
    {
        clothTable = Table({"ID", "Address", "Param1"}, json::array({{601000001, "Cloth/601000001", ""}}));
        reactions[kDefault] = {0, "", "", 0};
        reactions[kWarp] = {1, "", "", 0};
        reactions[kHide] = {2, "", "", 0};
        reactions[kLook] = {3, "", "", 0};
        reactions[kSpeaks] = {0, "", "Voice_Room_Long", 0};
        reactions[kEvent] = {0, "Anim/Test/Talk", "Voice_Room_Long", 1};
        reactions[kNoEvent] = {0, "Anim/Test/Quiet", "Voice_Room_Long", 1};
        RoomSceneTest::SetUp();
        AddVoiceSheet("Voice_Room_Long", 1200);
        AddVoiceSheet("Voice_Room_Short", 400);
        // The talking clip fires "PlayVoice" 0.3 s into its 3 s loop; the
        // quiet one holds its loop for 2 s and fires nothing.
        Catalogue::AddDocument("Anim/Test/Talk", {}, "AnimatorOverrideController",
                               json::parse(R"({"overrides": [{"state": "ReactionLoop", "length": 3.0, "loop": true,
                                   "events": [{"time": 0.1, "function": "PlayVoice"}]}]})"));
        Catalogue::AddDocument(
            "Anim/Test/Quiet", {}, "AnimatorOverrideController",
            json::parse(R"({"overrides": [{"state": "ReactionLoop", "length": 2.0, "loop": true}]})"));
        eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
        RoomCharacter::Report = [this](const std::string& line) { lines.push_back(line); };
        PutRecord(Record({{{kDefault, 0, 0},
                           {kWarp, 1, 0},
                           {kHide, 2, 0},
                           {kLook, 8, 6},
                           {kSpeaks, 3, 0},
                           {kEvent, 4, 0},
                           {kNoEvent, 5, 0},
                           {kCharacter, 4, 3}}}));
        os::Random::Seed(7);
        MakeRoom();
        vesk = room->Character();
        ASSERT_NE(vesk, nullptr);
        ASSERT_TRUE(StepUntil([this] { return vesk->IsReady() && vesk->IsLaunched(); }, 120));
        engine::SceneObject* b = engine::CreateObject("VoiceBalloon");
        balloon = b->AddComponent<RoomVoiceBalloon>();
        vesk->m_MessageBalloon = balloon;
    }
    void TearDown() override
    {
        RoomCharacter::Report = nullptr;
        RoomSceneTest::TearDown();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kRestDt);
        }
    }
    // Seconds until `done` holds (stops after `max`).
    float SecondsUntil(const std::function<bool()>& done, float max = 30.0f)
    {
        float t = 0.0f;
        while (!done() && t < max) {
            eng.Step(kRestDt);
            t += kRestDt;
        }
        return t;
    }
    RoomItemReaction* ReactionOf(int id) const
    {
        Trell::RoomItem* item = room->GetPlacedItemIDInstance(id);
        RoomItemObject* object = item != nullptr ? RoomItemObject::Find(item) : nullptr;
        return object != nullptr ? object->GetSceneObject().GetComponent<RoomItemReaction>() : nullptr;
    }
    float LocalX() const { return vesk->GetTransform().LocalPosition().x; }
    bool Said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The artist reacts to `id`; the seconds from the trigger to the end of
    // the Reaction state.
    float React(int id)
    {
        RoomItemReaction* reaction = ReactionOf(id);
        EXPECT_NE(reaction, nullptr) << id;
        if (reaction == nullptr) {
            return 0.0f;
        }
        vesk->TriggerReaction(reaction);
        const float in = SecondsUntil([this] { return vesk->CurrentState() == RoomCharacter::State::Reaction; }, 1.0f);
        EXPECT_LT(in, 0.1f);
        return in + SecondsUntil([this] { return vesk->CurrentState() != RoomCharacter::State::Reaction; }, 20.0f);
    }
};

// ---- the walk --------------------------------------------------------------------------

// Where each walk starts and the targets it may pick: the waypoints lie
// 0.225 apart from -0.45 to 0.45, and a target is 0.35 to 1.5 away.
TEST_F(RoomCharacterRestTest, EveryWalkTargetIsAWaypointAtTheAcceptedDistanceFromWhereTheWalkStarts)
{
    const std::map<int, std::set<int>> allowed = {
        // in thousandths of a unit
        {0, {-450, 450}}, {450, {-450, -225, 0}}, {-450, {450, 225, 0}}, {225, {-450, -225}}, {-225, {225, 450}},
    };
    std::map<int, std::set<int>> seen;
    bool walking = false;
    for (int frame = 0; frame < 60 * 150; ++frame) {
        const bool now = vesk->BodyAnimator()->GetBool("Walk");
        if (now && !walking) {
            // A walk stops in the frame it passes its target, up to one
            // step (0.5 / 60) beyond it.
            const int from = static_cast<int>(std::lround(LocalX() / 0.225f)) * 225;
            EXPECT_NEAR(LocalX() * 1000.0f, static_cast<float>(from), 0.5f / 60.0f * 1000.0f + 0.5f);
            const int to = static_cast<int>(std::lround(vesk->WalkTargetX() * 1000.0f));
            ASSERT_TRUE(allowed.count(from)) << "a walk started off the waypoints at " << from;
            EXPECT_TRUE(allowed.at(from).count(to)) << from << " -> " << to;
            seen[from].insert(to);
        }
        walking = now;
        eng.Step(kRestDt);
    }
    EXPECT_GE(seen.size(), 3u) << "the day visits several waypoints";
    EXPECT_EQ(seen[0].size(), 2u) << "from the middle both ends are drawn";
}

// One day sampled: when the walks start, where the artist stands, and the
// long idles. The same seed gives the same day; the first walk waits 3 s;
// a walk moves at 0.5 units a second; a long idle lasts 5 to 8 s.
TEST_F(RoomCharacterRestTest, ASeedReplaysTheWalkPauseAndLongIdleCycle)
{
    struct Day {
        std::vector<std::pair<int, int>> walks;     // (frame, target in thousandths)
        std::vector<std::pair<int, int>> longIdles; // (frames, type)
        float firstWalk = -1.0f;
        float fastest = 0.0f;
    };
    const auto live = [this](uint64_t seed) {
        vesk->Pause();
        vesk->Launch(*room->CharacterItemObject());
        os::Random::Seed(seed);
        Day day;
        bool walking = false;
        int idleFrom = -1;
        float lastX = LocalX();
        for (int frame = 0; frame < 60 * 90; ++frame) {
            engine::Animator* body = vesk->BodyAnimator();
            const bool now = body->GetBool("Walk");
            if (now && !walking) {
                day.walks.emplace_back(frame, static_cast<int>(std::lround(vesk->WalkTargetX() * 1000.0f)));
                if (day.firstWalk < 0.0f) {
                    day.firstWalk = static_cast<float>(frame) * kRestDt;
                }
            }
            walking = now;
            const bool longIdle = body->GetBool("LongIdle");
            if (longIdle && idleFrom < 0) {
                idleFrom = frame;
            } else if (!longIdle && idleFrom >= 0) {
                day.longIdles.emplace_back(frame - idleFrom, body->GetInteger("LongIdleType"));
                idleFrom = -1;
            }
            eng.Step(kRestDt);
            day.fastest = std::max(day.fastest, std::abs(LocalX() - lastX) / kRestDt);
            lastX = LocalX();
        }
        return day;
    };
    const Day a = live(11);
    const Day b = live(11);
    const Day c = live(12);
    EXPECT_EQ(a.walks, b.walks);
    EXPECT_EQ(a.longIdles, b.longIdles);
    EXPECT_NE(a.walks, c.walks) << "another seed, another day";
    EXPECT_NEAR(a.firstWalk, 3.0f, 0.05f);
    EXPECT_NEAR(a.fastest, 0.5f, 0.01f) << "walking speed";
    ASSERT_GE(a.walks.size(), 4u);
    bool anyLongIdle = false;
    for (const Day* d : {&a, &c}) {
        for (const auto& [frames, type] : d->longIdles) {
            anyLongIdle = true;
            EXPECT_GE(frames, 5 * 60 - 1);
            EXPECT_LE(frames, 8 * 60 + 1);
            EXPECT_TRUE(type == 0 || type == 1);
        }
    }
    EXPECT_TRUE(anyLongIdle) << "90 s hold at least one long idle in two days";
    // Between two walks at least the 2 s pause passes (plus the way there).
    for (size_t i = 1; i < a.walks.size(); ++i) {
        EXPECT_GE(a.walks[i].first - a.walks[i - 1].first, 2 * 60);
    }
}

// ---- the voice -------------------------------------------------------------------------

TEST_F(RoomCharacterRestTest, AVoiceLastsItsClipAndOneThatNeverStartsLasts3Seconds)
{
    const struct {
        const char* cue;
        float seconds;
    } cases[] = {{"Voice_Room_Long", 1.2f}, {"Voice_Room_Short", 0.4f}, {"Voice_Room_Unknown", 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue);
        vesk->Pause();
        vesk->PlayVoice(c.cue, true, false);
        ASSERT_TRUE(vesk->IsDuringVoice());
        EXPECT_TRUE(balloon->IsOpen());
        EXPECT_EQ(balloon->Label(), c.cue);
        EXPECT_TRUE(vesk->HeadAnimator()->GetBool("LipSync"));
        const float took = SecondsUntil([this] { return !vesk->IsDuringVoice(); }, 10.0f);
        EXPECT_NEAR(took, c.seconds, 0.1f);
        EXPECT_FALSE(balloon->IsOpen());
        EXPECT_FALSE(vesk->HeadAnimator()->GetBool("LipSync"));
        EXPECT_TRUE(vesk->PlayingVoice().empty());
    }
}

TEST_F(RoomCharacterRestTest, AVoiceReplacesTheRunningVoiceAndItsBalloon)
{
    vesk->Pause();
    vesk->PlayVoice("Voice_Room_Long", true, false);
    Frames(10);
    ASSERT_TRUE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("Voice_Room_Long"));
    vesk->PlayVoice("Voice_Room_Short", true, true);
    EXPECT_FALSE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("Voice_Room_Long")) << "the first voice is stopped";
    EXPECT_EQ(vesk->PlayingVoice(), "Voice_Room_Short");
    EXPECT_EQ(balloon->Label(), "Voice_Room_Short");
    EXPECT_EQ(balloon->ScreenPoint().x, 0.0f) << "centred";
    // The second voice ends after its own clip, not the first one's.
    EXPECT_NEAR(SecondsUntil([this] { return !vesk->IsDuringVoice(); }), 0.4f, 0.1f);
}

TEST_F(RoomCharacterRestTest, AnEmptyVoiceStartsNothing)
{
    vesk->Pause();
    vesk->PlayVoice("", true, false);
    EXPECT_FALSE(vesk->IsDuringVoice());
    EXPECT_FALSE(balloon->IsOpen());
}

// ---- reactions -------------------------------------------------------------------------

TEST_F(RoomCharacterRestTest, EachActionTypeRunsItsSequenceAndTheArtistWalksAgain)
{
    Frames(5);
    // Default: the artist turns to its rest pose, holds the loop 1.5 s.
    const float plain = React(kDefault);
    // Lead-in 0.25 + hold 1.5 + lead-out 0.25 + the camera's 0.25.
    EXPECT_NEAR(plain, 2.25f, 0.3f);
    EXPECT_TRUE(Said("room: reaction to " + std::to_string(kDefault) + " starts"));
    EXPECT_TRUE(Said("room: reaction to " + std::to_string(kDefault) + " ends"));
    EXPECT_EQ(room->Cameras().LiveCamera(), 0) << "the zoom camera is back";
    EXPECT_TRUE(SecondsUntil([this] { return vesk->IsDuringWalk(); }, 0.1f) < 0.1f) << "walking resumes";

    // Hide: the item is hidden from the jump to the end.
    {
        RoomItemReaction* r = ReactionOf(kHide);
        ASSERT_NE(r, nullptr);
        vesk->TriggerReaction(r);
        ASSERT_LT(SecondsUntil([this] { return vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop); }, 3.0f), 3.0f);
        EXPECT_FALSE(r->TargetItem()->Item()->IsVisible());
        EXPECT_EQ(room->Cameras().LiveCamera(), RoomCameras::ReactionCamera);
        SecondsUntil([this] { return vesk->CurrentState() != RoomCharacter::State::Reaction; });
        EXPECT_TRUE(r->TargetItem()->Item()->IsVisible());
    }

    // Warp: the artist stands at the item's point during the loop and on its
    // own item again afterwards.
    {
        RoomItemReaction* r = ReactionOf(kWarp);
        ASSERT_NE(r, nullptr);
        vesk->TriggerReaction(r);
        ASSERT_LT(SecondsUntil([this] { return vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop); }, 3.0f), 3.0f);
        EXPECT_LT(engine::Vector3::Distance(vesk->GetTransform().Position(), r->WarpPoint()->Position()), 1e-4f);
        SecondsUntil([this] { return vesk->CurrentState() != RoomCharacter::State::Reaction; });
        EXPECT_LT(engine::Vector3::Distance(vesk->GetTransform().LocalPosition(), vesk->LaunchPosition()), 1e-4f);
    }

    // LookAtItem: the artist faces the item, horizontally.
    {
        RoomItemReaction* r = ReactionOf(kLook);
        ASSERT_NE(r, nullptr);
        vesk->TriggerReaction(r);
        ASSERT_LT(SecondsUntil([this] { return vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop); }, 3.0f), 3.0f);
        engine::Vector3 to = r->TargetItem()->Model()->Position() - vesk->GetTransform().Position();
        to.y = 0.0f;
        const engine::Vector3 forward = vesk->GetTransform().Rotation() * engine::Vector3{0, 0, 1};
        EXPECT_GT((forward.x * to.x + forward.z * to.z) / to.Magnitude(), 0.999f) << "faces the item";
        SecondsUntil([this] { return vesk->CurrentState() != RoomCharacter::State::Reaction; });
    }
}

TEST_F(RoomCharacterRestTest, AReactionWithAVoiceHoldsItsLoopWhileTheVoicePlays)
{
    const float voiced = React(kSpeaks);
    EXPECT_TRUE(Said("room: voice Voice_Room_Long"));
    // Lead-in, the 1.2 s voice, lead-out, camera.
    EXPECT_NEAR(voiced, 0.25f + 1.2f + 0.25f + 0.25f, 0.3f);

    // The clip's event starts the voice 0.3 s into the loop.
    lines.clear();
    const float evented = React(kEvent);
    EXPECT_TRUE(Said("room: voice Voice_Room_Long"));
    EXPECT_NEAR(evented, 0.25f + 0.3f + 1.2f + 0.25f + 0.25f, 0.2f);
}

// A clip that should start the voice and never does: the reaction waits no
// longer than the clip's length, and the screen gets its controls back.
TEST_F(RoomCharacterRestTest, AReactionWhoseClipNeverFiresPlayVoiceEndsAfterTheClipsLength)
{
    // The item's animations have arrived (they load once it is placed).
    Frames(10);
    const float took = React(kNoEvent);
    EXPECT_FALSE(Said("room: voice Voice_Room_Long"));
    EXPECT_NEAR(took, 0.25f + 2.0f + 0.25f + 0.25f, 0.3f);
    EXPECT_TRUE(Said("room: reaction to " + std::to_string(kNoEvent) + " ends"));
}

// ---- the photo pose ----------------------------------------------------------------------

TEST_F(RoomCharacterRestTest, APhotoPoseNeedsEqualNonEmptyPoseLists)
{
    auto pose = std::make_shared<engine::catalogue::DocumentAsset>();
    pose->document = json::parse(R"({"overrides": [{"state": "ReactionLoop", "length": 1.0, "loop": true}]})");
    using Poses = std::vector<std::shared_ptr<engine::DataAsset>>;
    const struct {
        const char* name;
        Poses body;
        Poses head;
        bool poses;
    } cases[] = {{"none", {}, {}, false},
                 {"fewer heads", {pose, pose}, {pose}, false},
                 {"no heads", {pose}, {}, false},
                 {"one each", {pose}, {pose}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vesk->m_SNSAnimatorOverrideControllers = c.body;
        vesk->m_SNSHeadAnimatorOverrideControllers = c.head;
        int loops = 0;
        vesk->StartSNS([&loops] { ++loops; });
        EXPECT_EQ(vesk->IsDuringSNS(), c.poses);
        if (!c.poses) {
            EXPECT_EQ(loops, 1) << "the caller is not left waiting";
            EXPECT_TRUE(vesk->IsLaunched()) << "the walk goes on";
            continue;
        }
        ASSERT_LT(SecondsUntil([&loops] { return loops == 1; }, 3.0f), 3.0f);
        EXPECT_TRUE(vesk->IsOverridden());
        EXPECT_FALSE(vesk->IsLaunched()) << "no walking during the pose";
        vesk->EndSNS();
        ASSERT_LT(SecondsUntil([this] { return !vesk->IsDuringSNS(); }, 3.0f), 3.0f);
        EXPECT_FALSE(vesk->IsOverridden());
        EXPECT_TRUE(vesk->IsLaunched()) << "walking resumes";
        EXPECT_EQ(loops, 1);
    }
}

// ---- a Warp accessory -----------------------------------------------------------------

// An accessory on a table's point whose reaction is a Warp: the artist jumps
// to the table's warp point, the furniture that carries it, not to the
// accessory's own.
class RoomAccessoryWarpTest : public RoomSceneTest {
protected:
    RoomCharacter* vesk = nullptr;

    void SetUp() override
    {
        clothTable = Table({"ID", "Address", "Param1"}, json::array({{601000001, "Cloth/601000001", ""}}));
        reactions[kTable] = {0, "", "", 0};
        reactions[kAccessory] = {1, "", "", 0};
        RoomSceneTest::SetUp();
        eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
        Room record = Record({{{kTable, 2, 2}, {kCharacter, 6, 4}}});
        Room::DataAccessory on;
        on.m_ID = kAccessory;
        (*record.m_FloorList[0].m_GridTargetList[0].m_ItemList)[0].m_AccessoryList =
            std::vector<std::optional<Room::DataAccessory>>{std::nullopt, on};
        PutRecord(record);
        os::Random::Seed(7);
        MakeRoom();
        vesk = room->Character();
        ASSERT_NE(vesk, nullptr);
        ASSERT_TRUE(StepUntil([this] { return vesk->IsReady() && vesk->IsLaunched(); }, 120));
    }
    RoomItemObject* ObjectOf(int id) const
    {
        Trell::RoomItem* item = room->GetPlacedItemIDInstance(id);
        return item != nullptr ? RoomItemObject::Find(item) : nullptr;
    }
};

TEST_F(RoomAccessoryWarpTest, AWarpAccessoryPutsTheArtistAtItsTablesWarpPoint)
{
    RoomItemObject* table = ObjectOf(kTable);
    RoomItemObject* accessory = ObjectOf(kAccessory);
    ASSERT_TRUE(table != nullptr && accessory != nullptr);
    RoomItemReaction* tableReaction = table->GetSceneObject().GetComponent<RoomItemReaction>();
    ASSERT_NE(tableReaction, nullptr);
    // The accessory's model carries its own reaction (content does).
    auto* reaction = accessory->GetSceneObject().AddComponent<RoomItemReaction>();
    reaction->Initialize(*accessory);
    ASSERT_EQ(reaction->CharacterActionType(), Action::Warp);
    const engine::Vector3 own = reaction->WarpPoint()->Position();
    const engine::Vector3 shelf = tableReaction->WarpPoint()->Position();
    ASSERT_GT(engine::Vector3::Distance(own, shelf), 0.1f) << "the accessory stands on the table's second point";

    vesk->TriggerReaction(reaction);
    for (int i = 0; i < 180 && !vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop); ++i) {
        eng.Step(kRestDt);
    }
    ASSERT_TRUE(vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop));
    EXPECT_LT(engine::Vector3::Distance(vesk->GetTransform().Position(), shelf), 1e-4f);
    for (int i = 0; i < 600 && vesk->CurrentState() == RoomCharacter::State::Reaction; ++i) {
        eng.Step(kRestDt);
    }
    EXPECT_LT(engine::Vector3::Distance(vesk->GetTransform().LocalPosition(), vesk->LaunchPosition()), 1e-4f)
        << "back on its own item";
}

} // namespace
} // namespace roomscene
