// Global settings: option levels to engine values, the system language,
// touch scale, quality by device, and the manager's own state.
#include "core/global_settings_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "core/option_sound_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/os/device_info.h"
#include "platform/render/rendering.h"

namespace {

using QX::ZLMess::LanguageCode;

// Quality, rendering and device state is reached through static calls and is not tied to one
// engine object. The fixture resets it on both sides of a test, so a test starts from known values
// and leaves none of its own behind.
class GlobalSettingsTest : public ::testing::Test {
protected:
    GlobalSettingsTest()
    {
        engine::QualitySettings::ResetForTesting();
        engine::Rendering::ResetForTesting();
        os::DeviceInfo::ResetForTesting();
        eng.CreateScene("GlobalReference");
    }
    ~GlobalSettingsTest() override
    {
        // A destructor body runs before the members are destroyed, so these resets happen while
        // eng still exists.
        engine::QualitySettings::ResetForTesting();
        engine::Rendering::ResetForTesting();
        os::DeviceInfo::ResetForTesting();
    }

    // A manager whose Other defaults speak `language`.
    GlobalSettingsManager* MakeManager(LanguageCode language = LanguageCode::fr)
    {
        // With fr as the language, an answer taken from the default set can be told from the en_us
        // that comes back when there is no such set. Tests that pass no argument rely on the set
        // existing, not on its language.
        auto* o = engine::CreateObject("GlobalSettings");
        auto* m = o->AddComponent<GlobalSettingsManager>();
        m->m_GlobalDefaultSettingsOther = std::make_shared<GlobalDefaultSettings>();
        m->m_GlobalDefaultSettingsOther->m_Langause = language;
        return m;
    }

    engine::Engine eng;
};

// ---------------------------------------------------------------------------
// Option levels
// ---------------------------------------------------------------------------

TEST_F(GlobalSettingsTest, VolumeLevels)
{
    // Levels 0 to 3 are the valid steps, and a level on either side of them gives full volume
    // rather than silence. EXPECT_EQ compares floats exactly, so the conversion has to return the
    // very constants listed, without arithmetic that rounds differently.
    const std::pair<int, float> cases[] = {{-1, 1.0f}, {0, 0.0f}, {1, 0.2f}, {2, 0.5f}, {3, 1.0f}, {4, 1.0f}};
    for (const auto& [level, volume] : cases) {
        EXPECT_EQ(GlobalSettingsManager::ConvLevelToVolume(level), volume) << level;
    }
}

TEST_F(GlobalSettingsTest, GraphicsLevels)
{
    // Levels 1, 2 and 3 name Low, Middle and High. Level 0 is not the lowest quality: like 4 and
    // -1 it falls back to Middle.
    const std::pair<int, GraphicQuality> cases[] = {{0, GraphicQuality::Middle}, {1, GraphicQuality::Low},
                                                    {2, GraphicQuality::Middle}, {3, GraphicQuality::High},
                                                    {4, GraphicQuality::Middle}, {-1, GraphicQuality::Middle}};
    for (const auto& [level, quality] : cases) {
        EXPECT_EQ(GlobalSettingsManager::ConvLevelToQuality(level), quality) << level;
    }
}

// One row of the table below. start is the engine level set beforehand, the next three fields are
// the arguments of SetGraphicQuality, and the last three are what it must lead to.
struct QualityCase {
    const char* what;
    int start;
    GraphicQuality value;
    // True turns the skipping of an equal level on. Starting at 2, High with true makes no engine
    // change, while the same call with false makes one.
    bool noChkSame;
    // Overrides the skipping: Middle at level 1 is set again although noChkSame is true. It does
    // not get an undeclared value accepted.
    bool force;
    // The return value tells whether the quality was a declared one, not whether the level moved:
    // the skipped row and the Unknown row both return true with no change.
    bool accepted;
    int level;
    int sets; // accepted engine level changes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QualityCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.what; }

// The first base brings the resets and the live engine, the second brings the row, so each row
// runs in a fixture of its own.
class SetGraphicQualityTest : public GlobalSettingsTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(SetGraphicQualityTest, SetsTheEngineLevelUnlessAlreadyThere)
{
    const QualityCase& c = GetParam();
    engine::ScopedLogCapture log;
    engine::QualitySettings::SetQualityLevel(c.start);
    // Read after the starting level has been set, so that call is not part of the difference
    // compared with c.sets.
    const int before = engine::QualitySettings::SetCount();
    EXPECT_EQ(GlobalSettingsManager::SetGraphicQuality(c.value, c.noChkSame, c.force), c.accepted) << c.what;
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.what;
    EXPECT_EQ(engine::QualitySettings::SetCount() - before, c.sets) << c.what;
}

// The rows also fix how qualities map to engine levels: Low is 0, Middle is 1 and High is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetGraphicQualityTest,
    ::testing::Values(
        QualityCase{"another level", 2, GraphicQuality::Low, true, false, true, 0, 1},
        QualityCase{"the same level is skipped", 2, GraphicQuality::High, true, false, true, 2, 0},
        QualityCase{"without the check the same level is set again", 2, GraphicQuality::High, false, false, true, 2, 1},
        QualityCase{"forced", 1, GraphicQuality::Middle, true, true, true, 1, 1},
        // Unknown is a declared value; the engine refuses the level itself.
        QualityCase{"unknown is accepted", 2, GraphicQuality::Unknown, true, false, true, 2, 0},
        QualityCase{"an undeclared value is refused", 2, static_cast<GraphicQuality>(5), false, true, false, 2, 0}));

TEST_F(GlobalSettingsTest, GraphicQualityReadsTheEngineLevel)
{
    // The fixture's reset leaves the engine at the level that reads as High, so this needs no call
    // to SetQualityLevel first.
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQuality(), GraphicQuality::High);
    engine::QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQuality(), GraphicQuality::Middle);
}

