/*
 * Turns option levels, the device language and device names into engine values, mostly through
 * static functions over switches and fixed tables. The quality functions read and write the
 * engine's own level and keep no copy here. Only the fallback language needs the singleton, which
 * is looked up through Instance() and may be missing. The instance holds the canvas scaler
 * parameters and pushes a new setup to the changers found in the loaded scenes.
 */
#include "core/global_settings_manager.h"

#include <cctype>
#include <limits>

#include "core/const.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/rendering.h"

using QX::ZLMess::LanguageCode;

namespace {

// An enum made by a cast from int can hold a number that is no enumerator, so the value is checked
// here: 5 is refused, while -1 passes because it is Unknown.
bool IsDeclared(GraphicQuality value)
{
    switch (value) {
    case GraphicQuality::Low:
    case GraphicQuality::Middle:
    case GraphicQuality::High:
    case GraphicQuality::Unknown: return true;
    }
    return false;
}

} // namespace

// ---- 2. defaults and language -------------------------------------------------

::GlobalDefaultSettings* GlobalSettingsManager::GlobalDefaultSettings()
{
    GlobalSettingsManager* self = Instance();
    // The pointer is borrowed from the manager's shared_ptr, and it is null as well when a manager
    // exists but its Other set was never assigned.
    return self != nullptr ? self->m_GlobalDefaultSettingsOther.get() : nullptr;
}

const std::map<os::SystemLanguage, LanguageCode>& GlobalSettingsManager::LangaugeTable()
{
    using os::SystemLanguage;
    // A function-local static is built on the first call, so static initialisers elsewhere can ask
    // for it in any order. Plain Chinese shares zh_cn with ChineseSimplified.
    static const std::map<SystemLanguage, LanguageCode> m_LangaugeTable = {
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
    };
    return m_LangaugeTable;
}

LanguageCode GlobalSettingsManager::GetDefaultLanguageCode()
{
    const auto& table = LangaugeTable();
    // The table is asked first, so the manager is looked up only for a language it does not list.
    if (auto it = table.find(os::DeviceInfo::GetSystemLanguage()); it != table.end()) {
        return it->second;
    }
    // A manager whose Other defaults are not set has no language to offer.
    if (const ::GlobalDefaultSettings* defaults = GlobalDefaultSettings()) {
        return defaults->m_Langause;
    }
    return LanguageCode::en_us;
}

// ---- 3. volume and quality ----------------------------------------------------

float GlobalSettingsManager::ConvLevelToVolume(int level)
{
    switch (level) {
    case 0: return Const::Audio::VOLUME_0;
    case 1: return Const::Audio::VOLUME_1;
    case 2: return Const::Audio::VOLUME_2;
    case 3: return Const::Audio::VOLUME_3;
    default: return Const::Audio::VOLUME_3;
    }
}

GraphicQuality GlobalSettingsManager::ConvLevelToQuality(int level)
{
    switch (level) {
    // The casts rely on the QUALITY constants using the same numbers as GraphicQuality; change
    // both together.
    case 1: return static_cast<GraphicQuality>(Const::Graphics::QUALITY_1);
    case 3: return static_cast<GraphicQuality>(Const::Graphics::QUALITY_3);
    default: return static_cast<GraphicQuality>(Const::Graphics::QUALITY_2);
    }
}

GraphicQuality GlobalSettingsManager::GetGraphicQuality()
{
    const auto level = static_cast<GraphicQuality>(engine::QualitySettings::GetQualityLevel());
    return IsDeclared(level) ? level : GraphicQuality::Unknown;
}

bool GlobalSettingsManager::SetGraphicQuality(GraphicQuality value, bool noChkSame, bool force)
{
    if (!IsDeclared(value)) {
        return false;
    }
    // Only noChkSame true with force false compares with the current level. Every other pair sets
    // the level even when it is unchanged. A skipped set still returns true, because the level is
    // already the wanted one.
    if (!(noChkSame && !force && value == GetGraphicQuality())) {
        engine::QualitySettings::SetQualityLevel(static_cast<int>(value));
    }
    return true;
}

