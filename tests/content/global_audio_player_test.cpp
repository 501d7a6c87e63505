// The audio player's categories: menu sounds forced and unfaded, music and
// ambience replacing the current one, game categories taking a source, the
// rest playing nothing.
#include <gtest/gtest.h>

#include "content/global_audio_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

class GlobalAudioPlayerTest : public ::testing::Test {
protected:
    GlobalAudioPlayerTest()
    {
        eng.CreateScene("Test");
        player = engine::CreateObject("GlobalAudioPlayer")->AddComponent<GlobalAudioPlayer>();
    }
    engine::Engine eng;
    GlobalAudioPlayer* player = nullptr;
};

TEST_F(GlobalAudioPlayerTest, MenuSoundsAreForcedAndNeverFaded)
{
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::MenuSE, "Menu_SE_Tap", false, 0, -1, 2.0f, 0, "MenuCommon_SE"));
    ASSERT_EQ(player->PlayedSounds().size(), 1u);
    const auto& played = player->PlayedSounds()[0];
    EXPECT_TRUE(played.force);
    EXPECT_EQ(played.fadeTime, 0.0f);
    EXPECT_EQ(played.volume, 1.0f);  // below 0: full volume
    EXPECT_EQ(played.sheet, "MenuCommon_SE");
}

TEST_F(GlobalAudioPlayerTest, MusicReplacesTheCurrentOneAndUnknownCategoriesPlayNothing)
{
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Room_BGM_01", true, 0, 0.5f, 0, 0, "BGM"));
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Room_BGM_02", true, 0, 0.5f, 0, 0, "BGM"));
    EXPECT_EQ(player->CurrentMusic().name, "Room_BGM_02");
    EXPECT_EQ(player->CurrentMusic().volume, 0.5f);
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Menu_SE_LankUp", true, 0, -1, 0, 0, "MenuCommon_SE"));
    EXPECT_FALSE(GlobalAudioPlayer::PlaySound(SoundType::JINGLE, "Fanfare", true, 0, -1, 0, 0, "Jingle"));
    EXPECT_EQ(player->PlayedSounds().size(), 3u);
}

TEST(GlobalAudioPlayerWithout, APlayerlessRequestFails)
{
    EXPECT_FALSE(GlobalAudioPlayer::PlaySound(SoundType::MenuSE, "Menu_SE_Tap", true, 0, -1, 0, 0, "MenuCommon_SE"));
}

} // namespace
