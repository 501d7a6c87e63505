#pragma once
// The global settings: the platform default settings, and the conversions
// between the player's option levels and engine values (graphics level to
// render quality, volume level to volume, system language to message-table
// language, the touch-scale option). It also holds the canvas scaler
// parameters every UICanvasScalerChanger copies.
//
// A lazily found singleton component. The conversions are static and work
// without an instance; the static tables are built when first used.
//
// Sections: 1. records and fields, 2. defaults and language, 3. volume and
// quality, 4. touch scale, 5. quality by device, 6. canvas scaler parameters
// and language filters.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/global_settings.h"
#include "core/language_code.h"
#include "core/singleton.h"
#include "core/ui_canvas_scaler_changer.h"
#include "platform/os/device_info.h"

class GlobalSettingsManager : public LazySingletonComponent<GlobalSettingsManager> {
    using Base = LazySingletonComponent<GlobalSettingsManager>;

public:
    // ---- 1. records and fields ------------------------------------------------
    // A chip generation and the render quality it gets.
    struct ANumToQualityInfo {
        int m_ANum = 0;
        GraphicQuality m_GraphicQuality = GraphicQuality::Low;
    };

    static constexpr int APPLE_TV_RESOLUTION_WIDTH = 1920;
    static constexpr int APPLE_TV_RESOLUTION_HEIGHT = 1080;

    // Set on the object. Only the Other set is read.
    std::shared_ptr<::GlobalDefaultSettings> m_GlobalDefaultSettingsIPhone;
    std::shared_ptr<::GlobalDefaultSettings> m_GlobalDefaultSettingsAppleTV;
    std::shared_ptr<::GlobalDefaultSettings> m_GlobalDefaultSettingsMac;
    std::shared_ptr<::GlobalDefaultSettings> m_GlobalDefaultSettingsOther;
    QX::ZLMess::LanguageCode m_ConvertDefaultLanguage = QX::ZLMess::LanguageCode::en_us;
    std::vector<std::shared_ptr<LanguageFillterInfo>> m_LanguageFillterInfoList;

    // ---- 2. defaults and language ---------------------------------------------
    // The Other platform's defaults, or null when no manager can be found.
    static ::GlobalDefaultSettings* GlobalDefaultSettings();
    // The device's system language as a message-table language; a language
    // the table does not know gives the Other defaults' language, or en_us
    // when there are no defaults to ask.
    static QX::ZLMess::LanguageCode GetDefaultLanguageCode();
    // The system language table.
    static const std::map<os::SystemLanguage, QX::ZLMess::LanguageCode>& LangaugeTable();

    // ---- 3. volume and quality ------------------------------------------------
    // Volume levels 0..3 give 0, 0.2, 0.5 and 1; any other level 1.
    static float ConvLevelToVolume(int level);
    // Graphics level 1 gives Low, 3 High, any other Middle.
    static GraphicQuality ConvLevelToQuality(int level);
    // The engine's quality level as a GraphicQuality (the number unchanged);
    // Unknown when the level is no declared value.
    static GraphicQuality GetGraphicQuality();
    // Sets the engine's quality level to `value`, except when `noChkSame` is
    // set, `force` is clear and the level already is `value`. False (and
    // nothing changes) for a value that is not declared; true otherwise.
    static bool SetGraphicQuality(GraphicQuality value, bool noChkSame, bool force);
    // Makes the renderer rebuild its pipeline (after a quality change).
    static void RenderPipelineRebuild();
    // Does nothing: the app keeps the device's resolution.
    static void SetScreenResolution(int width, int height, FullScreen fullScreen);

    // ---- 4. touch scale ---------------------------------------------------------
    // The option offers five positions, index 0..4, with the default scale
    // 1.0 (Type1) in the middle:
    //   Type2 0 -> 0.25, Type3 1 -> 0.5, Type1 2 -> 1.0, Type4 3 -> 1.5, Type5 4 -> 2.0
    // A value that is not Type2..Type5 gives index 2 and scale 1.0; an index
    // outside 0..4 gives Type1.
    static int ConvertTouchScaleIndex(TouchScale value);
    static TouchScale ConvertIndexTouchScale(int index);
    static float ConvertTouchScale(TouchScale value);

    // ---- 5. quality by device ---------------------------------------------------
    // For a text containing "Apple": all its decimal digits in order, read as
    // one number (a chip name's generation). -1 when the text is empty, has
    // no "Apple", has no digits, or its digits do not fit an int.
    static int GetAppleANumber(std::string_view str);
    // The quality of the first entry whose m_ANum is at least `aNum`;
    // `defaultQuality` when none is.
    static GraphicQuality GetGraphicQualityFromANum(int aNum, const std::vector<ANumToQualityInfo>& table,
                                                    GraphicQuality defaultQuality);
    // The fixed quality of a listed device generation; Unknown otherwise.
    static GraphicQuality CheckGraphicQualityByDeviceInfo(std::string_view iOSDeviceGen, std::string_view graphics);
    // With no device generation and the graphics device's name: Unknown on
    // every platform this app runs on.
    static GraphicQuality CheckGraphicQualityByDeviceInfo();

    static const std::vector<ANumToQualityInfo>& ANumToQualityForIOS();
    static const std::vector<ANumToQualityInfo>& ANumToQualityForTVOS();
    static const std::map<std::string, GraphicQuality, std::less<>>& SpecialDeviceGenToQuality();

    // ---- 6. canvas scaler parameters and language filters ------------------------
    // Replaces the parameters when `params` is not null.
    void SetCanvasScalerParams(const UICanvasScalerChanger::ScalerParams* params);
    const UICanvasScalerChanger::ScalerParams& GetCanvasScalerParams() const { return m_CanvasScalerParams; }
    static const UICanvasScalerChanger::ScalerParams& GetDefaultCanvasScalerParams();
    // Sets up every canvas-scaler changer on active objects of the loaded scenes.
    void AllSetupUICanvasScalerChanger();

    // The language filters by type. Nothing fills them (MakeLanguageFillterList
    // does nothing), so they stay empty.
    const std::map<LanguageFillterType, std::shared_ptr<LanguageFillterInfo>>& LanguageFillterList() const
    {
        return m_LanguageFillterList;
    }
    std::vector<std::shared_ptr<LanguageFillterInfo>> GetLanguageFillterInfoList() const;
    const std::vector<LanguageFillterType>& LangaugeFillterInfoNotFoundTypeList() const
    {
        return m_LangaugeFillterInfoNotFoundTypeList;
    }
    int ConverLangaugeNullCounter() const { return m_ConverLangaugeNullCounter; }
    void MakeLanguageFillterList() {}

protected:
    // The singleton check, then "(Clone)" goes from the object's name and the
    // not-found list and counter are reset.
    void OnCreate() override;

private:
    UICanvasScalerChanger::ScalerParams m_CanvasScalerParams;
    std::map<LanguageFillterType, std::shared_ptr<LanguageFillterInfo>> m_LanguageFillterList;
    std::vector<LanguageFillterType> m_LangaugeFillterInfoNotFoundTypeList;
    int m_ConverLangaugeNullCounter = 0;
};