void GlobalSettingsManager::RenderPipelineRebuild() { engine::Rendering::RenderPipelineRebuild(); }

void GlobalSettingsManager::SetScreenResolution(int, int, FullScreen) {}

// ---- 4. touch scale -------------------------------------------------------------

int GlobalSettingsManager::ConvertTouchScaleIndex(TouchScale value)
{
    // This switch and the one in ConvertIndexTouchScale are inverses and must change together:
    // Type4 gives 3, and 3 gives Type4 again. Type1 has no case of its own in either; it goes
    // through the defaults, as 2 and back.
    switch (value) {
    case TouchScale::Type2: return 0;
    case TouchScale::Type3: return 1;
    case TouchScale::Type4: return 3;
    case TouchScale::Type5: return 4;
    default: return 2;
    }
}

TouchScale GlobalSettingsManager::ConvertIndexTouchScale(int index)
{
    switch (index) {
    case 0: return TouchScale::Type2;
    case 1: return TouchScale::Type3;
    case 3: return TouchScale::Type4;
    case 4: return TouchScale::Type5;
    default: return TouchScale::Type1;
    }
}

float GlobalSettingsManager::ConvertTouchScale(TouchScale value)
{
    switch (value) {
    case TouchScale::Type2: return 0.25f;
    case TouchScale::Type3: return 0.5f;
    case TouchScale::Type4: return 1.5f;
    case TouchScale::Type5: return 2.0f;
    default: return 1.0f;
    }
}

// ---- 5. quality by device ---------------------------------------------------------

const std::vector<GlobalSettingsManager::ANumToQualityInfo>& GlobalSettingsManager::ANumToQualityForIOS()
{
    // Entries must stay in ascending m_ANum order, since GetGraphicQualityFromANum takes the first
    // one that is large enough.
    static const std::vector<ANumToQualityInfo> m_ANumToQualityForIOS = {
        {8, GraphicQuality::Low}, {9, GraphicQuality::Low}, {10, GraphicQuality::Low}, {11, GraphicQuality::Middle}};
    return m_ANumToQualityForIOS;
}

const std::vector<GlobalSettingsManager::ANumToQualityInfo>& GlobalSettingsManager::ANumToQualityForTVOS()
{
    // There is no entry for 9, so a lookup of 9 moves on to the entry for 10 and gives Middle.
    static const std::vector<ANumToQualityInfo> m_ANumToQualityForTVOS = {{8, GraphicQuality::Low},
                                                                          {10, GraphicQuality::Middle}};
    return m_ANumToQualityForTVOS;
}

const std::map<std::string, GraphicQuality, std::less<>>& GlobalSettingsManager::SpecialDeviceGenToQuality()
{
    // The transparent std::less<> lets find take a string_view without building a std::string for
    // the lookup.
    static const std::map<std::string, GraphicQuality, std::less<>> m_SpecialDeviceGenToQuality = {
        {"iPodTouch7Gen", GraphicQuality::Low},
        {"iPadPro10Inch1Gen", GraphicQuality::Low},
        {"iPadPro1Gen", GraphicQuality::Low},
    };
    return m_SpecialDeviceGenToQuality;
}

int GlobalSettingsManager::GetAppleANumber(std::string_view str)
{
    if (str.empty() || str.find("Apple") == std::string_view::npos) {
        return -1;
    }
    // 64 bits leave room for one step past the int range: the value before each step is at most
    // INT_MAX, so ten times that plus a digit cannot overflow before the check below.
    int64_t number = 0;
    bool anyDigit = false;
    // Digits are joined wherever they stand: "Apple A12X" gives 12, but "Apple A1 v2" gives 12
    // too.
    for (const char c : str) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            continue;
        }
        anyDigit = true;
        number = number * 10 + (c - '0');
        // A name with more digits than an int holds is no chip generation.
        if (number > std::numeric_limits<int>::max()) {
            return -1;
        }
    }
    return anyDigit ? static_cast<int>(number) : -1;
}

