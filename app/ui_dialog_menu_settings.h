#pragma once
// The settings dialog ("UIDialogMenuSettings"): the graphics level and the
// music, effects and voice levels, and the daily information page
// ("UIDialogWebViewInformation") with its switch that holds the page back
// for the rest of the day.
//
// Sections:
//   1. UIDialogMenuSettings
//   2. UIDialogWebViewInformation
//   3. UIDialogBGMSettings
//
// The settings preview while the dialog is open: a graphics level and a
// music level apply at once, the effects and voice levels play their sample
// at the chosen volume. Yes commits the four levels to the option save file
// and the audio manager; No restores the committed graphics level and music
// volume. The reset sets the defaults (volume levels 3, the middle graphics
// level) and commits them at once.
#include <array>
#include <string>
#include <vector>

#include "ui/dialog_standard.h"

namespace engine::ui {
class Toggle;
}

// ---------------------------------------------------------------------------
// 1. UIDialogMenuSettings
// ---------------------------------------------------------------------------

class UIDialogMenuSettings : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class Kind : int {
        QualityLow = 0,
        QualityMiddle = 1,
        QualityHigh = 2,
        BGMVolumeOff = 3,
        BGMVolumeS = 4,
        BGMVolumeM = 5,
        BGMVolumeL = 6,
        SEVolumeOff = 7,
        SEVolumeS = 8,
        SEVolumeM = 9,
        SEVolumeL = 10,
        VoiceVolumeOff = 11,
        VoiceVolumeS = 12,
        VoiceVolumeM = 13,
        VoiceVolumeL = 14,
        Initialize = 15,
    };
    enum class SelectMode : int {
        Top = 0,
        WaitChangeQuality = 1,
        WaitChangeBGMVolume = 2,
        WaitChangeSEVolume = 3,
        WaitChangeVoiceVolume = 4,
        Initialize = 5,
        End = 6,
    };
    struct ButtonInfoEx {
        Kind m_Kind = Kind::QualityLow;
        ButtonInfo m_ButtonInfo;
    };

    static constexpr int QualityLowIdx = 0;
    static constexpr int QualityMiddleIdx = 1;
    static constexpr int QualityHighIdx = 2;
    static constexpr int VolumeOffIdx = 0;
    static constexpr int VolumeSIdx = 1;
    static constexpr int VolumeMIdx = 2;
    static constexpr int VolumeLIdx = 3;
    // Seconds a volume click holds further clicks back (unscaled time).
    static constexpr float AUDIO_WAIT_TIME = 0.5f;
    static constexpr const char* DIALOG_INITIALIZE_DIALOG_MESSAGE_KEY = "UI_OUTGAME_SETTING_RESET_CONFIRM_TEXT";
    static constexpr const char* DIALOG_APPLY_DIALOG_MESSAGE_KEY = "UI_OUTGAME_SETTING_COMPLETE_TEXT";

    // ---- set on the template ----------------------------------------------------------
    std::vector<ButtonInfoEx> m_ButtonInfoExTbl;
    std::vector<std::string> m_AddTemplates;
    std::string m_CueSE = "Menu_SE_Gacha_Subspace";
    std::string m_SheetSE = "Out_Gacha_SE";
    std::string m_CueVoice = "Voice_Vesk_Run_Action";

    // ---- levels ------------------------------------------------------------------------
    int32_t m_OrgQuality = 0;
    int32_t m_OrgBGMVolume = 0;
    int32_t m_OrgSEVolume = 0;
    int32_t m_OrgVoiceVolume = 0;
    int32_t m_SelectQuality = 0;
    int32_t m_SelectBGMVolume = 0;
    int32_t m_SelectSEVolume = 0;
    int32_t m_SelectVoiceVolume = 0;
    static constexpr std::array<Kind, 4> m_BGMVolumeKindTbl{Kind::BGMVolumeOff, Kind::BGMVolumeS, Kind::BGMVolumeM,
                                                            Kind::BGMVolumeL};
    static constexpr std::array<Kind, 4> m_SEVolumeKindTbl{Kind::SEVolumeOff, Kind::SEVolumeS, Kind::SEVolumeM,
                                                           Kind::SEVolumeL};
    static constexpr std::array<Kind, 4> m_VoiceVolumeKindTbl{Kind::VoiceVolumeOff, Kind::VoiceVolumeS,
                                                              Kind::VoiceVolumeM, Kind::VoiceVolumeL};
    float m_BGMVolume = 0.0f;
    float m_PreBGMVolume = 0.0f;
    float m_SEVolume = 0.0f;
    float m_VoiceVolume = 0.0f;

    // The stored levels: graphics level minus 1, and the three volume levels.
    static int GetNowQuality();
    static int GetNowBGMVolume();
    static int GetNowSEVolume();
    static int GetNowVoiceVolume();

    // The row's button of `index` shows as selected, the others as normal.
    void SelectQualityIcon(int index);
    void SelectVolumeIcon(int level, const std::array<Kind, 4>& row);
    // Commits the chosen levels: option save file and audio manager.
    void SetAllData();
    void ApplyData() { SetAllData(); }
    // Re-applies the committed graphics level and music volume.
    void CancelData();
    // Re-applies the committed music volume.
    void ChangeBGMOrgVolume();
    void SetBGMVolume(float volume);
    void SetBGMVolume(int level);
    // The defaults, committed at once.
    virtual void InitData();

    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    // The button of an entry (null when the template has none).
    QX::ZLUI::TouchButton* EntryButton(Kind kind) const;
    // The volume the last effects and voice samples played at (-1: none).
    float SamplePlayedSE() const { return m_SamplePlayedSE; }
    float SamplePlayedVoice() const { return m_SamplePlayedVoice; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;
    void UpdateDecideAnim() override;

private:
    void ReadLevels();
    void HighlightAll();
    void ApplyQuality(int index);
    void ApplyMusic(int level);
    void PlaySample(bool voice, int level);
    void Act(Kind kind);

    SelectMode m_SelectMode = SelectMode::Top;
    float m_SelectedWaitTimer = 0.0f;
    float m_SamplePlayedSE = -1.0f;
    float m_SamplePlayedVoice = -1.0f;
    std::vector<std::string> m_RegisteredTemplates;
};