TEST_F(GlobalSettingsTest, RenderPipelineRebuildReachesTheRenderer)
{
    GlobalSettingsManager::RenderPipelineRebuild();
    // An absolute count of 1 is right only because the fixture reset the renderer before the test.
    EXPECT_EQ(engine::Rendering::RenderPipelineRebuildCount(), 1);
}

// ---------------------------------------------------------------------------
// Touch scale
// ---------------------------------------------------------------------------

TEST_F(GlobalSettingsTest, TouchScalePositionsAndScales)
{
    struct Case {
        TouchScale value;
        int index;
        float scale;
    };
    // Positions follow the size of the scale and not the number in the name: Type2 is the smallest
    // at position 0, and Type1, the neutral 1.0, sits in the middle at 2. TypeNum and an
    // undeclared value are treated like Type1.
    const Case cases[] = {
        {TouchScale::Type2, 0, 0.25f},          {TouchScale::Type3, 1, 0.5f}, {TouchScale::Type1, 2, 1.0f},
        {TouchScale::Type4, 3, 1.5f},           {TouchScale::Type5, 4, 2.0f}, {TouchScale::TypeNum, 2, 1.0f},
        {static_cast<TouchScale>(-3), 2, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalSettingsManager::ConvertTouchScaleIndex(c.value), c.index) << static_cast<int>(c.value);
        EXPECT_EQ(GlobalSettingsManager::ConvertTouchScale(c.value), c.scale) << static_cast<int>(c.value);
    }
    // For 0 to 4 this undoes the table above, so converting a type to its position and back gives
    // the same type. One step outside on either side, -1 and 5, gives Type1.
    const std::pair<int, TouchScale> inverse[] = {
        {-1, TouchScale::Type1}, {0, TouchScale::Type2}, {1, TouchScale::Type3}, {2, TouchScale::Type1},
        {3, TouchScale::Type4},  {4, TouchScale::Type5}, {5, TouchScale::Type1}};
    for (const auto& [index, value] : inverse) {
        EXPECT_EQ(GlobalSettingsManager::ConvertIndexTouchScale(index), value) << index;
    }
}

// ---------------------------------------------------------------------------
// Quality by device
// ---------------------------------------------------------------------------

TEST_F(GlobalSettingsTest, AppleChipNumbers)
{
    // GetAppleANumber joins the digits of the whole text, wherever they stand: "M1 Pro 16-core"
    // yields 1, 1, 6 and so 116, and the 640 before "Apple" counts too. -1 means no usable number,
    // which covers a missing word, missing digits and a value too large for int. The last row is
    // the largest 32-bit int and must still pass.
    const std::pair<const char*, int> cases[] = {
        {"Apple A12 GPU", 12},
        {"Apple M1 Pro 16-core", 116}, // every digit, in order
        {"Adreno (TM) 640 Apple", 640},
        {"Apple GPU", -1},
        {"Mali-G78 MP14", -1}, // digits but no "Apple"
        {"apple a12", -1},     // the word is matched as written
        {"", -1},
        {"Apple A99999999999", -1}, // more than an int holds
        {"Apple 2147483647", 2147483647},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(GlobalSettingsManager::GetAppleANumber(text), number) << text;
    }
}

