// The artist: the worn outfit's model loaded with the room's controllers on
// its body and head animators, the tags and triggers played by the animator
// (an override's clip lengths too, and the restore), standing on the
// character item (Launch, Delaunch, Pause), and the clip's numbered sound
// events.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/resident_audio.h"
#include "platform/animation/animator_override_controller.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "room/room_character.h"
#include "room/room_item_object.h"
#include "tests/room/room_scene_fixture.h"

namespace roomscene {
namespace {

// Steps a made room's artist in sixtieths of a second and checks its animators, its standing on
// the character item and the sounds it plays. Fixture tests start from a made room and use
// SecondsToTag to turn a trigger into a measured time, so a clip's length shows in when the next
// state is reached. Override documents are written inline as JSON and handed over as assets. The
// sound test joins both ends: an override's events fire in the loop, and an audio library listener
// collects the cues.
class RoomCharacterTest : public RoomSceneTest {
protected:
    RoomCharacter* vesk = nullptr;

    void SetUp() override
    {
        // The first row's Param1 names no walk type and the second's does, so the outfit test sees
        // both the fallback and a real value.
        clothTable = Table({"ID", "Address", "Param1"},
                           json::array({{601000001, "Cloth/601000001", "Walk_Default"},
                                        {601000002, "Cloth/601000002", "Vesk_Walk_Coat"}}));
        RoomSceneTest::SetUp();
        MakeRoom();
        vesk = room->Character();
        ASSERT_NE(vesk, nullptr);
    }

