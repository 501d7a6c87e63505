#pragma once
// The app's settings enumerations and the data assets of the global settings:
// the platform default settings and the language filters.
#include <vector>

#include "core/display_resolution_data.h"
#include "core/language_code.h"
#include "platform/engine/data_asset.h"

// Render quality; the values are the engine's quality level numbers.
enum class GraphicQuality : int {
    Low = 0,
    Middle = 1,
    High = 2,
    Unknown = -1
};

// The touch-scale option. TypeNum counts the types.
enum class TouchScale : int {
    Type1 = 0,
    Type2 = 1,
    Type3 = 2,
    Type4 = 3,
    Type5 = 4,
    TypeNum = 5
};

enum class FullScreen : int {
    On = 0,
    Off = 1
};

enum class LanguageFillterType : int {
    Default = 0,
    SelectLanguage = 1,
    SelectVoiceLanguage = 2,
    MovieSubtitle = 3
};

// A platform's default settings, made with the content. Members start at the
// first value of their type (0) until the content sets them.
class GlobalDefaultSettings : public engine::DataAsset {
public:
    float m_TotalVolume = 0.0f;
    float m_BGMVolume = 0.0f;
    float m_SEVolume = 0.0f;
    float m_VoiceVolume = 0.0f;
    QX::ZLMess::LanguageCode m_Langause = QX::ZLMess::LanguageCode::ja;
    QX::ZLMess::LanguageCode m_VoiceLanguage = QX::ZLMess::LanguageCode::ja;
    GraphicQuality m_GraphicQuality = GraphicQuality::Low;
    DisplayResolution m_DisplayResolution = DisplayResolution::Unknown;
    FullScreen m_FullScreen = FullScreen::On;
    TouchScale m_TouchScale = TouchScale::Type1;
};

// A language filter: which language each language code is shown as, for one
// kind of language choice.
class LanguageFillterInfo : public engine::DataAsset {
public:
    LanguageFillterInfo();

    LanguageFillterType m_Type = LanguageFillterType::Default;
    // One entry per language code, indexed by the code; each starts as its
    // own code (no conversion).
    std::vector<QX::ZLMess::LanguageCode> m_ConvertLangList;
};
