// The audio manager's volume entry points.
#include <gtest/gtest.h>

#include "content/audio_manager.h"
#include "platform/engine/engine.h"

namespace {

TEST(AudioManagerTest, WithoutAnInstanceNothingHappens)
{
    engine::Engine eng;
    AudioManager::SetVolume(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.0f);
}

TEST(AudioManagerTest, OwnCategoriesKeepNegativeValuesUnchanged)
{
    engine::Engine eng;
    eng.CreateScene("S");
    eng.CreateObject("Audio")->AddComponent<AudioManager>();
    AudioManager::SetVolume(0.2f, 0.5f, -1.0f, 0.7f, -1.0f, 0.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.2f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::GameSE), 0.5f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::VOICE), 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::MenuSE), 0.7f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::ENVIRONMENT), 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::JINGLE), 0.0f);
}

TEST(AudioManagerTest, InstalledDelegatesTakeOver)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* audio = eng.CreateObject("Audio")->AddComponent<AudioManager>();
    std::vector<float> got;
    audio->m_SetVolumeHandle = [&](float a, float b, float c, float d, float e, float f) { got = {a, b, c, d, e, f}; };
    audio->m_GetVolumeHandle = [](SoundType t) { return t == SoundType::BGM ? 0.25f : -1.0f; };
    AudioManager::SetVolume(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(got, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.25f);
    // The manager's own categories were not touched.
    audio->m_GetVolumeHandle = nullptr;
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 1.0f);
}

} // namespace