GraphicQuality GlobalSettingsManager::GetGraphicQualityFromANum(int aNum, const std::vector<ANumToQualityInfo>& table,
                                                                GraphicQuality defaultQuality)
{
    // With the iOS table, 9 gives Low, 11 gives Middle, and 12 passes every entry and gives
    // defaultQuality. A number below the first entry, including the -1 of GetAppleANumber, takes
    // the first entry's quality.
    for (const ANumToQualityInfo& info : table) {
        if (info.m_ANum >= aNum) {
            return info.m_GraphicQuality;
        }
    }
    return defaultQuality;
}

GraphicQuality GlobalSettingsManager::CheckGraphicQualityByDeviceInfo(std::string_view iOSDeviceGen,
                                                                      std::string_view /*graphics*/)
{
    // Only the generation name decides, and it must match a table key exactly, including case. The
    // graphics name has no influence on the result.
    if (!iOSDeviceGen.empty()) {
        const auto& special = SpecialDeviceGenToQuality();
        if (auto it = special.find(iOSDeviceGen); it != special.end()) {
            return it->second;
        }
    }
    return GraphicQuality::Unknown;
}

GraphicQuality GlobalSettingsManager::CheckGraphicQualityByDeviceInfo()
{
    // The empty generation skips the special-device table, which is why this overload ends in
    // Unknown.
    return CheckGraphicQualityByDeviceInfo({}, os::DeviceInfo::GraphicsDeviceName());
}

// ---- 6. canvas scaler parameters and language filters ---------------------------------

void GlobalSettingsManager::SetCanvasScalerParams(const UICanvasScalerChanger::ScalerParams* params)
{
    if (params != nullptr) {
        // The values are copied, so the caller's object need not outlive the call. Changers are
        // not set up again by this; that takes AllSetupUICanvasScalerChanger.
        m_CanvasScalerParams = *params;
    }
}

const UICanvasScalerChanger::ScalerParams& GlobalSettingsManager::GetDefaultCanvasScalerParams()
{
    static const UICanvasScalerChanger::ScalerParams m_DefaultCanvasScalerParams;
    return m_DefaultCanvasScalerParams;
}

void GlobalSettingsManager::AllSetupUICanvasScalerChanger()
{
    const engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    // All handles are gathered before the first Setup runs, and each is resolved again at its
    // turn, so an entry that no longer resolves is passed over instead of being called through a
    // stale pointer.
    std::vector<engine::Handle<UICanvasScalerChanger>> changers;
    for (UICanvasScalerChanger* c : engine->FindObjectsOfType<UICanvasScalerChanger>()) {
        changers.emplace_back(c);
    }
    for (auto& c : changers) {
        if (UICanvasScalerChanger* changer = c.Get()) {
            changer->Setup();
        }
    }
}

std::vector<std::shared_ptr<LanguageFillterInfo>> GlobalSettingsManager::GetLanguageFillterInfoList() const
{
    std::vector<std::shared_ptr<LanguageFillterInfo>> out;
    out.reserve(m_LanguageFillterList.size());
    // The map is ordered by key, so the list comes out in LanguageFillterType order. The entries
    // share ownership with the map.
    for (const auto& [type, info] : m_LanguageFillterList) {
        out.push_back(info);
    }
    return out;
}

void GlobalSettingsManager::OnCreate()
{
    Base::OnCreate();
    std::string name = GetSceneObject().Name();
    static constexpr std::string_view kClone = "(Clone)";
    // The search starts again from the front after each cut, so repeated markers all go, as does
    // one that only forms when the text around a cut joins up.
    for (auto pos = name.find(kClone); pos != std::string::npos; pos = name.find(kClone)) {
        name.erase(pos, kClone.size());
    }
    GetSceneObject().SetName(std::move(name));
    m_LangaugeFillterInfoNotFoundTypeList.clear();
    m_ConverLangaugeNullCounter = 0;
}