TEST_F(GlobalSettingsTest, QualityFromChipGeneration)
{
    // The tables are kept by platform, and the third argument is the answer when the table does
    // not settle the generation. On iOS 7 and 10 give Low and 11 gives Middle, while 12 gives the
    // High passed in.
    const auto& ios = GlobalSettingsManager::ANumToQualityForIOS();
    const auto& tvos = GlobalSettingsManager::ANumToQualityForTVOS();
    const auto high = GraphicQuality::High;
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(7, ios, high), GraphicQuality::Low);
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(10, ios, high), GraphicQuality::Low);
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(11, ios, high), GraphicQuality::Middle);
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(12, ios, high), high);
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(9, tvos, high), GraphicQuality::Middle);
    // An empty table can settle nothing, so the fallback comes back unchanged, here Unknown.
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQualityFromANum(9, {}, GraphicQuality::Unknown),
              GraphicQuality::Unknown);
}

// The device generation decides, not the chip name. iPadPro1Gen is listed and gives Low, while
// iPhone12Gen stays Unknown although its chip text holds a readable number. Unknown tells the
// caller that this check has no opinion.
TEST_F(GlobalSettingsTest, QualityByDeviceComesOnlyFromListedGenerations)
{
    EXPECT_EQ(GlobalSettingsManager::CheckGraphicQualityByDeviceInfo("iPadPro1Gen", "Apple A9X GPU"),
              GraphicQuality::Low);
    EXPECT_EQ(GlobalSettingsManager::CheckGraphicQualityByDeviceInfo("iPodTouch7Gen", ""), GraphicQuality::Low);
    EXPECT_EQ(GlobalSettingsManager::CheckGraphicQualityByDeviceInfo("iPhone12Gen", "Apple A13 GPU"),
              GraphicQuality::Unknown);
    EXPECT_EQ(GlobalSettingsManager::CheckGraphicQualityByDeviceInfo("", "Apple A8 GPU"), GraphicQuality::Unknown);
    // The overload without arguments takes its texts from the device. Setting just the graphics
    // device name leaves the result Unknown, since a chip name alone is not enough.
    os::DeviceInfo::SetGraphicsDeviceName("Apple A8 GPU");
    EXPECT_EQ(GlobalSettingsManager::CheckGraphicQualityByDeviceInfo(), GraphicQuality::Unknown);
}

// ---------------------------------------------------------------------------
// Language
// ---------------------------------------------------------------------------

TEST_F(GlobalSettingsTest, SystemLanguageToMessageLanguage)
{
    // The last two rows need this manager, because their fr comes from its default set. The French
    // row gets the same code from the language table.
    MakeManager(LanguageCode::fr);
    using os::SystemLanguage;
    // Several system languages may share one code: plain Chinese and ChineseSimplified both become
    // zh_cn, and only ChineseTraditional becomes zh_tw.
    const std::pair<SystemLanguage, LanguageCode> cases[] = {
        {SystemLanguage::Japanese, LanguageCode::ja},
        {SystemLanguage::English, LanguageCode::en_us},
        {SystemLanguage::French, LanguageCode::fr},
        {SystemLanguage::German, LanguageCode::de},
        {SystemLanguage::Italian, LanguageCode::it},
        {SystemLanguage::Spanish, LanguageCode::sp},
        {SystemLanguage::Dutch, LanguageCode::nl},
        {SystemLanguage::Portuguese, LanguageCode::pt},
        {SystemLanguage::Russian, LanguageCode::ru},
        {SystemLanguage::Chinese, LanguageCode::zh_cn},
        {SystemLanguage::ChineseSimplified, LanguageCode::zh_cn},
        {SystemLanguage::ChineseTraditional, LanguageCode::zh_tw},
        {SystemLanguage::Korean, LanguageCode::ko},
        {SystemLanguage::Turkish, LanguageCode::tr},
        {SystemLanguage::Arabic, LanguageCode::ar},
        // Not in the table: the default set's language.
        {SystemLanguage::Thai, LanguageCode::fr},
        {SystemLanguage::Unknown, LanguageCode::fr},
    };
    for (const auto& [system, code] : cases) {
        // The system language is looked up on each call and not cached by the manager, so one
        // manager can serve all the rows.
        os::DeviceInfo::SetSystemLanguage(system);
        EXPECT_EQ(GlobalSettingsManager::GetDefaultLanguageCode(), code) << os::ToString(system);
    }
}

TEST_F(GlobalSettingsTest, UnknownLanguageWithoutDefaultsIsUsEnglish)
{
    os::DeviceInfo::SetSystemLanguage(os::SystemLanguage::Thai);
    // These calls are static and have to work before a manager exists. Thai is not in the table,
    // so the lookup gets as far as the default set, finds none and ends at en_us.
    EXPECT_EQ(GlobalSettingsManager::GetDefaultLanguageCode(), LanguageCode::en_us) << "no manager";
    EXPECT_EQ(GlobalSettingsManager::GlobalDefaultSettings(), nullptr);

    GlobalSettingsManager* m = MakeManager();
    // Dropping the pointer leaves a live manager with null defaults, which is a separate path to
    // the same fallback.
    m->m_GlobalDefaultSettingsOther.reset();
    EXPECT_EQ(GlobalSettingsManager::GetDefaultLanguageCode(), LanguageCode::en_us) << "a manager without defaults";
}