    // Seconds until `tag` is the body's state on layer 0 after `trigger`.
    float SecondsToTag(int trigger, int tag)
    {
        // The time counts from the moment the trigger is set, and a tag that already holds gives
        // 0. The loop gives up after 600 steps, about 10 seconds, and returns that time, so a
        // caller has to compare the result or test the tag itself to notice a state that was never
        // reached.
        vesk->AnimatorSetTrigger(trigger);
        float t = 0.0f;
        for (int i = 0; i < 600 && !vesk->HasTag(tag); ++i) {
            eng.Step(1.0f / 60.0f);
            t += 1.0f / 60.0f;
        }
        return t;
    }
};

TEST_F(RoomCharacterTest, TheWornOutfitLoadsWithTheRoomsControllersOnBodyAndHead)
{
    EXPECT_TRUE(vesk->IsReady());
    EXPECT_EQ(vesk->ClothId(), 601000001);
    ASSERT_NE(vesk->BodyAnimator(), nullptr);
    ASSERT_NE(vesk->HeadAnimator(), nullptr);
    EXPECT_EQ(vesk->BodyAnimator()->Controller()->Name(), "VeskRoomBody");
    EXPECT_EQ(vesk->HeadAnimator()->Controller()->Name(), "VeskRoomHead");
    EXPECT_EQ(vesk->GetHeadTransform()->GetSceneObject().Name(), RoomCharacter::HeadObjectName);
    EXPECT_TRUE(vesk->HasTag(RoomCharacter::AnimatorTagIdle));

    EXPECT_EQ(vesk->BalloonPosTransform()->GetSceneObject().Name(), RoomCharacter::BalloonPosObjectName);
    EXPECT_EQ(vesk->CurrentWalkType(), RoomCharacter::WalkType::Vesk_Walk01) << "\"Walk_Default\" is no walk type";

    // The same outfit again: nothing is released or made.
    engine::Transform* model = vesk->ModelRoot();
    vesk->LoadClothData(601000001);
    EXPECT_FALSE(vesk->IsDuringLoadClothData());
    EXPECT_EQ(vesk->ModelRoot(), model);

    // Another outfit: the first is released, the second bound, its walk type set.
    vesk->LoadClothData(601000002);
    vesk->LoadClothData(601000001); // while a load runs: dropped
    ASSERT_TRUE(StepUntil([this] { return !vesk->IsDuringLoadClothData(); }, 30));
    // Had the request made during the load been queued or taken over, the outfit would be
    // 601000001 or a load would still be running.
    EXPECT_EQ(vesk->ClothId(), 601000002);
    EXPECT_NE(vesk->ModelRoot(), nullptr);
    EXPECT_EQ(vesk->ModelRoot()->GetSceneObject().Name(), "Cloth/601000002(Clone)");
    EXPECT_EQ(vesk->CurrentWalkType(), RoomCharacter::WalkType::Vesk_Walk_Coat);
    EXPECT_EQ(vesk->BodyAnimator()->GetInteger("WalkType"), 1);
    EXPECT_EQ(vesk->BodyAnimator()->Controller()->Name(), "VeskRoomBody");
}

TEST(RoomCharacterWalkType, IsReadFromAMemberNameOrItsNumberElseTheFirstWalk)
{
    using W = RoomCharacter::WalkType;
    // Two names, the same two as numbers, then an unknown name and an empty text, which both fall
    // back to Vesk_Walk01, as "Walk_Default" in the cloth table does.
    const std::pair<const char*, W> cases[] = {{"Vesk_Walk01", W::Vesk_Walk01}, {"Vesk_Walk_Coat", W::Vesk_Walk_Coat},
                                               {"1", W::Vesk_Walk_Coat},        {"0", W::Vesk_Walk01},
                                               {"Walk_Dance", W::Vesk_Walk01},  {"", W::Vesk_Walk01}};
    for (const auto& [text, walk] : cases) {
        EXPECT_EQ(RoomCharacter::ParseWalkType(text), walk) << text;
    }
}

TEST_F(RoomCharacterTest, AReactionReachesItsLoopAndIdleAgainAsTheControllerTimesIt)
{
    const float toLoop = SecondsToTag(RoomCharacter::AnimatorParamReactionStart,
                                      RoomCharacter::AnimatorTagReactionLoop);
    // A quarter of a second is 15 steps of 1/60, and the tolerance of 0.05 allows three steps
    // either way.
    EXPECT_NEAR(toLoop, 0.25f, 0.05f) << "the lead-in lasts its clip";
    const float toIdle = SecondsToTag(RoomCharacter::AnimatorParamReactionEnd, RoomCharacter::AnimatorTagIdle);
    EXPECT_NEAR(toIdle, 0.25f, 0.05f);
}

TEST_F(RoomCharacterTest, AnOverrideChangesTheClipAndTheResetPutsTheRoomsControllerBack)
{
    auto over = std::make_shared<engine::catalogue::DocumentAsset>();
    over->document = json::parse(R"({"name": "Long", "overrides": [{"state": "ReactionStart", "length": 1.0}]})");
    auto head = std::make_shared<engine::catalogue::DocumentAsset>();
    head->document = json::object();
    // Kept so that the end of the test can compare identity: the reset has to bring back this very
    // controller, not an equal one.
    const auto base = vesk->BodyAnimator()->Controller();
    vesk->OverrideAnimatorController(over, head);
    EXPECT_TRUE(vesk->IsOverridden());
    EXPECT_NE(vesk->BodyAnimator()->Controller(), base);
    // The loop is entered when the lead-in clip ends, so a longer clip shows up as a later tag:
    // about 60 steps where the plain controller takes 15.
    EXPECT_NEAR(SecondsToTag(RoomCharacter::AnimatorParamReactionStart, RoomCharacter::AnimatorTagReactionLoop), 1.0f,
                0.05f);
    vesk->ResetAnimatorController();
    EXPECT_FALSE(vesk->IsOverridden());
    EXPECT_EQ(vesk->BodyAnimator()->Controller(), base);
}

TEST_F(RoomCharacterTest, LaunchKeepsTheFirstItemDelaunchLeavesItAndPauseStopsTheArtist)
{
    RoomItemObject* item = room->CharacterItemObject();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(vesk->LaunchCharacterItem(), item);
    EXPECT_TRUE(vesk->IsLaunched());
    EXPECT_TRUE(vesk->GetTransform().IsChildOf(item->Model()));

    vesk->Pause();
    // IsLaunched and LaunchCharacterItem answer different questions: Pause turns off the first and
    // keeps the second, while Delaunch below also clears the item, hides the artist and takes away
    // its parent.
    EXPECT_FALSE(vesk->IsLaunched());
    EXPECT_EQ(vesk->LaunchCharacterItem(), item) << "a paused artist still stands on its item";

    vesk->Delaunch();
    EXPECT_EQ(vesk->LaunchCharacterItem(), nullptr);
    EXPECT_FALSE(vesk->IsVisible());
    EXPECT_EQ(vesk->GetTransform().Parent(), nullptr);
    vesk->Delaunch(); // without an item: nothing
    EXPECT_EQ(vesk->LaunchCharacterItem(), nullptr);

    vesk->Launch(*item);
    EXPECT_TRUE(vesk->IsVisible());
    EXPECT_TRUE(vesk->IsLaunched());
}

// The four event sounds of an action, as its row names them.
struct EventSounds : IVeskActionData {
    std::string ActionAnimatorKey() const override { return {}; }
    std::string HeadActionAnimatorKey() const override { return {}; }
    std::string VoiceName() const override { return {}; }
    uint8_t TriggerID() const override { return 0; }
    std::string Effect1() const override { return {}; }
    std::string Effect2() const override { return {}; }
    std::string Effect3() const override { return {}; }
    std::string Effect4() const override { return {}; }
    std::string Sound1() const override { return "SE_ZOOM_CHEER"; }
    std::string Sound2() const override { return "SE_ZOOM_WAVE"; }
    std::string Sound3() const override { return "SE_BOOT_CHIME"; }
    std::string Sound4() const override { return "SE_Room_Touch"; }
};

// The shipped content's catalogue entry of a cue sheet and the sheet it names.
json ShippedCueSheet(const std::string& sheet)
{
    const std::string assets = VESK_ASSETS_DIR;
    // With exceptions off, a missing or broken file gives a discarded value instead of a throw.
    // The null json returned for it, and a discarded sheet further down, are no objects, so the
    // caller's is_object check covers a failed catalogue, an unlisted sheet and an unreadable one.
    const json catalogue = json::parse(std::ifstream(assets + "/catalogue_sound.json"), nullptr, false);
    if (catalogue.is_discarded()) {
        return json();
    }
    for (const json& entry : catalogue["entries"]) {
        if (entry.value("address", "") == engine::audio::CueSheetRegistry::FileAddress(sheet + ".acb")) {
            return json::parse(std::ifstream(assets + "/" + entry.value("file", "")), nullptr, false);
        }
    }
    return json();
}

// The clip fires its sound events out of their numbers' order, so each one
// has to find its own sound by its number: "PlaySound1" is the row's first
// sound, "PlaySound4" its last.
TEST_F(RoomCharacterTest, EachClipSoundEventPlaysTheSoundOfItsOwnNumber)
{
    eng.Build([] { QX::ZLAudio::BuildResidentAudio({}); });
    const EventSounds row;
    // The sheet the content ships, as its catalogue names it.
    const json sheet = ShippedCueSheet(vesk->m_AnimationEventSoundSheet);
    ASSERT_TRUE(sheet.is_object()) << "no cue sheet \"" << vesk->m_AnimationEventSoundSheet << "\" in the content";
    engine::catalogue::Catalogue::AddDocument(
        engine::audio::CueSheetRegistry::FileAddress(vesk->m_AnimationEventSoundSheet + ".acb"), {}, "CueSheetFile",
        sheet);
    std::vector<std::string> played;
    const auto id = engine::audio::AudioLibrary::Started().Add(
        [&](const engine::audio::PlaybackRecord& r) { played.push_back(r.cue); });

    // The artist stands still, so nothing but the clip below plays.
    vesk->Pause();
    // In order of time the events ask for sounds 3, 1, 4 and 2, so handing the sounds out in
    // firing order would play SE_ZOOM_CHEER first and fail the comparison at the end.
    auto over = std::make_shared<engine::catalogue::DocumentAsset>();
    over->document = json::parse(R"({"name": "Sounds", "overrides": [{"state": "ReactionLoop", "length": 2.0,
        "loop": true, "events": [{"time": 0.1, "function": "PlaySound3"}, {"time": 0.3, "function": "PlaySound1"},
                                 {"time": 0.5, "function": "PlaySound4"}, {"time": 0.7, "function": "PlaySound2"}]}]})");
    vesk->OverrideAnimatorController(over, nullptr);
    vesk->SetAnimationEventSoundAll(row);
    // The list counts from 0 and the events from 1: slot 0 holds the sound of PlaySound1.
    ASSERT_EQ(vesk->EventSounds()[0], "SE_ZOOM_CHEER");
    SecondsToTag(RoomCharacter::AnimatorParamReactionStart, RoomCharacter::AnimatorTagReactionLoop);
    // The time returned above is dropped, so this check is what tells a reached loop from a
    // timeout.
    ASSERT_TRUE(vesk->HasTag(RoomCharacter::AnimatorTagReactionLoop));
    // Into the loop's second half: each event has fired once.
    for (int i = 0; i < 90; ++i) {
        // 90 steps are 1.5 seconds. The last event lies at 0.7 and the 2-second loop would repeat
        // its first at 2.1, so no event is missed and none comes twice.
        eng.Step(1.0f / 60.0f);
    }
    engine::audio::AudioLibrary::Started().Remove(id);
    EXPECT_EQ(played, (std::vector<std::string>{"SE_BOOT_CHIME", "SE_ZOOM_CHEER", "SE_Room_Touch", "SE_ZOOM_WAVE"}));
}