// ---------------------------------------------------------------------------
// 2. UIDialogWebViewInformation
// ---------------------------------------------------------------------------

class UIDialogWebViewInformation : public QX::ZLDialog::UIDialogWebViewOK {
public:
    // ---- set on the template ----------------------------------------------------------
    engine::Handle<engine::ui::Toggle> m_ToggleTodayOnce;
    std::string m_SndSheet = "MenuCommon_SE";
    std::string m_SndCue = "Menu_SE_Tap";

    // The stored time (unix seconds; 0: off).
    static int64_t GetTodayOnceTime();
    // Stores the time and writes the main save file.
    static void SetTodayOnceTime(int64_t serverUtc);
    static bool IsTodayOnce() { return GetTodayOnceTime() > 0; }
    // A time is stored and the server time, as Japan time, is at or after
    // 00:00 of the day after the stored time's Japan date.
    static bool TestIsNext();
    void PlaySE();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnToggle(bool on);
    engine::ListenerId m_ToggleListener = 0;
};

// ---------------------------------------------------------------------------
// 3. UIDialogBGMSettings
// ---------------------------------------------------------------------------

// The room music dialog's sound settings ("UIDialogBGMSettings"): the same
// dialog with only the music, effects and voice rows. Its reset sets the
// three volume levels to 3 and commits them at once (option save file and
// audio manager); the graphics level stays as it is.
class UIDialogBGMSettings : public UIDialogMenuSettings {
public:
    static constexpr const char* TemplateName = "UIDialogBGMSettings";
    void InitData() override;
};