TEST_F(GlobalSettingsTest, HeadlessDeviceSpeaksEnglish)
{
    // No manager is created here, so the answer cannot come from a default set.
    EXPECT_EQ(GlobalSettingsManager::GetDefaultLanguageCode(), LanguageCode::en_us);
}

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

TEST_F(GlobalSettingsTest, OnlyTheOtherDefaultsAreRead)
{
    GlobalSettingsManager* m = MakeManager();
    // The IPhone and Mac sets are filled with objects of their own, so comparing addresses shows
    // which of the three was picked. Equal contents would not be enough.
    m->m_GlobalDefaultSettingsIPhone = std::make_shared<GlobalDefaultSettings>();
    m->m_GlobalDefaultSettingsMac = std::make_shared<GlobalDefaultSettings>();
    EXPECT_EQ(GlobalSettingsManager::GlobalDefaultSettings(), m->m_GlobalDefaultSettingsOther.get());
}

TEST_F(GlobalSettingsTest, CreationDropsCloneFromTheName)
{
    // The template's callback adds the manager to the new object. By the time Instantiate returns,
    // the name is the plain one and Instance already leads to this component.
    eng.RegisterTemplate("GlobalSettings",
                         [](engine::SceneObject& root) { root.AddComponent<GlobalSettingsManager>(); });
    engine::SceneObject* o = engine::Instantiate("GlobalSettings");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), "GlobalSettings");
    GlobalSettingsManager* m = o->GetComponent<GlobalSettingsManager>();
    EXPECT_EQ(GlobalSettingsManager::Instance(), m);
    EXPECT_TRUE(m->LangaugeFillterInfoNotFoundTypeList().empty());
    EXPECT_EQ(m->ConverLangaugeNullCounter(), 0);
    // With no filter data supplied, building the list leaves it empty instead of failing.
    m->MakeLanguageFillterList();
    EXPECT_TRUE(m->LanguageFillterList().empty());
    EXPECT_TRUE(m->GetLanguageFillterInfoList().empty());
}

TEST_F(GlobalSettingsTest, CanvasScalerParameters)
{
    // The defaults come from a static call and can be read before a manager exists.
    const auto& defaults = GlobalSettingsManager::GetDefaultCanvasScalerParams();
    EXPECT_EQ(defaults.uiScaleMode, engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(defaults.referenceResolution, (engine::Vector2{1920, 1080}));
    EXPECT_EQ(defaults.screenMatchMode, engine::ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(defaults.referencePixelsPerUnit, 100.0f);

    GlobalSettingsManager* m = MakeManager();
    UICanvasScalerChanger::ScalerParams params;
    params.referenceResolution = {1280, 720};
    m->SetCanvasScalerParams(&params);
    EXPECT_EQ(m->GetCanvasScalerParams().referenceResolution, (engine::Vector2{1280, 720}));
    // Null means no change: the 1280 by 720 set just before stays, and the 1920 by 1080 defaults
    // do not come back.
    m->SetCanvasScalerParams(nullptr);
    EXPECT_EQ(m->GetCanvasScalerParams().referenceResolution, (engine::Vector2{1280, 720}));
}

TEST_F(GlobalSettingsTest, LanguageFilterHasOneEntryPerLanguage)
{
    LanguageFillterInfo info;
    // An ASSERT, because the next line indexes entry 16, the last of the 17, and a shorter list
    // would be read out of bounds.
    ASSERT_EQ(info.m_ConvertLangList.size(), 17u);
    EXPECT_EQ(info.m_ConvertLangList[16], LanguageCode::ar);
    auto copy = engine::InstantiateAsset(info);
    EXPECT_EQ(copy->m_ConvertLangList.size(), 17u);
}

TEST_F(GlobalSettingsTest, SoundVolumesAreScaledByTheTotal)
{
    QX::ZLSaveData::OptionSoundData sound;
    // A fresh object has a total and a BGM volume whose product is 1.0, so sound is at full level
    // before any option is set.
    EXPECT_EQ(sound.GetBGMVolume(), 1.0f);
    sound.Volume_Total = 0.5f;
    sound.Volume_BGM = 0.5f;
    sound.Volume_SE = 0.8f;
    sound.Volume_Voice = 0.0f;
    // Each getter multiplies its own volume by the total: 0.5 * 0.5 is 0.25 and 0.5 * 0.8 is 0.4.
    // A channel at 0 stays silent whatever the total. The comparison allows for rounding, as 0.8
    // has no exact binary form.
    EXPECT_FLOAT_EQ(sound.GetBGMVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.GetSEVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sound.GetVoiceVolume(), 0.0f);
}

} // namespace