TEST(AnimatorOverrideController, ReadsItsEntriesAndRefusesWhatIsNoOverride)
{
    engine::AnimatorOverrideController over;
    std::string error;
    ASSERT_TRUE(over.FromJson(json::parse(R"({"overrides": [{"state": "A", "length": 2, "loop": true,
        "events": [{"time": 0.5, "function": "PlaySound1"}]}]})"),
                              error));
    ASSERT_EQ(over.m_Overrides.size(), 1u);
    engine::AnimatorController base("Base");
    // A's length of 1.0 differs from the override's 2, so the replacement is visible, while B has
    // no entry and shows what Apply takes over from the base.
    base.AddState({.name = "A", .length = 1.0f}).AddState({.name = "B", .length = 3.0f});
    const auto applied = over.Apply(base);
    EXPECT_EQ(applied->Layers()[0].states[0].length, 2.0f);
    EXPECT_TRUE(applied->Layers()[0].states[0].loop);
    ASSERT_EQ(applied->Layers()[0].states[0].events.size(), 1u);
    EXPECT_EQ(applied->Layers()[0].states[1].length, 3.0f) << "a state not named keeps its clip";
    EXPECT_EQ(base.Layers()[0].states[0].length, 1.0f) << "the base is untouched";

    // In turn: a root that is no object, overrides that are no list, an entry without a state, and
    // a negative length.
    for (const char* bad : {R"([1])", R"({"overrides": 3})", R"({"overrides": [{"length": 1}]})",
                            R"({"overrides": [{"state": "A", "length": -1}]})"}) {
        engine::AnimatorOverrideController o;
        EXPECT_FALSE(o.FromJson(json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace roomscene
